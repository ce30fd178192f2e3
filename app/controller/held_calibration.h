#pragma once

#include <QString>

struct display_layout_item;

// Whether the display lacks the calibration its record keeps: the record has
// one (|record_calibrated|), and a stopped or failed job left the display
// without it (or a calibration without its lookup table). While a job of the
// display runs or waits, its progress tells the story instead.
bool calibration_not_held(const display_layout_item &item, bool record_calibrated);

// What the wall view and the summary call such a display, on two lines.
QString calibration_not_held_text();
// Why, and how to put the calibration back.
QString calibration_not_held_advice();
