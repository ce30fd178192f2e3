/*
 * Measures white, red, green, blue and black patches shown by the display with an attached sensor
 * and stores the readings in the display's record. measure_primaries identifies the display, loads
 * its record, acquires a sensor and hands all three to a primaries_run. The run records which
 * patch generator was in use, waits for the sensor to be placed, then sets up the display: with
 * the engine, its luminance and preset; otherwise, brightness. It switches patches on, reads the
 * level maxima, measures each patch in table order, and stores the record with a timestamp and
 * operating hours. Any non-zero status ends the run at once, before the record is stored.
 */
#include "jobs/measure_primaries_task.h"

#include "controller/MasterControl.h"
#include "controller/master_globals.h"
#include "shell/backlight_type.h"
#include "shell/preferences.h"
#include "shell/string_resource.h"
#include "display_protocol/basic_monitor.h"
#include "display_protocol/control_codes.h"
#include "jobs/CPDLANConnectionObject.h"
#include "jobs/active_sensor.h"
#include "jobs/display_task_inputs.h"
#include "jobs/job_task_type.h"
#include "jobs/patch_generator.h"
#include "jobs/defined_task.h"
#include "jobs/sensor_measurement.h"
#include "jobs/sensor_placement_check.h"
#include "jobs/task_result_codes.h"
#include "sensors/CSensor.h"

#include <QDateTime>

namespace {

// Progress denominator; this file reports sub-steps 0 through 6 of it.
constexpr int kSubSteps = 13;
constexpr int kEnginePresetForMeasuring = 2;
constexpr int kFullBrightnessNotWanted = 2;     // brightness-control preference: leave it alone
constexpr int kLookupTableMethod = 0;           // calibration-method preference
// Pause after a brightness change without the engine, run through sleep_with_status so a stop can
// end it.
constexpr int kSettleMs = 10000;
constexpr int kEnginePatternSettleMs = 4000;
// Pause between setting a patch and reading the sensor.
constexpr uint kPatchSettleMs = 200;
constexpr int kMiscSensorFree = 1;

// One row of the measuring sequence, pairing the channels driven to their maxima with the colour
// check and the record field for the reading.
struct primary_patch
{
    const char *text;
    int defined_task;
    bool red, green, blue;      // channels at their maximum
    int expected_colour;
    int rejected;               // the task's result when the sensor rejects the patch
    // Member pointer selecting which field of the record's native patch readings receives this
    // patch's reading.
    CCIEXYZ CColorValue::Patches::*reading;
};

// Table order is the measuring order; a patch's index plus one is its reported sub-step.
const primary_patch kPatches[] = {
    {QT_TRANSLATE_NOOP("CPDLANConnectionObject", "White"), kDefinedTaskWhite, true, true, true, kPatchBright,
     task_result::kLevelPatchRejected, &CColorValue::Patches::white},
    {QT_TRANSLATE_NOOP("CPDLANConnectionObject", "Red"), kDefinedTaskRed, true, false, false, kPatchRed,
     task_result::kColourPatchRejected, &CColorValue::Patches::red},
    {QT_TRANSLATE_NOOP("CPDLANConnectionObject", "Green"), kDefinedTaskGreen, false, true, false, kPatchGreen,
     task_result::kColourPatchRejected, &CColorValue::Patches::green},
    {QT_TRANSLATE_NOOP("CPDLANConnectionObject", "Blue"), kDefinedTaskBlue, false, false, true, kPatchBlue,
     task_result::kColourPatchRejected, &CColorValue::Patches::blue},
    {QT_TRANSLATE_NOOP("CPDLANConnectionObject", "Black"), kDefinedTaskBlack, false, false, false, kPatchDark,
     task_result::kLevelPatchRejected, &CColorValue::Patches::black},
};
constexpr int kPatchCount = int(sizeof(kPatches) / sizeof(kPatches[0]));

// Both the engine preference and the lookup-table calibration method are required; with no master
// or no preferences the engine is not wanted.
bool engine_wanted()
{
    const CPreferences *preferences = g_master ? g_master->getPreferences() : nullptr;
    return preferences && preferences->GetUseQuillonEngine()
           && preferences->GetCalibrationMethod() == kLookupTableMethod;
}

quint8 brightness_control_mode()
{
    const CPreferences *preferences = g_master ? g_master->getPreferences() : nullptr;
    // Without preferences the mode is 0, which is not kFullBrightnessNotWanted, so brightness is
    // raised.
    return preferences ? preferences->GetBrightnessControlMode() : 0;
}

// One measurement of the primaries, from the placement check on.
class primaries_run
{
public:
    // Holds references only: the worker, sensor and record must outlive the run.
    primaries_run(CPDLANConnectionObject &worker, CSensor &sensor, monitor_tracker_item &record)
        : m_worker(worker), m_link(worker.link()), m_sensor(sensor), m_record(record)
    {
    }

