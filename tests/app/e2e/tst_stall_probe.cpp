// The stall probe itself: the program's threads cannot keep the pause
// watchers from a processor, so the pauses it proves are the machine's; time
// the event loop's thread is blocked counts in the stall; a long stall is named;
// scheduler statistics that cannot be read give an error, not figures.
#include "event_loop_stall_probe.h"
#include "machine_pause_detector.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int kLoadMs = 3000;
constexpr int kPairsPerProcessor = 8;

// Every processor this process may use kept busy for a bounded time, as the
// program's workers and simulated displays do: one thread spinning on each,
// and pairs of threads answering each other over pipes, thousands of times a
// second, each wanting a processor at once when woken.
class full_load
{
public:
    full_load()
    {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        sched_getaffinity(0, sizeof allowed, &allowed);
        m_processors = CPU_COUNT(&allowed);
        for (int i = 0; i < m_processors; ++i)
            m_threads.emplace_back([this] {
                while (!m_stop.load(std::memory_order_relaxed)) {
                }
            });
        for (int i = 0; i < m_processors * kPairsPerProcessor; ++i) {
            int there[2], back[2];
            if (::pipe(there) != 0 || ::pipe(back) != 0)
                qFatal("no pipes");
            m_pipes.insert(m_pipes.end(), {there[0], there[1], back[0], back[1]});
            m_threads.emplace_back([this, there, back] { answer(back[1], there[0], true); });
            m_threads.emplace_back([this, there, back] { answer(there[1], back[0], false); });
        }
    }
    ~full_load()
    {
        m_stop = true;
        // A last byte each way frees a partner waiting to read.
        const char byte = 0;
        for (std::size_t i = 0; i < m_pipes.size(); i += 2)
            [[maybe_unused]] const ssize_t n = ::write(m_pipes[i + 1], &byte, 1);
        for (std::thread &t : m_threads)
            t.join();
        for (int fd : m_pipes)
            ::close(fd);
    }
    int processors() const { return m_processors; }

private:
    void answer(int to, int from, bool first)
    {
        char byte = 0;
        if (first && ::write(to, &byte, 1) != 1)
            return;
        while (!m_stop.load(std::memory_order_relaxed))
            if (::read(from, &byte, 1) != 1 || ::write(to, &byte, 1) != 1)
                return;
    }

    int m_processors = 0;
    std::vector<std::thread> m_threads;
    std::vector<int> m_pipes;
    std::atomic<bool> m_stop {false};
};

// A thread of normal priority that sleeps 1 ms at a time, as the old
// do-nothing thread did: how long it waited for a processor meanwhile.
class ordinary_sleeper
{
public:
    ordinary_sleeper()
    {
        m_thread = std::thread([this] {
            const std::string file = machine_pause_detector::kOwnSchedule;
            const int fd = machine_pause_detector::open_schedule(file);
            if (fd < 0) {
                m_error = machine_pause_detector::schedule_error(file, errno);
                return;
            }
            long long on_cpu = 0, before = 0, after = 0;
            int failure = machine_pause_detector::read_schedule(fd, &on_cpu, &before);
            while (!m_stop.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (failure == 0)
                failure = machine_pause_detector::read_schedule(fd, &on_cpu, &after);
            if (failure != 0)
                m_error = machine_pause_detector::schedule_error(file, failure);
            m_waited_ns = after - before;
            ::close(fd);
        });
    }
    long long stop()
    {
        m_stop = true;
        m_thread.join();
        return m_waited_ns;
    }
    // After stop: empty, or why there is no figure.
    const std::string &error() const { return m_error; }

private:
    std::thread m_thread;
    std::atomic<bool> m_stop {false};
    long long m_waited_ns = 0;
    std::string m_error;
};

long long thread_cpu_ns()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

} // namespace

