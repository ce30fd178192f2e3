/*
 * Tests the calibration target offset dialog and the target_offset_rules it uses. Rule tests call
 * offer_of, stored_offset_of, plan_ok, offset_from_visual_trim, offset_from_measurement and the
 * text helpers directly on records built by record_of. Dialog tests build a headless_controller
 * wall, store a record for the first display, set a target, and drive kq_calibration_offset_dialog
 * through its named form children, reading the result back with stored(). The last test swaps in a
 * wall_task_fixture so a simulated display and sensor can measure the calibrated white. init()
 * makes a controller for each test and cleanup() cancels queued modal answers before dropping it.
 */
#include "colour/CMonitorTracker.h"
#include "colour/CTargetValue.h"
#include "colour/monitor_tracker_item.h"
#include "controller/MasterControl.h"
#include "dialogs/kq_calibration_offset_dialog.h"
#include "dialogs/target_offset_rules.h"
#include "jobs/job_task_type.h"
#include "modal_answer.h"
#include "shell/preferences.h"
#include "simulator/light/light_channel.h"
#include "simulator/loopback_block.h"
#include "tests/jobs/wall_task_fixture.h"
#include "tests/support/answering_displays.h"
#include "tests/support/form_child.h"
#include "tests/support/headless_controller.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace target_offset_rules;

namespace {

// Model and serial the record is stored under for display 0 and read back by.
const QString kModel = QStringLiteral("VW-5530Q");
const QString kSerial = QStringLiteral("SN0");
// Calibration time put on calibrated records; tests check whether OK keeps it or clears it.
const QDateTime kCalibratedAt(QDate(2025, 3, 4), QTime(9, 30));

// The kinds of record the tests build; kNoRecord stores nothing and gives offer_of a null record.
enum record_kind { kNoRecord, kNeverCalibrated, kLookupTable, kGains, kEngineTrimmed, kEngineTrimmedBacklight };

// kNeverCalibrated returns a default record; the others are calibrated with gains and
// kCalibratedAt, in gains mode for kGains and lookup-table mode otherwise, and the engine kinds
// add flag A and trims: white x 318, y 325, backlight 220, plus corners.
CAdjustValue record_of(record_kind kind)
{
    CAdjustValue record;
    if (kind == kNeverCalibrated)
        return record;
    record.SetCalibrationDateTime(kCalibratedAt);
    record.SetCalibrated(true);
    record.gain = {0.9, 0.95, 1.0};
    record.SetCalibrationMode(kind == kGains ? CAdjustValue::kModeGains : CAdjustValue::kModeLookupTable);
    if (kind == kEngineTrimmed || kind == kEngineTrimmedBacklight) {
        record.SetCalibrationFlagA(true);
        record.visual_trim_flags = CAdjustValue::kTrimEngineWhiteX | CAdjustValue::kTrimEngineWhiteY
                                   | CAdjustValue::kTrimBacklight | CAdjustValue::kTrimCorners;
        record.engine_white_x_visual_trim = 318;
        record.engine_white_y_visual_trim = 325;
        record.backlight_visual_trim = 220;
        // The trimmed luminance is a backlight step unless the engine keeps cd/m².
        record.engine_luminance_flag = kind == kEngineTrimmed ? 1 : 0;
    }
    return record;
}

// Target white at 0.3127, 0.3290 with the given intensity mode and luminance, 200 by default.
CTargetValue target_of(int intensityMode, double luminance = 200.0)
{
    CTargetValue target;
    target.SetWhitePoint(CColorTemperature(CIExy{0.3127, 0.3290}));
    target.SetIntensityMode(intensityMode);
    target.SetSpecifiedLuminance(luminance);
    return target;
}

// Clicks a standard button through the form's button box.
void press(QDialog &dialog, QDialogButtonBox::StandardButton which)
{
    form_child<QDialogButtonBox>(&dialog, "buttonBox")->button(which)->click();
}

// Sets the offset group box and the x, y and intensity-percentage spin boxes in one step.
void set_offset(QDialog &dialog, bool enabled, double dx, double dy, double percent)
{
    form_child<QGroupBox>(&dialog, "groupBox")->setChecked(enabled);
    form_child<QDoubleSpinBox>(&dialog, "delta_x_doubleSpinBox")->setValue(dx);
    form_child<QDoubleSpinBox>(&dialog, "delta_y_doubleSpinBox")->setValue(dy);
    form_child<QDoubleSpinBox>(&dialog, "delta_Y_doubleSpinBox")->setValue(percent);
}

double box_value(QDialog &dialog, const char *name)
{
    return form_child<QDoubleSpinBox>(&dialog, name)->value();
}

} // namespace

