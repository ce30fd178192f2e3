/*
 * Runs one of the display engine's two procedures, the calibration update or the measurement, with
 * the colour sensor lent to the engine. engine_sensor_task::run first calls prepare, which checks
 * the display and sensor, writes the sensor's name and serial and switches the test pattern off.
 * It then calls run_procedure, which selects and starts the procedure and follows it through
 * hooks. Those hooks turn each progress report into the job's progress and prompts, and answer
 * each measurement request with a sensor reading. The task object keeps the last reported position
 * and whether the finish wait failed; the worker and its link are borrowed for the run.
 */
#include "jobs/engine_sensor_tasks.h"

#include "colour/CMonitorTracker.h"
#include "colour/CornerUniformityEntry.h"
#include "controller/MasterControl.h"
#include "controller/master_globals.h"
#include "display_protocol/basic_monitor.h"
#include "display_protocol/control_codes.h"
#include "jobs/CPDLANConnectionObject.h"
#include "jobs/active_sensor.h"
#include "jobs/display_task_inputs.h"
#include "jobs/engine_procedure.h"
#include "jobs/job_task_type.h"
#include "jobs/patch_generator.h"
#include "jobs/sensor_measurement.h"
#include "jobs/task_result_codes.h"
#include "sensors/CSensor.h"
#include "shell/string_resource.h"

namespace {

constexpr int kSensorTextBytes = 16;
// The field is 16 bytes and keeps the last 13 characters, so at least 3 trailing bytes stay zero:
// a 16-character name "ABCDEFGHIJKLMNOP" is stored as "DEFGHIJKLMNOP" followed by zeros.
constexpr int kSensorTextKept = 13;
constexpr int kSensorDisplayType = 3;
// prepare rejects any engine version of 1 or lower with kEngineTooOld; only 2 and above run an
// update.
constexpr uint kEngineVersionForUpdate = 1;     // update calibration needs more
constexpr int kPositionPromptMs = 5000;
// report turns positions into prompts only in stage 2 of a 3-stage procedure; any other stage or
// count shows none.
constexpr int kMeasurementStage = 2;
constexpr int kMeasurementStages = 3;
constexpr int kUniformityOn = 1;

const char *const kUpdateStageTexts[] = {
    QT_TRANSLATE_NOOP("CPDLANConnectionObject", "Calculating"),
    QT_TRANSLATE_NOOP("CPDLANConnectionObject", "Measuring"),
    QT_TRANSLATE_NOOP("CPDLANConnectionObject", "Saving"),
    QT_TRANSLATE_NOOP("CPDLANConnectionObject", "Completed"),
};

// Translates through CPDLANConnectionObject's context, the same context the QT_TRANSLATE_NOOP
// entries above are marked with, so the stage texts find their translations.
QString tr(const char *text)
{
    return CPDLANConnectionObject::tr(text);
}

// The last |kSensorTextKept| characters of |text| as ASCII in a zero-filled
// field of |kSensorTextBytes|.
QByteArray sensor_text_field(const QString &text)
{
    QByteArray field(kSensorTextBytes, '\0');
    const QString kept = text.right(kSensorTextKept);
    for (int i = 0; i < kept.size(); ++i) {
        const ushort code = kept.at(i).unicode();
        // Each character becomes exactly one byte, so a non-ASCII character such as "é" becomes
        // '?' and the field width holds.
        field[i] = code < 0x80 ? static_cast<char>(code) : '?';
    }
    return field;
}

// One run of an engine procedure with the sensor, from the preparation to
// the finish.
class engine_sensor_task
{
public:
    engine_sensor_task(CPDLANConnectionObject &worker, int procedure)
        : m_worker(worker), m_link(worker.link()), m_procedure(procedure), m_engine(worker)
    {
    }

    int run()
    {
        if (const int status = prepare())
            return status;
        // m_finish_failed is set only when wait_finished fails, so a failed select, start or
        // follow is never retried.
        int status = run_procedure();
        // An update that did not end as finished is run once more, unless
        // the job was stopped.
        if (status != 0 && m_finish_failed && updating() && !m_worker.stop_requested())
            status = run_procedure();
        if (status != 0)
            return status;
        status = m_engine.leave(true);
        // The stage count comes from the engine's last progress, so the final sub-step shows full,
        // for example 4 of 4.
        const int stages = m_engine.last().stage_count;
        m_worker.report_sub_step(stages, stages, tr("Completed"));
        if (!updating())
            m_worker.play_audio_message(kSpokenPrompt, string_resource(sensor_text::kCompleted));
        return status;
    }

private:
    bool updating() const { return m_procedure == engine_procedure::kUpdateCalibration; }

