/*
 * Drives bounded_network_access_manager against a loopback_http_server that sends scripted raw
 * answers, and checks how each reply ends: the count of the manager's finished(), the error code
 * and text, the HTTP status and the body left to read. The answers rows cover bodies framed by
 * length, by chunks or by the close, bodies at and one byte over kLimit, error statuses,
 * truncation and bytes that are not HTTP. Other tests check the headers sent, connection-level
 * failures, and a caller's abort or close. init makes a fresh server and cleanup deletes it.
 * wait_for_end gathers every observation after a short extra wait, so a second finished() would be
 * counted.
 */
#include "app/update/bounded_network_access_manager.h"
#include "loopback_http_server.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// The body limit of every reply here: answers at the limit take several
// reads of the socket.
constexpr qint64 kLimit = 100 * 1024;

// Its defaults are what a reply that never ends leaves; finished 0 fails every check for exactly
// one finished().
struct ending
{
    int finished = 0; // finished() of the manager
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString text;
    QVariant status;
    QByteArray body;
};

// Waits for the reply's end, and a little beyond to see a second finished.
ending wait_for_end(QNetworkAccessManager &manager, QNetworkReply *reply)
{
    QSignalSpy finished(&manager, &QNetworkAccessManager::finished);
    ending result;
    // An already finished reply skips the wait; after 10 s without finished() the default ending
    // comes back.
    if (!reply->isFinished() && !finished.wait(10000))
        return result;
    // Lets a duplicate finished() arrive before the count is taken.
    QTest::qWait(50);
    result.finished = finished.count();
    result.error = reply->error();
    result.text = reply->errorString();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Whatever body the reply still has to read; empty for refused answers.
    result.body = reply->readAll();
    return result;
}

QByteArray with_length(const QByteArray &head, const QByteArray &body)
{
    // e.g. head "HTTP/1.1 200 OK\r\n" and body "hello" give "HTTP/1.1 200 OK\r\nContent-Length:
    // 5\r\n\r\nhello".
    return head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

class tst_bounded_http_reply : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void answers_data();
    void answers();
    void request_headers();
    void connection_failures_data();
    void connection_failures();
    void caller_ends_data();
    void caller_ends();

private:
    loopback_http_server *m_server = nullptr;
};

void tst_bounded_http_reply::initTestCase()
{
    // Registers the type, so that QSignalSpy can record the QNetworkReply argument of finished().
    qRegisterMetaType<QNetworkReply *>();
}

void tst_bounded_http_reply::init()
{
    // A new server for each test function, so request_count and open_connections start at zero.
    m_server = new loopback_http_server(this);
    QVERIFY(m_server->listen());
}

void tst_bounded_http_reply::cleanup()
{
    delete m_server;
    m_server = nullptr;
}

