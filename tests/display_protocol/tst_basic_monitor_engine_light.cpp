// The internal calibration engine's effect on light, driven through
// basic_monitor as the calibration tasks drive it: white-point and luminance
// targets, then an update calibration.
#include "display_protocol/basic_monitor.h"
#include "display_protocol/vcp_list_item.h"
#include "display_protocol/wait_service.h"
#include "simulator/light/light_channel.h"
#include "tests/display_protocol/monitor_fixture.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

using reading = light_channel::light_reading;

constexpr double kScale = 0.01;
// The engine's gains are 10-bit registers: their rounding leaves the white
// up to about 0.00035 from its target in x and y; 0.0005 is also the
// tolerance the calibration run itself works to.
constexpr double kWhiteTolerance = 0.0005;
// The backlight is continuous; what is left comes from the gains' rounding.
constexpr double kLuminanceTolerance = 0.002;
// An engine that balances for the design panel misses an imperfect panel's
// target by several times the tolerance (this seed's panel: about 0.009 in
// y) and its luminance by a few per cent (about 5 %).
constexpr double kUncalibratedMiss = 4 * kWhiteTolerance;
constexpr double kUncalibratedLuminanceMiss = 0.02;
constexpr quint64 kSeed = 21;
constexpr int kPollLimit = 200;
constexpr int kLevelMax = 1023;

enum engine_state { kBusy = 1, kWaitingForResume = 4, kMeasurementWanted = 6, kMeasuringFinished = 7 };
enum engine_run { kFinished = 1, kRunning = 2, kAborted = 3 };

struct white_target
{
    int x = 0;           // thousandths
    int y = 0;
    int luminance = 0;   // cd/m²
};

double xy_error(const reading &r, int x, int y)
{
    const double sum = r.X + r.Y + r.Z;
    return std::max(std::abs(r.X / sum - x / 1000.0), std::abs(r.Y / sum - y / 1000.0));
}

QString describe(const reading &r, const white_target &t)
{
    const double sum = r.X + r.Y + r.Z;
    return QStringLiteral("x %1 y %2 Y %3 against %4 %5 %6")
        .arg(r.X / sum, 0, 'f', 5)
        .arg(r.Y / sum, 0, 'f', 5)
        .arg(r.Y, 0, 'f', 2)
        .arg(t.x)
        .arg(t.y)
        .arg(t.luminance);
}

// Writes the engine's targets as the engine configuration list does.
int set_targets(basic_monitor &monitor, const white_target &t)
{
    QList<vcp_list_item> list {vcp_list_item::write(0x2B3, t.luminance), vcp_list_item::write(0x1052, t.x),
                               vcp_list_item::write(0x1053, t.y)};
    return monitor.apply_vcp_list(list, false);
}

// The update-calibration procedure as the calibration task runs it: the
// engine asks for measurements, which the instrument reads off the light
// channel; |stop_at| > 0 stops the engine at that measurement instead.
// Returns the last status and leaves the engine's run value in |run|.
int update_calibration(basic_monitor &monitor, const QString &light_key, uint &run, int stop_at = 0)
{
    if (const int status = monitor.set_vcp_1017(10))
        return status;
    if (const int status = monitor.set_vcp_1018(1))
        return status;
    if (const int status = monitor.wait_for_vcp_2aa(run, kRunning))
        return status;
    int measured = 0;
    for (int poll = 0; poll < kPollLimit; ++poll) {
        int state = 0, max = 0;
        if (const int status = monitor.get_vcp_1018(state, max))
            return status;
        if (state == kMeasurementWanted) {
            if (++measured == stop_at) {
                monitor.set_vcp_1018(2);
                return monitor.wait_for_vcp_2aa(run, kAborted);
            }
            reading r;
            if (!light_channel::read_light(light_key, &r))
                return -1;
            quint8 accepted = 1;
            std::array<quint8, 12> reply {};
            const std::array<quint32, 3> xyz {{quint32(qRound(r.X)), quint32(qRound(r.Y)), quint32(qRound(r.Z))}};
            if (const int status = monitor.engine_command_c258(xyz, accepted, reply))
                return status;
        }
        if (state == kMeasurementWanted || state == kWaitingForResume || state == kMeasuringFinished) {
            if (const int status = monitor.set_vcp_1018(1))
                return status;
        }
        if (state == kMeasuringFinished)
            break;
        if (state != kBusy && state != kMeasurementWanted && state != kWaitingForResume)
            return -1;
    }
    if (const int status = monitor.wait_for_vcp_2aa(run, kFinished))
        return status;
    return monitor.set_vcp_1017(0);
}

} // namespace

Q_DECLARE_METATYPE(white_target)

class tst_basic_monitor_engine_light : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;

    // The engine on, its patch generator showing full white, publishing on.
    static bool prepare(monitor_fixture &m)
    {
        m.fx.wall.set_imperfections(kSeed, 1.0);
        m.fx.wall.set_light_publishing(true);
        return m.ready() && m.monitor.set_vcp_1147_and_wait(true) == 0
               && m.monitor.set_vcp_2c8_or_2c3(2, true) == 0
               && m.monitor.set_rgb_levels(kLevelMax, kLevelMax, kLevelMax, true) == 0;
    }

    static reading published(monitor_fixture &m)
    {
        reading r;
        r.Y = -1.0;
        light_channel::read_light(m.fx.wall.light_key(m.fx.display), &r);
        return r;
    }

