/*
 * Drives the multithreaded operation progress dialog through whole operations and checks what it
 * shows and records. Each test builds a headless controller with a wall of displays and installs a
 * QueryThreadPool. The pool holds either fake workers held back by a fake_worker_gate, or real
 * display workers talking to a simulated wall over loopback addresses. The tests add jobs, call
 * start_jobs, then wait with QTRY on the job results, table rows, labels, buttons, wall layout
 * tiles and voice events. The gate lets a test keep jobs inside their workers, mark one stuck,
 * release them singly or all at once, and rewrite each job's outcome, so failure, cancel and retry
 * paths unfold in a fixed order. wait_service's time scale shortens the dialog's timed waits.
 */
#include "controller/layout_manager.h"
#include "display_protocol/wait_service.h"
#include "jobs/QueryThreadPool.h"
#include "jobs/calibration_status_kind.h"
#include "jobs/job_task_type.h"
#include "jobs/ui/KQ_calibration_step_display_widget.h"
#include "jobs/ui/KQ_multithreaded_operation_progress_dialog.h"
#include "shell/error_code_table.h"
#include "shell/preferences.h"
#include "shell/string_resource.h"
#include "simulator/loopback_block.h"
#include "simulator/simulated_wall.h"
#include "tests/display_protocol/wall_fixture.h"
#include "tests/jobs/fake_worker.h"
#include "tests/support/headless_controller.h"
#include "tests/support/table_calibration.h"
#include "tests/support/widget_images.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

// Start address that dialog_fixture hands to create_wall; the tests that use real workers on a
// simulated wall pass loopback_block addresses instead.
const QString kFirstAddress = QStringLiteral("127.0.152.1");
// Floor for I/O timeouts in the held-reply test; 30000 ms is three times the 10000 ms QTRY limits
// there, so the held reply is waited for rather than timing out.
constexpr qint64 kHeldReplyFloorMs = 30000;

// The controller with a wall of |displays| and a pool of fake workers.
struct dialog_fixture
{
    // The pool is given to the controller, which owns it from then on, so only the raw pointer is
    // kept. Voice prompts and text-to-speech are switched on so that announcements land in
    // wall.voice().events; tests that expect silence check that list stays empty.
    explicit dialog_fixture(int displays)
    {
        wall.create_wall(displays, 1, kFirstAddress);
        // kMaxRunning lets several fake jobs run at once; the gate decides when each one leaves
        // its worker.
        pool = new QueryThreadPool(fake_workers(gate), QueryThreadPool::kMaxRunning);
        wall.controller().setQueryThreadPool(pool);
        // Preferences are set after the pool is installed; a test may override them, as the
        // announcement test does for text-to-speech.
        CPreferences *preferences = wall.controller().getPreferences();
        preferences->SetPlayVoicePromptAudio(true);
        preferences->SetUseTextToSpeechEngine(true);
    }

    // Declared before wall, so C++ destroys it after wall and the controller-owned pool, as the
    // trailing comment requires; reordering these members would break that.
    fake_worker_gate gate;      // outlives the pool, which the controller destroys
    headless_controller wall;
    // Not owned here; the tests use it to read pending and running counts and to emit calibration
    // reports as if from a worker.
    QueryThreadPool *pool = nullptr;
};

// Only task_list is filled; every other field keeps its default, and callers set vcp_list, power
// or test_pattern_mode on the returned copy.
job_list_item tasks(const QList<qint32> &list)
{
    job_list_item job;
    job.task_list = list;
    return job;
}

// findChild searches the dialog's children recursively by object name. A missing widget ends the
// whole run with qFatal naming it, rather than letting a test dereference a null pointer.
template <typename T>
T *part(QDialog &dialog, const char *name)
{
    T *widget = dialog.findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no %s in the dialog", name);
    return widget;
}

// Shorthand for the text of a named QLabel, which most headline and count checks compare.
QString label(QDialog &dialog, const char *name)
{
    return part<QLabel>(dialog, name)->text();
}

// Positions 0 to |count| - 1.
QList<int> first_positions(int count)
{
    // For example, count 3 gives {0, 1, 2}; count 0 gives an empty list.
    QList<int> positions;
    for (int p = 0; p < count; ++p)
        positions << p;
    return positions;
}

// The job table has one row per display job, and a retried job keeps its row.
QTableWidget *table(QDialog &dialog)
{
    return part<QTableWidget>(dialog, "job_tableWidget");
}

// Column 4 is the status cell, whose text, tooltip and colour the tests compare. Several tests
// pass a display position as the row, which relies on rows being added in position order.
QString status_of(QDialog &dialog, int row)
{
    return table(dialog)->item(row, 4)->text();
}

// Column 3 holds a QProgressBar as a cell widget; qobject_cast gives null if that cell holds
// anything else.
QProgressBar *bar_of(QDialog &dialog, int row)
{
    return qobject_cast<QProgressBar *>(table(dialog)->cellWidget(row, 3));
}

