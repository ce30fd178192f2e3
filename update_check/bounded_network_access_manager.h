#pragma once

#include <QNetworkAccessManager>

// A network access manager for answers that must stay small: its GETs are
// bounded_http_replies, which speak HTTP and HTTPS only, hold at most
// max_body_bytes of an answer and refuse a larger one, and connect directly
// whatever proxy is set. Other operations are Qt's own.
class bounded_network_access_manager : public QNetworkAccessManager
{
public:
    explicit bounded_network_access_manager(qint64 max_body_bytes, QObject *parent = nullptr);

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoing_data) override;

private:
    qint64 m_maxBodyBytes;
};
