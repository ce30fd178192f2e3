/*
 * Keeps a fixed table of preference rows, each tying a named dialog control and its kind to a
 * CPreferences getter and setter through int-valued functions, so the dialog moves every value
 * through one plain int. load_preference_rows walks the table and passes each row, with the value
 * its getter returns, to a caller-supplied show callback. store_preference_rows walks the table in
 * the same order, asks a read callback for each row and writes back only the values it returns.
 * The file also holds the enable rules for dependent controls and builds a parent-linked page tree
 * from slash-separated page paths.
 */
#include "dialogs/preference_rows.h"

#include "shell/preferences.h"

#include <QCoreApplication>

namespace {

// The getter and setter are template arguments rather than captures, so each instantiation yields
// captureless lambdas. Reads widen the byte to int, and writes narrow it back with static_cast, so
// an int outside 0..255 wraps modulo 256: 300 is stored as 44.
template <quint8 (CPreferences::*Get)() const, void (CPreferences::*Set)(quint8)>
preference_row byte_row(const char *control, preference_row::control_kind kind)
{
    return {control, kind, [](const CPreferences &p) { return int((p.*Get)()); },
            [](CPreferences &p, int value) { (p.*Set)(static_cast<quint8>(value)); }};
}

// A flag reads as 1 or 0, and any nonzero int is stored as true, so -1 and 2 both set the flag.
template <bool (CPreferences::*Get)() const, void (CPreferences::*Set)(bool)>
preference_row flag_row(const char *control, preference_row::control_kind kind = preference_row::check_box)
{
    return {control, kind, [](const CPreferences &p) { return (p.*Get)() ? 1 : 0; },
            [](CPreferences &p, int value) { (p.*Set)(value != 0); }};
}

} // namespace

const QVector<preference_row> &preference_rows()
{
    using P = CPreferences;
    using R = preference_row;
    // Built once on the first call as a function-local static and returned by reference, so the
    // reference callers keep stays valid for the rest of the program. The order here is the order
    // in which load and store visit the controls.
    static const QVector<preference_row> rows = {
        byte_row<&P::GetCalibrationSteps, &P::SetCalibrationSteps>("preferences_CalibrationSteps_comboBox", R::combo_data),
        byte_row<&P::GetQuillonPictureModeNumber, &P::SetQuillonPictureModeNumber>(
            "preferences_KQEPictureModeNumber_comboBox", R::combo_data),
        byte_row<&P::GetQuillonColorGamut, &P::SetQuillonColorGamut>("preferences_KQE_color_gamut_comboBox",
                                                                      R::combo_data),
        byte_row<&P::GetQuillonUniformity, &P::SetQuillonUniformity>("preferences_KQE_uniformity_comboBox",
                                                                      R::combo_data),
        byte_row<&P::GetProgrammableGammaNumber, &P::SetProgrammableGammaNumber>(
            "preferences_ProgrammableGammaNumber_comboBox", R::combo_data),
        byte_row<&P::GetLuminanceUnits, &P::SetLuminanceUnits>(preference_groups::kLuminanceUnits, R::button_group),
        byte_row<&P::GetBrightnessControlMode, &P::SetBrightnessControlMode>(preference_groups::kBrightnessControl,
                                                                              R::button_group),
        byte_row<&P::GetBacklightType, &P::SetBacklightType>(preference_groups::kBacklight, R::button_group),
        flag_row<&P::GetExtendedLuminanceStabilizationTime, &P::SetExtendedLuminanceStabilizationTime>(
            "preferences_ExtendedLuminanceStabilizationTime_checkBox"),
        byte_row<&P::GetCalibrationMethod, &P::SetCalibrationMethod>(preference_groups::kCalibrationMethod,
                                                                      R::button_group),
        flag_row<&P::GetAutoCheckForUpdates, &P::SetAutoCheckForUpdates>("preferences_AutoCheckForUpdates_checkBox"),
        flag_row<&P::GetPlayVoicePromptAudio, &P::SetPlayVoicePromptAudio>("preferences_PlayVoicePromptAudio_checkBox"),
        flag_row<&P::GetMeasureDisplaysAfterCalibration, &P::SetMeasureDisplaysAfterCalibration>(
            "preferences_MeasureDisplaysAfterCalibration_checkBox"),
        flag_row<&P::GetUseQuillonEngine, &P::SetUseQuillonEngine>("preferences_use_quillon_engine_checkBox"),
        flag_row<&P::GetAutoSetRealTimeClock, &P::SetAutoSetRealTimeClock>("preferences_auto_set_rtc_checkBox"),
        flag_row<&P::GetUseTextToSpeechEngine, &P::SetUseTextToSpeechEngine>(
            "preferences_text_to_speech_engine_use_groupBox", R::group_box_check),
    };
    return rows;
}

