/*
 * A Qt Test suite that drives the main window's target-editing paths against a headless wall
 * controller. Most tests build a wall whose displays hold stored calibration records and set an
 * old target. They then apply a new one through the window while modal_box_answerer scripts the
 * answers to each message box. Finally they check the question texts, the target the controller
 * keeps, the displays still calibrated, the restore jobs and the records' modified flag. init
 * installs a pool of fake workers whose gate logs each job into job_log instead of reaching a
 * display. The last test uses a real pool and a simulated wall over loopback endpoints, and
 * compares display state after two identical runs.
 */
#include "colour/CColorTemperature.h"
#include "colour/CMonitorTracker.h"
#include "colour/CTargetValue.h"
#include "colour/luminance_units.h"
#include "controller/color_calc_utils.h"
#include "controller/layout_manager.h"
#include "display_protocol/wait_service.h"
#include "jobs/QueryThreadPool.h"
#include "jobs/job_task_type.h"
#include "main_window_fixture.h"
#include "progress_dialog_watch.h"
#include "shell/string_resource.h"
#include "simulator/loopback_block.h"
#include "simulator/simulated_wall.h"
#include "tests/display_protocol/wall_fixture.h"
#include "tests/jobs/fake_worker.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtTest>

#include <cmath>

namespace {

const QDateTime kCalibrated(QDate(2024, 3, 1), QTime(9, 30), Qt::UTC);

// Display indexes in the wall; kWallSize follows the four real displays and is passed to
// create_wall as the wall size, so each enumerator before it names one slot.
enum wall_display { kTableDisplay, kGainDisplay, kEngineTableDisplay, kUncalibrated, kWallSize };

// Each kind selects an old/new target pair from targets().
enum change_kind { kUnchanged, kCurve, kCurveAndContrast, kNativeContrast, kWhite };

// Builds a measured record stamped with kCalibrated. build_measured_wall clears this timestamp to
// make a record uncalibrated. With engine set, capability word A becomes 1, which is what
// separates kEngineTableDisplay from kTableDisplay in the curve-and-contrast row.
CAdjustValue calibrated_record(qint16 mode, bool engine)
{
    CAdjustValue record = headless_controller::measured_record(CCIEXYZ(41, 21, 2), CCIEXYZ(36, 72, 12),
                                                              CCIEXYZ(18, 7, 95));
    record.SetCalibrationDateTime(kCalibrated);
    record.SetCalibrationMode(mode);
    record.SetCapabilityWordA(engine ? 1 : 0);
    return record;
}

// All other target fields keep their defaults, so two results differ only in the three given
// values.
CTargetValue specified_target(int gamma_type, double gamma, quint32 contrast)
{
    CTargetValue target;
    target.SetIntensityMode(CTargetValue::kIntensitySpecified);
    target.SetGammaType(gamma_type);
    target.SetGamma(gamma);
    target.SetContrastRatio(contrast);
    return target;
}

// Returns {old, new}, where each new target differs from the 2.2 power target in one listed
// respect. kCurveAndContrast and kNativeContrast are the exceptions that also change the contrast.
QPair<CTargetValue, CTargetValue> targets(change_kind change)
{
    const CTargetValue power = specified_target(CTargetValue::kGammaPower, 2.2, 1000);
    switch (change) {
    case kUnchanged:
        return {power, power};
    case kCurve:
        return {power, specified_target(CTargetValue::kGammaPower, 2.4, 1000)};
    case kCurveAndContrast:
        return {power, specified_target(CTargetValue::kGammaPower, 2.4, 2000)};
    case kNativeContrast:
        return {specified_target(CTargetValue::kGammaNative, 0, 1000),
                specified_target(CTargetValue::kGammaNative, 0, 2000)};
    case kWhite: {
        CTargetValue whiter = power;
        whiter.SetWhitePoint(CColorTemperature(quint16(5000)));
        return {power, whiter};
    }
    }
    // Reached only for a value outside the enum; both targets are then default-constructed.
    return {};
}

// Tests equality through operator!= in both argument orders; the targets match only if neither
// order reports a difference.
bool same_target(const CTargetValue &a, const CTargetValue &b)
{
    return !(a != b) && !(b != a);
}

// The restore jobs the progress dialog hands to the pool, by position.
class job_log
{
public:
    // Runs from the gate's outcome callback, which may be on a pool thread, hence the lock;
    // position and task list are appended as a pair.
    void add(const job_list_item &job)
    {
        QMutexLocker lock(&m_mutex);
        m_positions.append(job.position);
        m_tasks.append(job.task_list);
    }
    // Returns a sorted copy because jobs finish in no fixed order across workers; the expected
    // lists in change_data are written ascending.
    QList<int> positions() const
    {
        QMutexLocker lock(&m_mutex);
        QList<int> sorted = m_positions;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_positions.clear();
        m_tasks.clear();
    }
    // Left in arrival order: change() only checks that every entry is the single restore task, so
    // order does not matter.
    QList<QList<qint32>> tasks() const
    {
        QMutexLocker lock(&m_mutex);
        return m_tasks;
    }

private:
    // Mutable so the const readers can lock it.
    mutable QMutex m_mutex;
    QList<int> m_positions;
    QList<QList<qint32>> m_tasks;
};

} // namespace

