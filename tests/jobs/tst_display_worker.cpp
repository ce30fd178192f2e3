#include "display_protocol/basic_monitor.h"
#include "display_protocol/control_codes.h"
#include "display_protocol/wait_service.h"
#include "jobs/CPDLANConnectionObject.h"
#include "jobs/calibration_hold.h"
#include "jobs/calibration_status_kind.h"
#include "jobs/job_step_plan.h"
#include "jobs/job_task_type.h"
#include "jobs/worker_task_table.h"
#include "shell/error_code_table.h"
#include "simulator/loopback_block.h"
#include "simulator/simulated_wall.h"
#include "tests/display_protocol/wall_fixture.h"
#include "tests/jobs/installed_task.h"
#include "tests/jobs/worker_recorder.h"

#include <QThread>
#include <QtTest>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// The shared display's address; every job from lan_job goes here unless a test passes another.
const QString kAddress = loopback_block::address(1);
const QString kNobody = loopback_block::address(99);     // nothing listens there
// Used only by the engine-ready test, which builds its own wall on this address so the shared
// display's state is not touched.
const QString kOtherAddress = loopback_block::address(2);
// Connection type a job gets from lan_job, and the type passed to open_link when a test opens a
// link by hand.
constexpr int kLan = 1;
// A silent display is waited for this long (real time) per request.
constexpr qint64 kSilentFloorMs = 100;

// Builds the job record most tests run. The checks depend on these fields: job_id 42 is what the
// done signal carries, and position 3 is copied into each status item, for example the wait item
// in the stop-during-wait test.
job_list_item lan_job(const QList<qint32> &tasks, const QString &address = kAddress)
{
    job_list_item job;
    job.job_id = 42;
    job.position = 3;
    job.connection_key = address;
    job.connection_type = kLan;
    job.monitor_id = 1;
    job.task_list = tasks;
    return job;
}

int succeed(CPDLANConnectionObject &)
{
    return 0;
}

// A worker with its own thread, for the tests that stop it from outside.
struct threaded_worker
{
    // worker is declared before seen, so it is already constructed when seen takes *worker here.
    // The recorder is connected before the thread starts, so it sees every signal run() sends.
    explicit threaded_worker(const job_list_item &job) : seen(*worker)
    {
        worker->set_job(job);
        worker->moveToThread(&thread);
        QObject::connect(&thread, &QThread::started, worker.get(), &CPDLANConnectionObject::run);
        // A direct connection makes quit() run on the worker's own thread the moment done is sent,
        // so the thread's event loop ends together with the job.
        QObject::connect(worker.get(), &CConnectionObject::done, &thread, &QThread::quit, Qt::DirectConnection);
        thread.start();
    }
    // Stops the job, then waits for the thread to finish, before any member is destroyed. Members
    // are destroyed in reverse order (seen, then thread, then worker), so the QThread is never
    // destroyed while it is still running the worker.
    ~threaded_worker()
    {
        worker->stop_job();
        thread.wait();
    }

    // Held by pointer so that it can be moved to the thread. It is destroyed last, after the
    // thread has been waited for.
    std::unique_ptr<CPDLANConnectionObject> worker = std::make_unique<CPDLANConnectionObject>();
    QThread thread;
    worker_recorder seen;
};

} // namespace

// Each private slot is one Qt Test case. A slot ending in _data supplies the rows for the slot of
// the same name without that suffix.
class tst_display_worker : public QObject
{
    Q_OBJECT

    enum writer_action { kReads, kWrites, kWritesTable, kGivesBack };

private slots:
    // At scale 0.01 a nominal wait takes a hundredth of its time; for example, an hour's wait
    // lasts 36 s. If the wall cannot listen, QVERIFY2 fails here and none of the tests run.
    void initTestCase()
    {
        wait_service::set_time_scale(0.01);
        expect_answering_displays();
        m_endpoint = m_wall.add_lan_endpoint(kAddress);
        m_display = m_wall.add_display(m_endpoint, 'A');
        QVERIFY2(m_endpoint >= 0 && m_display >= 0,
                 qPrintable(QStringLiteral("cannot listen on %1:7142").arg(kAddress)));
    }
    // Runs before every test. It clears the display's fault and empties the frame log, so log
    // sizes and frame lists in a test count only that test's own traffic.
    void init()
    {
        m_wall.set_fault(m_display, sim_fault_kind::none, 0);
        m_wall.clear_log();
    }

