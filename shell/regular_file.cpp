#include "shell/regular_file.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("regular_file", text);
}

// What a file of |mode| is, in the manner of the system's reasons; empty for
// a regular file.
QString not_regular(mode_t mode)
{
    if (S_ISREG(mode))
        return QString();
    if (S_ISDIR(mode))
        return qt_error_string(EISDIR);
    if (S_ISFIFO(mode))
        return tr("Is a named pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return tr("Is a device");
    if (S_ISSOCK(mode))
        return tr("Is a socket");
    if (S_ISLNK(mode))
        return tr("Is a symbolic link");
    return tr("Is not a regular file");
}

int refused(QString *reason, const QString &why)
{
    if (reason)
        *reason = why;
    return kRegularFileCannotOpen;
}

// The reason why |fd|, just opened, is no regular file to read; empty for one.
QString refusal_of_opened(int fd)
{
    struct stat opened
    {};
    if (::fstat(fd, &opened) != 0)
        return qt_error_string(errno);
    return not_regular(opened.st_mode);
}

// |name| opened for reading without waiting, and checked again on what was
// opened: the name may have been given to a named pipe since it was looked
// at. The descriptor, or -1 with the reason in |why|.
int open_without_waiting(const QByteArray &name, bool follow, QString *why)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (follow ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        *why = qt_error_string(errno);
        return -1;
    }
    *why = refusal_of_opened(fd);
    // Reads through Qt take a descriptor that blocks; a regular file's reads
    // never wait on a writer anyway.
    const int flags = ::fcntl(fd, F_GETFL);
    if (why->isEmpty() && (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0))
        *why = qt_error_string(errno);
    if (why->isEmpty())
        return fd;
    ::close(fd);
    return -1;
}

} // namespace

QString non_regular_entry(const QString &path)
{
    struct stat entry
    {};
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0)
        return QString();
    return not_regular(entry.st_mode);
}

int open_regular_file(QFile &file, QString *reason, symbolic_links links)
{
    const QByteArray name = QFile::encodeName(file.fileName());
    const bool follow = links == symbolic_links::followed;
    // Looked at before it is opened: a socket cannot be opened to say what it
    // is, and opening a device may already act on it (a serial line's
    // control lines, a tape's rewind).
    struct stat entry
    {};
    const int looked = follow ? ::stat(name.constData(), &entry) : ::lstat(name.constData(), &entry);
    if (looked == 0 && !S_ISREG(entry.st_mode))
        return refused(reason, not_regular(entry.st_mode));
    QString why;
    const int fd = open_without_waiting(name, follow, &why);
    if (fd < 0)
        return refused(reason, why);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refused(reason, file.errorString());
    }
    if (reason)
        reason->clear();
    return 0;
}
