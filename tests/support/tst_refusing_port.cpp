/*
 * Checks refusing_port from outside. A connection to its port is refused. Raw sockets under
 * several option sets cannot bind that port, and a QTcpServer cannot listen on it. The helper
 * binds() sets the given socket options, tries the bind and closes the socket at once, so a
 * successful bind never keeps the port.
 */
#include "tests/support/refusing_port.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QtTest>

#include <cerrno>

namespace {

// Whether a TCP socket with |options| (SOL_SOCKET flags set to 1) binds
// |address|:|port|.
bool binds(const char *address, quint16 port, const QList<int> &options)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const int on = 1;
    // Each option is set to 1 and its result is ignored: a failed option only makes the bind
    // stricter.
    for (int option : options)
        ::setsockopt(fd, SOL_SOCKET, option, &on, sizeof on);
    sockaddr_in at {};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &at.sin_addr);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) == 0;
    ::close(fd);
    return bound;
}

} // namespace

class tst_refusing_port : public QObject
{
    Q_OBJECT

private slots:
    void a_connection_is_refused()
    {
        refusing_port refusing;
        QVERIFY(refusing.port() != 0);
        QCOMPARE(refusing.url(QStringLiteral("/v")).port(), int(refusing.port()));
        // Three tries show that the port refuses every connection, not just the first one.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            QVERIFY(fd >= 0);
            sockaddr_in at {};
            at.sin_family = AF_INET;
            at.sin_port = htons(refusing.port());
            at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const bool connected = ::connect(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) == 0;
            // errno is saved before close, which may overwrite it.
            const int error = errno;
            ::close(fd);
            QVERIFY(!connected);
            QCOMPARE(error, ECONNREFUSED);
        }
    }

    // What another test run's server would do on the port while it refuses.
    void nobody_else_binds_it_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QList<int>>("options");
        QTest::newRow("plain") << "127.0.0.1" << QList<int>{};
        QTest::newRow("address reuse, as Qt's servers") << "127.0.0.1" << QList<int>{SO_REUSEADDR};
        // Even with both reuse flags the bind fails, because the refusing socket set neither flag.
        QTest::newRow("port reuse") << "127.0.0.1" << QList<int>{SO_REUSEADDR, SO_REUSEPORT};
        QTest::newRow("every address") << "0.0.0.0" << QList<int>{SO_REUSEADDR};
    }

    void nobody_else_binds_it()
    {
        QFETCH(QString, address);
        QFETCH(QList<int>, options);
        refusing_port refusing;
        QVERIFY(refusing.port() != 0);
        QVERIFY(!binds(address.toLatin1().constData(), refusing.port(), options));
    }

    void nobody_else_listens_on_it()
    {
        refusing_port refusing;
        QVERIFY(refusing.port() != 0);
        QTcpServer server;
        // listen() has to bind first, so it fails just as the raw binds do.
        QVERIFY(!server.listen(QHostAddress(QHostAddress::LocalHost), refusing.port()));
    }
};

QTEST_GUILESS_MAIN(tst_refusing_port)
#include "tst_refusing_port.moc"
