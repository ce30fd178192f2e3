// The one rule for a display's calibration state, and the one signal that
// tells the views when any display's state changed, whichever of the layout,
// the records and the list of displays that do not hold their calibration
// changed it.
#include "colour/CMonitorTracker.h"
#include "colour/monitor_tracker_item.h"
#include "controller/calibration_states.h"
#include "controller/held_calibration_store.h"
#include "controller/layout_manager.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(calibration_state)
Q_DECLARE_METATYPE(not_applied_word)

namespace {

CAdjustValue calibrated_record()
{
    CAdjustValue record;
    record.SetCalibrationDateTime(QDateTime(QDate(2024, 2, 1), QTime(9, 0), Qt::UTC));
    return record;
}

CAdjustValue measured_record()
{
    CAdjustValue record;
    record.measurements.measurement_date_time = QDateTime(QDate(2024, 1, 1), QTime(9, 0), Qt::UTC);
    return record;
}

// A 2 x 1 wall of identified displays and their records.
struct state_wall
{
    state_wall() : layout(&records, nullptr), not_held(folder.path() + QStringLiteral("/list.dat"))
    {
        layout.create_layout(2, 1, 1, 0, QStringLiteral("127.0.0.1"), display_layout_item::kLan, true, true, false,
                             true, display_layout_item::kLandscape);
        for (int i = 0; i < 2; ++i) {
            layout.update_display_model_info_status_item(i, QStringLiteral("VW-5520L"), serial(i),
                                                         display_layout_item::kVerified);
            store(i, calibrated_record());
        }
        layout.set_held_calibrations(&not_held);
    }
    static QString serial(int index) { return QStringLiteral("WALL-%1").arg(index); }
    void store(int index, const CAdjustValue &record)
    {
        monitor_tracker_item item(QStringLiteral("VW-5520L"), serial(index));
        static_cast<CAdjustValue &>(item) = record;
        records.SetAdjustValue(item);
    }
    void set_held(int index, bool held)
    {
        not_held.set_word(QStringLiteral("VW-5520L"), serial(index),
                          held ? not_applied_word::none : not_applied_word::restorable);
    }

    QTemporaryDir folder;
    CMonitorTracker records;
    layout_manager layout;
    held_calibration_store not_held;
};

} // namespace

class tst_calibration_states : public QObject
{
    Q_OBJECT

private slots:
    // The record says whether there is a calibration, the list whether the
    // display holds it; a job running or waiting on the display changes
    // nothing.
    void one_rule_data()
    {
        QTest::addColumn<int>("record");     // 0 none, 1 measured, 2 calibrated
        QTest::addColumn<not_applied_word>("listed");
        QTest::addColumn<bool>("with_list"); // false: no list at all
        QTest::addColumn<calibration_state>("state");
        const auto both = [](const char *name, int record, bool listed, bool with_list, calibration_state state) {
            QTest::newRow(name) << record << (listed ? not_applied_word::restorable : not_applied_word::none)
                                << with_list << state;
        };
        both("no record", 0, false, true, calibration_state::uncalibrated);
        both("no record, listed", 0, true, true, calibration_state::uncalibrated);
        both("measured", 1, false, true, calibration_state::uncalibrated);
        both("measured, listed", 1, true, true, calibration_state::uncalibrated);
        both("calibrated", 2, false, true, calibration_state::held);
        both("calibrated, listed", 2, true, true, calibration_state::not_applied);
        both("calibrated, no list", 2, false, false, calibration_state::held);
        QTest::newRow("calibrated, listed until calibrated")
            << 2 << not_applied_word::reference_changed << true << calibration_state::not_applied;
    }
    void one_rule()
    {
        QFETCH(int, record);
        QFETCH(not_applied_word, listed);
        QFETCH(bool, with_list);
        QFETCH(calibration_state, state);
        QTemporaryDir folder;
        held_calibration_store list(folder.path() + QStringLiteral("/list.dat"));
        display_layout_item item;
        item.model_name = QStringLiteral("VW-5520L");
        item.serial_number = QStringLiteral("WALL-0");
        list.set_word(item.model_name, item.serial_number, listed);
        const CAdjustValue kept = record == 2 ? calibrated_record() : measured_record();
        const CAdjustValue *found = record == 0 ? nullptr : &kept;
        for (int running : {0, 1}) {
            item.job_status.running = running;
            item.job_status.pending = 1 - running;
            QCOMPARE(calibration_state_of(item, found, with_list ? &list : nullptr), state);
        }
    }

