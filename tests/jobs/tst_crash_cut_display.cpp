// A display whose calibration a crash cut off is left as the crash left it:
// the plain patch on, the backlight dark. The next task on it finds first
// what the cut run found, so a calibration can find the sensor, a stop
// gives back what the display held before the crash, and no patch stays on.
#include "calibration/calibration_task.h"
#include "colour/CMonitorTracker.h"
#include "controller/MasterControl.h"
#include "controller/held_calibration_runs.h"
#include "controller/held_calibration_store.h"
#include "display_protocol/basic_monitor.h"
#include "display_protocol/control_codes.h"
#include "display_protocol/link_status.h"
#include "display_protocol/wait_service.h"
#include "jobs/calibration_hold.h"
#include "jobs/cut_run_words.h"
#include "jobs/job_task_type.h"
#include "shell/preferences.h"
#include "tests/jobs/installed_task.h"
#include "tests/jobs/wall_task_fixture.h"
#include "tests/support/table_calibration.h"

#include <QFile>
#include <QtTest>

#include <memory>

namespace {

// The displays always answer; a reply held for a stop is waited for.
constexpr qint64 kHeldReplyFloorMs = 30000;
const QByteArray kModel = "VW-5530Q";
constexpr int kPatchOff = 1;
constexpr int kPatchOn = 2;
constexpr int kOperatorsBrightness = 70;

QByteArray hex4(int value)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(4, '0');
}

QByteArray write_frame(int code, int value)
{
    return 'E' + hex4(code) + hex4(value);
}

