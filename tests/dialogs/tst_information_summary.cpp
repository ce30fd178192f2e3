/*
 * Checks build_summary_row against a table of display fixtures and calibration targets, and also
 * checks its status rules, the orientation icon's report flag and the two-line header layout. Each
 * fixture builder extends the previous one: verified_display gives identity only, measured_display
 * adds a record with native measurements, calibrated_display adds corrected values and gains, and
 * offset_display turns on target offsets. For every case the test compares the chosen connection
 * cells, every calibration cell and the row's line count. Expected numbers are written with a
 * decimal comma because initTestCase sets a German default locale before any row is built.
 */
#include "colour/CTargetValue.h"
#include "colour/luminance_units.h"
#include "dialogs/information_summary.h"

#include <QLocale>
#include <QtTest>

#include <functional>

namespace {

// Fixed local times for the measurement and calibration stamps; the expected cells format them
// through short_date_time.
const QDateTime kMeasured(QDate(2025, 3, 4), QTime(9, 30), Qt::LocalTime);
const QDateTime kCalibrated(QDate(2025, 3, 5), QTime(16, 45), Qt::LocalTime);

// Resource paths for the icons expected on trimmed (eye), warning (alert) and target-offset cells.
const QString kEye = QStringLiteral(":/images/Resources/eye_adjust.png");
const QString kAlert = QStringLiteral(":/images/Resources/alerts_yellow_icon_20.png");
const QString kOffset = QStringLiteral(":/images/Resources/offset_target_16.png");

// Builds the date cell as the system locale's short date, a newline, then its short time. It uses
// QLocale::system() rather than the German default, so these expectations hold on any machine only
// while the code under test formats dates the same way.
QString short_date_time(const QDateTime &dateTime)
{
    const QLocale system = QLocale::system();
    return system.toString(dateTime.date(), QLocale::ShortFormat) + QLatin1Char('\n')
        + system.toString(dateTime.time(), QLocale::ShortFormat);
}

// A readable layout item with address, monitor id, model, serial, verified status and landscape
// orientation, but has_record stays unset, so only identity, orientation and status cells can
// appear.
wall_display verified_display()
{
    wall_display display;
    display.readable = true;
    display.item.connection_address = QStringLiteral("10.0.0.7");
    display.item.monitor_id = 7;
    display.item.model_name = QStringLiteral("P555");
    display.item.serial_number = QStringLiteral("SN<7>");
    display.item.verify_status = display_layout_item::kVerified;
    display.item.orientation = display_layout_item::kLandscape;
    return display;
}

// A measured display: native white 200 cd/m² at D65-like chromaticity x 0.3127 y 0.3290, black 0.25.
wall_display measured_display()
{
    // Builds on verified_display, so every later fixture keeps the same identity fields.
    wall_display display = verified_display();
    display.has_record = true;
    CAdjustValue &record = display.record;
    record.firmware_version = QStringLiteral("1.02");
    record.SetMacAddress(QStringLiteral("00:11:22:33:44:55"));
    // Native white luminance 200 over black 0.25 is what the expected contrast cell "800:1" comes
    // from: 200 / 0.25 = 800.
    record.measurements.native.white = CCIEYxy(200.0, 0.3127, 0.3290).ToXYZ();
    record.measurements.native.black = CCIEYxy(0.25, 0.3127, 0.3290).ToXYZ();
    record.measurements.measurement_date_time = kMeasured;
    // 1234.56 hours is expected as "1234.6", one decimal with a point, so the hours cell does not
    // follow the German locale.
    record.operating_hours_measured = 1234.56;
    return display;
}

wall_display calibrated_display()
{
    // Adds a calibration on top of the measured record; the measured cells stay in every
    // calibrated expectation.
    wall_display display = measured_display();
    CAdjustValue &record = display.record;
    record.SetCalibrationDateTime(kCalibrated);
    record.operating_hours_calibrated = 1300.04;
    // Corrected white of 160 cd/m² matches the 160 target used by most cases, so intensity counts
    // as on target unless a case changes it.
    record.measurements.corrected.white = CCIEYxy(160.0, 0.313, 0.329).ToXYZ();
    // Gains scaled to 8 bits give the "LUT R=255, G=204, B=128" cell: 1.0×255 = 255, 0.8×255 =
    // 204, and 0.5×255 = 127.5 rounds to 128.
    record.gain = {{1.0, 0.8, 0.5}};
    return display;
}

// A calibrated display whose record applies target offsets to intensity and white.
wall_display offset_display()
{
    wall_display display = calibrated_display();
    CAdjustValue &record = display.record;
    // Offsets only count once enabled; the intensity factor 1.05 turns the 160 target into 168,
    // and dx -3, dy +12 in thousandths move the white target from (0.313, 0.329) to (0.310,
    // 0.341).
    record.SetTargetOffsetEnabled(true);
    record.target_intensity_offset = 1.05;
    record.target_offset_dx = -3;
    record.target_offset_dy = 12;
    return display;
}

// A target with a fixed luminance and a white point of x 0.313, y 0.329, the same chromaticity as
// the corrected white, so white comparisons line up.
CTargetValue specified_target(double luminance)
{
    CTargetValue target;
    target.SetIntensityMode(CTargetValue::kIntensitySpecified);
    target.SetSpecifiedLuminance(luminance);
    target.SetWhitePoint(CColorTemperature(CIExy{0.313, 0.329}));
    return target;
}

// One expected cell. Empty icon or tooltip means the built cell must have an empty one too,
// because every field is compared exactly.
struct expected_cell
{
    QString text;
    QString icon;
    QString tooltip;
};

// One table row: a display factory, the target and maximum luminance handed to build_summary_row,
// the expected cells and the expected line_count.
struct summary_case
{
    const char *name;
    std::function<wall_display()> display;
    CTargetValue target;
    display_max_luminance maximum;
    // Connection cells checked (others are not looked at).
    QMap<int, expected_cell> connection;
    // Connection columns whose optional must be empty.
    QList<int> connection_absent;
    // Calibration cells: exactly these are present.
    QMap<int, expected_cell> calibration;
    int line_count;
};

// Computes the colour temperature through the same conversion the fixture uses, so the test need
// not hard-code kelvins. %L1 formats it in the default locale, and 0.3127 appears as 0,313 at
// three decimals.
QString measured_white_cell()
{
    const CCIEXYZ white = CCIEYxy(200.0, 0.3127, 0.3290).ToXYZ();
    return QStringLiteral("%L1 K\n(0,313, 0,329)").arg(white.GetColorTemperature());
}

QString corrected_white_cell()
{
    const CCIEXYZ white = CCIEYxy(160.0, 0.313, 0.329).ToXYZ();
    // Same as the measured white cell but with a trailing newline; the offset case appends its
    // "[Target: …]" line after it.
    return QStringLiteral("%L1 K\n(0,313, 0,329)\n").arg(white.GetColorTemperature());
}

// Calibration columns present for any measured record: 0 native luminance, 1 native white, 2
// contrast, 3 maximum luminance (210 from the reachable maximum), 4 measurement time, 5 hours and
// 12 uniformity, whose text varies by case.
QMap<int, expected_cell> measured_cells(const QString &uniformity)
{
    return {{0, {QStringLiteral("200,0 cd/m²"), {}, {}}},
            {1, {measured_white_cell(), {}, {}}},
            {2, {QStringLiteral("800:1"), {}, {}}},
            {3, {QStringLiteral("210,0 cd/m²"), {}, {}}},
            {4, {short_date_time(kMeasured), {}, {}}},
            {5, {QStringLiteral("1234.6"), {}, {}}},
            {12, {uniformity, {}, {}}}};
}

// Calibrated records add columns 6 to 11 on top of the measured ones; callers overwrite single
// cells to express a variant.
QMap<int, expected_cell> calibrated_cells(const QString &settings, const QString &uniformity)
{
    QMap<int, expected_cell> cells = measured_cells(uniformity);
    cells.insert(6, {QStringLiteral("160,0 cd/m²"), {}, {}});
    cells.insert(7, {corrected_white_cell(), {}, {}});
    cells.insert(8, {short_date_time(kCalibrated), {}, {}});
    // 1300.04 hours rounds to "1300.0".
    cells.insert(9, {QStringLiteral("1300.0"), {}, {}});
    cells.insert(10, {QStringLiteral("100,0%"), {}, {}}); // the record's default backlight range
    cells.insert(11, {settings, {}, {}});
    return cells;
}

QList<summary_case> summary_cases()
{
    // A known maximum of 210 cd/m², above the usual 160 target, so the maximum cell carries no
    // warning by default.
    const display_max_luminance reachable{true, 210.0};
    const CTargetValue target = specified_target(160.0);
    QList<summary_case> cases;

    // A default wall_display is not readable: connection cells 0, 1, 2, 3, 6 and 11 must all be
    // empty, no calibration cell may appear, and the row is one line high.
    cases.append({"unreadable layout item", [] { return wall_display(); }, target, reachable,
                  {}, {0, 1, 2, 3, 6, 11}, {}, 1});

    // Without a record, firmware, MAC and the four capability columns (4, 5, 7–10) stay empty,
    // while orientation carries its icon and the status reads the verify state.
    cases.append({"no record: identity, orientation and status only", [] { return verified_display(); }, target,
                  reachable,
                  {{0, {QStringLiteral("10.0.0.7"), {}, {}}},
                   {1, {QStringLiteral("7"), {}, {}}},
                   {3, {QStringLiteral("SN<7>"), {}, {}}},
                   {6, {QStringLiteral("Landscape"), QStringLiteral(":/images/Resources/orientation_landscape.png"), {}}},
                   {11, {QStringLiteral("Verified"), {}, {}}}},
                  {4, 5, 7, 8, 9, 10}, {}, 1});

    // With a record but zero capability flags, columns 7 to 10 all read "Unsupported", and
    // uniformity reads "Not supported".
    cases.append({"measured only, engine unsupported",
                  [] { return measured_display(); }, target, reachable,
                  {{4, {QStringLiteral("1.02"), {}, {}}},
                   {5, {QStringLiteral("00:11:22:33:44:55"), {}, {}}},
                   {7, {QStringLiteral("Unsupported"), {}, {}}},
                   {8, {QStringLiteral("Unsupported"), {}, {}}},
                   {9, {QStringLiteral("Unsupported"), {}, {}}},
                   {10, {QStringLiteral("Unsupported"), {}, {}}},
                   {11, {QStringLiteral("Measured"), {}, {}}}},
                  {}, measured_cells(QStringLiteral("Not supported")), 2});

    // Corner uniformity alone: the two updates need the engine, as their
    // dialogs say.
    cases.append({"corner uniformity without the engine", [] {
                      wall_display display = measured_display();
                      // Setting capability flag 1 marks corner uniformity (column 8) supported,
                      // while columns 9 and 10 report that the engine is missing instead of plain
                      // "Unsupported".
                      display.record.capability_flags = 1;
                      return display;
                  },
                  target, reachable,
                  {{7, {QStringLiteral("Unsupported"), {}, {}}},
                   {8, {QStringLiteral("Supported"), {}, {}}},
                   {9, {QStringLiteral("No Quillon Engine"), {}, {}}},
                   {10, {QStringLiteral("No Quillon Engine"), {}, {}}}},
                  {}, measured_cells(QStringLiteral("Not supported")), 2});

    // A 250 target above the 210 maximum puts the alert icon and the "Target is too high." tooltip
    // on the maximum cell only.
    cases.append({"measured, maximum below the target: warning",
                  [] { return measured_display(); }, specified_target(250.0), reachable, {}, {},
                  [] {
                      QMap<int, expected_cell> cells = measured_cells(QStringLiteral("Not supported"));
                      cells[3] = {QStringLiteral("210,0 cd/m²"), kAlert,
                                  QStringLiteral("Calculated Maximum Intensity result is not close to Target. "
                                                 "Target is too high.")};
                      return cells;
                  }(),
                  2});

    cases.append({"measured, unknown maximum and no black", [] {
                      wall_display display = measured_display();
                      // A zero black point leaves no contrast to compute; with the maximum unknown
                      // as well, columns 2 and 3 must be absent rather than empty text.
                      display.record.measurements.native.black = CCIEXYZ();
                      return display;
                  },
                  target, display_max_luminance{false, 0.0}, {}, {},
                  [] {
                      QMap<int, expected_cell> cells = measured_cells(QStringLiteral("Not supported"));
                      cells.remove(2);
                      cells.remove(3);
                      return cells;
                  }(),
                  2});

    // Plain lookup-table calibration: status "Calibrated" with no icon or tooltip checked here,
    // settings shown as the LUT values.
    cases.append({"lookup-table calibration", [] { return calibrated_display(); }, target, reachable,
                  {{11, {QStringLiteral("Calibrated"), {}, {}}}}, {},
                  calibrated_cells(QStringLiteral("LUT R=255, G=204, B=128"), QStringLiteral("Not supported")), 2});

    cases.append({"gain calibration with trim, backlight in percent", [] {
                      wall_display display = calibrated_display();
                      CAdjustValue &record = display.record;
                      // Gain mode with gain and backlight trims. Trimmed gains: 255×0.92 = 234.6 →
                      // 235, 204×1.0 = 204, 127.5×1.2 = 153. Backlight over the 0–200 range: trim
                      // 150 → 75%, setting 100 → 50%.
                      record.SetCalibrationMode(CAdjustValue::kModeGains);
                      record.visual_trim_flags = CAdjustValue::kTrimGains | CAdjustValue::kTrimBacklight;
                      record.visual_trim_multiplier = {{0.92, 1.0, 1.2}};
                      record.backlight_minimum = 0;
                      record.backlight_maximum = 200;
                      record.backlight_setting = 100;
                      record.backlight_visual_trim = 150;
                      return display;
                  },
                  target, reachable,
                  {{11, {QStringLiteral("Calibrated"), QStringLiteral(":/images/Resources/rgb 16.png"),
                         QStringLiteral("Calibrated using RGB Gains.")}}},
                  {},
                  [] {
                      QMap<int, expected_cell> cells = calibrated_cells(
                          QStringLiteral("Gains Trim R=235, G=204, B=153\n[No trim R=255, G=204, B=128]"),
                          QStringLiteral("Not supported"));
                      // A trim puts the eye icon on the status cell and on the backlight cell, and
                      // the untrimmed values follow in brackets.
                      cells[11].icon = kEye;
                      cells.insert(10, {QStringLiteral("Trim 75,0%\n[No trim 50,0%]"), kEye, {}});
                      return cells;
                  }(),
                  2});

    cases.append({"engine calibration without sensor, luminance backlight", [] {
                      wall_display display = calibrated_display();
                      CAdjustValue &record = display.record;
                      // Engine calibration without a sensor: white point 313/329 is shown as
                      // x=0,313, y=0,329, uniformity level 0 reads "Off", and with the luminance
                      // flag the backlight is shown as the 160 cd/m² setting instead of a percent.
                      record.engine_capability_word = 1;
                      record.engine_calibrated_word = 1;
                      record.engine_no_sensor_flag = 1;
                      record.engine_luminance_flag = 1;
                      record.engine_white_x = 313;
                      record.engine_white_y = 329;
                      record.uniformity_level = 0;
                      record.backlight_minimum = 50;
                      record.backlight_maximum = 400;
                      record.backlight_setting = 160;
                      return display;
                  },
                  target, reachable,
                  {{7, {QStringLiteral("Supported"), {}, {}}},
                   {11, {QStringLiteral("Calibrated"), QStringLiteral(":/images/Resources/kqe_no_sensor_cal.png"),
                         QStringLiteral("Calibrated using Quillon Engine without Color Sensor.")}}},
                  {},
                  [] {
                      QMap<int, expected_cell> cells =
                          calibrated_cells(QStringLiteral("KQE x=0,313, y=0,329"), QStringLiteral("Correction Level: Off"));
                      cells.insert(10, {QStringLiteral("KQE 160 cd/m²"), {}, {}});
                      return cells;
                  }(),
                  2});

    cases.append({"engine trims: white y only, uniformity level, luminance", [] {
                      wall_display display = calibrated_display();
                      CAdjustValue &record = display.record;
                      record.engine_capability_word = 1;
                      record.engine_calibrated_word = 1;
                      record.engine_luminance_flag = 1;
                      record.engine_white_x = 313;
                      record.engine_white_y = 329;
                      // Only the white-y trim flag is set, so x stays 0,313 despite its trim value
                      // of 300 while y shows the trimmed 0,335; the uniformity trim of 0 reads
                      // "Off" with the untrimmed level 2 in brackets.
                      record.engine_white_x_visual_trim = 300;
                      record.engine_white_y_visual_trim = 335;
                      record.uniformity_level = 2;
                      record.uniformity_level_visual_trim = 0;
                      record.visual_trim_flags = CAdjustValue::kTrimEngineWhiteY | CAdjustValue::kTrimUniformityLevel
                          | CAdjustValue::kTrimBacklight;
                      record.backlight_minimum = 50;
                      record.backlight_maximum = 400;
                      record.backlight_setting = 160;
                      record.backlight_visual_trim = 140;
                      return display;
                  },
                  target, reachable,
                  {{11, {QStringLiteral("Calibrated"), QStringLiteral(":/images/Resources/kqe_calibrated.png"),
                         QStringLiteral("Calibrated using Quillon Engine.")}}},
                  {},
                  [] {
                      QMap<int, expected_cell> cells = calibrated_cells(
                          QStringLiteral("KQE trim x=0,313 y=0,335\n[No trim x=0,313, y=0,329]"),
                          QStringLiteral("Correction Level: Off\n[No trim Level: 2]"));
                      // Trimmed uniformity puts the eye icon on column 12 as well as on the status
                      // cell.
                      cells[11].icon = kEye;
                      cells[12].icon = kEye;
                      cells.insert(10, {QStringLiteral("KQE Trim 140 cd/m²\n[No trim 160 cd/m²]"), kEye, {}});
                      return cells;
                  }(),
                  2});

    // The offset icon and tooltip go on columns 6 and 7 with the offset targets in brackets; the
    // extra target line on the white cell raises line_count to 3.
    cases.append({"target offsets applied, intensity on target", offset_display,
                  target, reachable, {}, {},
                  [] {
                      QMap<int, expected_cell> cells =
                          calibrated_cells(QStringLiteral("LUT R=255, G=204, B=128"), QStringLiteral("Not supported"));
                      cells[6] = {QStringLiteral("160,0 cd/m²\n[Target: 168,0 cd/m²]"), kOffset,
                                  QStringLiteral("Calibration Target Offset applied.")};
                      cells[7] = {corrected_white_cell() + QStringLiteral("[Target: (0,310, 0,341)]"), kOffset,
                                  QStringLiteral("Calibration Target Offset applied.")};
                      return cells;
                  }(),
                  3});

    // A native white has no point for the white offsets to move; the
    // intensity factor still applies.
    CTargetValue native = target;
    // A zero colour temperature is the native white; only the intensity target line appears, so
    // line_count stays 2.
    native.SetWhitePoint(CColorTemperature(quint16(0)));
    cases.append({"target offsets with a native white: no white target", offset_display,
                  native, reachable, {}, {},
                  [] {
                      QMap<int, expected_cell> cells =
                          calibrated_cells(QStringLiteral("LUT R=255, G=204, B=128"), QStringLiteral("Not supported"));
                      cells[6] = {QStringLiteral("160,0 cd/m²\n[Target: 168,0 cd/m²]"), kOffset,
                                  QStringLiteral("Calibration Target Offset applied.")};
                      return cells;
                  }(),
                  2});

    cases.append({"offset applied and intensity off target: both in the tooltip", [] {
                      wall_display display = calibrated_display();
                      CAdjustValue &record = display.record;
                      record.SetTargetOffsetEnabled(true);
                      // A 1.5 factor gives a 240 target against a corrected 160; the alert icon
                      // wins over the offset icon and the tooltip joins both messages with <br>.
                      record.target_intensity_offset = 1.5;
                      return display;
                  },
                  target, reachable, {}, {},
                  [] {
                      QMap<int, expected_cell> cells =
                          calibrated_cells(QStringLiteral("LUT R=255, G=204, B=128"), QStringLiteral("Not supported"));
                      cells[6] = {QStringLiteral("160,0 cd/m²\n[Target: 240,0 cd/m²]"), kAlert,
                                  QStringLiteral("Calibration Target Offset applied.<br>Actual Calibrated Intensity "
                                                 "result is not close to Target.")};
                      return cells;
                  }(),
                  2});

    cases.append({"intensity off target without an offset", [] {
                      return calibrated_display();
                  },
                  specified_target(200.0), display_max_luminance{true, 250.0}, {}, {},
                  [] {
                      QMap<int, expected_cell> cells =
                          calibrated_cells(QStringLiteral("LUT R=255, G=204, B=128"), QStringLiteral("Not supported"));
                      cells[3] = {QStringLiteral("250,0 cd/m²"), {}, {}};
                      cells[6] = {QStringLiteral("160,0 cd/m²"), kAlert,
                                  QStringLiteral("Actual Calibrated Intensity result is not close to Target.")};
                      return cells;
                  }(),
                  2});

    cases.append({"corners in landscape, one not read", [] {
                      wall_display display = measured_display();
                      CAdjustValue &record = display.record;
                      // With the engine word and capability flag both set, all four capability
                      // columns read "Supported"; channel 2 is all zero, and the uniformity cell
                      // opens with "Not Read".
                      record.engine_capability_word = 1;
                      record.capability_flags = 1;
                      record.uniformity_level = 1;
                      record.SetChannelEntry(0, CornerUniformityEntry{10, 10, 20, 20, 0});
                      record.SetChannelEntry(1, CornerUniformityEntry{7, 14, 20, 20, 1});
                      record.SetChannelEntry(2, CornerUniformityEntry{0, 0, 0, 0, 0});
                      record.SetChannelEntry(3, CornerUniformityEntry{13, 5, 21, 11, 2});
                      return display;
                  },
                  target, reachable,
                  {{7, {QStringLiteral("Supported"), {}, {}}},
                   {8, {QStringLiteral("Supported"), {}, {}}},
                   {9, {QStringLiteral("Supported"), {}, {}}},
                   {10, {QStringLiteral("Supported"), {}, {}}}},
                  {},
                  [] {
                      QMap<int, expected_cell> cells = measured_cells(QStringLiteral("Not Read\nBR: x=-3 y=+0 Area=Small"));
                      cells[12].icon = kEye;
                      return cells;
                  }(),
                  2});

    cases.append({"corners in portrait", [] {
                      wall_display display = measured_display();
                      // Portrait orientation changes the orientation cell and its icon; the
                      // five-line uniformity text sets line_count to 5.
                      display.item.orientation = display_layout_item::kPortrait;
                      CAdjustValue &record = display.record;
                      record.engine_capability_word = 1;
                      record.capability_flags = 1;
                      record.uniformity_level = 2;
                      record.SetChannelEntry(0, CornerUniformityEntry{10, 10, 20, 20, 0});
                      record.SetChannelEntry(1, CornerUniformityEntry{12, 8, 20, 20, 1});
                      record.SetChannelEntry(2, CornerUniformityEntry{10, 10, 20, 20, 2});
                      record.SetChannelEntry(3, CornerUniformityEntry{10, 10, 20, 20, 5});
                      return display;
                  },
                  target, reachable,
                  {{6, {QStringLiteral("Portrait"), QStringLiteral(":/images/Resources/orientation_portrait.png"), {}}}},
                  {},
                  [] {
                      QMap<int, expected_cell> cells = measured_cells(QStringLiteral(
                          "Correction Level: 2\nTR: None\nBR: x=-2 y=+2 Area=Medium\nTL: None\nBL: None"));
                      cells[12].icon = kEye;
                      return cells;
                  }(),
                  5});
    return cases;
}

} // namespace

