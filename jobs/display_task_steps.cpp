/*
 * Carries out the steps that display tasks share over the worker's link to the display:
 * identification, power, the internal engine's switch, table uploads and the final save. Each
 * function returns 0 or the first non-zero status it meets and stops there, so its later commands
 * do not run after a failed one.
 */
#include "jobs/display_task_steps.h"

#include "controller/color_calc_utils.h"
#include "display_protocol/basic_monitor.h"
#include "jobs/CPDLANConnectionObject.h"
#include "jobs/display_control_lists.h"
#include "jobs/display_setting_rules.h"
#include "jobs/display_task_inputs.h"

#include <QVector>

#include <vector>

namespace {

constexpr quint8 kPowerOn = 1;
constexpr int kPowerOnSettleMs = 10000;
constexpr int kVerifyFailed = 2;
constexpr int kLookupTableMethod = 0;

} // namespace

int identify_when_needed(CPDLANConnectionObject &worker)
{
    // Once the worker reports the display identified, nothing is asked again.
    if (worker.display_identified())
        return 0;
    const int status = worker.identify_display();
    if (status != 0)
        worker.job().job_parameters.verify_status = kVerifyFailed;
    return status;
}

int switch_display_on(CPDLANConnectionObject &worker, refused_power_on refused)
{
    quint8 state = 0;
    if (const int status = worker.link().get_power_state(state))
        return status;
    return switch_on_from(worker, state, refused);
}

int switch_on_from(CPDLANConnectionObject &worker, quint8 state, refused_power_on refused)
{
    if (state == kPowerOn)
        return 0;
    if (const int status = worker.link().set_power_state(kPowerOn))
        return refused == refused_power_on::fails ? status : 0;
    return worker.sleep_with_status(kPowerOnSettleMs);
}

int switch_engine_as_preferred(CPDLANConnectionObject &worker, const display_task_preferences &preferences,
                               bool &in_use)
{
    // Cleared first, so that every early return reports the engine as not in use.
    in_use = false;
    basic_monitor &link = worker.link();
    bool present = false;
    if (const int status = link.supports_vcp_1147_and_1192(present))
        return status;
    if (!present)
        return 0;
    // The engine is wanted only with the lookup-table method and the engine allowed. Any other
    // case writes it off.
    const bool wanted = preferences.use_engine && preferences.calibration_method == kLookupTableMethod;
    const int status = link.set_vcp_1147_and_wait(wanted);
    // In use only when it was wanted and the write succeeded.
    in_use = wanted && status == 0;
    return status;
}

int switch_engine_off_where_present(CPDLANConnectionObject &worker)
{
    basic_monitor &link = worker.link();
    bool present = false;
    if (const int status = link.supports_vcp_1147_and_1192(present))
        return status;
    return present ? link.set_vcp_1147_and_wait(false) : 0;
}

int upload_engine_tone_curve(CPDLANConnectionObject &worker, const CTargetValue &target, const CAdjustValue &record)
{
    const CSpline curve = engine_tone_curve(target, record);
    QVector<int> table;
    // The same curve goes to all three channels.
    if (const int status = worker.link().build_lut_from_curves(curve, curve, curve, table))
        return status;
    return worker.link().upload_lut_c20b(std::vector<int>(table.cbegin(), table.cend()));
}

int upload_engine_tone_curve_when_asked(CPDLANConnectionObject &worker, const CTargetValue &target,
                                        const CAdjustValue &record)
{
    return engine_tone_for_target(target).uploads_curve ? upload_engine_tone_curve(worker, target, record) : 0;
}

int upload_calibration_table(CPDLANConnectionObject &worker, CAdjustValue &record, const CTargetValue &target,
                             int gamma_table_number)
{
    basic_monitor &link = worker.link();
    // For a native tone, the record's existing curves are used as they stand. Otherwise the target
    // and correction curves are rebuilt into the record before the table is built from it.
    if (target.GetGammaType() != CTargetValue::kGammaNative) {
        CColorValue &measurements = record.measurements;
        if (const int status = color_calc_utils::make_target_curve(measurements, target, measurements.target_curve))
            return status;
        if (const int status = measurements.BuildCorrectionCurves(target))
            return status;
    }
    QVector<int> table;
    if (const int status = link.build_lut_from_calibration(record, target, table))
        return status;
    return link.upload_lut(table, gamma_table_number);
}

int save_and_store(CPDLANConnectionObject &worker, const monitor_tracker_item &record)
{
    // The display saves first, so a failed save leaves the stored record untouched.
    if (const int status = worker.link().save_current_settings())
        return status;
    store_display_record(record);
    return 0;
}

int close_save_and_store(CPDLANConnectionObject &worker, control_list_inputs &inputs,
                         const monitor_tracker_item &record)
{
    // A failed closing list returns before anything is saved or stored.
    if (const int status = run_closing_rows(worker, display_control_lists::closing(), inputs))
        return status;
    const basic_monitor::restoring_scope restoring(worker.link());
    return save_and_store(worker, record);
}
