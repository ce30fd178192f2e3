/*
 * Tests for the update counter indicator: its free helpers for scale, pen width and text, and the
 * widget's timer-driven disc animation. The disc's size is measured from a painted image as the
 * radius of a circle with the same area. That radius is compared, within 1.5 pixels, with one
 * computed from the same helpers for the expected phase. The tests advance phases by calling the
 * timeout slot directly, except the last test, which shortens the wait_service time scale and lets
 * the real timer run. cleanup restores that scale after each test.
 */
#include "display_protocol/wait_service.h"
#include "tests/support/widget_images.h"
#include "widgets/kq_update_counter_indicator.h"
#include "widgets/update_counter_animation.h"

#include <QTimer>
#include <QtTest>

#include <cmath>

using namespace widget_images;

namespace {

// Used both to size each widget and to compute the expected radius, so the two must agree.
constexpr int kSide = 100;

// The disc's radius on screen, from the area it covers on a dark background.
double painted_radius(kq_update_counter_indicator &counter)
{
    const QColor background(0, 0, 128);
    QPalette palette = counter.palette();
    palette.setColor(QPalette::Window, background);
    counter.setPalette(palette);
    const QImage image = paint(counter);
    // Counts every pixel that differs from the background by more than 40, so antialiased edges
    // count only once they are mostly covered.
    const int covered = count(image, image.rect(), [&](const QColor &c) { return !near(c, background, 40); });
    const qreal ratio = image.devicePixelRatio();
    // The area is in device pixels, so dividing by the square of the ratio gives logical pixels. r
    // = √(area / π); for example, 314 logical pixels give a radius of about 10.
    return std::sqrt(covered / (ratio * ratio) / M_PI);
}

// trunc(side / 2 x f), drawn under a further scale of f.
double expected_radius(int phase)
{
    return update_counter_radius(kSide, phase) * update_counter_scale(phase);
}

QTimer *timer_of(kq_update_counter_indicator &counter)
{
    // Takes the first QTimer child; the tests assume the widget owns exactly one animation timer.
    return counter.findChild<QTimer *>();
}

void step(kq_update_counter_indicator &counter, int steps)
{
    // Each call advances the animation by one phase with no waiting, so step(counter, 11) after an
    // increment reaches phase 11.
    for (int i = 0; i < steps; ++i)
        counter.animate_timer_timeout();
}

} // namespace

class tst_update_counter_indicator : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { wait_service::set_time_scale(1.0); }
    void pops_and_settles_data();
    void pops_and_settles();
    void counts_lose_the_plus_from_10_data();
    void counts_lose_the_plus_from_10();
    void grows_overshoots_and_stops();
    void second_increment_restarts_from_phase_7();
    void early_increment_continues();
    void set_value_and_reset();
    void animates_on_the_wait_service_scale();
};

// The scales at phases 0, 7 and 10 fit a rise of 0.075 per phase from 0.25. Phase 11 overshoots
// back down to 0.95 with a 2-pixel pen, and phase 12 settles at 0.9.
void tst_update_counter_indicator::pops_and_settles_data()
{
    QTest::addColumn<int>("phase");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("penWidth");
    QTest::newRow("quarter size") << 0 << 0.25 << 1;
    QTest::newRow("restart phase") << 7 << 0.775 << 1;
    QTest::newRow("full size") << 10 << 1.0 << 1;
    QTest::newRow("overshoot, thicker") << 11 << 0.95 << 2;
    QTest::newRow("settled") << 12 << 0.9 << 1;
}

void tst_update_counter_indicator::pops_and_settles()
{
    QFETCH(int, phase);
    QFETCH(double, scale);
    QFETCH(int, penWidth);
    QVERIFY(qAbs(update_counter_scale(phase) - scale) < 1e-12);
    QCOMPARE(update_counter_pen_width(phase), penWidth);
}

// Counts below 10 carry a plus sign; from 10 upward the number stands alone.
void tst_update_counter_indicator::counts_lose_the_plus_from_10_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1 << QStringLiteral("+1");
    QTest::newRow("9") << 9 << QStringLiteral("+9");
    QTest::newRow("10") << 10 << QStringLiteral("10");
    QTest::newRow("123") << 123 << QStringLiteral("123");
}

void tst_update_counter_indicator::counts_lose_the_plus_from_10()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(update_counter_text(count), text);
}

