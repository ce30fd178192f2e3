/*
 * Drives QueryThreadPool with fake workers whose progress the test holds and releases through a
 * fake_worker_gate, and records what the pool reports with a pool_recorder. The tests cover how
 * many jobs run at once, and that jobs on one connection key (letter case aside) and exclusive
 * sensor jobs do not run side by side. They also cover start order by priority and then arrival,
 * cancelling and stopping pending and running jobs, duplicate ids, and deleting threads that end
 * late. wait_service time is scaled to a hundredth in initTestCase; one test restores full scale
 * for itself and sets it back.
 */
#include "display_protocol/wait_service.h"
#include "jobs/QueryThreadPool.h"
#include "jobs/job_task_type.h"
#include "tests/jobs/fake_worker.h"
#include "tests/jobs/pool_recorder.h"

#include <QPointer>
#include <QtTest>

#include <memory>

class tst_query_thread_pool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { wait_service::set_time_scale(0.01); }

    void starts_at_most_thirty_and_the_next_when_one_ends()
    {
        fake_worker_gate gate;
        // With the pool's own limit and 31 jobs on 31 different keys, exactly one job is left
        // waiting once 30 are inside the gate.
        QueryThreadPool pool(fake_workers(gate), QueryThreadPool::kMaxRunning);
        pool_recorder seen(pool);
        for (int id = 1; id <= 31; ++id)
            pool.add_job(make_job(id, QStringLiteral("127.0.0.%1").arg(id)));
        // QTRY_ polls while the event loop runs, because jobs start on worker threads after
        // add_job has returned.
        QTRY_COMPARE(gate.inside().size(), 30);
        QCOMPARE(pool.running_count(), 30);
        QCOMPARE(pool.pending_count(), 1);
        QCOMPARE(seen.pending, 1);
        QVERIFY(!seen.started.contains(31));

        // Releasing one job frees a place for job 31, and most_inside shows the count inside never
        // went past 30.
        gate.release(1);
        QTRY_VERIFY(gate.inside().contains(31));
        QCOMPARE(pool.running_count(), 30);
        QCOMPARE(gate.most_inside(), 30);
        gate.release_all();
        QTRY_COMPARE(seen.results.size(), 31);
        QTRY_COMPARE(seen.running, 0);
        QCOMPARE(seen.pending, 0);
    }

    void keeps_one_link_and_the_sensor_to_one_job_data()
    {
        QTest::addColumn<QString>("first_key");
        QTest::addColumn<int>("first_exclusive");
        QTest::addColumn<QString>("second_key");
        QTest::addColumn<int>("second_exclusive");
        QTest::addColumn<bool>("together");
        // In these rows, jobs on one key never run together, whatever their monitor ID or letter
        // case. Two exclusive jobs never run together even on different links. Any other pair runs
        // side by side.
        QTest::newRow("one chain, two monitor IDs") << "127.0.0.5" << 0 << "127.0.0.5" << 0 << false;
        QTest::newRow("port name in capitals and small letters") << "COM3" << 0 << "com3" << 0 << false;
        QTest::newRow("two sensor jobs on two links") << "COM1" << 1 << "COM2" << 1 << false;
        QTest::newRow("sensor job beside a plain job") << "COM1" << 1 << "COM2" << 0 << true;
        QTest::newRow("two plain jobs on two links") << "COM1" << 0 << "COM2" << 0 << true;
    }
    void keeps_one_link_and_the_sensor_to_one_job()
    {
        QFETCH(QString, first_key);
        QFETCH(int, first_exclusive);
        QFETCH(QString, second_key);
        QFETCH(int, second_exclusive);
        QFETCH(bool, together);
        fake_worker_gate gate;
        QueryThreadPool pool(fake_workers(gate), QueryThreadPool::kMaxRunning);
        pool_recorder seen(pool);
        pool.add_job(make_job(1, first_key, 0, first_exclusive));
        pool.add_job(make_job(2, second_key, 0, second_exclusive));
        QTRY_VERIFY(gate.inside().contains(1));
        if (together) {
            QTRY_VERIFY(gate.inside().contains(2));
        } else {
            // The short wait gives the pool time to start job 2 wrongly before the test asserts
            // that only job 1 is inside and job 2 still waits.
            QTest::qWait(50);
            QCOMPARE(gate.inside(), QList<int>{1});
            QCOMPARE(pool.pending_count(), 1);
            gate.release(1);
            QTRY_VERIFY(gate.inside().contains(2));
        }
        gate.release_all();
        QTRY_COMPARE(seen.results.size(), 2);
        QVERIFY(!gate.exclusion_broken());
    }

    void starts_by_priority_and_keeps_arrival_order_within_one()
    {
        fake_worker_gate gate;
        QueryThreadPool pool(fake_workers(gate), 1);
        pool_recorder seen(pool);
        pool.add_job(make_job(1, QStringLiteral("A"), 1));     // starts at once
        pool.add_job(make_job(2, QStringLiteral("B"), 1));
        pool.add_job(make_job(3, QStringLiteral("C"), 1));
        pool.add_job(make_job(4, QStringLiteral("D"), 1));
        // With a limit of 1, each release lets the next job in. Job 5, the only one of priority 5,
        // goes ahead of the earlier priority-1 jobs, and those keep their arrival order: 1, 5, 2,
        // 3, 4, 6.
        pool.add_job(make_job(5, QStringLiteral("E"), 5));
        pool.add_job(make_job(6, QStringLiteral("F"), 1));
        gate.release_all();
        QTRY_COMPARE(seen.results.size(), 6);
        QCOMPARE(gate.started(), (QList<int>{1, 5, 2, 3, 4, 6}));
    }

    void a_job_passed_over_keeps_its_place()
    {
        fake_worker_gate gate;
        QueryThreadPool pool(fake_workers(gate), 2);
        pool_recorder seen(pool);
        pool.add_job(make_job(1, QStringLiteral("X"), 1));
        QTRY_VERIFY(gate.inside().contains(1));
        pool.add_job(make_job(2, QStringLiteral("x"), 2));     // its link is busy: passed over
        pool.add_job(make_job(3, QStringLiteral("Y"), 1));     // takes the second place
        QTRY_VERIFY(gate.inside().contains(3));
        pool.add_job(make_job(4, QStringLiteral("Z"), 1));     // lower priority: behind job 2
        QCOMPARE(pool.pending_count(), 2);
        // Ending job 1 frees key "X", which job 2 shares in other letter case, so job 2 starts
        // before the lower-priority job 4, giving the order 1, 3, 2, 4.
        gate.release(1);
        QTRY_VERIFY(gate.inside().contains(2));
        QVERIFY(!gate.inside().contains(4));
        gate.release_all();
        QTRY_COMPARE(seen.results.size(), 4);
        QCOMPARE(gate.started(), (QList<int>{1, 3, 2, 4}));
    }

    void cancelling_pending_jobs_reports_each_as_cancelled()
    {
        fake_worker_gate gate;
        QueryThreadPool pool(fake_workers(gate), 1);
        pool_recorder seen(pool);
        pool.add_job(make_job(1, QStringLiteral("A")));
        pool.add_job(make_job(2, QStringLiteral("B")));
        pool.add_job(make_job(3, QStringLiteral("C")));
        QTRY_VERIFY(gate.inside().contains(1));

        // Without force, stop_all_jobs cancels the pending jobs 2 and 3 before it returns, so
        // these checks need no QTRY. Each is reported as a result with JOB_RESULT_CANCELLED.
        pool.stop_all_jobs(false);
        QCOMPARE(seen.cancelled, (QList<int>{2, 3}));
        QCOMPARE(seen.result_ids(), (QList<int>{2, 3}));
        QCOMPARE(seen.result_of(2).result, qint32(JOB_RESULT_CANCELLED));
        QCOMPARE(seen.pending, 0);
        QTest::qWait(30);
        QVERIFY2(gate.inside().contains(1), "without force the running job goes on");

        // With force, the running job 1 is stopped and comes back as the third result, with
        // JOB_RESULT_STOPPED.
        pool.stop_all_jobs(true);
        QTRY_COMPARE(seen.results.size(), 3);
        QCOMPARE(seen.result_of(1).result, qint32(JOB_RESULT_STOPPED));
        QTRY_COMPARE(seen.running, 0);
    }

    void stop_by_id_stops_the_running_job_or_cancels_the_pending_ones()
    {
        fake_worker_gate gate;
        QueryThreadPool pool(fake_workers(gate), 1);
        pool_recorder seen(pool);
        pool.add_job(make_job(1, QStringLiteral("A")));
        pool.add_job(make_job(2, QStringLiteral("B")));
        pool.add_job(make_job(3, QStringLiteral("C")));
        QTRY_VERIFY(gate.inside().contains(1));

        // Id 3 is pending, so it is cancelled at once and job 2 stays the one waiting.
        pool.stop_job_by_id(3);
        QCOMPARE(seen.cancelled, QList<int>{3});
        QCOMPARE(seen.result_of(3).result, qint32(JOB_RESULT_CANCELLED));
        QCOMPARE(seen.pending, 1);

        // Id 1 is running, so it is stopped, and once its result is in, the freed place goes to
        // job 2.
        pool.stop_job_by_id(1);
        QTRY_VERIFY(seen.result_ids().contains(1));
        QCOMPARE(seen.result_of(1).result, qint32(JOB_RESULT_STOPPED));
        QTRY_VERIFY(gate.inside().contains(2));
        QVERIFY2(!seen.cancelled.contains(1), "a running job ends through its own results");
        gate.release_all();
        QTRY_COMPARE(seen.results.size(), 3);
    }

    void results_asking_to_stop_all_cancel_and_stop_every_job()
    {
        fake_worker_gate gate;
        QueryThreadPool pool(fake_workers(gate), 2);
        pool_recorder seen(pool);
        job_list_item stopper = make_job(1, QStringLiteral("A"));
        // With a limit of 2, jobs 1 and 2 run and job 3 waits. Releasing job 1 gives it result 0,
        // and its stop_all_on_result flag then stops job 2 and cancels job 3.
        stopper.job_parameters.stop_all_on_result = 1;
        pool.add_job(stopper);
        pool.add_job(make_job(2, QStringLiteral("B")));
        pool.add_job(make_job(3, QStringLiteral("C")));
        QTRY_COMPARE(gate.inside().size(), 2);

        gate.release(1);
        QTRY_COMPARE(seen.results.size(), 3);
        QCOMPARE(seen.cancelled, QList<int>{3});
        QCOMPARE(seen.result_of(2).result, qint32(JOB_RESULT_STOPPED));
        QCOMPARE(seen.result_of(1).result, qint32(0));
        QTRY_COMPARE(seen.running, 0);
    }

    void a_job_whose_id_runs_already_is_reported_cancelled()
    {
        fake_worker_gate gate;
        QueryThreadPool pool(fake_workers(gate), QueryThreadPool::kMaxRunning);
        pool_recorder seen(pool);
        pool.add_job(make_job(7, QStringLiteral("A")));
        // The second job with id 7 arrives while the first is running, so it is cancelled during
        // add_job; its key "B" tells it apart in the results.
        pool.add_job(make_job(7, QStringLiteral("B")));
        pool.add_job(make_job(8, QStringLiteral("C")));
        QCOMPARE(seen.cancelled, QList<int>{7});
        QCOMPARE(seen.results.size(), 1);
        QCOMPARE(seen.results.first().connection_key, QStringLiteral("B"));
        QCOMPARE(seen.results.first().result, qint32(JOB_RESULT_CANCELLED));
        QTRY_VERIFY2(gate.inside().contains(8), "the pass goes on after a duplicate");
        gate.release_all();
        QTRY_COMPARE(seen.results.size(), 3);
        QTRY_COMPARE(seen.running, 0);
    }

    void many_short_jobs_all_come_back_once()
    {
        fake_worker_gate gate;
        QueryThreadPool pool(fake_workers(gate), QueryThreadPool::kMaxRunning);
        pool_recorder seen(pool);
        constexpr int kJobs = 400;
        QList<job_list_item> jobs;
        for (int id = 1; id <= kJobs; ++id) {
            gate.set_behaviour(id, fake_worker_gate::immediate);
            // The 400 ids map onto 280 keys (id % 7 and id % 40), so some jobs share a link and
            // must wait for it.
            jobs << make_job(id, QStringLiteral("10.0.%1.%2").arg(id % 7).arg(id % 40));
        }
        // The whole list goes in through one add_job call. The sorted result ids must be exactly 1
        // to 400, so each job comes back once.
        pool.add_job(jobs);
        QTRY_COMPARE_WITH_TIMEOUT(seen.results.size(), kJobs, 30000);
        QTRY_COMPARE(seen.running, 0);
        QCOMPARE(seen.pending, 0);
        QList<int> ids = seen.result_ids();
        std::sort(ids.begin(), ids.end());
        for (int i = 0; i < kJobs; ++i)
            QCOMPARE(ids.at(i), i + 1);
        QVERIFY(!gate.exclusion_broken());
        QCOMPARE(pool.running_count(), 0);
        QCOMPARE(seen.result_of(1).queued_count, 1);
    }

    void the_base_worker_returns_the_job_at_once()
    {
        // The factory builds plain CConnectionObject workers, which return job 4 with result 0
        // without any gate.
        QueryThreadPool pool([] { return new CConnectionObject(); }, 2);
        pool_recorder seen(pool);
        pool.add_job(make_job(4, QStringLiteral("A")));
        QTRY_COMPARE(seen.results.size(), 1);
        QCOMPARE(seen.results.first().job_id, 4);
        QCOMPARE(seen.results.first().result, qint32(0));
        QTRY_COMPARE(seen.running, 0);
    }

    // finished() comes before a thread has ended. The pool goes on at once
    // (the next job starts, the counts fall) and deletes the thread only
    // once it has ended, without waiting for that on its own thread.
    void a_thread_slow_to_end_holds_up_nothing()
    {
        fake_worker_gate gate;
        for (int id : {1, 2})
            gate.set_behaviour(id, fake_worker_gate::immediate);
        // Long, so that a pool waiting for the end shows as the end come and gone.
        gate.set_lingering(1, 5000);
        QueryThreadPool pool(fake_workers(gate), 1);
        pool_recorder seen(pool);
        pool.add_job(make_job(1, QStringLiteral("A")));
        pool.add_job(make_job(2, QStringLiteral("B")));
        QTRY_COMPARE(seen.result_ids(), (QList<int>{1, 2}));
        QTRY_COMPARE(seen.running, 0);
        // Both results and a running count of zero arrived while thread 1 has not ended, which
        // shows the pool did not wait for it.
        QVERIFY2(gate.lingering(1), "the pool waited for the thread to end");
        const QPointer<QThread> ending = gate.thread_of(1);
        // The QPointer turns null once the thread object is deleted: 30 ms later it still exists,
        // and after the release it goes.
        QTest::qWait(30);
        QVERIFY2(ending, "deleted before it ended");
        gate.release(1);
        QTRY_VERIFY(ending.isNull());
    }

    void destroying_the_pool_waits_for_a_thread_still_ending()
    {
        // Shutdown's real patience: 200 ms steps, events processed between.
        wait_service::set_time_scale(1.0);
        fake_worker_gate gate;
        gate.set_behaviour(1, fake_worker_gate::immediate);
        gate.set_lingering(1, 5000);
        auto pool = std::make_unique<QueryThreadPool>(fake_workers(gate), 1);
        pool_recorder seen(*pool);
        pool->add_job(make_job(1, QStringLiteral("A")));
        QTRY_COMPARE(seen.running, 0);
        QVERIFY(gate.lingering(1));
        const QPointer<QThread> ending = gate.thread_of(1);
        // The release is queued on a timer, so it only happens while the destructor processes
        // events. reset returns only after the thread has ended and been deleted.
        QTimer::singleShot(20, [&gate] { gate.release(1); });
        pool.reset();
        QVERIFY(ending.isNull());
        QVERIFY(!gate.lingering(1));
        // The scale goes back to 0.01 for the tests that follow.
        wait_service::set_time_scale(0.01);
    }

    void destroying_the_pool_stops_running_jobs_and_leaves_a_stuck_one()
    {
        fake_worker_gate gate;
        // Job 3 never finishes on its own; with a limit of 3, jobs 1 to 3 run while 4 and 5 wait.
        gate.set_behaviour(3, fake_worker_gate::stuck);
        auto pool = std::make_unique<QueryThreadPool>(fake_workers(gate), 3);
        for (int id = 1; id <= 5; ++id)
            pool->add_job(make_job(id, QStringLiteral("K%1").arg(id)));
        QTRY_COMPARE(gate.inside().size(), 3);

        // The destructor's warning about the thread that did not end is expected, and
        // ignoreMessage also fails the test if that warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not end")));
        pool.reset();
        // After destruction only the stuck job is still inside, and the pending jobs 4 and 5 never
        // started.
        QCOMPARE(gate.inside(), QList<int>{3});
        QCOMPARE(gate.started().size(), 3);

        // The stuck thread is still running after the pool is gone, so the test releases it, waits
        // for it and deletes it itself.
        QThread *left = gate.thread_of(3);
        QVERIFY(left && left->isRunning());
        gate.release(3);
        QVERIFY(left->wait(5000));
        delete left;
    }
};

QTEST_GUILESS_MAIN(tst_query_thread_pool)
#include "tst_query_thread_pool.moc"
