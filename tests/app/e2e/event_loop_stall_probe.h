#pragma once

#include "machine_pause_detector.h"
#include "stall_stack_sampler.h"

#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

// How late a fast timer of the calling thread's event loop runs: each tick's
// delay beyond its interval is one stall. Figures to print, never to assert.
//
// Each stall is split by the kernel's scheduler statistics of the event
// loop's thread into its own work, its wait for a processor and the rest,
// time it was blocked (asleep beyond the timer's own interval: on a lock, a
// thread, a file). Beside them, the machine's own pauses proven by
// machine_pause_detector; only those are left out of the figure the goal is
// judged on ("apart from proven pauses"). The longest stalls are named by
// the call stacks sampled while they lasted. A probe that cannot read the
// scheduler statistics, its own or the pause watchers', gives no figures but
// the error.
class event_loop_stall_probe
{
public:
    static constexpr int kTickMs = 5;
    // Stalls from this long (apart from proven pauses), or with this much own
    // work, are named.
    static constexpr double kNamedMs = 25.0;
    static constexpr int kNamedStalls = 8;

    // One tick's lateness and its parts, in ms. The parts are measured over
    // the whole tick (its own 5 ms included), so they may add up to a little
    // more than the stall; a proven pause is counted by the kernel as
    // whatever the thread was doing meanwhile.
    struct stall
    {
        long long from_ns, to_ns;
        double whole, pauses, blocked, waiting, own_work;
        double apart() const { return whole - pauses; }
    };

    // |schedule| is where each measured thread reads its scheduler statistics.
    explicit event_loop_stall_probe(const std::string &schedule = machine_pause_detector::kOwnSchedule)
        : m_schedule_file(schedule), m_pauses(schedule)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { record_tick(false); });
    }
    ~event_loop_stall_probe() { stop(); }

    void start()
    {
        stop();
        m_ticks.clear();
        m_stalls.clear();
        m_error.clear();
        m_schedule = machine_pause_detector::open_schedule(m_schedule_file);
        if (m_schedule < 0)
            m_error = machine_pause_detector::schedule_error(m_schedule_file, errno);
        m_running = true;
        m_pauses.start();
        m_paused = false;
        record_tick(false);
        m_started_ns = m_ticks.front().at_ns;
        m_sampler.start(&m_last_tick_ns, &m_paused);
        m_timer.start();
    }
    // A test's own checks between two parts of a run are no stall of the
    // program: the time from pause to resume is left out.
    void pause()
    {
        m_timer.stop();
        m_paused = true;
    }
    void resume()
    {
        record_tick(true);
        m_paused = false;
        m_timer.start();
    }
    void stop()
    {
        if (!m_running)
            return;
        m_running = false;
        m_timer.stop();
        m_sampler.stop();
        m_pauses.stop();
        if (m_schedule >= 0)
            ::close(m_schedule);
        m_schedule = -1;
        if (m_error.empty())
            m_error = m_pauses.error();
        if (m_error.empty())
            split();
    }

    // After stop: empty, or why there are no figures.
    const std::string &error() const { return m_error; }
    // After stop: every tick's stall (none after an error).
    const std::vector<stall> &stalls() const { return m_stalls; }
    // The value below which a fraction |p| of the ticks' |part| stayed (1.0: the largest).
    template <typename Part> double percentile(double p, Part part) const
    {
        std::vector<double> values;
        for (const stall &s : m_stalls)
            values.push_back(part(s));
        if (values.empty())
            return 0.0;
        std::sort(values.begin(), values.end());
        const std::size_t rank = std::size_t(std::ceil(p * double(values.size())));
        return std::max(0.0, values[std::min(values.size() - 1, rank > 0 ? rank - 1 : 0)]);
    }
    std::string how_pauses_were_proven() const { return m_pauses.how(); }

    // One line of figures, as the benchmark table reads them: max and 99th
    // percentile of each column, in ms.
    std::string summary() const
    {
        if (!m_error.empty())
            return "no figures: " + m_error;
        if (m_stalls.empty())
            return "no figures: the timer never ticked";
        std::string text;
        for (const auto &[name, part] : columns()) {
            char figures[96];
            std::snprintf(figures, sizeof figures, "%s max %.1f p99 %.1f; ", name, percentile(1.0, part),
                          percentile(0.99, part));
            text += figures;
        }
        char rest[256];
        std::snprintf(rest, sizeof rest, "%zu ticks of %d ms; pauses proven by %s", m_stalls.size(), kTickMs,
                      how_pauses_were_proven().c_str());
        return text + rest;
    }
    // Lines naming the longest stalls and the largest piece of own work:
    // their parts and the stacks sampled meanwhile.
    std::string places() const
    {
        std::vector<const stall *> named;
        for (const stall &s : m_stalls)
            if (s.apart() >= kNamedMs || s.own_work >= kNamedMs)
                named.push_back(&s);
        std::sort(named.begin(), named.end(), [](const stall *a, const stall *b) { return a->apart() > b->apart(); });
        if (named.size() > std::size_t(kNamedStalls))
            named.resize(kNamedStalls);
        const auto largest = std::max_element(m_stalls.begin(), m_stalls.end(), [](const stall &a, const stall &b) {
            return a.own_work < b.own_work;
        });
        std::string text;
        if (largest != m_stalls.end())
            text += "  largest own-work piece: " + describe(*largest);
        for (const stall *s : named)
            text += "  stall: " + describe(*s);
        return text;
    }

