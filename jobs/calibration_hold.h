#pragma once

#include "jobs/job_list_item.h"

#include <QtGlobal>

#include <optional>

// Whether a display holds the calibration its record keeps, as the tasks
// that write to it leave it. A stopped or failed task either puts back what
// it changed or says that the display no longer holds it, so that the
// window never calls a display calibrated that is not.
enum calibration_hold : qint32 {
    kCalibrationHoldUnknown = -1,  // no such task ran
    kCalibrationNotHeld = 0,       // not the calibration the record keeps
    kCalibrationHeld = 1,          // the calibration the record keeps
    kCalibrationAsFound = 2,       // what the display held before the job
};

// When a task gives the display back what it changed (link_change_record).
enum class give_back_moment { never, on_failure, always };

// The tasks that write to what a display shows, and run with the record of
// their writes open. What an operator sets by hand (a brightness, a gain,
// a control list, a key, a test pattern) is the operator's own and has no
// part in this.
bool writes_calibration(qint32 task);
// When |task| gives back what it changed.
give_back_moment gives_back(qint32 task);

// What |task| of |job| left, having ended with |status|; |changed| says
// whether the display may differ from what the task found (what it wrote
// and did not give back). A calibration that still needs its lookup table is
// not held until that table is written.
calibration_hold calibration_hold_after(qint32 task, int status, bool changed, const job_list_item &job);
// What a job tells after one more of its tasks left |after|: a display the
// task left as found holds what the tasks before it left.
calibration_hold calibration_hold_then(qint32 before, calibration_hold after);

// What a finished job tells about its display: held (true), not held
// (false), or nothing (no value).
std::optional<bool> holds_calibration_after(const job_list_item &job);
