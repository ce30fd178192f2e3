#pragma once

#include <csignal>
#include <sys/resource.h>

// Simulates a full disk for the test process: while the object lives, no
// file can grow beyond |bytes|. Works for every user, root included.
// A write past the limit raises SIGXFSZ, whose default action ends the
// process: by default the object ignores it meanwhile, so that the write
// fails with EFBIG instead. A test of what the program does with the signal
// leaves it as the process has it.
class file_size_limit
{
public:
    enum signal_handling { ignoring_the_signal, leaving_the_signal };

    explicit file_size_limit(rlim_t bytes, signal_handling handling = ignoring_the_signal)
        : m_ignoring(handling == ignoring_the_signal)
    {
        if (m_ignoring)
            m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_active = ::getrlimit(RLIMIT_FSIZE, &m_previous) == 0;
        if (!m_active)
            return;
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        m_active = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~file_size_limit()
    {
        if (m_active)
            ::setrlimit(RLIMIT_FSIZE, &m_previous);
        if (m_ignoring)
            std::signal(SIGXFSZ, m_previousHandler);
    }
    file_size_limit(const file_size_limit &) = delete;
    file_size_limit &operator=(const file_size_limit &) = delete;

    bool active() const { return m_active; }

private:
    const bool m_ignoring;
    rlimit m_previous{};
    bool m_active = false;
    void (*m_previousHandler)(int) = nullptr;
};
