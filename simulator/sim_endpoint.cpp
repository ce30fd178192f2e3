/*
 * Runs one simulated display link per endpoint, each on its own thread that calls serve_once() in
 * a loop until stop() sets the stopping flag and signals the eventfd that wait_for_input() polls
 * alongside the link's descriptors. Each subclass opens its link in open_link() and closes it in
 * close_link(). The TCP variant keeps a listening socket and a list of clients, each with its own
 * frame parser. The serial variant owns a pseudo-terminal pair and paces both the request it reads
 * and the reply it writes at a scaled byte time. Every complete frame goes to the handler, and
 * send() writes back whatever reply the handler returns.
 */
#include "simulator/sim_endpoint.h"

#include <QThread>

#include <algorithm>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr quint16 kDisplayPort = 7142;

// Keeps writing until all |size| bytes are out, retrying on EINTR or EAGAIN. MSG_NOSIGNAL means a
// closed peer gives an error return rather than SIGPIPE.
bool write_fully(int fd, const char *data, int size)
{
    int done = 0;
    while (done < size) {
        const ssize_t n = ::send(fd, data + done, static_cast<size_t>(size - done), MSG_NOSIGNAL);
        // A pseudo-terminal master is not a socket, so send() fails with ENOTSOCK and the same
        // bytes go out through write() instead.
        if (n < 0 && errno == ENOTSOCK) {
            const ssize_t w = ::write(fd, data + done, static_cast<size_t>(size - done));
            if (w < 0 && errno != EINTR && errno != EAGAIN)
                return false;
            done += w > 0 ? static_cast<int>(w) : 0;
            continue;
        }
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return false;
        done += n > 0 ? static_cast<int>(n) : 0;
    }
    return true;
}

} // namespace

sim_endpoint::sim_endpoint(int index, sim_link_handler *handler)
    : m_index(index), m_handler(handler), m_wake_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

sim_endpoint::~sim_endpoint()
{
    // Only this base destructor closes the eventfd, and it does so after stop(), because the
    // serving thread may still be polling it until the join.
    stop();
    if (m_wake_fd >= 0)
        ::close(m_wake_fd);
}

void sim_endpoint::wake()
{
    const quint64 one = 1;
    if (m_wake_fd >= 0)
        (void)::write(m_wake_fd, &one, sizeof one);
}

bool sim_endpoint::wait_for_input(std::vector<pollfd> &fds)
{
    fds.push_back(pollfd {m_wake_fd, POLLIN, 0});
    // The eventfd is appended last, so fds[i] for the caller's entries still lines up with their
    // own indexes once it is popped off again.
    const int ready = ::poll(fds.data(), fds.size(), kRoundMs);
    const bool woken = fds.back().revents & POLLIN;
    fds.pop_back();
    if (woken) {
        quint64 count = 0;
        (void)::read(m_wake_fd, &count, sizeof count);
    }
    // poll() counts the eventfd among the ready descriptors. Example: after a wake with one client
    // readable, ready is 2, and 2 > 1 gives true; a wake alone gives 1 > 1, which is false.
    return ready > (woken ? 1 : 0);
}

bool sim_endpoint::start()
{
    if (!open_link())
        return false;
    m_thread = std::thread([this] {
        while (!m_stopping.load())
            serve_once();
    });
    return true;
}

void sim_endpoint::stop()
{
    m_stopping.store(true);
    // Without the wake the thread could sit in poll() for up to kRoundMs before it sees the flag.
    wake();
    if (m_thread.joinable()) {
        m_thread.join();
        // close_link() is virtual, so each derived destructor calls stop() itself, while its
        // override can still be reached, before the base destructor runs.
        close_link();
    }
}

bool sim_endpoint::send(int fd, const sim_outgoing &out, int pace_us)
{
    // A negative send_count sends the whole reply; otherwise at most that many bytes are sent.
    const int count = out.send_count < 0 ? out.bytes.size() : qMin(out.send_count, out.bytes.size());
    const long gap_us = pace_us + 1000L * out.byte_delay_ms;
    if (out.gate)
        out.gate->wait();
    if (out.reply_delay_ms > 0)
        QThread::msleep(static_cast<unsigned long>(out.reply_delay_ms));
    // With no gap the reply goes out in a single write.
    if (gap_us <= 0) {
        if (!write_fully(fd, out.bytes.constData(), count))
            return false;
        m_bytes_sent += count;
    } else {
        // Deadlines build on the previous deadline, not on the time of waking. Example: with a
        // 1042 µs gap, ten bytes end about 10.4 ms after the start even if some wake-ups come
        // late.
        auto due = std::chrono::steady_clock::now();
        for (int i = 0; i < count && !stopping(); ++i) {
            due += std::chrono::microseconds(gap_us);
            std::this_thread::sleep_until(due);
            if (!write_fully(fd, out.bytes.constData() + i, 1))
                return false;
            ++m_bytes_sent;
        }
    }
    // A reply cut short by send_count returns false, so the caller drops the link after writing
    // it.
    return out.send_count < 0;
}

// --- TCP ----------------------------------------------------------------

sim_tcp_endpoint::sim_tcp_endpoint(int index, sim_link_handler *handler, const QByteArray &address)
    : sim_endpoint(index, handler), m_address(address)
{
}

// Calls stop() while this object's close_link() override can still be reached.
sim_tcp_endpoint::~sim_tcp_endpoint()
{
    stop();
}

