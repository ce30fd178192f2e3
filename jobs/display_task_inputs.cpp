/*
 * Gathers what display tasks read from the program's shared state: the preferences, the master's
 * current target, and the per-display record kept by the monitor tracker under the job's model
 * name and serial number. Each function falls back quietly when its source is absent.
 */
#include "jobs/display_task_inputs.h"

#include "colour/CMonitorTracker.h"
#include "controller/MasterControl.h"
#include "controller/master_globals.h"
#include "jobs/job_list_item.h"
#include "shell/preferences.h"
#include "shell/shell_registry.h"

display_task_preferences display_task_preferences::current()
{
    // Without a preferences object, the defaults of display_task_preferences are returned.
    display_task_preferences taken;
    const CPreferences *preferences = shell_registry::preferences();
    if (!preferences)
        return taken;
    taken.engine_picture_mode = preferences->GetQuillonPictureModeNumber();
    taken.engine_gamut = preferences->GetQuillonColorGamut();
    taken.engine_uniformity = preferences->GetQuillonUniformity();
    taken.brightness_control_mode = preferences->GetBrightnessControlMode();
    taken.calibration_method = preferences->GetCalibrationMethod();
    taken.programmable_gamma_number = preferences->GetProgrammableGammaNumber();
    taken.use_engine = preferences->GetUseQuillonEngine();
    return taken;
}

CTargetValue current_target()
{
    return g_master ? g_master->getTarget() : CTargetValue();
}

bool load_display_record(const job_list_item &job, monitor_tracker_item &item, bool add_when_absent)
{
    const QString model = job.job_parameters.model_name;
    const QString serial = job.job_parameters.serial_number;
    item = monitor_tracker_item(model, serial);
    CMonitorTracker *store = g_master ? g_master->getMonitorTracker() : nullptr;
    if (!store)
        return false;
    // A non-negative result means the record was found and copied into item.
    if (store->GetAdjustValue(item) >= 0)
        return true;
    // The store hands back a default record with empty keys.
    item = monitor_tracker_item(model, serial);
    if (!add_when_absent)
        return false;
    store->SetAdjustValue(item);
    return true;
}

void store_display_record(const monitor_tracker_item &item)
{
    if (CMonitorTracker *store = g_master ? g_master->getMonitorTracker() : nullptr)
        store->SetAdjustValue(item);
}
