/*
 * Pans and rounds plot axes: scrolling moves an axis by whole tick steps within its bounds, and
 * rounding widens an axis to a round step and sets its tick count from that step.
 */
#include "widgets/PlotRange.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMinimumTicks = 4;
constexpr double kMaximumTicks = 1000.0; // an inverted or absurd range still counts in ints

// Moves [min, max] by |steps| of a tick when that stays within half a step of
// the bounds.
void scroll_axis(double &min, double &max, int ticks, double lower, double upper, int steps)
{
    // A zero move or a range without ticks leaves the axis as it is.
    if (steps == 0 || ticks <= 0)
        return;
    const double step = (max - min) / ticks;
    const double newMin = min + steps * step;
    const double newMax = max + steps * step;
    // Example: range 0 to 1 with 5 ticks gives step 0.2, and one step right gives 0.2 to 1.2. The
    // limit is 1 + 0.1 = 1.1, so that move is refused.
    if (newMax <= upper + step / 2 && newMin >= lower - step / 2) {
        min = newMin;
        max = newMax;
    }
}

} // namespace

void PlotRange::scrollBy(int dx, int dy)
{
    scroll_axis(minX, maxX, numXTicks, lowerBoundX, upperBoundX, dx);
    scroll_axis(minY, maxY, numYTicks, lowerBoundY, upperBoundY, dy);
}

void PlotRange::roundToTicks()
{
    round_axis_to_ticks(minX, maxX, numXTicks);
    round_axis_to_ticks(minY, maxY, numYTicks);
}

void round_axis_to_ticks(double &min, double &max, int &count)
{
    // Example: 0.03 to 0.97 gives gross 0.235 and base 0.1; since gross > 0.2 the step is 0.2.
    // That yields first 0, last 5, five ticks and the range 0 to 1.
    const double gross = (max - min) * 0.25;
    if (!std::isfinite(gross))
        return;
    // An empty or inverted span falls back to a base of 1.
    const double base = std::pow(10.0, gross > 0.0 ? std::floor(std::log10(gross)) : 0.0);
    double step = base;
    if (gross > 5 * base)
        step = 5 * base;
    else if (gross > 2 * base)
        step = 2 * base;
    const double first = std::floor(min / step);
    const double last = std::ceil(max / step);
    count = static_cast<int>(std::clamp(last - first, double(kMinimumTicks), kMaximumTicks));
    min = first * step;
    max = last * step;
}

int tick_label_decimals(double min, double max)
{
    if (!(max > min) || !std::isfinite(max - min))
        return 0;
    // A span of 1 gives one decimal, 0.05 gives three, and 100 or more gives none.
    return std::max(0, 1 - static_cast<int>(std::floor(std::log10(max - min))));
}