bool sim_tcp_endpoint::listen_now()
{
    m_listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen_fd < 0)
        return false;
    const int yes = 1;
    ::setsockopt(m_listen_fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(kDisplayPort);
    if (::inet_pton(AF_INET, m_address.constData(), &addr.sin_addr) != 1
        || ::bind(m_listen_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0
        || ::listen(m_listen_fd, 8) != 0) {
        ::close(m_listen_fd);
        // A failed set-up leaves m_listen_fd at -1, and serve_once() will try again on a later
        // round.
        m_listen_fd = -1;
        return false;
    }
    return true;
}

bool sim_tcp_endpoint::open_link()
{
    return listen_now();
}

void sim_tcp_endpoint::close_link()
{
    for (client &c : m_clients)
        ::close(c.fd);
    m_clients.clear();
    if (m_listen_fd >= 0)
        ::close(m_listen_fd);
    m_listen_fd = -1;
}

void sim_tcp_endpoint::accept_client()
{
    const int fd = ::accept4(m_listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    const int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    m_clients.push_back(client {fd, sim_frame_parser()});
    m_handler->on_connection(m_index);
}

bool sim_tcp_endpoint::serve_client(client &c)
{
    char buffer[512];
    const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
    if (n <= 0)
        return n < 0 && (errno == EINTR || errno == EAGAIN);
    for (ssize_t i = 0; i < n; ++i) {
        sim_frame frame;
        // The parser is fed one byte at a time, so several frames in one read each get their own
        // reply, in order.
        if (c.parser.feed(buffer[i], &frame) && !send(c.fd, m_handler->on_frame(m_index, frame), 0))
            return false;
    }
    return true;
}

void sim_tcp_endpoint::serve_once()
{
    // While the handler refuses connections, the listening socket is closed, so new connects fail.
    // Clients that are already connected stay open.
    const bool refuse = m_handler->refusing_connections(m_index);
    if (refuse && m_listen_fd >= 0) {
        ::close(m_listen_fd);
        m_listen_fd = -1;
    } else if (!refuse && m_listen_fd < 0) {
        listen_now();
    }
    std::vector<pollfd> fds;
    // Clients come first and the listening socket comes last: fds[i] matches m_clients[i], and
    // fds.back() is the listener.
    for (const client &c : m_clients)
        fds.push_back(pollfd {c.fd, POLLIN, 0});
    if (m_listen_fd >= 0)
        fds.push_back(pollfd {m_listen_fd, POLLIN, 0});
    if (!wait_for_input(fds))
        return;
    std::vector<client> kept;
    for (std::size_t i = 0; i < m_clients.size(); ++i) {
        // POLLHUP and POLLERR also lead to a recv(), which returns the 0 or error that drops the
        // client.
        const bool has_input = fds[i].revents & (POLLIN | POLLHUP | POLLERR);
        if (has_input && !serve_client(m_clients[i]))
            ::close(m_clients[i].fd);
        else
            kept.push_back(std::move(m_clients[i]));
    }
    m_clients = std::move(kept);
    // accept_client() appends after m_clients has been rebuilt, so the indexes used above stay
    // valid.
    if (m_listen_fd >= 0 && (fds.back().revents & POLLIN))
        accept_client();
}

// --- serial ---------------------------------------------------------------

sim_serial_endpoint::sim_serial_endpoint(int index, sim_link_handler *handler) : sim_endpoint(index, handler) {}

sim_serial_endpoint::~sim_serial_endpoint()
{
    stop();
}

bool sim_serial_endpoint::open_link()
{
    m_master_fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master_fd < 0 || ::grantpt(m_master_fd) != 0 || ::unlockpt(m_master_fd) != 0) {
        // close_link() tolerates a descriptor that is still -1, so this is the clean-up for any
        // partial open.
        close_link();
        return false;
    }
    m_path = QByteArray(::ptsname(m_master_fd));
    // Holding the terminal side open keeps the line up between the
    // application's opens (the master would otherwise see hang-ups).
    m_slave_fd = ::open(m_path.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw {};
    if (m_slave_fd < 0 || ::tcgetattr(m_slave_fd, &raw) != 0) {
        close_link();
        return false;
    }
    ::cfmakeraw(&raw);
    ::tcsetattr(m_slave_fd, TCSANOW, &raw);
    return true;
}

void sim_serial_endpoint::close_link()
{
    for (int *fd : {&m_slave_fd, &m_master_fd}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

int sim_serial_endpoint::byte_time_us() const
{
    // Rounds to the nearest microsecond; a negative scale counts as 0. Example: a scale of 0.5
    // gives 1042 × 0.5 + 0.5 = 521.5, which truncates to 521.
    return static_cast<int>(kMicrosecondsPerByte * qMax(0.0, m_time_scale.load()) + 0.5);
}

void sim_serial_endpoint::serve_once()
{
    std::vector<pollfd> line {pollfd {m_master_fd, POLLIN, 0}};
    if (!wait_for_input(line) || !(line.front().revents & POLLIN))
        return;
    char buffer[256];
    const ssize_t n = ::read(m_master_fd, buffer, sizeof buffer);
    const int byte_us = byte_time_us();
    // Bytes written at once come down the line one after another, from the
    // moment it was free.
    m_received = std::max(m_received, std::chrono::steady_clock::now());
    for (ssize_t i = 0; i < n; ++i) {
        m_received += std::chrono::microseconds(byte_us);
        sim_frame frame;
        if (!m_parser.feed(buffer[i], &frame))
            continue;
        // The reply waits until the request's last byte would have arrived at line speed.
        std::this_thread::sleep_until(m_received);
        send(m_master_fd, m_handler->on_frame(m_index, frame), byte_us);
        // Restarts the line clock after the reply, since the reply's bytes took up the line.
        m_received = std::chrono::steady_clock::now();
    }
}
