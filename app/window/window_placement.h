#pragma once

#include <QRect>

// Where the main window goes on a screen whose free area (the screen less
// its task bars) is |available|. A placement is given as QWidget::pos() and
// size() give it: the top-left corner of the window's frame and the size
// inside the frame.

// The first window, with nothing stored: nearly the whole free area, so that
// the wall view and the docks have room, centred, and never smaller than the
// window's form.
QRect first_window_placement(const QRect &available);

// A stored placement, kept where it fits; moved, and shrunk where it must be
// (to no less than the form's size), to lie inside the free area. A window
// kept from a larger screen comes back whole on a smaller one.
QRect placement_inside(const QRect &placement, const QRect &available);