QByteArray read_file(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write_file(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

enum class next_task { calibrated, cancelled, measured };

const QByteArray kEngineModel = "VW-5540QE";
constexpr int kEngineOff = 1;
constexpr int kEngineOn = 2;
using write_answer = sim_display::write_refusal::answer_kind;

// A task that first gives back what a crash left, on a display of the
// plain model or the one with the engine.
struct giving_back_task
{
    const char *name;
    qint32 task;
    bool engine_model;
};

const giving_back_task kGivingBackTasks[] = {
    {"calibration", JOB_TASK_CALIBRATE, false},
    {"Measure primaries", JOB_TASK_MEASURE_PRIMARIES, false},
    {"Restore Calibration", JOB_TASK_RESTORE_CALIBRATION_SETTINGS, false},
    {"Verify", JOB_TASK_CHECK_CAPABILITIES, false},
    {"calibration, engine", JOB_TASK_CALIBRATE, true},
    {"Measure, engine", JOB_TASK_MEASURE, true},
    {"Verify, engine", JOB_TASK_CHECK_CAPABILITIES, true},
};

// The found controls each model's rows refuse in turn.
const int kPlainRefused[] = {control_code::kBrightness, control_code::kPatchGenerator, control_code::kVideoGainRed};
const int kEngineRefused[] = {control_code::kEnginePatchGenerator, control_code::kEngineSwitch,
                              control_code::kBrightness};

// How a write is refused, and the status a task ends with.
struct refusal_kind
{
    const char *name;
    write_answer answer;
    int status;
};

const refusal_kind kRefusals[] = {
    {"error answer", write_answer::refused, link_status::kRefused},
    {"not supported", write_answer::unsupported, basic_monitor::kNotSupported},
};

// The writes (set parameter) and saves among |frames|.
QList<QByteArray> writes_and_saves(const QList<QByteArray> &frames)
{
    QList<QByteArray> out;
    for (const QByteArray &frame : frames)
        if (frame.startsWith('E') || frame == "A0C")
            out << frame;
    return out;
}

// The writes a give-back of |found| makes, the last found first.
QList<QByteArray> give_back_frames(const found_settings &found)
{
    QList<QByteArray> out;
    for (auto c = found.controls.crbegin(); c != found.controls.crend(); ++c)
        out << write_frame(c->code, c->value.value_or(kPatchOff));
    return out;
}

} // namespace

class tst_crash_cut_display : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        wait_service::set_io_timeout_floor_ms(kHeldReplyFloorMs);
        m_fixture = std::make_unique<wall_task_fixture>();
        QVERIFY2(m_fixture->ready(), qPrintable(m_fixture->error()));
        m_display = m_fixture->add_display(kModel);
        QVERIFY2(m_display >= 0, qPrintable(m_fixture->error()));
        m_engine_display = m_fixture->add_display(kEngineModel);
        QVERIFY2(m_engine_display >= 0, qPrintable(m_fixture->error()));
        wall_task_fixture &f = *m_fixture;
        CPreferences &preferences = *f.controller().controller().getPreferences();
        preferences.SetUseQuillonEngine(false);
        preferences.SetCalibrationMethod(0);
        preferences.SetBrightnessControlMode(0);
        f.controller().controller().setTarget(table_calibration::d65_power_target());
        QVERIFY(f.attach_sensor());
        QVERIFY(f.place_sensor(m_display));
    }
    void cleanupTestCase() { m_fixture.reset(); }

    // After the crash and the next start, the next task on the display: a
    // calibration ends calibrated, a stopped one and a measurement give
    // back what the display held before the crash; the patch is off at
    // every end, and the cut run is given back once.
    void the_next_task_finds_what_the_cut_run_found_data()
    {
        QTest::addColumn<int>("task");
        QTest::newRow("calibrated") << int(next_task::calibrated);
        QTest::newRow("cancelled") << int(next_task::cancelled);
        QTest::newRow("measured") << int(next_task::measured);
    }
    void the_next_task_finds_what_the_cut_run_found()
    {
        QFETCH(int, task);
        wall_task_fixture &f = *m_fixture;
        const installed_task calibration(JOB_TASK_CALIBRATE, &calibrate_display);
        cut_a_calibration_off();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f.control(m_display, control_code::kPatchGenerator), kPatchOn);
        QCOMPARE(f.control(m_display, control_code::kBrightness), 0);

        f.wall().clear_log();
        std::unique_ptr<job_recording> run;
        switch (static_cast<next_task>(task)) {
        case next_task::calibrated:
            run = f.run_and_stop(noted_job({JOB_TASK_CALIBRATE}), &looks_for_the_sensor_in_vain);
            QCOMPARE(run->error_code(), 0);
            // Held once its table follows, as after any calibration.
            QVERIFY(calibration_word_after(run->result()) == calibration_word::calibrated_table_to_follow
                    || calibration_word_after(run->result()) == calibration_word::calibrated);
            break;
        case next_task::cancelled:
            // Stopped as the placement check shows its first patch.
            run = f.stop_at_held_reply(noted_job({JOB_TASK_CALIBRATE}), m_display, [](const sim_display &d) {
                return d.last_request == write_frame(control_code::kPatchGenerator, kPatchOn);
            });
            QCOMPARE(run->error_code(), int(JOB_RESULT_STOPPED));
            QCOMPARE(f.control(m_display, control_code::kBrightness), kOperatorsBrightness);
            break;
        case next_task::measured:
            run = f.run_and_stop(noted_job({JOB_TASK_MEASURE_PRIMARIES}), &looks_for_the_sensor_in_vain);
            QCOMPARE(run->error_code(), 0);
            QCOMPARE(f.control(m_display, control_code::kBrightness), kOperatorsBrightness);
            break;
        }
        QVERIFY(run->finished());
        QCOMPARE(f.control(m_display, control_code::kPatchGenerator), kPatchOff);
        held_calibration_runs &runs = *f.controller().controller().getRunsUnderWay();
        QVERIFY(!runs.cut_run(QString::fromLatin1(kModel), m_serial));
        // The job's note goes once its thread has ended.
        QTRY_COMPARE(runs.size(), 0);
        QCOMPARE(runs.wait_for_file(), 0);
    }

    // A display that does not take a found value back ends the task with
    // that write's status and words before the task writes anything of its
    // own; what it did not take stays noted, on the disk too, and the next
    // task, once the display takes it, gives it back before a calibration
    // that ends calibrated with the patch off.
    void a_value_the_display_does_not_take_back_stays_noted_data()
    {
        QTest::addColumn<int>("task_index");
        QTest::addColumn<int>("refused");
        QTest::addColumn<int>("refusal_index");
        for (int t = 0; t < int(std::size(kGivingBackTasks)); ++t) {
            const giving_back_task &task = kGivingBackTasks[t];
            const QList<int> refused = task.engine_model
                                           ? QList<int>(std::begin(kEngineRefused), std::end(kEngineRefused))
                                           : QList<int>(std::begin(kPlainRefused), std::end(kPlainRefused));
            for (const int code : refused)
                for (int r = 0; r < int(std::size(kRefusals)); ++r)
                    QTest::addRow("%s, %s, %s", task.name, hex4(code).constData(), kRefusals[r].name)
                        << t << code << r;
        }
    }
    void a_value_the_display_does_not_take_back_stays_noted()
    {
        QFETCH(int, task_index);
        QFETCH(int, refused);
        QFETCH(int, refusal_index);
        const giving_back_task &task = kGivingBackTasks[task_index];
        const refusal_kind &refusal = kRefusals[refusal_index];
        wall_task_fixture &f = *m_fixture;
        const installed_task calibration(JOB_TASK_CALIBRATE, &calibrate_display);
        const int display = task.engine_model ? m_engine_display : m_display;
        found_settings found;
        cut_off_as_found(display, found);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(f.place_sensor(display));
        f.wall().refuse_writes(display, quint16(refused), sim_fault::kForever,
                               sim_display::write_refusal::kAnyValue, refusal.answer);
        f.wall().clear_log();
        const auto run = f.run_and_stop(noted_job(display, {task.task}), &looks_for_the_sensor_in_vain);
        f.wall().refuse_writes(display, quint16(refused), 0);

        QVERIFY(run->finished());
        QCOMPARE(run->error_code(), refusal.status);
        QCOMPARE(run->result().job_parameters.error_text, cut_run_not_given_back_text(refused, refusal.status));
        // Given back the last changed first, up to the one refused.
        found_settings tried = found;
        tried.controls = found.controls.mid(found.index_of(refused));
        QCOMPARE(writes_and_saves(f.frames(display)), give_back_frames(tried));
        found_settings left = found;
        left.controls = found.controls.mid(0, found.index_of(refused) + 1);
        QCOMPARE(f.control(display, refused), found_value_crashed(display, refused));
        held_calibration_runs &runs = *f.controller().controller().getRunsUnderWay();
        QCOMPARE(runs.cut_run(model_of(display), serial_of(display)), std::optional<found_settings>(left));
        QCOMPARE(runs.wait_for_file(), 0);
        held_calibration_store on_disk(held_calibration_store::runs_under_way_path());
        QCOMPARE(on_disk.load(), 0);
        QCOMPARE(on_disk.found(model_of(display), serial_of(display)), left);

        f.wall().clear_log();
        const auto next = f.run_and_stop(noted_job(display, {JOB_TASK_CALIBRATE}), &looks_for_the_sensor_in_vain);
        QVERIFY(next->finished());
        QCOMPARE(next->error_code(), 0);
        QCOMPARE(writes_and_saves(f.frames(display)).mid(0, left.controls.size()), give_back_frames(left));
        QCOMPARE(f.control(display, control_code::kPatchGenerator), kPatchOff);
        if (task.engine_model)
            QCOMPARE(f.control(display, control_code::kEnginePatchGenerator), kPatchOff);
        QVERIFY(!runs.cut_run(model_of(display), serial_of(display)));
        // The job's note goes once its thread has ended.
        QTRY_COMPARE(runs.size(), 0);
        QCOMPARE(runs.wait_for_file(), 0);
    }

    // The road after a crash is the restore, then Verify All: Verify gives
    // back what the cut run found before it asks, so no patch the crash
    // left stays on the wall while the tile reads verified, and the display
    // leaves the list of runs (its word stays until a restore or a
    // calibration clears it).
    void verify_gives_back_what_a_crash_left_data()
    {
        QTest::addColumn<bool>("engine_model");
        QTest::newRow("plain") << false;
        QTest::newRow("engine") << true;
    }
    void verify_gives_back_what_a_crash_left()
    {
        QFETCH(bool, engine_model);
        wall_task_fixture &f = *m_fixture;
        const int display = engine_model ? m_engine_display : m_display;
        found_settings found;
        cut_off_as_found(display, found);
        if (QTest::currentTestFailed())
            return;
        f.wall().clear_log();
        const auto run = f.run(noted_job(display, {JOB_TASK_CHECK_CAPABILITIES}));
        QVERIFY(run->finished());
        QCOMPARE(run->error_code(), 0);
        QCOMPARE(run->result().job_parameters.verify_status, 1);
        QCOMPARE(writes_and_saves(f.frames(display)).mid(0, found.controls.size()), give_back_frames(found));
        for (const found_settings::control &c : found.controls)
            QCOMPARE(f.control(display, c.code), *c.value);
        MasterControl &program = f.controller().controller();
        QVERIFY(!program.getRunsUnderWay()->cut_run(model_of(display), serial_of(display)));
        QCOMPARE(program.getRunsUnderWay()->wait_for_file(), 0);
        QCOMPARE(program.getRunsUnderWay()->size(), 0);
        QVERIFY(program.getHeldCalibrations()->not_held(model_of(display), serial_of(display)));
    }

    // A list of runs that names what no run keeps (the power, an input, a
    // factory reset, an engine procedure) was not written by the program:
    // it is set aside whole, and nothing of it reaches a display.
    void a_runs_file_naming_other_controls_reaches_no_display()
    {
        wall_task_fixture &f = *m_fixture;
        MasterControl &program = f.controller().controller();
        QCOMPARE(program.getRunsUnderWay()->wait_for_file(), 0);
        f.wall().with_display(m_display, [](sim_display &d) {
            d.controls.force(control_code::kPatchGenerator, kPatchOff);
            d.controls.force(control_code::kBrightness, kOperatorsBrightness);
        });
        const QList<std::array<qint32, 2>> hostile = {
            {control_code::kBrightness, 65}, {control_code::kPowerMode, 4},    {control_code::kInputSource, 17},
            {control_code::kRestoreFactoryColor, 1}, {control_code::kEngineProcedure, 13},
            {control_code::kEngineState, 1},  {control_code::kPowerSave, 1},
        };
        QByteArray bytes;
        {
            QDataStream stream(&bytes, QIODevice::WriteOnly);
            stream.setVersion(QDataStream::Qt_4_6);
            stream << quint32(held_calibration_store::kMagic) << qint32(102) << qint32(1)
                   << model_of(m_display) << serial_of(m_display) << qint32(1) << qint32(hostile.size());
            for (const auto &control : hostile)
                stream << control[0] << qint32(1) << control[1] << qint32(0);
            stream << qint32(0);
        }
        const QString runs_path = held_calibration_store::runs_under_way_path();
        QVERIFY(write_file(runs_path, bytes));
        QCOMPARE(program.getRunsUnderWay()->load_into(*program.getHeldCalibrations()), -1503);
        QVERIFY(!program.getRunsUnderWay()->cut_run(model_of(m_display), serial_of(m_display)));

        QVERIFY(f.place_sensor(m_display));
        f.wall().clear_log();
        for (const qint32 task : {JOB_TASK_CHECK_CAPABILITIES, JOB_TASK_MEASURE_PRIMARIES}) {
            const auto run = f.run_and_stop(noted_job(m_display, {task}), &looks_for_the_sensor_in_vain);
            QVERIFY(run->finished());
            QCOMPARE(run->error_code(), 0);
        }
        for (const auto &control : hostile.mid(1))
            QVERIFY2(f.writes(m_display, control[0]).isEmpty(), hex4(control[0]).constData());
        QVERIFY(!f.writes(m_display, control_code::kBrightness).contains(65));
        QCOMPARE(f.control(m_display, control_code::kBrightness), kOperatorsBrightness);
    }

