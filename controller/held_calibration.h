#pragma once

#include "controller/aside_entry.h"

#include <QString>
#include <QtGlobal>

class CAdjustValue;
class held_calibration_store;
struct display_layout_item;

// What the window calls a display's calibration. This one rule decides it
// for the wall view, the Actions dock, the Summary and the diagnostics
// file, whatever runs on the display meanwhile: a display that does not
// hold its calibration stays so while a new run on it is under way, until
// a run ends with the display holding it.
enum class calibration_state {
    uncalibrated, // no record, or no calibration in it
    held,         // the display holds the calibration its record keeps
    not_applied,  // a job left the display without that calibration
};

// The word a display has on the list of those that do not hold their
// calibration, by what clears it; its value is its stream form.
enum class not_applied_word : qint32 {
    none = 0,              // not on the list
    restorable = 1,        // a restore (Restore Calibration) or a calibration clears it
    reference_changed = 2, // the colour reference changed: only a calibration clears it
};

// From the display's record (null when it has none) and whether the
// display is on the list of those that do not hold their calibration.
calibration_state calibration_state_of(const CAdjustValue *record, bool listed_not_held);
// The same, looking the display of |item| up in |not_held| (null: none listed).
calibration_state calibration_state_of(const display_layout_item &item, const CAdjustValue *record,
                                       const held_calibration_store *not_held);

// What the wall view and the summary call such a display, on two lines.
QString calibration_not_held_text();
// Why displays come to read so, and what clears the word on each road.
QString calibration_not_held_advice();
// The same for a display with |word|: with the word only a calibration
// clears, why the word stays and that the display must be calibrated again.
QString calibration_not_held_advice(not_applied_word word);

// The two lists kept beside the preferences (held_calibration_store): the
// displays that do not hold their calibration, and the displays whose
// calibration a job is changing now (held_calibration_runs).
enum class held_calibration_list { not_applied, runs_under_way };

// What the start tells when |list|'s file was refused
// (held_calibration_store::load): which file, why when the system said,
// where it is kept or why it could not be set aside, and what that means
// for the displays. Empty when the file was read.
QString held_calibration_file_refused_text(held_calibration_list list, const held_calibration_store &store);
// What is told when |list|'s file could not be written: its path, the
// system's reason and what a crash would then mean for the displays.
QString held_calibration_file_unwritten_text(held_calibration_list list, const QString &path,
                                             const QString &reason);
// What is told when |list|'s file is written again after that.
QString held_calibration_file_written_again_text(held_calibration_list list, const QString &path);
// What is told when what stood in the place of |list|'s file at |path|
// went aside to |kept_path| while the program ran: |kind|, with a link's
// |link_target|.
QString held_calibration_file_set_aside_text(held_calibration_list list, const QString &path, const QString &kept_path,
                                             aside_entry_kind kind, const QString &link_target);
