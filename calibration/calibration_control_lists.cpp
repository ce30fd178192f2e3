/*
 * Builds the two fixed tables of display control rows for a calibration run, each built once on
 * its first call and shared after that. A row writes a fixed value, the control's maximum or half
 * maximum, or a value computed from the run's inputs (preferences, the display's record before the
 * run, and the target), or reads a control back. An optional predicate over the same inputs
 * decides whether a row applies. The engine table switches the engine to its adjusting mode before
 * writing its settings and back to running after them, and ends with two reads.
 */
#include "calibration/calibration_control_lists.h"

#include "display_protocol/control_codes.h"
#include "jobs/display_setting_rules.h"

namespace calibration_control_lists {
namespace {

using namespace control_code;
using inputs = control_list_inputs;
using value = std::optional<qint32>;

// Written to kColorPreset at the top of both tables, so that later writes work on this preset.
constexpr qint32 kPresetUser = 11;
// The engine table writes this before any engine setting and kEngineModeRunning after the last
// one; the settings sit between the two.
constexpr qint32 kEngineModeAdjusting = 3;
constexpr qint32 kEngineModeRunning = 1;
// A power curve: full level is the engine's white on every channel.
constexpr qint32 kEngineCurvePower = 9;
// Added to the engine picture mode for kVcp1051: picture mode 2 writes 9.
constexpr qint32 kPictureModeCompanionOffset = 7;
// brightness_control_mode value at which brightness is left unwritten; the brightness read in
// configuration() has no condition, so it still happens.
constexpr int kBrightnessAtMaximum = 2;
// calibration_method value for a gains calibration; it also gates the colour mode write and the
// gain reads.
constexpr int kCalibrationInGains = 1;

// The condition defaults to nullptr, which the engine table uses for kVcp11B0.
control_list_row write_max(qint32 code, control_list_row::condition when = nullptr)
{
    return control_list_row::act(vcp_list_item::kWriteMax, code, when);
}

control_list_row write_half(qint32 code)
{
    return control_list_row::act(vcp_list_item::kWriteHalfMax, code);
}

// Mode 2 skips the brightness write; any other mode writes the maximum.
bool brightness_written(const inputs &in) { return in.preferences.brightness_control_mode != kBrightnessAtMaximum; }
bool in_gains(const inputs &in) { return in.preferences.calibration_method == kCalibrationInGains; }
// The gains of a gains calibration cap every other calibration's range.
bool gains_calibration_held(const inputs &in)
{
    return in.record.calibrated && in.record.calibration_mode == CAdjustValue::kModeGains;
}
// configuration() sets full gains in a gains run or after an earlier gains calibration; the engine
// table uses only gains_calibration_held.
bool gains_to_maximum(const inputs &in) { return in_gains(in) || gains_calibration_held(in); }
bool maximum_luminance(const inputs &in)
{
    // maximum_luminance and luminance_given are exact opposites, so exactly one of the two
    // kEngineLuminance rows applies.
    return in.target.GetIntensityMode() == CTargetValue::kIntensityMaximumPossible;
}
bool luminance_given(const inputs &in) { return !maximum_luminance(in); }

value gain_color_mode(const inputs &in) { return gain_mode_color_mode(in.target); }
value picture_mode(const inputs &in) { return in.preferences.engine_picture_mode; }
value picture_mode_companion(const inputs &in)
{
    return in.preferences.engine_picture_mode + kPictureModeCompanionOffset;
}
value target_luminance(const inputs &in) { return static_cast<qint32>(in.target.GetIntensity()); }
value black_level(const inputs &in) { return engine_black_level(in.target); }
value white_x(const inputs &in) { return thousandths(in.target.GetWhitePoint().GetX()); }
value white_y(const inputs &in) { return thousandths(in.target.GetWhitePoint().GetY()); }

// The preferred gamut's primary |I|, or the panel's own as the engine gave it.
template <int I>
value primary(const inputs &in)
{
    // Narrows each native_gamut entry of the record to quint16; the loop runs over
    // engine_primaries' size, so native_gamut needs at least that many entries. The six
    // instantiations 0 to 5 feed six consecutive codes from kEngineGamutFirst.
    engine_primaries own {};
    for (std::size_t i = 0; i < own.size(); ++i)
        own[i] = static_cast<quint16>(in.record.native_gamut[i]);
    return engine_gamut_primaries(in.preferences.engine_gamut, own)[I];
}

} // namespace

const control_list_rows &configuration()
{
    // Function-local static: built on the first call and returned by reference after that. The
    // rows go through reading_first before they are stored.
    static const control_list_rows rows = reading_first({
        control_list_row::write(kColorPreset, kPresetUser),
        write_max(kBrightness, &brightness_written),
        control_list_row::read(kBrightness),
        write_half(kContrast),
        control_list_row::read(kContrast),
        control_list_row::write(kColorMode, &gain_color_mode, &in_gains),
        write_max(kVideoGainRed, &gains_to_maximum),
        write_max(kVideoGainGreen, &gains_to_maximum),
        write_max(kVideoGainBlue, &gains_to_maximum),
        control_list_row::read(kVideoGainRed, &in_gains),
        control_list_row::read(kVideoGainGreen, &in_gains),
        control_list_row::read(kVideoGainBlue, &in_gains),
    });
    return rows;
}

const control_list_rows &engine_configuration()
{
    static const control_list_rows rows = {
        write_max(kVcp11B0),
        control_list_row::write(kEnginePictureMode, &picture_mode),
        control_list_row::write(kVcp1051, &picture_mode_companion),
        control_list_row::write(kEngineMode, kEngineModeAdjusting),
        control_list_row::write(kColorPreset, kPresetUser),
        write_max(kVideoGainRed, &gains_calibration_held),
        write_max(kVideoGainGreen, &gains_calibration_held),
        write_max(kVideoGainBlue, &gains_calibration_held),
        // A table mode left from a calibration without the engine would have
        // the engine take that table, white balance and all, as its curve
        // while the white is adjusted; the tone step chooses the curve kept.
        control_list_row::write(kColorMode, kEngineCurvePower),
        control_list_row::write(kVcp105B, 1),
        write_max(kEngineLuminance, &maximum_luminance),
        control_list_row::write(kEngineLuminance, &target_luminance, &luminance_given),
        control_list_row::write(kEngineBlackLevel, &black_level),
        control_list_row::write(kEngineWhiteX, &white_x),
        control_list_row::write(kEngineWhiteY, &white_y),
        control_list_row::write(kVcp1069, 1),
        control_list_row::write(kVcp066, 1),
        control_list_row::write(kNativeGamutEnable, 1),
        control_list_row::write(kEngineGamutFirst + 0, &primary<0>),
        control_list_row::write(kEngineGamutFirst + 1, &primary<1>),
        control_list_row::write(kEngineGamutFirst + 2, &primary<2>),
        control_list_row::write(kEngineGamutFirst + 3, &primary<3>),
        control_list_row::write(kEngineGamutFirst + 4, &primary<4>),
        control_list_row::write(kEngineGamutFirst + 5, &primary<5>),
        control_list_row::write(kVcp1062, 1),
        control_list_row::write(kEngineMode, kEngineModeRunning),
        control_list_row::read(kUniformityLevel),
        control_list_row::read(kEngineLuminanceMinimum),
    };
    return rows;
}

} // namespace calibration_control_lists