// Runs without a GUI; the slots below are run by QTest in declaration order after initTestCase.
class tst_information_summary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Fixes the default locale and the unit choice before any row is built, so expectations
        // can use a decimal comma and cd/m².
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        luminance_units::set_uses_foot_lamberts(false);
    }

    void rows_data();
    void rows();
    void status_rules_data();
    void status_rules();
    void orientation_icon_is_not_for_the_report();
    void headers_on_two_lines();
};

void tst_information_summary::rows_data()
{
    // Only the case index goes through the QTest data table; rows() rebuilds the list and picks
    // the case by index.
    QTest::addColumn<int>("index");
    const QList<summary_case> cases = summary_cases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases.at(i).name) << i;
}

void tst_information_summary::rows()
{
    QFETCH(int, index);
    const summary_case c = summary_cases().at(index);
    // The display factory is called here, so each row gets its own fresh wall_display.
    const summary_row row = build_summary_row(c.display(), c.target, c.maximum);

    for (auto it = c.connection.cbegin(); it != c.connection.cend(); ++it) {
        // Connection cells are checked only where the case lists them; any other column may hold
        // anything.
        const std::optional<summary_cell> &cell = row.connection[size_t(it.key())];
        QVERIFY2(cell, qPrintable(QStringLiteral("connection cell %1 missing").arg(it.key())));
        QCOMPARE(cell->text, it->text);
        QCOMPARE(cell->icon, it->icon);
        QCOMPARE(cell->tooltip, it->tooltip);
    }
    for (int column : c.connection_absent)
        QVERIFY2(!row.connection[size_t(column)], qPrintable(QStringLiteral("connection cell %1").arg(column)));

    for (int column = 0; column < kCalibrationColumnCount; ++column) {
        const std::optional<summary_cell> &cell = row.calibration[size_t(column)];
        const QString where = QStringLiteral("calibration cell %1").arg(column);
        // Calibration cells must match exactly: a cell that is present but not expected fails
        // here, as does an expected one that is missing.
        QCOMPARE(bool(cell), c.calibration.contains(column));
        if (!cell)
            continue;
        const expected_cell &expected = c.calibration[column];
        // QVERIFY2 rather than QCOMPARE so the failure message names the column and prints the
        // actual text.
        QVERIFY2(cell->text == expected.text, qPrintable(where + QStringLiteral(": ") + cell->text));
        QVERIFY2(cell->icon == expected.icon, qPrintable(where + QStringLiteral(" icon: ") + cell->icon));
        QVERIFY2(cell->tooltip == expected.tooltip, qPrintable(where + QStringLiteral(" tooltip: ") + cell->tooltip));
    }
    QCOMPARE(row.line_count, c.line_count);
}

