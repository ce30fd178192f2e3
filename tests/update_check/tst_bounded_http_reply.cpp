#include "loopback_http_server.h"
#include "test_certificates.h"
#include "tests/support/refusing_port.h"
#include "update_check/bounded_network_access_manager.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

namespace {

// The body limit of every reply here: answers at the limit take several
// reads of the socket.
constexpr qint64 kLimit = 100 * 1024;

// What a reply showed at its end; finished counts the manager's finished signals, so a reply that
// ends twice shows 2.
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
    // An already finished reply skips the wait; if none comes within 10 s, the default ending is
    // returned and any check of finished against 1 fails.
    if (!reply->isFinished() && !finished.wait(10000))
        return result;
    // The pause lets a second finished() arrive before counting.
    QTest::qWait(50);
    result.finished = finished.count();
    result.error = reply->error();
    result.text = reply->errorString();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Read last, so body holds what the reply still had to give.
    result.body = reply->readAll();
    return result;
}

QByteArray with_length(const QByteArray &head, const QByteArray &body)
{
    // Ends the head as well: with_length(ok, "hello") gives the status line, "Content-Length: 5",
    // a blank line and "hello".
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
    void request_target_data();
    void request_target();
    void connection_failures_data();
    void connection_failures();
    void refused_certificates_data();
    void refused_certificates();
    void caller_ends_data();
    void caller_ends();

private:
    loopback_http_server *m_server = nullptr;
    // The same over TLS, with a certificate the test authority signs.
    loopback_http_server *m_secureServer = nullptr;
    // Made once for the whole run, since making the files starts a process.
    std::unique_ptr<test_certificates> m_certificates;
    // Gives the address of the "refused" row.
    refusing_port m_refusing;
};

void tst_bounded_http_reply::initTestCase()
{
    // Lets QSignalSpy record the reply argument of finished().
    qRegisterMetaType<QNetworkReply *>();
    m_certificates = std::make_unique<test_certificates>();
    // A failure here stops the whole run, as no secure server could start without the files.
    QVERIFY(m_certificates->made());
}

void tst_bounded_http_reply::init()
{
    m_server = new loopback_http_server(this);
    QVERIFY(m_server->listen());
    m_secureServer = new loopback_http_server(this);
    // Signed by the test authority, which client() alone trusts.
    QVERIFY(m_secureServer->listen_secure(m_certificates->server(QStringLiteral("trusted"))));
}

void tst_bounded_http_reply::cleanup()
{
    // Deleting a server also deletes the sockets it still holds, such as those a silent route kept
    // open.
    delete m_server;
    m_server = nullptr;
    delete m_secureServer;
    m_secureServer = nullptr;
}

