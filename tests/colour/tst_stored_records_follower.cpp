#include "colour/stored_records_follower.h"
#include "colour/CMonitorTracker.h"
#include "colour/monitor_tracker_item.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

class tst_stored_records_follower : public QObject
{
    Q_OBJECT

private slots:
    // A burst of records stored by another thread is one refresh; a record
    // stored on the follower's own thread refreshes at once.
    void records_from_another_thread_refresh_once()
    {
        CMonitorTracker records;
        QObject context;
        int refreshes = 0;
        follow_stored_records(records, &context, [&refreshes] { ++refreshes; });

        std::unique_ptr<QThread> worker(QThread::create([&records] {
            for (int i = 0; i < 50; ++i)
                records.SetAdjustValue(monitor_tracker_item(QStringLiteral("P555"), QStringLiteral("SN%1").arg(i)));
        }));
        worker->start();
        QVERIFY(worker->wait(30000));
        QCOMPARE(refreshes, 0);
        QTRY_COMPARE(refreshes, 1);
        QTest::qWait(20);
        QCOMPARE(refreshes, 1);

        records.SetAdjustValue(monitor_tracker_item(QStringLiteral("P555"), QStringLiteral("SN0")));
        QCOMPARE(refreshes, 2);
    }

    // News that cannot wait refreshes at once through the returned call, in
    // place of the gathered refresh then due.
    void refresh_now_takes_the_place_of_a_gathered_one()
    {
        CMonitorTracker records;
        QObject context;
        int refreshes = 0;
        const std::function<void()> now = follow_stored_records(records, &context, [&refreshes] { ++refreshes; });
        now();
        QCOMPARE(refreshes, 1);

        std::unique_ptr<QThread> worker(QThread::create([&records] {
            for (int i = 0; i < 50; ++i)
                records.SetAdjustValue(monitor_tracker_item(QStringLiteral("P555"), QStringLiteral("SN%1").arg(i)));
        }));
        worker->start();
        QVERIFY(worker->wait(30000));
        // The stored records' reports taken in, their refresh due.
        QCoreApplication::sendPostedEvents();
        now();
        QCOMPARE(refreshes, 2);
        QTest::qWait(20);
        QCOMPARE(refreshes, 2);
    }

    // Views come and go while the jobs store records, as when a new wall
    // replaces the wall view: a context may end at any moment of another
    // thread's store. Nothing reaches it or its timer after its end, and its
    // end takes its connections away.
    void a_context_may_end_while_another_thread_stores()
    {
        struct counted_records : CMonitorTracker
        {
            using QObject::receivers;
        };
        counted_records records;
        const int followed_by_none = records.receivers(SIGNAL(data_changed()));
        std::atomic<bool> storing{true};
        std::atomic<int> stored{0};
        std::unique_ptr<QThread> worker(QThread::create([&records, &storing, &stored] {
            for (int i = 0; storing; ++i) {
                records.SetAdjustValue(monitor_tracker_item(QStringLiteral("P555"), QStringLiteral("SN%1").arg(i % 8)));
                ++stored;
            }
        }));
        worker->start();
        QTRY_VERIFY(stored > 0);
        for (int round = 0; round < 60000; ++round) {
            QObject context;
            follow_stored_records(records, &context, [] {});
            QCoreApplication::processEvents();
        }
        storing = false;
        QVERIFY(worker->wait(30000));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(records.receivers(SIGNAL(data_changed())), followed_by_none);
    }
};

QTEST_MAIN(tst_stored_records_follower)
#include "tst_stored_records_follower.moc"
