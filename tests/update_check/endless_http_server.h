#pragma once

#include <QString>
#include <QUrl>

#include <atomic>
#include <thread>

// An update server gone wrong, on 127.0.0.1: it answers every request with
// an answer that never ends, of one of several kinds, sent from a thread of
// its own as fast as the client takes it. One connection at a time; each is
// served for at most kServeSeconds, and all stop when the server goes.
class endless_http_server
{
public:
    enum answer_kind {
        kOneEndlessChunk,  // a chunked body whose first chunk never ends
        kSmallChunks,      // a chunked body of ever more 16-byte chunks
        kNoLength,         // a body without length, ended only by a close that never comes
        kHugeLength,       // a Content-Length of a terabyte
        kEndlessHeaders,   // a header section that never ends
    };

    static constexpr int kServeSeconds = 60;

    explicit endless_http_server(answer_kind kind);
    ~endless_http_server();
    endless_http_server(const endless_http_server &) = delete;
    endless_http_server &operator=(const endless_http_server &) = delete;

    bool listening() const { return m_listener >= 0; }
    QUrl url(const QString &path) const;

    int accepted() const { return m_accepted; }
    // Connections accepted and not yet closed by the client. One counts as
    // closed once a write to it fails (or it ends before its request is
    // whole): a client that merely stopped reading, or shut down its own
    // sending side, still holds it.
    int open_connections() const { return m_accepted - m_closedByClient; }

private:
    void run();
    void serve(int connection);

    answer_kind m_kind;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
    std::atomic<int> m_closedByClient{0};
    std::thread m_thread;
};
