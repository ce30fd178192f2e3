#include "jobs/calibration_verdict.h"

#include "controller/MasterControl.h"
#include "controller/held_calibration_store.h"
#include "controller/layout_manager.h"
#include "controller/master_globals.h"
#include "jobs/calibration_hold.h"
#include "jobs/job_list_item.h"

#include <optional>

void apply_calibration_verdict(const job_list_item &job, const layout_manager &layout,
                               held_calibration_store &not_held)
{
    const std::optional<bool> held = holds_calibration_after(job);
    if (!held)
        return;
    QString model_name = job.job_parameters.model_name;
    QString serial_number = job.job_parameters.serial_number;
    if (model_name.isEmpty() && serial_number.isEmpty()) {
        display_layout_item item;
        if (layout.get_item(job.position, item) != 0)
            return;
        model_name = item.model_name;
        serial_number = item.serial_number;
    }
    not_held.set_held(model_name, serial_number, *held);
}

void apply_program_calibration_verdict(const job_list_item &job)
{
    const layout_manager *layout = g_master ? g_master->getLayoutManager() : nullptr;
    held_calibration_store *not_held = g_master ? g_master->getHeldCalibrations() : nullptr;
    if (layout && not_held)
        apply_calibration_verdict(job, *layout, *not_held);
}
