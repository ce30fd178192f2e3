#pragma once

#include <QByteArray>
#include <QMargins>
#include <QRect>

// Where the main window goes on a screen whose free area (the screen less
// its task bars) is |available|.

// The first window, with nothing stored: nearly the whole free area, so that
// the wall view and the docks have room, centred, and never smaller than the
// window's form. Given as QWidget::pos() and size() give it: the top-left
// corner of the window's frame, where the window system puts the frame
// whatever frame it draws, and the size inside the frame.
QRect first_window_placement(const QRect &available);

// A window as QWidget::saveGeometry keeps it: its inside (QWidget::geometry())
// and the frame the window system drew around it (none where no window
// manager runs).
struct kept_window_placement
{
    QRect inside;
    QMargins frame;
};

// What |geometry|, as QWidget::saveGeometry writes it, keeps of the window.
// Bytes that are not such a record give |restored| (what
// QWidget::restoreGeometry made of them) inside an assumed frame.
kept_window_placement read_kept_placement(const QByteArray &geometry, const QRect &restored);

// Where a kept window goes, as its inside: exactly where it was while its
// frame lies inside the free area; otherwise moved, and shrunk where it must
// be (to no less than the form's size), to lie inside it. A window kept from
// a larger screen comes back whole on a smaller one. An inside, since the
// window system puts a window's inside back where it was asked whatever
// frame it draws; a frame's corner would be read as the inside's where the
// window is placed before it has its frame.
QRect placement_inside(const kept_window_placement &kept, const QRect &available);