void load_preference_rows(const CPreferences &preferences,
                          const std::function<void(const preference_row &, int)> &show)
{
    // show gets the row itself, so it can choose the widget by row.control and the way to set it
    // by row.kind.
    for (const preference_row &row : preference_rows())
        show(row, row.get(preferences));
}

void store_preference_rows(CPreferences &preferences,
                           const std::function<std::optional<int>(const preference_row &)> &read)
{
    for (const preference_row &row : preference_rows()) {
        // An empty optional from read leaves that preference as it is, so a control that cannot be
        // read is skipped rather than stored as zero.
        if (const std::optional<int> value = read(row))
            row.set(preferences, *value);
    }
}

// Only method 0 enables the lookup-table controls, and the engine pages also need useEngine:
// method 1 with useEngine true leaves both off. The speech group is independent of the method and
// needs both speech flags.
preferences_enabled preferences_enable_rules(int method, bool useEngine, bool speechUsable, bool playVoicePrompts)
{
    preferences_enabled enabled;
    enabled.lookup_table_controls = method == 0;
    enabled.engine_pages = method == 0 && useEngine;
    enabled.speech_group = speechUsable && playVoicePrompts;
    return enabled;
}

// Each path is split on '/', and each part is matched against the existing nodes that have the
// same parent and the same text. A part with no match is appended with page -1, and only the last
// part of a path gets that path's index as its page. For example, "Color Sensor" creates node 0
// with page 0, then "Color Sensor/Backlight compensation" finds node 0 and appends node 1 with
// parent 0 and page 1. Because nodes are appended on first sight, a parent's index is always lower
// than its children's, and a repeated path gives its node the later page index.
QVector<page_tree_node> build_page_tree(const QStringList &paths)
{
    QVector<page_tree_node> nodes;
    for (int page = 0; page < paths.size(); ++page) {
        const QStringList parts = paths[page].split(QLatin1Char('/'));
        int parent = -1;
        for (int level = 0; level < parts.size(); ++level) {
            int found = -1;
            // The found < 0 test ends the linear search at the first match.
            for (int i = 0; i < nodes.size() && found < 0; ++i) {
                if (nodes[i].parent == parent && nodes[i].text == parts[level])
                    found = i;
            }
            if (found < 0) {
                nodes.append({parts[level], parent, -1});
                found = nodes.size() - 1;
            }
            // Ancestors created only as steps on a longer path keep page -1 unless their own path
            // also appears in the list.
            if (level == parts.size() - 1)
                nodes[found].page = page;
            parent = found;
        }
    }
    return nodes;
}

const QStringList &preference_page_paths()
{
    // A path's index in this list is its page number in build_page_tree, so inserting or
    // reordering entries shifts the page numbers of every later entry.
    static const QStringList paths = {
        QStringLiteral("Color Sensor"),
        QStringLiteral("Color Sensor/Backlight compensation"),
        QStringLiteral("Calibration Method"),
        QStringLiteral("Calibration Method/non-Quillon Engine"),
        QStringLiteral("Calibration Method/non-Quillon Engine/Gamma Correction LUT"),
        QStringLiteral("Calibration Method/non-Quillon Engine/Intensity Adjustment"),
        QStringLiteral("Calibration Method/Quillon Engine"),
        QStringLiteral("Calibration Method/Quillon Engine/Uniformity"),
        QStringLiteral("Calibration Method/Quillon Engine/Color Gamut"),
        QStringLiteral("Advanced"),
        QStringLiteral("Updates"),
        QStringLiteral("Interface"),
        QStringLiteral("Interface/Voice Prompts"),
    };
    return paths;
}
