#pragma once

#include <QString>
#include <QUrl>

#include <atomic>
#include <thread>

// An update server gone wrong, on 127.0.0.1: it answers every request with
// a chunked body that never ends, in small chunks, sent from a thread of its
// own as fast as the client takes them, and sees when the client closes the
// connection. One connection at a time; each is served for at most
// kServeSeconds, and all stop when the server goes.
class endless_http_server
{
public:
    static constexpr int kServeSeconds = 60;

    endless_http_server();
    ~endless_http_server();
    endless_http_server(const endless_http_server &) = delete;
    endless_http_server &operator=(const endless_http_server &) = delete;

    bool listening() const { return m_listener >= 0; }
    QUrl url(const QString &path) const;

    int accepted() const { return m_accepted; }
    // Connections accepted and not yet closed by the client.
    int open_connections() const { return m_accepted - m_closedByClient; }

private:
    void run();
    void serve(int connection);

    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
    std::atomic<int> m_closedByClient{0};
    std::thread m_thread;
};