// Registers the button list so QTest data columns and QFETCH can carry it.
Q_DECLARE_METATYPE(QList<QMessageBox::StandardButton>)

class tst_target_change : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void change_data();
    void change();
    void first_maximum_matching_value_is_stored_without_a_question();
    void changed_maximum_matching_value_asks_data();
    void changed_maximum_matching_value_asks();
    void failed_computation_data();
    void failed_computation();
    void change_applied_twice_leaves_the_displays_as_once();

private:
    void build_wall(bool calibrated);
    void build_measured_wall(bool calibrated);
    // Read after an apply to see which of the two targets the controller ended up with.
    CTargetValue target() const { return m_fixture->wall().controller().getTarget(); }

    // The gate outlives the fixture's controller, which owns the pool.
    std::unique_ptr<fake_worker_gate> m_gate;
    std::unique_ptr<main_window_fixture> m_fixture;
    // Filled from the gate callback installed in init, which captures this.
    job_log m_jobs;
};

void tst_target_change::init()
{
    // A fresh gate per test, created before the fixture so the pool built from it never outlives
    // it.
    m_gate = std::make_unique<fake_worker_gate>();
    m_gate->release_all();
    // Every job a fake worker receives is logged here for change() to compare.
    m_gate->set_outcome([this](job_list_item &job) { m_jobs.add(job); });
    m_fixture = std::make_unique<main_window_fixture>();
    // Replaces the controller's pool so restore jobs go to fake workers limited to kMaxRunning at
    // a time.
    m_fixture->wall().controller().setQueryThreadPool(
        new QueryThreadPool(fake_workers(*m_gate), QueryThreadPool::kMaxRunning));
    // Cleared after the fixture is built, so only jobs from the test body are compared.
    m_jobs.clear();
}

void tst_target_change::cleanup()
{
    // The fixture, and the pool its controller owns, must go before the gate the workers use.
    m_fixture.reset();
    m_gate.reset();
}

// With calibrated false the first three displays get no record at all; kUncalibrated always gets
// an empty record.
void tst_target_change::build_wall(bool calibrated)
{
    headless_controller &wall = m_fixture->wall();
    wall.create_wall(kWallSize, 1);
    if (calibrated) {
        wall.store_record(kTableDisplay, calibrated_record(CAdjustValue::kModeLookupTable, false));
        wall.store_record(kGainDisplay, calibrated_record(CAdjustValue::kModeGains, false));
        wall.store_record(kEngineTableDisplay, calibrated_record(CAdjustValue::kModeLookupTable, true));
    }
    wall.store_record(kUncalibrated, CAdjustValue());
    // Setup storage must not count toward the modified column that change() checks.
    wall.records().SetModified(false);
}

