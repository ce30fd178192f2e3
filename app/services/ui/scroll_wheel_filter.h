#pragma once

// The mouse wheel scrolls what the pointer is over; it does not edit a value
// on the way. Inside a scroll area (a dock, a page, a dialog that scrolls) a
// combo box, spin box or slider takes the wheel only while it has the
// keyboard focus, which a click or Tab gives it; otherwise the area scrolls.
// Outside any scroll area these inputs keep taking the wheel under the
// pointer, where nothing else would scroll. Nowhere does the wheel give them
// the focus.
//
// One filter for the whole program, installed on the application; later
// calls do nothing.
void install_scroll_wheel_filter();
