#include "update_check/bounded_http_reply.h"

#include "update_check/update_check_log.h"

#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QSslSocket>
#include <QTcpSocket>

#include <cstddef>
#include <cstring>

namespace {

// The most the socket takes in at a time, and so the most that one turn of
// the event loop reads.
constexpr qint64 kSocketReadBytes = 16 * 1024;

// One failure of the network or the server, as Qt's own replies report it.
template <typename Key>
struct error_row
{
    Key key;
    QNetworkReply::NetworkError reply;
};

template <typename Key, std::size_t N>
QNetworkReply::NetworkError reported_error(const error_row<Key> (&rows)[N], Key key,
                                           QNetworkReply::NetworkError otherwise)
{
    for (const error_row<Key> &row : rows) {
        if (row.key == key)
            return row.reply;
    }
    return otherwise;
}

const error_row<QAbstractSocket::SocketError> kSocketErrors[] = {
    {QAbstractSocket::ConnectionRefusedError, QNetworkReply::ConnectionRefusedError},
    {QAbstractSocket::RemoteHostClosedError, QNetworkReply::RemoteHostClosedError},
    {QAbstractSocket::HostNotFoundError, QNetworkReply::HostNotFoundError},
    {QAbstractSocket::SslHandshakeFailedError, QNetworkReply::SslHandshakeFailedError},
    {QAbstractSocket::SslInternalError, QNetworkReply::SslHandshakeFailedError},
};

// HTTP error statuses; any other is an unknown server (above 500) or
// content error.
const error_row<int> kStatusErrors[] = {
    {400, QNetworkReply::ProtocolInvalidOperationError},
    {401, QNetworkReply::AuthenticationRequiredError},
    {403, QNetworkReply::ContentAccessDenied},
    {404, QNetworkReply::ContentNotFoundError},
    {405, QNetworkReply::ContentOperationNotPermittedError},
    {407, QNetworkReply::ProxyAuthenticationRequiredError},
    {409, QNetworkReply::ContentConflictError},
    {410, QNetworkReply::ContentGoneError},
    {418, QNetworkReply::ProtocolInvalidOperationError},
    {500, QNetworkReply::InternalServerError},
    {501, QNetworkReply::OperationNotImplementedError},
    {503, QNetworkReply::ServiceUnavailableError},
};

QNetworkReply::NetworkError status_error(int status)
{
    return reported_error(kStatusErrors, status,
                          status > 500 ? QNetworkReply::UnknownServerError : QNetworkReply::UnknownContentError);
}

// The most of the server's reason phrase that a message shows.
constexpr int kShownReasonChars = 64;

// The server's reason phrase as a message may show it: any bytes, read as
// UTF-8, with what is not printable, and the "<" that would make a message
// box read the text as markup, turned to blanks, and cut to a line's length.
QString shown_reason(const QByteArray &phrase)
{
    QString text = QString::fromUtf8(phrase);
    for (QChar &c : text) {
        if (!c.isPrint() || c == QLatin1Char('<'))
            c = QLatin1Char(' ');
    }
    text = text.simplified();
    if (text.size() > kShownReasonChars)
        text = text.left(kShownReasonChars).trimmed() + QChar(0x2026);
    return text;
}

// The request target: the path, "/" when there is none, and the query.
QByteArray request_target(const QUrl &url)
{
    const QByteArray target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    return target.startsWith('/') ? target : '/' + target;
}

// The Host header: the host (an IPv6 address in brackets) and any port given.
QByteArray host_header(const QUrl &url)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() >= 0)
        host += ':' + QByteArray::number(url.port());
    return host;
}

} // namespace

bounded_http_reply::bounded_http_reply(const QNetworkRequest &request, qint64 max_body_bytes, QObject *parent)
    : QNetworkReply(parent), m_parser(max_body_bytes)
{
    setRequest(request);
    setUrl(request.url());
    setOperation(QNetworkAccessManager::GetOperation);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // Through the event loop, so that the manager hears of every ending,
    // even one that comes at once.
    QMetaObject::invokeMethod(this, &bounded_http_reply::start, Qt::QueuedConnection);
}

void bounded_http_reply::abort()
{
    if (isFinished())
        return;
    m_body.clear();
    QNetworkReply::close();
    end(OperationCanceledError, tr("Operation canceled"));
}

// Closing a reply that still runs ends it, like an abort.
void bounded_http_reply::close()
{
    abort();
    QNetworkReply::close();
}

qint64 bounded_http_reply::bytesAvailable() const
{
    return m_body.size() + QNetworkReply::bytesAvailable();
}

qint64 bounded_http_reply::readData(char *data, qint64 max_size)
{
    if (m_body.isEmpty())
        return isFinished() ? -1 : 0;
    const int count = int(qMin<qint64>(max_size, m_body.size()));
    std::memcpy(data, m_body.constData(), size_t(count));
    m_body.remove(0, count);
    return count;
}

