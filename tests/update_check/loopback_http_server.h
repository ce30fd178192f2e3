#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A minimal HTTP/1.1 server on 127.0.0.1 for the update check, plain or
// over TLS: each path answers with a status and a body, with bytes of its
// own, or stays silent (accepts the request and never answers). Records the
// headers of every request it receives, and sees when a client closes its
// connection.
class loopback_http_server : public QObject
{
    Q_OBJECT

public:
    explicit loopback_http_server(QObject *parent = nullptr);

    bool listen();
    // Serves HTTPS with the certificate and key of |tls|.
    bool listen_secure(const QSslConfiguration &tls);
    QUrl url(const QString &path) const;

    void answer(const QString &path, const QByteArray &body, int status = 200);
    // Answers with |bytes| as they are, status line and headers included,
    // then closes.
    void answer_raw(const QString &path, const QByteArray &bytes);
    void stay_silent(const QString &path);

    int request_count() const { return m_requests.size(); }
    // The value of |name| in request |index|; empty when it was not sent.
    QByteArray request_header(int index, const QByteArray &name) const;
    // Connections that neither side has closed yet (the server closes only
    // those it has answered in full).
    int open_connections() const { return m_openConnections; }

private:
    struct route
    {
        int status = 200;
        QByteArray body;
        bool silent = false;
        bool raw = false; // the body is the whole answer
    };

    // Hands over each connection as a socket that speaks TLS once set up.
    class tls_server : public QTcpServer
    {
    public:
        bool secure() const { return !tls.localCertificate().isNull(); }

        QSslConfiguration tls;

    protected:
        void incomingConnection(qintptr descriptor) override;
    };

    void accept_connections();
    void serve(QTcpSocket *socket);

    tls_server m_server;
    QHash<QString, route> m_routes;
    QList<QList<QPair<QByteArray, QByteArray>>> m_requests;
    int m_openConnections = 0;
};
