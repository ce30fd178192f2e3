#include "jobs/calibration_verdict.h"

#include "controller/MasterControl.h"
#include "controller/held_calibration_runs.h"
#include "controller/held_calibration_store.h"
#include "controller/layout_manager.h"
#include "controller/master_globals.h"
#include "jobs/calibration_hold.h"
#include "jobs/job_list_item.h"
#include "jobs/job_task_type.h"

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

// What each word a job tells leaves of the word the display had, in the
// order of not_applied_word (none, restorable, reference_changed). A
// changed colour reference is cleared only by a calibration: the values a
// restore writes were found through the former reference.
struct word_rule
{
    calibration_word told;
    not_applied_word after[3];
};

constexpr not_applied_word kNone = not_applied_word::none;
constexpr not_applied_word kRestorable = not_applied_word::restorable;
constexpr not_applied_word kReference = not_applied_word::reference_changed;

constexpr word_rule kWordRules[] = {
    {calibration_word::held, {kNone, kNone, kReference}},
    {calibration_word::not_held, {kRestorable, kRestorable, kReference}},
    {calibration_word::reference_changed, {kReference, kReference, kReference}},
    {calibration_word::calibrated, {kNone, kNone, kNone}},
    // Until its table is written, a new calibration is one a restore puts back.
    {calibration_word::calibrated_table_to_follow, {kRestorable, kRestorable, kRestorable}},
};

// Null for a word that changes nothing (untold).
const word_rule *rule_of(calibration_word told)
{
    for (const word_rule &rule : kWordRules)
        if (rule.told == told)
            return &rule;
    return nullptr;
}

bool changes_calibration(const job_list_item &job)
{
    for (qint32 task : job.task_list)
        if (writes_calibration(task))
            return true;
    return false;
}

// The road after a crash is to verify the wall: its jobs are the first to
// reach a display a crash cut off. The operator's own tasks (the power, an
// input, a test patch) go on whatever it shows, also on a display in standby
// that takes no settings back.
bool gives_back_cut_runs(const job_list_item &job)
{
    return changes_calibration(job) || job.has_task(JOB_TASK_CHECK_CAPABILITIES)
           || job.has_task(JOB_TASK_CHECK_CAPABILITIES_FULL);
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
    const word_rule *rule = rule_of(calibration_word_after(job));
    QString model_name, serial_number;
    if (!rule || !display_of(job, layout, model_name, serial_number))
        return;
    const not_applied_word before = not_held.word(model_name, serial_number);
    not_held.set_word(model_name, serial_number, rule->after[static_cast<int>(before)]);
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
        if (gives_back_cut_runs(job) && display_of(job, layout, note.model_name, note.serial_number)) {
            note.runs = &runs;
            note.under_way = changes_calibration(job);
        }
    });
    return note;
}

void write_calibration_run_note(const calibration_run_note &note)
{
    if (note.notes_run())
        note.runs->note_start(note.model_name, note.serial_number);
}

void clear_calibration_run_note(const calibration_run_note &note)
{
    if (note.notes_run())
        note.runs->note_end(note.model_name, note.serial_number);
}
