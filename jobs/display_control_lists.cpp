/*
 * The fixed control list tables display tasks send, made of small value sources and conditions
 * that read control_list_inputs. Each public function builds its table once into a function-local
 * static and returns a reference to it, so only the sources and conditions carry what changes
 * between calls. Several tables rely on an earlier run with the same inputs: engine_to_panel_white
 * and engine_to_target_white take values read by panel_reads, gains_from_record takes read gain
 * maxima, and power_management_off and power_management_restore need power_management_reads first.
 */
#include "jobs/display_control_lists.h"

#include "display_protocol/control_codes.h"
#include "jobs/display_setting_rules.h"
#include "jobs/patch_generator.h"

namespace display_control_lists {
namespace {

using namespace control_code;
using inputs = control_list_inputs;
using value = std::optional<qint32>;

// Values for kEngineMode: the setup tables write the adjusting mode first and the running mode at
// their end or in closing.
constexpr qint32 kEngineModeAdjusting = 3;
constexpr qint32 kEngineModeRunning = 1;
// Pauses after switching the engine to running: 5000 ms through the link in
// engine_to_target_white, and 4000 ms reporting the time left in closing.
constexpr int kEngineSettleMs = 5000;
constexpr int kEngineTakeOverMs = 4000;
constexpr qint32 kPresetEngineNative = 2;
constexpr qint32 kPresetEngineGamut = 9;
constexpr qint32 kPresetUser = 11;
// picture_mode_companion writes the picture mode plus this offset, so mode 2 gives 9.
constexpr qint32 kPictureModeCompanionOffset = 7;
// Compared with preferences.brightness_control_mode; any other value lets the brightness row run.
constexpr int kBrightnessLeftAlone = 2;
// Compared with preferences.calibration_method and with the record's calibration_mode.
constexpr int kCalibrationInGains = 1;

// Rows where the action, not a value, decides what is written; the row's constant stays 0.
control_list_row write_max(qint32 code, control_list_row::condition when = nullptr)
{
    return control_list_row::act(vcp_list_item::kWriteMax, code, when);
}

control_list_row write_half(qint32 code, control_list_row::condition when = nullptr)
{
    return control_list_row::act(vcp_list_item::kWriteHalfMax, code, when);
}

// One half-maximum write for each of kSixAxisHueCount codes from kSixAxisHueFirst upward.
control_list_rows six_axis_hue_to_middle()
{
    control_list_rows rows;
    for (int i = 0; i < kSixAxisHueCount; ++i)
        rows.push_back(write_half(kSixAxisHueFirst + i));
    return rows;
}

// --- values --------------------------------------------------------------------

value picture_mode(const inputs &in)
{
    return in.preferences.engine_picture_mode;
}
value picture_mode_companion(const inputs &in)
{
    return in.preferences.engine_picture_mode + kPictureModeCompanionOffset;
}
// A negative osd_preset, the default -1, gives nothing, which drops the OSD row.
value preset(const inputs &in)
{
    return in.osd_preset >= 0 ? value(in.osd_preset) : std::nullopt;
}

// Only a successful earlier read gives a value; otherwise the write is dropped.
template <int Code>
value read_earlier(const inputs &in)
{
    return in.read_value(Code);
}

// The preferred gamut's primary |I|, or the panel's own as read.
template <int I>
value gamut_or_panel(const inputs &in)
{
    // Without a gamut table setting, the panel primary read by panel_reads is written back, or the
    // row is dropped when that read failed. With one, engine_gamut_primaries gets an empty own
    // set.
    if (!is_engine_gamut_table_setting(in.preferences.engine_gamut))
        return in.read_value(kNativeGamutFirst + I);
    return engine_gamut_primaries(in.preferences.engine_gamut, {})[I];
}

// The preferred gamut's primary |I|, or the one the record keeps.
template <int I>
value gamut_or_record(const inputs &in)
{
    // Without a table setting and without a valid native gamut in the record, the row is dropped.
    // Otherwise each record gamut value is narrowed to quint16 and passed to
    // engine_gamut_primaries as the own set.
    if (!is_engine_gamut_table_setting(in.preferences.engine_gamut) && !in.record.native_gamut_valid)
        return std::nullopt;
    engine_primaries own {};
    for (std::size_t i = 0; i < own.size(); ++i)
        own[i] = static_cast<quint16>(in.record.native_gamut[i]);
    return engine_gamut_primaries(in.preferences.engine_gamut, own)[I];
}

value uniformity(const inputs &in)
{
    // Needs the uniformity level read earlier; that level goes with the preferred setting through
    // uniformity_level_to_write.
    const value current = in.read_value(kUniformityLevel);
    return current ? uniformity_level_to_write(in.preferences.engine_uniformity, *current) : std::nullopt;
}

value black_level(const inputs &in) { return engine_black_level(in.target); }
value tone_color_mode(const inputs &in) { return engine_tone_for_target(in.target).color_mode; }
value tone_gamma(const inputs &in) { return engine_tone_for_target(in.target).gamma; }
value gain_color_mode(const inputs &in) { return gain_mode_color_mode(in.target); }
value specified_luminance(const inputs &in) { return static_cast<qint32>(in.target.GetIntensity()); }

// The target white in thousandths; a native white is the panel's own.
template <int NativeCode>
value target_white(const inputs &in)
{
    // A native target white copies the panel white read earlier for the same code, dropping the
    // row when that read failed; otherwise NativeCode picks x or y of the target white.
    if (in.target.GetWhitePoint().IsNative())
        return in.read_value(NativeCode);
    const CIExy white = in.target.GetWhitePoint().GetCIExy();
    return thousandths(NativeCode == kNativeWhiteX ? white.x : white.y);
}

template <trimmed_setting Setting>
value from_record(const inputs &in)
{
    return trimmed_or_stored(in.record, Setting);
}

value record_black_level(const inputs &in) { return in.record.black_level_value; }

// The corner's index, written to kCornerSelect ahead of its area and size.
template <int Corner>
value corner_number(const inputs &) { return Corner; }

template <int Corner>
value corner_area(const inputs &in)
{
    // The record's entry for |Corner| is read into a default entry; the same is done for the size.
    CornerUniformityEntry entry;
    in.record.GetChannelEntry(Corner, entry);
    return entry.PackedArea();
}

template <int Corner>
value corner_size(const inputs &in)
{
    CornerUniformityEntry entry;
    in.record.GetChannelEntry(Corner, entry);
    return entry.size_level;
}

template <int Channel>
value gain_from_record(const inputs &in)
{
    // The gain code is kVideoGainRed plus two per channel, so channel 1 looks up kVideoGainRed +
    // 2. The maximum read there goes with the record to channel_level_from_record, and without
    // that read the row is dropped.
    const int code = kVideoGainRed + 2 * Channel;
    const value maximum = in.read_maximum(code);
    return maximum ? value(channel_level_from_record(in.record, Channel, *maximum, true)) : std::nullopt;
}

// Power management off: |Off| where the display holds another value.
template <int Code, int Off>
value switched_off(const inputs &in)
{
    // Writes |Off| only after a successful read showing another value. A display already at |Off|,
    // or one whose read failed, gets no write, so wrote() stays false for it and
    // power_management_restore leaves it alone.
    const value current = in.read_value(Code);
    return current && *current != Off ? value(Off) : std::nullopt;
}

template <int Code>
value as_found(const inputs &in)
{
    // Writes back the value read earlier only where an earlier write of the same code succeeded.
    return in.wrote(Code) ? in.read_value(Code) : std::nullopt;
}

// --- conditions --------------------------------------------------------------------

bool brightness_adjusted(const inputs &in) { return in.preferences.brightness_control_mode != kBrightnessLeftAlone; }
bool calibrating_in_gains(const inputs &in) { return in.preferences.calibration_method == kCalibrationInGains; }
bool record_in_gains(const inputs &in) { return in.record.calibration_mode == kCalibrationInGains; }
bool white_native(const inputs &in) { return in.target.GetWhitePoint().IsNative(); }
bool white_not_native(const inputs &in) { return !white_native(in); }
bool luminance_specified(const inputs &in)
{
    return in.target.GetIntensityMode() == CTargetValue::kIntensitySpecified;
}
bool luminance_not_specified(const inputs &in) { return !luminance_specified(in); }
bool engine_in_use(const inputs &in) { return in.engine; }
// True for both plain and plain_and_engine; only the latter also closes the engine's generator.
bool closes_plain_patches(const inputs &in) { return in.patches_to_close != inputs::patch_generators::none; }
bool closes_engine_patches(const inputs &in)
{
    return in.patches_to_close == inputs::patch_generators::plain_and_engine;
}

template <int Corner>
bool corner_held(const inputs &in)
{
    // A corner's three rows run only when the record's entry for it was read, so unread corners
    // get no writes.
    CornerUniformityEntry entry;
    in.record.GetChannelEntry(Corner, entry);
    return entry.IsRead();
}

// --- shared pieces ------------------------------------------------------------------

control_list_rows gamut_rows(control_list_row::value_source first, control_list_row::value_source second,
                        control_list_row::value_source third, control_list_row::value_source fourth,
                        control_list_row::value_source fifth, control_list_row::value_source sixth)
{
    // The sources go to kEngineGamutFirst onward in order; the array holds six, so
    // kNativeGamutCount may not exceed six.
    const control_list_row::value_source sources[] = {first, second, third, fourth, fifth, sixth};
    control_list_rows rows;
    for (int i = 0; i < kNativeGamutCount; ++i)
        rows.push_back(control_list_row::write(kEngineGamutFirst + i, sources[i]));
    return rows;
}

control_list_rows gamut_from_panel()
{
    return gamut_rows(&gamut_or_panel<0>, &gamut_or_panel<1>, &gamut_or_panel<2>, &gamut_or_panel<3>,
                      &gamut_or_panel<4>, &gamut_or_panel<5>);
}

template <int Corner>
control_list_rows corner_rows()
{
    // Select, area, size in that order, all under the same condition, so a corner's rows come or
    // go together.
    return {
        control_list_row::write(kCornerSelect, &corner_number<Corner>, &corner_held<Corner>),
        control_list_row::write(kCornerArea, &corner_area<Corner>, &corner_held<Corner>),
        control_list_row::write(kCornerSize, &corner_size<Corner>, &corner_held<Corner>),
    };
}

control_list_row pausing(control_list_row row, int ms, bool reports_status)
{
    // Set on a copy of |row|. run_control_rows ends a part of the list after it; run_closing_rows
    // pauses after it only when it succeeded and no stop was requested.
    row.pause_after_ms = ms;
    row.pause_reports_status = reports_status;
    return row;
}

} // namespace

const control_list_rows &engine_picture_mode()
{
    // Both rows take the same preference; the second adds kPictureModeCompanionOffset.
    static const control_list_rows rows {
        control_list_row::write(kEnginePictureMode, &picture_mode),
        control_list_row::write(kVcp1051, &picture_mode_companion),
    };
    return rows;
}

const control_list_rows &osd_preset()
{
    static const control_list_rows rows {control_list_row::write(kOsdOrientation, &preset)};
    return rows;
}

const control_list_rows &engine_for_sensor_calibration()
{
    // Unlike engine_to_target, the OSD row comes first and the engine gets fixed values: the
    // engine native preset, black level 0, the standard tone, and luminance at its maximum.
    static const control_list_rows rows = joined({
        osd_preset(),
        {write_max(kVcp11B0)},
        engine_picture_mode(),
        {
            control_list_row::write(kEngineMode, kEngineModeAdjusting),
            control_list_row::write(kColorPreset, kPresetEngineNative),
            control_list_row::write(kVcp105B, 1),
            control_list_row::write(kVcp1069, 1),
            control_list_row::write(kVcp066, 1),
            control_list_row::write(kNativeGamutEnable, 1),
            control_list_row::write(kEngineBlackLevel, 0),
            control_list_row::write(kColorMode, engine_standard_tone().color_mode),
            control_list_row::write(kVcp2E8, *engine_standard_tone().gamma),
            write_max(kEngineLuminance),
        },
        six_axis_hue_to_middle(),
    });
    return rows;
}

const control_list_rows &panel_reads()
{
    // Two white reads, kNativeGamutCount gamut reads from kNativeGamutFirst, then the uniformity
    // level: the values the engine white tables take from earlier reads.
    static const control_list_rows rows = [] {
        control_list_rows reads {control_list_row::read(kNativeWhiteX), control_list_row::read(kNativeWhiteY)};
        for (int i = 0; i < kNativeGamutCount; ++i)
            reads.push_back(control_list_row::read(kNativeGamutFirst + i));
        reads.push_back(control_list_row::read(kUniformityLevel));
        return reads;
    }();
    return rows;
}

const control_list_rows &engine_to_panel_white()
{
    // The white and, without a gamut table preference, the gamut come from panel_reads, and a
    // failed read drops only its own write. The engine is set running last.
    static const control_list_rows rows = joined({
        {
            control_list_row::write(kEngineWhiteX, &read_earlier<kNativeWhiteX>),
            control_list_row::write(kEngineWhiteY, &read_earlier<kNativeWhiteY>),
        },
        gamut_from_panel(),
        {
            control_list_row::write(kUniformityLevel, &uniformity),
            control_list_row::write(kEngineMode, kEngineModeRunning),
        },
    });
    return rows;
}

const control_list_rows &engine_to_target()
{
    // The luminance rows have opposite conditions: a specified target intensity is written,
    // otherwise kEngineLuminance goes to its maximum. The OSD row comes last here.
    static const control_list_rows rows = joined({
        {write_max(kVcp11B0)},
        engine_picture_mode(),
        {
            control_list_row::write(kEngineMode, kEngineModeAdjusting),
            control_list_row::write(kColorPreset, kPresetUser),
            control_list_row::write(kVcp105B, 1),
            control_list_row::write(kVcp1069, 1),
            control_list_row::write(kVcp066, 1),
            control_list_row::write(kNativeGamutEnable, 1),
            control_list_row::write(kEngineBlackLevel, &black_level),
            control_list_row::write(kColorMode, &tone_color_mode),
            control_list_row::write(kVcp2E8, &tone_gamma),
            control_list_row::write(kEngineLuminance, &specified_luminance, &luminance_specified),
            write_max(kEngineLuminance, &luminance_not_specified),
        },
        six_axis_hue_to_middle(),
        osd_preset(),
    });
    return rows;
}

const control_list_rows &engine_to_target_white()
{
    // The only pause follows the last row, which switches the engine to running, so the whole list
    // is applied first and the 5000 ms wait comes after it.
    static const control_list_rows rows = joined({
        {
            control_list_row::write(kEngineWhiteX, &target_white<kNativeWhiteX>),
            control_list_row::write(kEngineWhiteY, &target_white<kNativeWhiteY>),
        },
        gamut_from_panel(),
        {
            control_list_row::write(kUniformityLevel, &uniformity),
            pausing(control_list_row::write(kEngineMode, kEngineModeRunning), kEngineSettleMs, false),
        },
    });
    return rows;
}

const control_list_rows &engine_result_reads()
{
    static const control_list_rows rows {
        control_list_row::read(kEngineLuminance),
        control_list_row::read(kEngineLuminanceMinimum),
        control_list_row::read(kEngineHeldLuminance),
    };
    return rows;
}

const control_list_rows &sensor_calibration_start()
{
    // reading_first marks every row. Brightness goes to its maximum only when the preference does
    // not leave it alone, and the colour mode and the three gains are written only when
    // calibrating in gains.
    static const control_list_rows rows = reading_first(joined({
        osd_preset(),
        {
            control_list_row::write(kVcp21A, 4),
            control_list_row::write(kVcp22D, 0),
            control_list_row::write(kVcp10C8, 1),
            control_list_row::write(kVcp1075, 1),
            control_list_row::write(kColorPreset, kPresetUser),
            write_max(kBrightness, &brightness_adjusted),
            write_half(kContrast),
            write_half(kBlackLevel),
            control_list_row::write(kLanPower, 2),
            control_list_row::write(kColorMode, &gain_color_mode, &calibrating_in_gains),
            write_max(kVideoGainRed, &calibrating_in_gains),
            write_max(kVideoGainGreen, &calibrating_in_gains),
            write_max(kVideoGainBlue, &calibrating_in_gains),
        },
    }));
    return rows;
}

const control_list_rows &engine_from_record()
{
    // kColorPreset is written three times: the engine gamut preset first, then the user preset or
    // the engine native one depending on whether the target white is native. The engine white rows
    // share white_not_native, so a native target writes no engine white.
    static const control_list_rows rows = joined({
        {write_max(kVcp11B0)},
        engine_picture_mode(),
        {
            control_list_row::write(kEngineMode, kEngineModeAdjusting),
            control_list_row::write(kColorPreset, kPresetEngineGamut),
            control_list_row::write(kVcp106B, 3),
            control_list_row::write(kVcp1069, 1),
            control_list_row::write(kVcp066, 1),
            control_list_row::write(kNativeGamutEnable, 1),
            control_list_row::write(kVcp233, 1),
            control_list_row::write(kVcp105D, 31),
            control_list_row::write(kVcp254, 0),
            control_list_row::write(kVcp1062, 1),
        },
        gamut_rows(&gamut_or_record<0>, &gamut_or_record<1>, &gamut_or_record<2>, &gamut_or_record<3>,
                   &gamut_or_record<4>, &gamut_or_record<5>),
        {
            control_list_row::write(kEngineWhiteX, &from_record<trimmed_setting::engine_white_x>, &white_not_native),
            control_list_row::write(kEngineWhiteY, &from_record<trimmed_setting::engine_white_y>, &white_not_native),
            control_list_row::write(kColorPreset, kPresetUser, &white_not_native),
            control_list_row::write(kColorPreset, kPresetEngineNative, &white_native),
            control_list_row::write(kEngineLuminance, &from_record<trimmed_setting::backlight>),
            control_list_row::write(kEngineBlackLevel, &record_black_level),
        },
        corner_rows<0>(),
        corner_rows<1>(),
        corner_rows<2>(),
        corner_rows<3>(),
        {
            control_list_row::write(kUniformityLevel, &from_record<trimmed_setting::uniformity_level>),
            control_list_row::write(kColorMode, &tone_color_mode),
            control_list_row::write(kVcp2E8, &tone_gamma),
        },
        osd_preset(),
    });
    return rows;
}

const control_list_rows &sensor_settings_from_record()
{
    // In gains mode the gains are only read; gains_from_record takes its maxima from reads like
    // these, so they must run before it with the same inputs.
    static const control_list_rows rows = reading_first({
        control_list_row::write(kVcp21A, 4),
        control_list_row::write(kColorPreset, kPresetUser),
        control_list_row::write(kBrightness, &from_record<trimmed_setting::backlight>),
        write_half(kContrast),
        write_half(kBlackLevel),
        control_list_row::write(kColorMode, &gain_color_mode, &record_in_gains),
        control_list_row::read(kVideoGainRed, &record_in_gains),
        control_list_row::read(kVideoGainGreen, &record_in_gains),
        control_list_row::read(kVideoGainBlue, &record_in_gains),
    });
    return rows;
}

const control_list_rows &gains_from_record()
{
    // A gain whose maximum was never read is dropped.
    static const control_list_rows rows {
        control_list_row::write(kVideoGainRed, &gain_from_record<0>, &record_in_gains),
        control_list_row::write(kVideoGainGreen, &gain_from_record<1>, &record_in_gains),
        control_list_row::write(kVideoGainBlue, &gain_from_record<2>, &record_in_gains),
    };
    return rows;
}

const control_list_rows &closing()
{
    // The patch generators are switched off before the engine is set running, and the pause
    // reports the time left. Under run_closing_rows a stop skips that pause but every row is still
    // tried.
    static const control_list_rows rows {
        control_list_row::write(kPatchGenerator, kPatternOff, &closes_plain_patches),
        control_list_row::write(kEnginePatchGenerator, kPatternOff, &closes_engine_patches),
        pausing(control_list_row::write(kEngineMode, kEngineModeRunning, &engine_in_use), kEngineTakeOverMs, true),
    };
    return rows;
}

const control_list_rows &picture_for_test_table()
{
    // Unlike sensor_calibration_start, the gains go to their maximum with no condition, and
    // brightness and black level are not written.
    static const control_list_rows rows = reading_first({
        control_list_row::write(kVcp21A, 4),
        control_list_row::write(kColorPreset, kPresetUser),
        write_half(kContrast),
        write_max(kVideoGainRed),
        write_max(kVideoGainGreen),
        write_max(kVideoGainBlue),
    });
    return rows;
}

const control_list_rows &power_management_reads()
{
    // Must run before power_management_off and power_management_restore, whose sources look only
    // at these reads.
    static const control_list_rows rows {
        control_list_row::read(kPowerSave),
        control_list_row::read(kVcp2D6),
        control_list_row::read(kVcp240),
    };
    return rows;
}

const control_list_rows &power_management_off()
{
    // Each control has its own off value: 0, 1 and 2.
    static const control_list_rows rows {
        control_list_row::write(kPowerSave, &switched_off<kPowerSave, 0>),
        control_list_row::write(kVcp2D6, &switched_off<kVcp2D6, 1>),
        control_list_row::write(kVcp240, &switched_off<kVcp240, 2>),
    };
    return rows;
}

const control_list_rows &power_management_restore()
{
    // Puts back only the controls the off table changed, each to the value read before; it needs
    // the same control_list_inputs that ran power_management_off.
    static const control_list_rows rows {
        control_list_row::write(kPowerSave, &as_found<kPowerSave>),
        control_list_row::write(kVcp2D6, &as_found<kVcp2D6>),
        control_list_row::write(kVcp240, &as_found<kVcp240>),
    };
    return rows;
}

} // namespace display_control_lists