private:
    // A job on the display that is noted as its run under way.
    job_list_item noted_job(const QList<qint32> &tasks) { return noted_job(m_display, tasks); }
    job_list_item noted_job(int display, const QList<qint32> &tasks)
    {
        job_list_item job = m_fixture->job(display, tasks);
        job.job_parameters.model_name = model_of(display);
        job.job_parameters.serial_number = serial_of(display);
        return job;
    }
    QString model_of(int display) const
    {
        return QString::fromLatin1(display == m_engine_display ? kEngineModel : kModel);
    }
    QString serial_of(int display)
    {
        return m_fixture->wall().with_display(display,
                                              [](sim_display &d) { return QString::fromLatin1(d.serial_number); });
    }

    // The display as a crash cut a calibration of it off, and the list of
    // runs as the next start reads it: what that run found (the patch off,
    // the operator's brightness and, on the plain model, red gain; the
    // engine off with its patch), and the run's own settings still on it.
    void cut_off_as_found(int display, found_settings &found)
    {
        using namespace control_code;
        wall_task_fixture &f = *m_fixture;
        f.controller().records().Clear();
        found = found_settings();
        const auto control = [](int code, int value) { return found_settings::control{code, value, 0}; };
        found.controls << control(kPatchGenerator, kPatchOff);
        if (display == m_engine_display)
            found.controls << control(kEngineSwitch, kEngineOff) << control(kEnginePatchGenerator, kPatchOff);
        found.controls << control(kBrightness, kOperatorsBrightness);
        if (display != m_engine_display)
            found.controls << control(kVideoGainRed, m_red_gain_found);
        f.wall().with_display(display, [&](sim_display &d) {
            for (const found_settings::control &c : found.controls)
                d.controls.force(quint16(c.code), quint16(found_value_crashed(display, c.code)));
        });
        MasterControl &program = f.controller().controller();
        const QString runs_path = held_calibration_store::runs_under_way_path();
        {
            QCOMPARE(program.getRunsUnderWay()->wait_for_file(), 0);
            held_calibration_store list(runs_path);
            list.set_word(model_of(display), serial_of(display), not_applied_word::restorable);
            list.set_found(model_of(display), serial_of(display), found);
            QCOMPARE(list.wait_for_file(), 0);
        }
        // The next start.
        QCOMPARE(program.getRunsUnderWay()->load_into(*program.getHeldCalibrations()), 0);
        QCOMPARE(program.getRunsUnderWay()->cut_run(model_of(display), serial_of(display)),
                 std::optional<found_settings>(found));
    }
    // What the cut run left in |code| of |display|.
    int found_value_crashed(int display, int code) const
    {
        using namespace control_code;
        switch (code) {
        case kPatchGenerator:
            // Behind the engine's patch, the plain one was switched off.
            return display == m_engine_display ? kPatchOff : kPatchOn;
        case kEnginePatchGenerator:
            return kPatchOn;
        case kEngineSwitch:
            return kEngineOn;
        case kBrightness:
            return 0;
        case kVideoGainRed:
            return m_red_gain_crashed;
        }
        return 0;
    }

    // A calibration of the display killed as it measures the dark backlight
    // with its patch on: what the disk held then, and the display as the
    // run left it, are what the next start finds.
    void cut_a_calibration_off()
    {
        wall_task_fixture &f = *m_fixture;
        f.controller().records().Clear();
        m_serial = f.wall().with_display(m_display, [](sim_display &d) {
            d.controls.force(control_code::kPatchGenerator, kPatchOff);
            d.controls.force(control_code::kBrightness, kOperatorsBrightness);
            return QString::fromLatin1(d.serial_number);
        });
        const QString runs_path = held_calibration_store::runs_under_way_path();
        QByteArray on_disk;
        const auto run = f.stop_at_held_reply(
            noted_job({JOB_TASK_CALIBRATE}), m_display,
            [](const sim_display &d) { return d.last_request == write_frame(control_code::kBrightness, 0); },
            [&] { on_disk = read_file(runs_path); });
        QVERIFY(run->finished());
        QVERIFY(!on_disk.isEmpty());
        // Killed: nothing was given back, the note of the run stays.
        f.wall().with_display(m_display, [](sim_display &d) {
            d.controls.force(control_code::kPatchGenerator, kPatchOn);
            d.controls.force(control_code::kBrightness, 0);
        });
        MasterControl &program = f.controller().controller();
        QCOMPARE(program.getRunsUnderWay()->wait_for_file(), 0);
        QVERIFY(write_file(runs_path, on_disk));
        // The next start.
        QCOMPARE(program.getRunsUnderWay()->load_into(*program.getHeldCalibrations()), 0);
        QVERIFY(program.getHeldCalibrations()->not_held(QString::fromLatin1(kModel), m_serial));
        QVERIFY(program.getRunsUnderWay()->cut_run(QString::fromLatin1(kModel), m_serial));
    }

    std::unique_ptr<wall_task_fixture> m_fixture;
    int m_display = -1;
    int m_engine_display = -1;
    QString m_serial;
    int m_red_gain_found = 180;
    int m_red_gain_crashed = 255;
};

QTEST_GUILESS_MAIN(tst_crash_cut_display)
#include "tst_crash_cut_display.moc"
