/*
 * Lookup-table jobs: updating a display's calibration table or engine tone curve from its stored
 * record, initializing a display and uploading a table built from calibration, and a short table
 * read test. Each step's non-zero status ends the task and is returned as the job's result.
 */
#include "jobs/lookup_table_tasks.h"

#include "display_protocol/basic_monitor.h"
#include "jobs/CPDLANConnectionObject.h"
#include "jobs/display_control_lists.h"
#include "jobs/display_task_steps.h"
#include "jobs/job_task_type.h"

#include <QVector>

namespace {

// Denominator of the sub-step reports in update_luts, which reports steps 0 and 1.
constexpr int kUpdateSubSteps = 3;
constexpr int kReadTestEntries = 8;
constexpr int kTableReadFailed = -1021;

using patch_generators = control_list_inputs::patch_generators;

// Once the display has applied and stored the new table or curve, a stop
// keeps it: the update is made whole (close_save_and_store).
int update_through_engine(CPDLANConnectionObject &worker, const CTargetValue &target, monitor_tracker_item &record)
{
    // A failed upload returns before anything is closed or stored.
    if (const int status = upload_engine_tone_curve(worker, target, record))
        return status;
    worker.report_step(QString());
    control_list_inputs inputs;
    inputs.engine = true;
    return close_save_and_store(worker, inputs, record);
}

int update_table(CPDLANConnectionObject &worker, const CTargetValue &target, monitor_tracker_item &record)
{
    // A calibration held in the gains has no table.
    if (record.calibration_mode == CAdjustValue::kModeGains)
        return save_and_store(worker, record);
    worker.report_step(QString());
    // The table goes to the programmable gamma slot named in the preferences.
    const int gamma_table = display_task_preferences::current().programmable_gamma_number;
    if (const int status = upload_calibration_table(worker, record, target, gamma_table))
        return status;
    control_list_inputs inputs;
    inputs.patches_to_close = patch_generators::plain;
    return close_save_and_store(worker, inputs, record);
}

} // namespace

int update_luts(CPDLANConnectionObject &worker)
{
    if (const int status = identify_when_needed(worker))
        return status;
    worker.report_step(CPDLANConnectionObject::tr("Updating LUTs"));
    worker.report_sub_step(0, kUpdateSubSteps, QString());
    monitor_tracker_item record;
    // No record, or a record with no calibration date, leaves nothing to update and ends the task
    // as a success (0).
    if (!load_display_record(worker.job(), record, false) || record.GetCalibrationDateTime().isNull())
        return 0;
    if (worker.stop_requested())
        return JOB_RESULT_STOPPED;
    worker.report_sub_step(1, kUpdateSubSteps, QString());
    worker.report_step(QString());
    const CTargetValue target = current_target();
    // A non-zero engine_calibrated_word sends the update through the engine tone curve; zero
    // uploads a table.
    return record.engine_calibrated_word != 0 ? update_through_engine(worker, target, record)
                                              : update_table(worker, target, record);
}

int initialize_and_update_luts(CPDLANConnectionObject &worker)
{
    worker.report_step(CPDLANConnectionObject::tr("Initializing display"));
    if (const int status = switch_display_on(worker))
        return status;
    if (const int status = switch_engine_off_where_present(worker))
        return status;
    worker.report_step(CPDLANConnectionObject::tr("Initializing display"));
    control_list_inputs inputs;
    // The picture rows of the test table run before the table is built, and a failure stops the
    // job before any upload.
    if (const int status = run_control_rows(worker, display_control_lists::picture_for_test_table(), inputs, true))
        return status;
    if (worker.stop_requested())
        return JOB_RESULT_STOPPED;
    worker.report_step(CPDLANConnectionObject::tr("Updating LUTs"));
    basic_monitor &link = worker.link();
    QVector<int> table;
    // The table is built from the job's lut_kind; a build failure returns before any upload.
    if (const int status = link.build_lut_from_calibration_ex(worker.job().lut_kind, table))
        return status;
    if (const int status = link.upload_lut(table, display_task_preferences::current().programmable_gamma_number))
        return status;
    worker.report_step(QString());
    return 0;
}

int lut_read_test(CPDLANConnectionObject &worker)
{
    if (const int status = identify_when_needed(worker))
        return status;
    worker.report_step(CPDLANConnectionObject::tr("Testing LUT Read..."));
    QVector<int> values;
    // Reads the first kReadTestEntries (8) entries starting at index 0; the values are not
    // checked, only the status.
    const int status = worker.link().read_lut_block(0, kReadTestEntries, values);
    worker.report_step(QString());
    // Any non-zero read status becomes kTableReadFailed, so the caller never sees the link's own
    // code.
    return status != 0 ? kTableReadFailed : 0;
}