// Installs an outcome hook that sets error_code only on the job at |position|, so every other job
// ends well. Calling set_outcome(nullptr), as the retry test does, removes the hook again.
void fail_position(fake_worker_gate &gate, int position, int code)
{
    // The lambda captures by value because the gate calls it long after this function has
    // returned.
    gate.set_outcome([position, code](job_list_item &job) {
        if (job.position == position)
            job.job_parameters.error_code = code;
    });
}

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows that QFETCH reads in the
// slot of the same name.
class tst_operation_progress_dialog : public QObject
{
    Q_OBJECT

private slots:
    // Two rows: the dialog waits out its close time, or closes as soon as the single job succeeds.
    void one_good_job_closes_the_dialog_after_the_close_time_or_at_once_data()
    {
        QTest::addColumn<bool>("immediately");
        QTest::newRow("after the close time") << false;
        QTest::newRow("at once") << true;
    }
    // The num_jobs_running handler records whether the dialog was already accepted at the first
    // moment the pool reports nothing running or pending. With close-immediately it should be;
    // otherwise the 30 ms scaled close time is still pending, so closed_when_done stays false.
    void one_good_job_closes_the_dialog_after_the_close_time_or_at_once()
    {
        QFETCH(bool, immediately);
        dialog_fixture fx(1);
        wait_service::set_time_scale(0.01);     // the 3000 ms close time takes 30 ms
        fx.gate.release_all();
        KQ_multithreaded_operation_progress_dialog dialog;
        dialog.set_close_immediately(immediately);
        bool closed_when_done = false;
        bool done = false;
        // The done flag keeps only the first zero count; later zero reports would otherwise see
        // the dialog after its close time and overwrite the result.
        connect(fx.pool, &QueryThreadPool::num_jobs_running, this, [&](int running) {
            if (running == 0 && fx.pool->pending_count() == 0 && !done) {
                done = true;
                closed_when_done = dialog.result() == QDialog::Accepted;
            }
        });
        dialog.show();
        QCOMPARE(dialog.add_job(tasks({JOB_TASK_POWER_STATE}), {0}, QStringLiteral("Power")), 0);
        QCOMPARE(dialog.start_jobs(), 0);
        // With a single job the overall progress labels stay hidden; the three-display test below
        // checks they show.
        QVERIFY(!part<QLabel>(dialog, "overall_progress_label")->isVisible());
        QVERIFY(!part<QLabel>(dialog, "overall_progress_value_label")->isVisible());
        // The title passed to add_job appears in the instruction label while the job runs.
        QVERIFY(label(dialog, "instruction_label").contains(QStringLiteral("Power")));
        QTRY_VERIFY(done);
        QCOMPARE(closed_when_done, immediately);
        // Whether accepted at once or after the close time, the dialog must end accepted with one
        // result.
        QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.get_job_results().size(), 1);
        QVERIFY(!part<QLabel>(dialog, "overall_progress_label")->isVisible());
        // A successful operation makes no voice announcement, even with prompts enabled.
        QVERIFY(fx.wall.voice().events.isEmpty());
    }

    // Position 1 of three fails with an error code, so the count reads "2 of 3 completed": a
    // failed job is not counted as completed. The failed row gets the error text as status and
    // tooltip, in red, and is selected. Retry is enabled for it, Cancel is off once everything has
    // ended, and only its progress bar is disabled.
    void a_failed_job_keeps_the_dialog_open_and_is_not_counted()
    {
        dialog_fixture fx(3);
        wait_service::set_time_scale(0.01);
        fail_position(fx.gate, 1, -1027);
        fx.gate.release_all();
        KQ_multithreaded_operation_progress_dialog dialog;
        dialog.show();
        dialog.add_job(tasks({JOB_TASK_VCP_LIST}), {0, 1, 2}, QStringLiteral("Settings"));
        dialog.start_jobs();
        // With three jobs the overall count is visible right after start_jobs.
        QVERIFY(part<QLabel>(dialog, "overall_progress_value_label")->isVisible());
        QTRY_COMPARE(dialog.get_job_results().size(), 3);
        QTRY_COMPARE(label(dialog, "overall_progress_value_label"), QStringLiteral("2 of 3 completed"));
        QTRY_VERIFY(part<QPushButton>(dialog, "close_pushButton")->isEnabled());

        const QString message = error_code_text(-1027);
        QCOMPARE(status_of(dialog, 1), message);
        QCOMPARE(table(dialog)->item(1, 4)->toolTip(), message);
        QCOMPARE(table(dialog)->item(1, 4)->foreground().color(), QColor(Qt::red));
        // A failure replaces the title in the instruction label with string resource 1102.
        QCOMPARE(label(dialog, "instruction_label"), string_resource(1102));
        QVERIFY(table(dialog)->item(1, 0)->isSelected());
        QVERIFY(part<QPushButton>(dialog, "retry_pushButton")->isEnabled());
        QVERIFY(!part<QPushButton>(dialog, "cancel_jobs_pushButton")->isEnabled());
        QVERIFY(!bar_of(dialog, 1)->isEnabled());
        QVERIFY(bar_of(dialog, 0)->isEnabled());
        // At a scale of 0.01 the 3000 ms close time lasts 30 ms, so 100 ms covers it more than
        // three times over; a dialog still open and unresolved shows that the error suppressed the
        // automatic close.
        QTest::qWait(100);
        QVERIFY2(dialog.isVisible() && dialog.result() == 0, "an error keeps the dialog open");

        // Selecting only the good row turns Retry off, so Retry follows the selection.
        table(dialog)->selectRow(0);
        QVERIFY(!part<QPushButton>(dialog, "retry_pushButton")->isEnabled());
        const QList<job_list_item> results = dialog.get_job_results();
        // Job ids rise in the order the results are listed, matching positions 0, 1 and 2.
        QVERIFY(results.at(0).job_id < results.at(1).job_id && results.at(1).job_id < results.at(2).job_id);

        // Close accepts the dialog even though one job failed.
        QTest::mouseClick(part<QPushButton>(dialog, "close_pushButton"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // Position 0 fails with -5001 and position 1 succeeds. After removing the failure hook,
    // retrying row 0 must update that row rather than append one. The retried result replaces the
    // failed one in the results, keeping the list at two, and carries a newer job id.
    void a_retried_display_reuses_its_row()
    {
        dialog_fixture fx(2);
        fail_position(fx.gate, 0, -5001);
        fx.gate.release_all();
        KQ_multithreaded_operation_progress_dialog dialog;
        dialog.show();
        dialog.add_job(tasks({JOB_TASK_VCP_LIST}), {0, 1});
        dialog.start_jobs();
        QTRY_COMPARE(label(dialog, "overall_progress_value_label"), QStringLiteral("1 of 2 completed"));
        QTRY_VERIFY(part<QPushButton>(dialog, "close_pushButton")->isEnabled());
        // The failed job's id is kept so the retried result can be shown to be a new job.
        const int failed_id = dialog.get_job_results().first().job_id;

        fx.gate.set_outcome(nullptr);
        table(dialog)->selectRow(0);
        QTest::mouseClick(part<QPushButton>(dialog, "retry_pushButton"), Qt::LeftButton);
        // Clicking Retry adds no row, even before the retried job has ended.
        QCOMPARE(table(dialog)->rowCount(), 2);
        QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(table(dialog)->rowCount(), 2);
        const QList<job_list_item> results = dialog.get_job_results();
        QCOMPARE(results.size(), 2);
        // The retried job is listed last; its id is greater than the failed one's, its position is
        // still 0 and its error code is 0.
        QVERIFY(results.last().job_id > failed_id);
        QCOMPARE(results.last().position, 0);
        QCOMPARE(results.last().job_parameters.error_code, 0);
        QCOMPARE(label(dialog, "overall_progress_value_label"), QStringLiteral("2 of 2 completed"));
    }

    // Sensor jobs run one at a time, so with three displays one job is inside its worker and two
    // wait in the pool. Marking the running job stuck keeps it alive across the Cancel. This lets
    // the test see the cancelling state, with string resource 199 in the headline and the pending
    // rows already cancelled, before the stopped job ends.
    void cancelling_stops_the_running_job_and_cancels_the_pending_ones()
    {
        dialog_fixture fx(3);
        KQ_multithreaded_operation_progress_dialog dialog;
        dialog.show();
        dialog.add_job(tasks({JOB_TASK_MEASURE_PRIMARIES}), {0, 1, 2});
        dialog.start_jobs();
        QTRY_COMPARE(fx.gate.inside().size(), 1);     // sensor jobs run one at a time
        // inside() holds the ids of the jobs currently in workers; other tests compare these to
        // job_id.
        const int running = fx.gate.inside().first();
        fx.gate.set_behaviour(running, fake_worker_gate::stuck);

        QTest::mouseClick(part<QPushButton>(dialog, "cancel_jobs_pushButton"), Qt::LeftButton);
        QCOMPARE(label(dialog, "instruction_label"), string_resource(199));
        QVERIFY(!part<QPushButton>(dialog, "cancel_jobs_pushButton")->isEnabled());
        QCOMPARE(status_of(dialog, 1), error_code_text(JOB_RESULT_CANCELLED));
        QCOMPARE(status_of(dialog, 2), error_code_text(JOB_RESULT_CANCELLED));
        QVERIFY(dialog.isVisible());
        // Even after 30 ms the stuck job has not ended, so the headline still says the operation
        // is cancelling.
        QTest::qWait(30);
        QCOMPARE(label(dialog, "instruction_label"), string_resource(199));

        // Switching back to blocking lets the stopped job end; its result is JOB_RESULT_STOPPED,
        // unlike the pending rows, which read JOB_RESULT_CANCELLED.
        fx.gate.set_behaviour(running, fake_worker_gate::blocking);
        QTRY_COMPARE(dialog.get_job_results().size(), 3);
        QTRY_VERIFY(part<QPushButton>(dialog, "close_pushButton")->isEnabled());
        QCOMPARE(dialog.get_job_results().first().result, qint32(JOB_RESULT_STOPPED));
        // Once every job has ended the headline moves on to string resource 1103, and the dialog
        // stays open for the operator.
        QCOMPARE(label(dialog, "instruction_label"), string_resource(1103));
        QVERIFY2(dialog.isVisible(), "cancelled jobs leave the dialog open");
        QVERIFY2(fx.wall.voice().events.isEmpty(), "a cancelled operation is not announced as an error");

        // With nothing left running, reject closes the dialog as Rejected.
        dialog.reject();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // A running job may finish its work despite the stop; once the last job
    // has ended the label no longer says the operation is cancelling.
    void the_cancelling_text_goes_with_the_last_job()
    {
        // Same set-up as the cancel test, but the stop comes from reject() and the running job is
        // then released to finish its work.
        dialog_fixture fx(3);
        KQ_multithreaded_operation_progress_dialog dialog;
        dialog.show();
        dialog.add_job(tasks({JOB_TASK_MEASURE_PRIMARIES}), {0, 1, 2});
        dialog.start_jobs();
        QTRY_COMPARE(fx.gate.inside().size(), 1);
        const int running = fx.gate.inside().first();
        fx.gate.set_behaviour(running, fake_worker_gate::stuck);
        // reject() while a job runs starts the same cancel as the button and does not end the
        // dialog yet: the headline shows string resource 199.
        dialog.reject();
        QCOMPARE(label(dialog, "instruction_label"), string_resource(199));

        fx.gate.release(running);
        QTRY_COMPARE(dialog.get_job_results().size(), 3);
        QTRY_VERIFY(part<QPushButton>(dialog, "close_pushButton")->isEnabled());
        for (const job_list_item &job : dialog.get_job_results())
            QCOMPARE(job.result, qint32(job.job_id == running ? 0 : JOB_RESULT_CANCELLED));
        QCOMPARE(label(dialog, "instruction_label"), string_resource(1103));
        dialog.reject();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // After a Cancel nothing starts by itself: a calibration that finishes its
    // work despite the stop gets no follow-up (its table job ends as removed,
    // and its row says so), and Retry stays off while the stop winds down.
    // Once every job has ended the operator may retry what the Cancel ended:
    // the table, and the waiting calibration, follow-up and all.
    void after_cancel_nothing_starts_until_the_operator_retries()
    {
        // Every fake calibration reports follow_up_lut_update, so a successful calibration would
        // normally queue a lookup table job for its display.
        dialog_fixture fx(2);
        wait_service::set_time_scale(0.01);
        fx.gate.set_outcome([](job_list_item &job) { job.job_parameters.follow_up_lut_update = 1; });
        KQ_multithreaded_operation_progress_dialog dialog;
        dialog.show();
        dialog.add_job(tasks({JOB_TASK_CALIBRATE}), {0, 1});
        dialog.start_jobs();
        QTRY_COMPARE(fx.gate.inside().size(), 1);     // sensor jobs run one at a time
        const int running = fx.gate.inside().first();
        // The running calibration is held stuck so that it completes only after the Cancel.
        fx.gate.set_behaviour(running, fake_worker_gate::stuck);
        QTest::mouseClick(part<QPushButton>(dialog, "cancel_jobs_pushButton"), Qt::LeftButton);
        QVERIFY(table(dialog)->item(1, 0)->isSelected());     // the waiting job's row, cancelled
        // Retry stays off while the stopped job is still winding down.
        QVERIFY(!part<QPushButton>(dialog, "retry_pushButton")->isEnabled());

        fx.gate.release(running);
        QTRY_VERIFY(part<QPushButton>(dialog, "close_pushButton")->isEnabled());
        // After the scaled wait, the results are read again to show that no follow-up started
        // late.
        QTest::qWait(30);
        const QList<job_list_item> cancelled = dialog.get_job_results();
        // Three results: position 0's calibration, which succeeded; position 1's calibration,
        // cancelled; and position 0's table job, entered as cancelled rather than run.
        QCOMPARE(cancelled.size(), 3);
        QCOMPARE(cancelled.at(0).effective_result(), 0);
        QCOMPARE(cancelled.at(1).result, qint32(JOB_RESULT_CANCELLED));
        QCOMPARE(cancelled.at(2).result, qint32(JOB_RESULT_CANCELLED));
        QCOMPARE(cancelled.at(2).task_list, QList<qint32>{JOB_TASK_UPDATE_LUTS});
        // The unrun table job belongs to the display whose calibration finished.
        QCOMPARE(cancelled.at(2).position, cancelled.at(0).position);
        QCOMPARE(table(dialog)->item(0, 4)->text(),
                 QStringLiteral("Operation cancelled before the lookup table was written. Retry writes it."));
        QCOMPARE(label(dialog, "instruction_label"), string_resource(1103));
        QVERIFY(!part<QPushButton>(dialog, "cancel_jobs_pushButton")->isEnabled());
        // Nothing remains pending or running in the pool once Close is enabled.
        QCOMPARE(fx.pool->pending_count() + fx.pool->running_count(), 0);

        QVERIFY(part<QPushButton>(dialog, "retry_pushButton")->isEnabled());
        // The gate is opened before Retry so that the retried jobs run straight through.
        fx.gate.release_all();
        table(dialog)->selectAll();
        QTest::mouseClick(part<QPushButton>(dialog, "retry_pushButton"), Qt::LeftButton);
        QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
        // Four entries result. Position 0's calibration from the first run is kept, its table job
        // is run by the retry, and position 1 gets its calibration plus the follow-up it queues.
        // task_list.value(0) gives the first task, or 0 for an empty list.
        QStringList runs;
        for (const job_list_item &job : dialog.get_job_results())
            runs << QStringLiteral("%1:%2").arg(job.position).arg(job.task_list.value(0));
        QCOMPARE(runs, (QStringList{QStringLiteral("0:%1").arg(JOB_TASK_CALIBRATE),
                                    QStringLiteral("0:%1").arg(JOB_TASK_UPDATE_LUTS),
                                    QStringLiteral("1:%1").arg(JOB_TASK_CALIBRATE),
                                    QStringLiteral("1:%1").arg(JOB_TASK_UPDATE_LUTS)}));
    }

    // A Retry after a Cancel is a run of its own: once it has ended, the
    // headline tells how it ended, not that the run before was cancelled;
    // a failure of the retry stays said though another display's table
    // job follows it and shows the title again.
    void after_a_retry_the_headline_tells_how_it_ended_data()
    {
        // Rows: no title ending well leaves the headline empty; a title ending well shows the
        // title; a failure shows string resource 1102, whether the failing display is the last one
        // or another display's table job follows it.
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("failing");   // the position whose calibration fails on the retry; -1: none
        QTest::addColumn<QString>("headline");  // what the headline shows; empty: nothing
        const QString title = QStringLiteral("Calibrating");
        QTest::newRow("untitled, ends well") << QString() << -1 << QString();
        QTest::newRow("titled, ends well") << title << -1 << title;
        QTest::newRow("the last display fails") << title << 2 << string_resource(1102);
        QTest::newRow("a display fails, another's table follows") << title << 1 << string_resource(1102);
    }
    // First a Cancel is made to end a run with the cancelled headline. Then all three displays are
    // retried with an outcome that fails one calibration. The headline after the retry must
    // reflect the retry alone.
    void after_a_retry_the_headline_tells_how_it_ended()
    {
        QFETCH(QString, title);
        QFETCH(int, failing);
        QFETCH(QString, headline);
        dialog_fixture fx(3);
        wait_service::set_time_scale(0.01);
        fx.gate.set_outcome([](job_list_item &job) { job.job_parameters.follow_up_lut_update = 1; });
        KQ_multithreaded_operation_progress_dialog dialog;
        dialog.show();
        dialog.add_job(tasks({JOB_TASK_CALIBRATE}), {0, 1, 2}, title);
        dialog.start_jobs();
        QTRY_COMPARE(fx.gate.inside().size(), 1);     // sensor jobs run one at a time
        const int running = fx.gate.inside().first();
        fx.gate.set_behaviour(running, fake_worker_gate::stuck);
        QTest::mouseClick(part<QPushButton>(dialog, "cancel_jobs_pushButton"), Qt::LeftButton);
        fx.gate.release(running);
        QTRY_VERIFY(part<QPushButton>(dialog, "retry_pushButton")->isEnabled());
        QCOMPARE(label(dialog, "instruction_label"), string_resource(1103));

        // failing is captured by value; -1 matches no position, so every job takes the else branch
        // and reports a follow-up. That includes the table jobs themselves, yet the pool must
        // still drain, as checked below.
        fx.gate.set_outcome([failing](job_list_item &job) {
            if (job.position == failing && job.has_task(JOB_TASK_CALIBRATE))
                job.job_parameters.error_code = -1027;
            else
                job.job_parameters.follow_up_lut_update = 1;
        });
        fx.gate.release_all();
        table(dialog)->selectAll();
        QTest::mouseClick(part<QPushButton>(dialog, "retry_pushButton"), Qt::LeftButton);
        QTRY_VERIFY(part<QPushButton>(dialog, "close_pushButton")->isEnabled());
        QCOMPARE(fx.pool->pending_count() + fx.pool->running_count(), 0);
        const QString shown = label(dialog, "instruction_label");
        // contains() rather than equality lets the headline carry the title within longer text; an
        // empty expected headline demands an empty label. The message prints what was shown.
        QVERIFY2(headline.isEmpty() ? shown.isEmpty() : shown.contains(headline), qPrintable(shown));
        // Only an operation without failure closes by itself; a failure keeps the dialog open.
        if (failing < 0)
            QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // A wall's jobs reach the pool a few at a time; a cancel before the last
    // of them is handed over still ends every one, each in its own row and on
    // its tile alike, and none starts afterwards.
    void cancelling_before_every_job_is_handed_over_ends_them_all()
    {
        // Twenty displays running power-state jobs.
        constexpr int kJobs = 20;
        dialog_fixture fx(kJobs);
        KQ_multithreaded_operation_progress_dialog dialog;
        dialog.show();
        dialog.add_job(tasks({JOB_TASK_POWER_STATE}), first_positions(kJobs));
        dialog.start_jobs();
        // Counted straight after start_jobs, before the event loop turns, so any jobs not yet
        // handed to the pool show up as a shortfall.
        const int handed_over = fx.pool->pending_count() + fx.pool->running_count();
        QVERIFY2(handed_over < kJobs, "the jobs are handed over on several turns");
        // Rejecting before the rest are handed over must still cancel them: all twenty rows exist
        // and the last reads cancelled.
        dialog.reject();
        QCOMPARE(table(dialog)->rowCount(), kJobs);
        QCOMPARE(status_of(dialog, kJobs - 1), error_code_text(JOB_RESULT_CANCELLED));
        fx.gate.release_all();
        QTRY_COMPARE(dialog.get_job_results().size(), kJobs);
        QTRY_VERIFY(part<QPushButton>(dialog, "close_pushButton")->isEnabled());
        // A short real wait, then the same count again, shows that no job started after the
        // cancel.
        QTest::qWait(30);
        QCOMPARE(dialog.get_job_results().size(), kJobs);
        QCOMPARE(fx.pool->pending_count() + fx.pool->running_count(), 0);
        int cancelled = 0;
        for (const job_list_item &job : dialog.get_job_results())
            cancelled += job.result == JOB_RESULT_CANCELLED;
        // Every job never handed over must be cancelled; handed-over jobs may finish. For example,
        // if 8 were handed over, at least 12 must read cancelled.
        QVERIFY2(cancelled >= kJobs - handed_over, qPrintable(QString::number(cancelled)));
        for (const job_list_item &job : dialog.get_job_results()) {
            display_layout_item tile;
            // get_item returns 0 when the position exists; each tile must carry its job's final
            // result with nothing pending or running.
            QCOMPARE(fx.wall.layout().get_item(job.position, tile), 0);
            QCOMPARE(tile.job_status.last_result, job.effective_result());
            QCOMPARE(tile.job_status.pending, 0);
            QCOMPARE(tile.job_status.running, 0);
            // Only rows that did not end well show error text, and it must be the text for the
            // tile's last result.
            if (job.effective_result() != 0)
                QCOMPARE(status_of(dialog, job.position), error_code_text(tile.job_status.last_result));
        }
        dialog.reject();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // Rows built after the dialog shows look like the first: one height, and
    // the columns widened to the longest port.
    void rows_built_while_shown_match_the_first()
    {
        // start_jobs runs before show(), so some rows are built before the dialog is visible and
        // others afterwards.
        constexpr int kJobs = 24;
        dialog_fixture fx(kJobs);
        KQ_multithreaded_operation_progress_dialog dialog;
        dialog.add_job(tasks({JOB_TASK_POWER_STATE}), first_positions(kJobs));
        dialog.start_jobs();
        dialog.show();
        fx.gate.release_all();
        QTRY_COMPARE(dialog.get_job_results().size(), kJobs);
        QTableWidget *rows = table(dialog);
        QCOMPARE(rows->rowCount(), kJobs);
        for (int row = 1; row < kJobs; ++row)
            QCOMPARE(rows->rowHeight(row), rows->rowHeight(0));
        // The last row's column 1 text stands in for the longest. The check needs the column
        // strictly wider than that text's horizontal advance in the table's font.
        const QString longest = rows->item(kJobs - 1, 1)->text();
        QVERIFY2(rows->columnWidth(1) > rows->fontMetrics().horizontalAdvance(longest), qPrintable(longest));
    }

    // Real workers on simulated displays, one job at a time: the first
    // display falls silent mid-list and its link waits to repeat the command;
    // Cancel then ends that job at once (no further frame, no reopen, less of
    // the 1000 ms repeat pause waited than it lasts, counted not timed) and
    // the second display's job, still pending, is cancelled.
    void cancel_cuts_a_silent_displays_retries_short()
    {
        // Two simulated displays on separate loopback endpoints; the first is given a fault that
        // leaves it silent.
        simulated_wall sim;
        QList<int> endpoints;
        for (int i = 0; i < 2; ++i) {
            // loopback_block::address gives distinct addresses for 41 and 42; claim_error explains
            // why an endpoint could not be opened.
            endpoints << sim.add_lan_endpoint(loopback_block::address(41 + i));
            QVERIFY2(endpoints.last() >= 0, qPrintable(loopback_block::claim_error()));
            QVERIFY(sim.add_display(endpoints.last(), 'A') >= 0);
        }
        const int silent = 0;
        sim.set_fault(silent, sim_fault_kind::silent, sim_fault::kForever, 1);
        headless_controller wall;
        wall.create_wall(2, 1, loopback_block::address(41));
        // A limit of one running job keeps display 1's job pending while display 0's runs, so the
        // Cancel finds it still pending.
        wall.controller().setQueryThreadPool(new QueryThreadPool(QueryThreadPool::display_workers(), 1));
        wait_service::set_time_scale(0.5);
        // The low I/O timeout floor lets the silent display's read time out quickly and reach the
        // repeat pause.
        wait_service::set_io_timeout_floor_ms(100);

        KQ_multithreaded_operation_progress_dialog dialog;
        dialog.show();
        job_list_item job = tasks({JOB_TASK_VCP_LIST});
        job.vcp_list << vcp_list_item::write(0x10, 40) << vcp_list_item::write(0x12, 30);
        dialog.add_job(job, {0, 1});
        dialog.start_jobs();
        // Waits up to 5000 ms for two logged requests. The log size is checked again after the
        // Cancel to show that no further frame went out.
        QTRY_VERIFY_WITH_TIMEOUT(sim.log().size() == 2, 5000);
        const qint64 waited_before = wait_service::nominal_ms_waited();
        // A rise in nominal_ms_waited means a wait has begun; Cancel is clicked only after that.
        QTRY_VERIFY_WITH_TIMEOUT(wait_service::nominal_ms_waited() > waited_before, 10000);
        QTest::mouseClick(part<QPushButton>(dialog, "cancel_jobs_pushButton"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.get_job_results().size(), 2, 10000);
        // paused is the nominal time waited since the pause began, compared with the 1000 ms
        // repeat pause below.
        const qint64 paused = wait_service::nominal_ms_waited() - waited_before;
        wait_service::set_time_scale(0.0);

        const QList<job_list_item> results = dialog.get_job_results();
        // The results are matched by position, because their order is not relied on here.
        const job_list_item &stopped = results.at(0).position == 0 ? results.at(0) : results.at(1);
        const job_list_item &pending = results.at(0).position == 0 ? results.at(1) : results.at(0);
        // The stopped job reports JOB_RESULT_STOPPED through error_code, while the pending job
        // reports JOB_RESULT_CANCELLED through result.
        QCOMPARE(stopped.job_parameters.error_code, qint32(JOB_RESULT_STOPPED));
        QCOMPARE(pending.result, qint32(JOB_RESULT_CANCELLED));
        QCOMPARE(sim.log().size(), 2);
        // One connection to the silent endpoint means the link was not reopened; none to the
        // second endpoint means the pending job never connected.
        QCOMPARE(sim.connection_count(endpoints.at(silent)), 1);
        QCOMPARE(sim.connection_count(endpoints.at(1)), 0);
        QVERIFY2(paused < 1000, qPrintable(QString::number(paused)));
        dialog.reject();
    }

    // A real worker: Cancel while the display applies and stores a lookup
    // table keeps the table; the job ends well, so the operation counts it
    // completed and Retry stays off for its row.
    void cancel_once_a_table_is_stored_offers_no_retry()
    {
        // The reply held for the Cancel is waited for.
        wait_service::set_io_timeout_floor_ms(kHeldReplyFloorMs);
        // One simulated display, given a model and asked for its model and serial strings.
        simulated_wall sim;
        const QString address = loopback_block::address(111);
        const int display = sim.add_display(sim.add_lan_endpoint(address), 'A');
        QVERIFY2(display >= 0, qPrintable(QStringLiteral("cannot listen on %1:7142").arg(address)));
        // with_display runs the lambda on the simulated display and returns its value. The model
        // and serial pair is passed to store_record with the linear-response record, so the table
        // job has a stored record for this display.
        const auto identity = sim.with_display(display, [](sim_display &d) {
            d.apply_model("VW-5520L");
            return QPair<QString, QString>(QString::fromLatin1(d.model_name), QString::fromLatin1(d.serial_number));
        });
        headless_controller wall;
        wall.create_wall(1, 1, address);
        wall.controller().setTarget(table_calibration::d65_power_target());
        wall.store_record(0, table_calibration::linear_response_record(), identity.first, identity.second);
        // A default pool of real workers.
        wall.controller().setQueryThreadPool(new QueryThreadPool());
        // The simulator holds its reply to the request the predicate selects; reply_held reports
        // once that has happened, and the Cancel is clicked during the hold.
        sim.hold_reply(display, [](const sim_display &d) { return d.last_request == "AC207"; });

        KQ_multithreaded_operation_progress_dialog dialog;
        dialog.show();
        dialog.add_job(tasks({JOB_TASK_UPDATE_LUTS}), {0});
        dialog.start_jobs();
        QTRY_VERIFY_WITH_TIMEOUT(sim.reply_held(display), 10000);
        QTest::mouseClick(part<QPushButton>(dialog, "cancel_jobs_pushButton"), Qt::LeftButton);
        sim.release_reply(display);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.get_job_results().size(), 1, 10000);

        QCOMPARE(dialog.get_job_results().first().effective_result(), 0);
        // The display saved exactly once, so the Cancel did not undo the stored table.
        QCOMPARE(sim.with_display(display, [](sim_display &d) { return d.saves; }), 1);
        // The count follows when the job's thread has ended, a moment after its result.
        QTRY_COMPARE(label(dialog, "overall_progress_value_label"), QStringLiteral("1 of 1 completed"));
        table(dialog)->selectRow(0);
        // A job that ended well offers no Retry for its row, even after a Cancel.
        QVERIFY(!part<QPushButton>(dialog, "retry_pushButton")->isEnabled());
        QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
        expect_answering_displays();
    }

    void a_sensor_operation_announces_its_first_error_once_data()
    {
        // Rows: with text-to-speech the error is spoken as a phrase; without it a recorded prompt
        // would play, which in this test becomes a beep.
        QTest::addColumn<bool>("speech");
        QTest::addColumn<QString>("event");
        QTest::newRow("spoken") << true << "say An error has occurred";
        QTest::newRow("recorded prompt") << false << "beep";   // the test has no prompt files
    }
    // Both sensor jobs fail, yet the voice log holds exactly one event, so only the first error is
    // announced. The dialog is never shown, which the announcement does not need.
    void a_sensor_operation_announces_its_first_error_once()
    {
        QFETCH(bool, speech);
        QFETCH(QString, event);
        dialog_fixture fx(2);
        fx.wall.controller().getPreferences()->SetUseTextToSpeechEngine(speech);
        fx.gate.set_outcome([](job_list_item &job) { job.job_parameters.error_code = -1004; });
        fx.gate.release_all();
        KQ_multithreaded_operation_progress_dialog dialog;
        dialog.add_job(tasks({JOB_TASK_MEASURE_PRIMARIES}), {0, 1});
        dialog.start_jobs();
        QTRY_COMPARE(dialog.get_job_results().size(), 2);
        QCOMPARE(fx.wall.voice().events, QStringList{event});
    }

    void a_good_calibration_queues_exactly_one_lookup_table_job_data()
    {
        // The second row adds test patterns with mode 3; its follow-up must carry TEST_PATTERNS
        // after UPDATE_LUTS and keep the pattern mode.
        QTest::addColumn<QList<qint32>>("calibration");
        QTest::addColumn<int>("pattern_mode");
        QTest::addColumn<QList<qint32>>("follow_up");
        QTest::newRow("calibration") << QList<qint32>{JOB_TASK_CALIBRATE} << 0 << QList<qint32>{JOB_TASK_UPDATE_LUTS};
        QTest::newRow("evaluated with the trimmed white")
            << QList<qint32>{JOB_TASK_CALIBRATE, JOB_TASK_TEST_PATTERNS} << 3
            << QList<qint32>{JOB_TASK_UPDATE_LUTS, JOB_TASK_TEST_PATTERNS};
    }
    // One calibration at position 1 reports a follow-up. The results must hold it and exactly one
    // table job for the same position. The calibration is exclusive and the follow-up is not, and
    // both share a single table row.
    void a_good_calibration_queues_exactly_one_lookup_table_job()
    {
        QFETCH(QList<qint32>, calibration);
        QFETCH(int, pattern_mode);
        QFETCH(QList<qint32>, follow_up);
        dialog_fixture fx(2);
        fx.gate.set_outcome([](job_list_item &job) { job.job_parameters.follow_up_lut_update = 1; });
        fx.gate.release_all();
        KQ_multithreaded_operation_progress_dialog dialog;
        job_list_item job = tasks(calibration);
        job.test_pattern_mode = pattern_mode;
        dialog.add_job(job, {1});
        // isVisibleTo is used because the dialog is never shown. The calibration panel exists for
        // calibration jobs but stays disabled until a report arrives, as the next test shows.
        QVERIFY(part<QGroupBox>(dialog, "calibration_information_groupBox")->isVisibleTo(&dialog));
        QVERIFY(!part<QGroupBox>(dialog, "calibration_information_groupBox")->isEnabled());
        dialog.start_jobs();
        QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
        const QList<job_list_item> results = dialog.get_job_results();
        QCOMPARE(results.size(), 2);
        QCOMPARE(results.at(0).task_list, calibration);
        QCOMPARE(results.at(0).exclusive, 1);
        QCOMPARE(results.at(1).task_list, follow_up);
        QCOMPARE(results.at(1).position, 1);
        QCOMPARE(results.at(1).exclusive, 0);
        QCOMPARE(results.at(1).test_pattern_mode, pattern_mode);
        QCOMPARE(table(dialog)->rowCount(), 1);
    }

    // The report lambda emits calibration status from the pool as if the running job had sent it.
    // Each kind drives one part of the panel.
    void calibration_reports_drive_the_panel()
    {
        dialog_fixture fx(2);
        KQ_multithreaded_operation_progress_dialog dialog;
        dialog.resize(700, 700);
        dialog.show();
        dialog.add_job(tasks({JOB_TASK_CALIBRATE}), {0, 1});
        dialog.start_jobs();
        QTRY_COMPARE(fx.gate.inside().size(), 1);
        const int id = fx.gate.inside().first();
        const auto report = [&](qint32 kind, qint32 value, double d1, double d2, double d3, const QString &text,
                                int position) {
            calibration_job_status_info_item item;
            item.kind = kind;
            item.value = value;
            item.d1 = d1;
            item.d2 = d2;
            item.d3 = d3;
            item.text = text;
            item.position = position;
            emit fx.pool->update_calibration_job_status_info(id, item);
        };
        // A white point target report enables the panel.
        report(CAL_STATUS_WHITE_POINT_TARGET, 0, 0.3127, 0.329, 0, QString(), 0);
        QVERIFY(part<QGroupBox>(dialog, "calibration_information_groupBox")->isEnabled());
        // The measured white point is shown as x,y to three decimals, (0.3131, 0.3287) becoming
        // (0.313,0.329), and the level to one decimal, 180.46 becoming 180.5.
        report(CAL_STATUS_WHITE_POINT_MEASURED, 0, 0.3131, 0.3287, 180.46, QString(), 0);
        QCOMPARE(label(dialog, "xy_label"), QStringLiteral("(0.313,0.329)"));
        QCOMPARE(label(dialog, "white_level_label"), QStringLiteral("180.5 cd/m²"));
        // Zero coordinates with a level of -1 clear both labels.
        report(CAL_STATUS_WHITE_POINT_MEASURED, 0, 0.0, 0.0, -1.0, QString(), 0);
        QCOMPARE(label(dialog, "xy_label"), QString());
        QCOMPARE(label(dialog, "white_level_label"), QString());
        // Black level is shown to two decimals: 0.254 becomes 0.25.
        report(CAL_STATUS_BLACK_LEVEL_MEASURED, 0, 0.254, 0, 0, QString(), 0);
        QCOMPARE(label(dialog, "black_level_label"), QStringLiteral("0.25 cd/m²"));
        report(CAL_STATUS_INSTRUCTION, 0, 0, 0, 0, QStringLiteral("Place the sensor"), 0);
        QCOMPARE(label(dialog, "instruction_label"), QStringLiteral("Place the sensor"));

        // A task of 8 and a wait of 4999 must paint the same as a step widget set to task 8 and
        // wait 4, so 4999 is shown as whole thousands with the remainder dropped.
        report(CAL_STATUS_TASK, 8, 0, 0, 0, QString(), 0);
        report(CAL_STATUS_WAIT, 4999, 0, 0, 0, QString(), 0);
        KQ_calibration_step_display_widget expected;
        expected.resize(part<QWidget>(dialog, "operation_step_widget")->size());
        expected.set_calibration_task(8);
        expected.set_wait_time(4);
        QCOMPARE(widget_images::paint(*part<QWidget>(dialog, "operation_step_widget")),
                 widget_images::paint(expected));

        // An audio report speaks its text, which the voice log records as "say Place the sensor".
        report(CAL_STATUS_AUDIO, 1, 0, 0, 0, QStringLiteral("Place the sensor"), 0);
        // The sensor-removal notice for position 0 leaves the headline alone; only the report for
        // position 1, the last display of this job, replaces it with string resource 1101. The
        // voice log then holds a stop and the spoken string resource 1105.
        report(CAL_STATUS_MISC, CAL_MISC_SENSOR_MAY_BE_REMOVED, 0, 0, 0, QString(), 0);
        QCOMPARE(label(dialog, "instruction_label"), QStringLiteral("Place the sensor"));
        report(CAL_STATUS_MISC, CAL_MISC_SENSOR_MAY_BE_REMOVED, 0, 0, 0, QString(), 1);
        QCOMPARE(label(dialog, "instruction_label"), string_resource(1101));
        QCOMPARE(fx.wall.voice().events,
                 (QStringList{"say Place the sensor", "stop", "say " + string_resource(1105)}));

        // A report for a job id this dialog does not know must be ignored, leaving the panel as it
        // was.
        emit fx.pool->update_calibration_job_status_info(id + 1000, calibration_job_status_info_item());
        fx.gate.release_all();
        QTRY_COMPARE(dialog.get_job_results().size(), 2);
    }

    void verify_results_and_summaries_reach_the_wall_layout()
    {
        // Tile 1 is marked verified before the job is added, to show that add_job resets it.
        dialog_fixture fx(3);
        layout_manager &layout = fx.wall.layout();
        display_layout_item display;
        layout.get_item(1, display);
        display.verify_status = display_layout_item::kVerified;
        layout.set_item(1, display, false);
        fx.gate.set_outcome([](job_list_item &job) {
            job.job_parameters.model_name = QStringLiteral("VW-5540QE");
            job.job_parameters.serial_number = QStringLiteral("SN-%1").arg(job.position);
            // The layout records 1 as kVerified and 2 as kVerifyFailed, as the checks below show;
            // position 2 also fails with -5001.
            job.job_parameters.verify_status = job.position == 2 ? 2 : 1;
            if (job.position == 2)
                job.job_parameters.error_code = -5001;
        });
        KQ_multithreaded_operation_progress_dialog dialog;
        dialog.add_job(tasks({JOB_TASK_CHECK_CAPABILITIES}), {1, 2});
        layout.get_item(1, display);
        // add_job alone resets the tile of a position it covers to kNotVerified, before any job
        // starts.
        QCOMPARE(display.verify_status, int(display_layout_item::kNotVerified));
        dialog.start_jobs();
        // Capability checks are not sensor jobs, so both run at once, and a running job marks its
        // tile as running.
        QTRY_COMPARE(fx.gate.inside().size(), 2);
        layout.get_item(2, display);
        QCOMPARE(display.job_status.running, 1);
        fx.gate.release_all();
        QTRY_COMPARE(dialog.get_job_results().size(), 2);
        QTRY_VERIFY(part<QPushButton>(dialog, "close_pushButton")->isEnabled());

        layout.get_item(1, display);
        QCOMPARE(display.verify_status, int(display_layout_item::kVerified));
        QCOMPARE(display.model_name, QStringLiteral("VW-5540QE"));
        QCOMPARE(display.serial_number, QStringLiteral("SN-1"));
        QCOMPARE(display.job_status.running, 0);
        QCOMPARE(display.job_status.last_result, 0);
        layout.get_item(2, display);
        QCOMPARE(display.verify_status, int(display_layout_item::kVerifyFailed));
        QCOMPARE(display.job_status.last_result, -5001);
        // Position 0 took no job, so its tile keeps an empty serial number.
        layout.get_item(0, display);
        QCOMPARE(display.serial_number, QString());
    }

    void a_displays_summary_fills_its_row()
    {
        // update_display_job_status_info_item is called directly rather than through the pool; the
        // gate is still closed, so the row reads "Queued".
        dialog_fixture fx(1);
        KQ_multithreaded_operation_progress_dialog dialog;
        dialog.add_job(tasks({JOB_TASK_VCP_LIST}), {0});
        dialog.start_jobs();
        QCOMPARE(status_of(dialog, 0), QStringLiteral("Queued"));
        display_job_status_info_item status;
        status.task_total = 4;
        status.task_step = 1;
        status.sub_task_total = 2;
        status.sub_task_step = 1;
        status.task_text = QStringLiteral("Identifying display");
        status.sub_task_text = QStringLiteral("Reading Serial Number.");
        // Status text joins task and sub-task with " : ". The bar gives each task 1000 units: with
        // 4 tasks the maximum is 4000, and step 1 plus sub-step 1 of 2 gives 1000 + 500 = 1500.
        dialog.update_display_job_status_info_item(0, status);
        QCOMPARE(status_of(dialog, 0), QStringLiteral("Identifying display : Reading Serial Number."));
        QCOMPARE(bar_of(dialog, 0)->maximum(), 4000);
        QCOMPARE(bar_of(dialog, 0)->value(), 1500);
        // An update for a row that does not exist changes nothing.
        dialog.update_display_job_status_info_item(7, status);   // no such row
        QCOMPARE(table(dialog)->rowCount(), 1);
        fx.gate.release_all();
        QTRY_COMPARE(dialog.get_job_results().size(), 1);
    }

    void starting_without_jobs_changes_nothing()
    {
        dialog_fixture fx(1);
        KQ_multithreaded_operation_progress_dialog dialog;
        // start_jobs returns -1 with no jobs added, touches neither table nor pool, and leaves
        // Close enabled and Cancel disabled.
        QCOMPARE(dialog.start_jobs(), -1);
        QCOMPARE(table(dialog)->rowCount(), 0);
        QVERIFY(!part<QPushButton>(dialog, "cancel_jobs_pushButton")->isEnabled());
        QVERIFY(part<QPushButton>(dialog, "close_pushButton")->isEnabled());
        QCOMPARE(fx.pool->pending_count() + fx.pool->running_count(), 0);
        // Without an operation the window title and status column header keep their defaults.
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Operation Progress"));
        QCOMPARE(table(dialog)->horizontalHeaderItem(4)->text(), QStringLiteral("Operation"));
    }

    void two_live_dialogs_keep_to_their_own_jobs()
    {
        // Both dialogs share one pool and both cover position 0. Each must collect only its own
        // results: the first dialog gets one result and one row, although the second also ran
        // position 0.
        dialog_fixture fx(2);
        KQ_multithreaded_operation_progress_dialog first;
        KQ_multithreaded_operation_progress_dialog second;
        first.add_job(tasks({JOB_TASK_VCP_LIST}), {0});
        second.add_job(tasks({JOB_TASK_VCP_LIST}), {0, 1});
        first.start_jobs();
        second.start_jobs();
        fx.gate.release_all();
        QTRY_COMPARE(second.get_job_results().size(), 2);
        QTRY_COMPARE(first.get_job_results().size(), 1);
        QCOMPARE(table(first)->rowCount(), 1);
        QTRY_COMPARE(first.result(), int(QDialog::Accepted));
        QTRY_COMPARE(second.result(), int(QDialog::Accepted));
    }

    void real_workers_run_an_operation_on_the_simulated_wall()
    {
        // Three simulated displays on consecutive loopback addresses; each dialog job reads back a
        // power state through real workers.
        expect_answering_displays();
        simulated_wall sim;
        for (int i = 0; i < 3; ++i) {   // the wall numbers the monitor IDs from 1
            const QString address = loopback_block::address(101 + i);
            const int endpoint = sim.add_lan_endpoint(address);
            QVERIFY2(endpoint >= 0, qPrintable(QStringLiteral("cannot listen on %1:7142").arg(address)));
            QVERIFY(sim.add_display(endpoint, char('A' + i)) >= 0);
        }
        headless_controller wall;
        wall.create_wall(3, 1, loopback_block::address(101));
        wall.controller().setQueryThreadPool(new QueryThreadPool());
        KQ_multithreaded_operation_progress_dialog dialog;
        job_list_item job = tasks({JOB_TASK_POWER_STATE});
        // read_back asks the job to report the power state, which every result must then show as
        // mode 1.
        job.power.read_back = 1;
        dialog.add_job(job, {0, 1, 2}, QStringLiteral("Reading power states"));
        // Close-immediately makes the dialog accept as soon as all three jobs succeed.
        dialog.set_close_immediately(true);
        dialog.start_jobs();
        QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
        const QList<job_list_item> results = dialog.get_job_results();
        QCOMPARE(results.size(), 3);
        for (const job_list_item &result : results) {
            QCOMPARE(result.job_parameters.error_code, 0);
            QCOMPARE(result.job_parameters.power.mode, 1);
        }
        QCOMPARE(label(dialog, "overall_progress_value_label"), QStringLiteral("3 of 3 completed"));
        // Row 2's progress bar ends at its maximum when its job completes.
        QCOMPARE(bar_of(dialog, 2)->value(), bar_of(dialog, 2)->maximum());
    }
};

// QTEST_MAIN supplies main(), which creates the application object the widgets need and runs each
// private slot. The generated .moc is included because the Q_OBJECT test class is declared in this
// file.
QTEST_MAIN(tst_operation_progress_dialog)
#include "tst_operation_progress_dialog.moc"
