/*
 * Qt Test cases for the plot widgets. Data-driven rows check the free helpers that round axes, pan
 * inside bounds, pick label decimals, map data to pixels, shape the rubber band, choose a zoom
 * range and sample curves. The widget cases show a Plotter or KQ_curves_graph, drive it with
 * synthetic drags, keys and wheel events, and then read the range back or paint it to an image.
 * Probe subclasses re-export protected members so that assertions can see the current range and
 * the plot rectangle. Values that come from arithmetic are compared within 1e-12 rather than
 * exactly.
 */
#include "colour/CSpline.h"
#include "resources/tessaline_resources.h"
#include "tests/support/widget_images.h"
#include "tests/support/widget_input.h"
#include "widgets/KQ_curves_graph.h"
#include "widgets/PlotRange.h"
#include "widgets/Plotter.h"
#include "widgets/curve_sampling.h"
#include "widgets/plot_geometry.h"

#include <QToolButton>
#include <QtTest>

using namespace widget_images;

namespace {

// Reaches the view the plot shows, for assertions.
class probe_plotter : public Plotter
{
public:
    using Plotter::currentRange;
    using Plotter::plotRect;
};

// Exposes the curve graph's mapping and plot rectangle, so tests can find where a data point lands
// on screen and inspect the painted pixel there.
class probe_curves_graph : public KQ_curves_graph
{
public:
    using KQ_curves_graph::mapToPixel;
    using KQ_curves_graph::plotRect;
};

// Only the X bounds change; every other field keeps the PlotRange defaults. The panning rows take
// those defaults to be a 0..1 view in five steps of 0.2, with Y bounds equal to the view.
PlotRange range_with_x_bounds(double lower, double upper)
{
    PlotRange range;
    range.lowerBoundX = lower;
    range.upperBoundX = upper;
    return range;
}

// Builds a 33-knot Catmull-Rom curve over 0..1 shaped by SetGamma. The tests treat gamma 2 as
// passing through (0.5, 0.25) and gamma 1 as the diagonal. Passing valid = false gives a curve
// that the graph should skip.
CSpline power_curve(double gamma, bool valid = true)
{
    CSpline curve;
    curve.Init(CSpline::kCatmullRom, 33, 0.0, 1.0);
    curve.SetGamma(gamma);
    curve.SetValid(valid);
    return curve;
}

QToolButton *zoom_in_button(QWidget &plot)
{
    // Relies on child order: the first QToolButton is zoom-in and the second is zoom-out.
    // QList::value returns nullptr when there are too few buttons, which callers check before use.
    return plot.findChildren<QToolButton *>().value(0);
}

QToolButton *zoom_out_button(QWidget &plot)
{
    return plot.findChildren<QToolButton *>().value(1);
}

// Sizes and shows the widget before any geometry is read, because the plot rectangle and input
// mapping need an exposed window. A failing QVERIFY here returns only from this helper, not from
// the calling test.
template <typename Plot> void show_square(Plot &plot, int side = 300)
{
    plot.resize(side, side);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
}

} // namespace

class tst_plotter : public QObject
{
    Q_OBJECT

private slots:
    // Registers the library's resources once, before any test builds a widget.
    void initTestCase() { tessaline_init_resources(); }

    void rounds_axes_to_ticks_data();
    void rounds_axes_to_ticks();
    void pans_within_half_a_step_of_the_bounds_data();
    void pans_within_half_a_step_of_the_bounds();
    void label_decimals_follow_the_span_data();
    void label_decimals_follow_the_span();
    void maps_data_to_pixels_data();
    void maps_data_to_pixels();
    void rubber_band_stays_square_data();
    void rubber_band_stays_square();
    void released_band_selects_a_rounded_range();
    void samples_a_curve_every_two_pixels_data();
    void samples_a_curve_every_two_pixels();

    void dragging_zooms_and_the_buttons_step_through_levels();
    void small_band_does_not_zoom();
    void keys_pan_in_whole_ticks();
    void wheel_pans_in_whole_notches();
    void deferred_refresh_keeps_the_picture();
    void keeps_itself_square();
    void paints_plot_grid_and_ramps();
    void draws_valid_curves_with_their_own_pens();
    void curves_follow_the_zoom();
};

