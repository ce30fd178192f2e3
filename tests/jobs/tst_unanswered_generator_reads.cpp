// Which test patch generator a display shows is told by its engine switch
// (0x1147): the engine's (0x2C8) while the engine is on, else the plain one
// (0x2C3). On a display whose engine is on but whose reads of the switch
// fail (an error answer, a damaged reply, none at all, a stop), each task
// that asks ends with that read's status before it drives or reads either
// generator, or switches the engine: the plain generator hides behind the
// engine's, so the placement check would look for the sensor for ever and a
// patch would go off in the wrong generator. A display that answers it lacks
// the switch shows the plain generator, as it always did.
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

#include <QtTest>

#include <memory>

namespace {

using namespace control_code;
using read_answer = sim_display::read_refusal::answer_kind;

const QByteArray kSwitchRead = "C1147";
constexpr int kEngineOff = 1;
constexpr int kEngineOn = 2;
constexpr int kPatchOff = 1;
constexpr int kPatchOn = 2;
constexpr int kGreySteps = 5;

// One question of which generator the display shows, in one task: the
// reads of the switch the display answers before that question's.
struct asked_case
{
    const char *name;
    qint32 task;
    int answered;
    const char *failed_left; // what the task did from the failed read on
};

const asked_case kCases[] = {
    {"calibration, placement check", JOB_TASK_CALIBRATE, 0, "on: none"},
    // After the placement check and the question whether it has the engine;
    // the placement check's patch goes off again.
    {"calibration, engine switch", JOB_TASK_CALIBRATE, 2, "2C8 off; on: none"},
    {"Measure primaries, generator found", JOB_TASK_MEASURE_PRIMARIES, 0, "on: none"},
    {"Measure primaries, placement check", JOB_TASK_MEASURE_PRIMARIES, 1, "on: none"},
    {"Measure primaries, engine switch", JOB_TASK_MEASURE_PRIMARIES, 3, "2C8 off; on: none"},
    {"Measure, patch switched off", JOB_TASK_MEASURE, 0, "on: none"},
    // After the question whether it has the engine.
    {"Verify, patterns", JOB_TASK_CHECK_CAPABILITIES, 1, "on: none"},
};

struct failure_row
{
    const char *name;
    read_answer answer;
    int status;
    bool stopped; // the job is stopped as the display refuses the read
};

const failure_row kFailures[] = {
    {"error answer", read_answer::refused, link_status::kRefused, false},
    {"damaged reply", read_answer::spoilt_check, link_status::kBadCheckByte, false},
    {"no answer", read_answer::silent, link_status::kNoByte, false},
    {"stopped at the read", read_answer::refused, JOB_RESULT_STOPPED, true},
};

// On a display that answers it lacks the switch: the task's result and
// what it did.
struct unsupported_case
{
    const char *name;
    qint32 task;
    bool engine_model; // its switch off
    int result;
    const char *left;
};

const unsupported_case kUnsupportedCases[] = {
    {"calibration", JOB_TASK_CALIBRATE, false, 0, "read 2C3; 2C3 on; 2C3 off; on: none"},
    {"Measure primaries", JOB_TASK_MEASURE_PRIMARIES, false, 0, "read 2C3; 2C3 on; 2C3 off; on: none"},
    {"Verify", JOB_TASK_CHECK_CAPABILITIES, false, 0, "read 2C3; on: none"},
    // The engine's procedures run on a model with the engine.
    {"Measure", JOB_TASK_MEASURE, true, 0, "read 2C3; on: none"},
};

QString hex(int code)
{
    return QString::number(code, 16).toUpper();
}

// A generator's read or write, or a write of the engine switch, as the
// text of what the task did; empty for other frames.
QString generator_frame(const QByteArray &frame)
{
    const auto on_off = [](const QByteArray &value, const char *on, const char *off) {
        const int v = value.toInt(nullptr, 16);
        return QString::fromLatin1(v == kPatchOn ? on : v == kPatchOff ? off : "?");
    };
    for (int code : {kPatchGenerator, kEnginePatchGenerator}) {
        const QByteArray body = QByteArray::number(code, 16).toUpper().rightJustified(4, '0');
        if (frame == 'C' + body)
            return QStringLiteral("read ") + hex(code);
        if (frame.startsWith('E' + body))
            return hex(code) + QLatin1Char(' ') + on_off(frame.mid(5), "on", "off");
    }
    if (frame.startsWith("E1147"))
        return QStringLiteral("engine ") + on_off(frame.mid(5), "on", "off");
    return QString();
}

} // namespace

