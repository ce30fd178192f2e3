#pragma once

#include "jobs/job_list_item.h"

#include <QtGlobal>

#include <optional>

// Whether a display holds the calibration its record keeps, as the tasks
// that write a calibration leave it. A stopped or failed task either puts
// back what it changed or says that the display no longer holds it, so that
// the window never calls a display calibrated that is not.
enum calibration_hold : qint32 {
    kCalibrationHoldUnknown = -1,  // no such task ran
    kCalibrationNotHeld = 0,       // not the calibration the record keeps
    kCalibrationHeld = 1,          // the calibration the record keeps
    kCalibrationAsFound = 2,       // what the display held before the job
};

// The tasks that write what a display's calibration consists of.
bool writes_calibration(qint32 task);

// What |task| of |job| left, having ended with |status|; |changed| says
// whether it had changed the display's calibration settings by then (and
// not put them back). A calibration that still needs its lookup table is not
// held until that table is written.
calibration_hold calibration_hold_after(qint32 task, int status, bool changed, const job_list_item &job);

// What a finished job tells about its display: held (true), not held
// (false), or nothing (no value).
std::optional<bool> holds_calibration_after(const job_list_item &job);
