#pragma once

#include <QMargins>
#include <QRect>

class QDialog;
class QWidget;

// Keeps |dialog| inside the free area of its screen (the screen less its task
// bars, and less the dialog's title bar) each time it is shown. A dialog that
// is only larger than that area is made smaller. A form that cannot shrink
// that far gets its body put in a scroll area the first time it is shown,
// with its button row (the button box, or a closing row of buttons) kept
// below it, in view; a dialog fixed to its form's size may then be made
// smaller, down to what the button row needs, but not larger.
void fit_dialog_to_screen(QDialog &dialog);

// The window frame assumed while the window system has not told one: a title
// bar and thin borders.
constexpr QMargins kAssumedWindowFrame(4, 40, 4, 4);

// Where a rectangle of |size| goes to lie inside |area|, as near |corner| as
// it can; its top-left stays in the area where the rectangle is the larger.
QPoint corner_inside(const QPoint &corner, const QSize &size, const QRect &area);

// |window|'s frame: the one the window system gave it or the window it
// belongs to, else the assumed one.
QMargins window_frame(const QWidget &window);

// The area that |window|'s inside may take on its screen, in global
// coordinates: the screen's free area less the window's frame.
QRect free_screen_room(const QWidget &window);
