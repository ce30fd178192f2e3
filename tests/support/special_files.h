#pragma once

// Files that are not regular files, put where a reader expects one of its
// files, and watchdogs that free a reader a named pipe holds or a lock's
// taker what stands in its place, so that such a program fails its test
// instead of stalling it.

#include <QByteArray>
#include <QFile>
#include <QMetaType>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

enum class special_file { named_pipe, socket, device, folder };
Q_DECLARE_METATYPE(special_file)

// Each kind, with the name its test rows and files take and what a reader
// that refuses it says it is.
struct special_file_texts
{
    special_file kind;
    const char *name;
    const char *reason;
};
constexpr special_file_texts kSpecialFiles[] = {
    {special_file::named_pipe, "a named pipe", "Is a named pipe"},
    {special_file::socket, "a socket", "Is a socket"},
    {special_file::device, "a device", "Is a device"},
    {special_file::folder, "a folder", "Is a directory"},
};

inline const special_file_texts &texts_of(special_file kind)
{
    for (const special_file_texts &texts : kSpecialFiles) {
        if (texts.kind == kind)
            return texts;
    }
    return kSpecialFiles[0];
}

inline const char *special_file_name(special_file kind)
{
    return texts_of(kind).name;
}

inline QString special_file_reason(special_file kind)
{
    return QString::fromLatin1(texts_of(kind).reason);
}

// The kind whose name is |name|, when one is.
inline std::optional<special_file> special_file_named(const QString &name)
{
    for (const special_file_texts &texts : kSpecialFiles) {
        if (name == QLatin1String(texts.name))
            return texts.kind;
    }
    return std::nullopt;
}

// A socket bound at |path|; the file stays once the socket is closed. Bound
// through its folder's descriptor, as a socket's address is too short for
// the long paths of temporary folders.
inline bool make_socket_file(const QString &path)
{
    const int folder =
        ::open(QFile::encodeName(path.section(QLatin1Char('/'), 0, -2)).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name =
        "/proc/self/fd/" + QByteArray::number(folder) + '/' + QFile::encodeName(path.section(QLatin1Char('/'), -1));
    const bool fits = name.size() < int(sizeof(address.sun_path));
    if (fits)
        qstrncpy(address.sun_path, name.constData(), sizeof(address.sun_path));
    const bool bound = folder >= 0 && sock >= 0 && fits
                       && ::bind(sock, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    if (sock >= 0)
        ::close(sock);
    if (folder >= 0)
        ::close(folder);
    return bound;
}

// Puts |kind| at |path|, whose folder exists: a named pipe, a socket, a
// folder, or for a device a symbolic link to /dev/null (only root may make
// a device node). False when it could not be made.
inline bool make_special_file(special_file kind, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case special_file::named_pipe: return ::mkfifo(name.constData(), 0600) == 0;
    case special_file::socket: return make_socket_file(path);
    case special_file::device: return ::symlink("/dev/null", name.constData()) == 0;
    case special_file::folder: return ::mkdir(name.constData(), 0700) == 0;
    }
    return false;
}

// The kind of what stands at |path| itself (a link not followed): S_IFIFO,
// S_IFSOCK, S_IFLNK, S_IFDIR, S_IFREG; 0 for nothing.
inline mode_t file_type_at(const QString &path)
{
    struct stat entry
    {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 ? entry.st_mode & S_IFMT : 0;
}

// Frees whoever waits on what stands at |path|: from |bound_ms| on, until
// the watchdog goes, it tries |free| on the path every 20 ms, which tells
// whether it freed a waiter. Whoever never waits there never meets it, so
// fired() tells a hang that the bound would otherwise have made a stall.
// The bound is real time: only a waiter that hangs reaches it.
class place_watchdog
{
public:
    using freeing = bool (*)(const QByteArray &path);

    place_watchdog(const QString &path, freeing free, int bound_ms)
        : m_path(QFile::encodeName(path)), m_free(free), m_thread([this, bound_ms] { watch(bound_ms); })
    {}
    ~place_watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    place_watchdog(const place_watchdog &) = delete;
    place_watchdog &operator=(const place_watchdog &) = delete;

    bool fired() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_fired;
    }

private:
    void watch(int bound_ms)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        auto pause = std::chrono::milliseconds(bound_ms);
        while (!m_wake.wait_for(lock, pause, [this] { return m_stop; })) {
            if (m_free(m_path))
                m_fired = true;
            pause = std::chrono::milliseconds(20);
        }
    }

    const QByteArray m_path;
    const freeing m_free;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_fired = false;
    std::thread m_thread;
};

// Frees whoever waits to open the named pipe at |path|: a writer opens the
// pipe and closes it again at once, so that a reader held in its open reads
// an end of file instead of waiting for ever.
class pipe_watchdog : public place_watchdog
{
public:
    explicit pipe_watchdog(const QString &path, int bound_ms = 5000) : place_watchdog(path, &free_reader, bound_ms) {}

private:
    static bool free_reader(const QByteArray &path)
    {
        // A pipe opens for writing without waiting only while a reader has
        // it open or waits to.
        const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat opened
        {};
        const bool freed = fd >= 0 && ::fstat(fd, &opened) == 0 && S_ISFIFO(opened.st_mode);
        if (fd >= 0)
            ::close(fd);
        return freed;
    }
};

// Frees whoever takes a lock by making a file at |path| and would wait for
// ever on what stands there: a reader held in a named pipe's open is let go
// and the pipe removed, an empty folder removed. Whether anyone waits on a
// folder cannot be seen: the bound must be well past what the code under
// test takes.
class lock_watchdog : public place_watchdog
{
public:
    explicit lock_watchdog(const QString &path, int bound_ms = 5000) : place_watchdog(path, &clear, bound_ms) {}

private:
    static bool clear(const QByteArray &path)
    {
        struct stat entry
        {};
        if (::lstat(path.constData(), &entry) != 0)
            return false;
        if (S_ISDIR(entry.st_mode))
            return ::rmdir(path.constData()) == 0;
        // As pipe_watchdog frees a reader, which then finds the pipe again
        // at every try.
        const int fd = S_ISFIFO(entry.st_mode) ? ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        if (fd < 0)
            return false;
        ::close(fd);
        return ::unlink(path.constData()) == 0;
    }
};
