#include "jobs/calibration_hold.h"

#include "jobs/job_task_type.h"

namespace {

// What each task that writes to a display leaves there when it ends well:
// the calibration the display's record keeps, or something else (a special
// table, the engine's factory or updated reference, settings for a run).
// Those that change the display only for their own time give it back.
struct writing_task
{
    qint32 task;
    bool leaves_calibration;
    give_back_moment back;
};

constexpr writing_task kWritingTasks[] = {
    {JOB_TASK_CALIBRATE, true, give_back_moment::on_failure},
    {JOB_TASK_UPDATE_LUTS, true, give_back_moment::never},
    {JOB_TASK_RESTORE_CALIBRATION_SETTINGS, true, give_back_moment::never},
    {JOB_TASK_INITIALIZE_DISPLAY_ENGINE, true, give_back_moment::never},
    {JOB_TASK_INITIALIZE_DISPLAY, false, give_back_moment::never},
    {JOB_TASK_INITIALIZE_AND_UPDATE_LUTS, false, give_back_moment::never},
    {JOB_TASK_RESET_SETTINGS, false, give_back_moment::never},
    {JOB_TASK_UPDATE_CALIBRATION, false, give_back_moment::always},
    {JOB_TASK_MEASURE, false, give_back_moment::always},
    {JOB_TASK_MEASURE_PRIMARIES, false, give_back_moment::always},
};

const writing_task *writing_task_of(qint32 task)
{
    for (const writing_task &writer : kWritingTasks)
        if (writer.task == task)
            return &writer;
    return nullptr;
}

} // namespace

bool writes_calibration(qint32 task)
{
    return writing_task_of(task) != nullptr;
}

give_back_moment gives_back(qint32 task)
{
    const writing_task *writer = writing_task_of(task);
    return writer ? writer->back : give_back_moment::never;
}

calibration_hold calibration_hold_after(qint32 task, int status, bool changed, const job_list_item &job)
{
    const writing_task *writer = writing_task_of(task);
    if (status != 0 || !writer || !writer->leaves_calibration)
        return changed ? kCalibrationNotHeld : kCalibrationAsFound;
    const bool table_to_follow = task == JOB_TASK_CALIBRATE && job.job_parameters.follow_up_lut_update != 0;
    return table_to_follow ? kCalibrationNotHeld : kCalibrationHeld;
}

calibration_hold calibration_hold_then(qint32 before, calibration_hold after)
{
    return after == kCalibrationAsFound && before != kCalibrationHoldUnknown ? static_cast<calibration_hold>(before)
                                                                             : after;
}

calibration_word calibration_word_after(const job_list_item &job)
{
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
