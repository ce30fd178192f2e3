#pragma once

#include "display_protocol/found_settings.h"

#include <QString>
#include <QtGlobal>

// The controls that the tasks which give a display back what they changed
// (a calibration, Measure primaries, the engine's procedures) write, each
// with the values it can hold where the program knows them. Only what a run
// found of these is kept for a crash (link_change_record hands its keeper
// nothing else), and a list of runs under way read back may name nothing
// else: a file that names another control (the power, an input, a factory
// reset, an engine procedure) was not written by this program, and writing
// it back would do what no task did.
namespace found_controls {

// Whether what a run found of |control| may be kept and given back: its
// control on the list, its value (where it was found) in the control's range.
bool keeps(const found_settings::control &control);
bool listed(qint32 code);
// The operator's name of |code| ("brightness"; "setting" for one the
// display keeps to itself).
QString name_of(qint32 code);

} // namespace found_controls
