/*
 * Decides what a target change does to calibrated displays and whether a recomputed
 * maximum-matching luminance is stored. The plan comes from three record-joined layout queries;
 * the update decision uses its arguments alone.
 */
#include "controller/target_change_plan.h"

#include "colour/CAdjustValue.h"
#include "colour/CTargetValue.h"
#include "controller/display_layout_item.h"
#include "controller/layout_manager.h"

namespace {

constexpr bool kAllDisplays = false; // not just the selected one
constexpr bool kEnabledOnly = true;

} // namespace

target_change_plan plan_target_change(const CTargetValue &old_target, const CTargetValue &new_target,
                                      layout_manager &layout)
{
    target_change_plan plan;
    const QList<int> table_calibrated =
        layout.get_calibrated_display_indexes_by_mode(CAdjustValue::kModeLookupTable, kAllDisplays, kEnabledOnly);
    // Gain-calibrated indexes fill recalibrate first; lookup-table ones that cannot be restored
    // are appended after them.
    plan.recalibrate =
        layout.get_calibrated_display_indexes_by_mode(CAdjustValue::kModeGains, kAllDisplays, kEnabledOnly);
    const QList<int> engine_calibrated =
        layout.get_display_indexes_by_calibration_state(kAllDisplays, kEnabledOnly, false, true);

    const bool curve_only = new_target.MatchesExceptCurve(old_target);
    const bool contrast_kept = new_target.GetGammaType() == CTargetValue::kGammaNative
                               || new_target.GetContrastRatio() == old_target.GetContrastRatio();
    for (int index : table_calibrated) {
        // Example: a curve-only change from contrast 1000 to 500 on a non-native curve restores a
        // table display unless it is engine-calibrated.
        const bool restorable = curve_only && (!engine_calibrated.contains(index) || contrast_kept);
        (restorable ? plan.restore : plan.recalibrate).append(index);
    }
    return plan;
}

max_matching_update decide_max_matching_update(double stored, double computed, bool ask_if_changed,
                                               bool any_calibrated)
{
    if (!ask_if_changed)
        return max_matching_update::store;
    // Stored 200 and computed 180 gives ask when a display is calibrated, otherwise store.
    if (stored > 0.0 && computed > 0.0 && computed != stored)
        return any_calibrated ? max_matching_update::ask : max_matching_update::store;
    if (stored < 0.0 && computed > 0.0)
        return max_matching_update::store;
    // Keeps a failure (-1), an unchanged value, and anything when stored is exactly 0.
    return max_matching_update::keep;
}
