#include "tests/dialogs/x_work_area.h"

// Last: Xlib's macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

bool set_x_work_area(const QSize &free)
{
    // Left open: a server that resets when its last client leaves would
    // forget the property before the test connects.
    static Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const long area[4] = {0, 0, free.width(), free.height()};
    XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_WORKAREA", False), XA_CARDINAL,
                    32, PropModeReplace, reinterpret_cast<const unsigned char *>(area), 4);
    XSync(display, False);
    return true;
}
