/*
 * Checks that run_job_set runs a job set through a headless controller whose pool uses fake
 * workers. An empty set must return no results, show no modal dialog and start no worker. A
 * non-empty set must run while a modal QDialog is up, return one finished job for each position,
 * and leave no modal widget once it returns. runner_fixture builds the wall with the given number
 * of displays, gives the controller a pool of gated fake workers and releases the gate at once.
 * positions_of sorts the result positions, so the comparisons do not depend on the order in which
 * jobs finish.
 */
#include "controller/layout_manager.h"
#include "display_protocol/wait_service.h"
#include "jobs/QueryThreadPool.h"
#include "jobs/job_task_type.h"
#include "jobs/ui/run_job_set.h"
#include "tests/jobs/fake_worker.h"
#include "tests/support/headless_controller.h"

#include <QApplication>
#include <QDialog>
#include <QtTest>

#include <algorithm>

namespace {

struct runner_fixture
{
    explicit runner_fixture(int displays)
    {
        wall.create_wall(displays, 1, QStringLiteral("127.0.153.1"));
        pool = new QueryThreadPool(fake_workers(gate), QueryThreadPool::kMaxRunning);
        wall.controller().setQueryThreadPool(pool);
        wait_service::set_time_scale(0.001); // the dialog's close delay
        gate.release_all();
    }

    void set_orientation(int index, int orientation)
    {
        display_layout_item item;
        // A failing QCOMPARE returns from this void helper only, so the calling test goes on,
        // although the failure is still recorded.
        QCOMPARE(wall.layout().get_item(index, item), 0);
        item.orientation = orientation;
        wall.layout().set_item(index, item, false);
    }

    fake_worker_gate gate;
    headless_controller wall;
    QueryThreadPool *pool = nullptr;
};

QList<int> positions_of(const QList<job_list_item> &jobs)
{
    QList<int> positions;
    for (const job_list_item &job : jobs)
        positions.append(job.position);
    // Jobs finish in any order, so the positions are sorted before they are compared with a fixed
    // list.
    std::sort(positions.begin(), positions.end());
    return positions;
}

} // namespace

class tst_run_job_set : public QObject
{
    Q_OBJECT

private slots:
    void an_empty_set_opens_no_dialog()
    {
        runner_fixture fx(2);
        bool dialog_seen = false;
        QTimer poll;
        // The 1 ms poll records any modal widget that appears while run_job_set blocks, as long as
        // its waiting keeps this thread's timers running.
        connect(&poll, &QTimer::timeout, this, [&] { dialog_seen |= QApplication::activeModalWidget() != nullptr; });
        poll.start(1);
        job_set set;
        set.job_template.task_list = {JOB_TASK_POWER_STATE};
        QVERIFY(run_job_set(set).results.isEmpty());
        QVERIFY(!dialog_seen);
        QVERIFY(fx.gate.started().isEmpty());
    }

    void a_set_runs_modally_and_returns_the_finished_jobs_data()
    {
        QTest::addColumn<bool>("per_display");
        // With per_display, each job carries the orientation the test sets for its position; run
        // once, each job carries -1.
        QTest::addColumn<QList<int>>("orientations"); // by position 0..2, as the jobs carry them
        QTest::newRow("once") << false << QList<int>({-1, -1, -1});
        QTest::newRow("per display") << true << QList<int>({1, 0, -1});
    }
    void a_set_runs_modally_and_returns_the_finished_jobs()
    {
        QFETCH(bool, per_display);
        QFETCH(QList<int>, orientations);
        runner_fixture fx(3);
        fx.set_orientation(0, display_layout_item::kPortrait);
        fx.set_orientation(1, display_layout_item::kLandscape);
        fx.set_orientation(2, display_layout_item::kOrientationNotSet);
        bool modal_while_running = false;
        // A QDialog has to be the active modal widget at some moment when the pool reports at
        // least one running job.
        connect(fx.pool, &QueryThreadPool::num_jobs_running, this, [&](int running) {
            if (running > 0)
                modal_while_running |= qobject_cast<QDialog *>(QApplication::activeModalWidget()) != nullptr;
        });
        job_set set;
        set.job_template.task_list = {JOB_TASK_POWER_STATE};
        // The positions are given out of order on purpose; the results must still cover 0, 1 and 2
        // exactly once.
        set.positions = {2, 0, 1};
        set.text = QStringLiteral("Powering");
        set.per_display = per_display;
        const job_run run = run_job_set(set);
        QVERIFY(!run.cancelled);
        const QList<job_list_item> &results = run.results;
        QCOMPARE(positions_of(results), QList<int>({0, 1, 2}));
        for (const job_list_item &job : results)
            QCOMPARE(job.osd_orientation, orientations.at(job.position));
        QVERIFY(modal_while_running);
        // Once run_job_set returns, its dialog has already closed; the shortened wait time scale
        // keeps the close delay short.
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(tst_run_job_set)
#include "tst_run_job_set.moc"
