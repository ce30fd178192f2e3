#pragma once

#include "controller/held_calibration.h"

#include <QString>

// The files the program keeps while it runs, each worded its own way: the
// backup copies of the open project (named by the project's path), the two
// lists kept beside the preferences (held_calibration.h) and the settings
// file that holds the unclean-shutdown mark (shutdown_marker.h), each named
// by its own path. A later one is one more kind and one more row of its words.
enum class kept_file_kind { backup_copies, not_applied_list, runs_under_way_list, shutdown_mark };

// The file |path| of |kind| could not be written for the system's |reason|
// (empty when it gave none): which file, the reason and what a crash would
// then mean.
QString kept_file_unwritten_text(kept_file_kind kind, const QString &path, const QString &reason);
// It is written again after that.
QString kept_file_written_again_text(kept_file_kind kind, const QString &path);
// What stood in its place went aside to |kept_path|: |aside|, with a
// link's |link_target|. Empty for a kind whose writes set nothing aside.
QString kept_file_set_aside_text(kept_file_kind kind, const QString &path, const QString &kept_path,
                                 aside_entry_kind aside, const QString &link_target);