// The count is the number of intervals, not lines. For example, 0.13..0.87 widens to 0.1..0.9 in 8
// steps of 0.1, and 0..3 takes 6 steps of 0.5. An empty range is kept as it is, with 4 intervals.
void tst_plotter::rounds_axes_to_ticks_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("roundedMin");
    QTest::addColumn<double>("roundedMax");
    QTest::addColumn<int>("count");
    QTest::newRow("unit range in fifths") << 0.0 << 1.0 << 0.0 << 1.0 << 5;
    QTest::newRow("widened to tenths") << 0.13 << 0.87 << 0.1 << 0.9 << 8;
    QTest::newRow("steps of 20") << 0.0 << 100.0 << 0.0 << 100.0 << 5;
    QTest::newRow("steps of a half") << 0.0 << 3.0 << 0.0 << 3.0 << 6;
    QTest::newRow("negative") << -3.0 << 0.0 << -3.0 << 0.0 << 6;
    QTest::newRow("empty range keeps at least 4 ticks") << 2.0 << 2.0 << 2.0 << 2.0 << 4;
}

void tst_plotter::rounds_axes_to_ticks()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, roundedMin);
    QFETCH(double, roundedMax);
    QFETCH(int, count);
    int ticks = 0;
    // Rewrites min and max in place and stores the interval count in ticks.
    round_axis_to_ticks(min, max, ticks);
    // Products of a step and a whole count: exact to a few ulps.
    QVERIFY(qAbs(min - roundedMin) < 1e-12);
    QVERIFY(qAbs(max - roundedMax) < 1e-12);
    QCOMPARE(ticks, count);
}

// The default view is 0..1 in steps of 0.2. Five steps right give 1..2, exactly at upper bound 2.
// Six steps would give 1.2..2.2 and are refused outright, leaving minX at 0. With bound 1.1, one
// step gives 0.2..1.2, which is 0.1 (half a step) past the bound and still allowed. The last row
// shows that each axis is judged on its own.
void tst_plotter::pans_within_half_a_step_of_the_bounds_data()
{
    QTest::addColumn<double>("upperBoundX");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<double>("minX");
    QTest::addColumn<double>("minY");
    QTest::newRow("one step right") << 2.0 << 1 << 0 << 0.2 << 0.0;
    QTest::newRow("five steps reach the bound") << 2.0 << 5 << 0 << 1.0 << 0.0;
    QTest::newRow("six steps would leave it") << 2.0 << 6 << 0 << 0.0 << 0.0;
    QTest::newRow("left of the lower bound") << 2.0 << -1 << 0 << 0.0 << 0.0;
    QTest::newRow("bounds equal to the range") << 1.0 << 1 << 0 << 0.0 << 0.0;
    QTest::newRow("half a step of slack") << 1.1 << 1 << 0 << 0.2 << 0.0;
    QTest::newRow("x moves while y cannot") << 2.0 << 1 << 1 << 0.2 << 0.0;
}

void tst_plotter::pans_within_half_a_step_of_the_bounds()
{
    QFETCH(double, upperBoundX);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(double, minX);
    QFETCH(double, minY);
    PlotRange range = range_with_x_bounds(0.0, upperBoundX);
    // The arguments are counts of whole tick steps per axis, not data units.
    range.scrollBy(dx, dy);
    QVERIFY(qAbs(range.minX - minX) < 1e-12);
    QVERIFY(qAbs(range.spanX() - 1.0) < 1e-12);
    QVERIFY(qAbs(range.minY - minY) < 1e-12);
}

// A span of 1 in steps of 0.2 needs one decimal, while 0.25 and 0.1 need two. Hundreds, an empty
// range and an inverted range all give zero decimals.
void tst_plotter::label_decimals_follow_the_span_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("decimals");
    QTest::newRow("unit") << 0.0 << 1.0 << 1;
    QTest::newRow("quarter") << 0.0 << 0.25 << 2;
    QTest::newRow("tenth") << 0.5 << 0.6 << 2;
    QTest::newRow("hundreds") << 0.0 << 300.0 << 0;
    QTest::newRow("empty") << 1.0 << 1.0 << 0;
    QTest::newRow("inverted") << 1.0 << 0.0 << 0;
}