private slots:
    void initTestCase() { expect_answering_displays(); }
    void init()
    {
        wait_service::set_time_scale(kScale);
        QVERIFY(m_folder.isValid());
        light_channel::set_channel_folder(m_folder.path());
        light_channel::clear_channel();
    }

    void update_calibration_brings_white_to_the_targets_data()
    {
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<white_target>("target");
        QTest::newRow("D65, 200 cd/m2") << QByteArray("VW-5540QE") << white_target {313, 329, 200};
        QTest::newRow("D50, 150 cd/m2") << QByteArray("VW-5540QE") << white_target {346, 359, 150};
        QTest::newRow("9300 K, 250 cd/m2") << QByteArray("VW-6540QE") << white_target {283, 297, 250};
    }

    void update_calibration_brings_white_to_the_targets()
    {
        QFETCH(QByteArray, model);
        QFETCH(white_target, target);
        monitor_fixture m(loopback_block::address(1), model);
        QVERIFY_FIXTURE(m);
        QVERIFY(prepare(m));
        QCOMPARE(set_targets(m.monitor, target), 0);
        const reading before = published(m);
        QVERIFY2(xy_error(before, target.x, target.y) > kUncalibratedMiss, qPrintable(describe(before, target)));
        QVERIFY2(std::abs(before.Y - target.luminance) > kUncalibratedLuminanceMiss * target.luminance,
                 qPrintable(describe(before, target)));

        uint run = 0;
        QCOMPARE(update_calibration(m.monitor, m.fx.wall.light_key(m.fx.display), run), 0);
        QCOMPARE(run, uint(kFinished));
        const reading after = published(m);
        QVERIFY2(xy_error(after, target.x, target.y) < kWhiteTolerance, qPrintable(describe(after, target)));
        QVERIFY2(std::abs(after.Y - target.luminance) < kLuminanceTolerance * target.luminance,
                 qPrintable(describe(after, target)));
        QCOMPARE(published(m).X, m.fx.wall.light(m.fx.display).X);
    }

    // After calibration the engine follows new targets at once (as a visual
    // trim writes them); switched off it shows the panel's native white.
    void calibrated_engine_follows_trimmed_targets()
    {
        monitor_fixture m(loopback_block::address(2), "VW-5540QE");
        QVERIFY_FIXTURE(m);
        QVERIFY(prepare(m));
        uint run = 0;
        QCOMPARE(update_calibration(m.monitor, m.fx.wall.light_key(m.fx.display), run), 0);
        for (const white_target &t : {white_target {300, 320, 180}, white_target {320, 335, 120}}) {
            QCOMPARE(set_targets(m.monitor, t), 0);
            QVERIFY2(xy_error(published(m), t.x, t.y) < kWhiteTolerance, qPrintable(describe(published(m), t)));
            QVERIFY(std::abs(published(m).Y - t.luminance) < kLuminanceTolerance * t.luminance);
            bool near = true;
            QCOMPARE(m.monitor.is_vcp_27f_near_max(near), 0);
            QVERIFY(!near);
        }
        // Brighter than the panel can be: the backlight is full, and the
        // backlight drive (0x27F) says so.
        const white_target too_bright {313, 329, 500};
        QCOMPARE(set_targets(m.monitor, too_bright), 0);
        QVERIFY(published(m).Y < too_bright.luminance);
        QVERIFY(xy_error(published(m), too_bright.x, too_bright.y) < kWhiteTolerance);
        bool near = false;
        QCOMPARE(m.monitor.is_vcp_27f_near_max(near), 0);
        QVERIFY(near);
        // Off, the engine's patch generator is out of the picture and the
        // full-white input shows the panel's own white (rounding only).
        QCOMPARE(m.monitor.set_vcp_1147_and_wait(false), 0);
        const reading native = published(m);
        const sim_chromaticity white = m.fx.wall.panel(m.fx.display).white;
        const double sum = native.X + native.Y + native.Z;
        QVERIFY(std::abs(native.X / sum - white.x) < 1e-9 && std::abs(native.Y / sum - white.y) < 1e-9);
    }

    void stopped_update_leaves_the_white()
    {
        monitor_fixture m(loopback_block::address(3), "VW-5540QE");
        QVERIFY_FIXTURE(m);
        QVERIFY(prepare(m));
        const white_target d65 {313, 329, 200};
        QCOMPARE(set_targets(m.monitor, d65), 0);
        const reading before = published(m);
        uint run = 0;
        QCOMPARE(update_calibration(m.monitor, m.fx.wall.light_key(m.fx.display), run, 2),
                 int(basic_monitor::kWaitGaveUp));
        QCOMPARE(run, uint(kAborted));
        QCOMPARE(published(m).X, before.X);
        QCOMPARE(published(m).Y, before.Y);
    }
};

QTEST_APPLESS_MAIN(tst_basic_monitor_engine_light)
#include "tst_basic_monitor_engine_light.moc"
