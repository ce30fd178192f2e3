#pragma once

#include <QString>

class held_calibration_runs;
class held_calibration_store;
class layout_manager;
struct job_list_item;

// What a finished job tells about its display's calibration
// (calibration_word_after) goes into the list of displays that do not
// hold their calibration: held clears a word a restore clears; not held
// gives the display such a word, unless it has the word only a calibration
// clears; a changed colour reference gives it that word; a calibration
// clears every word, or gives one a restore clears while its table is to
// follow; no verdict ("as found", or no task that writes a calibration)
// leaves the list as it was. The display is the one the job read its model
// name and serial number from, else the one at the job's place in |layout|.
void apply_calibration_verdict(const job_list_item &job, const layout_manager &layout,
                               held_calibration_store &not_held);

// The same with the program's wall and lists (nothing without a
// controller). The job pool applies the verdict to every job's result,
// whichever dialog or command queued the job, before anyone else hears of
// the result.
void apply_program_calibration_verdict(const job_list_item &job);

// The display whose calibration a job changes, noted as under way while the
// job runs (held_calibration_runs); and the list of runs under way, for the
// jobs that first give back what a crash left on their display (those that
// change its calibration or verify it). No list for other jobs.
struct calibration_run_note
{
    held_calibration_runs *runs = nullptr; // null: no list to note in or to give back from
    QString model_name;
    QString serial_number;
    bool under_way = false; // noted as under way while the job runs

    bool notes_run() const { return runs && under_way; }
};

// The note of a job that is starting, for the display it names, else the
// one at its place in the program's wall: taken on the interface thread.
calibration_run_note program_calibration_run_note(const job_list_item &job);
// On the job's own thread before its first command: returns once the note
// is on the disk.
void write_calibration_run_note(const calibration_run_note &note);
// Once the job's verdict is kept, whose write is then queued before the
// note's: never waits for the disk.
void clear_calibration_run_note(const calibration_run_note &note);
