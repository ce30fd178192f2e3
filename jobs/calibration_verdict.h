#pragma once

class held_calibration_store;
class layout_manager;
struct job_list_item;

// What a finished job tells about its display's calibration
// (holds_calibration_after) goes into the list of displays that do not
// hold their calibration: held takes the display off, not held puts it on,
// no verdict ("as found", or no task that writes a calibration) leaves the
// list as it was. The display is the one the job read its model name and
// serial number from, else the one at the job's place in |layout|.
void apply_calibration_verdict(const job_list_item &job, const layout_manager &layout,
                               held_calibration_store &not_held);

// A job whose tasks write a calibration puts its display on |under_way| as
// it starts (|under_way_now|) and takes it off as it ends, so that a
// display whose job never ended (the program crashed or was killed) is
// known at the next start.
void note_calibration_run(const job_list_item &job, const layout_manager &layout, held_calibration_store &under_way,
                          bool under_way_now);

// The same with the program's wall and lists (nothing without a
// controller). The job pool applies the verdict to every job's result,
// whichever dialog or command queued the job, before anyone else hears of
// the result, and notes each job's start before its thread starts.
void apply_program_calibration_verdict(const job_list_item &job);
void note_program_calibration_run_start(const job_list_item &job);