    // Each row gives a task list and the job's options, with the step total and identify flag the
    // plan must give. An empty list still counts 1 step. A task listed twice adds its extra steps
    // once: {0} gives 3 and {0, 0} gives 4.
    void counts_the_steps_of_a_task_list_data()
    {
        QTest::addColumn<QList<qint32>>("tasks");
        QTest::addColumn<int>("pattern_mode");
        QTest::addColumn<int>("inputs");
        QTest::addColumn<bool>("measure_after");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("identify");
        using L = QList<qint32>;
        // 'reserved and unknown numbers' expects 4 for {2, 99, -1}: the plan counts three more
        // steps than for an empty list.
        QTest::newRow("empty") << L{} << 0 << 0 << false << 1 << false;
        QTest::newRow("reserved and unknown numbers") << L{2, 99, -1} << 0 << 0 << false << 4 << false;
        QTest::newRow("verify") << L{0} << 0 << 0 << false << 3 << true;
        QTest::newRow("a task listed twice counts its extras once") << L{0, 0} << 0 << 0 << false << 4 << true;
        QTest::newRow("restore and update tables") << L{4, 5} << 0 << 0 << false << 11 << true;
        QTest::newRow("measure primaries") << L{3} << 0 << 0 << false << 6 << true;
        // The same task 6 counts 3 steps with identification under pattern modes 2 and 3, but 2
        // steps without it under mode 1.
        QTest::newRow("calibrated white pattern") << L{6} << 2 << 0 << false << 3 << true;
        QTest::newRow("pattern with the visual trim") << L{6} << 3 << 0 << false << 3 << true;
        QTest::newRow("plain pattern") << L{6} << 1 << 0 << false << 2 << false;
        QTest::newRow("calibrate") << L{19} << 0 << 0 << false << 9 << true;
        QTest::newRow("calibrate and measure afterwards") << L{19} << 0 << 0 << true << 10 << true;
        QTest::newRow("calibrate with evaluation pattern") << L{19, 6} << 3 << 0 << false << 11 << true;
        QTest::newRow("initialize") << L{1} << 0 << 0 << false << 5 << false;
        QTest::newRow("initialize for the engine") << L{26} << 0 << 0 << false << 8 << true;
        QTest::newRow("picture settings of two inputs") << L{12} << 0 << 2 << false << 9 << true;
        QTest::newRow("analog setup, bias and gain") << L{10, 11} << 0 << 0 << false << 8 << false;
        QTest::newRow("initialize and update tables") << L{17} << 0 << 0 << false << 5 << false;
        QTest::newRow("table read test") << L{16} << 0 << 0 << false << 5 << true;
        QTest::newRow("calibration history") << L{27} << 0 << 0 << false << 4 << true;
        QTest::newRow("settings tasks") << L{7, 8, 9, 13, 14, 18, 20, 21, 22, 23, 24, 25} << 0 << 0 << false << 13
                                        << false;
    }
    // Planning only: plan_job_steps is called directly, and no link or display is used.
    void counts_the_steps_of_a_task_list()
    {
        QFETCH(QList<qint32>, tasks);
        QFETCH(int, pattern_mode);
        QFETCH(int, inputs);
        QFETCH(bool, measure_after);
        QFETCH(int, total);
        QFETCH(bool, identify);
        job_list_item job;
        job.task_list = tasks;
        job.test_pattern_mode = pattern_mode;
        // Adds one input per requested count, starting at 0x11. For example, inputs = 2 gives
        // {0x11, 0x12}, and task 12 with these plans 9 steps.
        for (int i = 0; i < inputs; ++i)
            job.input_list << 0x11 + i;
        const job_step_plan plan = plan_job_steps(job, measure_after);
        QCOMPARE(plan.total, total);
        QCOMPARE(plan.identify, identify);
    }

    // An empty list still opens and closes the link: it runs through Connecting... (total 1) and
    // Complete (step 1 of 1), then an empty step text with total 0.
    void an_empty_list_connects_completes_and_releases_the_link()
    {
        CPDLANConnectionObject worker;
        worker_recorder seen(worker);
        worker.set_job(lan_job({}));
        const int connections = m_wall.connection_count(m_endpoint);
        worker.run();

        QCOMPARE(seen.step_texts(), (QStringList{"Connecting...", "Complete", ""}));
        QCOMPARE(seen.steps().at(0).total, 1);
        QCOMPARE(seen.steps().at(1).step, 1);
        QCOMPARE(seen.steps().at(1).total, 1);
        QCOMPARE(seen.steps().at(2).total, 0);
        QCOMPARE(seen.done(), QList<int>{42});
        const job_list_item result = seen.result();
        QCOMPARE(result.job_parameters.error_code, 0);
        // No verify task ran, so verify_status stays -1; a failed open sets it to 2, as the next
        // tests check.
        QCOMPARE(result.job_parameters.verify_status, -1);
        QVERIFY(result.job_parameters.finish_time.isValid());
        // The simulated display counts the connection on its own thread,
        // which a busy machine may run after the worker has already let go.
        QTRY_COMPARE(m_wall.connection_count(m_endpoint), connections + 1);
        // Checked after the job ends: the worker must have let go of the link, so a command sent
        // through it reaches nothing.
        QVERIFY(link_released(worker));
        QCOMPARE(worker.status(), 0);
    }

    void identifies_the_display_once()
    {
        installed_task stand_in(JOB_TASK_CHECK_CAPABILITIES, &succeed);
        installed_task history(JOB_TASK_READ_CALIBRATION_HISTORY, [](CPDLANConnectionObject &worker) {
            return worker.display_identified() ? 0 : -1;
        });
        CPDLANConnectionObject worker;
        worker_recorder seen(worker);
        worker.set_job(lan_job({JOB_TASK_CHECK_CAPABILITIES, JOB_TASK_READ_CALIBRATION_HISTORY}));
        worker.run();

        QCOMPARE(seen.step_texts(), (QStringList{"Connecting...", "Identifying display", "Complete", ""}));
        QCOMPARE(seen.steps().at(1).step, 1);
        // Identification adds steps to the plan. This list counts 5 steps, one more than the
        // history task alone gets in the plan table (4).
        QCOMPARE(seen.steps().at(1).total, 5);
        // Identification reports its own sub-steps. The last, blank one carries step 2 of 2.
        QCOMPARE(seen.sub_step_texts(),
                 (QStringList{"Reading Model Name.", "Reading Serial Number.", " "}));
        QCOMPARE(seen.sub_steps().at(2).step, 2);
        QCOMPARE(seen.sub_steps().at(2).total, 2);
        const job_list_item result = seen.result();
        QCOMPARE(result.job_parameters.model_name, QStringLiteral("SIM-WALL 55"));
        QCOMPARE(result.job_parameters.serial_number, QStringLiteral("SIM0000001"));
        QCOMPARE(result.job_parameters.error_code, 0);
        // Counts the logged frames with this prefix, which the test names model reads. Exactly one
        // shows that both tasks shared a single identification.
        int model_reads = 0;
        for (const sim_log_entry &frame : m_wall.log())
            model_reads += frame.body.startsWith("C217") ? 1 : 0;
        QCOMPARE(model_reads, 1);
    }