private:
    struct tick
    {
        long long at_ns;
        long long on_cpu_ns;    // since the thread began
        long long waiting_ns;   // for a processor, since the thread began
        bool resumed;
    };
    using column = std::pair<const char *, double (*)(const stall &)>;
    static std::vector<column> columns()
    {
        return {{"whole", [](const stall &s) { return s.whole; }},
                {"apart from proven pauses", [](const stall &s) { return s.apart(); }},
                {"proven pauses", [](const stall &s) { return s.pauses; }},
                {"blocked", [](const stall &s) { return s.blocked; }},
                {"processor wait", [](const stall &s) { return s.waiting; }},
                {"own work", [](const stall &s) { return s.own_work; }}};
    }

    void record_tick(bool resumed)
    {
        tick now {machine_pause_detector::now_ns(), 0, 0, resumed};
        if (m_error.empty()) {
            const int failure = machine_pause_detector::read_schedule(m_schedule, &now.on_cpu_ns, &now.waiting_ns);
            if (failure != 0)
                m_error = machine_pause_detector::schedule_error(m_schedule_file, failure);
        }
        m_ticks.push_back(now);
        m_last_tick_ns = now.at_ns;
    }

    void split()
    {
        const std::vector<machine_pause_detector::interval> pauses = m_pauses.pauses();
        for (std::size_t i = 1; i < m_ticks.size(); ++i) {
            const tick &before = m_ticks[i - 1];
            const tick &after = m_ticks[i];
            if (after.resumed)
                continue;
            const double span = double(after.at_ns - before.at_ns) / 1e6;
            stall s {before.at_ns, after.at_ns, span - kTickMs, 0, 0, 0, 0};
            s.own_work = double(after.on_cpu_ns - before.on_cpu_ns) / 1e6;
            s.waiting = double(after.waiting_ns - before.waiting_ns) / 1e6;
            s.blocked = std::max(0.0, span - s.own_work - s.waiting - kTickMs);
            s.pauses = std::min(std::max(0.0, s.whole), overlap_ms(pauses, before.at_ns, after.at_ns));
            m_stalls.push_back(s);
        }
    }
    static double overlap_ms(const std::vector<machine_pause_detector::interval> &pauses, long long from,
                             long long to)
    {
        long long paused = 0;
        auto it = std::lower_bound(pauses.begin(), pauses.end(), from,
                                   [](const machine_pause_detector::interval &p, long long t) { return p.to_ns <= t; });
        for (; it != pauses.end() && it->from_ns < to; ++it)
            paused += std::min(to, it->to_ns) - std::max(from, it->from_ns);
        return double(paused) / 1e6;
    }

    std::string describe(const stall &s) const
    {
        char text[320];
        std::snprintf(text, sizeof text,
                      "%.1f ms at %.2f s (proven pauses %.1f, blocked %.1f, processor wait %.1f, own work %.1f)",
                      s.whole, double(s.from_ns - m_started_ns) / 1e9, s.pauses, s.blocked, s.waiting, s.own_work);
        std::string line = text;
        // The stacks seen, the most frequent first.
        std::map<std::string, int> seen;
        const auto samples = m_sampler.between(s.from_ns, s.to_ns);
        for (const stall_stack_sampler::sample *sample : samples)
            ++seen[stall_stack_sampler::where(*sample)];
        std::vector<std::pair<int, std::string>> order;
        for (const auto &[where, count] : seen)
            order.push_back({count, where});
        std::sort(order.rbegin(), order.rend());
        if (order.empty())
            line += ": no stack sampled";
        for (std::size_t i = 0; i < order.size() && i < 2; ++i)
            line += (i ? "; " : ": ") + std::to_string(order[i].first) + " of " + std::to_string(samples.size())
                + " samples in " + order[i].second;
        return line + "\n";
    }

    QTimer m_timer;
    std::string m_schedule_file;
    bool m_running = false;
    int m_schedule = -1;
    std::string m_error;
    long long m_started_ns = 0;
    std::vector<tick> m_ticks;
    std::vector<stall> m_stalls;
    std::atomic<long long> m_last_tick_ns {0};
    std::atomic<bool> m_paused {false};
    machine_pause_detector m_pauses;
    stall_stack_sampler m_sampler;
};
