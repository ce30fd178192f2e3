#include "jobs/calibration_hold.h"

#include "jobs/job_task_type.h"

namespace {

constexpr qint32 kCalibrationWriters[] = {JOB_TASK_CALIBRATE, JOB_TASK_UPDATE_LUTS,
                                          JOB_TASK_RESTORE_CALIBRATION_SETTINGS, JOB_TASK_INITIALIZE_DISPLAY_ENGINE};

} // namespace

bool writes_calibration(qint32 task)
{
    for (qint32 writer : kCalibrationWriters)
        if (writer == task)
            return true;
    return false;
}

calibration_hold calibration_hold_after(qint32 task, int status, bool changed, const job_list_item &job)
{
    if (status != 0)
        return changed ? kCalibrationNotHeld : kCalibrationAsFound;
    const bool table_to_follow = task == JOB_TASK_CALIBRATE && job.job_parameters.follow_up_lut_update != 0;
    return table_to_follow ? kCalibrationNotHeld : kCalibrationHeld;
}

std::optional<bool> holds_calibration_after(const job_list_item &job)
{
    switch (job.job_parameters.calibration_hold) {
    case kCalibrationNotHeld:
        return false;
    case kCalibrationHeld:
        return true;
    default:
        return std::nullopt;
    }
}
