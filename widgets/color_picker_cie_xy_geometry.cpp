/*
 * Converts between widget pixels and whole-unit offsets of the chromaticity picker, whose area
 * starts 9 pixels in and ends 10 pixels from the right and bottom. Presses go through cie_xy_grabs
 * and cie_xy_offsets_at, arrow keys through cie_xy_stepped, and the ball is drawn at
 * cie_xy_ball_centre.
 */
#include "widgets/color_picker_cie_xy_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kAreaMargin = 19;
constexpr int kHeightWithoutRange = 10;

int whole_units(double value, int span)
{
    // Clamping comes before rounding, so 4.5 becomes 5 and -4.5 becomes 0.
    return static_cast<int>(std::floor(std::clamp(value, 0.0, double(span)) + 0.5));
}

} // namespace

cie_xy_area cie_xy_area_for(QSize widget)
{
    return cie_xy_area{widget.width() - kAreaMargin, widget.height() - kAreaMargin};
}

QPointF cie_xy_ball_centre(const cie_xy_area &area, const cie_xy_value &value)
{
    // Offset 50 of span 100 in a 200-pixel area lands at x 109; y is flipped so that offset 0 sits
    // at the bottom.
    return QPointF(double(value.offsetX) / value.spanX * area.width + kCieXyInset,
                   (1.0 - double(value.offsetY) / value.spanY) * area.height + kCieXyInset);
}

bool cie_xy_grabs(const cie_xy_area &area, const cie_xy_value &value, QPoint point, double ballRadius)
{
    if (!value.hasRange() || !area.isValid())
        return false;
    const QPoint p = point - QPoint(kCieXyInset, kCieXyInset);
    if (p.x() >= 0 && p.x() <= area.width && p.y() >= 0 && p.y() <= area.height)
        return true;
    const QPointF fromBall = QPointF(point) - cie_xy_ball_centre(area, value);
    return std::hypot(fromBall.x(), fromBall.y()) <= ballRadius;
}

std::optional<QPoint> cie_xy_offsets_at(const cie_xy_area &area, const cie_xy_value &value, QPoint point)
{
    if (!value.hasRange() || !area.isValid())
        return std::nullopt;
    const double px = point.x() - kCieXyInset;
    const double py = point.y() - kCieXyInset;
    // A press at x 4 with area width 200 and span 100 gives px -5, hence -2.5, which is pinned to
    // offset 0.
    return QPoint(whole_units(px * value.spanX / area.width, value.spanX),
                  whole_units((1.0 - py / area.height) * value.spanY, value.spanY));
}

std::optional<QPoint> cie_xy_stepped(const cie_xy_value &value, int dx, int dy)
{
    const QPoint moved(value.offsetX + dx, value.offsetY + dy);
    if (moved.x() < 0 || moved.x() > value.spanX || moved.y() < 0 || moved.y() > value.spanY)
        return std::nullopt;
    return moved;
}

int cie_xy_height_for_width(const cie_xy_value &value, int width)
{
    if (value.spanX <= 0)
        return kHeightWithoutRange;
    // Truncates: width 200 with spans 100 by 50 gives 100.
    return static_cast<int>(double(width) * value.spanY / value.spanX);
}
