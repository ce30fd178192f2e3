/*
 * Checks which conditions evaluate_controls_status reports for a simulated wall. Each row builds a
 * wall of a given width and stores adjustment records for chosen displays: plain, measured,
 * calibrated or uniformity capable. It then rewrites each layout item's connection and enabled
 * flag and evaluates the status for one selected index. holding turns the resulting flags into
 * names, so each row compares a single ordered list.
 */
#include "colour/CMonitorTracker.h"
#include "controller/controls_status.h"
#include "controller/layout_manager.h"
#include "tests/support/headless_controller.h"

#include <QtTest>

namespace {

// Every measurement and calibration date gets this same moment, so rows differ only in which
// records carry a date.
const QDateTime kWhen(QDate(2024, 3, 1), QTime(9, 30), Qt::UTC);

// The names of the conditions that hold, in declaration order.
QStringList holding(const controls_status &s)
{
    // The order here fixes the order of the returned names, and QCOMPARE on a QStringList is
    // order-sensitive, so each expected list in the data rows must follow it.
    const QList<QPair<const char *, bool>> flags = {
        {"any_measured", s.any_measured},
        {"selected_measured", s.selected_measured},
        {"any_calibrated", s.any_calibrated},
        {"selected_calibrated", s.selected_calibrated},
        {"selected_has_record", s.selected_has_record},
        {"selected_on_rs232", s.selected_on_rs232},
        {"any_enabled", s.any_enabled},
        {"several_displays", s.several_displays},
        {"any_uniformity_capable", s.any_uniformity_capable},
    };
    QStringList names;
    for (const auto &flag : flags) {
        if (flag.second)
            names << QLatin1String(flag.first);
    }
    return names;
}

} // namespace

class tst_controls_status : public QObject
{
    Q_OBJECT

private slots:
    void conditions_data();
    void conditions();
};

void tst_controls_status::conditions_data()
{
    // Every list column holds display indices from 0 to displays - 1, and selected is the index
    // passed as the selection.
    QTest::addColumn<int>("displays");
    QTest::addColumn<QList<int>>("rs232");
    QTest::addColumn<QList<int>>("disabled");
    QTest::addColumn<QList<int>>("with_record");
    QTest::addColumn<QList<int>>("measured");
    QTest::addColumn<QList<int>>("calibrated");
    QTest::addColumn<QList<int>>("uniformity");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("expected");

    const QList<int> none;
    QTest::newRow("one display, no records")
        << 1 << none << none << none << none << none << none << 0 << QStringList{"any_enabled"};
    QTest::newRow("two displays, no records")
        << 2 << none << none << none << none << none << none << 0
        << QStringList{"any_enabled", "several_displays"};
    // A record with no dates on a display other than the selected one adds no condition: only the
    // two layout conditions hold.
    QTest::newRow("record of another display only")
        << 2 << none << none << QList<int>{1} << none << none << none << 0
        << QStringList{"any_enabled", "several_displays"};
    QTest::newRow("selected display has a bare record")
        << 2 << none << none << QList<int>{1} << none << none << none << 1
        << QStringList{"selected_has_record", "any_enabled", "several_displays"};
    QTest::newRow("another display measured")
        << 2 << none << none << QList<int>{1} << QList<int>{1} << none << none << 0
        << QStringList{"any_measured", "any_enabled", "several_displays"};
    QTest::newRow("selected display measured and calibrated")
        << 2 << none << none << QList<int>{1} << QList<int>{1} << QList<int>{1} << none << 1
        << QStringList{"any_measured", "selected_measured", "any_calibrated", "selected_calibrated",
                       "selected_has_record", "any_enabled", "several_displays"};
    // The record and its calibration are on display 0 while display 1 is selected, so only
    // any_calibrated appears; no measured flag, because no date was set.
    QTest::newRow("calibrated, never measured")
        << 2 << none << none << QList<int>{0} << none << QList<int>{0} << none << 1
        << QStringList{"any_calibrated", "any_enabled", "several_displays"};
    QTest::newRow("selected display on RS-232")
        << 2 << QList<int>{1} << none << none << none << none << none << 1
        << QStringList{"selected_on_rs232", "any_enabled", "several_displays"};
    // No any-display condition exists for RS-232, so a serial link on an unselected display adds
    // nothing.
    QTest::newRow("another display on RS-232")
        << 2 << QList<int>{1} << none << none << none << none << none << 0
        << QStringList{"any_enabled", "several_displays"};
    // With both displays disabled, any_enabled drops out, yet display 0's record still yields the
    // calibration and record conditions for selection 0.
    QTest::newRow("every display disabled, still calibrated")
        << 2 << none << QList<int>{0, 1} << QList<int>{0} << none << QList<int>{0} << none << 0
        << QStringList{"any_calibrated", "selected_calibrated", "selected_has_record", "several_displays"};
    QTest::newRow("uniformity capable display")
        << 2 << none << none << QList<int>{1} << none << none << QList<int>{1} << 0
        << QStringList{"any_enabled", "several_displays", "any_uniformity_capable"};
    // Uniformity capability is not counted on a disabled display.
    QTest::newRow("uniformity capable but disabled")
        << 2 << none << QList<int>{1} << QList<int>{1} << none << none << QList<int>{1} << 0
        << QStringList{"any_enabled", "several_displays"};
    // Index 5 lies beyond the two displays, so no selected_* condition holds while the any_* ones
    // still do.
    QTest::newRow("selection outside the layout")
        << 2 << QList<int>{0, 1} << none << QList<int>{0, 1} << QList<int>{0, 1} << QList<int>{0, 1} << none << 5
        << QStringList{"any_measured", "any_calibrated", "any_enabled", "several_displays"};
}

void tst_controls_status::conditions()
{
    QFETCH(int, displays);
    QFETCH(QList<int>, rs232);
    QFETCH(QList<int>, disabled);
    QFETCH(QList<int>, with_record);
    QFETCH(QList<int>, measured);
    QFETCH(QList<int>, calibrated);
    QFETCH(QList<int>, uniformity);
    QFETCH(int, selected);
    QFETCH(QStringList, expected);

    headless_controller wall;
    wall.create_wall(displays, 1);
    // Only indices in with_record get a record, so indices that appear only in measured,
    // calibrated or uniformity have no effect.
    for (int index : with_record) {
        CAdjustValue record;
        if (measured.contains(index))
            record.measurements.measurement_date_time = kWhen;
        if (calibrated.contains(index))
            record.SetCalibrationDateTime(kWhen);
        if (uniformity.contains(index))
            record.SetCapabilityFlags(1);
        wall.store_record(index, record);
    }
    // Each item is read, changed and written back, so fields not set here keep their layout
    // values. enabled is set on every display, so rows with no disabled list have all displays
    // enabled.
    for (int index = 0; index < displays; ++index) {
        display_layout_item item;
        wall.layout().get_item(index, item);
        if (rs232.contains(index)) {
            item.connection_type = display_layout_item::kRs232;
            // The address numbers ports from 1: index 1 gives "COM2".
            item.connection_address = QStringLiteral("COM%1").arg(index + 1);
        }
        item.enabled = !disabled.contains(index);
        wall.layout().set_item(index, item, false);
    }

    QCOMPARE(holding(evaluate_controls_status(wall.layout(), wall.records(), selected)), expected);
}

QTEST_GUILESS_MAIN(tst_controls_status)
#include "tst_controls_status.moc"