void tst_bounded_http_reply::answers_data()
{
    QTest::addColumn<QByteArray>("answer"); // the server closes after it
    QTest::addColumn<QNetworkReply::NetworkError>("error");
    QTest::addColumn<QString>("text"); // held by the error string
    QTest::addColumn<int>("status");   // 0: none known
    QTest::addColumn<QByteArray>("body");

    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    // A body framed by Content-Length, by chunks, and only by the server's close.
    QTest::newRow("length") << with_length(ok, "hello") << QNetworkReply::NoError << "" << 200 << QByteArray("hello");
    QTest::newRow("chunked") << ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"
                             << QNetworkReply::NoError << "" << 200 << QByteArray("hello");
    QTest::newRow("until the close") << ok + "\r\nhello" << QNetworkReply::NoError << "" << 200 << QByteArray("hello");
    // kLimit bytes: 100 * 1024 = 102400, which is still accepted.
    const QByteArray limit_body(kLimit, 'b');
    QTest::newRow("at the limit") << with_length(ok, limit_body) << QNetworkReply::NoError << "" << 200 << limit_body;
    QTest::newRow("until the close, at the limit")
        << ok + "\r\n" + limit_body << QNetworkReply::NoError << "" << 200 << limit_body;
    // The Location header is not followed: the reply keeps status 301 and its own body.
    QTest::newRow("redirect, not followed") << with_length("HTTP/1.1 301 Moved\r\nLocation: /else\r\n", "moved")
                                            << QNetworkReply::NoError << "" << 301 << QByteArray("moved");
    // An error status names the server's reason; its page stays readable.
    QTest::newRow("not found") << with_length("HTTP/1.1 404 Not Found\r\n", "none")
                               << QNetworkReply::ContentNotFoundError << "server replied: Not Found" << 404
                               << QByteArray("none");
    QTest::newRow("forbidden") << with_length("HTTP/1.1 403 Forbidden\r\n", "") << QNetworkReply::ContentAccessDenied
                               << "server replied: Forbidden" << 403 << QByteArray();
    QTest::newRow("too many requests") << with_length("HTTP/1.1 429 Slow Down\r\n", "")
                                       << QNetworkReply::UnknownContentError << "server replied: Slow Down" << 429
                                       << QByteArray();
    QTest::newRow("server error") << with_length("HTTP/1.1 500 Oops\r\n", "") << QNetworkReply::InternalServerError
                                  << "server replied: Oops" << 500 << QByteArray();
    QTest::newRow("bad gateway") << with_length("HTTP/1.1 502 Bad Gateway\r\n", "") << QNetworkReply::UnknownServerError
                                 << "server replied: Bad Gateway" << 502 << QByteArray();
    // A refused answer leaves nothing to read.
    QTest::newRow("over the limit") << with_length(ok, limit_body + 'b') << QNetworkReply::UnknownContentError
                                    << "larger than" << 200 << QByteArray();
    QTest::newRow("until the close, over the limit")
        << ok + "\r\n" + limit_body + 'b' << QNetworkReply::UnknownContentError << "larger than" << 200 << QByteArray();
    // Ten bytes are announced and five arrive before the close.
    QTest::newRow("cut short") << ok + "Content-Length: 10\r\n\r\nhello" << QNetworkReply::RemoteHostClosedError
                               << "before the end" << 200 << QByteArray();
    // The server closes without writing, so no status is known and the row gives 0.
    QTest::newRow("closed without a word")
        << QByteArray() << QNetworkReply::RemoteHostClosedError << "before the end" << 0 << QByteArray();
    QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n") << QNetworkReply::ProtocolFailure << "not valid HTTP"
                              << 0 << QByteArray();
}

void tst_bounded_http_reply::answers()
{
    QFETCH(QByteArray, answer);
    QFETCH(QNetworkReply::NetworkError, error);
    QFETCH(QString, text);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    // The bytes are sent as they stand, and then the server closes.
    m_server->answer_raw(QStringLiteral("/a"), answer);
    bounded_network_access_manager manager(kLimit);
    QNetworkReply *reply = manager.get(QNetworkRequest(m_server->url(QStringLiteral("/a"))));
    const ending end = wait_for_end(manager, reply);
    QCOMPARE(end.finished, 1);
    QCOMPARE(end.error, error);
    if (!text.isEmpty())
        QVERIFY2(end.text.contains(text), qPrintable(end.text));
    // A status of 0 stands for an absent attribute, an invalid QVariant.
    QCOMPARE(end.status, status ? QVariant(status) : QVariant());
    QCOMPARE(end.body, body);
    // QTRY keeps checking until the server has seen the connection close.
    QTRY_COMPARE(m_server->open_connections(), 0);
    delete reply;
}

void tst_bounded_http_reply::request_headers()
{
    m_server->answer(QStringLiteral("/v.txt?q=1"), "ok");
    bounded_network_access_manager manager(kLimit);
    // The fragment is not part of the request target, so the server's path with its query still
    // matches.
    QNetworkRequest request(m_server->url(QStringLiteral("/v.txt?q=1#part")));
    request.setRawHeader("User-Agent", "Mozilla/5.0 (Test)");
    // One question per connection, whatever the request asks.
    request.setRawHeader("Connection", "keep-alive");
    QNetworkReply *reply = manager.get(request);
    const ending end = wait_for_end(manager, reply);
    QCOMPARE(end.error, QNetworkReply::NoError);
    QCOMPARE(end.body, QByteArray("ok"));
    QCOMPARE(m_server->request_count(), 1);
    // Host carries the server's port next to the loopback address.
    QCOMPARE(m_server->request_header(0, "Host"),
             QByteArray("127.0.0.1:") + QByteArray::number(m_server->url(QString()).port()));
    QCOMPARE(m_server->request_header(0, "User-Agent"), QByteArray("Mozilla/5.0 (Test)"));
    // The keep-alive asked for is replaced with close.
    QCOMPARE(m_server->request_header(0, "Connection"), QByteArray("close"));
    delete reply;
}

