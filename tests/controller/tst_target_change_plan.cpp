/*
 * Builds a one-row wall of five displays in a headless controller, with records calibrated through
 * lookup tables or gains, one engine display, one uncalibrated and one disabled. It checks which
 * of them plan_target_change sorts into restore and into recalibrate for several old/new target
 * pairs, computed from that wall's layout. A second table checks decide_max_matching_update, where
 * -1 stands for a value that is missing or failed to compute. Only the three enabled calibrated
 * displays ever appear in either list.
 */
#include "colour/CColorTemperature.h"
#include "colour/CMonitorTracker.h"
#include "colour/CTargetValue.h"
#include "controller/layout_manager.h"
#include "controller/target_change_plan.h"
#include "tests/support/headless_controller.h"

#include <QtTest>

namespace {

// Stamped on every calibrated record so it counts as calibrated; the value itself is never
// compared.
const QDateTime kCalibrated(QDate(2024, 3, 1), QTime(9, 30), Qt::UTC);

// The displays of the wall the plans are made for, by layout index.
enum wall_display {
    kTableDisplay,       // calibrated through its lookup table
    kGainDisplay,        // calibrated through its gains
    kEngineTableDisplay, // lookup table, internal engine (contrast built in)
    kUncalibrated,       // measured only
    kDisabledTable,      // lookup table, but switched off in the layout
    // Counts the enumerators before it (five), so create_wall makes one row with one display per
    // enumerator at its own index.
    kWallSize
};

// A record with a calibration time and mode; capability word A is 1 only for an engine display.
CAdjustValue calibrated_record(qint16 mode, bool engine)
{
    CAdjustValue record;
    record.SetCalibrationDateTime(kCalibrated);
    record.SetCalibrationMode(mode);
    record.SetCapabilityWordA(engine ? 1 : 0);
    return record;
}

void build_wall(headless_controller &wall)
{
    wall.create_wall(kWallSize, 1);
    wall.store_record(kTableDisplay, calibrated_record(CAdjustValue::kModeLookupTable, false));
    wall.store_record(kGainDisplay, calibrated_record(CAdjustValue::kModeGains, false));
    wall.store_record(kEngineTableDisplay, calibrated_record(CAdjustValue::kModeLookupTable, true));
    // A default record with no calibration time; this display is expected in neither list.
    wall.store_record(kUncalibrated, CAdjustValue());
    wall.store_record(kDisabledTable, calibrated_record(CAdjustValue::kModeLookupTable, false));
    // The item is read, changed and written back, since only the enabled flag should change; this
    // display is calibrated but never planned.
    display_layout_item item;
    wall.layout().get_item(kDisabledTable, item);
    item.enabled = false;
    wall.layout().set_item(kDisabledTable, item, false);
}

CTargetValue power_target(double gamma, quint32 contrast)
{
    CTargetValue target;
    target.SetGammaType(CTargetValue::kGammaPower);
    target.SetGamma(gamma);
    target.SetContrastRatio(contrast);
    return target;
}

// No gamma value is set, only the native curve type and contrast.
CTargetValue native_target(quint32 contrast)
{
    CTargetValue target;
    target.SetGammaType(CTargetValue::kGammaNative);
    target.SetContrastRatio(contrast);
    return target;
}

// Takes the target by value and returns the changed copy, so a base target can be reused
// unchanged.
CTargetValue with_white(CTargetValue target, quint16 kelvin)
{
    target.SetWhitePoint(CColorTemperature(kelvin));
    return target;
}

} // namespace

class tst_target_change_plan : public QObject
{
    Q_OBJECT

private slots:
    void sorts_calibrated_displays_data();
    void sorts_calibrated_displays();
    void max_matching_decision_data();
    void max_matching_decision();
};