    void the_wall_query_follows_the_list()
    {
        state_wall wall;
        QCOMPARE(wall.layout.get_calibration_not_held_display_indexes(false, true), QList<int>());
        wall.set_held(1, false);
        QCOMPARE(wall.layout.get_calibration_not_held_display_indexes(false, true), QList<int>{1});
        // A display running a job still does not hold its calibration.
        display_layout_item item;
        wall.layout.get_item(1, item);
        item.job_status.running = 1;
        wall.layout.set_item(1, item, false);
        QCOMPARE(wall.layout.get_calibration_not_held_display_indexes(false, true), QList<int>{1});
        wall.set_held(1, true);
        QCOMPARE(wall.layout.get_calibration_not_held_display_indexes(false, true), QList<int>());
    }

    void states_of_the_wall()
    {
        state_wall wall;
        calibration_states states(wall.layout, wall.records, wall.not_held);
        wall.set_held(0, false);
        QCOMPARE(states.state_of(0), calibration_state::not_applied);
        QCOMPARE(states.state_of(1), calibration_state::held);
        QCOMPARE(states.state_of(2), calibration_state::uncalibrated);
        QCOMPARE(states.state_of(-1), calibration_state::uncalibrated);
        // A disabled display's record is not looked at.
        display_layout_item item;
        wall.layout.get_item(0, item);
        item.enabled = false;
        wall.layout.set_item(0, item, true);
        QCOMPARE(states.state_of(0), calibration_state::uncalibrated);
    }

    // One signal per change of any display's state, whatever made it; none
    // for a change that leaves every state as it was.
    void one_signal_whatever_changed_the_state()
    {
        state_wall wall;
        calibration_states states(wall.layout, wall.records, wall.not_held);
        QSignalSpy changed(&states, &calibration_states::changed);

        wall.set_held(1, false); // the list
        QCOMPARE(changed.count(), 1);
        wall.set_held(1, false);
        QCOMPARE(changed.count(), 1);

        wall.store(1, measured_record()); // the record
        QCOMPARE(changed.count(), 2);
        QCOMPARE(states.state_of(1), calibration_state::uncalibrated);
        wall.store(1, calibrated_record());
        QCOMPARE(changed.count(), 3);
        QCOMPARE(states.state_of(1), calibration_state::not_applied);

        // Another display in its place (the layout).
        wall.layout.update_display_model_info_status_item(1, QStringLiteral("VW-5520L"), state_wall::serial(0),
                                                          display_layout_item::kVerified);
        QCOMPARE(changed.count(), 4);
        QCOMPARE(states.state_of(1), calibration_state::held);

        // A change that leaves every state as it was.
        display_layout_item item;
        wall.layout.get_item(0, item);
        item.display_text = QStringLiteral("left");
        wall.layout.set_item(0, item, true);
        wall.layout.update_layout();
        QCOMPARE(changed.count(), 4);
    }

    // A record stored by a job thread reaches the states on their own thread.
    void a_record_stored_by_another_thread()
    {
        state_wall wall;
        wall.set_held(0, false);
        calibration_states states(wall.layout, wall.records, wall.not_held);
        QSignalSpy changed(&states, &calibration_states::changed);
        std::unique_ptr<QThread> job(QThread::create([&wall] { wall.store(0, measured_record()); }));
        job->start();
        QVERIFY(job->wait(10000));
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(states.state_of(0), calibration_state::uncalibrated);
    }
};

QTEST_GUILESS_MAIN(tst_calibration_states)
#include "tst_calibration_states.moc"