// Before any increment nothing is painted. The increment starts the timer at phase 0. Eleven steps
// reach phase 11 with the timer still running, and the twelfth step stops it at the settled phase
// 12.
void tst_update_counter_indicator::grows_overshoots_and_stops()
{
    kq_update_counter_indicator counter;
    counter.resize(kSide, kSide);
    QCOMPARE(counter.sizeHint(), QSize(20, 20));
    QCOMPARE(painted_radius(counter), 0.0);

    counter.increment_value();
    QVERIFY(timer_of(counter)->isActive());
    // Edges are antialiased, so radii from areas hold to about a pixel and a half.
    QVERIFY(qAbs(painted_radius(counter) - expected_radius(0)) < 1.5);
    step(counter, 11);
    QVERIFY(timer_of(counter)->isActive());
    QVERIFY(qAbs(painted_radius(counter) - expected_radius(11)) < 1.5);
    step(counter, 1);
    QVERIFY(!timer_of(counter)->isActive());
    const double settled = painted_radius(counter);
    QVERIFY2(qAbs(settled - expected_radius(12)) < 1.5, qPrintable(QString::number(settled)));
}

// An increment after settling restarts the animation at phase 7. Four steps reach phase 11 still
// running, and the fifth stops it.
void tst_update_counter_indicator::second_increment_restarts_from_phase_7()
{
    kq_update_counter_indicator counter;
    counter.resize(kSide, kSide);
    counter.increment_value();
    step(counter, 12);
    counter.increment_value();
    QVERIFY(timer_of(counter)->isActive());
    QVERIFY(qAbs(painted_radius(counter) - expected_radius(7)) < 1.5);
    step(counter, 4);
    QVERIFY(timer_of(counter)->isActive());
    step(counter, 1);
    QVERIFY(!timer_of(counter)->isActive());
}

// An increment during a running animation keeps the phase already reached (3) instead of
// restarting at 7.
void tst_update_counter_indicator::early_increment_continues()
{
    kq_update_counter_indicator counter;
    counter.resize(kSide, kSide);
    counter.increment_value();
    step(counter, 3);
    counter.increment_value();
    QVERIFY(qAbs(painted_radius(counter) - expected_radius(3)) < 1.5);
}

// set_value shows the disc at phase 0 without starting the timer. Setting 0 hides the disc but
// leaves the timer running, and a later non-zero value shows the phase reached, 5. reset stops the
// timer and hides the disc, so the next increment starts again from phase 0.
void tst_update_counter_indicator::set_value_and_reset()
{
    kq_update_counter_indicator counter;
    counter.resize(kSide, kSide);
    counter.set_value(5);
    QVERIFY(!timer_of(counter)->isActive());
    QVERIFY(qAbs(painted_radius(counter) - expected_radius(0)) < 1.5);

    counter.increment_value();
    step(counter, 5);
    counter.set_value(0);
    QCOMPARE(painted_radius(counter), 0.0);
    QVERIFY(timer_of(counter)->isActive());
    counter.set_value(2);
    QVERIFY(qAbs(painted_radius(counter) - expected_radius(5)) < 1.5);

    counter.reset();
    QVERIFY(!timer_of(counter)->isActive());
    QCOMPARE(painted_radius(counter), 0.0);
    counter.increment_value();
    QVERIFY(qAbs(painted_radius(counter) - expected_radius(0)) < 1.5);
}

// The default interval is 20 ms; at a time scale of 0.05 it becomes 20 × 0.05 = 1 ms. QTRY then
// waits for the animation to finish on its own and checks that it ends at the settled size.
void tst_update_counter_indicator::animates_on_the_wait_service_scale()
{
    kq_update_counter_indicator normal;
    normal.increment_value();
    QCOMPARE(timer_of(normal)->interval(), 20);

    wait_service::set_time_scale(0.05);
    kq_update_counter_indicator counter;
    counter.resize(kSide, kSide);
    counter.increment_value();
    QCOMPARE(timer_of(counter)->interval(), 1);
    QTRY_VERIFY(!timer_of(counter)->isActive());
    QVERIFY(qAbs(painted_radius(counter) - expected_radius(12)) < 1.5);
}

// QTEST_MAIN creates the application and runs the slots; the moc include is needed for the
// Q_OBJECT class in this file.
QTEST_MAIN(tst_update_counter_indicator)
#include "tst_update_counter_indicator.moc"