    // One row fails at opening, since nothing listens at kNobody. The other opens but gets every
    // request refused under the refuse_be fault.
    void a_display_that_cannot_be_opened_or_identified_ends_the_job_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("refuses");
        QTest::newRow("nothing listens") << kNobody << false;
        QTest::newRow("the display refuses every request") << kAddress << true;
    }
    void a_display_that_cannot_be_opened_or_identified_ends_the_job()
    {
        QFETCH(QString, address);
        QFETCH(bool, refuses);
        installed_task stand_in(JOB_TASK_CHECK_CAPABILITIES, &succeed);
        if (refuses)
            m_wall.set_fault(m_display, sim_fault_kind::refuse_be);
        CPDLANConnectionObject worker;
        worker_recorder seen(worker);
        worker.set_job(lan_job({JOB_TASK_CHECK_CAPABILITIES}, address));
        worker.run();

        const job_list_item result = seen.result();
        // Either failure ends the job: a negative code, verify_status 2, the error table's text
        // for that code, no Complete step, and one done signal for job 42.
        QVERIFY(result.job_parameters.error_code < 0);
        QCOMPARE(result.job_parameters.verify_status, 2);
        QCOMPARE(result.job_parameters.error_text, error_code_text(result.job_parameters.error_code));
        QVERIFY(!seen.step_texts().contains(QStringLiteral("Complete")));
        QCOMPARE(result.effective_result(), result.job_parameters.error_code);
        QCOMPARE(seen.done(), QList<int>{42});
        QVERIFY(link_released(worker));
        // A display that never answered is not counted as a lost connection; connection_lost stays
        // 0 here.
        QCOMPARE(result.job_parameters.connection_lost, quint8(0));
    }

    // The codes -1026, -1008, -1003 and -1000 returned by a task mark the connection lost; -1027
    // and -5001 do not. Each code must still end the job with its own error text.
    void a_link_failing_under_a_task_marks_the_connection_lost_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("lost");
        QTest::newRow("-1026") << -1026 << true;
        QTest::newRow("-1008") << -1008 << true;
        QTest::newRow("-1003") << -1003 << true;
        QTest::newRow("-1000") << -1000 << true;
        QTest::newRow("-1027") << -1027 << false;
        QTest::newRow("-5001") << -5001 << false;
    }
    void a_link_failing_under_a_task_marks_the_connection_lost()
    {
        QFETCH(int, code);
        QFETCH(bool, lost);
        // The task lambda captures nothing, so the row's code reaches it through this
        // function-local static, which is set before the task runs.
        static int failure = 0;
        failure = code;
        installed_task failing(JOB_TASK_MEASURE, [](CPDLANConnectionObject &) { return failure; });
        CPDLANConnectionObject worker;
        worker_recorder seen(worker);
        worker.set_job(lan_job({JOB_TASK_MEASURE, JOB_TASK_POWER_STATE}));
        worker.run();
        const job_list_item result = seen.result();
        QCOMPARE(result.job_parameters.error_code, code);
        QCOMPARE(result.job_parameters.connection_lost, quint8(lost ? 1 : 0));
        // The power task, listed after the failing task, never ran, so power.done stays 0.
        QCOMPARE(result.job_parameters.power.done, quint8(0));
        QCOMPARE(result.job_parameters.error_text, error_code_text(code));
        // A task's failure shows in error_code, while the job's result field stays 0; a stop, by
        // contrast, sets both, as a_stop_during_a_wait_ends_the_job checks.
        QCOMPARE(result.result, 0);
    }

    // What a task that writes a display's calibration leaves is told from
    // what went through the link while it ran, whatever the task says of
    // itself: reads alone leave the display as found, a control or a table
    // block written changes it, and one the task gave back whole does not.
    // A task that writes no calibration tells nothing.
    void a_calibration_writer_tells_what_it_left_data()
    {
        QTest::addColumn<int>("task");
        QTest::addColumn<int>("does");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("hold");
        // -5001 is a failure code that does not count as a lost connection (see the rows above),
        // so these rows test only the calibration hold.
        const int failed = -5001;
        QTest::newRow("fails after reading") << int(JOB_TASK_RESTORE_CALIBRATION_SETTINGS) << int(kReads) << failed
                                             << int(kCalibrationAsFound);
        QTest::newRow("fails after a write") << int(JOB_TASK_RESTORE_CALIBRATION_SETTINGS) << int(kWrites) << failed
                                             << int(kCalibrationNotHeld);
        QTest::newRow("stopped after a table block") << int(JOB_TASK_UPDATE_LUTS) << int(kWritesTable)
                                                     << int(JOB_RESULT_STOPPED) << int(kCalibrationNotHeld);
        // Calibrate writes brightness but then gives back every change, so the display ends as
        // found even though the task failed.
        QTest::newRow("fails after giving back") << int(JOB_TASK_CALIBRATE) << int(kGivesBack) << failed
                                                 << int(kCalibrationAsFound);
        QTest::newRow("writes and succeeds") << int(JOB_TASK_INITIALIZE_DISPLAY_ENGINE) << int(kWrites) << 0
                                             << int(kCalibrationMadeAnew);
        // VCP_LIST writes and fails, yet the hold is unknown: it is not a task that writes
        // calibration.
        QTest::newRow("an operator's own values") << int(JOB_TASK_VCP_LIST) << int(kWrites) << failed
                                                  << int(kCalibrationHoldUnknown);
    }
    void a_calibration_writer_tells_what_it_left()
    {
        QFETCH(int, task);
        QFETCH(int, does);
        QFETCH(int, result);
        QFETCH(int, hold);
        // Passed to the captureless task lambda through statics, in the same way as failure above.
        static int action = 0;
        static int ending = 0;
        action = does;
        ending = result;
        installed_task writer(task, [](CPDLANConnectionObject &worker) {
            basic_monitor &link = worker.link();
            int value = 0, max = 0;
            // Every action reads brightness first, so the link has an earlier value to give back;
            // only kReads writes nothing after it.
            link.get_brightness(value, max);
            if (action != kReads)
                link.set_brightness(value + 1);
            if (action == kWritesTable) {
                int step = 0;
                // A single table upload; step is an in/out counter that the call is given by
                // reference.
                link.write_lut_channels(QVector<int>(24, 0), step, 1);
            }
            if (action == kGivesBack)
                worker.changes().give_back(link);
            return ending;
        });
        CPDLANConnectionObject worker;
        worker_recorder seen(worker);
        worker.set_job(lan_job({task}));
        worker.run();
        QCOMPARE(seen.result().job_parameters.error_code, result);
        QCOMPARE(seen.result().job_parameters.calibration_hold, qint32(hold));
    }

    // A task that gives back what it changed, did its work and then could
    // not put a setting back fails: the display shows what it left there.
    // So does one that wrote a setting whose earlier value no read found.
    void a_setting_not_given_back_fails_the_job_data()
    {
        QTest::addColumn<bool>("read_spoilt");
        QTest::newRow("the write-back refused") << false;
        QTest::newRow("the read before the write spoilt") << true;
    }
    void a_setting_not_given_back_fails_the_job()
    {
        QFETCH(bool, read_spoilt);
        // The display is reached through statics because the task lambda captures nothing.
        static simulated_wall *wall = nullptr;
        static int display = -1;
        static bool spoil_read = false;
        wall = &m_wall;
        display = m_display;
        spoil_read = read_spoilt;
        installed_task measuring(JOB_TASK_MEASURE_PRIMARIES, [](CPDLANConnectionObject &worker) {
            basic_monitor &link = worker.link();
            if (spoil_read) {
                // The one attempt at the read the link makes before the write
                // comes back damaged; the write is taken.
                link.set_retry_count(1);
                // Sets retry count 1 and a corrupt_check fault on one frame; the existing note
                // says the read before the write is the frame that comes back damaged.
                wall->set_fault(display, sim_fault_kind::corrupt_check, 1);
                return link.set_brightness(41);
            }
            int value = 0, max = 0;
            link.get_brightness(value, max);
            link.set_brightness(value + 1);
            return 0;
        });
        // Brightness starts at 40 of 100, so a normal run writes 41 and the write-back must put 40
        // back.
        m_wall.with_display(m_display, [](sim_display &d) { d.controls.set(control_code::kBrightness, 40, 100); });
        if (!read_spoilt)
            m_wall.refuse_writes(m_display, control_code::kBrightness, 1, 40);
        CPDLANConnectionObject worker;
        worker_recorder seen(worker);
        worker.set_job(lan_job({JOB_TASK_MEASURE_PRIMARIES}));
        worker.run();
        QVERIFY(seen.result().job_parameters.error_code != 0);
        QVERIFY(!seen.result().job_parameters.error_text.isEmpty());
        // In both rows the display ends showing 41, the worker records the calibration as not
        // held, and the job fails with a text.
        QCOMPARE(seen.result().job_parameters.calibration_hold, qint32(kCalibrationNotHeld));
        QCOMPARE(m_wall.with_display(m_display, [](sim_display &d) { return int(d.controls.value(control_code::kBrightness)); }),
                 41);
    }

    // No end leaves a patch the task switched on in front of the picture,
    // also where nothing is given back (a task that never gives back, a
    // calibration that ended well); a patch the task found on stays on.
    void a_patch_switched_on_goes_off_at_every_end_data()
    {
        QTest::addColumn<int>("task");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<int>("found");
        QTest::addColumn<int>("left");
        // INITIALIZE_DISPLAY_ENGINE is used as the task that never gives back its changes.
        const int never = JOB_TASK_INITIALIZE_DISPLAY_ENGINE;
        // 'found' is the patch value before the task and 'left' the one expected after it. For
        // example, with found 1 the task writes 2 and the worker must put 1 back at the end.
        QTest::newRow("never gives back, ends well") << never << 0 << false << 1 << 1;
        QTest::newRow("never gives back, fails") << never << -5001 << false << 1 << 1;
        QTest::newRow("never gives back, stopped") << never << int(JOB_RESULT_STOPPED) << false << 1 << 1;
        QTest::newRow("a calibration that ends well") << int(JOB_TASK_CALIBRATE) << 0 << true << 1 << 1;
        // With found 2 the task's write of 2 changes nothing, so 2 stays.
        QTest::newRow("the operator's own patch") << never << 0 << true << 2 << 2;
    }
    void a_patch_switched_on_goes_off_at_every_end()
    {
        QFETCH(int, task);
        QFETCH(int, result);
        QFETCH(bool, reads);
        QFETCH(int, found);
        QFETCH(int, left);
        static int ending = 0;
        static bool reads_first = false;
        ending = result;
        reads_first = reads;
        installed_task writer(task, [](CPDLANConnectionObject &worker) {
            basic_monitor &link = worker.link();
            int pattern = 0;
            // In some rows the task reads the pattern control before writing it; the calibration
            // row and the operator's-patch row do this.
            if (reads_first)
                link.get_vcp_2c8_or_2c3(pattern, false);
            link.set_vcp_2c8_or_2c3(2, false);
            // The stopped row stops the job from inside the task, since it runs on the test
            // thread, before returning JOB_RESULT_STOPPED.
            if (ending == JOB_RESULT_STOPPED)
                worker.stop_job();
            return ending;
        });
        m_wall.with_display(m_display,
                            [found](sim_display &d) { d.controls.set(control_code::kPatchGenerator, found, 2); });
        CPDLANConnectionObject worker;
        worker_recorder seen(worker);
        worker.set_job(lan_job({task}));
        worker.run();
        QCOMPARE(seen.result().job_parameters.error_code, result);
        const int shown = m_wall.with_display(
            m_display, [](sim_display &d) { return int(d.controls.value(control_code::kPatchGenerator)); });
        QCOMPARE(shown, left);
    }

    // A lookup-table block is no value to write back: a display that took
    // the first block and nothing else, then was stopped or fell silent,
    // does not hold what it held.
    void a_table_block_alone_changes_the_display_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("stopped after the first block") << false;
        QTest::newRow("silent after the first block") << true;
    }
    void a_table_block_alone_changes_the_display()
    {
        QFETCH(bool, silent);
        static bool stop_after_first_block = false;
        stop_after_first_block = !silent;
        installed_task writer(JOB_TASK_INITIALIZE_AND_UPDATE_LUTS, [](CPDLANConnectionObject &worker) {
            basic_monitor &link = worker.link();
            // The first report of the upload comes before any block, the next
            // after the first block.
            const QMetaObject::Connection stopping =
                QObject::connect(&link, &basic_monitor::set_get_vcp_progess, &link, [&worker](int step, int) {
                    if (stop_after_first_block && step == 1)
                        worker.stop_job();
                });
            int step = 0;
            const int status = link.write_lut_channels(QVector<int>(24, 0), step, 1);
            // Disconnected before returning, since the connection refers to this lambda's locals.
            QObject::disconnect(stopping);
            return status;
        });
        if (silent) {
            // A silent display is waited on for at least kSilentFloorMs per request, rather than
            // the full scaled time-out.
            wait_service::set_io_timeout_floor_ms(kSilentFloorMs);
            // Silent forever after one frame: the display answers the first block and nothing
            // after it.
            m_wall.set_fault(m_display, sim_fault_kind::silent, sim_fault::kForever, 1);
        }
        CPDLANConnectionObject worker;
        worker_recorder seen(worker);
        worker.set_job(lan_job({JOB_TASK_INITIALIZE_AND_UPDATE_LUTS}));
        worker.run();
        // Placed before the checks: a failing QVERIFY or QCOMPARE returns from the test and would
        // otherwise skip it.
        expect_answering_displays();
        QVERIFY(seen.result().job_parameters.error_code != 0);
        if (!silent)
            QCOMPARE(m_wall.log().size(), 1);
        QCOMPARE(seen.result().job_parameters.calibration_hold, qint32(kCalibrationNotHeld));
    }

    // A task the table of tasks does not name may change the display's
    // calibration: it runs with the record of its writes open, and what it
    // leaves changed leaves the display without its calibration.
    void a_task_the_table_does_not_name_data()
    {
        QTest::addColumn<int>("does");
        QTest::addColumn<int>("hold");
        QTest::newRow("reads") << int(kReads) << int(kCalibrationAsFound);
        QTest::newRow("writes") << int(kWrites) << int(kCalibrationNotHeld);
    }
    void a_task_the_table_does_not_name()
    {
        QFETCH(int, does);
        QFETCH(int, hold);
        static bool writes = false;
        writes = does == kWrites;
        const qint32 task = JOB_TASK_LUT_READ_TEST;
        // Copies the program's task table without the LUT_READ_TEST row and hands the copy to the
        // worker, so the task runs as one the table does not name.
        const task_table &program = program_task_table();
        QVector<task_row> rows;
        std::copy_if(program.begin(), program.end(), std::back_inserter(rows),
                     [task](const task_row &row) { return row.task != task; });
        const task_table without_it(rows.constData(), std::size_t(rows.size()));
        installed_task unnamed(task, [](CPDLANConnectionObject &worker) {
            basic_monitor &link = worker.link();
            int value = 0, max = 0;
            link.get_brightness(value, max);
            return writes ? link.set_brightness(value + 1) : 0;
        });
        CPDLANConnectionObject worker(without_it);
        worker_recorder seen(worker);
        worker.set_job(lan_job({task}));
        worker.run();
        QCOMPARE(seen.result().job_parameters.error_code, 0);
        QCOMPARE(seen.result().job_parameters.calibration_hold, qint32(hold));
        // The same task counts as a calibration writer under the copied table but not under the
        // program's table, so the hold comes from the table's omission alone.
        QVERIFY(writes_calibration(task, without_it));
        QVERIFY(!writes_calibration(task));
    }

    // What the operator sets by hand, and what only reads, changes no word
    // on the display's calibration, however much it writes.
    void the_operators_own_tasks_leave_no_word_data()
    {
        QTest::addColumn<int>("task");
        for (int task : {JOB_TASK_CHECK_CAPABILITIES, JOB_TASK_TEST_PATTERNS, JOB_TASK_POWER_STATE,
                         JOB_TASK_SELECT_INPUT, JOB_TASK_SET_CLOCK, JOB_TASK_ANALOG_AUTO_SETUP,
                         JOB_TASK_ANALOG_AUTO_GAIN, JOB_TASK_VCP_LIST, JOB_TASK_SCHEDULE, JOB_TASK_IR_SEQUENCE,
                         JOB_TASK_SCHEDULE_BANK_12, JOB_TASK_HOLIDAYS, JOB_TASK_GET_SET_VALUE})
            QTest::newRow(qPrintable(worker_task_name(task))) << task;
    }
    void the_operators_own_tasks_leave_no_word()
    {
        QFETCH(int, task);
        installed_task writer(task, [](CPDLANConnectionObject &worker) {
            basic_monitor &link = worker.link();
            int value = 0, max = 0;
            link.get_brightness(value, max);
            return link.set_brightness(value + 1);
        });
        CPDLANConnectionObject worker;
        worker_recorder seen(worker);
        worker.set_job(lan_job({task}));
        worker.run();
        QVERIFY(!writes_calibration(task));
        QCOMPARE(seen.result().job_parameters.error_code, 0);
        QCOMPARE(seen.result().job_parameters.calibration_hold, qint32(kCalibrationHoldUnknown));
    }

    void a_task_without_operation_fails_the_job_naming_it()
    {
        // CALIBRATE is installed with no operation. The numbers before it in the list (reserved,
        // 28 and -3) are passed over, so the job fails at calibrate with
        // JOB_RESULT_TASK_NOT_AVAILABLE.
        installed_task missing(JOB_TASK_CALIBRATE, nullptr);
        CPDLANConnectionObject worker;
        worker_recorder seen(worker);
        worker.set_job(lan_job({JOB_TASK_RESERVED, 27 + 1, -3, JOB_TASK_CALIBRATE, JOB_TASK_VCP_LIST}));
        worker.run();
        const job_list_item result = seen.result();
        QCOMPARE(result.job_parameters.error_code, qint32(JOB_RESULT_TASK_NOT_AVAILABLE));
        QVERIFY2(result.job_parameters.error_text.contains(QStringLiteral("Calibration")),
                 qPrintable(result.job_parameters.error_text));
        // The error text must carry the task's name and its number, 19; the plan rows also list
        // calibrate as 19.
        QVERIFY(result.job_parameters.error_text.contains(QStringLiteral("19")));
        QVERIFY(!seen.step_texts().contains(QStringLiteral("Complete")));
    }

    void passes_over_reserved_and_unknown_numbers()
    {
        // Sets control 0x10 to 50 so that the list's read has a known value to return.
        m_wall.with_display(m_display, [](sim_display &d) { d.controls.set(0x10, 50, 100); });
        CPDLANConnectionObject worker;
        worker_recorder seen(worker);
        job_list_item job = lan_job({JOB_TASK_RESERVED, 28, -1, JOB_TASK_VCP_LIST});
        job.vcp_list << vcp_list_item::read(0x10);
        worker.set_job(job);
        worker.run();
        const job_list_item result = seen.result();
        QCOMPARE(result.job_parameters.error_code, 0);
        QCOMPARE(result.job_parameters.vcp_list_result.size(), 1);
        QCOMPARE(result.job_parameters.vcp_list_result.first().value, 50);
        // The reserved and unknown numbers do not stop the run: the list still ends with Complete
        // and then the empty step text.
        QCOMPARE(seen.step_texts().last(), QString());
        QCOMPARE(seen.step_texts().at(seen.step_texts().size() - 2), QStringLiteral("Complete"));
    }

    void switches_the_power_with_read_back()
    {
        // The power control starts at 4 with a maximum of 4.
        m_wall.with_display(m_display, [](sim_display &d) { d.controls.set(0xD6, 4, 4); });
        CPDLANConnectionObject worker;
        worker_recorder seen(worker);
        job_list_item job = lan_job({JOB_TASK_POWER_STATE});
        job.power.set = 1;
        job.power.read_back = 1;
        job.power.mode = job_power_request::kOn;
        worker.set_job(job);
        worker.run();

        const job_list_item result = seen.result();
        QCOMPARE(result.job_parameters.error_code, 0);
        QCOMPARE(result.job_parameters.power.done, quint8(1));
        QCOMPARE(result.job_parameters.power.mode, 1);
        QCOMPARE(result.job_parameters.power.result, 0);
        QVERIFY(seen.step_texts().contains(QStringLiteral("Setting power state...")));
        QList<QByteArray> power_frames;
        for (const sim_log_entry &frame : m_wall.log())
            if (frame.body.contains("D6"))
                power_frames << frame.body;
        // With set and read_back both requested, exactly these three frames mention D6, in this
        // order.
        QCOMPARE(power_frames, (QList<QByteArray>{"01D6", "C203D60001", "01D6"}));
        // After the job, the link's retry count is 10.
        QCOMPARE(worker.link().get_retry_count(), 10);
    }

    void reads_the_power_state_without_switching()
    {
        m_wall.with_display(m_display, [](sim_display &d) { d.controls.set(0xD6, 4, 4); });
        CPDLANConnectionObject worker;
        worker_recorder seen(worker);
        job_list_item job = lan_job({JOB_TASK_POWER_STATE});
        job.power.read_back = 1;
        worker.set_job(job);
        worker.run();
        const job_list_item result = seen.result();
        QCOMPARE(result.job_parameters.power.mode, 4);
        QCOMPARE(result.job_parameters.power.done, quint8(1));
        // Reading alone leaves the display's power control at 4.
        QCOMPARE(m_wall.with_display(m_display, [](sim_display &d) { return int(d.controls.find(0xD6)->current); }), 4);
        QVERIFY(!seen.step_texts().contains(QStringLiteral("Setting power state...")));
    }

    void a_refused_power_switch_is_the_tasks_result()
    {
        CPDLANConnectionObject worker;
        worker_recorder seen(worker);
        job_list_item job = lan_job({JOB_TASK_POWER_STATE, JOB_TASK_IR_SEQUENCE});
        job.power.set = 1;
        // The wall's maximum for the power control is 4 from the earlier tests, so 9 is refused.
        job.power.mode = 9;     // beyond the display's maximum
        job.ir_sequence = QByteArray("\x05", 1);
        worker.set_job(job);
        worker.run();
        const job_list_item result = seen.result();
        QVERIFY(result.job_parameters.error_code < 0);
        // The refusal is both the power task's own result and the job's error code. The IR task
        // after it never sends a key.
        QCOMPARE(result.job_parameters.power.result, result.job_parameters.error_code);
        QCOMPARE(result.job_parameters.power.done, quint8(1));
        QVERIFY2(m_wall.with_display(m_display, [](sim_display &d) { return d.ir_keys.isEmpty(); }),
                 "the list ends at the first failing task");
    }

    void applies_the_control_list_keeping_every_entrys_result()
    {
        CPDLANConnectionObject worker;
        worker_recorder seen(worker);
        job_list_item job = lan_job({JOB_TASK_VCP_LIST, JOB_TASK_IR_SEQUENCE});
        // The middle write, to 0x2EE, fails with -1027, but the entries around it still run, and
        // each keeps its own result.
        job.vcp_list << vcp_list_item::write(0x10, 40) << vcp_list_item::write(0x2EE, 1)
                     << vcp_list_item::read(0x12);
        job.ir_sequence = QByteArray("\x05", 1);
        worker.set_job(job);
        worker.run();

        const job_list_item result = seen.result();
        // The job's error is the failing entry's code, and the IR task after the list does not
        // run.
        QCOMPARE(result.job_parameters.error_code, -1027);
        const QList<vcp_list_item> entries = result.job_parameters.vcp_list_result;
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries.at(0).result, 0);
        QCOMPARE(entries.at(1).result, -1027);
        QCOMPARE(entries.at(2).result, 0);
        QCOMPARE(entries.at(2).value, 50);
        QCOMPARE(m_wall.with_display(m_display, [](sim_display &d) { return int(d.controls.find(0x10)->current); }), 40);
        // The results also appear in the job's own vcp_list, not only in vcp_list_result.
        QCOMPARE(result.vcp_list.first().result, 0);
        QVERIFY(!seen.sub_steps().isEmpty());
        // One sub-step per entry, ending at 3 of 3.
        QCOMPARE(seen.sub_steps().last().step, 3);
        QCOMPARE(seen.sub_steps().last().total, 3);
        QVERIFY(m_wall.with_display(m_display, [](sim_display &d) { return d.ir_keys.isEmpty(); }));
    }

    void sends_the_remote_control_keys()
    {
        // Cleared here, since init() does not reset the display's recorded keys.
        m_wall.with_display(m_display, [](sim_display &d) { d.ir_keys.clear(); });
        CPDLANConnectionObject worker;
        worker_recorder seen(worker);
        job_list_item job = lan_job({JOB_TASK_IR_SEQUENCE});
        // From bytes 0x03, 0x00 and 0x1F, the display records keys 0x03 and 0x1F, so the zero byte
        // sends nothing. Two key frames reach the wall.
        job.ir_sequence = QByteArray("\x03\x00\x1F", 3);
        worker.set_job(job);
        worker.run();
        const job_list_item result = seen.result();
        QCOMPARE(result.job_parameters.error_code, 0);
        QCOMPARE(result.job_parameters.ir_result, 0);
        QCOMPARE(m_wall.with_display(m_display, [](sim_display &d) { return d.ir_keys; }),
                 (QList<quint16>{0x03, 0x1F}));
        QList<QByteArray> key_frames;
        for (const sim_log_entry &frame : m_wall.log())
            if (frame.body.startsWith("C210"))
                key_frames << frame.body;
        QCOMPARE(key_frames, (QList<QByteArray>{"C210000303", "C210001F03"}));
    }

    void a_stop_during_a_wait_ends_the_job()
    {
        // A one-hour wait. The stop from the test thread must end it.
        installed_task waiting(JOB_TASK_MEASURE, [](CPDLANConnectionObject &worker) {
            return worker.sleep_with_status(3600 * 1000);
        });
        threaded_worker run(lan_job({JOB_TASK_MEASURE}));
        // Polls until the worker thread has sent its first status item, the wait's start.
        QTRY_VERIFY(!run.seen.status().isEmpty());
        const calibration_job_status_info_item first = run.seen.status().first();
        QCOMPARE(first.kind, qint32(CAL_STATUS_WAIT));
        QCOMPARE(first.value, 3600 * 1000);
        QCOMPARE(first.position, 3);

        // The hour's wait takes 36 s at this time scale: ending within the
        // time-out shows that the stop cut it short.
        run.worker->stop_job();
        QTRY_COMPARE_WITH_TIMEOUT(run.seen.done().size(), 1, 5000);
        const job_list_item result = run.seen.result();
        QCOMPARE(result.result, qint32(JOB_RESULT_STOPPED));
        QCOMPARE(result.job_parameters.error_code, qint32(JOB_RESULT_STOPPED));
        QVERIFY(!run.seen.step_texts().contains(QStringLiteral("Complete")));
    }

    // A display that falls silent mid-list: the link repeats its command
    // after a pause; a stop in that pause ends the job at once, without a
    // further frame or reopen, and before the pause has run out (counted in
    // nominal time, not timed).
    void a_stop_cuts_the_repeat_pause_short()
    {
        // A coarser time scale, so the repeat pause lasts long enough to stop inside.
        wait_service::set_time_scale(0.5);
        job_list_item job = lan_job({JOB_TASK_VCP_LIST});
        job.vcp_list << vcp_list_item::write(0x10, 40) << vcp_list_item::write(0x12, 30)
                     << vcp_list_item::write(0x10, 41);
        // The first write answered, then silence.
        const int answered = 1;
        // The display answers one frame and is then silent forever.
        m_wall.set_fault(m_display, sim_fault_kind::silent, sim_fault::kForever, answered);
        threaded_worker run(job);
        // Waits until the second write has been sent, then until the pause has started adding
        // nominal time.
        QTRY_VERIFY_WITH_TIMEOUT(m_wall.log().size() > answered, 5000);
        const qint64 waited_before = wait_service::nominal_ms_waited();
        QTRY_VERIFY_WITH_TIMEOUT(wait_service::nominal_ms_waited() > waited_before, 10000);
        run.worker->stop_job();
        QTRY_COMPARE_WITH_TIMEOUT(run.seen.done().size(), 1, 10000);
        // Nominal time the pause ran before the stop ended it. Under 1000 ms shows that the stop
        // cut it short.
        const qint64 paused = wait_service::nominal_ms_waited() - waited_before;
        // Restored before the checks, so that a failing QCOMPARE, which returns from the test,
        // cannot leave scale 0.5 for later tests.
        wait_service::set_time_scale(0.01);
        QCOMPARE(run.seen.result().job_parameters.error_code, qint32(JOB_RESULT_STOPPED));
        QCOMPARE(m_wall.log().size(), answered + 1);
        QCOMPARE(m_wall.connection_count(m_endpoint), 1);
        QVERIFY2(paused < 1000, qPrintable(QString::number(paused)));
    }

    void a_stopped_job_starts_no_further_task()
    {
        CPDLANConnectionObject worker;
        worker_recorder seen(worker);
        job_list_item job = lan_job({JOB_TASK_IR_SEQUENCE});
        job.ir_sequence = QByteArray("\x05", 1);
        worker.set_job(job);
        // Stopped before run(): the job ends with JOB_RESULT_STOPPED, and not even the connecting
        // frame reaches the display.
        worker.stop_job();
        worker.run();
        QCOMPARE(seen.result().result, qint32(JOB_RESULT_STOPPED));
        QCOMPARE(m_wall.log().size(), 0);
    }

    void a_sub_object_is_stopped_while_it_is_in_scope()
    {
        CPDLANConnectionObject worker;
        int stops = 0;
        {
            // While the scope lives, a stop of the worker calls its callback.
            CPDLANConnectionObject::stoppable_scope scope(worker, [&stops] { ++stops; });
            worker.stop_job();
            QCOMPARE(stops, 1);
        }
        // After the scope ends, a stop no longer calls that callback; stops stays 1.
        worker.stop_job();
        QCOMPARE(stops, 1);
        // A scope opened on a worker already stopped calls its callback at once, so stops becomes
        // 2.
        CPDLANConnectionObject::stoppable_scope late(worker, [&stops] { ++stops; });
        QCOMPARE(stops, 2);
    }

    void waits_report_their_steps_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<int>("total");
        // pause_with_progress(2500) reports sub-steps 0, 1 and 2, each with total 2; 1000 ms
        // reports only step 0 of 1; 0 ms reports nothing.
        QTest::newRow("2500 ms") << 2500 << QList<int>{0, 1, 2} << 2;
        QTest::newRow("1000 ms") << 1000 << QList<int>{0} << 1;
        QTest::newRow("nothing") << 0 << QList<int>{} << 0;
    }
    void waits_report_their_steps()
    {
        QFETCH(int, ms);
        QFETCH(QList<int>, steps);
        QFETCH(int, total);
        CPDLANConnectionObject worker;
        worker_recorder seen(worker);
        QCOMPARE(worker.pause_with_progress(ms), 0);
        QList<int> reported;
        for (const worker_recorder::progress &p : seen.sub_steps()) {
            reported << p.step;
            QCOMPARE(p.total, total);
        }
        QCOMPARE(reported, steps);

        // sleep_with_status sends one status item per started second with the time left: 2500
        // gives 2500, 1500 and 500. The loop below builds that expected list.
        QCOMPARE(worker.sleep_with_status(ms), 0);
        QList<int> left;
        for (const calibration_job_status_info_item &item : seen.status())
            left << item.value;
        QList<int> expected;
        for (int rest = ms; rest > 0; rest -= 1000)
            expected << rest;
        QCOMPARE(left, expected);
    }

    void waits_until_the_engine_is_ready_data()
    {
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("waits");
        // A display given this model reports its engine ready at once, with no wait. A display
        // without a model makes wait_until_ready return -1 after 20 one-second waits.
        QTest::newRow("idle engine") << QByteArray("VW-5540QE") << 0 << 0;
        QTest::newRow("no engine") << QByteArray() << -1 << 20;
    }
    void waits_until_the_engine_is_ready()
    {
        QFETCH(QByteArray, model);
        QFETCH(int, result);
        QFETCH(int, waits);
        // Its own wall and address, so this test's displays never touch the shared one.
        simulated_wall wall;
        const int display = wall.add_display(wall.add_lan_endpoint(kOtherAddress), 'A');
        QVERIFY(display >= 0);
        if (!model.isEmpty())
            QVERIFY(wall.with_display(display, [&](sim_display &d) { return d.apply_model(model); }));
        CPDLANConnectionObject worker;
        worker_recorder seen(worker);
        // The link is opened and addressed by hand, since no job is run here.
        QCOMPARE(worker.link().open_link(kOtherAddress, kLan), 0);
        worker.link().set_monitor_id('A');
        QCOMPARE(worker.wait_until_ready(), result);
        QCOMPARE(seen.status().size(), waits);
        for (const calibration_job_status_info_item &item : seen.status()) {
            QCOMPARE(item.kind, qint32(CAL_STATUS_WAIT));
            QCOMPARE(item.value, 1000);
        }
    }

    void status_reports_carry_their_kind_and_payload()
    {
        CPDLANConnectionObject worker;
        job_list_item job;
        job.position = 7;
        worker.set_job(job);
        // The recorder is attached after set_job, and every item still carries the job's position
        // 7.
        worker_recorder seen(worker);
        worker.StartingDefinedTask(9);
        worker.StartingDefinedSubTask(20);
        worker.SetInstructionMessageString(QStringLiteral("Place the sensor"));
        worker.play_audio_message(1, QStringLiteral("say this"));
        worker.sleepTime(4000);
        worker.misc_status(1);
        worker.SetWhitePointTargetxy(0.3127, 0.329);
        worker.SetWhitePointMeasuredValue(0.31, 0.33, 180.5);
        worker.SetWhiteLevelTarget(200.0);
        worker.SetWhiteLevelTargetMinMax(190.0, 210.0);
        worker.ShowWhiteLevelTarget(true);
        worker.SetBlackLevelMeasuredValue(0.25);
        worker.SetBlackLevelTargetMinMax(0.1, 0.4);
        const QList<calibration_job_status_info_item> items = seen.status();
        QList<int> kinds;
        for (const calibration_job_status_info_item &item : items) {
            kinds << item.kind;
            QCOMPARE(item.position, 7);
        }
        // Each call adds one status item, and the item's kind depends on which call made it. For
        // example, both task starts give kind 1, and the black-level minimum and maximum give kind
        // 32.
        QCOMPARE(kinds, (QList<int>{1, 1, 2, 3, 4, 5, 10, 11, 20, 22, 23, 30, 32}));
        QCOMPARE(items.at(1).value, 20);
        QCOMPARE(items.at(2).text, QStringLiteral("Place the sensor"));
        QCOMPARE(items.at(3).value, 1);
        QCOMPARE(items.at(3).text, QStringLiteral("say this"));
        QCOMPARE(items.at(4).value, 4000);
        QCOMPARE(items.at(7).d3, 180.5);
        // Index 9 is SetWhiteLevelTargetMinMax, whose d2 holds the maximum, 210.
        QCOMPARE(items.at(9).d2, 210.0);
        QCOMPARE(items.at(10).value, 1);
        QCOMPARE(items.at(12).d1, 0.1);

        // Both progress reports arrive as sub-steps; only the calibration one carries a text.
        worker.calibration_sub_task_progress(2, 5, QStringLiteral("Red"));
        worker.set_get_vcp_progess(3, 4);
        QCOMPARE(seen.sub_steps().at(0).text, QStringLiteral("Red"));
        QCOMPARE(seen.sub_steps().at(1).step, 3);
        QCOMPARE(seen.sub_steps().at(1).text, QString());
    }

private:
    // Whether the worker's link has let go of the display: a command sent
    // through it fails without reaching the display.
    bool link_released(CPDLANConnectionObject &worker)
    {
        // Cleared first, so any frame this probe reaches the display with would show in the log.
        m_wall.clear_log();
        QString text;
        return worker.link().get_model_name(text) != 0 && m_wall.log().isEmpty();
    }

    simulated_wall m_wall;
    // Set in initTestCase; stays -1 if the wall could not add the endpoint, which fails the suite
    // there.
    int m_endpoint = -1;
    int m_display = -1;
};

// Runs the tests under a core application with no GUI.
QTEST_GUILESS_MAIN(tst_display_worker)
#include "tst_display_worker.moc"
