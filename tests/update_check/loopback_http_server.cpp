/*
 * Serves canned HTTP answers on a loopback port with Qt sockets, plain or, once given a
 * certificate, over TLS. Routes map an exact request target to a route; accept_connections() ties
 * each new socket's readyRead to serve() and its disconnected signal to the open count. serve()
 * gathers bytes until the end of the head, records the headers, then writes the route's answer and
 * closes, or stays silent.
 */
#include "loopback_http_server.h"

#include <QHostAddress>
#include <QSslSocket>
#include <QTcpSocket>

loopback_http_server::loopback_http_server(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &loopback_http_server::accept_connections);
}

bool loopback_http_server::listen()
{
    // Port 0 lets the system pick a free port; url() reads it back from the server.
    return m_server.listen(QHostAddress(QHostAddress::LocalHost), 0);
}

bool loopback_http_server::listen_secure(const QSslConfiguration &tls)
{
    // Set before listening so every incoming connection gets it.
    m_server.tls = tls;
    return listen();
}

QUrl loopback_http_server::url(const QString &path) const
{
    const QString scheme = m_server.secure() ? QStringLiteral("https") : QStringLiteral("http");
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(m_server.serverPort()).arg(path));
}

void loopback_http_server::answer(const QString &path, const QByteArray &body, int status)
{
    // Replaces any route already set for the same path.
    m_routes.insert(path, route{status, body, false});
}

void loopback_http_server::answer_raw(const QString &path, const QByteArray &bytes)
{
    route raw;
    raw.body = bytes;
    raw.raw = true;
    m_routes.insert(path, raw);
}

void loopback_http_server::stay_silent(const QString &path)
{
    route silent;
    silent.silent = true;
    m_routes.insert(path, silent);
}

QByteArray loopback_http_server::request_header(int index, const QByteArray &name) const
{
    // An index out of range gives an empty list and so an empty result; the first matching header
    // wins.
    for (const auto &header : m_requests.value(index)) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return QByteArray();
}

void loopback_http_server::tls_server::incomingConnection(qintptr descriptor)
{
    if (!secure()) {
        QTcpServer::incomingConnection(descriptor);
        return;
    }
    auto *socket = new QSslSocket(this);
    socket->setSocketDescriptor(descriptor);
    socket->setSslConfiguration(tls);
    // The socket is queued at once; its handshake goes on after it is handed out.
    socket->startServerEncryption();
    addPendingConnection(socket);
}

void loopback_http_server::accept_connections()
{
    // Takes every pending socket, so none waits for another signal.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        ++m_openConnections;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            --m_openConnections;
            // deleteLater, since the socket is still emitting this signal.
            socket->deleteLater();
        });
    }
}

void loopback_http_server::serve(QTcpSocket *socket)
{
    // One answer per connection; bytes arriving after it are ignored.
    if (socket->property("served").toBool())
        return;
    // The request so far lives in a socket property, as it can arrive over several readyRead
    // calls.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    const int end = request.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    socket->setProperty("served", true);

    // Lines are split on newline and trimmed, which also drops each carriage return; a line whose
    // colon is missing or first is skipped.
    const QList<QByteArray> lines = request.left(end).split('\n');
    const QList<QByteArray> request_line = lines.value(0).trimmed().split(' ');
    QList<QPair<QByteArray, QByteArray>> headers;
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
            headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    m_requests.append(headers);

    const QString path = QString::fromLatin1(request_line.value(1));
    // The lookup uses the target as sent, query included: "GET /v.txt?q=1 HTTP/1.1" looks up
    // "/v.txt?q=1"; an unknown target gets 404 with "not found".
    const route found = m_routes.value(path, route{404, QByteArray("not found"), false});
    if (found.silent)
        return; // the socket stays open until the server goes
    const QByteArray head = "HTTP/1.1 " + QByteArray::number(found.status) + " Status\r\n"
                            "Content-Type: text/plain\r\n"
                            "Content-Length: " + QByteArray::number(found.body.size()) + "\r\n"
                            "Connection: close\r\n\r\n";
    socket->write(found.raw ? found.body : head + found.body);
    // Closes once the written bytes have been flushed.
    socket->disconnectFromHost();
}