void tst_bounded_http_reply::connection_failures_data()
{
    QTest::addColumn<QString>("address"); // "tls": https to a server that does not speak it
    QTest::addColumn<QNetworkReply::NetworkError>("error");
    QTest::addColumn<QString>("text");

    QTest::newRow("refused") << loopback_http_server::refusing_url(QStringLiteral("/v")).toString()
                             << QNetworkReply::ConnectionRefusedError << "refused";
    // The "tls" sentinel is swapped for a real https URL below; an empty text matches any error
    // string.
    QTest::newRow("https to a plain server") << "tls" << QNetworkReply::SslHandshakeFailedError << "";
    QTest::newRow("another scheme") << "ftp://127.0.0.1/v" << QNetworkReply::ProtocolUnknownError
                                    << "Protocol \"ftp\" is unknown";
    // A string that is no http or https URL gets the same unknown-protocol error as the ftp row.
    QTest::newRow("not an address") << "::" << QNetworkReply::ProtocolUnknownError << "is unknown";
}

// Each failure ends the reply once, with the error Qt's own replies give.
void tst_bounded_http_reply::connection_failures()
{
    QFETCH(QString, address);
    QFETCH(QNetworkReply::NetworkError, error);
    QFETCH(QString, text);

    QTcpServer plain;
    if (address == QLatin1String("tls")) {
        // Port 0 takes any free port, which is read back as serverPort for the URL.
        QVERIFY(plain.listen(QHostAddress(QHostAddress::LocalHost), 0));
        connect(&plain, &QTcpServer::newConnection, &plain, [&plain] {
            QTcpSocket *socket = plain.nextPendingConnection();
            // Plain HTTP where the client expects a TLS handshake makes the handshake fail.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
            socket->disconnectFromHost();
        });
        address = QStringLiteral("https://127.0.0.1:%1/v").arg(plain.serverPort());
    }
    bounded_network_access_manager manager(kLimit);
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(address)));
    const ending end = wait_for_end(manager, reply);
    QCOMPARE(end.finished, 1);
    QCOMPARE(end.error, error);
    QVERIFY2(end.text.contains(text), qPrintable(end.text));
    delete reply;
}

void tst_bounded_http_reply::caller_ends_data()
{
    QTest::addColumn<bool>("waiting");  // else at once, before the connection
    QTest::addColumn<bool>("by_close"); // else by abort

    QTest::newRow("abort at once") << false << false;
    QTest::newRow("abort while the server is silent") << true << false;
    QTest::newRow("close while the server is silent") << true << true;
}

// An abort, or a close before the end, ends the reply as cancelled, once,
// and the server sees the connection go.
void tst_bounded_http_reply::caller_ends()
{
    QFETCH(bool, waiting);
    QFETCH(bool, by_close);

    // The server takes the request for this path and never answers it.
    m_server->stay_silent(QStringLiteral("/silent"));
    bounded_network_access_manager manager(kLimit);
    QSignalSpy finished(&manager, &QNetworkAccessManager::finished);
    QNetworkReply *reply = manager.get(QNetworkRequest(m_server->url(QStringLiteral("/silent"))));
    // Waiting until the server has the request makes the abort or close hit an open connection,
    // not one still being made.
    if (waiting)
        QTRY_COMPARE(m_server->request_count(), 1);
    if (by_close)
        reply->close();
    else
        reply->abort();
    // Both calls end the reply at once, with no need to return to the event loop.
    QVERIFY(reply->isFinished());
    QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
    QTRY_COMPARE(m_server->open_connections(), 0);
    // A short wait lets a second finished(), if any, arrive before the count.
    QTest::qWait(50);
    QCOMPARE(finished.count(), 1);
    // An abort at once ends the reply before any request reaches the server.
    QCOMPARE(m_server->request_count(), waiting ? 1 : 0);
    delete reply;
}

QTEST_GUILESS_MAIN(tst_bounded_http_reply)
#include "tst_bounded_http_reply.moc"
