#pragma once

class held_calibration_store;

// Says at start each list kept beside the preferences whose file could not
// be read (held_calibration_file_refused_text): what it held is lost, and no
// display can tell it any more. So the box stays until the operator closes
// it, and its text goes to the log, where an unattended start still finds
// it. |not_applied| and |runs_last_run| as their loads left them.
void report_unread_held_calibration_files(const held_calibration_store &not_applied,
                                          const held_calibration_store &runs_last_run);