void tst_target_change::change_data()
{
    QTest::addColumn<bool>("calibrated");
    QTest::addColumn<int>("change");
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
    QTest::addColumn<QList<int>>("questions");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QList<int>>("still_calibrated");
    QTest::addColumn<QList<int>>("restored");
    QTest::addColumn<bool>("modified");

    using B = QMessageBox;
    const QList<int> all{kTableDisplay, kGainDisplay, kEngineTableDisplay};
    const QList<int> none;
    // String resource ids of the two questions, in the order they are expected to be asked;
    // change() compares their texts with what the boxes showed.
    const QList<int> both{724, 707};
    QTest::newRow("nothing calibrated: stored at once")
        << false << int(kWhite) << QList<B::StandardButton>() << none << true << none << none << false;
    QTest::newRow("unchanged target: nothing asked")
        << true << int(kUnchanged) << QList<B::StandardButton>() << none << true << all << none << false;
    // Trace: the curve changes and both answers are Yes, so the gain display drops from the
    // calibrated list. The two table displays stay calibrated, each gets one restore job, and the
    // records become modified.
    QTest::newRow("curve, restore Yes, recalibrate Yes")
        << true << int(kCurve) << QList<B::StandardButton>{B::Yes, B::Yes} << both << true
        << QList<int>{kTableDisplay, kEngineTableDisplay} << QList<int>{kTableDisplay, kEngineTableDisplay}
        << true;
    QTest::newRow("curve, restore Yes, recalibrate No")
        << true << int(kCurve) << QList<B::StandardButton>{B::Yes, B::No} << both << true << all
        << QList<int>{kTableDisplay, kEngineTableDisplay} << true;
    QTest::newRow("curve, restore No, recalibrate No")
        << true << int(kCurve) << QList<B::StandardButton>{B::No, B::No} << both << true << all << none << false;
    // Cancel on the first question keeps the old target and starts no restore. The next row shows
    // that a Yes to the second question still stores the target, though without restore jobs.
    QTest::newRow("curve, restore Cancel, recalibrate No")
        << true << int(kCurve) << QList<B::StandardButton>{B::Cancel, B::No} << both << false << all << none
        << false;
    QTest::newRow("curve, restore Cancel, recalibrate Yes")
        << true << int(kCurve) << QList<B::StandardButton>{B::Cancel, B::Yes} << both << true
        << QList<int>{kTableDisplay, kEngineTableDisplay} << none << true;
    QTest::newRow("white, recalibrate Yes")
        << true << int(kWhite) << QList<B::StandardButton>{B::Yes} << QList<int>{707} << true << none << none
        << true;
    // Declining the only question keeps the old target and every calibration, and nothing is
    // marked modified.
    QTest::newRow("white, recalibrate No")
        << true << int(kWhite) << QList<B::StandardButton>{B::No} << QList<int>{707} << false << all << none
        << false;
    // A contrast change in addition to the curve also uncalibrates the engine table display, so
    // only kTableDisplay is restored.
    QTest::newRow("curve and contrast: the engine display recalibrates")
        << true << int(kCurveAndContrast) << QList<B::StandardButton>{B::Yes, B::Yes} << both << true
        << QList<int>{kTableDisplay} << QList<int>{kTableDisplay} << true;
    // The contrast ratio does not count for a native curve: nothing changed.
    QTest::newRow("native curve, contrast changed")
        << true << int(kNativeContrast) << QList<B::StandardButton>() << none << true << all << none << false;
}

void tst_target_change::change()
{
    QFETCH(bool, calibrated);
    QFETCH(int, change);
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(QList<int>, questions);
    QFETCH(bool, stored);
    QFETCH(QList<int>, still_calibrated);
    QFETCH(QList<int>, restored);
    QFETCH(bool, modified);

    Tessaline &window = m_fixture->window();
    build_wall(calibrated);
    // The kind travels through the data table as int and is cast back here.
    const auto [old_target, new_target] = targets(change_kind(change));
    m_fixture->wall().controller().setTarget(old_target);
    // Cleared again after setTarget so the modified check measures only apply_edited_target.
    m_fixture->wall().records().SetModified(false);

    // Answers are consumed in order, one per modal box; the texts the boxes showed are recorded.
    modal_box_answerer boxes(answers);
    window.apply_edited_target(new_target);

    QStringList asked;
    for (int id : questions)
        asked << string_resource(id);
    QCOMPARE(boxes.texts(), asked);
    // None of the target-change questions may preselect a button.
    for (const auto &box : boxes.seen())
        QCOMPARE(box.default_button, QMessageBox::NoButton);
    QVERIFY(same_target(target(), stored ? new_target : old_target));
    QCOMPARE(m_fixture->wall().layout().get_calibrated_display_indexes(false, false), still_calibrated);
    QCOMPARE(m_jobs.positions(), restored);
    // Every logged job must carry exactly the restore task and nothing else.
    for (const QList<qint32> &tasks : m_jobs.tasks())
        QCOMPARE(tasks, QList<qint32>{JOB_TASK_RESTORE_CALIBRATION_SETTINGS});
    QCOMPARE(m_fixture->wall().records().IsModified(), modified);
}

