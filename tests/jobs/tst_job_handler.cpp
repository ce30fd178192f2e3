/*
 * Tests for job_handler, which queues jobs on a QueryThreadPool, keeps a per-position summary of
 * pending and running jobs with their progress and last result, and announces it through signals
 * and, when given one, a layout_manager. summary_recorder listens to a hub and keeps the newest
 * summary per position, the finished jobs and the status ids that reached it. fake_worker_gate
 * holds each job inside a worker until the test releases it, so counts can be read mid-run. QTRY_
 * macros poll the event loop, because results and summaries arrive from pool threads.
 */
#include "controller/layout_manager.h"
#include "display_protocol/wait_service.h"
#include "jobs/QueryThreadPool.h"
#include "jobs/job_handler.h"
#include "jobs/job_task_type.h"
#include "tests/jobs/fake_worker.h"

#include <QtTest>

namespace {

// The last summary a hub announced for each display.
struct summary_recorder
{
    // Every connection uses the hub as its context object, so Qt runs each lambda in the hub's
    // thread, queued when the signal comes from a pool thread.
    explicit summary_recorder(job_handler &hub)
    {
        QObject::connect(&hub, &job_handler::update_display_job_status_info_item, &hub,
                         [this](int position, const display_job_status_info_item &item) {
                             // insert replaces the previous entry, so last holds only the newest
                             // summary for each position.
                             last.insert(position, item);
                             ++announcements;
                         });
        QObject::connect(&hub, &job_handler::out_job_results, &hub,
                         [this](const job_list_item &job) { results << job; });
        QObject::connect(&hub, &job_handler::update_calibration_job_status_info, &hub,
                         [this](int id, const calibration_job_status_info_item &) { status_ids << id; });
    }

    // Keyed by display position, as announced by the hub.
    QHash<int, display_job_status_info_item> last;
    QList<job_list_item> results;
    QList<int> status_ids;
    // Counts every summary signal, including repeats for the same position.
    int announcements = 0;
};

job_list_item job_for(int job_id, int position)
{
    job_list_item job = make_job(job_id, QStringLiteral("127.0.0.%1").arg(position + 1));
    job.position = position;
    return job;
}

} // namespace

