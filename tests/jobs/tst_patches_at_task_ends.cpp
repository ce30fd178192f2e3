// A task that switches a patch generator on leaves it off however it ends,
// also on a display that takes the generator's writes but refuses to read
// it: off needs no earlier value. A setting no read found still cannot be
// given back, so the task fails and the display is left without its
// calibration, with a message that says why the read found nothing.
#include "calibration/calibration_task.h"
#include "colour/CMonitorTracker.h"
#include "controller/MasterControl.h"
#include "display_protocol/basic_monitor.h"
#include "display_protocol/control_codes.h"
#include "display_protocol/wait_service.h"
#include "jobs/calibration_hold.h"
#include "jobs/job_task_type.h"
#include "shell/error_code_table.h"
#include "shell/preferences.h"
#include "tests/jobs/installed_task.h"
#include "tests/jobs/wall_task_fixture.h"
#include "tests/support/table_calibration.h"

#include <QJsonObject>
#include <QtTest>

#include <array>
#include <functional>
#include <memory>

namespace {

// The displays always answer; a reply held for a stop is waited for.
constexpr qint64 kHeldReplyFloorMs = 30000;
const QByteArray kPlainModel = "VW-5530Q";
const QByteArray kEngineModel = "VW-5540QE";
constexpr int kPatchOff = 1;
constexpr int kPatchOn = 2;
constexpr int kEngineOff = 1;
constexpr int kSensorLost = -1003;

using read_answer = sim_display::read_refusal::answer_kind;

enum class generator { plain, engine };
enum class ending { stopped, failed };

int code_of(generator g)
{
    return g == generator::plain ? control_code::kPatchGenerator : control_code::kEnginePatchGenerator;
}

// What the task fails with once the give-back finds a setting no read found.
int unread_result(read_answer a)
{
    return a == read_answer::unsupported ? int(basic_monitor::kNotSupported) : int(basic_monitor::kEarlierValueUnread);
}

QByteArray write_frame(int code, int value)
{
    return QStringLiteral("E%1%2")
        .arg(code, 4, 16, QLatin1Char('0'))
        .arg(value, 4, 16, QLatin1Char('0'))
        .toUpper()
        .toLatin1();
}

// The instrument is lost at its sixth reading: after the placement check's
// four and the run's first, with the patch of the generator under test on.
QJsonObject instrument_lost()
{
    return {{"lose_device", QJsonObject{{"call", "i1d3MeasureXYZ"}, {"after", 5}, {"found_again", false}}}};
}

template <typename T>
struct named
{
    const char *name;
    T value;
};

const named<generator> kGenerators[] = {{"0x2C3", generator::plain}, {"0x2C8", generator::engine}};
const named<read_answer> kAnswers[] = {
    {"answered unsupported", read_answer::unsupported},
    {"error answer", read_answer::refused},
    {"damaged reply", read_answer::spoilt_check},
};
const named<ending> kEndings[] = {{"stopped", ending::stopped}, {"failed", ending::failed}};

// Whether display |d| is at the moment a run is stopped for the test: the
// patch of |g| up for the run's own measurement, past the placement check
// (which switches its patch off when it fails).
std::function<bool(const sim_display &)> run_measuring(generator g)
{
    if (g == generator::engine) {
        const QByteArray engine_patch_on = write_frame(control_code::kEnginePatchGenerator, kPatchOn);
        return [engine_patch_on](const sim_display &d) { return d.last_request == engine_patch_on; };
    }
    // The blue patch of the native measurement: the check shows red and green.
    return [](const sim_display &d) {
        const std::array<double, 3> &level = d.video.patch_level;
        return d.video.patch_on && level[0] == 0.0 && level[1] == 0.0 && level[2] > 0.0;
    };
}

} // namespace

