/*
 * Clears fields of a display's stored record as a calibration_reset variant asks. It works either
 * on one record already in hand or on the records of chosen wall displays, each of which is read,
 * reset and written back to the store.
 */
#include "controller/calibration_record_reset.h"

#include "colour/CAdjustValue.h"
#include "colour/CMonitorTracker.h"
#include "controller/display_layout_item.h"
#include "controller/layout_manager.h"

namespace {

// Under mask_trim_word only these two visual-trim bits keep their value; every other bit of
// visual_trim_flags is cleared.
constexpr qint16 kTrimBitsSurvivingInitialize = CAdjustValue::kTrimUniformityLevel | CAdjustValue::kTrimCorners;

void forget_calibration(CAdjustValue &record)
{
    record.SetCalibrationDateTime(QDateTime());
    record.calibrated = false;
    record.operating_hours_calibrated = 0.0;
    record.sensor_name.clear();
    record.sensor_serial_number.clear();
    record.calibration_duration = 0;
    record.video_input = 0;
    record.software_build = 0;
    record.measurements.uncorrected = CColorValue::Patches();
    record.measurements.corrected = CColorValue::Patches();
    record.measurements.uncorrected_greyscale.clear();
    record.measurements.corrected_greyscale.clear();
}

void forget_measurements(CAdjustValue &record)
{
    record.measurements.native = CColorValue::Patches();
    record.measurements.measurement_date_time = QDateTime();
}

} // namespace

void reset_calibration_results(CAdjustValue &record, const calibration_reset &variant)
{
    if (variant.forget_calibration)
        forget_calibration(record);
    if (variant.forget_measurements)
        forget_measurements(record);
    if (variant.trim == calibration_reset::mask_trim_word)
        record.visual_trim_flags &= kTrimBitsSurvivingInitialize;
    if (variant.zero_gains)
        record.gain = {{0.0, 0.0, 0.0}};
}

void reset_calibration_records(const layout_manager &layout, CMonitorTracker &records, const QList<int> &indexes,
                               const calibration_reset &variant)
{
    for (int index : indexes) {
        display_layout_item item;
        if (layout.get_item(index, item) != 0)
            continue;
        // The record is looked up by model name and serial number. Each reset step sets fixed
        // values or masks bits, so an index listed twice only resets the same record again to the
        // same result.
        monitor_tracker_item record(item.model_name, item.serial_number);
        if (records.GetAdjustValue(record) < 0)
            continue;
        reset_calibration_results(record, variant);
        // Nothing is stored until the whole variant has been applied, so the store sees one write
        // per display.
        records.SetAdjustValue(record);
    }
}
