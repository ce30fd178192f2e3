// A task that switches a display's engine (0x1147) on or off, and first
// switches off the patch of the generator going out of use, ends with the
// status of the write that failed (an error answer, a damaged reply, none at
// all, a stop) and writes nothing new after it: a calibration that went on
// without the engine could leave it working under a table calibration, the
// primaries would be measured in a generator the display may not show, and
// Initialize through the engine called a display that has one a display
// without it (-1022). A display that answers it lacks the generator going
// out of use has no patch there, and is switched all the same.
#include "calibration/calibration_task.h"
#include "colour/CMonitorTracker.h"
#include "controller/MasterControl.h"
#include "display_protocol/control_codes.h"
#include "display_protocol/link_status.h"
#include "display_protocol/wait_service.h"
#include "jobs/QueryThreadPool.h"
#include "jobs/job_task_type.h"
#include "shell/error_code_table.h"
#include "shell/preferences.h"
#include "tests/jobs/case_rows.h"
#include "tests/jobs/plain_and_engine_wall.h"
#include "tests/jobs/installed_task.h"
#include "tests/jobs/wall_task_fixture.h"
#include "tests/support/answering_displays.h"
#include "tests/support/table_calibration.h"

#include <QSet>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

using namespace control_code;

const QByteArray kSwitchRead = "C1147";
// Each of the link's three attempts at a parameter request goes through the
// three of the request it is made of: one that keeps failing goes out nine
// times, each of which the fault spoils.
constexpr int kSendsOfOneRequest = 9;
constexpr int kEngineOff = 1;
constexpr int kEngineOn = 2;
constexpr int kPatchOff = 1;
constexpr int kNoEngine = -1022;
constexpr int kGreySteps = 5;

// One write of a switch, in one task, on the engine model.
struct switch_case
{
    const char *name;
    qint32 task;
    bool engine_on;    // the engine's state before the task
    bool use_engine;   // the preferences calibrate through the engine
    const char *write; // the write that fails
    int switch_reads;  // reads of the engine switch the display answers up to the write
};

const switch_case kCases[] = {
    {"calibration, engine off", JOB_TASK_CALIBRATE, true, false, "E11470001", 4},
    {"calibration, engine on", JOB_TASK_CALIBRATE, false, true, "E11470002", 4},
    {"calibration, engine's patch off", JOB_TASK_CALIBRATE, true, false, "E02C80001", 3},
    {"calibration, plain patch off", JOB_TASK_CALIBRATE, false, true, "E02C30001", 3},
    {"Measure primaries, engine off", JOB_TASK_MEASURE_PRIMARIES, true, false, "E11470001", 5},
    {"Measure primaries, engine on", JOB_TASK_MEASURE_PRIMARIES, false, true, "E11470002", 5},
    {"Measure primaries, engine's patch off", JOB_TASK_MEASURE_PRIMARIES, true, false, "E02C80001", 4},
    {"Initialize through the engine", JOB_TASK_INITIALIZE_DISPLAY_ENGINE, false, true, "E11470002", 2},
};

struct failure_row
{
    const char *name;
    sim_fault_kind fault; // none: an error answer
    int status;
    bool stopped; // the job is stopped as the display refuses the write
};

const failure_row kFailures[] = {
    {"error answer", sim_fault_kind::none, link_status::kRefused, false},
    {"damaged reply", sim_fault_kind::corrupt_check, link_status::kBadCheckByte, false},
    {"no answer", sim_fault_kind::silent, link_status::kNoByte, false},
    {"stopped at the write", sim_fault_kind::none, JOB_RESULT_STOPPED, true},
};

quint16 code_of(const QByteArray &write)
{
    return static_cast<quint16>(write.mid(1, 4).toUInt(nullptr, 16));
}

QString hex(int code)
{
    return QString::number(code, 16).toUpper();
}

} // namespace

