#pragma once

#include "jobs/control_list.h"

// The control lists of a calibration run, as tables (jobs/control_list.h).
namespace calibration_control_lists {

// The record in the inputs is the display's as it was before the run: after
// a gains calibration both lists set the video gains back to their maximum,
// the range the gains calibration itself starts from.
//
// Without the engine, every row reading first: the user colour preset, full
// brightness (unless the brightness is left alone), half contrast, in gain
// mode the colour mode for the target, full video gains (in gain mode or
// after a gains calibration); with reads of what the loops start from.
const control_list_rows &configuration();
// With the engine, after its native gamut was read: its picture mode, full
// video gains after a gains calibration, the target's luminance, black level
// and white, the preferred primaries (or the panel's own), and reads of the
// uniformity level and the luminance's lower limit.
const control_list_rows &engine_configuration();

} // namespace calibration_control_lists