    // What the run changes (the patch generators the placement check and
    // the patches switch on, the engine switch, brightness or luminance, the
    // preset) the worker gives back however the task ends.
    int run()
    {
        // Stores whether the engine's patch generator was already in use; m_engine starts from the
        // same value and prepare_display may change it.
        if (const int status = engine_patch_generator_on(m_link, m_engine_before))
            return status;
        m_engine = m_engine_before;
        if (const int status = wait_for_sensor_on_display(m_worker, m_sensor, false))
            return status;
        m_worker.play_audio_message(kSpokenPrompt, string_resource(sensor_text::kProceeding));
        if (const int status = prepare_display())
            return status;
        if (m_worker.stop_requested())
            return JOB_RESULT_STOPPED;
        if (const int status = show_patches())
            return status;
        // The first failing or stopped patch ends the loop, leaving later patches unmeasured and
        // the record unsaved, since finish is never reached.
        for (int i = 0; i < kPatchCount; ++i) {
            if (const int status = measure(i))
                return status;
        }
        return finish();
    }

private:
    // Full brightness (with the engine: its luminance and colour preset 2)
    // for the measurement, time to settle when anything changed. Nothing is
    // written to a display that cannot be asked whether it has the engine,
    // nor the engine switched on one that cannot be asked which generator it
    // shows; a switch that fails, either way, ends the task before the
    // patches: they would go to a generator the display may not show.
    int prepare_display()
    {
        bool engine_supported = false;
        // A failed query returns before anything is written to the display.
        if (const int status = m_link.supports_vcp_1147_and_1192(engine_supported))
            return status;
        // The engine path switches the engine on first, then raises its luminance and sets preset
        // kEnginePresetForMeasuring.
        if (engine_supported && engine_wanted()) {
            if (const int status = switch_engine_clearing_patch(m_link, true))
                return status;
            m_engine = true;
            if (const int status = raise_to_maximum(control_code::kEngineLuminance))
                return status;
            if (const int status = set_engine_preset())
                return status;
        } else {
            // The engine is switched off only on displays that report supporting it.
            if (engine_supported) {
                if (const int status = switch_engine_clearing_patch(m_link, false))
                    return status;
            }
            m_engine = false;
            if (brightness_control_mode() != kFullBrightnessNotWanted) {
                if (const int status = raise_to_maximum(control_code::kBrightness))
                    return status;
            }
        }
        // Nothing raised or changed means the light is already stable and no wait is needed.
        if (!m_settings_changed)
            return 0;
        m_worker.report_step(CPDLANConnectionObject::tr("Waiting"));
        m_worker.StartingDefinedTask(kDefinedTaskSettling);
        // On the engine path there is no sleep here; show_patches waits kEnginePatternSettleMs
        // after switching the pattern.
        if (m_engine)
            return 0;
        m_worker.StartingDefinedTask(kDefinedTaskSettling);
        return m_worker.sleep_with_status(kSettleMs);
    }

    int raise_to_maximum(int code)
    {
        int value = 0, max = 0;
        // A read failure or a value already at its maximum writes nothing and is not an error;
        // e.g. value 80 with max 100 writes 100 and marks the settings changed.
        if (m_link.get_vcp_with_max(code, value, max) != 0 || value == max)
            return 0;
        uint wanted = static_cast<uint>(max);
        if (const int status = m_link.set_vcp(code, wanted))
            return status;
        m_settings_changed = true;
        return 0;
    }

    int set_engine_preset()
    {
        int preset = 0, max = 0;
        // As with raise_to_maximum, a failed read or a preset already in place leaves the display
        // unchanged.
        if (m_link.get_color_preset(preset, max) != 0 || preset == kEnginePresetForMeasuring)
            return 0;
        if (const int status = m_link.set_color_preset(kEnginePresetForMeasuring))
            return status;
        m_settings_changed = true;
        return 0;
    }