    int prepare()
    {
        if (updating()) {
            m_worker.report_step(tr("Updating Calibration"));
        } else if (const int status = m_worker.ensure_display_identified()) {
            return status;
        }
        quint8 power = 0;
        if (const int status = m_link.get_power_state(power))
            return status;
        // Any power state other than on ends the task here, before anything is written to the
        // display.
        if (power != job_power_request::kOn)
            return task_result::kDisplayNotOn;
        if (updating()) {
            uint version = 0;
            if (const int status = m_link.get_vcp(control_code::kEngineSwitch, version))
                return status;
            if (version <= kEngineVersionForUpdate)
                return task_result::kEngineTooOld;
        }
        // The sensor is checked only after the display checks, so a task without a sensor still
        // reports a display that is off.
        if (!m_sensor)
            return task_result::kNoSensor;
        m_sensor->SetDisplayType(1, kSensorDisplayType);
        if (const int status = m_link.write_sensor_info(sensor_text_field(m_sensor->GetShortName()),
                                                        sensor_text_field(m_sensor->GetSerialNumber())))
            return status;
        if (const int status = switch_pattern_off())
            return status;
        // Only the measurement neutralises corner uniformity; the update is ready at this point.
        if (updating())
            return 0;
        bool corners = false;
        if (const int status = m_link.supports_corner_uniformity(corners))
            return status;
        if (corners)
            neutral_uniformity();
        return 0;
    }

    // The procedure needs the display's test pattern off; the worker gives
    // it back at the end, however the task ends. A display that cannot be
    // asked which generator it shows, or whether that one is on, may show a
    // pattern over the engine's patches: the failed read's status. One that
    // answers it lacks the generator has nothing to switch off.
    int switch_pattern_off()
    {
        bool engine = false;
        std::optional<int> pattern;
        if (const int status = shown_pattern(m_link, engine, pattern))
            return status;
        // An empty optional compares unequal to kPatternOn, so nothing is switched; the engine
        // flag from shown_pattern chooses which generator is written.
        return pattern == kPatternOn ? m_link.set_vcp_2c8_or_2c3(kPatternOff, engine) : 0;
    }

    // Corners back to the middle of their spans, uniformity on; the record
    // follows, and the store is marked modified only when it changed. The
    // record keeps what this writes: nothing here is given back.
    void neutral_uniformity()
    {
        const basic_monitor::change_recording kept_in_the_record(m_link, nullptr);
        monitor_tracker_item record;
        // Without a record the display's corners and uniformity are left untouched.
        if (!load_display_record(m_worker.job(), record, false))
            return;
        CMonitorTracker *store = g_master ? g_master->getMonitorTracker() : nullptr;
        // Starting from the store's existing flag means SetModified never clears a modification
        // made earlier.
        bool changed = store && store->IsModified();
        for (int corner = 0; corner < CAdjustValue::kCornerCount; ++corner)
            changed = neutral_corner(record, corner) || changed;
        if (record.visual_trim_flags & CAdjustValue::kTrimCorners) {
            record.visual_trim_flags &= ~CAdjustValue::kTrimCorners;
            changed = true;
        }
        int level = 0, max = 0;
        uint on = kUniformityOn;
        // Uniformity is switched on only when it reads 0; a failed read, a non-zero level or a
        // failed write leaves the record's flags and capability word as they were.
        if (m_link.get_vcp_with_max(control_code::kUniformityLevel, level, max) == 0 && level == 0
            && m_link.set_vcp(control_code::kUniformityLevel, on) == 0) {
            record.visual_trim_flags &= CAdjustValue::kTrimUniformityLevel;
            record.SetCapabilityWordK(kUniformityOn);
            changed = true;
        }
        store_display_record(record);
        if (store)
            store->SetModified(changed);
    }

    bool neutral_corner(monitor_tracker_item &record, int corner)
    {
        CornerUniformityEntry entry;
        if (m_link.get_corner_uniformity(corner, entry) != 0)
            return false;
        // The unsigned shift halves each span: a span of 201 gives an offset of 100.
        entry.first_offset = static_cast<qint32>(static_cast<quint32>(entry.first_span) >> 1);
        entry.second_offset = static_cast<qint32>(static_cast<quint32>(entry.second_span) >> 1);
        entry.size_level = 0;
        if (m_link.set_corner_uniformity(corner, entry) != 0)
            return false;
        CornerUniformityEntry stored;
        record.GetChannelEntry(corner, stored);
        record.SetChannelEntry(corner, entry);
        // A corner whose read or write failed returns false before touching the record; otherwise
        // only a change in either offset counts, and size_level does not.
        return entry.first_offset != stored.first_offset || entry.second_offset != stored.second_offset;
    }

