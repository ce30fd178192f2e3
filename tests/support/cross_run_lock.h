#pragma once

#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// An exclusive lock on the file |path|, waited for and held while the object
// lives, for what every test run on the machine shares: two runs that take
// it never overlap in what it guards. The kernel lets go when the process
// ends, however it ends.
class cross_run_lock
{
public:
    explicit cross_run_lock(const QString &path)
    {
        // Another user's file is opened without O_CREAT: protected sticky
        // folders refuse that.
        const QByteArray name = QFile::encodeName(path);
        m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0 && errno == ENOENT)
            m_fd = ::open(name.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~cross_run_lock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    cross_run_lock(const cross_run_lock &) = delete;
    cross_run_lock &operator=(const cross_run_lock &) = delete;

    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
