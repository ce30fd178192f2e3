#include "colour/stored_records_follower.h"

#include "colour/CMonitorTracker.h"

#include <QPointer>
#include <QThread>
#include <QTimer>

// The store's signal reaches here on the storing thread, a job's as often as
// the user interface's. A receiver destroyed on one thread while another
// thread signals it is not safe, and the context may go at any moment of a
// job's store; so the connections' receiver is the store, which outlives the
// jobs, the timer is looked at on its own thread only, and the context's end
// takes the connections away.
std::function<void()> follow_stored_records(const CMonitorTracker &records, QObject *context,
                                            std::function<void()> refresh)
{
    auto *gathered = new QTimer(context);
    gathered->setSingleShot(true);
    gathered->setInterval(0);
    QObject::connect(gathered, &QTimer::timeout, context, refresh);
    QThread *own = context->thread();
    const QPointer<QTimer> timer(gathered);
    // Off the context's thread the call only compares threads.
    const QMetaObject::Connection at_once = QObject::connect(
        &records, &CMonitorTracker::data_changed, &records,
        [own, refresh] {
            if (QThread::currentThread() == own)
                refresh();
        },
        Qt::DirectConnection);
    const QMetaObject::Connection burst = QObject::connect(
        &records, &CMonitorTracker::data_changed, &records,
        [timer] {
            if (timer && !timer->isActive())
                timer->start();
        },
        Qt::QueuedConnection);
    QObject::connect(context, &QObject::destroyed, [at_once, burst] {
        QObject::disconnect(at_once);
        QObject::disconnect(burst);
    });
    return [timer, refresh] {
        if (timer)
            timer->stop();
        refresh();
    };
}
