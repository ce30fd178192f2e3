/*
 * Decides which test pattern buttons apply and builds the job set that sends a pattern. The scan
 * counts each readable, enabled, verified display toward Off and Full White. Of those, a display
 * whose record has a calibration time and the lookup-table mode also counts toward Calibrated. A
 * display that additionally has visual trim flags counts toward Calibrated with trim as well. The
 * job set splits its positions the same way.
 */
#include "views/docks/test_pattern_rules.h"

#include "colour/CAdjustValue.h"
#include "controller/display_layout_item.h"
#include "controller/layout_manager.h"
#include "jobs/job_task_type.h"
#include "views/docks/apply_to_scope.h"

#include <QCoreApplication>

namespace {

constexpr bool kEnabledOnly = true;

} // namespace

test_pattern_enabling test_pattern_enabling_for(const layout_manager &layout, const CMonitorTracker &records,
                                                int current, bool apply_to_all)
{
    scope_flags display;
    scope_flags lookup_table;
    scope_flags trimmed;
    for (int index = 0; index < layout.item_count(); ++index) {
        display_layout_item item;
        if (layout.get_item(index, item) != 0 || !item.enabled || item.verify_status == display_layout_item::kNotVerified)
            continue;
        const bool is_current = index == current;
        display.note(is_current);
        // Reset per display and left false when no record is read, so such a display enables only
        // Off and Full White.
        bool by_table = false;
        bool trim = false;
        read_display_record(records, item, [&](const CAdjustValue &record) {
            by_table = !record.GetCalibrationDateTime().isNull()
                       && record.calibration_mode == CAdjustValue::kModeLookupTable;
            trim = record.visual_trim_flags != 0;
        });
        if (!by_table)
            continue;
        lookup_table.note(is_current);
        // Trim counts only after the lookup-table check, so trimmed displays are a subset of the
        // calibrated ones.
        if (trim)
            trimmed.note(is_current);
    }
    test_pattern_enabling enabling;
    enabling.off = display.holds(apply_to_all);
    enabling.full_white = display.holds(apply_to_all);
    enabling.calibrated = lookup_table.holds(apply_to_all);
    enabling.calibrated_with_trim = trimmed.holds(apply_to_all);
    return enabling;
}

job_set test_pattern_job_set(layout_manager &layout, int current, int pattern, bool apply_to_all)
{
    constexpr bool kWholeWall = false;
    job_set set;
    // Both calibrated patterns go only to displays calibrated in lookup-table mode; Off and Full
    // White go to every enabled one.
    const bool calibrated = pattern == kPatternCalibrated || pattern == kPatternCalibratedTrim;
    set.positions = in_scope(calibrated ? layout.get_calibrated_display_indexes_by_mode(
                                              CAdjustValue::kModeLookupTable, kWholeWall, kEnabledOnly)
                                        : layout.get_display_indexes(kWholeWall, kEnabledOnly),
                             current, apply_to_all);
    set.job_template.task_list = {JOB_TASK_TEST_PATTERNS};
    set.job_template.test_pattern_mode = pattern;
    set.text = QCoreApplication::translate("KQ_display_test_pattern_widget", "Setting Test Patterns");
    return set;
}

bool shows_evaluation_pattern(int pattern)
{
    return pattern == kPatternCalibratedTrim;
}
