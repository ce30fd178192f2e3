// A display whose calibration a crash cut off is left as the crash left it:
// the plain patch on, the backlight dark. The next task on it finds first
// what the cut run found, so a calibration can find the sensor, a stop
// gives back what the display held before the crash, and no patch stays on.
#include "calibration/calibration_task.h"
#include "colour/CMonitorTracker.h"
#include "controller/MasterControl.h"
#include "controller/held_calibration_runs.h"
#include "controller/held_calibration_store.h"
#include "display_protocol/control_codes.h"
#include "display_protocol/wait_service.h"
#include "jobs/calibration_hold.h"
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

QByteArray write_frame(int code, int value)
{
    return QStringLiteral("E%1%2")
        .arg(code, 4, 16, QLatin1Char('0'))
        .arg(value, 4, 16, QLatin1Char('0'))
        .toUpper()
        .toLatin1();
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
        QCOMPARE(runs.wait_for_file(), 0);
        QCOMPARE(runs.size(), 0);
    }

private:
    // A job on the display that is noted as its run under way.
    job_list_item noted_job(const QList<qint32> &tasks)
    {
        job_list_item job = m_fixture->job(m_display, tasks);
        job.job_parameters.model_name = QString::fromLatin1(kModel);
        job.job_parameters.serial_number = m_serial;
        return job;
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
    QString m_serial;
};

QTEST_GUILESS_MAIN(tst_crash_cut_display)
#include "tst_crash_cut_display.moc"
