#pragma once

#include <QSize>

// Tells the programs on the X display of $DISPLAY that the free area of its
// screen is |free| from the top left, as a window manager with a task bar
// does; false when there is no X display.
bool set_x_work_area(const QSize &free);
