#include "jobs/calibration_verdict.h"

#include "controller/MasterControl.h"
#include "controller/held_calibration_store.h"
#include "controller/layout_manager.h"
#include "controller/master_globals.h"
#include "jobs/calibration_hold.h"
#include "jobs/job_list_item.h"

#include <optional>

namespace {

// The display the job read its keys from, else the one at its place.
bool display_of(const job_list_item &job, const layout_manager &layout, QString &model_name, QString &serial_number)
{
    model_name = job.job_parameters.model_name;
    serial_number = job.job_parameters.serial_number;
    if (!model_name.isEmpty() || !serial_number.isEmpty())
        return true;
    display_layout_item item;
    if (layout.get_item(job.position, item) != 0)
        return false;
    model_name = item.model_name;
    serial_number = item.serial_number;
    return true;
}

bool changes_calibration(const job_list_item &job)
{
    for (qint32 task : job.task_list)
        if (writes_calibration(task))
            return true;
    return false;
}

// Runs |use| with the program's wall and the list its name gives; nothing
// without a controller.
template <typename Use> void with_program_lists(Use use)
{
    if (!g_master || !g_master->getLayoutManager() || !g_master->getHeldCalibrations() || !g_master->getRunsUnderWay())
        return;
    use(*g_master->getLayoutManager(), *g_master->getHeldCalibrations(), *g_master->getRunsUnderWay());
}

} // namespace

void apply_calibration_verdict(const job_list_item &job, const layout_manager &layout,
                               held_calibration_store &not_held)
{
    const std::optional<bool> held = holds_calibration_after(job);
    QString model_name, serial_number;
    if (held && display_of(job, layout, model_name, serial_number))
        not_held.set_held(model_name, serial_number, *held);
}

void note_calibration_run(const job_list_item &job, const layout_manager &layout, held_calibration_store &under_way,
                          bool under_way_now)
{
    QString model_name, serial_number;
    if (changes_calibration(job) && display_of(job, layout, model_name, serial_number))
        under_way.set_held(model_name, serial_number, !under_way_now);
}

void apply_program_calibration_verdict(const job_list_item &job)
{
    with_program_lists([&job](const layout_manager &layout, held_calibration_store &not_held,
                              held_calibration_store &under_way) {
        apply_calibration_verdict(job, layout, not_held);
        // After the verdict: an end between the two leaves the display not held.
        note_calibration_run(job, layout, under_way, false);
    });
}

void note_program_calibration_run_start(const job_list_item &job)
{
    with_program_lists([&job](const layout_manager &layout, held_calibration_store &,
                              held_calibration_store &under_way) { note_calibration_run(job, layout, under_way, true); });
}
