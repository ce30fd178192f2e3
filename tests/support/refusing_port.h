#pragma once

#include <QString>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A TCP port on 127.0.0.1 that refuses every connection for as long as the
// object lives: bound, never listening. Bound without address reuse, so no
// other socket of any process can bind it, with reuse or without. A port
// only found free and let go is no such thing: another test run on the
// machine may listen on it the moment after.
class refusing_port
{
public:
    refusing_port()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at {};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof at;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr *>(&at), &length) != 0) {
            if (fd >= 0)
                ::close(fd);
            return;
        }
        m_fd = fd;
        m_port = ntohs(at.sin_port);
    }
    ~refusing_port()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    refusing_port(const refusing_port &) = delete;
    refusing_port &operator=(const refusing_port &) = delete;

    // 0 when no port could be bound.
    quint16 port() const { return m_port; }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
    }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};
