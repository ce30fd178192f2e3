/*
 * Builds the wall's display list and answers questions about each entry. read_wall_displays walks
 * every layout index in order, copying the record and the not-held listing. calibration_of passes
 * those to calibration_state_of, and is_calibrated and is_measured test the record's timestamps
 * for null.
 */
#include "dialogs/wall_display_records.h"

#include "colour/CMonitorTracker.h"
#include "colour/monitor_tracker_item.h"
#include "controller/held_calibration_store.h"
#include "controller/layout_manager.h"

QList<wall_display> read_wall_displays(const layout_manager &layout, const CMonitorTracker &records,
                                       const held_calibration_store *not_held)
{
    QList<wall_display> displays;
    const int count = layout.item_count();
    for (int index = 0; index < count; ++index) {
        wall_display display;
        // An unreadable index still gets an entry, so list positions stay equal to layout indices.
        display.readable = layout.get_item(index, display.item) == 0;
        if (display.readable) {
            monitor_tracker_item key(display.item.model_name, display.item.serial_number);
            display.has_record = records.GetAdjustValue(key) >= 0;
            display.record = key;
            // A null store lists no display.
            const not_applied_word word =
                not_held ? not_held->word(display.item.model_name, display.item.serial_number) : not_applied_word::none;
            display.listed_not_held = word != not_applied_word::none;
            display.reference_changed = word == not_applied_word::reference_changed;
        }
        displays.append(display);
    }
    return displays;
}

calibration_state calibration_of(const wall_display &display)
{
    return calibration_state_of(display.has_record ? &display.record : nullptr, display.listed_not_held);
}

bool is_calibrated(const CAdjustValue &record)
{
    return !record.GetCalibrationDateTime().isNull();
}

bool is_measured(const CAdjustValue &record)
{
    return !record.measurements.measurement_date_time.isNull();
}
