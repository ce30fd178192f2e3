#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// How late a fast timer of the calling thread's event loop runs: each tick's
// delay beyond its interval is one stall. A figure to print, never to assert.
//
// A virtual machine is paused now and then by its host (seen: 50 to 140 ms
// every few seconds, all of its processors at once, on an idle machine): a
// timer then fires late though the program did nothing. A thread that does
// nothing but tick beside the event loop sees those pauses, and the kernel's
// scheduler statistics of the event loop's thread tell how long it worked and
// how long it waited for a processor between two ticks; together they split a
// stall into the machine's part and the program's.
class event_loop_stall_probe
{
public:
    static constexpr int kTickMs = 5;

    // What a stall is counted as: all of it; the part that is not the
    // machine's pause (the thread working or waiting for a processor); the
    // thread's own work alone.
    enum class part { whole, apart_from_machine, own_work };

    event_loop_stall_probe() : m_schedule(QStringLiteral("/proc/thread-self/schedstat"))
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { record_tick(); });
    }
    ~event_loop_stall_probe() { stop(); }

    void start()
    {
        stop();
        m_ticks.clear();
        m_reference_ticks.clear();
        m_schedule.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        m_clock.start();
        record_tick();
        m_reference_ticks.push_back(0);
        m_running = true;
        m_reference = std::thread([this] {
            while (m_running) {
                std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
                const std::lock_guard<std::mutex> lock(m_reference_mutex);
                m_reference_ticks.push_back(m_clock.nsecsElapsed());
            }
        });
        m_timer.start();
    }
    // A test's own checks between two parts of a run are no stall of the
    // program: the time from pause to resume is left out.
    void pause() { m_timer.stop(); }
    void resume()
    {
        tick resumed = sample();
        resumed.resumed = true;
        m_ticks.push_back(resumed);
        m_timer.start();
    }
    void stop()
    {
        m_timer.stop();
        m_schedule.close();
        m_running = false;
        if (m_reference.joinable())
            m_reference.join();
    }

    // The lateness below which a fraction |p| of the ticks stayed (1.0: the longest stall).
    double percentile(double p, part of = part::whole) const { return percentile_of(stalls(of), p); }
    double longest(part of = part::whole) const { return percentile(1.0, of); }
    // The longest pause of the do-nothing thread.
    double machine_longest() const
    {
        const std::lock_guard<std::mutex> lock(m_reference_mutex);
        std::vector<double> late;
        for (std::size_t i = 1; i < m_reference_ticks.size(); ++i)
            late.push_back(double(m_reference_ticks[i] - m_reference_ticks[i - 1]) / 1e6 - kTickMs);
        return percentile_of(late, 1.0);
    }
    std::size_t ticks() const { return stalls(part::whole).size(); }
    // One line of figures, as the benchmark table reads them.
    std::string summary() const
    {
        char text[256];
        std::snprintf(text, sizeof text,
                      "stall max %.1f ms, p99 %.1f ms; apart from the machine's pauses max %.1f ms, p99 %.1f ms; "
                      "own work max %.1f ms; machine pause max %.1f ms; %zu ticks of %d ms",
                      longest(), percentile(0.99), longest(part::apart_from_machine),
                      percentile(0.99, part::apart_from_machine), longest(part::own_work), machine_longest(), ticks(),
                      kTickMs);
        return text;
    }

private:
    struct tick
    {
        qint64 at_ns;
        qint64 on_cpu_ns;    // since the thread began
        qint64 waiting_ns;   // for a processor, since the thread began
        bool resumed = false;
    };

    // The thread's time on a processor and waiting for one, the first two
    // fields of its scheduler statistics in nanoseconds; 0 where the kernel
    // does not keep them.
    tick sample()
    {
        tick now {m_clock.nsecsElapsed(), 0, 0};
        if (m_schedule.isOpen() && m_schedule.seek(0)) {
            const QList<QByteArray> fields = m_schedule.read(128).split(' ');
            now.on_cpu_ns = fields.value(0).toLongLong();
            now.waiting_ns = fields.value(1).toLongLong();
        }
        return now;
    }
    void record_tick() { m_ticks.push_back(sample()); }

    static double percentile_of(std::vector<double> values, double p)
    {
        if (values.empty())
            return 0.0;
        std::sort(values.begin(), values.end());
        const std::size_t rank = std::size_t(std::ceil(p * double(values.size())));
        const std::size_t index = std::min(values.size() - 1, rank > 0 ? rank - 1 : 0);
        return std::max(0.0, values[index]);
    }
    // Each tick's lateness, or the part |of| it. The kernel counts a machine
    // pause as work, as waiting for a processor or as sleep, whichever the
    // thread was doing: a part is no longer than the stall less the pauses.
    std::vector<double> stalls(part of) const
    {
        std::vector<double> late;
        const std::lock_guard<std::mutex> lock(m_reference_mutex);
        for (std::size_t i = 1; i < m_ticks.size(); ++i) {
            const tick &before = m_ticks[i - 1];
            const tick &after = m_ticks[i];
            if (after.resumed)
                continue;
            const double ms = double(after.at_ns - before.at_ns) / 1e6 - kTickMs;
            if (of == part::whole) {
                late.push_back(ms);
                continue;
            }
            const double beyond_pauses = ms - machine_pause_ms(before.at_ns, after.at_ns);
            double busy = double(after.on_cpu_ns - before.on_cpu_ns) / 1e6;
            if (of == part::apart_from_machine)
                busy += double(after.waiting_ns - before.waiting_ns) / 1e6;
            late.push_back(std::min(beyond_pauses, busy));
        }
        return late;
    }
    // How long within (from, to) the do-nothing thread was late.
    double machine_pause_ms(qint64 from, qint64 to) const
    {
        if (m_reference_ticks.size() < 2)
            return 0.0;
        const qint64 tick_ns = qint64(kTickMs) * 1000000;
        auto it = std::max(m_reference_ticks.begin() + 1,
                           std::upper_bound(m_reference_ticks.begin(), m_reference_ticks.end(), from));
        qint64 paused = 0;
        for (; it != m_reference_ticks.end() && *(it - 1) < to; ++it) {
            const qint64 late_from = std::max(from, *(it - 1) + tick_ns);
            paused += std::max<qint64>(0, std::min(to, *it) - late_from);
        }
        return double(paused) / 1e6;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    QFile m_schedule;
    std::vector<tick> m_ticks;
    std::vector<qint64> m_reference_ticks;
    mutable std::mutex m_reference_mutex;
    std::atomic<bool> m_running {false};
    std::thread m_reference;
};