// A 2-wide wall of gain-mode records, with no SetModified reset, since the tests using it do not
// check that flag.
void tst_target_change::build_measured_wall(bool calibrated)
{
    headless_controller &wall = m_fixture->wall();
    wall.create_wall(2, 1);
    for (int index = 0; index < 2; ++index) {
        CAdjustValue record = calibrated_record(CAdjustValue::kModeGains, false);
        if (!calibrated)
            record.SetCalibrationDateTime(QDateTime());
        wall.store_record(index, record);
    }
}

namespace {

// Maximum-matching target at a 6500 K white point. The stored luminance is what
// CalculateNewTargetWhitePoint compares its new result with; -1.0 is the value a failed
// computation leaves behind, as failed_computation shows.
CTargetValue matching_target(double stored)
{
    CTargetValue target;
    target.SetIntensityMode(CTargetValue::kIntensityMaximumMatching);
    target.SetWhitePoint(CColorTemperature(quint16(6500)));
    target.SetMaxMatchingLuminance(stored);
    return target;
}

double computed_luminance(const CTargetValue &target)
{
    // Starts at -1 and the call's return value is ignored, so a computation that leaves the output
    // untouched yields -1.
    double luminance = -1.0;
    color_calc_utils().calculate_max_matching_luminance(target, luminance);
    return luminance;
}

} // namespace

void tst_target_change::first_maximum_matching_value_is_stored_without_a_question()
{
    Tessaline &window = m_fixture->window();
    build_measured_wall(true);
    m_fixture->wall().controller().setTarget(matching_target(-1.0));
    const double expected = computed_luminance(target());
    // Guards that the wall's measurements allow the computation, or the exact comparison below
    // would mean nothing.
    QVERIFY(expected > 0.0);

    QSignalSpy info(&window, &Tessaline::updateTargetInfo);
    modal_box_answerer boxes;
    window.CalculateNewTargetWhitePoint(true);
    QVERIFY(boxes.seen().isEmpty());
    QCOMPARE(target().GetMaxMatchingLuminance(), expected); // the same computation: exact
    QCOMPARE(m_fixture->wall().layout().get_calibrated_display_indexes(false, false), (QList<int>{0, 1}));
    // The window signals the new target info exactly once.
    QCOMPARE(info.count(), 1);
}

void tst_target_change::changed_maximum_matching_value_asks_data()
{
    QTest::addColumn<bool>("calibrated");
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QList<int>>("still_calibrated");

    QTest::newRow("Yes: stored, calibrations reset")
        << true << QList<QMessageBox::StandardButton>{QMessageBox::Yes} << true << QList<int>();
    QTest::newRow("No: nothing changes")
        << true << QList<QMessageBox::StandardButton>{QMessageBox::No} << false << QList<int>{0, 1};
    QTest::newRow("nothing calibrated: stored without a question")
        << false << QList<QMessageBox::StandardButton>() << true << QList<int>();
}

void tst_target_change::changed_maximum_matching_value_asks()
{
    QFETCH(bool, calibrated);
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(bool, stored);
    QFETCH(QList<int>, still_calibrated);

    Tessaline &window = m_fixture->window();
    build_measured_wall(calibrated);
    // Chosen to differ from the computed value, so a calibrated wall must be asked before
    // overwriting it.
    const double old_value = 1.5;
    m_fixture->wall().controller().setTarget(matching_target(old_value));
    const double expected = computed_luminance(target());

    modal_box_answerer boxes(answers);
    window.CalculateNewTargetWhitePoint(true);
    QCOMPARE(boxes.seen().size(), answers.size());
    if (!answers.isEmpty()) {
        const auto &box = boxes.seen().first();
        // The text is string 606 filled with the old and new luminance at one decimal; the check
        // for 1.5 confirms the old value really appears.
        QCOMPARE(box.text, string_resource(606).arg(to_display_luminance_text(old_value, 1, true),
                                                     to_display_luminance_text(expected, 1, true)));
        QVERIFY(box.text.contains(QStringLiteral("1.5")));
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
        // Unlike the target-change questions, this one preselects Yes.
        QCOMPARE(box.default_button, QMessageBox::Yes);
    }
    QCOMPARE(target().GetMaxMatchingLuminance(), stored ? expected : old_value);
    QCOMPARE(m_fixture->wall().layout().get_calibrated_display_indexes(false, false), still_calibrated);
}

