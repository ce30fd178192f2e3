/*
 * Throttles deliveries to at most one per key per kFrameMs. request delivers at once when the key
 * has never been delivered or its last delivery is a frame old, and otherwise holds the key. A
 * single-shot precise timer, set to fire no later than the earliest held key's frame end, runs
 * deliver_due. deliver_due delivers every held key then due and re-arms the timer. deliver stamps
 * m_last_ms, which both the check and the schedule read.
 */
#include "shell/frame_pacer.h"

#include <QElapsedTimer>

#include <limits>

namespace {

frame_pacer::clock monotonic_clock()
{
    QElapsedTimer started;
    started.start();
    return [started] { return started.elapsed(); };
}

} // namespace

frame_pacer::frame_pacer(std::function<void(int key)> deliver, QObject *parent)
    : frame_pacer(std::move(deliver), monotonic_clock(), parent)
{
}

frame_pacer::frame_pacer(std::function<void(int key)> deliver, clock now, QObject *parent)
    : QObject(parent), m_deliver(std::move(deliver)), m_now(std::move(now))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &frame_pacer::deliver_due);
}

void frame_pacer::request(int key)
{
    const auto last = m_last_ms.constFind(key);
    // With kFrameMs 33, a key delivered at t=100 and requested again at 120 is held, and schedule
    // sets the timer to fire 13 ms later, at 133.
    if (last == m_last_ms.cend() || m_now() - last.value() >= kFrameMs) {
        m_held.remove(key);
        deliver(key);
        return;
    }
    m_held.insert(key);
    schedule();
}

void frame_pacer::flush(int key)
{
    if (m_held.remove(key))
        deliver(key);
    schedule();
}

void frame_pacer::deliver(int key)
{
    m_last_ms.insert(key, m_now());
    m_deliver(key);
}

// One pass over every key whose frame has ended.
void frame_pacer::deliver_due()
{
    const qint64 now = m_now();
    QList<int> due;
    for (int key : qAsConst(m_held)) {
        if (now - m_last_ms.value(key) >= kFrameMs)
            due << key;
    }
    for (int key : due) {
        m_held.remove(key);
        deliver(key);
    }
    schedule();
}

void frame_pacer::schedule()
{
    if (m_held.isEmpty()) {
        m_timer.stop();
        return;
    }
    qint64 next = std::numeric_limits<qint64>::max();
    for (int key : qAsConst(m_held))
        next = qMin(next, m_last_ms.value(key) + kFrameMs);
    const int wait = int(qMax<qint64>(0, next - m_now()));
    if (!m_timer.isActive() || m_timer.remainingTime() > wait)
        m_timer.start(wait);
}
