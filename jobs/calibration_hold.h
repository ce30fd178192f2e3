#pragma once

#include "jobs/job_list_item.h"

#include <QtGlobal>

#include <cstddef>

class link_change_record;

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

// What a task leaves of the display's calibration when it ends well.
enum class task_leaves {
    // Reads only, or what the operator sets by hand (a test pattern, the
    // power, an input, a control list, a key, the clock, a schedule): no
    // part in the word, and no record of its writes.
    operators_own,
    // Settings of its own (a state to measure in, a special table): a
    // display it left changed does not hold its calibration.
    other_settings,
    // The calibration the record keeps, written again.
    kept_calibration,
    // The calibration the display holds, copied to further inputs: the
    // word stays as it was.
    copied_calibration,
    // A calibration made anew, held once its table follows where the run
    // left one to follow (follow_up_lut_update).
    new_calibration,
    // A new colour reference (the engine's factory or updated one), once a
    // write that no value gives back (the engine's procedure) went out.
    new_reference,
};

// One task of the table: what it leaves and when it gives back.
struct task_row
{
    qint32 task;
    task_leaves leaves;
    give_back_moment back;
};

// A table of tasks; the rules below read it. A task it does not name
// counts as one that leaves settings of its own and never gives back: its
// writes are recorded, and what it leaves changed is not the calibration.
// Holds no rows of its own: they outlive it.
class task_table
{
public:
    constexpr task_table(const task_row *rows, std::size_t count) : m_rows(rows), m_count(count) {}
    template <std::size_t N>
    constexpr explicit task_table(const task_row (&rows)[N]) : task_table(rows, N)
    {
    }

    const task_row *begin() const { return m_rows; }
    const task_row *end() const { return m_rows + m_count; }
    // The row of |task|, or the one a task the table does not name gets.
    task_row row_of(qint32 task) const;

private:
    const task_row *m_rows;
    std::size_t m_count;
};

// The program's own table, constant.
const task_table &program_task_table();

// Whether |task| may change the display's calibration: every task but the
// operator's own, named in the table or not. Such a task runs with the
// record of its writes open.
bool writes_calibration(qint32 task, const task_table &tasks = program_task_table());
// When |task| gives back what it changed.
give_back_moment gives_back(qint32 task, const task_table &tasks = program_task_table());

// What |task| of |job| left, having ended with |status|, as |changes| (the
// record of its writes, after any give-back) tells it. A calibration that
// still needs its lookup table is not held until that table is written.
calibration_hold calibration_hold_after(qint32 task, int status, const link_change_record &changes,
                                        const job_list_item &job, const task_table &tasks = program_task_table());
// What a job tells after one more of its tasks left |after|: a display the
// task left as found holds what the tasks before it left, a changed colour
// reference stays until a calibration is made anew, and a display a
// calibration of the job made anew and a later task left holding it is
// calibrated.
calibration_hold calibration_hold_then(qint32 before, calibration_hold after);

// What a finished job tells about its display.
calibration_word calibration_word_after(const job_list_item &job);
