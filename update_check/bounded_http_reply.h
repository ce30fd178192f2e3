#pragma once

#include "update_check/http_response_parser.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QNetworkReply>

class QNetworkRequest;
class QTcpSocket;

// An HTTP or HTTPS GET on a connection of its own, read on the thread that
// made it, a bounded piece at a time; any other scheme is refused as an
// unknown protocol. Qt's own stack reads on a network
// thread of its own, faster than an abort reaches it: an answer that never
// ended there filled the memory and kept a processor busy. This reply holds
// at most max_body_bytes of the body and closes its connection on every end
// (answer, refusal, error, abort or close), so that the server sees it at
// once. It follows no redirect and uses no proxy, cache, cookie or
// compression; certificates are checked against the request's SSL
// configuration (the system's by default).
class bounded_http_reply : public QNetworkReply
{
    Q_OBJECT

public:
    bounded_http_reply(const QNetworkRequest &request, qint64 max_body_bytes, QObject *parent);

    void abort() override;
    void close() override;
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 max_size) override;

private:
    void start();
    void send_request();
    void read_answer();
    void socket_failed(QAbstractSocket::SocketError error);
    QString handshake_failure_text() const;
    void publish_headers();
    void end_answer(int parse_code);
    static QNetworkReply::NetworkError refusal_error(int parse_code);
    QString refusal_text(int parse_code) const;
    void end(QNetworkReply::NetworkError error, const QString &text);

    QTcpSocket *m_socket = nullptr;
    http_response_parser m_parser;
    QByteArray m_body; // received and not yet read
};