// Every answer reads the same over HTTP and HTTPS.
void tst_bounded_http_reply::answers_data()
{
    QTest::addColumn<bool>("secure");
    QTest::addColumn<QByteArray>("answer"); // the server closes after it
    QTest::addColumn<QNetworkReply::NetworkError>("error");
    QTest::addColumn<QString>("text"); // held by the error string
    QTest::addColumn<int>("status");   // 0: none known
    QTest::addColumn<QByteArray>("body");

    struct answer_row
    {
        const char *name;
        QByteArray answer;
        QNetworkReply::NetworkError error;
        QString text;
        int status;
        QByteArray body;
    };
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    // Exactly 102400 bytes; the rows over the limit add one byte to it.
    const QByteArray limit_body(kLimit, 'b');
    // The rows "until the close" carry no length, so their body ends only at the server's close;
    // "status below 100" sends a second, valid answer that must not be read; "cut short" promises
    // 10 bytes and sends 5.
    const answer_row rows[] = {
        {"length", with_length(ok, "hello"), QNetworkReply::NoError, "", 200, "hello"},
        {"chunked", ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", QNetworkReply::NoError, "", 200,
         "hello"},
        {"until the close", ok + "\r\nhello", QNetworkReply::NoError, "", 200, "hello"},
        {"at the limit", with_length(ok, limit_body), QNetworkReply::NoError, "", 200, limit_body},
        {"until the close, at the limit", ok + "\r\n" + limit_body, QNetworkReply::NoError, "", 200, limit_body},
        {"redirect, not followed", with_length("HTTP/1.1 301 Moved\r\nLocation: /else\r\n", "moved"),
         QNetworkReply::NoError, "", 301, "moved"},
        // An error status names the server's reason; its page stays readable.
        {"not found", with_length("HTTP/1.1 404 Not Found\r\n", "none"), QNetworkReply::ContentNotFoundError,
         "server replied: Not Found", 404, "none"},
        {"forbidden", with_length("HTTP/1.1 403 Forbidden\r\n", ""), QNetworkReply::ContentAccessDenied,
         "server replied: Forbidden", 403, ""},
        {"too many requests", with_length("HTTP/1.1 429 Slow Down\r\n", ""), QNetworkReply::UnknownContentError,
         "server replied: Slow Down", 429, ""},
        {"server error", with_length("HTTP/1.1 500 Oops\r\n", ""), QNetworkReply::InternalServerError,
         "server replied: Oops", 500, ""},
        {"bad gateway", with_length("HTTP/1.1 502 Bad Gateway\r\n", ""), QNetworkReply::UnknownServerError,
         "server replied: Bad Gateway", 502, ""},
        // The reason is the server's bytes: a message shows a line of it,
        // printable and not taken for markup.
        {"long reason", with_length("HTTP/1.1 404 " + QByteArray(16000, 'r') + "\r\n", ""),
         QNetworkReply::ContentNotFoundError, "server replied: " + QString(64, 'r') + QChar(0x2026), 404, ""},
        {"reason of any bytes",
         with_length("HTTP/1.1 404 Not\x01"
                     "Found\t<img src=x>\xe2\x80\xae \xc3\xa9t\xc3\xa9\r\n",
                     ""),
         QNetworkReply::ContentNotFoundError,
         QString::fromUtf8("server replied: Not Found img src=x> \xc3\xa9t\xc3\xa9"), 404, ""},
        // A refused answer leaves nothing to read.
        {"over the limit", with_length(ok, limit_body + 'b'), QNetworkReply::UnknownContentError, "larger than", 200,
         ""},
        {"until the close, over the limit", ok + "\r\n" + limit_body + 'b', QNetworkReply::UnknownContentError,
         "larger than", 200, ""},
        {"cut short", ok + "Content-Length: 10\r\n\r\nhello", QNetworkReply::RemoteHostClosedError, "before the end",
         200, ""},
        {"closed without a word", "", QNetworkReply::RemoteHostClosedError, "before the end", 0, ""},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n", QNetworkReply::ProtocolFailure, "not valid HTTP", 0, ""},
        {"status below 100", with_length("HTTP/1.1 000 Zero\r\n", "") + with_length(ok, "hello"),
         QNetworkReply::ProtocolFailure, "not valid HTTP", 0, ""},
        {"status above 599", with_length("HTTP/1.1 600 Beyond\r\n", "hello"), QNetworkReply::ProtocolFailure,
         "not valid HTTP", 0, ""},
    };
    for (const answer_row &row : rows) {
        // Each row runs twice, the second time with ", over TLS" added to its name.
        QTest::newRow(row.name) << false << row.answer << row.error << row.text << row.status << row.body;
        QTest::addRow("%s, over TLS", row.name) << true << row.answer << row.error << row.text << row.status
                                                 << row.body;
    }
}

