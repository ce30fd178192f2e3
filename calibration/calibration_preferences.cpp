/*
 * Collects the calibration preferences: the display task preferences always, and the
 * stabilisation, measure-after and grey-step settings only when the shell registry has
 * preferences; otherwise those keep their defaults.
 */
#include "calibration/calibration_preferences.h"

#include "shell/preferences.h"
#include "shell/shell_registry.h"

calibration_preferences calibration_preferences::current()
{
    calibration_preferences taken;
    taken.display = display_task_preferences::current();
    const CPreferences *preferences = shell_registry::preferences();
    if (!preferences)
        return taken;
    taken.extended_stabilisation = preferences->GetExtendedLuminanceStabilizationTime();
    taken.measure_after_calibration = preferences->GetMeasureDisplaysAfterCalibration();
    taken.grey_steps = preferences->GetCalibrationSteps();
    return taken;
}
