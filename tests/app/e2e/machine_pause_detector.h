#pragma once

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

// The times the machine itself stood still: a virtual machine's host stops it
// now and then, and a program stalls then though it did nothing.
//
// One watcher thread per processor the calling process may use, pinned to it,
// sleeps 1 ms at a time and notes how late it wakes. At a real-time priority
// (SCHED_FIFO, where permitted) no thread of normal priority can take its
// processor from it; whether permitted or not, each watcher reads its own wait
// for a processor from its scheduler statistics and subtracts it, so that only
// lateness no thread of this machine explains is left. A pause is proven only
// where every watcher was late at once.
class machine_pause_detector
{
public:
    static constexpr long long kTickNs = 1000000;
    // Wake-up lateness below this is the timer's and scheduler's own.
    static constexpr long long kSlackNs = 500000;

    struct interval
    {
        long long from_ns;   // CLOCK_MONOTONIC, as QElapsedTimer::msecsSinceReference() * 1e6
        long long to_ns;
    };

    static long long now_ns()
    {
        timespec t {};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
    }
    // The calling thread's scheduler statistics, where the kernel keeps them.
    static constexpr const char *kOwnSchedule = "/proc/thread-self/schedstat";

    // The calling thread's time on a processor and waiting for one (ns), the
    // first two fields of the statistics open on |fd|: 0, or the errno of the
    // failure (EBADMSG for a text that is not two numbers).
    static int read_schedule(int fd, long long *on_cpu, long long *waiting)
    {
        char text[128];
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        if (n < 0)
            return errno;
        text[n] = '\0';
        char *cpu_end = nullptr;
        char *wait_end = nullptr;
        const long long cpu = std::strtoll(text, &cpu_end, 10);
        const long long wait = std::strtoll(cpu_end, &wait_end, 10);
        if (cpu_end == text || wait_end == cpu_end)
            return EBADMSG;
        *on_cpu = cpu;
        *waiting = wait;
        return 0;
    }
    // The descriptor, or -1 with errno set.
    static int open_schedule(const std::string &file) { return ::open(file.c_str(), O_RDONLY | O_CLOEXEC); }
    static std::string schedule_error(const std::string &file, int error)
    {
        return "cannot read the scheduler statistics " + file + ": " + std::strerror(error);
    }

    // |schedule| is where each watcher reads its own statistics.
    explicit machine_pause_detector(std::string schedule = kOwnSchedule) : m_schedule(std::move(schedule)) {}
    ~machine_pause_detector() { stop(); }

    void start()
    {
        stop();
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        sched_getaffinity(0, sizeof allowed, &allowed);
        m_watchers.clear();
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &allowed))
                m_watchers.emplace_back(new watcher(cpu));
        }
        m_running = true;
        for (auto &w : m_watchers)
            w->thread = std::thread([this, w = w.get()] { watch(*w); });
        // Each watcher has its priority before anything is measured.
        for (auto &w : m_watchers)
            while (!w->ready.load())
                std::this_thread::yield();
    }
    void stop()
    {
        m_running = false;
        for (auto &w : m_watchers)
            if (w->thread.joinable())
                w->thread.join();
    }

    // After stop: the times every watcher was late at once, in order.
    std::vector<interval> pauses() const
    {
        if (m_watchers.empty())
            return {};
        std::vector<interval> common = m_watchers.front()->late;
        for (std::size_t i = 1; i < m_watchers.size(); ++i)
            common = intersection(common, m_watchers[i]->late);
        return common;
    }
    // After stop: what each watcher alone saw, by processor.
    std::vector<std::vector<interval>> pauses_by_processor() const
    {
        std::vector<std::vector<interval>> all;
        for (const auto &w : m_watchers)
            all.push_back(w->late);
        return all;
    }
    // After stop: the longest a watcher waited for a processor in one tick,
    // and the most any waited in all.
    long long longest_own_wait_ns() const
    {
        long long most = 0;
        for (const auto &w : m_watchers)
            most = std::max(most, w->longest_wait_ns);
        return most;
    }
    long long total_own_wait_ns() const
    {
        long long most = 0;
        for (const auto &w : m_watchers)
            most = std::max(most, w->total_wait_ns);
        return most;
    }
    // After stop: empty, or why a watcher could not read its own wait for a
    // processor (its lateness then counts whole).
    std::string error() const
    {
        for (const auto &w : m_watchers)
            if (w->schedule_error != 0)
                return schedule_error(m_schedule, w->schedule_error);
        return {};
    }
    bool real_time() const
    {
        return !m_watchers.empty()
            && std::all_of(m_watchers.begin(), m_watchers.end(), [](const auto &w) { return w->real_time; });
    }
    // How the pauses were proven, for the figures' reader.
    std::string how() const
    {
        char text[256];
        if (real_time())
            std::snprintf(text, sizeof text, "watchers at real-time priority on all %zu processors",
                          m_watchers.size());
        else
            std::snprintf(text, sizeof text, "watchers at normal priority (real-time refused: %s) on %zu processors",
                          m_watchers.empty() ? "-" : std::strerror(m_watchers.front()->refusal),
                          m_watchers.size());
        const std::string failure = error();
        return text + (failure.empty() ? ", own waits subtracted" : ", own waits not subtracted (" + failure + ")");
    }

