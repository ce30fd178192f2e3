#pragma once

#include <QString>

class held_calibration_writer;
class kept_files_label;

// |label| keeps the files of the two lists beside the preferences at
// |not_applied_path| and |runs_under_way_path| and hears from now on what
// their writer tells, from its thread; a failure it told before is said at
// once.
void follow_held_calibration_writer(kept_files_label *label, const held_calibration_writer &writer,
                                    const QString &not_applied_path, const QString &runs_under_way_path);
