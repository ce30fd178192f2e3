#include "shell/own_file.h"

#include "shell/save_file.h"
#include "shell/test_seam.h"
#include "shell/write_whole.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

test_seam<own_file_check> &seam()
{
    static test_seam<own_file_check> instance;
    return instance;
}

int run_check(const QString &path)
{
    const own_file_check check = seam().installed();
    return check ? check(path) : 0;
}

// One write to |fd|, again when a signal came first; a write that takes
// nothing fails with an error number of its own.
qint64 write_part(int fd, const char *data, qint64 size)
{
    ssize_t written = 0;
    do
        written = ::write(fd, data, size_t(size));
    while (written < 0 && errno == EINTR);
    if (written == 0)
        errno = EIO;
    return written;
}

// 0, or the system's error number.
int write_all(int fd, const QByteArray &bytes)
{
    const bool whole =
        write_whole(bytes, [fd](const char *data, qint64 size) { return write_part(fd, data, size); });
    return whole ? 0 : errno;
}

// The data of the temporary file, on the disk: 0, or the system's error number.
int fill(int fd, const QString &path, const QByteArray &bytes)
{
    if (const int error = run_check(path))
        return error;
    if (const int error = write_all(fd, bytes))
        return error;
    return ::fsync(fd) == 0 ? 0 : errno;
}

// The rename itself on the disk. A file system that cannot sync a folder
// (EINVAL) has nothing to be synced.
int sync_folder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return error;
}

int failed(int code, int error, QString *reason)
{
    if (reason)
        *reason = qt_error_string(error);
    return code;
}

} // namespace

int save_own_file(const QString &path, const QByteArray &bytes, QString *reason)
{
    if (reason)
        reason->clear();
    const QFileInfo target(path);
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    const QByteArray final_name = QFile::encodeName(target.absoluteFilePath());
    // Hidden, and made with O_CREAT | O_EXCL: never a file or a link already there.
    QByteArray temporary = folder + "/." + QFile::encodeName(target.fileName()) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failed(kSaveFileCannotOpen, errno, reason);

    int error = fill(fd, path, bytes);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), final_name.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return failed(kSaveFileWriteFailed, error, reason);
    }
    if (const int synced = sync_folder(folder))
        return failed(kSaveFileWriteFailed, synced, reason);
    return 0;
}

void set_own_file_check(own_file_check check)
{
    seam().install(std::move(check));
}
