#pragma once

#include "colour/CAdjustValue.h"
#include "controller/display_layout_item.h"
#include "controller/held_calibration.h"

#include <QList>

class CMonitorTracker;
class held_calibration_store;
class layout_manager;

// One display of the wall as the information dialog, its report and the
// diagnostics file see it: its layout item (when the index could be read),
// a copy of its calibration record (when the store holds one) and whether
// it is listed as not holding its calibration.
struct wall_display
{
    bool readable = false;
    display_layout_item item;
    bool has_record = false;
    CAdjustValue record; // the store's default record when has_record is false
    bool listed_not_held = false;
    bool reference_changed = false; // listed with the word only a calibration clears
};

// Every index of |layout| in order, each with its record copied out of
// |records| and looked up in |not_held| (null: none listed).
QList<wall_display> read_wall_displays(const layout_manager &layout, const CMonitorTracker &records,
                                       const held_calibration_store *not_held);

// The display's calibration state (held_calibration.h).
calibration_state calibration_of(const wall_display &display);

// What a record says of its display.
bool is_calibrated(const CAdjustValue &record);
bool is_measured(const CAdjustValue &record);
