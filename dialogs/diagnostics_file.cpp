/*
 * Builds the plain-text diagnostics report for the whole wall and writes it to a file.
 * diagnostics_text puts the calibration target header first, then one block per display, numbered
 * from 1. Each block has the display's identity and status and, when it has a stored record, its
 * offsets, sensor, patches, gains, trim, backlight, method, dates, greyscale steps and curves.
 * write_diagnostics_file gathers the displays from the master controller's layout manager, monitor
 * tracker and held calibrations. It saves the UTF-8 text through QSaveFile, so the file at the
 * path is replaced only by a complete write.
 */
#include "dialogs/diagnostics_file.h"

#include "colour/CMonitorTracker.h"
#include "colour/CTargetValue.h"
#include "colour/luminance_units.h"
#include "controller/MasterControl.h"
#include "controller/layout_manager.h"
#include "controller/master_globals.h"
#include "dialogs/information_texts.h"

#include <QLocale>
#include <QSaveFile>

namespace {

// The line ending of the report; only the two uniformity level lines in engine_lines end in a bare
// line feed instead.
const QString kEnd = QStringLiteral("\r\n");

// The step of the lookup-table listing, accumulated as it is written.
constexpr double kLookupTableStep = 0.00392156862745098;

// Fixed-point text with |decimals| places from QString::number, which ignores the locale, unlike
// the %L arguments elsewhere, which follow the default locale.
QString f(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// The target's white point, gamma, intensity and contrast ratio, each on its own indented line
// under a title, then a blank line.
QString header(const CTargetValue &target)
{
    return QStringLiteral("Calibration Target:") + kEnd + QStringLiteral(" White Point: ")
        + target_white_point_text(target) + kEnd + QStringLiteral(" Gamma: ") + target.GetGammaText(false) + kEnd
        + QStringLiteral(" Intensity: ") + target.GetIntensityText(true) + kEnd
        + QStringLiteral(" Contrast Ratio: ") + target.GetContrastRatioText() + kEnd + kEnd;
}

// Port, ID, model and serial come from the layout record; the MAC address and firmware come from
// the stored adjust record.
QString identity(const display_layout_item &item, const CAdjustValue &record)
{
    return QStringLiteral("Port: ") + item.connection_address + kEnd + QStringLiteral("Monitor ID: ")
        + QString::number(item.monitor_id) + kEnd + QStringLiteral("Model: ") + item.model_name + kEnd
        + QStringLiteral("Serial#: ") + item.serial_number + kEnd + QStringLiteral("MAC Address: ")
        + record.GetMacAddress() + kEnd + QStringLiteral("Firmware Version: ") + record.firmware_version + kEnd;
}

// Empty unless the record enables target offsets. The intensity line multiplies the target
// intensity by the offset factor, so a factor of 1.0 is left out; 0.9 on an intensity of 200 gives
// 180 before conversion to display units. The white offsets are in thousandths of xy: a dx of 5 on
// a white x of 0.313 prints 0.318.
QString target_offset_lines(const CAdjustValue &record, const CTargetValue &target)
{
    if (record.target_offset_enabled == 0)
        return QString();
    QString text;
    if (record.target_intensity_offset != 1.0)
        text += QStringLiteral("Target Intensity with Target Offset: %1\r\n")
                    .arg(to_display_luminance_text(record.target_intensity_offset * target.GetIntensity(), 1, true));
    // A native white has no point for the offsets to move.
    if ((record.target_offset_dx != 0 || record.target_offset_dy != 0) && !target.GetWhitePoint().IsNative()) {
        const CColorTemperature white = target.GetWhitePoint();
        text += QStringLiteral("Target White Point with Target Offset CIE xy: %1, %2\r\n")
                    .arg(f(white.GetX() + record.target_offset_dx / 1000.0, 3),
                         f(white.GetY() + record.target_offset_dy / 1000.0, 3));
    }
    return text;
}

// One patch as luminance Y to 2 places and chromaticity x and y to 4, in the locale's number form.
QString patch_line(const QString &label, const CCIEXYZ &value)
{
    const CCIEYxy yxy = value.ToYxy();
    return label + QStringLiteral(" Y=%L1 x=%L2 y=%L3\r\n").arg(yxy.Y, 0, 'f', 2).arg(yxy.x, 0, 'f', 4).arg(yxy.y, 0, 'f', 4);
}

// The five patches of one measurement state, red, green, blue, white and black, each labelled with
// the state name and a channel letter.
QString patch_lines(const QString &state, const CColorValue::Patches &patches)
{
    return patch_line(state + QStringLiteral(" R"), patches.red) + patch_line(state + QStringLiteral(" G"), patches.green)
        + patch_line(state + QStringLiteral(" B"), patches.blue) + patch_line(state + QStringLiteral(" W"), patches.white)
        + patch_line(state + QStringLiteral(" Bl"), patches.black);
}

// Date and time in the short forms of the system locale, joined by a space.
QString date_and_time(const QDateTime &dateTime)
{
    const QLocale system = QLocale::system();
    return system.toString(dateTime.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + system.toString(dateTime.time(), QLocale::ShortFormat);
}

// Trimmed gains print as the percentage each multiplier departs from 1, so 1.025 shows as 2.5%. A
// backlight value prints as its place within the record's minimum..maximum range: with minimum 20,
// maximum 220 and setting 120 the result is 50%. A zero maximum or an empty range returns the trim
// lines alone, so no division by zero happens.
QString trim_and_backlight_lines(const CAdjustValue &record)
{
    QString text;
    const qint16 flags = record.visual_trim_flags;
    if (flags & CAdjustValue::kTrimGains) {
        const CAdjustValue::ChannelValues &m = record.visual_trim_multiplier;
        text += QStringLiteral("Visual Trim: [R %L1%, G %L2%, B %L3%]\r\n")
                    .arg((m[0] - 1.0) * 100.0, 0, 'f', 1)
                    .arg((m[1] - 1.0) * 100.0, 0, 'f', 1)
                    .arg((m[2] - 1.0) * 100.0, 0, 'f', 1);
    }
    const double minimum = record.backlight_minimum;
    const double range = double(record.backlight_maximum) - minimum;
    if (record.backlight_maximum == 0 || range == 0.0)
        return text;
    const double calibrated = (record.backlight_setting - minimum) * 100.0 / range;
    // With a trimmed backlight both the trimmed and the calibrated setting are shown; otherwise
    // only the calibrated one is.
    if (flags & CAdjustValue::kTrimBacklight)
        text += QStringLiteral("Backlight brightness Setting with Visual Trim: %L1% [without %L2%]\r\n")
                    .arg((record.backlight_visual_trim - minimum) * 100.0 / range, 0, 'g', 6)
                    .arg(calibrated, 0, 'g', 6);
    else
        text += QStringLiteral("Backlight brightness Setting: %L1%\r\n").arg(calibrated, 0, 'g', 6);
    return text;
}

// Per-channel codes from gain_codes under the given name: only the untrimmed codes when the gains
// carry no visual trim, otherwise the trimmed and untrimmed codes side by side, then a second line
// with the multipliers.
QString channel_lines(const CAdjustValue &record, const QString &name)
{
    const trimmed_gain_codes codes = gain_codes(record);
    if (!(record.visual_trim_flags & CAdjustValue::kTrimGains))
        return name + QStringLiteral(" R=%L1, G=%L2, B=%L3\r\n")
                          .arg(codes.untrimmed[0])
                          .arg(codes.untrimmed[1])
                          .arg(codes.untrimmed[2]);
    const CAdjustValue::ChannelValues &m = record.visual_trim_multiplier;
    return name
        + QStringLiteral(" with visual trim R=%L1, G=%L2, B=%L3 [without R=%L4, G=%L5, B=%L6]\r\n")
              .arg(codes.trimmed[0])
              .arg(codes.trimmed[1])
              .arg(codes.trimmed[2])
              .arg(codes.untrimmed[0])
              .arg(codes.untrimmed[1])
              .arg(codes.untrimmed[2])
        + name
        + QStringLiteral(" visual trim multiplier R=%L1, G=%L2, B=%L3\r\n")
              .arg(m[0], 0, 'g', 6)
              .arg(m[1], 0, 'g', 6)
              .arg(m[2], 0, 'g', 6);
}

// The engine white point is stored in thousandths of x and y, so 313 prints 0.313. When either
// coordinate is trimmed, the text holds %L3 and %L4 first, so the trimmed pair leads and the
// untrimmed pair follows. A coordinate without its own trim flag repeats its untrimmed value.
QString engine_lines(const CAdjustValue &record)
{
    const qint16 flags = record.visual_trim_flags;
    const double x = record.engine_white_x / 1000.0;
    const double y = record.engine_white_y / 1000.0;
    QString text;
    if (flags & (CAdjustValue::kTrimEngineWhiteX | CAdjustValue::kTrimEngineWhiteY))
        text = QStringLiteral("KQE White with visual trim x=%L3 y=%L4 [without x=%L1, y=%L2]\r\n")
                   .arg(x, 0, 'f', 3)
                   .arg(y, 0, 'f', 3)
                   .arg((flags & CAdjustValue::kTrimEngineWhiteX) ? record.engine_white_x_visual_trim / 1000.0 : x, 0,
                        'f', 3)
                   .arg((flags & CAdjustValue::kTrimEngineWhiteY) ? record.engine_white_y_visual_trim / 1000.0 : y, 0,
                        'f', 3);
    else
        text = QStringLiteral("KQE White x=%L1, y=%L2\r\n").arg(x, 0, 'f', 3).arg(y, 0, 'f', 3);
    // These two end in a line feed alone; readers of older files expect it.
    const quint16 level = static_cast<quint16>(record.uniformity_level);
    // With a trimmed level the trimmed value leads and the untrimmed one follows in parentheses;
    // both are printed as unsigned 16-bit numbers.
    if (flags & CAdjustValue::kTrimUniformityLevel)
        text += QStringLiteral("Uniformity level with visual trim: %L1 (without %L2)\n")
                    .arg(static_cast<quint16>(record.uniformity_level_visual_trim))
                    .arg(level);
    else
        text += QStringLiteral("Uniformity level: %1\n").arg(level);
    return text;
}

// Gains mode lists the channel gains; otherwise a nonzero engine-calibrated word selects the
// engine lines, and any other record lists its lookup-table codes.
QString method_lines(const CAdjustValue &record)
{
    if (record.calibration_mode == CAdjustValue::kModeGains)
        return channel_lines(record, QStringLiteral("Gains"));
    if (record.engine_calibrated_word != 0)
        return engine_lines(record);
    return channel_lines(record, QStringLiteral("LUT"));
}

// One line per greyscale step, numbered from 0, with its Y, x and y and its distance from the
// reference white; a dx of 0.0032 prints as 0.003.
QString greyscale_lines(const QString &label, const QVector<CCIEXYZ> &series, const CIExy &white)
{
    QString text;
    for (int i = 0; i < series.size(); ++i) {
        const CCIEYxy yxy = series.at(i).ToYxy();
        text += label
            + QStringLiteral(" %1 Y=%L2 x=%L3 y=%L4 (dx=%L5 dy=%L6)\r\n")
                  .arg(i)
                  .arg(yxy.Y, 0, 'f', 2)
                  .arg(yxy.x, 0, 'f', 4)
                  .arg(yxy.y, 0, 'f', 4)
                  .arg(yxy.x - white.x, 0, 'f', 3)
                  .arg(yxy.y - white.y, 0, 'f', 3);
    }
    return text;
}

// The white the grey steps are compared with: the target's, or for a native
// target the display's own measured white rather than a point at (0, 0).
CIExy greyscale_reference_white(const CColorValue &colour, const CTargetValue &target)
{
    const CColorTemperature white = target.GetWhitePoint();
    return white.IsNative() ? colour.native.white.ToCIExy() : white.GetCIExy();
}

// Nothing is listed unless the red curve is valid. Green and blue are read at the red curve's
// point indices, so the spline lines take it that all three hold as many points as red. The spline
// points come first, then the lookup-table lines.
QString curve_listings(const CAdjustValue &record, const CColorValue::ChannelCurves &curves)
{
    const CSpline &red = curves[CColorValue::kRed];
    if (!red.IsValid())
        return QString();
    QString text;
    for (int i = 0; i < red.GetSize(); ++i) {
        text += QStringLiteral("CorrectionSpline %1 R=%L2 G=%L3 B=%L4\r\n")
                    .arg(f(red.GetPoint(i).x(), 3))
                    .arg(red.GetPoint(i).y(), 0, 'f', 3)
                    .arg(curves[CColorValue::kGreen].GetPoint(i).y(), 0, 'f', 3)
                    .arg(curves[CColorValue::kBlue].GetPoint(i).y(), 0, 'f', 3);
    }
    // v grows by kLookupTableStep from 0 while it stays at or below 1. Each line labels v scaled
    // to 0..255 and gives, per channel, gain_code of the channel's gain times the curve's value at
    // v, rounded to a whole number.
    for (double v = 0.0; v <= 1.0; v += kLookupTableStep) {
        QString line = QStringLiteral("LUT %1").arg(f(v * 255.0, 0));
        const char *names[] = {" R=%L1", " G=%L1", " B=%L1"};
        for (size_t c = 0; c < 3; ++c)
            line += QString::fromLatin1(names[c])
                        .arg(double(rounded(gain_code(record.gain[c]) * curves[c].Evaluate(v))), 0, 'f', 0);
        text += line + kEnd;
    }
    return text;
}

// The record section of one display in a fixed order: offsets, sensor, calibration time, the
// native, uncorrected and corrected patches, gains, the measurement date, trim and backlight,
// method, calibration date and hours, build, video input, greyscale steps and curves.
QString record_text(const CAdjustValue &stored, const CTargetValue &target)
{
    // The curves are rebuilt on a copy: the store keeps what it holds.
    CAdjustValue record = stored;
    CColorValue &colour = record.measurements;
    QString text = target_offset_lines(record, target);
    text += QStringLiteral("Color Sensor: %1 S/N %2\r\n").arg(record.sensor_name, record.sensor_serial_number);
    text += QStringLiteral("Calibration Time: %L1 seconds\r\n").arg(record.calibration_duration);
    colour.BuildMeasuredChannelCurves(false);
    text += patch_lines(QStringLiteral("Native"), colour.native);
    text += patch_lines(QStringLiteral("Uncorrected"), colour.uncorrected);
    text += patch_lines(QStringLiteral("Corrected"), colour.corrected);
    text += QStringLiteral("Gains: R=%L1 G=%L2 B=%L3\r\n")
                .arg(record.gain[0], 0, 'f', 2)
                .arg(record.gain[1], 0, 'f', 4)
                .arg(record.gain[2], 0, 'f', 4);
    // The measurement date and hours appear only for a record that is_measured reports as
    // measured.
    if (is_measured(record)) {
        text += QStringLiteral("Date Measured: ") + date_and_time(colour.measurement_date_time) + kEnd;
        text += QStringLiteral("Operating Hours when measured: %L1\r\n").arg(record.operating_hours_measured, 0, 'f', 1);
    }
    text += trim_and_backlight_lines(record);
    text += method_lines(record);
    text += QStringLiteral("Date Calibrated: ") + date_and_time(record.GetCalibrationDateTime()) + kEnd;
    text += QStringLiteral("Operating Hours When Calibrated: %L1\r\n").arg(record.operating_hours_calibrated, 0, 'f', 1);
    text += QStringLiteral("Calibrated using software build: %1\r\n").arg(static_cast<quint32>(record.software_build));
    text += QStringLiteral("Video input used for calibration: %1\r\n").arg(record.video_input);
    const CIExy white = greyscale_reference_white(colour, target);
    text += greyscale_lines(QStringLiteral("UnCorrectedGrayscale"), colour.uncorrected_greyscale, white);
    text += greyscale_lines(QStringLiteral("CorrectedGrayscale"), colour.corrected_greyscale, white);
    text += curve_listings(record, colour.inverse_response_curves);
    return text;
}

// An unreadable display gets only "No data available"; a readable one gets its identity and
// status, and the record section only when it has a record. Every block ends in a blank line.
QString display_block(int index, const wall_display &display, const CTargetValue &target)
{
    QString text = QStringLiteral("Display#: %1").arg(index + 1) + kEnd;
    if (!display.readable)
        return text + QStringLiteral(" No data available") + kEnd + kEnd;
    text += identity(display.item, display.record);
    text += QStringLiteral("Status: ") + display_status_text(display) + kEnd;
    if (display.has_record)
        text += record_text(display.record, target) + kEnd;
    return text + kEnd;
}

} // namespace

QByteArray diagnostics_text(const CTargetValue &target, const QList<wall_display> &displays)
{
    QString text = header(target);
    for (int index = 0; index < displays.size(); ++index)
        text += display_block(index, displays.at(index), target);
    return text.toUtf8();
}

// 0, or kDiagnosticsSaveFailed when there is no master controller or any step of the save fails.
int write_diagnostics_file(const QString &path)
{
    if (!g_master)
        return kDiagnosticsSaveFailed;
    const QByteArray bytes = diagnostics_text(
        g_master->getTarget(), read_wall_displays(*g_master->getLayoutManager(), *g_master->getMonitorTracker(),
                                                  g_master->getHeldCalibrations()));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return kDiagnosticsSaveFailed;
    // Flushed before the commit: Qt 5 commits a cut-short file when only its
    // final flush fails (a full disk).
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // Discards the temporary output, so that whatever was at |path| stays as it was.
        file.cancelWriting();
        return kDiagnosticsSaveFailed;
    }
    // Only commit() replaces the file at |path|; a failed commit is reported as a failed save.
    return file.commit() ? 0 : kDiagnosticsSaveFailed;
}