void bounded_http_reply::start()
{
    if (isFinished())
        return;
    const QString scheme = url().scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        end(ProtocolUnknownError, tr("Protocol \"%1\" is unknown").arg(scheme));
        return;
    }
    const bool secure = scheme == QLatin1String("https");
    m_socket = secure ? new QSslSocket(this) : new QTcpSocket(this);
    m_socket->setProxy(QNetworkProxy::NoProxy);
    m_socket->setReadBufferSize(kSocketReadBytes);
    connect(m_socket, &QAbstractSocket::readyRead, this, &bounded_http_reply::read_answer);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &bounded_http_reply::socket_failed);
    const quint16 port = quint16(url().port(secure ? 443 : 80));
    if (secure) {
        auto *tls = static_cast<QSslSocket *>(m_socket);
        tls->setSslConfiguration(request().sslConfiguration());
        connect(tls, &QSslSocket::encrypted, this, &bounded_http_reply::send_request);
        tls->connectToHostEncrypted(url().host(), port);
    } else {
        connect(m_socket, &QAbstractSocket::connected, this, &bounded_http_reply::send_request);
        m_socket->connectToHost(url().host(), port);
    }
}

void bounded_http_reply::send_request()
{
    QByteArray text = "GET " + request_target(url()) + " HTTP/1.1\r\nHost: " + host_header(url()) + "\r\n";
    for (const QByteArray &name : request().rawHeaderList()) {
        // One question per connection: these two are the reply's own.
        if (name.compare("Host", Qt::CaseInsensitive) == 0 || name.compare("Connection", Qt::CaseInsensitive) == 0)
            continue;
        text += name + ": " + request().rawHeader(name) + "\r\n";
    }
    text += "Connection: close\r\n\r\n";
    m_socket->write(text);
}

void bounded_http_reply::read_answer()
{
    const qint64 held = m_body.size();
    const int code = m_parser.feed(m_socket->readAll(), &m_body);
    // Each signal's receiver may end the reply.
    if (m_parser.has_headers() && attribute(QNetworkRequest::HttpStatusCodeAttribute).isNull())
        publish_headers();
    if (isFinished())
        return;
    if (code != 0) {
        end_answer(code);
        return;
    }
    if (m_body.size() > held)
        emit readyRead();
    if (!isFinished() && m_parser.complete())
        end_answer(0);
}

void bounded_http_reply::socket_failed(QAbstractSocket::SocketError error)
{
    if (error == QAbstractSocket::RemoteHostClosedError) {
        // What came before the close first: the close may end the body.
        read_answer();
        if (!isFinished())
            end_answer(m_parser.close());
        return;
    }
    QString text = m_socket->errorString();
    if (error == QAbstractSocket::HostNotFoundError)
        text = tr("Host %1 not found").arg(url().host());
    else if (error == QAbstractSocket::SslHandshakeFailedError)
        text = handshake_failure_text();
    end(reported_error(kSocketErrors, error, UnknownNetworkError), text);
}

// TLS's own text names library routines and codes: the user is told what
// failed in words, the log keeps the details.
QString bounded_http_reply::handshake_failure_text() const
{
    const auto *tls = static_cast<const QSslSocket *>(m_socket);
    const QList<QSslError> refusals = tls->sslHandshakeErrors();
    if (refusals.isEmpty()) {
        qCWarning(update_check_log).noquote() << "no secure connection to" << url().host() << "-" << tls->errorString();
        return tr("The server did not answer with a secure connection");
    }
    for (const QSslError &refusal : refusals) {
        const QSslCertificate &certificate = refusal.certificate();
        qCWarning(update_check_log).noquote()
            << "certificate of" << url().host() << "refused:" << refusal.errorString() << "- subject"
            << certificate.subjectDisplayName() << "issuer" << certificate.issuerDisplayName() << "valid"
            << certificate.effectiveDate().toString(Qt::ISODate) << "to"
            << certificate.expiryDate().toString(Qt::ISODate);
    }
    return tr("The server's certificate was refused: %1").arg(refusals.first().errorString());
}

void bounded_http_reply::publish_headers()
{
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, m_parser.status_code());
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, m_parser.reason_phrase());
    for (const auto &header : m_parser.headers()) {
        const QByteArray earlier = rawHeader(header.first);
        setRawHeader(header.first, earlier.isEmpty() ? header.second : earlier + ", " + header.second);
    }
    emit metaDataChanged();
}

void bounded_http_reply::end_answer(int parse_code)
{
    if (parse_code != 0) {
        // A refused answer leaves nothing to read.
        m_body.clear();
        end(refusal_error(parse_code), refusal_text(parse_code));
        return;
    }
    const int status = m_parser.status_code();
    if (status >= 400)
        end(status_error(status), tr("Error transferring %1 - server replied: %2")
                                      .arg(url().toString(), shown_reason(m_parser.reason_phrase())));
    else
        end(NoError, QString());
}

QNetworkReply::NetworkError bounded_http_reply::refusal_error(int parse_code)
{
    switch (parse_code) {
    case kHttpAnswerCutShort: return RemoteHostClosedError;
    case kHttpBodyTooLarge: return UnknownContentError;
    default: return ProtocolFailure;
    }
}

QString bounded_http_reply::refusal_text(int parse_code) const
{
    switch (parse_code) {
    case kHttpAnswerCutShort: return tr("The server closed the connection before the end of its answer");
    case kHttpHeaderTooLarge:
        return tr("The answer's header is larger than %L1 bytes").arg(http_response_parser::kMaxHeaderBytes);
    case kHttpBodyTooLarge: return tr("The answer is larger than %L1 bytes").arg(m_parser.max_body_bytes());
    default: return tr("The server's answer is not valid HTTP");
    }
}

void bounded_http_reply::end(QNetworkReply::NetworkError error, const QString &text)
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    if (error != NoError)
        setError(error, text);
    setFinished(true);
    if (error != NoError)
        emit errorOccurred(error);
    emit readChannelFinished();
    emit finished();
}
