/*
 * Routes each GET to a bounded_http_reply that carries the manager's body limit. Any other
 * operation goes to the base manager unchanged.
 */
#include "update_check/bounded_network_access_manager.h"

#include "update_check/bounded_http_reply.h"

#include <QNetworkRequest>

bounded_network_access_manager::bounded_network_access_manager(qint64 max_body_bytes, QObject *parent)
    : QNetworkAccessManager(parent), m_maxBodyBytes(max_body_bytes)
{}

QNetworkReply *bounded_network_access_manager::createRequest(Operation operation, const QNetworkRequest &request,
                                                             QIODevice *outgoing_data)
{
    // outgoing_data is not handed to the bounded reply, which gets only the request, the limit and
    // this manager as parent.
    if (operation == GetOperation)
        return new bounded_http_reply(request, m_maxBodyBytes, this);
    return QNetworkAccessManager::createRequest(operation, request, outgoing_data);
}
