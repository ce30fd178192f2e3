#include "shell/save_file.h"

#include "colour/stream_record.h"
#include "shell/write_whole.h"

#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <csignal>

#include <unistd.h>

namespace {

save_file_maker &installed_maker()
{
    static save_file_maker maker;
    return maker;
}

std::unique_ptr<QSaveFile> make_save_file(const QString &path)
{
    if (const save_file_maker &maker = installed_maker())
        return maker(path);
    return std::make_unique<QSaveFile>(path);
}

int failed(int code, const QSaveFile &file, QString *reason)
{
    if (reason)
        *reason = file.errorString();
    return code;
}

// QSaveFile refuses an existing file it may not write in words of its own
// ("Existing file ... is not writable"); the system's reason is the one
// every other failure gives.
int failed_to_open(const QString &path, const QSaveFile &file, QString *reason)
{
    if (reason && ::access(QFile::encodeName(path).constData(), W_OK) != 0 && errno != ENOENT) {
        *reason = qt_error_string(errno);
        return kSaveFileCannotOpen;
    }
    return failed(kSaveFileCannotOpen, file, reason);
}

} // namespace

int save_stream_file(const QString &path, const std::function<int(QDataStream &)> &write, QString *reason)
{
    if (reason)
        reason->clear();
    const std::unique_ptr<QSaveFile> file = make_save_file(path);
    // Unbuffered: each write below reaches the system at once, and a failed
    // one leaves the system's reason in the file's error.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed_to_open(path, *file, reason);

    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream_record::prepare(stream);
    if (write(stream) != 0 || stream.status() != QDataStream::Ok)
        return kSaveFileWriteFailed;

    if (!write_whole(bytes, [&file](const char *data, qint64 size) { return file->write(data, size); }))
        return failed(kSaveFileWriteFailed, *file, reason);
    if (!file->commit())
        return failed(kSaveFileWriteFailed, *file, reason);
    return 0;
}

void ignore_file_size_signal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

void set_save_file_maker(save_file_maker maker)
{
    installed_maker() = std::move(maker);
}