void tst_target_change_plan::sorts_calibrated_displays_data()
{
    QTest::addColumn<CTargetValue>("old_target");
    QTest::addColumn<CTargetValue>("new_target");
    QTest::addColumn<QList<int>>("restore");
    QTest::addColumn<QList<int>>("recalibrate");

    // The gain display is recalibrated in every row, whatever changed.
    const QList<int> gains{kGainDisplay};
    QTest::newRow("curve only, contrast kept")
        << power_target(2.2, 1000) << power_target(2.4, 1000) << QList<int>{kTableDisplay, kEngineTableDisplay}
        << gains;
    // A contrast change on a power curve sends the engine display to recalibration, while the
    // plain table display is still restored.
    QTest::newRow("curve and contrast: the engine display recalibrates")
        << power_target(2.2, 1000) << power_target(2.4, 2000) << QList<int>{kTableDisplay}
        << QList<int>{kGainDisplay, kEngineTableDisplay};
    // With a native curve the same contrast change keeps the engine display among those restored.
    QTest::newRow("native curve, contrast changed: the engine display is restored")
        << native_target(1000) << native_target(2000) << QList<int>{kTableDisplay, kEngineTableDisplay} << gains;
    // A white point change leaves nothing to restore; the expected order is gains, then plain
    // table, then engine table.
    QTest::newRow("white point changed")
        << power_target(2.2, 1000) << with_white(power_target(2.2, 1000), 5000) << QList<int>()
        << QList<int>{kGainDisplay, kTableDisplay, kEngineTableDisplay};
    QTest::newRow("to native curve")
        << power_target(2.2, 1000) << native_target(1000) << QList<int>()
        << QList<int>{kGainDisplay, kTableDisplay, kEngineTableDisplay};
}

void tst_target_change_plan::sorts_calibrated_displays()
{
    QFETCH(CTargetValue, old_target);
    QFETCH(CTargetValue, new_target);
    QFETCH(QList<int>, restore);
    QFETCH(QList<int>, recalibrate);
    headless_controller wall;
    build_wall(wall);
    // The engine query counts verified displays only.
    display_layout_item engine;
    wall.layout().get_item(kEngineTableDisplay, engine);
    QCOMPARE(engine.verify_status, qint32(display_layout_item::kVerified));

    // Compared as ordered lists, so the order of displays inside restore and recalibrate matters
    // too.
    const target_change_plan plan = plan_target_change(old_target, new_target, wall.layout());
    QCOMPARE(plan.restore, restore);
    QCOMPARE(plan.recalibrate, recalibrate);
}

void tst_target_change_plan::max_matching_decision_data()
{
    QTest::addColumn<double>("stored");
    QTest::addColumn<double>("computed");
    QTest::addColumn<bool>("ask_if_changed");
    QTest::addColumn<bool>("any_calibrated");
    QTest::addColumn<int>("decision");

    // The enum values are held as ints because the data column is declared as int; the result is
    // cast the same way before comparing.
    const int keep = int(max_matching_update::keep);
    const int store = int(max_matching_update::store);
    const int ask = int(max_matching_update::ask);
    QTest::newRow("first computation") << -1.0 << 310.0 << true << true << store;
    // With nothing stored and nothing computed there is nothing to store.
    QTest::newRow("first computation failed") << -1.0 << -1.0 << true << true << keep;
    QTest::newRow("unchanged") << 310.0 << 310.0 << true << true << keep;
    // Asking happens only when a stored value changes, asking is allowed and some display is
    // calibrated; without calibrated displays the new value is stored directly.
    QTest::newRow("changed, calibrated displays") << 310.0 << 290.0 << true << true << ask;
    QTest::newRow("changed, nothing calibrated") << 310.0 << 290.0 << true << false << store;
    // A later failure keeps the old value when asking is allowed, but without asking even the
    // failure (-1) is stored.
    QTest::newRow("failed later: the old value stays") << 310.0 << -1.0 << true << true << keep;
    QTest::newRow("without asking, a failure is stored") << 310.0 << -1.0 << false << true << store;
    QTest::newRow("without asking, a change is stored") << 310.0 << 290.0 << false << true << store;
}

void tst_target_change_plan::max_matching_decision()
{
    QFETCH(double, stored);
    QFETCH(double, computed);
    QFETCH(bool, ask_if_changed);
    QFETCH(bool, any_calibrated);
    QFETCH(int, decision);
    QCOMPARE(int(decide_max_matching_update(stored, computed, ask_if_changed, any_calibrated)), decision);
}

QTEST_GUILESS_MAIN(tst_target_change_plan)
#include "tst_target_change_plan.moc"