void tst_information_summary::status_rules_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("conflict");
    QTest::addColumn<bool>("duplicate");
    QTest::addColumn<int>("verify");
    QTest::addColumn<int>("record"); // 0 none, 1 measured, 2 calibrated
    QTest::addColumn<bool>("listed"); // as not holding its calibration
    QTest::addColumn<QString>("status");

    // The rows encode precedence: disabled beats ID conflict, which beats duplicate, which beats
    // the verify state; within a verified display the record decides between Calibrated, Measured
    // and Verified.
    QTest::newRow("disabled first") << false << true << true << 1 << 2 << false << "Disabled";
    QTest::newRow("ID conflict before duplicate") << true << true << true << 1 << 2 << false << "ID Conflict";
    QTest::newRow("duplicate display") << true << false << true << 1 << 2 << false << "Duplicate display";
    QTest::newRow("not verified") << true << false << false << 0 << 2 << false << "Not verified";
    // A verify status of 5 is reported the same as 0.
    QTest::newRow("not powered on reads not verified") << true << false << false << 5 << 2 << false << "Not verified";
    QTest::newRow("verified and calibrated") << true << false << false << 1 << 2 << false << "Calibrated";
    QTest::newRow("verified and measured") << true << false << false << 1 << 1 << false << "Measured";
    QTest::newRow("verified without record") << true << false << false << 1 << 0 << false << "Verified";
    QTest::newRow("verify failed") << true << false << false << 2 << 2 << false << "Verify failed";
    QTest::newRow("unsupported model") << true << false << false << 3 << 0 << false << "Unsupported Model";
    QTest::newRow("unsupported firmware") << true << false << false << 4 << 0 << false << "Unsupported Firmware";
    // Being listed as not holding its calibration changes only a calibrated, verified display;
    // measured or unverified ones keep their status.
    QTest::newRow("calibrated, not applied") << true << false << false << 1 << 2 << true
                                             << "Calibration not applied";
    QTest::newRow("measured, listed") << true << false << false << 1 << 1 << true << "Measured";
    QTest::newRow("not verified, listed") << true << false << false << 0 << 2 << true << "Not verified";
    // A verify status the rules do not know yields empty status text, yet the cell must still be
    // present.
    QTest::newRow("unknown status") << true << false << false << 7 << 2 << false << "";
}