void tst_bounded_http_reply::answers()
{
    QFETCH(bool, secure);
    QFETCH(QByteArray, answer);
    QFETCH(QNetworkReply::NetworkError, error);
    QFETCH(QString, text);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    loopback_http_server *server = secure ? m_secureServer : m_server;
    server->answer_raw(QStringLiteral("/a"), answer);
    bounded_network_access_manager manager(kLimit);
    QNetworkRequest request(server->url(QStringLiteral("/a")));
    // The client trusts only the test authority, so the TLS rows need the trusted certificate the
    // secure server presents.
    request.setSslConfiguration(m_certificates->client());
    QNetworkReply *reply = manager.get(request);
    const ending end = wait_for_end(manager, reply);
    // Exactly one finished(), whatever the answer.
    QCOMPARE(end.finished, 1);
    QCOMPARE(end.error, error);
    if (!text.isEmpty())
        QVERIFY2(end.text.contains(text), qPrintable(end.text));
    // A status of 0 stands for the attribute not being set, an invalid QVariant.
    QCOMPARE(end.status, status ? QVariant(status) : QVariant());
    QCOMPARE(end.body, body);
    // Checks that the server saw the client close, for errors and successes alike.
    QTRY_COMPARE(server->open_connections(), 0);
    delete reply;
}

void tst_bounded_http_reply::request_headers()
{
    // Registered with the query, as the request line carries it; the fragment is never sent.
    m_server->answer(QStringLiteral("/v.txt?q=1"), "ok");
    bounded_network_access_manager manager(kLimit);
    QNetworkRequest request(m_server->url(QStringLiteral("/v.txt?q=1#part")));
    request.setRawHeader("User-Agent", "Mozilla/5.0 (Test)");
    // One question per connection, whatever the request asks.
    request.setRawHeader("Connection", "keep-alive");
    QNetworkReply *reply = manager.get(request);
    const ending end = wait_for_end(manager, reply);
    QCOMPARE(end.error, QNetworkReply::NoError);
    QCOMPARE(end.body, QByteArray("ok"));
    QCOMPARE(m_server->request_count(), 1);
    // Host names the address and the server's port, which url() of an empty path carries.
    QCOMPARE(m_server->request_header(0, "Host"),
             QByteArray("127.0.0.1:") + QByteArray::number(m_server->url(QString()).port()));
    QCOMPARE(m_server->request_header(0, "User-Agent"), QByteArray("Mozilla/5.0 (Test)"));
    // The manager sends close even though the request asked for keep-alive.
    QCOMPARE(m_server->request_header(0, "Connection"), QByteArray("close"));
    delete reply;
}

void tst_bounded_http_reply::request_target_data()
{
    QTest::addColumn<QString>("address"); // after the server's authority
    QTest::addColumn<QString>("target");  // in the request line

    QTest::newRow("path, query and fragment") << "/v.txt?q=1#part" << "/v.txt?q=1";
    QTest::newRow("no path") << "" << "/";
    QTest::newRow("query without a path") << "?q=1" << "/?q=1";
}

void tst_bounded_http_reply::request_target()
{
    QFETCH(QString, address);
    QFETCH(QString, target);

    // Any other target would get the server's 404 and fail the NoError check.
    m_server->answer(target, "ok");
    bounded_network_access_manager manager(kLimit);
    QNetworkReply *reply = manager.get(QNetworkRequest(m_server->url(address)));
    const ending end = wait_for_end(manager, reply);
    QCOMPARE(end.error, QNetworkReply::NoError);
    QCOMPARE(end.body, QByteArray("ok"));
    delete reply;
}

