#pragma once

class CPDLANConnectionObject;

// JOB_TASK_CALIBRATE: calibrates the job's display with the colour sensor.
// Makes sure that the sensor sits on this display, chooses the display's
// engine (only where the display has one, the preferences ask for it and the
// calibration keeps a lookup table), runs a CCalibrationObject with the
// display's record and the target moved by the record's target offset, and
// on success stores the record and hands the run's result flag to the
// follow-up lookup-table job. A task that ends early, stopped or failed at
// any point, gives the display back everything it changed (the worker's
// change record, open from the task's start), so that the job tells whether
// the display is left as found. -1000 without a sensor; otherwise the first
// error of the identification, the placement check, the engine's switch
// (switch_engine_clearing_patch: the run does not start) or the run.
int calibrate_display(CPDLANConnectionObject &worker);

// Installs calibrate_display as the worker's JOB_TASK_CALIBRATE; called once
// at start-up, before any job runs.
void install_calibration_task();