void tst_information_summary::status_rules()
{
    QFETCH(bool, enabled);
    QFETCH(bool, conflict);
    QFETCH(bool, duplicate);
    QFETCH(int, verify);
    QFETCH(int, record);
    QFETCH(bool, listed);
    QFETCH(QString, status);

    // Record level 2 picks the calibrated fixture, 1 the measured one, anything else the
    // record-less one.
    wall_display display = record == 2 ? calibrated_display() : record == 1 ? measured_display() : verified_display();
    display.item.enabled = enabled;
    display.item.id_conflict = conflict;
    display.item.duplicate_display = duplicate;
    display.item.verify_status = verify;
    display.listed_not_held = listed;
    // A default-constructed maximum luminance, since status does not depend on it.
    const summary_row row = build_summary_row(display, specified_target(160.0), {});
    // Presence is checked first so that an empty optional fails the test before it is
    // dereferenced.
    QVERIFY(row.connection[11]);
    QCOMPARE(row.connection[11]->text, status);
    // Only a calibrated status carries a picture; one not applied, the warning.
    if (!status.startsWith(QStringLiteral("Calibrat")))
        QVERIFY(row.connection[11]->icon.isEmpty());
    if (status == QStringLiteral("Calibration not applied"))
        QCOMPARE(row.connection[11]->icon, QStringLiteral(":/images/Resources/alerts_yellow_icon_20.png"));
}