void tst_plotter::label_decimals_follow_the_span()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, decimals);
    QCOMPARE(tick_label_decimals(min, max), decimals);
}

void tst_plotter::maps_data_to_pixels_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<double>("maxX");
    QTest::addColumn<QPointF>("pixel");
    // Plot rectangle (10, 20, 101, 51): columns 10..110, rows 20..70.
    QTest::newRow("origin at bottom-left") << QPointF(0, 0) << 1.0 << QPointF(10, 70);
    QTest::newRow("top-right") << QPointF(1, 1) << 1.0 << QPointF(110, 20);
    QTest::newRow("middle") << QPointF(0.5, 0.5) << 1.0 << QPointF(60, 45);
    // Points outside the range are not clamped: x = 2 gives 10 + 2 × 100 = 210, and y = −1 gives
    // 70 + 50 = 120.
    QTest::newRow("outside the range") << QPointF(2, -1) << 1.0 << QPointF(210, 120);
    // With maxX 0 the X axis has no span, and the row expects x to fall on the left column, 10,
    // while y still maps to the middle row.
    QTest::newRow("axis without a span") << QPointF(0.5, 0.5) << 0.0 << QPointF(10, 45);
}

void tst_plotter::maps_data_to_pixels()
{
    QFETCH(QPointF, point);
    QFETCH(double, maxX);
    QFETCH(QPointF, pixel);
    // A default PlotRange shows 0..1 on both axes, so only maxX needs setting for the zero-span
    // row.
    PlotRange range;
    range.maxX = maxX;
    QCOMPARE(plot_map_to_pixel(range, point, QRect(10, 20, 101, 51)), pixel);
}

// The anchor is (10, 10). The side comes from the smaller of |dx| and |dy|, and each sign follows
// the pointer. Widths are QRect's inclusive sizes: +11 reaches column 20, while −9 reaches column
// 0 (a drag of 10 to the left).
void tst_plotter::rubber_band_stays_square_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("down right, wider") << QPoint(40, 20) << 11 << 11;
    QTest::newRow("down right, taller") << QPoint(20, 50) << 11 << 11;
    QTest::newRow("down left") << QPoint(0, 40) << -9 << 9;
    QTest::newRow("up right: the signed smaller side") << QPoint(30, 0) << 9 << -9;
}

void tst_plotter::rubber_band_stays_square()
{
    QFETCH(QPoint, pointer);
    QFETCH(int, width);
    QFETCH(int, height);
    const QRect band = plot_square_rubber_band(QPoint(10, 10), pointer);
    QCOMPARE(band.topLeft(), QPoint(10, 10));
    QCOMPARE(band.width(), width);
    QCOMPARE(band.height(), height);
}

// The plot covers columns 20..119 and rows 30..129. A band over columns 20..69 is the left half.
// Rows 80..140, clipped to 129, are the bottom half. Both axes therefore become 0..0.5 in 5 ticks
// of 0.1, and the bounds stay at 1.
void tst_plotter::released_band_selects_a_rounded_range()
{
    const QRect plot(20, 30, 100, 100);
    // The lower-left quarter, dragged a little past the plot's bottom.
    const auto zoomed = plot_zoom_range(PlotRange(), QRect(QPoint(20, 80), QPoint(69, 140)), plot);
    QVERIFY(zoomed.has_value());
    QVERIFY(qAbs(zoomed->minX) < 1e-12);
    QVERIFY(qAbs(zoomed->maxX - 0.5) < 1e-12);
    QVERIFY(qAbs(zoomed->minY) < 1e-12);
    QVERIFY(qAbs(zoomed->maxY - 0.5) < 1e-12);
    QCOMPARE(zoomed->numXTicks, 5);
    QCOMPARE(zoomed->upperBoundX, 1.0);

    // A band narrower than 4 pixels in either direction gives no range; 4 × 4 is the smallest
    // accepted.
    QVERIFY(!plot_zoom_range(PlotRange(), QRect(40, 40, 3, 30), plot));
    QVERIFY(!plot_zoom_range(PlotRange(), QRect(40, 40, 30, 3), plot));
    QVERIFY(plot_zoom_range(PlotRange(), QRect(40, 40, 4, 4), plot));
}

