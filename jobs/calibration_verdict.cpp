#include "jobs/calibration_verdict.h"

#include "controller/MasterControl.h"
#include "controller/held_calibration_runs.h"
#include "controller/held_calibration_store.h"
#include "controller/layout_manager.h"
#include "controller/master_globals.h"
#include "jobs/calibration_hold.h"
#include "jobs/job_list_item.h"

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

// Runs |use| with the program's wall, its list of displays that do not
// hold their calibration and its list of runs under way; nothing without a
// controller.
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
    const calibration_word word = calibration_word_after(job);
    QString model_name, serial_number;
    if (word == calibration_word::untold || !display_of(job, layout, model_name, serial_number))
        return;
    // Until the list tells the kinds apart, a calibration counts as held
    // once written whole.
    const bool held = word == calibration_word::held || word == calibration_word::calibrated;
    not_held.set_held(model_name, serial_number, held);
}

void apply_program_calibration_verdict(const job_list_item &job)
{
    with_program_lists([&job](const layout_manager &layout, held_calibration_store &not_held,
                              held_calibration_runs &) { apply_calibration_verdict(job, layout, not_held); });
}

calibration_run_note program_calibration_run_note(const job_list_item &job)
{
    calibration_run_note note;
    with_program_lists([&job, &note](const layout_manager &layout, held_calibration_store &,
                                     held_calibration_runs &runs) {
        if (changes_calibration(job) && display_of(job, layout, note.model_name, note.serial_number))
            note.runs = &runs;
    });
    return note;
}

void write_calibration_run_note(const calibration_run_note &note)
{
    if (note.runs)
        note.runs->note_start(note.model_name, note.serial_number);
}

void clear_calibration_run_note(const calibration_run_note &note)
{
    if (note.runs)
        note.runs->note_end(note.model_name, note.serial_number);
}
