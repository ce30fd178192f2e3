#pragma once

class QWidget;

// The mouse wheel scrolls what the pointer is over; it does not edit a value
// on the way. Inside a scroll area (a dock, a page, a dialog that scrolls) a
// combo box, spin box or slider takes the wheel only while it has the
// keyboard focus, which a click or Tab gives it; otherwise the area scrolls.
// Outside any scroll area (and any dialog marked below) these inputs keep
// taking the wheel under the pointer, where nothing else would scroll.
// Nowhere does the wheel give them the focus.
//
// One filter for the whole program, installed on the application; later
// calls do nothing.
void install_scroll_wheel_filter();

// For a dialog whose inputs write to a display as they change: inside
// |dialog| an input takes the wheel only while it has the keyboard focus,
// scroll area or not, so that a wheel turned on the way to somewhere else
// never reaches a display. The wheel goes on to the input's parents.
void wheel_edits_focused_inputs_only(QWidget &dialog);