void tst_target_change::failed_computation_data()
{
    QTest::addColumn<bool>("ask_if_changed");
    QTest::addColumn<double>("expected");
    QTest::newRow("asking: the old value stays") << true << 250.0;
    QTest::newRow("not asking: the failure is stored") << false << -1.0;
}

void tst_target_change::failed_computation()
{
    QFETCH(bool, ask_if_changed);
    QFETCH(double, expected);
    Tessaline &window = m_fixture->window();
    build_measured_wall(true);
    // A display without native measurements makes the computation fail.
    m_fixture->wall().store_record(1, CAdjustValue());
    m_fixture->wall().controller().setTarget(matching_target(250.0));

    modal_box_answerer boxes;
    // Neither row shows a box. When asking, the failed result is discarded and 250 stays; when not
    // asking, -1 from the failed computation is stored.
    window.CalculateNewTargetWhitePoint(ask_if_changed);
    QVERIFY(boxes.seen().isEmpty());
    QCOMPARE(target().GetMaxMatchingLuminance(), expected);
}

namespace {

// What a display shows of its calibration: its table and its gains.
struct display_state
{
    // Active lookup table sampled at 1024 entries, which comes to 3 * 1024 values in the
    // assertions below.
    QVector<int> table;
    // Counts lookup-table activations, so a second restore shows up even when the table's contents
    // are unchanged.
    int activations = 0;
    // The three control values the test sets on each simulated display.
    QList<quint16> gains;
};

display_state state_of(simulated_wall &wall, int handle)
{
    // Reads the display's fields through the wall's with_display accessor.
    return wall.with_display(handle, [](sim_display &d) {
        return display_state{d.active_lut.table(1024), d.lut_activations,
                             {d.controls.value(0x16), d.controls.value(0x18), d.controls.value(0x1A)}};
    });
}

} // namespace

namespace {

// A lookup-table calibration as a sensor leaves it: the display's primaries
// and a greyscale of 17 steps on a 2.2 power curve, with the channel
// response curves the table is rebuilt from.
CAdjustValue table_calibrated_record(int *curves_status)
{
    CAdjustValue record = calibrated_record(CAdjustValue::kModeLookupTable, false);
    // Per-channel gains stored with the record.
    record.gain = {{0.8, 0.9, 1.0}};
    CColorValue &m = record.measurements;
    m.uncorrected.red = CCIEXYZ(41.2, 21.3, 1.9);
    m.uncorrected.green = CCIEXYZ(35.8, 71.5, 11.9);
    m.uncorrected.blue = CCIEXYZ(18.0, 7.2, 95.0);
    const CCIEXYZ black(0.1, 0.1, 0.12);
    // Full white is the sum of the three primaries, so full.Y = 21.3 + 71.5 + 7.2 = 100.0.
    const CCIEXYZ full(41.2 + 35.8 + 18.0, 21.3 + 71.5 + 7.2, 1.9 + 11.9 + 95.0);
    m.uncorrected.white = full;
    m.uncorrected.black = black;
    constexpr int kSteps = 17;
    for (int i = 0; i < kSteps; ++i) {
        // Worked step: i = 8 gives level = 0.5^2.2 ≈ 0.218, so that grey step has Y ≈ 0.1 + 100 ×
        // 0.218 ≈ 21.9.
        const double level = std::pow(double(i) / (kSteps - 1), 2.2);
        m.uncorrected_greyscale.append(CCIEXYZ(black.X + full.X * level, black.Y + full.Y * level,
                                               black.Z + full.Z * level));
    }
    *curves_status = m.BuildMeasuredChannelCurves(false);
    return record;
}

} // namespace