// Samples fall every two pixels, so a width of 101 gives 50 intervals and 51 points. A width of 4
// gives 3 points, and a width of 3 gives none.
void tst_plotter::samples_a_curve_every_two_pixels_data()
{
    QTest::addColumn<int>("plotWidth");
    QTest::addColumn<int>("points");
    QTest::newRow("3 pixels draw nothing") << 3 << 0;
    QTest::newRow("4 pixels: two intervals") << 4 << 3;
    QTest::newRow("odd width") << 101 << 51;
}

void tst_plotter::samples_a_curve_every_two_pixels()
{
    QFETCH(int, plotWidth);
    QFETCH(int, points);
    const CSpline curve = power_curve(2.0);
    // The endpoints must be exactly 0.25 and 0.75, and each y must equal Evaluate at that x
    // exactly, not merely approximately.
    const QVector<QPointF> samples = sample_curve(curve, 0.25, 0.75, plotWidth);
    QCOMPARE(samples.size(), points);
    if (points == 0)
        return;
    QCOMPARE(samples.first().x(), 0.25);
    QCOMPARE(samples.last().x(), 0.75);
    for (const QPointF &sample : samples)
        QCOMPARE(sample.y(), curve.Evaluate(sample.x()));
}

// Both buttons start disabled because there is no zoom history. After a zoom, only "out" is
// enabled. Stepping out enables "in", and Plus and Minus walk the same levels. Minus at the
// outermost level is a no-op. setPlotRange clears the history, so Plus then does nothing.
void tst_plotter::dragging_zooms_and_the_buttons_step_through_levels()
{
    probe_plotter plot;
    show_square(plot);
    QToolButton *in = zoom_in_button(plot);
    QToolButton *out = zoom_out_button(plot);
    QVERIFY(in && out);
    QVERIFY(!in->isEnabled());
    QVERIFY(!out->isEnabled());

    const QRect r = plot.plotRect();
    // The band starts 5 pixels inside the top-left corner, so the zoomed view keeps maxY near 1.
    // The square side comes from the shorter leg, a third of the height, so the result is well
    // below the full span.
    widget_input::drag(plot, r.topLeft() + QPoint(5, 5), r.topLeft() + QPoint(r.width() / 2, r.height() / 3));
    const PlotRange zoomed = plot.currentRange();
    QVERIFY(zoomed.spanX() < 1.0);
    QVERIFY(zoomed.maxY > 0.9);
    QVERIFY(!in->isEnabled());
    QVERIFY(out->isEnabled());

    out->click();
    QCOMPARE(plot.currentRange().spanX(), 1.0);
    QVERIFY(in->isEnabled());
    QVERIFY(!out->isEnabled());

    QTest::keyClick(&plot, Qt::Key_Plus);
    QCOMPARE(plot.currentRange().maxX, zoomed.maxX);
    QTest::keyClick(&plot, Qt::Key_Minus);
    QCOMPARE(plot.currentRange().maxX, 1.0);
    // Nothing further out: minus does nothing, and zooming in is still offered.
    QTest::keyClick(&plot, Qt::Key_Minus);
    QVERIFY(in->isEnabled());

    plot.setPlotRange(PlotRange());
    QVERIFY(!in->isEnabled());
    QVERIFY(!out->isEnabled());
    QTest::keyClick(&plot, Qt::Key_Plus);
    QVERIFY(!out->isEnabled());
}

