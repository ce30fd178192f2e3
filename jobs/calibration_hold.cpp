/*
 * Maps each job task to what it leaves of the display's calibration and when it gives back its
 * changes. From that it works out the calibration_hold a task leaves, folds the holds of
 * successive tasks into one for the job, and turns the job's final hold into a calibration_word.
 * kProgramRows is the program's table, checked at compile time to name each task once. A task a
 * table does not name gets the other_settings/never row from unnamed_row.
 */
#include "jobs/calibration_hold.h"

#include "display_protocol/link_change_record.h"
#include "jobs/job_task_type.h"

#include <iterator>

namespace {

using leaves = task_leaves;
using back = give_back_moment;

// Every task once. Those that change the display only for their own time
// give it back.
constexpr task_row kProgramRows[] = {
    {JOB_TASK_CHECK_CAPABILITIES, leaves::operators_own, back::never},
    {JOB_TASK_INITIALIZE_DISPLAY, leaves::other_settings, back::never},
    {JOB_TASK_MEASURE_PRIMARIES, leaves::other_settings, back::always},
    {JOB_TASK_RESTORE_CALIBRATION_SETTINGS, leaves::kept_calibration, back::never},
    {JOB_TASK_UPDATE_LUTS, leaves::kept_calibration, back::never},
    {JOB_TASK_TEST_PATTERNS, leaves::operators_own, back::never},
    {JOB_TASK_POWER_STATE, leaves::operators_own, back::never},
    {JOB_TASK_SELECT_INPUT, leaves::operators_own, back::never},
    {JOB_TASK_SET_CLOCK, leaves::operators_own, back::never},
    {JOB_TASK_ANALOG_AUTO_SETUP, leaves::operators_own, back::never},
    {JOB_TASK_ANALOG_AUTO_GAIN, leaves::operators_own, back::never},
    {JOB_TASK_INPUT_PICTURE_SETTINGS, leaves::copied_calibration, back::never},
    {JOB_TASK_VCP_LIST, leaves::operators_own, back::never},
    {JOB_TASK_SCHEDULE, leaves::operators_own, back::never},
    {JOB_TASK_CHECK_CAPABILITIES_FULL, leaves::operators_own, back::never},
    {JOB_TASK_LUT_READ_TEST, leaves::operators_own, back::never},
    {JOB_TASK_INITIALIZE_AND_UPDATE_LUTS, leaves::other_settings, back::never},
    {JOB_TASK_IR_SEQUENCE, leaves::operators_own, back::never},
    {JOB_TASK_CALIBRATE, leaves::new_calibration, back::on_failure},
    {JOB_TASK_SCHEDULE_BANK_12, leaves::operators_own, back::never},
    {JOB_TASK_HOLIDAYS, leaves::operators_own, back::never},
    {JOB_TASK_GET_SET_VALUE, leaves::operators_own, back::never},
    {JOB_TASK_MEASURE, leaves::other_settings, back::always},
    {JOB_TASK_UPDATE_CALIBRATION, leaves::new_reference, back::always},
    {JOB_TASK_RESET_SETTINGS, leaves::new_reference, back::never},
    {JOB_TASK_INITIALIZE_DISPLAY_ENGINE, leaves::new_calibration, back::never},
    {JOB_TASK_READ_CALIBRATION_HISTORY, leaves::operators_own, back::never},
};

constexpr bool names_each_task_once()
{
    for (std::size_t i = 0; i < std::size(kProgramRows); ++i)
        for (std::size_t j = i + 1; j < std::size(kProgramRows); ++j)
            if (kProgramRows[i].task == kProgramRows[j].task)
                return false;
    return true;
}
// row_of returns the first match, so a second row for a task would be silently ignored; the build
// fails instead.
static_assert(names_each_task_once(), "a task is named twice");

// What a task the table does not name is taken for: writes that may leave
// the display without its calibration.
constexpr task_row unnamed_row(qint32 task)
{
    return {task, leaves::other_settings, back::never};
}

// What a task left that did not end well, or that leaves only settings of
// its own.
calibration_hold left_changed(const link_change_record &changes)
{
    // Judged only by the record after any give-back: a display left changed is not held, and an
    // unchanged one is as found, which keeps the earlier verdict.
    return changes.display_changed() ? kCalibrationNotHeld : kCalibrationAsFound;
}

bool replaces_every_word(qint32 hold)
{
    return hold == kCalibrationMadeAnew || hold == kCalibrationMadeAnewTableToFollow;
}

} // namespace

task_row task_table::row_of(qint32 task) const
{
    // Linear scan, first matching row.
    for (const task_row &row : *this)
        if (row.task == task)
            return row;
    return unnamed_row(task);
}

const task_table &program_task_table()
{
    // A function-local constexpr static, built at compile time, so the returned reference stays
    // valid for the whole program.
    static constexpr task_table kProgram(kProgramRows);
    return kProgram;
}

bool writes_calibration(qint32 task, const task_table &tasks)
{
    // Unnamed tasks count too, since their row is other_settings.
    return tasks.row_of(task).leaves != leaves::operators_own;
}

give_back_moment gives_back(qint32 task, const task_table &tasks)
{
    return tasks.row_of(task).back;
}

calibration_hold calibration_hold_after(qint32 task, int status, const link_change_record &changes,
                                        const job_list_item &job, const task_table &tasks)
{
    const task_leaves left = tasks.row_of(task).leaves;
    // The engine's procedure, once started, has changed the reference
    // however the task ended.
    if (left == leaves::new_reference && (status == 0 || changes.wrote_beyond_give_back()))
        return kCalibrationReferenceChanged;
    if (status != 0)
        return left_changed(changes);
    // operators_own and other_settings reach default. A successful new_reference task has already
    // returned above.
    switch (left) {
    case leaves::kept_calibration:
        return kCalibrationHeld;
    case leaves::copied_calibration:
        return kCalibrationAsFound;
    case leaves::new_calibration:
        return job.job_parameters.follow_up_lut_update != 0 ? kCalibrationMadeAnewTableToFollow
                                                            : kCalibrationMadeAnew;
    default:
        return left_changed(changes);
    }
}

// Examples: CALIBRATE with a follow-up table (5), then UPDATE_LUTS held (1), gives 3. A reference
// changed (4), then held, stays 4 until a calibration gives 3. A calibration (3), then not held
// (0), gives 0.
calibration_hold calibration_hold_then(qint32 before, calibration_hold after)
{
    if (before == kCalibrationHoldUnknown || replaces_every_word(after) || after == kCalibrationReferenceChanged)
        return after;
    if (after == kCalibrationAsFound || before == kCalibrationReferenceChanged)
        return static_cast<calibration_hold>(before);
    if (after == kCalibrationHeld && replaces_every_word(before))
        return kCalibrationMadeAnew;
    return after;
}

calibration_word calibration_word_after(const job_list_item &job)
{
    // kCalibrationAsFound, kCalibrationHoldUnknown and any other value are untold, so the verdict
    // leaves the list unchanged.
    switch (job.job_parameters.calibration_hold) {
    case kCalibrationNotHeld:
        return calibration_word::not_held;
    case kCalibrationHeld:
        return calibration_word::held;
    case kCalibrationMadeAnew:
        return calibration_word::calibrated;
    case kCalibrationReferenceChanged:
        return calibration_word::reference_changed;
    case kCalibrationMadeAnewTableToFollow:
        return calibration_word::calibrated_table_to_follow;
    default:
        return calibration_word::untold;
    }
}
