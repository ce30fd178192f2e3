/*
 * Derives shared display texts from a display's layout item, record and calibration state, and
 * from the target. status_id picks a string resource ID by fixed precedence, and
 * display_status_text turns that ID into one line of text. rounded clamps and rounds the doubles
 * behind the gain drive values.
 */
#include "dialogs/information_texts.h"

#include "colour/CAdjustValue.h"
#include "colour/CTargetValue.h"
#include "controller/display_layout_item.h"
#include "controller/held_calibration.h"
#include "dialogs/wall_display_records.h"
#include "shell/string_resource.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// String resource IDs that display_status_text passes to string_resource. No entry uses 0, so 0
// means no text.
enum status_string_id {
    kStatusIdConflict = 305,
    kStatusNotVerified = 306,
    kStatusCalibrated = 307,
    kStatusMeasured = 308,
    kStatusVerified = 309,
    kStatusVerifyFailed = 310,
    kStatusDisabled = 311,
    kStatusUnsupportedModel = 312,
    kStatusUnsupportedFirmware = 314,
    kStatusDuplicateDisplay = 318,
};

// Any calibration state other than uncalibrated reads as calibrated. Failing that, a record that
// is_measured reads as measured; anything else stays plain verified.
int verified_status_id(const wall_display &display)
{
    if (calibration_of(display) != calibration_state::uncalibrated)
        return kStatusCalibrated;
    if (display.has_record && is_measured(display.record))
        return kStatusMeasured;
    return kStatusVerified;
}

// The precedence is fixed: disabled beats an ID conflict, which beats a duplicate display. Only
// after those does the verification status count, and an unlisted status gives 0.
int status_id(const wall_display &display)
{
    const display_layout_item &item = display.item;
    if (!item.enabled)
        return kStatusDisabled;
    if (item.id_conflict)
        return kStatusIdConflict;
    if (item.duplicate_display)
        return kStatusDuplicateDisplay;
    switch (item.verify_status) {
    case display_layout_item::kNotVerified:
    case display_layout_item::kNotPoweredOn:
        return kStatusNotVerified;
    case display_layout_item::kVerified:
        return verified_status_id(display);
    case display_layout_item::kVerifyFailed:
        return kStatusVerifyFailed;
    case display_layout_item::kUnsupportedModel:
        return kStatusUnsupportedModel;
    case display_layout_item::kUnsupportedFirmware:
        return kStatusUnsupportedFirmware;
    default:
        return 0;
    }
}

} // namespace

QString display_status_text(const wall_display &display)
{
    const int id = status_id(display);
    // On one line: a table cell and a line of the diagnostics file.
    if (id == kStatusCalibrated && calibration_of(display) == calibration_state::not_applied)
        return calibration_not_held_text().replace(QLatin1Char('\n'), QLatin1Char(' '));
    return id == 0 ? QString() : string_resource(id);
}

QString target_white_point_text(const CTargetValue &target)
{
    const CColorTemperature white = target.GetWhitePoint();
    QString text = target.GetWhitePointText();
    // Only a white given in kelvin that is not native gets its chromaticity appended, each
    // coordinate to three decimals with the locale's decimal mark.
    if (white.IsKelvinSpecified() && !white.IsNative())
        text += QStringLiteral(" (CIE xy %L1, %L2)").arg(white.GetX(), 0, 'f', 3).arg(white.GetY(), 0, 'f', 3);
    return text;
}

unsigned int gain_code(double gain)
{
    // Example: a gain of 0.5 gives 127.5, which rounds to 128.
    return static_cast<unsigned int>(rounded(gain * 255.0));
}

long long rounded(double value)
{
    // A record read from a file may hold anything; the conversion of a value
    // outside the integer range would be undefined.
    constexpr double kLimit = 1e15;
    // NaN and infinities give 0. Any other value has 0.5 added, is clamped to ±1e15 and is then
    // truncated, so 127.5 becomes 128.
    if (!std::isfinite(value))
        return 0;
    return static_cast<long long>(std::max(-kLimit, std::min(kLimit, value + 0.5)));
}

trimmed_gain_codes gain_codes(const CAdjustValue &record)
{
    trimmed_gain_codes codes{};
    // Example for one channel: gain 0.5 with a trim multiplier of 1.1 gives 140.25, so trimmed is
    // 140 while untrimmed is 128.
    for (size_t c = 0; c < 3; ++c) {
        codes.untrimmed[c] = gain_code(record.gain[c]);
        codes.trimmed[c] = rounded(record.gain[c] * 255.0 * record.visual_trim_multiplier[c]);
    }
    return codes;
}