void tst_bounded_http_reply::connection_failures_data()
{
    QTest::addColumn<QString>("address"); // "tls": https to a server that does not speak it
    QTest::addColumn<QNetworkReply::NetworkError>("error");
    QTest::addColumn<QString>("text");

    QTest::newRow("refused") << m_refusing.url(QStringLiteral("/v")).toString()
                             << QNetworkReply::ConnectionRefusedError << "refused";
    QTest::newRow("https to a plain server") << "tls" << QNetworkReply::SslHandshakeFailedError
                                             << "The server did not answer with a secure connection";
    QTest::newRow("another scheme") << "ftp://127.0.0.1/v" << QNetworkReply::ProtocolUnknownError
                                    << "Protocol \"ftp\" is unknown";
    // A string that is not a usable URL gets the same unknown-protocol error.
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
        QVERIFY(plain.listen(QHostAddress(QHostAddress::LocalHost), 0));
        // Answers any bytes, the client's TLS greeting included, with plain HTTP and closes; the
        // context &plain drops the connection when plain goes.
        connect(&plain, &QTcpServer::newConnection, &plain, [&plain] {
            QTcpSocket *socket = plain.nextPendingConnection();
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
            socket->disconnectFromHost();
        });
        // The port is known only once listening, so the address is built here.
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

void tst_bounded_http_reply::refused_certificates_data()
{
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<bool>("authority_given"); // else the system's are trusted
    QTest::addColumn<QString>("reason");

    QTest::newRow("self-signed") << "self-signed" << true << "The certificate is self-signed, and untrusted";
    QTest::newRow("wrong name") << "wrong-name" << true
                                << "The host name did not match any of the valid hosts for this certificate";
    QTest::newRow("expired") << "expired" << true << "The certificate has expired";
    // An empty reason checks only the common prefix of the error text.
    QTest::newRow("authority not trusted") << "trusted" << false << "";
}

// A certificate the client does not accept ends the reply before any
// request is sent, with the reason in words.
void tst_bounded_http_reply::refused_certificates()
{
    QFETCH(QString, certificate);
    QFETCH(bool, authority_given);
    QFETCH(QString, reason);

    // A server of its own for each row, presenting that row's certificate.
    loopback_http_server server;
    QVERIFY(server.listen_secure(m_certificates->server(certificate)));
    server.answer(QStringLiteral("/v"), "answer");
    bounded_network_access_manager manager(kLimit);
    QNetworkRequest request(server.url(QStringLiteral("/v")));
    if (authority_given)
        request.setSslConfiguration(m_certificates->client());
    QNetworkReply *reply = manager.get(request);
    const ending end = wait_for_end(manager, reply);
    QCOMPARE(end.finished, 1);
    QCOMPARE(end.error, QNetworkReply::SslHandshakeFailedError);
    const QString text = QStringLiteral("The server's certificate was refused: ") + reason;
    // startsWith, since the reason may be followed by more text.
    QVERIFY2(end.text.startsWith(text), qPrintable(end.text));
    QCOMPARE(end.status, QVariant());
    QCOMPARE(end.body, QByteArray());
    // Refused in the handshake, so no request reached the server.
    QCOMPARE(server.request_count(), 0);
    // The refused connection is still seen closed by the server.
    QTRY_COMPARE(server.open_connections(), 0);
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

    m_server->stay_silent(QStringLiteral("/silent"));
    bounded_network_access_manager manager(kLimit);
    // Set up before get() so every finished() is caught.
    QSignalSpy finished(&manager, &QNetworkAccessManager::finished);
    QNetworkReply *reply = manager.get(QNetworkRequest(m_server->url(QStringLiteral("/silent"))));
    if (waiting)
        QTRY_COMPARE(m_server->request_count(), 1);
    if (by_close)
        reply->close();
    else
        reply->abort();
    // The reply must be finished as soon as abort() or close() returns, with no event loop turn in
    // between.
    QVERIFY(reply->isFinished());
    QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
    QTRY_COMPARE(m_server->open_connections(), 0);
    // Room for a late second finished() to arrive.
    QTest::qWait(50);
    QCOMPARE(finished.count(), 1);
    // Aborted at once, no request reached the server.
    QCOMPARE(m_server->request_count(), waiting ? 1 : 0);
    delete reply;
}

// Runs with a core application only; the sockets need just its event loop.
QTEST_GUILESS_MAIN(tst_bounded_http_reply)
#include "tst_bounded_http_reply.moc"