class tst_failed_engine_switches : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_wall.start();
        if (QTest::currentTestFailed())
            return;
        CPreferences &preferences = *m_wall.fixture->controller().controller().getPreferences();
        preferences.SetCalibrationMethod(0);
        preferences.SetBrightnessControlMode(0);
        preferences.SetCalibrationSteps(kGreySteps);
    }
    void cleanupTestCase() { m_wall.stop(); }
    void init()
    {
        m_wall.reset([](sim_display &d, bool) {
            d.fault = sim_fault();
            d.refused_writes = {};
            d.lut = sim_lut_memory();
            for (quint16 code : {kPatchGenerator, kEnginePatchGenerator}) {
                if (sim_control *control = d.controls.find(code))
                    control->read_only = false;
                d.controls.force(code, kPatchOff);
            }
            d.controls.force(kBrightness, 50);
        });
    }
    // A hold the task never came to would turn the next task's replies.
    void cleanup() { m_wall.release_holds(); }

    void each_switch_in_each_task_data()
    {
        add_case_answer_rows(kCases, kFailures, "failure_index");
    }
    void each_switch_in_each_task()
    {
        QFETCH(int, case_index);
        QFETCH(int, failure_index);
        const switch_case &c = kCases[case_index];
        const failure_row &a = kFailures[failure_index];
        wall_task_fixture &f = *m_wall.fixture;
        prepare(c);
        QVERIFY(f.place_sensor(m_wall.engine));
        fail_write(c, a);
        if (a.fault == sim_fault_kind::silent)
            wait_service::set_io_timeout_floor_ms(plain_and_engine_wall::kSilentFloorMs);
        if (a.stopped)
            wait_service::set_io_timeout_floor_ms(plain_and_engine_wall::kHeldReplyFloorMs);
        const auto run = run_watched(f.job(m_wall.engine, {c.task}), a.stopped);
        expect_answering_displays();

        QVERIFY(run->finished());
        QCOMPARE(written_after(c.write), QString());
        QCOMPARE(run->error_code(), a.status);
        QCOMPARE(run->result().job_parameters.error_text, error_code_text(a.status));
    }

    // A display that answers it lacks the generator going out of use has
    // no patch left on there: its engine is switched, and a calibration
    // ends as ever.
    void a_generator_the_display_lacks_is_switched_past_data()
    {
        QTest::addColumn<int>("case_index");
        const auto index_of = [](const char *name) {
            const auto found = std::find_if(std::begin(kCases), std::end(kCases),
                                            [name](const switch_case &c) { return qstrcmp(c.name, name) == 0; });
            return int(found - std::begin(kCases));
        };
        QTest::newRow("engine's generator") << index_of("calibration, engine's patch off");
        QTest::newRow("plain generator") << index_of("calibration, plain patch off");
    }
    void a_generator_the_display_lacks_is_switched_past()
    {
        QFETCH(int, case_index);
        const switch_case &c = kCases[case_index];
        wall_task_fixture &f = *m_wall.fixture;
        prepare(c);
        QVERIFY(f.place_sensor(m_wall.engine));
        // From the read before the clearing write on, the generator is one
        // the display lacks: the placement check drove it before.
        sim_display *target = f.wall().with_display(m_wall.engine, [](sim_display &d) { return &d; });
        const quint16 code = code_of(c.write);
        int reads = 0;
        f.wall().hold_reply(m_wall.engine, [=](const sim_display &d) mutable {
            if (d.last_request == kSwitchRead && ++reads == c.switch_reads)
                target->controls.find(code)->read_only = true;
            return false;
        });
        const auto run = run_watched(f.job(m_wall.engine, {c.task}), false);

        QVERIFY(run->finished());
        QCOMPARE(run->error_code(), 0);
        QCOMPARE(f.writes(m_wall.engine, kEngineSwitch).value(0), c.use_engine ? kEngineOn : kEngineOff);
    }

    // Only a display that answers it lacks the engine has none to switch on.
    void a_display_without_the_engine_has_none_to_switch_on()
    {
        wall_task_fixture &f = *m_wall.fixture;
        const auto run = f.run(f.job(m_wall.plain, {JOB_TASK_INITIALIZE_DISPLAY_ENGINE}));

        QVERIFY(run->finished());
        QCOMPARE(run->error_code(), kNoEngine);
        QCOMPARE(run->result().job_parameters.error_text, error_code_text(kNoEngine));
        QCOMPARE(f.writes(m_wall.plain, kEngineSwitch), QList<int>());
    }