class tst_patches_at_task_ends : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        wait_service::set_io_timeout_floor_ms(kHeldReplyFloorMs);
        m_fixture = std::make_unique<wall_task_fixture>();
        QVERIFY2(m_fixture->ready(), qPrintable(m_fixture->error()));
        m_plain = m_fixture->add_display(kPlainModel);
        m_engine = m_fixture->add_display(kEngineModel);
        QVERIFY2(m_engine >= 0, qPrintable(m_fixture->error()));
    }
    void cleanupTestCase() { m_fixture.reset(); }
    void init()
    {
        wall_task_fixture &f = *m_fixture;
        for (int display : {m_plain, m_engine}) {
            f.wall().with_display(display, [](sim_display &d) {
                d.refused_reads = {};
                d.controls.force(control_code::kPatchGenerator, kPatchOff);
                d.controls.force(control_code::kEnginePatchGenerator, kPatchOff);
                d.controls.force(control_code::kEngineSwitch, kEngineOff);
            });
        }
        f.wall().clear_log();
        f.controller().records().Clear();
        f.controller().controller().setTarget(table_calibration::d65_power_target());
    }

    // The measurement does its work, then cannot give back the generator it
    // switched on: it fails, saying why, and switches the patch off.
    void measuring_the_primaries_data()
    {
        QTest::addColumn<int>("patch_generator");
        QTest::addColumn<int>("read_failure");
        for (const auto &g : kGenerators)
            for (const auto &a : kAnswers)
                QTest::addRow("%s %s", g.name, a.name) << int(g.value) << int(a.value);
    }
    void measuring_the_primaries()
    {
        QFETCH(int, patch_generator);
        QFETCH(int, read_failure);
        const auto g = static_cast<generator>(patch_generator);
        const auto a = static_cast<read_answer>(read_failure);
        wall_task_fixture &f = *m_fixture;
        const int display = prepare(g, a, QJsonObject());
        QVERIFY2(display >= 0, qPrintable(f.error()));
        const auto run = f.run(f.job(display, {JOB_TASK_MEASURE_PRIMARIES}));
        QVERIFY(run->finished());
        QCOMPARE(f.writes(display, code_of(g)).value(0), kPatchOn);
        QCOMPARE(run->error_code(), unread_result(a));
        QCOMPARE(run->result().job_parameters.error_text, error_code_text(unread_result(a)));
        check_left(display, run->result());
    }

    // A calibration that ends early gives back what it changed: the
    // generator it switched on for its own measurement goes off though no
    // read found what it held, and the end stays the run's own.
    void a_calibration_ending_early_data()
    {
        QTest::addColumn<int>("patch_generator");
        QTest::addColumn<int>("read_failure");
        QTest::addColumn<int>("end");
        for (const auto &g : kGenerators)
            for (const auto &a : kAnswers)
                for (const auto &e : kEndings)
                    if (a.value != read_answer::spoilt_check)
                        QTest::addRow("%s %s, %s", g.name, a.name, e.name)
                            << int(g.value) << int(a.value) << int(e.value);
    }
    void a_calibration_ending_early()
    {
        QFETCH(int, patch_generator);
        QFETCH(int, read_failure);
        QFETCH(int, end);
        const auto g = static_cast<generator>(patch_generator);
        const auto a = static_cast<read_answer>(read_failure);
        const bool stopped = static_cast<ending>(end) == ending::stopped;
        wall_task_fixture &f = *m_fixture;
        const int display = prepare(g, a, stopped ? QJsonObject() : instrument_lost());
        QVERIFY2(display >= 0, qPrintable(f.error()));
        const installed_task calibration(JOB_TASK_CALIBRATE, &calibrate_display);
        const job_list_item job = f.job(display, {JOB_TASK_CALIBRATE});
        const auto run = stopped ? f.stop_at_held_reply(job, display, run_measuring(g)) : f.run(job);
        QVERIFY(run->finished());
        QCOMPARE(f.writes(display, code_of(g)).value(0), kPatchOn);
        // The run's own end, not the give-back's.
        QCOMPARE(run->error_code(), stopped ? int(JOB_RESULT_STOPPED) : kSensorLost);
        check_left(display, run->result());
    }

private:
    // Display of |g|'s generator, the sensor (with |instrument| settings)
    // on it, reads of that generator answered as |a| says; the preferences
    // choose the engine for 0x2C8.
    int prepare(generator g, read_answer a, const QJsonObject &instrument)
    {
        wall_task_fixture &f = *m_fixture;
        const int display = g == generator::plain ? m_plain : m_engine;
        CPreferences &preferences = *f.controller().controller().getPreferences();
        preferences.SetUseQuillonEngine(g == generator::engine);
        preferences.SetCalibrationMethod(0);
        preferences.SetBrightnessControlMode(0);
        f.wall().refuse_reads(display, static_cast<quint16>(code_of(g)), a);
        if (!f.attach_sensor(instrument) || !f.place_sensor(display))
            return -1;
        return display;
    }

    // The patches off (the engine's where there is one), the engine as
    // found, the display without its calibration.
    void check_left(int display, const job_list_item &result)
    {
        wall_task_fixture &f = *m_fixture;
        QCOMPARE(f.control(display, control_code::kPatchGenerator), kPatchOff);
        if (display == m_engine) {
            QCOMPARE(f.control(display, control_code::kEnginePatchGenerator), kPatchOff);
            QCOMPARE(f.control(display, control_code::kEngineSwitch), kEngineOff);
        }
        QCOMPARE(result.job_parameters.calibration_hold, qint32(kCalibrationNotHeld));
        QCOMPARE(calibration_word_after(result), calibration_word::not_held);
    }

    std::unique_ptr<wall_task_fixture> m_fixture;
    int m_plain = -1;
    int m_engine = -1;
};

QTEST_GUILESS_MAIN(tst_patches_at_task_ends)
#include "tst_patches_at_task_ends.moc"
