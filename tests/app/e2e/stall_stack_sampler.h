#pragma once

#include "machine_pause_detector.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

// Where the user-interface thread is while its event loop stalls: a watcher
// sees that the loop has not ticked for a while and asks the thread, by a
// signal, to write its own call stack into a buffer kept for it. Nothing is
// named until the run is over. The names are those the program exports (link
// it with ENABLE_EXPORTS); functions of its own that are not exported show as
// the nearest file and offset.
class stall_stack_sampler
{
public:
    static constexpr int kDepth = 32;
    static constexpr int kMaxSamples = 8192;
    // A stall is sampled once it is this old, then at twice, four times …
    // that age: a sleeping thread woken to answer costs a wake-up each time.
    static constexpr long long kAfterNs = 10000000;

    struct sample
    {
        long long at_ns = 0;
        int depth = 0;
        void *frames[kDepth] {};
    };

    stall_stack_sampler() : m_samples(kMaxSamples) {}
    ~stall_stack_sampler() { stop(); }

    // To be called on the thread to sample. |last_tick_ns| is when its loop
    // last ticked (CLOCK_MONOTONIC); |paused| holds sampling off.
    void start(const std::atomic<long long> *last_tick_ns, const std::atomic<bool> *paused)
    {
        stop();
        install();
        m_tid = pid_t(syscall(SYS_gettid));
        m_count = 0;
        m_asked = -1;
        m_running = true;
        active() = this;
        m_thread = std::thread([this, last_tick_ns, paused] { watch(*last_tick_ns, *paused); });
    }
    void stop()
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
        if (active() == this)
            active() = nullptr;
    }

    // After stop: the samples taken between |from_ns| and |to_ns|.
    std::vector<const sample *> between(long long from_ns, long long to_ns) const
    {
        std::vector<const sample *> found;
        for (int i = 0; i < m_count.load(); ++i)
            if (m_samples[i].at_ns > from_ns && m_samples[i].at_ns <= to_ns)
                found.push_back(&m_samples[i]);
        return found;
    }
    // The innermost |frames| named frames of |s|, innermost first.
    static std::string where(const sample &s, int frames = 6)
    {
        std::string text;
        std::string previous;
        int shown = 0;
        // The first two are the signal handler and the kernel's return path.
        for (int i = 2; i < s.depth && shown < frames; ++i) {
            const std::string name = name_of(s.frames[i]);
            if (name == previous)
                continue;
            previous = name;
            text += (shown++ ? " < " : "") + name;
        }
        return text.empty() ? std::string("no stack") : text;
    }

private:
    static std::atomic<stall_stack_sampler *> &active()
    {
        static std::atomic<stall_stack_sampler *> sampler {nullptr};
        return sampler;
    }
    // Installed once and left in place: a signal still on its way after
    // stop finds no sampler and does nothing.
    static void install()
    {
        static const bool installed = [] {
            void *warm[2];
            backtrace(warm, 2);   // loads the unwinder now, not inside the handler
            struct sigaction action {};
            action.sa_handler = &on_signal;
            action.sa_flags = SA_RESTART;
            sigemptyset(&action.sa_mask);
            return sigaction(SIGPROF, &action, nullptr) == 0;
        }();
        (void)installed;
    }
    static void on_signal(int)
    {
        const int saved = errno;
        stall_stack_sampler *self = active().load();
        if (self && pid_t(syscall(SYS_gettid)) == self->m_tid) {
            const int slot = self->m_asked.load(std::memory_order_acquire);
            if (slot >= 0) {
                sample &s = self->m_samples[std::size_t(slot)];
                s.depth = backtrace(s.frames, kDepth);
                s.at_ns = machine_pause_detector::now_ns();
                self->m_count.store(slot + 1, std::memory_order_release);
                self->m_asked.store(-1, std::memory_order_release);
            }
        }
        errno = saved;
    }
    void watch(const std::atomic<long long> &last_tick_ns, const std::atomic<bool> &paused)
    {
        // Not delayed by the program's threads either, where permitted.
        sched_param priority {};
        priority.sched_priority = sched_get_priority_max(SCHED_FIFO) - 2;
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
        long long stall_from = -1;
        long long next_age = kAfterNs;
        while (m_running.load()) {
            const timespec step {0, 2000000};
            nanosleep(&step, nullptr);
            const long long now = machine_pause_detector::now_ns();
            const long long ticked = last_tick_ns.load();
            if (ticked != stall_from) {
                stall_from = ticked;
                next_age = kAfterNs;
            }
            if (paused.load() || m_asked.load() >= 0 || now - ticked < next_age || m_count.load() >= kMaxSamples)
                continue;
            m_asked.store(m_count.load(), std::memory_order_release);
            next_age *= 2;
            syscall(SYS_tgkill, getpid(), m_tid, SIGPROF);
        }
    }
    static std::string name_of(void *pc)
    {
        Dl_info info {};
        if (!dladdr(pc, &info) || !info.dli_fname)
            return "?";
        if (!info.dli_sname) {
            const char *file = std::strrchr(info.dli_fname, '/');
            char text[256];
            std::snprintf(text, sizeof text, "%s+%#lx", file ? file + 1 : info.dli_fname,
                          (unsigned long)((char *)pc - (char *)info.dli_fbase));
            return text;
        }
        int status = 0;
        char *plain = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        std::string name = status == 0 && plain ? plain : info.dli_sname;
        std::free(plain);
        return without_arguments(name);
    }
    // The arguments' types make a line unreadable; the name is enough.
    static std::string without_arguments(const std::string &name)
    {
        static const std::string anonymous = "(anonymous namespace)";
        int depth = 0;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const char c = name[i];
            if (c == '<' || c == '{')
                ++depth;
            else if (c == '>' || c == '}')
                --depth;
            else if (c == '(' && depth == 0 && name.compare(i, anonymous.size(), anonymous) != 0)
                return name.substr(0, i);
        }
        return name;
    }

    std::vector<sample> m_samples;
    std::atomic<int> m_count {0};
    std::atomic<int> m_asked {-1};
    std::atomic<bool> m_running {false};
    pid_t m_tid = 0;
    std::thread m_thread;
};