// A 2-pixel-wide drag makes a band under the 4-pixel minimum, so the range and the history stay
// unchanged.
void tst_plotter::small_band_does_not_zoom()
{
    probe_plotter plot;
    show_square(plot);
    const QPoint start = plot.plotRect().center();
    widget_input::drag(plot, start, start + QPoint(2, 40));
    QCOMPARE(plot.currentRange().spanX(), 1.0);
    QVERIFY(!zoom_out_button(plot)->isEnabled());
    // A press outside the plot starts no band.
    widget_input::drag(plot, QPoint(1, 1), QPoint(150, 150));
    QCOMPARE(plot.currentRange().spanX(), 1.0);
}

// The X bounds are 0..2 and the lower Y bound is −1. The second Left is refused because it would
// put minX a whole step below 0. Up is refused by the default upper Y bound of 1, while Down moves
// to −0.2, which lies inside −1.
void tst_plotter::keys_pan_in_whole_ticks()
{
    probe_plotter plot;
    PlotRange range = range_with_x_bounds(0.0, 2.0);
    range.lowerBoundY = -1.0;
    plot.setPlotRange(range);
    show_square(plot);

    QTest::keyClick(&plot, Qt::Key_Right);
    QVERIFY(qAbs(plot.currentRange().minX - 0.2) < 1e-12);
    QTest::keyClick(&plot, Qt::Key_Left);
    QTest::keyClick(&plot, Qt::Key_Left);
    QVERIFY(qAbs(plot.currentRange().minX) < 1e-12);
    QTest::keyClick(&plot, Qt::Key_Up);
    QVERIFY(qAbs(plot.currentRange().minY) < 1e-12);
    QTest::keyClick(&plot, Qt::Key_Down);
    QVERIFY(qAbs(plot.currentRange().minY + 0.2) < 1e-12);
}

// A delta of 120 is one notch. The first wheel of 60 moves nothing. The 240 that follows moves up
// two steps of 0.2. A horizontal −120 moves one step left and leaves Y as it was.
void tst_plotter::wheel_pans_in_whole_notches()
{
    probe_plotter plot;
    PlotRange range = range_with_x_bounds(-2.0, 2.0);
    range.upperBoundY = 2.0;
    plot.setPlotRange(range);
    show_square(plot);

    widget_input::wheel(plot, QPoint(0, 60));
    QCOMPARE(plot.currentRange().minY, 0.0);
    widget_input::wheel(plot, QPoint(0, 240));
    QVERIFY(qAbs(plot.currentRange().minY - 0.4) < 1e-12);
    widget_input::wheel(plot, QPoint(-120, 0));
    QVERIFY(qAbs(plot.currentRange().minX + 0.2) < 1e-12);
    QVERIFY(qAbs(plot.currentRange().minY - 0.4) < 1e-12);
}

// While refresh is deferred, none of these setters changes the painted image. Clearing the flag
// must then show their combined effect.
void tst_plotter::deferred_refresh_keeps_the_picture()
{
    Plotter plot;
    show_square(plot);
    const QImage before = paint(plot);
    plot.setDeferRefresh(true);
    plot.setShowYRamp(true);
    plot.setShowXRamp(true);
    plot.setColors(Qt::black, Qt::white);
    plot.setXTitle(QStringLiteral("Input Level"));
    QCOMPARE(paint(plot), before);
    plot.setDeferRefresh(false);
    QVERIFY(paint(plot) != before);
}

// Asking for 300 × 200 leaves a 200 × 200 widget, possibly after queued events, hence QTRY. The
// zoom-out button sits 3 pixels in from the top-right corner; topRight is inclusive, hence 200 − 3
// − 1.
void tst_plotter::keeps_itself_square()
{
    Plotter plot;
    show_square(plot);
    plot.resize(300, 200);
    QTRY_COMPARE(plot.size(), QSize(200, 200));
    QToolButton *out = zoom_out_button(plot);
    QCOMPARE(out->geometry().topRight(), QPoint(200 - 3 - 1, 3));
}

