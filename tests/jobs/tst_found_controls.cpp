// What a run that gives its display back found there is kept for a crash
// only for the controls on one list, and a list of runs read back after a
// crash may name nothing else. Each task that keeps what it found, on each
// of its roads, writes no control the record would note that is not on the
// list: one that were would not be given back after a crash.
#include "calibration/calibration_task.h"
#include "colour/CMonitorTracker.h"
#include "controller/MasterControl.h"
#include "display_protocol/control_codes.h"
#include "display_protocol/found_controls.h"
#include "display_protocol/link_change_record.h"
#include "jobs/calibration_hold.h"
#include "jobs/job_task_type.h"
#include "shell/preferences.h"
#include "tests/jobs/installed_task.h"
#include "tests/jobs/wall_task_fixture.h"
#include "tests/support/table_calibration.h"

#include <QtTest>

#include <memory>

namespace {

using namespace control_code;

// One road of a task that keeps what it found.
struct road
{
    const char *name;
    const char *model;
    qint32 task;
    bool use_engine;
    int method;          // 0 lookup tables, 1 gains
    int brightness_mode; // 2: the brightness is left at its maximum
    int gamma_type;
};

constexpr int kTables = 0;
constexpr int kGains = 1;
constexpr int kEngineOn = 2;

const road kRoads[] = {
    {"calibration, tables", "VW-5530Q", JOB_TASK_CALIBRATE, false, kTables, 0, CTargetValue::kGammaPower},
    {"calibration, gains", "VW-5530Q", JOB_TASK_CALIBRATE, false, kGains, 0, CTargetValue::kGammaPower},
    {"calibration, DICOM", "VW-5530Q", JOB_TASK_CALIBRATE, false, kTables, 0, CTargetValue::kGammaDicom},
    {"calibration, brightness left", "VW-5530Q", JOB_TASK_CALIBRATE, false, kTables, 2, CTargetValue::kGammaPower},
    {"calibration, older model", "VW-4610C", JOB_TASK_CALIBRATE, false, kTables, 0, CTargetValue::kGammaPower},
    {"calibration, engine", "VW-5540QE", JOB_TASK_CALIBRATE, true, kTables, 0, CTargetValue::kGammaPower},
    {"calibration, engine, DICOM", "VW-5540QE", JOB_TASK_CALIBRATE, true, kTables, 0, CTargetValue::kGammaDicom},
    {"calibration, engine switched off", "VW-5540QE", JOB_TASK_CALIBRATE, false, kTables, 0,
     CTargetValue::kGammaPower},
    {"Measure primaries", "VW-5530Q", JOB_TASK_MEASURE_PRIMARIES, false, kTables, 0, CTargetValue::kGammaPower},
    {"Measure primaries, engine", "VW-5540QE", JOB_TASK_MEASURE_PRIMARIES, true, kTables, 0,
     CTargetValue::kGammaPower},
    {"Measure", "VW-5540QE", JOB_TASK_MEASURE, true, kTables, 0, CTargetValue::kGammaPower},
    {"Update Calibration", "VW-5540QE", JOB_TASK_UPDATE_CALIBRATION, true, kTables, 0, CTargetValue::kGammaPower},
};

// Written by Measure outside the record: kept in the display's record, not
// given back.
constexpr int kKeptInTheRecord[] = {kCornerSelect, kCornerArea, kCornerSize, kUniformityLevel};

bool kept_in_the_record(int code)
{
    return std::find(std::begin(kKeptInTheRecord), std::end(kKeptInTheRecord), code) != std::end(kKeptInTheRecord);
}

} // namespace

class tst_found_controls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<wall_task_fixture>();
        QVERIFY2(m_fixture->ready(), qPrintable(m_fixture->error()));
        QVERIFY(m_fixture->attach_sensor());
        m_calibration = std::make_unique<installed_task>(JOB_TASK_CALIBRATE, &calibrate_display);
    }
    void cleanupTestCase()
    {
        m_calibration.reset();
        m_fixture.reset();
    }

    void each_control_a_keeping_task_writes_is_kept_data()
    {
        QTest::addColumn<int>("road_index");
        for (int r = 0; r < int(std::size(kRoads)); ++r)
            QTest::newRow(kRoads[r].name) << r;
    }
    void each_control_a_keeping_task_writes_is_kept()
    {
        QFETCH(int, road_index);
        const road &r = kRoads[road_index];
        QVERIFY(gives_back(r.task) != give_back_moment::never);
        wall_task_fixture &f = *m_fixture;
        const int display = f.add_display(r.model);
        QVERIFY2(display >= 0, qPrintable(f.error()));
        f.wall().with_display(display, [](sim_display &d) { d.controls.force(kEngineSwitch, kEngineOn); });
        CPreferences &preferences = *f.controller().controller().getPreferences();
        preferences.SetUseQuillonEngine(r.use_engine);
        preferences.SetCalibrationMethod(r.method);
        preferences.SetBrightnessControlMode(r.brightness_mode);
        CTargetValue target = table_calibration::d65_power_target();
        target.SetGammaType(r.gamma_type);
        f.controller().controller().setTarget(target);
        f.controller().records().Clear();
        QVERIFY(f.place_sensor(display));
        f.wall().clear_log();

        const auto run = f.run_and_stop(f.job(display, {r.task}), &looks_for_the_sensor_in_vain);
        QVERIFY(run->finished());
        QCOMPARE(run->error_code(), 0);
        QStringList unkept;
        for (const QByteArray &frame : f.frames(display)) {
            if (!frame.startsWith('E'))
                continue;
            const int code = frame.mid(1, 4).toInt(nullptr, 16);
            if (link_change_record::records(code) && !kept_in_the_record(code) && !found_controls::listed(code))
                unkept << QString::fromLatin1(frame.mid(1, 4));
        }
        unkept.removeDuplicates();
        QCOMPARE(unkept, QStringList());
    }

private:
    std::unique_ptr<wall_task_fixture> m_fixture;
    std::unique_ptr<installed_task> m_calibration;
};

QTEST_GUILESS_MAIN(tst_found_controls)
#include "tst_found_controls.moc"
