/*
 * Runs a batch of update queries. execute stores the caller's info and sends one GET per address
 * not already pending, and each reply gets its own single-shot deadline. The manager's finished
 * signal brings every reply to downloadFinished, which turns it into one update_check_result. Once
 * the batch is open and nothing is pending, completeIfIdle emits one completion_message with the
 * best result.
 */
#include "update_check/checkForSoftwareUpdates.h"

#include "display_protocol/wait_service.h"
#include "update_check/update_description.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

// "Mozilla/5.0 (<text>)" without double quotes; empty for an empty text.
QByteArray user_agent_header(const QString &text)
{
    // An empty text gives no header at all. With quotes removed first and the rest trimmed, a text
    // of `"Viewer" 2.1 ` gives "Mozilla/5.0 (Viewer 2.1)".
    if (text.isEmpty())
        return QByteArray();
    QString cleaned = text;
    cleaned.remove(QLatin1Char('"'));
    return QStringLiteral("Mozilla/5.0 (%1)").arg(cleaned.trimmed()).toLocal8Bit();
}

// Set on a reply that the check itself aborts: why, in the user's words (an
// aborted reply's own error text says only that it was cancelled).
const char kAbortReason[] = "tessaline_abort_reason";

void abort_with(QNetworkReply *reply, const QString &reason)
{
    reply->setProperty(kAbortReason, reason);
    reply->abort();
}

// A reply that failed on its own, or was aborted other than through abort_with, has no such
// property and so reports its own error text.
QString failure_reason(const QNetworkReply *reply)
{
    const QString reason = reply->property(kAbortReason).toString();
    return reason.isEmpty() ? reply->errorString() : reason;
}

} // namespace

bool names_invalid_domain(const QUrl &address)
{
    // Lower-casing and dropping one trailing dot make "Foo.INVALID." match. "notinvalid" does not
    // match, since the suffix needs its leading dot.
    QString host = address.host().toLower();
    if (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    return host == QLatin1String("invalid") || host.endsWith(QLatin1String(".invalid"));
}

checkForSoftwareUpdates::checkForSoftwareUpdates(QObject *parent)
    : QObject(parent)
{
    m_manager.setProxy(QNetworkProxy::NoProxy);
    connect(&m_manager, &QNetworkAccessManager::finished, this,
            &checkForSoftwareUpdates::downloadFinished);
}

void checkForSoftwareUpdates::execute(const update_init_info &info)
{
    m_info = info;
    m_batchOpen = true;
    // An execute during a running batch replaces m_info but keeps m_results. An address repeated
    // within one list is also caught by asking, since send adds each reply to m_pending at once.
    for (const QString &address : info.addresses) {
        const QUrl url(address);
        if (names_invalid_domain(url))
            m_results.append(unreachable_update_result(m_info, tr("Host %1 not found").arg(url.host())));
        else if (!asking(url))
            send(url);
    }
    // A batch with nothing to wait for still ends through the event loop,
    // like every other batch.
    if (m_pending.isEmpty())
        QMetaObject::invokeMethod(this, &checkForSoftwareUpdates::completeIfIdle, Qt::QueuedConnection);
}

bool checkForSoftwareUpdates::asking(const QUrl &address) const
{
    for (const QNetworkReply *reply : m_pending) {
        if (reply->url() == address)
            return true;
    }
    return false;
}

void checkForSoftwareUpdates::send(const QUrl &address)
{
    QNetworkRequest request(address);
    const QByteArray agent = user_agent_header(m_info.user_agent);
    if (!agent.isEmpty())
        request.setRawHeader("User-Agent", agent);
    QNetworkReply *reply = m_manager.get(request);
    m_pending.append(reply);

    // The timer is the reply's child, so it is deleted along with the reply.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply] { abort_with(reply, tr("The server did not answer in time")); });
    deadline->start(wait_service::io_timeout_ms(kTransferTimeoutMs));
}

void checkForSoftwareUpdates::downloadFinished(QNetworkReply *reply)
{
    // A reply not in m_pending is not part of this batch or was already handled, so it is only
    // freed.
    if (!m_pending.removeOne(reply)) {
        reply->deleteLater();
        return;
    }
    if (reply->error() != QNetworkReply::NoError)
        m_results.append(unreachable_update_result(m_info, failure_reason(reply)));
    else
        readAnswer(reply);
    // The reply is closed after its answer was read and before completeIfIdle runs; it is freed
    // later, on the event loop.
    reply->close();
    reply->deleteLater();
    completeIfIdle();
}

void checkForSoftwareUpdates::readAnswer(QNetworkReply *reply)
{
    const QByteArray text = reply->readAll();
    update_check_result result;
    // An answer without a build gives no build; its failed result only
    // tells why, should no other address answer.
    if (!update_result_from_description(parse_update_description(text), m_info, &result))
        result = unreachable_update_result(m_info, tr("No version in the answer"));
    m_results.append(result);
}

void checkForSoftwareUpdates::completeIfIdle()
{
    // Both the queued call from execute and each finished reply come here. The cleared flag makes
    // any later call a no-op until the next execute.
    if (!m_batchOpen || !m_pending.isEmpty())
        return;
    m_batchOpen = false;
    const update_check_result best = best_update_result(m_results, m_info);
    m_results.clear();
    emit completion_message(best.message, best.kind);
}