// QtTest suite: rule tests run without a window, dialog tests on a wall without instruments, and
// the last on a simulated wall and instrument.
class tst_target_offset_dialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<headless_controller> m_wall;

    // Reads back the record of the display at index, keyed by that layout item's model name and
    // serial number.
    monitor_tracker_item stored(int index = 0)
    {
        display_layout_item item;
        m_wall->layout().get_item(index, item);
        monitor_tracker_item record(item.model_name, item.serial_number);
        m_wall->records().GetAdjustValue(record);
        return record;
    }

    // A two-by-one wall with the record stored for display 0 unless kNoRecord, and a target in the
    // given intensity mode.
    void wall_with(record_kind kind, int intensityMode = CTargetValue::kIntensitySpecified)
    {
        m_wall->create_wall(2, 1);
        if (kind != kNoRecord)
            m_wall->store_record(0, record_of(kind), kModel, kSerial);
        m_wall->controller().setTarget(target_of(intensityMode));
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        expect_answering_displays();
    }
    // A new controller for each test; measuring_the_calibrated_white drops it for the fixture's
    // own.
    void init() { m_wall = std::make_unique<headless_controller>(); }
    void cleanup()
    {
        cancel_pending_modal_answers();
        m_wall.reset();
    }

    // --- rules without a window ---

    void what_a_record_offers_data()
    {
        // Columns: whether the record counts as calibrated, offers the calibrated-white pattern,
        // offers a white trim (both x and y), and offers a luminance trim.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("calibrated");
        QTest::addColumn<bool>("pattern");
        QTest::addColumn<bool>("trim_white");
        QTest::addColumn<bool>("trim_luminance");
        QTest::newRow("none") << int(kNoRecord) << false << false << false << false;
        QTest::newRow("never calibrated") << int(kNeverCalibrated) << false << false << false << false;
        QTest::newRow("lookup table") << int(kLookupTable) << true << true << false << false;
        // A gains calibration counts as calibrated but has no calibrated white to show.
        QTest::newRow("gains: no calibrated white") << int(kGains) << true << false << false << false;
        QTest::newRow("engine, cd/m²") << int(kEngineTrimmed) << true << true << true << true;
        // A luminance trim kept in backlight steps is not offered; the white trim still is.
        QTest::newRow("engine, backlight steps") << int(kEngineTrimmedBacklight) << true << true << true << false;
    }
    void what_a_record_offers()
    {
        QFETCH(int, kind);
        const CAdjustValue record = record_of(record_kind(kind));
        // kNoRecord passes null, so the rules run with no record at all.
        const record_offer offer = offer_of(kind == kNoRecord ? nullptr : &record);
        QTEST(offer.calibrated, "calibrated");
        QTEST(offer.shows_calibrated_white, "pattern");
        QTEST(offer.trim.has_x && offer.trim.has_y, "trim_white");
        QTEST(offer.trim.has_luminance, "trim_luminance");
    }

    // Clearing flag A leaves none of the trims on offer, even with trim flags and values set.
    void a_trim_without_an_engine_calibration_is_not_offered()
    {
        CAdjustValue record = record_of(kEngineTrimmed);
        record.SetCalibrationFlagA(false);
        QVERIFY(!offer_of(&record).trim.any());
    }

    // dx and dy are stored in thousandths, so 0.004 gives 4 and -0.012 gives -12; percent becomes
    // a factor, 96.5 giving 0.965. Values under one thousandth become 0 (-0.0009 gives 0, not -1),
    // and an offset that changes nothing is stored disabled.
    void offset_as_stored_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<double>("percent");
        QTest::addColumn<bool>("stored_enabled");
        QTest::addColumn<int>("stored_dx");
        QTest::addColumn<int>("stored_dy");
        QTest::addColumn<double>("factor");
        QTest::newRow("nothing offset") << true << 0.0 << 0.0 << 100.0 << false << 0 << 0 << 1.0;
        QTest::newRow("below a thousandth") << true << 0.0004 << -0.0009 << 100.0 << false << 0 << 0 << 1.0;
        QTest::newRow("white") << true << 0.004 << -0.012 << 100.0 << true << 4 << -12 << 1.0;
        QTest::newRow("intensity") << true << 0.0 << 0.0 << 96.5 << true << 0 << 0 << 0.965;
        // Switched off, the values are still converted and kept: 0.01 gives 10 and 110 gives 1.1.
        QTest::newRow("switched off") << false << 0.01 << 0.0 << 110.0 << false << 10 << 0 << 1.1;
    }
    void offset_as_stored()
    {
        QFETCH(bool, enabled);
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(double, percent);
        const target_offset_rules::stored_offset offset = stored_offset_of({enabled, dx, dy, percent});
        QTEST(offset.enabled, "stored_enabled");
        QTEST(int(offset.dx), "stored_dx");
        QTEST(int(offset.dy), "stored_dy");
        QTEST(offset.factor, "factor");
    }

    // Columns: record kind, whether dx differs from the stored 5, whether the values came from the
    // trim, and the expected decision. Unchanged values need nothing; a change stores directly on
    // a never-calibrated record or when coming from the trim, and asks on a calibrated one.
    void what_ok_does_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("from_trim");
        QTest::addColumn<int>("decision");
        QTest::newRow("unchanged, calibrated") << int(kLookupTable) << false << false << int(ok_decision::unchanged);
        QTest::newRow("unchanged from the trim") << int(kEngineTrimmed) << false << true << int(ok_decision::unchanged);
        QTest::newRow("changed, never calibrated") << int(kNeverCalibrated) << true << false << int(ok_decision::store);
        QTest::newRow("changed, calibrated") << int(kLookupTable) << true << false << int(ok_decision::ask);
        QTest::newRow("changed, gains") << int(kGains) << true << false << int(ok_decision::ask);
        QTest::newRow("from the trim") << int(kEngineTrimmed) << true << true << int(ok_decision::store);
    }
    void what_ok_does()
    {
        QFETCH(int, kind);
        QFETCH(bool, change);
        QFETCH(bool, from_trim);
        QFETCH(int, decision);
        CAdjustValue record = record_of(record_kind(kind));
        // The record holds dx 5 and factor 0.9, so values of 0.005 and 90% match it exactly unless
        // change moves dx to 0.006.
        record.SetTargetOffsetEnabled(true);
        record.target_offset_dx = 5;
        record.target_intensity_offset = 0.9;
        const offset_values values{true, change ? 0.006 : 0.005, 0.0, 90.0};
        const ok_plan plan = plan_ok(record, values, from_trim);
        QCOMPARE(int(plan.decision), decision);
        if (plan.decision == ok_decision::unchanged)
            return;
        // The plan's record carries the new values: dx 6 and factor 0.9.
        QCOMPARE(plan.record.target_offset_enabled, qint16(1));
        QCOMPARE(plan.record.target_offset_dx, qint16(6));
        QCOMPARE(plan.record.target_intensity_offset, 0.9);
        // Asking means the answer resets the calibration: the record to write says so.
        QCOMPARE(plan.record.GetCalibrationDateTime().isNull(), plan.decision == ok_decision::ask || kind == kNeverCalibrated);
    }

    // Disabling an enabled offset is a change even with the same values: a never-calibrated record
    // gets it stored as enabled 0.
    void switching_an_offset_off_is_a_change()
    {
        CAdjustValue record = record_of(kNeverCalibrated);
        record.SetTargetOffsetEnabled(true);
        record.target_offset_dx = 5;
        const ok_plan plan = plan_ok(record, {false, 0.005, 0.0, 100.0}, false);
        QCOMPARE(int(plan.decision), int(ok_decision::store));
        QCOMPARE(plan.record.target_offset_enabled, qint16(0));
    }

    // Folding white and luminance leaves only the corners flag and backlight 0; folding white
    // alone keeps the backlight flag and its 220.
    void folding_the_trim_takes_only_what_became_the_offset_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("flags_after");
        QTest::addColumn<int>("backlight_after");
        QTest::newRow("white and luminance") << int(kEngineTrimmed) << int(CAdjustValue::kTrimCorners) << 0;
        // A luminance trim in backlight steps cannot become a percentage: it stays.
        QTest::newRow("white only") << int(kEngineTrimmedBacklight)
                                    << int(CAdjustValue::kTrimCorners | CAdjustValue::kTrimBacklight) << 220;
    }
    void folding_the_trim_takes_only_what_became_the_offset()
    {
        QFETCH(int, kind);
        const CAdjustValue record = record_of(record_kind(kind));
        const target_point target{0.3127, 0.3290, 200.0};
        // Values are derived from the record's trim against the target, then planned as coming
        // from the trim.
        const offset_values values = offset_from_visual_trim(offer_of(&record).trim, target);
        const ok_plan plan = plan_ok(record, values, true);
        QCOMPARE(int(plan.decision), int(ok_decision::store));
        QTEST(int(plan.record.visual_trim_flags), "flags_after");
        QTEST(int(plan.record.backlight_visual_trim), "backlight_after");
        QCOMPARE(plan.record.engine_white_x_visual_trim, quint16(0));
        QCOMPARE(plan.record.engine_white_y_visual_trim, quint16(0));
        QCOMPARE(plan.record.target_offset_dx, qint16(5));  // 0.318 - 0.3127
        QCOMPARE(plan.record.target_offset_dy, qint16(-4)); // 0.325 - 0.329
        // Coming from the trim stores without asking, so the calibration time is kept.
        QCOMPARE(plan.record.GetCalibrationDateTime(), kCalibratedAt);
    }

    // Luminance trim 220 over target 200 gives 110%; with no target luminance (-1) or no luminance
    // trim the percentage is 100.
    void visual_trim_offsets_data()
    {
        QTest::addColumn<double>("luminance");
        QTest::addColumn<bool>("has_luminance");
        QTest::addColumn<double>("percent");
        QTest::newRow("trimmed luminance") << 200.0 << true << 110.0;
        QTest::newRow("no target luminance") << -1.0 << true << 100.0;
        QTest::newRow("no luminance trim") << 200.0 << false << 100.0;
    }
    void visual_trim_offsets()
    {
        QFETCH(double, luminance);
        QFETCH(bool, has_luminance);
        visual_trim trim;
        trim.has_x = true;
        trim.x = 300;
        trim.has_luminance = has_luminance;
        trim.luminance = 220.0;
        const offset_values values = offset_from_visual_trim(trim, {0.3127, 0.3290, luminance});
        QVERIFY(values.enabled);
        // Trim x 300 is 0.300, and 0.300 - 0.3127 = -0.0127, checked as -127 ten-thousandths;
        // without a y trim dy is 0.
        QCOMPARE(qRound(values.dx * 10000), -127);
        QCOMPARE(values.dy, 0.0);
        QTEST(values.percent, "percent");
    }

    // Measured xy 0.3200, 0.3300 less the target gives 0.0073 and 0.0010; Y 180 of target 200
    // gives 90%.
    void measured_offsets()
    {
        const target_point target{0.3127, 0.3290, 200.0};
        const CCIEXYZ light(CCIEYxy(180.0, 0.3200, 0.3300).ToXYZ());
        // The last argument holds the current values, which supply the percentage when there is no
        // target luminance.
        const offset_values values = offset_from_measurement(light, target, {true, 0.0, 0.0, 100.0});
        QVERIFY(qAbs(values.dx - 0.0073) < 1e-9);
        QVERIFY(qAbs(values.dy - 0.0010) < 1e-9);
        QVERIFY(qAbs(values.percent - 90.0) < 1e-9);
        // Without a target luminance the percentage stays as it was.
        QCOMPARE(offset_from_measurement(light, {0.3127, 0.3290, -1.0}, {true, 0.0, 0.0, 104.0}).percent, 104.0);
    }

    // Chromaticity 0.15, 0.06 gives "-"; the target white gives a temperature starting with 650
    // and a Δuv suffix; 110% of 200 gives 220.0 cd/m²; no target luminance gives "-".
    void modified_target_texts()
    {
        QCOMPARE(black_body_text(0.15, 0.06), QStringLiteral("-"));
        QVERIFY(black_body_text(0.3127, 0.3290).startsWith(QStringLiteral("650")));
        QVERIFY(black_body_text(0.3127, 0.3290).endsWith(QStringLiteral(" \u0394 uv)")));
        QCOMPARE(modified_luminance_text(110.0, {0.3127, 0.3290, 200.0}), QStringLiteral("220.0 cd/m\u00b2"));
        QCOMPARE(modified_luminance_text(110.0, {0.3127, 0.3290, -1.0}), QStringLiteral("-"));
    }

    // --- the dialog on a wall without instruments ---

    void opens_without_a_record()
    {
        wall_with(kNoRecord);
        // Index 1 is the second display, so the title shows # 2.
        kq_calibration_offset_dialog dialog(1);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Calibration Target Offset for display # 2"));
        QVERIFY(!form_child<QGroupBox>(&dialog, "groupBox")->isChecked());
        QCOMPARE(box_value(dialog, "delta_x_doubleSpinBox"), 0.0);
        QCOMPARE(box_value(dialog, "delta_y_doubleSpinBox"), 0.0);
        QCOMPARE(box_value(dialog, "delta_Y_doubleSpinBox"), 100.0);
        QVERIFY(!form_child<QCheckBox>(&dialog, "show_calibrated_white_test_pattern_checkBox")->isEnabled());
        QVERIFY(!form_child<QPushButton>(&dialog, "create_from_visual_trim_pushButton")->isEnabled());
        QVERIFY(!form_child<QPushButton>(&dialog, "measure_pushButton")->isEnabled()); // no sensor
        // Original x at three decimals: 0.3127 shows as 0.313.
        QCOMPARE(form_child<QLabel>(&dialog, "original_x_label")->text(), QStringLiteral("0.313"));
        QCOMPARE(form_child<QLabel>(&dialog, "modified_Y_label")->text(), QStringLiteral("200.0 cd/m\u00b2"));
        press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // Spin box ranges keep target plus offset within 0.25 to 0.48 for x and 0.25 to 0.43 for y
    // (0.329 - 0.079, 0.329 + 0.101); the modified label follows at three decimals, 0.3127 + 0.01
    // showing as 0.323.
    void offsets_keep_the_white_within_bounds()
    {
        wall_with(kNoRecord);
        kq_calibration_offset_dialog dialog(0);
        auto *x = form_child<QDoubleSpinBox>(&dialog, "delta_x_doubleSpinBox");
        auto *y = form_child<QDoubleSpinBox>(&dialog, "delta_y_doubleSpinBox");
        QCOMPARE(x->minimum(), -0.063); // 0.25 - 0.3127 at three decimals
        QCOMPARE(x->maximum(), 0.167);  // 0.48 - 0.3127
        QCOMPARE(y->minimum(), -0.079);
        QCOMPARE(y->maximum(), 0.101);
        x->setValue(0.01);
        QCOMPARE(form_child<QLabel>(&dialog, "modified_x_label")->text(), QStringLiteral("0.323"));
    }

    void maximum_possible_intensity_has_no_percentage()
    {
        // Maximum-possible intensity disables the percentage and shows "-" for the modified
        // luminance.
        wall_with(kLookupTable, CTargetValue::kIntensityMaximumPossible);
        kq_calibration_offset_dialog dialog(0);
        QVERIFY(!form_child<QDoubleSpinBox>(&dialog, "delta_Y_doubleSpinBox")->isEnabled());
        QCOMPARE(form_child<QLabel>(&dialog, "modified_Y_label")->text(), QStringLiteral("-"));
    }

    // A native white has no chromaticity to bound the offset by: the stored
    // offset must come back as it is, not pushed to 0.25 minus nothing.
    void shows_and_keeps_the_stored_offset_data()
    {
        QTest::addColumn<bool>("native_white");
        QTest::newRow("D65") << false;
        QTest::newRow("native white") << true;
    }
    // Stored dx -7, dy 3 and factor 0.955 show as -0.007, 0.003 and 95.5, and OK writes the same
    // numbers back; CColorTemperature of 0 gives the native white.
    void shows_and_keeps_the_stored_offset()
    {
        QFETCH(bool, native_white);
        CAdjustValue record = record_of(kNeverCalibrated);
        record.SetTargetOffsetEnabled(true);
        record.target_offset_dx = -7;
        record.target_offset_dy = 3;
        record.target_intensity_offset = 0.955;
        m_wall->create_wall(1, 1);
        m_wall->store_record(0, record, kModel, kSerial);
        CTargetValue target = target_of(CTargetValue::kIntensitySpecified);
        if (native_white)
            target.SetWhitePoint(CColorTemperature(quint16(0)));
        m_wall->controller().setTarget(target);
        kq_calibration_offset_dialog dialog(0);
        QVERIFY(form_child<QGroupBox>(&dialog, "groupBox")->isChecked());
        QCOMPARE(box_value(dialog, "delta_x_doubleSpinBox"), -0.007);
        QCOMPARE(box_value(dialog, "delta_y_doubleSpinBox"), 0.003);
        QCOMPARE(box_value(dialog, "delta_Y_doubleSpinBox"), 95.5);
        press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const monitor_tracker_item after = stored();
        QCOMPARE(after.target_offset_dx, qint16(-7));
        QCOMPARE(after.target_offset_dy, qint16(3));
        QCOMPARE(after.target_intensity_offset, 0.955);
    }

    // The record holds dx 5; setting every box to no change and pressing OK stores the offset
    // disabled, with no question since the record was never calibrated.
    void an_offset_that_changes_nothing_is_stored_disabled()
    {
        CAdjustValue record = record_of(kNeverCalibrated);
        record.SetTargetOffsetEnabled(true);
        record.target_offset_dx = 5;
        m_wall->create_wall(1, 1);
        m_wall->store_record(0, record, kModel, kSerial);
        m_wall->controller().setTarget(target_of(CTargetValue::kIntensitySpecified));
        kq_calibration_offset_dialog dialog(0);
        set_offset(dialog, true, 0.0, 0.0, 100.0);
        press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(stored().target_offset_enabled, qint16(0));
    }

    void recalibration_question_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << int(QMessageBox::No);
        QTest::newRow("yes") << int(QMessageBox::Yes);
    }
    // On a lookup-table record, a dx of 0.004 asks the question. No keeps the dialog open with
    // nothing stored and the calibration time kept; Yes stores enabled dx 4 and clears the
    // calibration time and calibrated flag.
    void recalibration_question()
    {
        QFETCH(int, answer);
        wall_with(kLookupTable);
        kq_calibration_offset_dialog dialog(0);
        // Shown, so the No case can check the dialog is still visible.
        dialog.show();
        set_offset(dialog, true, 0.004, 0.0, 100.0);
        QString question;
        // The answer is queued before OK is pressed, and the question text is captured for the
        // comparison below.
        answer_message_box(QMessageBox::StandardButton(answer), &question);
        press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(question, QStringLiteral("Changing the Calibration Target Offset will require the display to be "
                                          "recalibrated. Continue?"));
        const monitor_tracker_item after = stored();
        if (answer == QMessageBox::No) {
            QVERIFY(dialog.isVisible()); // still open, nothing stored
            QCOMPARE(after.target_offset_enabled, qint16(0));
            QCOMPARE(after.GetCalibrationDateTime(), kCalibratedAt);
        } else {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(after.target_offset_enabled, qint16(1));
            QCOMPARE(after.target_offset_dx, qint16(4));
            QVERIFY(after.GetCalibrationDateTime().isNull());
            QVERIFY(!after.calibrated);
        }
    }

    void an_unchanged_offset_asks_nothing()
    {
        wall_with(kLookupTable);
        kq_calibration_offset_dialog dialog(0);
        bool asked = false;
        // Any box that appeared would be answered No and flagged, so asked staying false shows an
        // unchanged offset raised no question.
        when_modal_shows<QMessageBox>([&asked](QMessageBox *box) {
            asked = true;
            box->button(QMessageBox::No)->click();
        }, 50);
        press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QTest::qWait(150); // the answer's patience: no box came
        QVERIFY(!asked);
        QCOMPARE(stored().GetCalibrationDateTime(), kCalibratedAt);
    }

    // On an engine-trimmed record, the trim button fills in dx 0.005 (0.318 - 0.3127 at three
    // decimals) and 110% (220 over 200); OK then stores without a question, leaving only the
    // corners flag and the calibration time.
    void the_visual_trim_folds_into_the_offset()
    {
        wall_with(kEngineTrimmed);
        kq_calibration_offset_dialog dialog(0);
        QVERIFY(form_child<QPushButton>(&dialog, "create_from_visual_trim_pushButton")->isEnabled());
        form_child<QPushButton>(&dialog, "create_from_visual_trim_pushButton")->click();
        QVERIFY(form_child<QGroupBox>(&dialog, "groupBox")->isChecked());
        QCOMPARE(box_value(dialog, "delta_x_doubleSpinBox"), 0.005);
        QCOMPARE(box_value(dialog, "delta_Y_doubleSpinBox"), 110.0);
        press(dialog, QDialogButtonBox::Ok); // no question: the calibration stays
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const monitor_tracker_item after = stored();
        QCOMPARE(after.target_offset_dx, qint16(5));
        QCOMPARE(after.target_intensity_offset, 1.1);
        QCOMPARE(int(after.visual_trim_flags), int(CAdjustValue::kTrimCorners));
        QCOMPARE(after.GetCalibrationDateTime(), kCalibratedAt);
    }

    // --- the simulated wall and instrument ---

    void measuring_the_calibrated_white()
    {
        // The fixture brings its own controller, so the one from init() is dropped first.
        m_wall.reset();
        wall_task_fixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));
        const int display = f.add_display(kModel.toLatin1());
        QVERIFY2(display >= 0, qPrintable(f.error()));
        f.wall().with_display(display, [](sim_display &d) { d.serial_number = kSerial.toLatin1(); });
        headless_controller &wall = f.controller();
        wall.create_wall(1, 1, loopback_block::address(1));
        wall.store_record(0, record_of(kLookupTable), kModel, kSerial);
        QVERIFY2(f.attach_sensor({{QStringLiteral("selector"), QStringLiteral("display")}}), qPrintable(f.error()));
        QVERIFY(f.place_sensor(display));
        wall.controller().getPreferences()->SuppressMessage(1); // no placement hint to answer

        // The light of the calibrated white, to set a target near it.
        job_list_item pattern = f.job(display, {JOB_TASK_TEST_PATTERNS});
        // Running test pattern mode 3 lights the display so its light can be read back as the
        // reference.
        pattern.test_pattern_mode = 3;
        QCOMPARE(f.run(pattern)->error_code(), 0);
        light_channel::light_reading light;
        QVERIFY(light_channel::read_light(f.wall().light_key(display), &light));
        QVERIFY(light.Y > 0.0);
        // Target luminance is the read Y divided by 1.1, so measuring the same light should give
        // about 110%.
        wall.controller().setTarget(target_of(CTargetValue::kIntensitySpecified, light.Y / 1.1));
        // Clearing the log leaves the checks below with only what the dialog sends.
        f.wall().clear_log();

        kq_calibration_offset_dialog dialog(0);
        dialog.show();
        QVERIFY(form_child<QPushButton>(&dialog, "measure_pushButton")->isEnabled());
        form_child<QCheckBox>(&dialog, "show_calibrated_white_test_pattern_checkBox")->setChecked(true);
        QVERIFY(f.frames(display).contains("E02C30002")); // the pattern is on
        form_child<QPushButton>(&dialog, "measure_pushButton")->click();

        // Expected offsets are the read light's chromaticity less the target white; the tolerance
        // of 0.0015 allows for instrument noise.
        const CIExy xy = CCIEXYZ(light.X, light.Y, light.Z).ToCIExy();
        // The instrument's noise stays well below the boxes' last digit.
        QVERIFY2(qAbs(box_value(dialog, "delta_x_doubleSpinBox") - (xy.x - 0.3127)) < 0.0015,
                 qPrintable(QString::number(box_value(dialog, "delta_x_doubleSpinBox"))));
        QVERIFY(qAbs(box_value(dialog, "delta_y_doubleSpinBox") - (xy.y - 0.3290)) < 0.0015);
        QVERIFY2(qAbs(box_value(dialog, "delta_Y_doubleSpinBox") - 110.0) < 1.0,
                 qPrintable(QString::number(box_value(dialog, "delta_Y_doubleSpinBox"))));
        QCOMPARE(form_child<QLabel>(&dialog, "colorimeter_status_label")->text(),
                 QStringLiteral("<font COLOR=\"#ff0000\"> </font>"));

        f.wall().clear_log();
        // The log is cleared before Cancel, so the write checked below is the one Cancel caused.
        press(dialog, QDialogButtonBox::Cancel);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(f.writes(display, 0x2C3), QList<int>{1}); // the pattern is off again
        // Cancel stores nothing: the offset stays disabled.
        QCOMPARE(stored_in(wall).target_offset_enabled, qint16(0));
    }

private:
    // Reads the record by kModel and kSerial from the given controller, because this test runs on
    // the fixture's wall rather than m_wall.
    static monitor_tracker_item stored_in(headless_controller &wall)
    {
        monitor_tracker_item record(kModel, kSerial);
        wall.records().GetAdjustValue(record);
        return record;
    }
};

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is defined in this file.
QTEST_MAIN(tst_target_offset_dialog)
#include "tst_target_offset_dialog.moc"
