/*
 * Serves an HTTP answer that never ends from a thread of its own, on a loopback port the kernel
 * picks. The constructor binds and listens, then starts run(), which accepts one connection at a
 * time and passes it to serve(). serve() reads the request head, sends the head from answer_of()
 * and then repeats its unit. The thread and its owner share only atomics: m_stop ends both loops
 * within one poll period, and the two counters feed open_connections().
 */
#include "endless_http_server.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Short enough that a stop or a closed connection is seen at once.
constexpr int kPollMs = 50;

// How an answer of each kind starts, and the part (one write's worth) it
// then repeats forever.
struct endless_answer
{
    QByteArray head;
    QByteArray unit;
};

// Each text unit is 1024 lines of 63 'x' and a newline, 65536 bytes per repeat.
endless_answer answer_of(endless_http_server::answer_kind kind)
{
    const QByteArray status = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";
    const QByteArray chunked = status + "Transfer-Encoding: chunked\r\n\r\n";
    const QByteArray text = (QByteArray(63, 'x') + "\n").repeated(1024);
    switch (kind) {
    case endless_http_server::kOneEndlessChunk:
        return {chunked + "7fffffff\r\n", text};
    // Each unit is 4096 chunks, each 22 bytes with its size line and CRLFs, so 90112 bytes per
    // repeat.
    case endless_http_server::kSmallChunks:
        // Their number, not their size, keeps a client busy.
        return {chunked, QByteArray("10\r\n0123456789abcdef\r\n").repeated(4096)};
    case endless_http_server::kNoLength:
        return {status + "Connection: close\r\n\r\n", text};
    case endless_http_server::kHugeLength:
        return {status + "Content-Length: 1000000000000\r\n\r\n", text};
    case endless_http_server::kEndlessHeaders:
        // Only the status line leads; the unit is 1024 header lines of 63 bytes each, and no blank
        // line ever follows them.
        return {status, ("X-Padding: " + QByteArray(50, 'x') + "\r\n").repeated(1024)};
    }
    return {};
}

// The events of |events| that |fd| shows within one poll period.
short wait_for(int fd, short events)
{
    pollfd entry{fd, events, 0};
    // A timeout and a poll error both give 0, so callers just loop and recheck their stop
    // condition.
    return ::poll(&entry, 1, kPollMs) > 0 ? entry.revents : 0;
}

} // namespace

endless_http_server::endless_http_server(answer_kind kind)
    : m_kind(kind)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 from the zeroed address lets the kernel choose; getsockname below reads the choice
    // back.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(listener, 4) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(listener);
        // On any failure m_listener stays -1, no thread starts and listening() is false.
        return;
    }
    m_listener = listener;
    m_port = ntohs(address.sin_port);
    // Started last, after m_listener and m_port are set, so run() sees both.
    m_thread = std::thread([this] { run(); });
}

endless_http_server::~endless_http_server()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    // Closed only after the join, so the thread never polls a closed descriptor.
    if (m_listener >= 0)
        ::close(m_listener);
}

QUrl endless_http_server::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

void endless_http_server::run()
{
    while (!m_stop) {
        if (!(wait_for(m_listener, POLLIN) & POLLIN))
            continue;
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0)
            continue;
        ++m_accepted;
        // Other clients wait in the backlog of 4 until this returns.
        serve(connection);
        ::close(connection);
    }
}

void endless_http_server::serve(int connection)
{
    const endless_answer answer = answer_of(m_kind);
    QElapsedTimer served;
    served.start();
    // Serving ends after 60000 ms or on stop; such a server-side end is not counted in
    // m_closedByClient.
    const auto serving = [&] { return !m_stop && served.elapsed() < kServeSeconds * 1000; };

    // The whole request before the answer.
    QByteArray request;
    while (!request.contains("\r\n\r\n")) {
        if (!serving())
            return;
        if (!(wait_for(connection, POLLIN) & POLLIN))
            continue;
        char buffer[4096];
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        // Zero is an orderly close and a negative value an error; both count as the client
        // closing.
        if (got <= 0) {
            ++m_closedByClient;
            return;
        }
        request.append(buffer, int(got));
    }

    // Writes on until one fails: a client that closed its end answers the
    // next bytes with a reset, whatever it sent before.
    QByteArray pending = answer.head;
    int offset = 0;
    while (serving()) {
        const short seen = wait_for(connection, POLLOUT);
        if (seen & (POLLHUP | POLLERR)) {
            ++m_closedByClient;
            return;
        }
        if (!(seen & POLLOUT))
            continue;
        // Once the current buffer is sent in full, the unit takes its place, so after the head the
        // unit repeats for as long as the connection is served.
        if (offset == pending.size()) {
            pending = answer.unit;
            offset = 0;
        }
        // MSG_NOSIGNAL turns a write to a reset connection into an EPIPE error instead of a
        // SIGPIPE that would end the test process.
        const ssize_t sent = ::send(connection, pending.constData() + offset, size_t(pending.size() - offset),
                                    MSG_NOSIGNAL);
        if (sent >= 0) {
            offset += int(sent);
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            ++m_closedByClient;
            return;
        }
    }
}