// The restore jobs run on simulated displays: running the same change again
// (the target set back by hand, the displays left as the first run left them)
// puts every display where the first run did.
void tst_target_change::change_applied_twice_leaves_the_displays_as_once()
{
    expect_answering_displays();
    simulated_wall sim;
    sim.set_time_scale(0.0);
    const QByteArray model = "VW-5520L";
    const QString serials[2] = {QStringLiteral("SN-TABLE"), QStringLiteral("SN-GAINS")};
    int handles[2] = {-1, -1};
    for (int index = 0; index < 2; ++index) {
        // Each display gets its own loopback address, index + 1; a failed claim reports the claim
        // error instead.
        const int endpoint = sim.add_lan_endpoint(loopback_block::address(index + 1));
        QVERIFY2(endpoint >= 0, qPrintable(loopback_block::claim_error()));
        // The wall's monitor IDs count from 1 in display order.
        handles[index] = sim.add_display(endpoint, char('A' + index));
        sim.with_display(handles[index], [&](sim_display &d) {
            d.apply_model(model);
            d.serial_number = serials[index].toLatin1();
            // Starting control values; the gain display must still hold them after both rounds.
            d.controls.set(0x16, 200, 255);
            d.controls.set(0x18, 210, 255);
            d.controls.set(0x1A, 220, 255);
        });
    }
    // The real pool is handed to the controller below, replacing the fake one from init.
    auto *pool = new QueryThreadPool;
    QStringList failures;
    QObject recording; // goes before the pool, which the fixture destroys
    // Any job result with a non-zero error code is collected and fails the round that produced it.
    connect(pool, &QueryThreadPool::send_job_results, &recording, [&](const job_list_item &job) {
        if (job.job_parameters.error_code != 0)
            failures << QStringLiteral("display %1: %2").arg(job.position).arg(job.job_parameters.error_code);
    });
    m_fixture->wall().controller().setQueryThreadPool(pool);
    Tessaline &window = m_fixture->window();
    headless_controller &wall = m_fixture->wall();
    // The wall's first address matches the first endpoint, so wall positions line up with the
    // simulated displays.
    wall.create_wall(2, 1, loopback_block::address(1));
    int curves_status = -1;
    const CAdjustValue table = table_calibrated_record(&curves_status);
    QCOMPARE(curves_status, 0);
    // Model and serial match the simulated displays, so each record belongs to the display it was
    // stored for.
    wall.store_record(0, table, QString::fromLatin1(model), serials[0]);
    wall.store_record(1, calibrated_record(CAdjustValue::kModeGains, false), QString::fromLatin1(model), serials[1]);
    const auto [old_target, new_target] = targets(kCurve);

    QList<display_state> after[2];
    for (int round = 0; round < 2; ++round) {
        // Setting the old target again makes the second apply a real change; the displays are not
        // reset between rounds.
        wall.controller().setTarget(old_target);
        // Yes to the first question and No to the second; exactly two boxes must appear.
        modal_box_answerer boxes({QMessageBox::Yes, QMessageBox::No});
        progress_dialog_watch watch;
        window.apply_edited_target(new_target);
        QCOMPARE(boxes.seen().size(), 2);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral(", "))));
        // The progress dialog must close by itself, not through the watch.
        QCOMPARE(watch.closed_by_watch(), 0);
        QVERIFY(watch.title().contains(QStringLiteral("Updating and restoring previous calibration")));
        for (int index = 0; index < 2; ++index)
            after[round] << state_of(sim, handles[index]);
    }

    // The table display is activated once per round, while the gain display is never touched.
    QCOMPARE(after[0][0].activations, 1);
    QCOMPARE(after[1][0].activations, 2); // restored again
    QCOMPARE(after[0][1].activations, 0); // the gain display waits for recalibration
    QCOMPARE(after[0][0].table.size(), 3 * 1024);
    for (int index = 0; index < 2; ++index) {
        // Running the same change twice leaves each display's table and gains as the first run
        // left them.
        QCOMPARE(after[1][index].table, after[0][index].table);
        QCOMPARE(after[1][index].gains, after[0][index].gains);
    }
    QCOMPARE(after[0][1].gains, (QList<quint16>{200, 210, 220}));
}

QTEST_MAIN(tst_target_change)
#include "tst_target_change.moc"
