#include "app/window/window_placement.h"

#include "shell/ui/dialog_screen_fit.h"

#include <QDataStream>
#include <QtGlobal>

namespace {

// The window's form size: the window is not made smaller than this.
constexpr QSize kSmallest(600, 400);
// A part of the free area left free around the first window on each side.
constexpr int kMarginDivisor = 32;
// The start of what QWidget::saveGeometry writes, in the stream version it
// writes with.
constexpr quint32 kGeometryMagic = 0x1D9D0CB;
constexpr QDataStream::Version kGeometryStreamVersion = QDataStream::Qt_4_0;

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

QMargins frame_around(const QRect &frame, const QRect &inside)
{
    return QMargins(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                    frame.bottom() - inside.bottom());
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

kept_window_placement read_kept_placement(const QByteArray &geometry, const QRect &restored)
{
    QDataStream stream(geometry);
    stream.setVersion(kGeometryStreamVersion);
    quint32 magic = 0;
    quint16 major = 0;
    quint16 minor = 0;
    QRect frame;
    QRect inside; // the window's inside while it is neither maximised nor full screen
    stream >> magic >> major >> minor >> frame >> inside;
    if (stream.status() != QDataStream::Ok || magic != kGeometryMagic || major < 1 || inside.isEmpty()
        || !frame.contains(inside))
        return {restored, kAssumedWindowFrame};
    return {inside, frame_around(frame, inside)};
}

QRect placement_inside(const kept_window_placement &kept, const QRect &available)
{
    const QRect room = available.marginsRemoved(kept.frame);
    const QSize wanted = kept.inside.size();
    const QSize size = wanted.boundedTo(room.size()).expandedTo(wanted.boundedTo(kSmallest));
    return QRect(corner_inside(kept.inside.topLeft(), size, room), size);
}