    int run_procedure()
    {
        m_finish_failed = false;
        if (const int status = m_engine.select(m_procedure))
            return status;
        if (const int status = m_engine.start())
            return status;
        // The job position is zero-based, so position 0 is shown and spoken as display 1.
        const QString display_number = QString::number(m_worker.job().position + 1);
        if (updating()) {
            m_worker.SetInstructionMessageString(string_resource(sensor_text::kPositionSensor).arg(display_number));
            m_worker.play_audio_message(kSpokenPrompt,
                                        string_resource(sensor_text::kPositionSensorSpoken).arg(display_number));
            // Gives the operator 5 seconds to place the sensor before the engine's requests are
            // followed.
            m_worker.sleep_with_status(kPositionPromptMs);
        }
        if (const int status = m_engine.follow(hooks()))
            return status;
        if (const int status = m_engine.wait_finished()) {
            m_finish_failed = true;
            return status;
        }
        return 0;
    }

    engine_procedure::hooks hooks()
    {
        engine_procedure::hooks h;
        h.report = [this](const engine_procedure::progress &now) { report(now); };
        h.measurement_wanted = [this](const engine_procedure::progress &now) { return measurement_wanted(now); };
        // The update asks once per measurement and waits to be resumed.
        h.one_measurement_per_request = updating();
        h.measuring_finished = [this](const engine_procedure::progress &now) {
            m_worker.SetInstructionMessageString(string_resource(sensor_text::kRemoveSensor));
            m_worker.report_sub_step(now.stage_count, now.stage_count, tr("Saving"));
            m_worker.play_audio_message(kSpokenPrompt, string_resource(sensor_text::kRemoveSensorSpoken));
        };
        return h;
    }

    void report(const engine_procedure::progress &now)
    {
        if (updating()) {
            // The stage is clamped into the four texts: stage 2 shows "Measuring", stage 0 or 1
            // "Calculating", and stage 6 "Completed", with stage-1 as the sub-step.
            const int index = qBound(0, now.stage - 1, int(std::size(kUpdateStageTexts)) - 1);
            m_worker.report_sub_step(now.stage - 1, now.stage_count, tr(kUpdateStageTexts[index]));
            return;
        }
        if (now.stage == 1)
            m_worker.report_task_progress(0, now.stage_count, tr("Preparing display..."));
        if (now.stage != kMeasurementStage || now.stage_count != kMeasurementStages)
            return;
        // Repeated reports of the same position and position 0 are ignored, so each position is
        // announced once.
        if (now.position == m_position || now.position == 0)
            return;
        m_position = now.position;
        m_worker.report_task_progress(now.stage - 1, now.stage_count, tr("Measurement"));
        // For position 3 of 9 this shows sub-step 2 of 9 with the text "3 of 9".
        m_worker.report_sub_step(now.position - 1, now.position_count,
                                 tr("%1 of %2").arg(now.position).arg(now.position_count));
        if (now.position == 1) {
            const QString display_number = QString::number(m_worker.job().position + 1);
            m_worker.SetInstructionMessageString(string_resource(sensor_text::kPositionSensor).arg(display_number));
            m_worker.report_task_progress(now.stage - 1, now.stage_count, tr("Position Color Sensor"));
            m_worker.play_audio_message(kSpokenPrompt,
                                        string_resource(sensor_text::kPositionSensorSpoken).arg(display_number));
        } else {
            m_worker.SetInstructionMessageString(
                string_resource(sensor_text::kMoveToPosition).arg(now.position).arg(now.position_count));
            m_worker.play_audio_message(kSpokenPrompt, string_resource(sensor_text::kNextPosition));
        }
    }

    int measurement_wanted(const engine_procedure::progress &now)
    {
        if (updating())
            m_worker.report_sub_step(now.stage - 1, now.stage_count, tr("Measuring"));
        CCIEXYZ reading;
        // m_sensor was checked in prepare, which returns before any procedure can run without it.
        if (const int status = measure_once(*m_sensor.get(), reading))
            return status;
        quint8 accepted = 0;
        std::array<quint8, 12> reply{};
        // The reading goes to the display as measurement counts; a failed send ends the follow
        // with its status.
        if (const int status = m_link.engine_command_c258(engine_measurement_counts(reading), accepted, reply))
            return status;
        // The update's engine waits after each answered request, one_measurement_per_request,
        // until it is resumed here.
        return updating() ? m_engine.resume() : 0;
    }

    CPDLANConnectionObject &m_worker;
    basic_monitor &m_link;
    const int m_procedure;
    // Built from the worker; it keeps the engine's last progress, which run reads after leaving.
    engine_procedure m_engine;
    active_sensor m_sensor;
    // The last measurement position announced; it starts at 0, which report never announces.
    int m_position = 0;
    // Tells run that the last run_procedure failed only in its final wait, the one case an update
    // retries.
    bool m_finish_failed = false;
};

} // namespace

// Each call builds a fresh task, so no position or retry state carries over between jobs.
int update_calibration(CPDLANConnectionObject &worker)
{
    return engine_sensor_task(worker, engine_procedure::kUpdateCalibration).run();
}

int measure(CPDLANConnectionObject &worker)
{
    return engine_sensor_task(worker, engine_procedure::kMeasurement).run();
}
