/*
 * Samples a spline at evenly spaced x values across a plot's range, to be drawn as a polyline.
 */
#include "widgets/curve_sampling.h"

#include "colour/CSpline.h"

QVector<QPointF> sample_curve(const CSpline &curve, double minX, double maxX, int plotWidth)
{
    const int intervals = plotWidth / 2;
    QVector<QPointF> points;
    if (intervals <= 1)
        return points;
    points.reserve(intervals + 1);
    for (int k = 0; k <= intervals; ++k) {
        // With plotWidth 200, intervals is 100, so x steps by a hundredth of the span from minX to
        // maxX.
        const double x = minX + (double(k) / intervals) * (maxX - minX);
        points.append(QPointF(x, curve.Evaluate(x)));
    }
    return points;
}