    // Step "Measuring": the patch generator in use on, its level maxima.
    int show_patches()
    {
        m_worker.report_step(CPDLANConnectionObject::tr("Measuring"));
        m_worker.report_sub_step(0, kSubSteps, QString());
        // The sensor's display type follows the backlight type derived from the model name read
        // during identification.
        m_sensor.SetDisplayType(1, backlight_type_for_model(m_worker.job().job_parameters.model_name));
        // The pattern is switched when the engine is in use, or when it was in use before but no
        // longer is. E.g. before true, now false calls it with false, moving the patches to the
        // other generator.
        if (m_engine || m_engine != m_engine_before) {
            if (const int status = m_link.set_vcp_2c8_or_2c3(kPatternOn, m_engine))
                return status;
        }
        if (m_engine) {
            if (const int status = m_worker.sleep_with_status(kEnginePatternSettleMs))
                return status;
        }
        // The current levels are discarded; only the maxima in m_maxima are kept for the patches.
        int levels[3] = {0, 0, 0};
        return m_link.get_rgb_levels(levels[0], levels[1], levels[2], m_maxima[0], m_maxima[1], m_maxima[2],
                                     m_engine);
    }

    int measure(int index)
    {
        const primary_patch &patch = kPatches[index];
        m_worker.StartingDefinedTask(patch.defined_task);
        // With maxima (a, b, c), red is set to (a, 0, 0), white to (a, b, c) and black to (0, 0,
        // 0).
        if (const int status = m_link.set_rgb_levels(patch.red ? m_maxima[0] : 0, patch.green ? m_maxima[1] : 0,
                                                     patch.blue ? m_maxima[2] : 0, m_engine))
            return status;
        m_link.pause(kPatchSettleMs);
        CCIEXYZ reading;
        if (const int status = measure_once(m_sensor, reading))
            return status;
        const bool seen = m_sensor.CheckPatchColor(reading, patch.expected_colour) == 0;
        // The reading is written to the record even when the colour check rejects it; the record
        // is still saved only if every patch passes.
        m_record.measurements.native.*patch.reading = reading;
        m_worker.report_sub_step(index + 1, kSubSteps, CPDLANConnectionObject::tr(patch.text));
        if (!seen)
            return patch.rejected;
        // A stop is checked after each accepted patch, so a stop ends the run between patches.
        return m_worker.stop_requested() ? JOB_RESULT_STOPPED : 0;
    }

    int finish()
    {
        m_record.measurements.measurement_date_time = QDateTime::currentDateTime();
        m_worker.report_step(QStringLiteral(" "));
        double hours = 0.0;
        // Operating hours are recorded only when the read succeeds; a failed read leaves them as
        // they were.
        if (m_link.get_usage_hours_a(hours) == 0)
            m_record.SetMeasurementOperatingHours(hours);
        store_display_record(m_record);
        return 0;
    }

    CPDLANConnectionObject &m_worker;
    basic_monitor &m_link;
    CSensor &m_sensor;
    monitor_tracker_item &m_record;
    bool m_settings_changed = false;    // a setting the light depends on: it settles first
    bool m_engine_before = false;
    bool m_engine = false;      // the engine's patch generator is in use
    int m_maxima[3] = {0, 0, 0};
};

} // namespace

// Runs the whole measurement task and returns 0 on success or the first non-zero status from any
// step.
int measure_primaries(CPDLANConnectionObject &worker)
{
    if (const int status = worker.ensure_display_identified())
        return status;
    monitor_tracker_item record;
    // The load result is ignored, so the measurement goes ahead even when no stored record was
    // loaded.
    load_display_record(worker.job(), record, true);
    active_sensor sensor;
    if (!sensor)
        return task_result::kNoSensor;
    int status = 0;
    {
        // The block ends the run's lifetime before the final progress reports.
        primaries_run run(worker, *sensor.get(), record);
        status = run.run();
    }
    if (status != 0)
        return status;
    // Reports sub-step kPatchCount + 1, i.e. 6 of 13, once every patch has been measured.
    worker.report_sub_step(kPatchCount + 1, kSubSteps, QString());
    worker.report_step(QString());
    worker.misc_status(kMiscSensorFree);
    return 0;
}