void tst_information_summary::orientation_icon_is_not_for_the_report()
{
    // The orientation cell has an icon for the dialog, but icon_for_report must be false so the
    // report leaves it out.
    const summary_row row = build_summary_row(verified_display(), CTargetValue(), {});
    QVERIFY(row.connection[6]);
    QVERIFY(!row.connection[6]->icon.isEmpty());
    QVERIFY(!row.connection[6]->icon_for_report);
}

// The connection table's headers as the dialog shows them: several words go
// on two lines as evenly as they break; one word, or a break of their own,
// stays.
void tst_information_summary::headers_on_two_lines()
{
    // Single words and empty text stay as given, as does a header that already has its own
    // newline. "Uncalibrated White Point (CIE xy)" breaks after "White", giving two roughly even
    // halves.
    QCOMPARE(two_line_headers({QStringLiteral("Port"), QStringLiteral("Monitor ID"),
                               QStringLiteral("Firmware Version"), QStringLiteral("Update Factory\nColor Calibration"),
                               QStringLiteral("Uncalibrated White Point (CIE xy)"), QString()}),
             QStringList({QStringLiteral("Port"), QStringLiteral("Monitor\nID"), QStringLiteral("Firmware\nVersion"),
                          QStringLiteral("Update Factory\nColor Calibration"),
                          QStringLiteral("Uncalibrated White\nPoint (CIE xy)"), QString()}));
    // Runs the real connection headers through the same splitter: the count must not change and no
    // header may end up with more than one newline.
    const QStringList shown = two_line_headers(connection_summary_headers());
    QCOMPARE(shown.size(), connection_summary_headers().size());
    for (const QString &header : shown)
        QVERIFY2(header.count(QLatin1Char('\n')) <= 1, qPrintable(header));
}

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_information_summary)
#include "tst_information_summary.moc"