private:
    static constexpr std::size_t kMaxPauses = 1 << 14;

    struct watcher
    {
        // Room for every pause, touched now: a page fault later would delay the watcher.
        explicit watcher(int c) : cpu(c), room(kMaxPauses) {}
        int cpu;
        std::thread thread;
        std::atomic<bool> ready {false};
        bool real_time = false;
        int refusal = 0;
        int schedule_error = 0;     // the first failure to read its statistics
        long long longest_wait_ns = 0;
        long long total_wait_ns = 0;
        std::vector<interval> room;
        std::vector<interval> late;
    };

    void watch(watcher &w)
    {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(w.cpu, &one);
        pthread_setaffinity_np(pthread_self(), sizeof one, &one);
        sched_param priority {};
        priority.sched_priority = sched_get_priority_max(SCHED_FIFO) - 1;
        w.refusal = pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
        w.real_time = w.refusal == 0;
        if (!w.real_time)
            setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), -20);
        const int fd = open_schedule(m_schedule);
        long long on_cpu = 0, waited = 0;
        w.schedule_error = fd < 0 ? errno : read_schedule(fd, &on_cpu, &waited);
        std::size_t count = 0;
        w.ready = true;
        long long due = now_ns() + kTickNs;
        while (m_running.load(std::memory_order_relaxed)) {
            const timespec at {time_t(due / 1000000000LL), long(due % 1000000000LL)};
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
            }
            const long long woke = now_ns();
            long long waited_now = waited;
            if (w.schedule_error == 0)
                w.schedule_error = read_schedule(fd, &on_cpu, &waited_now);
            const long long own_wait = waited_now - waited;
            waited = waited_now;
            w.total_wait_ns += own_wait;
            w.longest_wait_ns = std::max(w.longest_wait_ns, own_wait);
            // Lateness the watcher's own wait for a processor does not explain.
            if (woke - due - own_wait > kSlackNs && count < kMaxPauses)
                w.room[count++] = {due + own_wait, woke};
            due += kTickNs;
            if (due < woke)
                due = woke + kTickNs;
        }
        if (fd >= 0)
            ::close(fd);
        w.late.assign(w.room.begin(), w.room.begin() + long(count));
    }

    static std::vector<interval> intersection(const std::vector<interval> &a, const std::vector<interval> &b)
    {
        std::vector<interval> both;
        std::size_t i = 0, j = 0;
        while (i < a.size() && j < b.size()) {
            const long long from = std::max(a[i].from_ns, b[j].from_ns);
            const long long to = std::min(a[i].to_ns, b[j].to_ns);
            if (from < to)
                both.push_back({from, to});
            (a[i].to_ns < b[j].to_ns ? i : j)++;
        }
        return both;
    }

    std::string m_schedule;
    std::vector<std::unique_ptr<watcher>> m_watchers;
    std::atomic<bool> m_running {false};
};