class tst_job_handler : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every test, shrinking wait_service's time scale to 0.01.
    void initTestCase() { wait_service::set_time_scale(0.01); }

    // Both jobs share position 4 and its address, so even with kMaxRunning slots only one is
    // inside a worker at a time; the other is counted pending.
    void two_jobs_for_one_display_count_pending_then_running()
    {
        fake_worker_gate gate;
        QueryThreadPool pool(fake_workers(gate), QueryThreadPool::kMaxRunning);
        job_handler hub(&pool, nullptr);
        summary_recorder seen(hub);
        hub.add_jobs({job_for(1, 4), job_for(2, 4)});
        QTRY_VERIFY(gate.inside().contains(1));
        QCOMPARE(seen.last.value(4).running, 1);
        QCOMPARE(seen.last.value(4).pending, 1);

        // Letting job 1 finish moves job 2 from pending to running; the running count stays 1.
        gate.release(1);
        QTRY_VERIFY(gate.inside().contains(2));
        QCOMPARE(seen.last.value(4).running, 1);
        QCOMPARE(seen.last.value(4).pending, 0);
        gate.release(2);
        // Waits for both results, then checks that the last signalled summary and display_status()
        // agree on zero running.
        QTRY_COMPARE(seen.results.size(), 2);
        QCOMPARE(seen.last.value(4).running, 0);
        QCOMPARE(hub.display_status(4).running, 0);
    }

    // With a single slot and a plain CConnectionObject the job ends on its own; afterwards the
    // test calls the hub's progress slots directly.
    void progress_fills_the_summary_and_a_start_clears_it()
    {
        QueryThreadPool pool([] { return new CConnectionObject(); }, 1);
        job_handler hub(&pool, nullptr);
        summary_recorder seen(hub);
        hub.add_jobs({job_for(5, 2)});
        QTRY_COMPARE(seen.results.size(), 1);

        hub.job_started(5);
        hub.job_task_progress(5, 2, 6, QStringLiteral("Measuring"));
        hub.job_sub_task_progress(5, 3, 13, QStringLiteral("Red"));
        display_job_status_info_item status = seen.last.value(2);
        QCOMPARE(status.task_step, 2);
        QCOMPARE(status.task_total, 6);
        QCOMPARE(status.sub_task_step, 3);
        QCOMPARE(status.sub_task_total, 13);
        QCOMPARE(status.task_text, QStringLiteral("Measuring"));
        QCOMPARE(status.sub_task_text, QStringLiteral("Red"));

        // An empty task text keeps both texts shown but zeroes the sub-task total.
        hub.job_task_progress(5, 3, 6, QString());
        status = seen.last.value(2);
        QCOMPARE(status.task_text, QStringLiteral("Measuring"));
        QCOMPARE(status.sub_task_text, QStringLiteral("Red"));
        QCOMPARE(status.sub_task_total, 0);
        // A new non-empty task text clears the sub-task text.
        hub.job_task_progress(5, 4, 6, QStringLiteral("Black"));
        QCOMPARE(seen.last.value(2).sub_task_text, QString());

        // A second start resets the task counters and the last result.
        hub.job_started(5);
        status = seen.last.value(2);
        QCOMPARE(status.task_total, 0);
        QCOMPARE(status.task_step, 0);
        QCOMPARE(status.last_result, 0);
    }

    // The effective result is error_code when it is nonzero, otherwise result. A cancelled result
    // does not lower running, which stays 1 after the start.
    void the_last_result_is_the_effective_one_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("error_code");
        QTest::addColumn<int>("last_result");
        QTest::addColumn<int>("running_after");
        QTest::newRow("success") << 0 << 0 << 0 << 0;
        QTest::newRow("task error") << 0 << -1027 << -1027 << 0;
        QTest::newRow("stopped") << int(JOB_RESULT_STOPPED) << int(JOB_RESULT_STOPPED)
                                 << int(JOB_RESULT_STOPPED) << 0;
        QTest::newRow("cancelled before it started") << int(JOB_RESULT_CANCELLED) << 0
                                                     << int(JOB_RESULT_CANCELLED) << 1;
    }
    void the_last_result_is_the_effective_one()
    {
        QFETCH(int, result);
        QFETCH(int, error_code);
        QFETCH(int, last_result);
        QFETCH(int, running_after);
        // No pool: the test drives add_jobs, job_started and job_results itself.
        job_handler hub(nullptr, nullptr);
        summary_recorder seen(hub);
        hub.add_jobs({job_for(9, 0)});
        hub.job_started(9);
        job_list_item done = job_for(9, 0);
        done.result = result;
        done.job_parameters.error_code = error_code;
        hub.job_results(done);
        QCOMPARE(seen.last.value(0).last_result, last_result);
        QCOMPARE(seen.last.value(0).running, running_after);
        QCOMPARE(seen.results.size(), 1);
    }

    // One slot: job 1 runs at position 0 and job 2 waits at position 3.
    void a_cancelled_job_lowers_pending_once_and_never_below_zero()
    {
        fake_worker_gate gate;
        QueryThreadPool pool(fake_workers(gate), 1);
        job_handler hub(&pool, nullptr);
        summary_recorder seen(hub);
        hub.add_jobs({job_for(1, 0), job_for(2, 3)});
        QTRY_VERIFY(gate.inside().contains(1));
        QCOMPARE(seen.last.value(3).pending, 1);

        // Cancels the pending job 2, so position 3 shows no pending and no running jobs and a
        // cancelled last result.
        hub.stop_all_jobs(false);
        QCOMPARE(seen.last.value(3).pending, 0);
        QCOMPARE(seen.last.value(3).running, 0);
        QCOMPARE(seen.last.value(3).last_result, qint32(JOB_RESULT_CANCELLED));
        // A later cancel report for the same job must not lower pending again.
        hub.pending_job_cancelled(2);
        QCOMPARE(seen.last.value(3).pending, 0);

        gate.release_all();
        // Both jobs still deliver a result once the gate opens.
        QTRY_COMPARE(seen.results.size(), 2);
    }

    // Two hubs share one pool; each must count only the jobs it queued and take status and
    // progress only for those.
    void reports_of_jobs_it_did_not_queue_are_ignored()
    {
        fake_worker_gate gate;
        QueryThreadPool pool(fake_workers(gate), QueryThreadPool::kMaxRunning);
        job_handler first(&pool, nullptr);
        job_handler second(&pool, nullptr);
        summary_recorder first_seen(first);
        summary_recorder second_seen(second);
        job_list_item same_display = job_for(2, 0);
        // A different connection key lets this job and the first hub's job, both at position 0,
        // run together, which is why three workers are inside at once.
        same_display.connection_key = QStringLiteral("COM2");
        first.add_jobs({job_for(1, 0)});
        second.add_jobs({same_display, job_for(3, 5)});
        QTRY_COMPARE(gate.inside().size(), 3);
        pool.update_calibration_job_status_info(2, calibration_job_status_info_item());
        // Job 99 was queued by neither hub, so its progress reaches no summary.
        pool.task_progress(99, 1, 2, QStringLiteral("not ours"));
        gate.release_all();
        QTRY_COMPARE(second_seen.results.size(), 2);
        QTRY_COMPARE(first_seen.results.size(), 1);

        QCOMPARE(first_seen.results.first().job_id, 1);
        QCOMPARE(first.display_status(0).running, 0);
        QCOMPARE(first.display_status(0).pending, 0);
        QVERIFY(!first_seen.last.contains(5));
        QCOMPARE(second.display_status(0).running, 0);
        QCOMPARE(first_seen.status_ids, QList<int>());
        QCOMPARE(second_seen.status_ids, QList<int>{2});
        QVERIFY(first.display_status(0).task_text != QStringLiteral("not ours"));
    }

    // The hub writes each summary into the matching layout item, and the layout signals a change
    // for that index only.
    void the_summaries_reach_the_wall_layout()
    {
        layout_manager layout(nullptr, nullptr);
        QCOMPARE(layout.create_layout(2, 1, 1, 0, QStringLiteral("127.0.0.1"), 1, true, true, false, true, 0), 0);
        QList<int> changed;
        connect(&layout, &layout_manager::display_job_status_info_item_changed, this,
                [&changed](int index) { changed << index; });
        fake_worker_gate gate;
        QueryThreadPool pool(fake_workers(gate), QueryThreadPool::kMaxRunning);
        job_handler hub(&pool, &layout);
        hub.add_jobs({job_for(1, 1)});
        QTRY_VERIFY(gate.inside().contains(1));
        display_layout_item item;
        QCOMPARE(layout.get_item(1, item), 0);
        QCOMPARE(item.job_status.running, 1);
        QCOMPARE(item.job_status.pending, 0);
        QVERIFY(changed.contains(1));
        QVERIFY(!changed.contains(0));
        gate.release_all();
        QTRY_COMPARE(hub.display_status(1).running, 0);
        QCOMPARE(layout.get_item(1, item), 0);
        QCOMPARE(item.job_status.running, 0);
    }

    // With one slot the pending and running counts each pass through 1 and end at 0.
    void counts_are_passed_on()
    {
        QueryThreadPool pool([] { return new CConnectionObject(); }, 1);
        job_handler hub(&pool, nullptr);
        QList<int> pending, running;
        connect(&hub, &job_handler::out_num_pending_jobs, this, [&](int n) { pending << n; });
        connect(&hub, &job_handler::out_num_jobs_running, this, [&](int n) { running << n; });
        hub.add_jobs({job_for(1, 0), job_for(2, 1)});
        QTRY_COMPARE(running.last(), 0);
        QCOMPARE(pending.last(), 0);
        QVERIFY(running.contains(1));
        QVERIFY(pending.contains(1));
    }
};

// Runs the tests under QCoreApplication; the moc include is needed because the test class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_job_handler)
#include "tst_job_handler.moc"