private:
    void prepare(const switch_case &c)
    {
        m_wall.fixture->wall().with_display(
            m_wall.engine, [&c](sim_display &d) { d.controls.force(kEngineSwitch, c.engine_on ? kEngineOn : kEngineOff); });
        m_wall.fixture->controller().controller().getPreferences()->SetUseQuillonEngine(c.use_engine);
    }

    // |c|'s write fails as |a| says: answered with an error from the start
    // (only writes of its value), or its reply damaged or missing each time
    // it goes out, from the read of the engine switch before it.
    // A stop comes while the refused write's reply is held.
    void fail_write(const switch_case &c, const failure_row &a)
    {
        simulated_wall &wall = m_wall.fixture->wall();
        const QByteArray write = c.write;
        if (a.fault == sim_fault_kind::none) {
            wall.refuse_writes(m_wall.engine, code_of(write), sim_fault::kForever, write.mid(5).toInt(nullptr, 16));
            if (a.stopped)
                wall.hold_reply(m_wall.engine, [write](const sim_display &d) { return d.last_request == write; });
            return;
        }
        // The wall asks whether to hold each reply under its lock, right
        // after the display took the request: the one moment to spoil the
        // display's next replies, whatever the time it takes this thread to
        // look.
        sim_display *target = wall.with_display(m_wall.engine, [](sim_display &d) { return &d; });
        int reads = 0;
        const sim_fault_kind fault = a.fault;
        wall.hold_reply(m_wall.engine, [=](const sim_display &d) mutable {
            if (d.last_request == kSwitchRead && ++reads == c.switch_reads)
                target->fault = sim_fault{fault, kSendsOfOneRequest, 0};
            return false;
        });
    }

    // Runs |job| on the engine model; with |stop_when_held| stops it at the
    // held reply. A job that looks for the sensor in vain is stopped.
    std::unique_ptr<job_recording> run_watched(const job_list_item &job, bool stop_when_held)
    {
        wall_task_fixture &f = *m_wall.fixture;
        const int display = m_wall.engine;
        return f.run_and_stop(job, [&f, &job, display, stop_when_held](const job_recording &run) {
            if (stop_when_held && f.wall().reply_held(display)) {
                f.pool().stop_job_by_id(job.job_id);
                f.wall().release_reply(display);
                return true;
            }
            return looks_for_the_sensor_in_vain(run);
        });
    }

    // The controls written after |write| that were not written up to it
    // (a give-back writes only those): what the task went on to change.
    QString written_after(const QByteArray &write)
    {
        const QList<QByteArray> frames = m_wall.fixture->frames(m_wall.engine);
        const int at = frames.indexOf(write);
        if (at < 0)
            return QStringLiteral("%1 was not written").arg(QString::fromLatin1(write));
        const auto code = [](const QByteArray &frame) {
            return frame.startsWith('E') ? frame.mid(1, 4) : QByteArray();
        };
        QSet<QByteArray> before;
        for (const QByteArray &frame : frames.mid(0, at + 1))
            before << code(frame);
        QStringList added;
        for (const QByteArray &frame : frames.mid(at + 1)) {
            const QByteArray written = code(frame);
            const QString text = hex(written.toInt(nullptr, 16));
            if (!written.isEmpty() && !before.contains(written) && !added.contains(text))
                added << text;
        }
        return added.join(QLatin1Char(' '));
    }

    plain_and_engine_wall m_wall;
};

QTEST_GUILESS_MAIN(tst_failed_engine_switches)
#include "tst_failed_engine_switches.moc"