// Kept out of line and exported, so that the sampled stacks can name them.
void probe_test_work_on_the_loop(long long ns)
{
    const long long until = thread_cpu_ns() + ns;
    while (thread_cpu_ns() < until) {
    }
}
void probe_test_sleep_on_the_loop(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class tst_stall_probe : public QObject
{
    Q_OBJECT

private slots:
    void pauses_beside_a_full_load_are_the_machines_own();
    void blocked_time_counts_and_long_stalls_are_named();
    void statistics_that_cannot_be_read_give_an_error_not_figures_data();
    void statistics_that_cannot_be_read_give_an_error_not_figures();
};

void tst_stall_probe::pauses_beside_a_full_load_are_the_machines_own()
{
    long long sleeper_waited = 0;
    std::string sleeper_error;
    int processors = 0;
    machine_pause_detector detector;
    {
        full_load load;
        processors = load.processors();
        ordinary_sleeper sleeper;
        detector.start();
        std::this_thread::sleep_for(std::chrono::milliseconds(kLoadMs));
        detector.stop();
        sleeper_waited = sleeper.stop();
        sleeper_error = sleeper.error();
        qInfo("%d processors, each with a spinning thread and %d pairs answering each other, for %d ms",
              load.processors(), kPairsPerProcessor, kLoadMs);
    }
    QVERIFY2(detector.error().empty(), detector.error().c_str());
    QVERIFY2(sleeper_error.empty(), sleeper_error.c_str());
    const std::vector<machine_pause_detector::interval> pauses = detector.pauses();
    long long longest = 0;
    for (const machine_pause_detector::interval &p : pauses)
        longest = std::max(longest, p.to_ns - p.from_ns);
    qInfo("%s; %zu pauses proven, longest %.1f ms; a watcher's own wait for a processor %.1f ms in all, at most "
          "%.1f ms in one tick; an ordinary sleeping thread's %.1f ms",
          detector.how().c_str(), pauses.size(), longest / 1e6, detector.total_own_wait_ns() / 1e6,
          detector.longest_own_wait_ns() / 1e6, sleeper_waited / 1e6);
    if (!detector.real_time())
        QSKIP("real-time priority refused: the watchers' own waits are subtracted, not avoided");
    // The load kept an ordinary thread from a processor; not the watchers. Other
    // programs on a shared machine (a parallel test run) may lighten the load the
    // sleeper sees, so the watchers are also allowed 10 us a tick on average:
    // without real-time priority they wait some 100 us a tick here.
    const long long per_tick_allowance = 10000LL * processors * kLoadMs;
    QVERIFY2(detector.total_own_wait_ns() < std::max(sleeper_waited / 4, per_tick_allowance),
             detector.how().c_str());
}

void tst_stall_probe::blocked_time_counts_and_long_stalls_are_named()
{
    constexpr int kSleepMs = 60;
    constexpr int kWorkMs = 40;
    // The loop's own work in the sleep's tick: its timers and the stack
    // samples taken meanwhile, with room for a sanitizer build.
    constexpr double kLoopWorkMs = 15.0;
    event_loop_stall_probe probe;
    probe.start();
    long long slept_from = 0;
    long long slept_to = 0;
    QTimer::singleShot(50, [&] {
        slept_from = machine_pause_detector::now_ns();
        probe_test_sleep_on_the_loop(kSleepMs);
        slept_to = machine_pause_detector::now_ns();
    });
    QTimer::singleShot(200, [] { probe_test_work_on_the_loop(kWorkMs * 1000000LL); });
    // The loop itself, not QTest::qWait, which sleeps between its rounds.
    QEventLoop loop;
    QTimer::singleShot(400, &loop, &QEventLoop::quit);
    loop.exec();
    probe.stop();
    qInfo("%s\n%s", probe.summary().c_str(), probe.places().c_str());
    QVERIFY2(probe.error().empty(), probe.error().c_str());

    using stall = event_loop_stall_probe::stall;
    const std::vector<stall> &stalls = probe.stalls();
    const auto asleep = std::find_if(stalls.begin(), stalls.end(), [&](const stall &s) {
        return s.from_ns <= slept_from && s.to_ns >= slept_to;
    });
    QVERIFY2(slept_to > 0 && asleep != stalls.end(), probe.summary().c_str());
    const double slept_ms = double(slept_to - slept_from) / 1e6;
    const QByteArray figures = QString::asprintf("slept %.1f ms; its tick %.1f ms late: blocked %.1f, processor "
                                                 "wait %.1f, own work %.1f",
                                                 slept_ms, asleep->whole, asleep->blocked, asleep->waiting,
                                                 asleep->own_work)
                                   .toLatin1();
    // All of the sleep is stall: the tick after it came that much late.
    QVERIFY2(asleep->whole >= slept_ms - event_loop_stall_probe::kTickMs, figures.constData());
    // And it is blocked time, not work; only the waits for a processor that
    // the stack samples' wake-ups cost a busy machine come out of it.
    QVERIFY2(asleep->blocked + asleep->waiting >= slept_ms - event_loop_stall_probe::kTickMs - kLoopWorkMs,
             figures.constData());
    QVERIFY2(asleep->blocked >= kSleepMs / 3, figures.constData());
    const stall working = *std::max_element(stalls.begin(), stalls.end(), [](const stall &a, const stall &b) {
        return a.own_work < b.own_work;
    });
    QVERIFY2(working.own_work >= kWorkMs, probe.summary().c_str());
    const std::string places = probe.places();
    QVERIFY2(places.find("probe_test_sleep_on_the_loop") != std::string::npos, places.c_str());
    QVERIFY2(places.find("largest own-work piece: ") != std::string::npos
                 && places.find("probe_test_work_on_the_loop") != std::string::npos,
             places.c_str());
}

void tst_stall_probe::statistics_that_cannot_be_read_give_an_error_not_figures_data()
{
    QTest::addColumn<QByteArray>("contents");   // of the statistics file; null: there is none
    QTest::newRow("no such file") << QByteArray();
    QTest::newRow("not two numbers") << QByteArray("tst_stall_probe\n");
}

void tst_stall_probe::statistics_that_cannot_be_read_give_an_error_not_figures()
{
    QFETCH(QByteArray, contents);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("schedstat"));
    if (!contents.isNull()) {
        QFile statistics(file);
        QVERIFY(statistics.open(QIODevice::WriteOnly));
        QCOMPARE(statistics.write(contents), qint64(contents.size()));
    }
    const std::string schedule = file.toStdString();

    machine_pause_detector detector(schedule);
    detector.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    detector.stop();
    const std::string how = detector.how();
    QVERIFY2(detector.error().find(schedule) != std::string::npos, how.c_str());
    QVERIFY2(how.find("own waits not subtracted (" + detector.error() + ")") != std::string::npos, how.c_str());

    event_loop_stall_probe probe(schedule);
    probe.start();
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    probe.stop();
    QVERIFY2(probe.error().find(schedule) != std::string::npos, probe.summary().c_str());
    QCOMPARE(QString::fromStdString(probe.summary()), QString::fromStdString("no figures: " + probe.error()));
    QVERIFY(probe.stalls().empty());
    QCOMPARE(QString::fromStdString(probe.places()), QString());
}

QTEST_MAIN(tst_stall_probe)
#include "tst_stall_probe.moc"
