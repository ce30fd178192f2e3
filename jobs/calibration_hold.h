#pragma once

#include "jobs/job_list_item.h"

#include <QtGlobal>

// Whether a display holds the calibration its record keeps, as the tasks
// that write to it leave it. A stopped or failed task either puts back what
// it changed or says that the display no longer holds it, so that the
// window never calls a display calibrated that is not.
enum calibration_hold : qint32 {
    kCalibrationHoldUnknown = -1,  // no such task ran
    kCalibrationNotHeld = 0,       // not the calibration the record keeps
    kCalibrationHeld = 1,          // the calibration the record keeps
    kCalibrationAsFound = 2,       // what the display held before the job
    kCalibrationMadeAnew = 3,      // a calibration ended with the display holding it
    // The display's colour reference changed (the engine's factory or
    // updated reference): the calibration its record keeps was found through
    // the old one, and only a new calibration brings it to the target again.
    kCalibrationReferenceChanged = 4,
    // A calibration ended well; the display holds it once its table,
    // written by a job of its own, follows.
    kCalibrationMadeAnewTableToFollow = 5,
};

// What a finished job tells the list of displays that do not hold their
// calibration.
enum class calibration_word {
    untold,                     // no task changed the display, or each left it as found
    held,                       // it holds what its record keeps (a restore, a table written again)
    not_held,                   // left without it: a restore or a calibration clears the word
    reference_changed,          // left without it: only a calibration clears the word
    calibrated,                 // a calibration ended well: clears every word
    calibrated_table_to_follow, // as calibrated, but not held until its table is written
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

// What a finished job tells about its display.
calibration_word calibration_word_after(const job_list_item &job);
