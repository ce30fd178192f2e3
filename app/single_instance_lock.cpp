/*
 * Takes an exclusive, non-blocking flock on a file in the application data folder, and records why
 * when it cannot. The constructor ends in one of the three states. The descriptor stays open only
 * in held, until the destructor closes it.
 */
#include "app/single_instance_lock.h"

#include "shell/folders.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kLockFileName[] = "tessaline-7D5119B5-4E7F-4c32-92A3-6676BFF24954.lock";

} // namespace

QString single_instance_lock::lock_file_path()
{
    return application_data_folder() + QLatin1Char('/') + QLatin1String(kLockFileName);
}

single_instance_lock::single_instance_lock()
{
    const QString path = lock_file_path();
    QString failed;
    // A nonzero result is the error, and |failed| names the folder that could not be made.
    if (const int error = make_folders(application_data_folder(), &failed)) {
        fail(failed, error);
        return;
    }
    // O_NOFOLLOW refuses a symbolic link in the file's place, and O_CLOEXEC keeps the descriptor,
    // and so the lock, out of programs this one starts.
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (m_fd < 0) {
        fail(path, errno);
        return;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        m_state = held;
        return;
    }
    // Saved before close can change errno.
    const int error = errno;
    ::close(m_fd);
    m_fd = -1;
    // flock answers EWOULDBLOCK when another process holds the lock; any other error leaves it
    // unavailable.
    if (error == EWOULDBLOCK)
        m_state = held_elsewhere;
    else
        fail(path, error);
}

single_instance_lock::~single_instance_lock()
{
    // Closing the file releases the lock.
    if (m_fd >= 0)
        ::close(m_fd);
}

void single_instance_lock::fail(const QString &path, int error)
{
    m_state = unavailable;
    m_failure = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error)));
}