// Grid lines fall every fifth of the plot's inclusive width. A pixel 3 pixels inside a cell shows
// the black background, while pixels on the first line show the grey (50, 50, 50). Focus is
// cleared so the picture is the unfocused one these colours expect.
void tst_plotter::paints_plot_grid_and_ramps()
{
    probe_plotter plot;
    plot.setShowYRamp(true);
    show_square(plot);
    plot.clearFocus();
    const QRect r = plot.plotRect();
    const QImage image = paint(plot);

    const int firstColumn = r.left() + (r.width() - 1) / 5;
    const int firstRow = r.bottom() - (r.height() - 1) / 5;
    QVERIFY(near(pixel(image, QPoint(firstColumn + 3, firstRow - 3)), Qt::black));
    QVERIFY(near(pixel(image, QPoint(firstColumn, r.center().y() + 3)), QColor(50, 50, 50)));
    QVERIFY(near(pixel(image, QPoint(r.center().x() + 3, firstRow)), QColor(50, 50, 50)));
    // The ramp runs from the low-end colour at the lower bound up to the high end.
    const int rampColumn = r.left() - 7;
    QVERIFY(near(pixel(image, QPoint(rampColumn, r.bottom() - 1)), Qt::black, 10));
    QVERIFY(near(pixel(image, QPoint(rampColumn, r.top() + 1)), Qt::red, 10));
    // Outside the plot the picture is white.
    QVERIFY(near(pixel(image, QPoint(2, r.top() + r.height() / 10)), Qt::white));
}

// First, an invalid red curve and a valid green curve: the green one passes through (0.5, 0.25),
// and no reddish pixel may appear. Next, two curves with one pen: only the first curve (gamma 2)
// is drawn, so the diagonal's midpoint stays dark. Last, passing equal vectors again must give an
// identical image.
void tst_plotter::draws_valid_curves_with_their_own_pens()
{
    probe_curves_graph graph;
    show_square(graph);
    const QRect r = graph.plotRect();
    const auto reddish = [](const QColor &c) { return c.red() > 150 && c.green() < 80; };

    graph.setCurves({power_curve(1.0, false), power_curve(2.0)}, {QPen(Qt::red, 3), QPen(Qt::green, 3)});
    QImage image = paint(graph);
    const QPoint onGamma = graph.mapToPixel(QPointF(0.5, 0.25), r).toPoint();
    QVERIFY(pixel(image, onGamma).green() > 150);
    QCOMPARE(count(image, r, reddish), 0);

    // A curve without a pen is not drawn.
    graph.setCurves({power_curve(2.0), power_curve(1.0)}, {QPen(Qt::green, 3)});
    image = paint(graph);
    const QPoint onLine = graph.mapToPixel(QPointF(0.5, 0.5), r).toPoint();
    QVERIFY(pixel(image, onLine).green() < 100);

    // The same vectors again only redraw the same picture.
    const QImage again = paint(graph);
    graph.setCurves({power_curve(2.0), power_curve(1.0)}, {QPen(Qt::green, 3)});
    QCOMPARE(paint(graph), again);
}

// The drag runs from the left edge at mid-height to half-width at the bottom, selecting 0..0.5 on
// both axes. Point (0.5, 0.5) then reaches the right edge, and the diagonal passes through the
// centre at (0.25, 0.25).
void tst_plotter::curves_follow_the_zoom()
{
    probe_curves_graph graph;
    show_square(graph);
    graph.setCurves({power_curve(1.0)}, {QPen(Qt::white, 3)});
    const QRect r = graph.plotRect();
    // Zoom into the lower-left quarter: the line now crosses its middle.
    widget_input::drag(graph, QPoint(r.left(), r.top() + r.height() / 2), QPoint(r.left() + r.width() / 2, r.bottom()));
    QVERIFY(graph.mapToPixel(QPointF(0.5, 0.5), r).x() >= r.right() - 1);
    const QImage image = paint(graph);
    const QPoint middle = graph.mapToPixel(QPointF(0.25, 0.25), r).toPoint();
    QVERIFY(near(pixel(image, middle), Qt::white, 60));
}

// QTEST_MAIN creates the application and runs each private slot. The moc include is needed because
// the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(tst_plotter)
#include "tst_plotter.moc"
