#include "app/window/window_placement.h"

#include "app/services/ui/dialog_screen_fit.h"

#include <QtGlobal>

namespace {

// The window's form size: the window is not made smaller than this.
constexpr QSize kSmallest(600, 400);
// A part of the free area left free around the first window on each side.
constexpr int kMarginDivisor = 32;
// The frame that the window system puts around the window is not known
// before the window is shown.
QSize frame_size(const QSize &inside)
{
    return inside.grownBy(kAssumedWindowFrame);
}

QSize inside_size(const QSize &frame)
{
    return frame.shrunkBy(kAssumedWindowFrame);
}

} // namespace

QRect first_window_placement(const QRect &available)
{
    const QSize margins(available.width() / kMarginDivisor, available.height() / kMarginDivisor);
    const QSize size = inside_size(available.size() - 2 * margins).expandedTo(kSmallest);
    const QSize frame = frame_size(size);
    const QPoint centred = available.topLeft()
        + QPoint((available.width() - frame.width()) / 2, (available.height() - frame.height()) / 2);
    return QRect(corner_inside(centred, frame, available), size);
}

QRect placement_inside(const QRect &placement, const QRect &available)
{
    const QSize room = inside_size(available.size());
    const QSize size = placement.size().boundedTo(room).expandedTo(placement.size().boundedTo(kSmallest));
    return QRect(corner_inside(placement.topLeft(), frame_size(size), available), size);
}