class tst_unanswered_generator_reads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_wall.start();
        if (QTest::currentTestFailed())
            return;
        CPreferences &preferences = *m_wall.fixture->controller().controller().getPreferences();
        preferences.SetUseQuillonEngine(true);
        preferences.SetCalibrationMethod(0);
        preferences.SetBrightnessControlMode(0);
        preferences.SetCalibrationSteps(kGreySteps);
    }
    void cleanupTestCase() { m_wall.stop(); }
    void init()
    {
        m_wall.reset([](sim_display &d, bool with_engine) {
            d.refused_reads = {};
            d.lut = sim_lut_memory();
            d.controls.force(kPatchGenerator, kPatchOff);
            d.controls.force(kEnginePatchGenerator, kPatchOff);
            d.controls.force(kEngineSwitch, with_engine ? kEngineOn : kEngineOff);
            d.controls.force(kBrightness, 50);
        });
    }
    // A hold the task never came to would turn the next task's reads.
    void cleanup() { m_wall.release_holds(); }

    void each_question_in_each_task_data()
    {
        add_case_answer_rows(kCases, kFailures, "failure_index");
    }
    void each_question_in_each_task()
    {
        QFETCH(int, case_index);
        QFETCH(int, failure_index);
        const asked_case &c = kCases[case_index];
        const failure_row &a = kFailures[failure_index];
        wall_task_fixture &f = *m_wall.fixture;
        QVERIFY(f.place_sensor(m_wall.engine));
        fail_switch_reads(m_wall.engine, c.answered, a.answer, a.stopped);
        if (a.answer == read_answer::silent)
            wait_service::set_io_timeout_floor_ms(plain_and_engine_wall::kSilentFloorMs);
        if (a.stopped)
            wait_service::set_io_timeout_floor_ms(plain_and_engine_wall::kHeldReplyFloorMs);
        const auto run = run_watched(f.job(m_wall.engine, {c.task}), m_wall.engine, a.stopped);
        expect_answering_displays();

        QVERIFY(run->finished());
        QCOMPARE(left(m_wall.engine, c.answered), QString::fromLatin1(c.failed_left));
        QCOMPARE(run->error_code(), a.status);
        QCOMPARE(run->result().job_parameters.error_text, error_code_text(a.status));
    }

    // A display that answers it lacks the engine switch shows the plain
    // generator: each task drives or reads that one and ends as ever.
    void a_display_without_the_switch_shows_the_plain_generator_data()
    {
        QTest::addColumn<int>("case_index");
        for (int c = 0; c < int(std::size(kUnsupportedCases)); ++c)
            QTest::newRow(kUnsupportedCases[c].name) << c;
    }
    void a_display_without_the_switch_shows_the_plain_generator()
    {
        QFETCH(int, case_index);
        const unsupported_case &c = kUnsupportedCases[case_index];
        wall_task_fixture &f = *m_wall.fixture;
        const int display = c.engine_model ? m_wall.engine : m_wall.plain;
        f.wall().with_display(display, [](sim_display &d) { d.controls.force(kEngineSwitch, kEngineOff); });
        QVERIFY(f.place_sensor(display));
        f.wall().refuse_reads(display, kEngineSwitch, read_answer::unsupported);
        const auto run = run_watched(f.job(display, {c.task}), display, false);

        QVERIFY(run->finished());
        QCOMPARE(left(display, 0), QString::fromLatin1(c.left));
        QCOMPARE(run->error_code(), c.result);
    }

private:
    // Reads of the engine switch on |display| are answered as |answer| once
    // |answered| of them were answered; with |held|, the reply to the first
    // so answered is held back (for a stop).
    void fail_switch_reads(int display, int answered, read_answer answer, bool held)
    {
        simulated_wall &wall = m_wall.fixture->wall();
        if (answered == 0)
            wall.refuse_reads(display, kEngineSwitch, answer);
        if (answered == 0 && !held)
            return;
        // The wall asks whether to hold each reply under its lock, right
        // after the display took the request: the one moment to turn the
        // display's next reads, whatever the time it takes this thread to
        // look.
        sim_display *target = wall.with_display(display, [](sim_display &d) { return &d; });
        int reads = 0;
        wall.hold_reply(display, [=](const sim_display &d) mutable {
            if (d.last_request != kSwitchRead)
                return false;
            if (++reads == answered)
                target->refused_reads = {kEngineSwitch, answer, sim_fault::kForever};
            return held && reads == answered + 1;
        });
    }

    // Runs |job| on |display|; with |stop_when_held| stops it at the held
    // reply. A job that looks for the sensor in vain is stopped.
    std::unique_ptr<job_recording> run_watched(const job_list_item &job, int display, bool stop_when_held)
    {
        wall_task_fixture &f = *m_wall.fixture;
        return f.run_and_stop(job, [&f, &job, display, stop_when_held](const job_recording &run) {
            if (stop_when_held && f.wall().reply_held(display)) {
                f.pool().stop_job_by_id(job.job_id);
                f.wall().release_reply(display);
                return true;
            }
            return looks_for_the_sensor_in_vain(run);
        });
    }

    // What the task did with the generators and the engine switch after
    // the read of the switch that follows |answered| answered ones, each
    // once, in order; and the generators on at its end.
    QString left(int display, int answered)
    {
        wall_task_fixture &f = *m_wall.fixture;
        const QList<QByteArray> frames = f.frames(display);
        int from = -1;
        for (int reads = 0; reads <= answered; ++reads) {
            from = frames.indexOf(kSwitchRead, from + 1);
            if (from < 0)
                return QStringLiteral("the switch was read %1 times").arg(reads);
        }
        QStringList done;
        for (const QByteArray &frame : frames.mid(from + 1)) {
            const QString text = generator_frame(frame);
            if (!text.isEmpty() && !done.contains(text))
                done << text;
        }
        QStringList on;
        for (int code : {kPatchGenerator, kEnginePatchGenerator}) {
            if (f.control(display, code) == kPatchOn)
                on << hex(code);
        }
        done << QStringLiteral("on: ") + (on.isEmpty() ? QStringLiteral("none") : on.join(QLatin1Char(' ')));
        return done.join(QStringLiteral("; "));
    }

    plain_and_engine_wall m_wall;
};

QTEST_GUILESS_MAIN(tst_unanswered_generator_reads)
#include "tst_unanswered_generator_reads.moc"
