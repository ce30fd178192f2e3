// The calibration task end to end: the real job through pool and worker, the
// real display link and the simulated instrument library on imperfect
// simulated displays; the follow-up job writes the table; then the display is
// measured through its input signal (black, white, 16 grey levels).
#include "shell/preferences.h"
#include "calibration/calibration_task.h"
#include "colour/CMonitorTracker.h"
#include "colour/CXYZ2RGBTransform.h"
#include "colour/tone_curves.h"
#include "display_protocol/PDCommProtocol.h"
#include "display_protocol/basic_monitor.h"
#include "display_protocol/control_codes.h"
#include "display_protocol/wait_service.h"
#include "jobs/calibration_hold.h"
#include "jobs/calibration_status_kind.h"
#include "jobs/job_task_type.h"
#include "jobs/lookup_table_tasks.h"
#include "jobs/operation_progress_rules.h"
#include "tests/jobs/installed_task.h"
#include "tests/calibration/calibration_moments.h"
#include "tests/jobs/wall_task_fixture.h"
#include "tests/support/display_settings.h"

#include <QDataStream>
#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

// The displays always answer: a reply late on a busy machine is waited for,
// a held one the longer.
constexpr qint64 kReplyFloorMs = 2000;
constexpr qint64 kHeldReplyFloorMs = 30000;
constexpr quint64 kSeed = 23;
constexpr double kSpread = 1.5;     // a worse batch than a production run
constexpr int kGreySteps = 32;
constexpr int kToneLevels = 16;
constexpr double kD65x = 0.3127, kD65y = 0.3290;
// The loops accept a white within 0.0005 in x and y ...
constexpr double kWhiteTolerance = 0.0005;
// ... or, without the engine, channel ratios within 1 +- 0.004 of the
// target's, plus what the loop's last move may land by: a level step (1/1023),
// or with gain registers (8 bits) a step each on two channels in opposite
// directions, a step being one in the value the smallest gain was left at
// (turned down to meet a luminance, a gain's step is coarse).
constexpr double kRatioTolerance = 0.004;
constexpr double kLevelStep = 1.0 / 1023;
constexpr double kGainMaximum = 255.0;
constexpr double kPanelMaximum = 450.0;     // the simulated panel's full white, cd/m²
constexpr int kBrightnessSteps = 100;
// The engine holds luminance within 0.8 cd/m² and black within 0.04 cd/m².
constexpr double kEngineLuminanceTolerance = 0.8;
constexpr double kEngineBlackTolerance = 0.04;
// Tone through the table: the correction is the measured response inverted
// between 32 grey steps (cubic interpolation, steepest near black) and
// written in level steps of 1/1023 of a channel; the light at each level is
// compared as a share of the white above black. 0.003 of the white covers
// the interpolation between steps 1/31 apart where the inverse response is
// steep (about 0.001 here) with room for other panels, and the level rounding
// (under 0.0002).
constexpr double kTableToneTolerance = 0.003;
// Black on the table path: the lifted black is the inverse response read at
// the lift, a few thousandths of the range, between the first grey steps,
// where the panel's light changes tenfold: 10 % of the target black.
constexpr double kTableBlackShare = 0.10;
// Through the engine the curve is realised on the panel's known responses;
// what is left is its 10-bit gains' rounding.
constexpr double kEngineToneTolerance = 0.002;

// A stop ends the job within this much nominal time, plus what the commands
// after it cost: the link's pause after each (a parameter command passes two
// retry layers, 50 ms each), and the display's store time after each save.
// A stop that comes as the run saves waits out that save's store time, then
// the write-backs end with a save of their own.
constexpr qint64 kStopEndMs = 2000;
constexpr qint64 kCommandPauseMs = 100;
constexpr qint64 kSavePauseMs = 2000;
const QByteArray kSaveFrame = "A0C";
// The display is given time to switch its engine after each write of the
// switch, the write-backs' too.
constexpr qint64 kSwitchSettleMs = 4000;
const QByteArray kSwitchWrite = "E1147";
// The video gains, red, green and blue.
const int kGains[] = {control_code::kVideoGainRed, control_code::kVideoGainGreen, control_code::kVideoGainBlue};
// Two calibrations to the most a display gives, one from full gains and one
// after a gains calibration, end within this share of each other.
constexpr double kFullRangeShare = 0.01;
// The stops at each step of a calibration come as the step is reported; at
// this scale the run lingers in each step long enough for the stop to find it
// there.
constexpr double kStepScale = 0.002;

enum class path { table, gains, engine };

struct setup
{
    QByteArray model;
    path way = path::table;
    int gamma_type = CTargetValue::kGammaPower;
    double luminance = 200.0;  // 0: the most each display gives
    quint32 contrast = 0;
    bool native_white = false;
    int brightness_mode = 0;   // 1 and 2: the brightness control is not used
};

CTargetValue target_for(const setup &s)
{
    CTargetValue target;
    target.SetWhitePoint(s.native_white ? CColorTemperature(quint16(0)) : CColorTemperature(CIExy {kD65x, kD65y}));
    target.SetIntensityMode(s.luminance > 0.0 ? CTargetValue::kIntensitySpecified
                                              : CTargetValue::kIntensityMaximumPossible);
    target.SetSpecifiedLuminance(s.luminance);
    target.SetMaxMatchingLuminance(s.luminance);
    target.SetGammaType(s.gamma_type);
    target.SetGamma(2.2);
    target.SetContrastRatio(s.contrast);
    return target;
}

QByteArray stream_bytes(const CAdjustValue &record)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    record.Write(out);
    return bytes;
}

// Whether the white's channel ratios, through the display's measured
// primaries, are those of the white aimed at (the limiting channel's ratio
// taken as 1).
// How far the white's channel ratios to the aimed white's lie apart: 0 when
// the white has the aimed chromaticity; -1 without a transform.
double ratio_spread(const CAdjustValue &record, const CCIEXYZ &white, const CIExy &aimed)
{
    const CColorValue::Patches &native = record.measurements.native;
    CXYZ2RGBTransform transform;
    if (transform.SetPrimaries(native.red, native.green, native.blue) != 0)
        return -1.0;
    const RGBTriple rgb = transform.XYZToRGB(white);
    const RGBTriple aim = transform.xyYToRGB(xyYTriple {aimed.x, aimed.y, 1.0});
    const double r[3] = {rgb.R / aim.R, rgb.G / aim.G, rgb.B / aim.B};
    const double smallest = std::min({r[0], r[1], r[2]});
    double spread = 0.0;
    for (const double ratio : r)
        spread = std::max(spread, std::fabs(ratio / smallest - 1.0));
    return spread;
}

double gain_steps(const CAdjustValue &record)
{
    const double smallest = std::min({record.gain[0], record.gain[1], record.gain[2]});
    return smallest > 0.0 ? 2.0 / std::floor(smallest * kGainMaximum + 0.5) : 1.0;
}

// One display of |s.model| on an imperfect panel, the sensor on it, the
// preferences and target of |s|; the calibration and table tasks installed.
struct calibration_wall
{
    explicit calibration_wall(const setup &s, const QJsonObject &instrument = QJsonObject(), bool with_sensor = true)
        : calibrate(JOB_TASK_CALIBRATE, &calibrate_display), luts(JOB_TASK_UPDATE_LUTS, &update_luts)
    {
        if (!f.ready())
            return;
        f.wall().set_imperfections(kSeed, kSpread);
        display = f.add_display(s.model);
        attached = display >= 0 && (!with_sensor || (f.attach_sensor(instrument) && f.place_sensor(display)));
        CPreferences &preferences = *f.controller().controller().getPreferences();
        preferences.SetCalibrationSteps(kGreySteps);
        preferences.SetCalibrationMethod(s.way == path::gains ? 1 : 0);
        preferences.SetUseQuillonEngine(s.way == path::engine);
        preferences.SetBrightnessControlMode(static_cast<quint8>(s.brightness_mode));
        target = target_for(s);
        f.controller().controller().setTarget(target);
    }

    bool ready() const { return f.ready() && attached; }
    monitor_tracker_item record()
    {
        monitor_tracker_item item(model_name, serial);
        f.controller().records().GetAdjustValue(item);
        return item;
    }
    std::unique_ptr<job_recording> calibrate_job()
    {
        auto run = f.run(f.job(display, {JOB_TASK_CALIBRATE}));
        model_name = run->result().job_parameters.model_name;
        serial = run->result().job_parameters.serial_number;
        return run;
    }
    // A display link of the test's own to the display.
    bool open(basic_monitor &link)
    {
        if (link.open_link(f.job(display, {}).connection_key, PDCommProtocol::kLinkLan) != 0)
            return false;
        link.set_monitor_id('A');
        return true;
    }
    QMap<int, int> held() { return f.wall().with_display(display, [](sim_display &d) { return display_settings::held_by(d); }); }
    light_channel::light_reading at(double level)
    {
        f.wall().set_input_level(display, {level, level, level});
        return f.wall().light(display);
    }

    wall_task_fixture f;
    installed_task calibrate;
    installed_task luts;
    int display = -1;
    bool attached = false;
    CTargetValue target;
    QString model_name;
    QString serial;
};

// What a stop costs from its request to the job's end: the nominal time
// waited and the commands the display received meanwhile.
class stop_cost
{
public:
    explicit stop_cost(calibration_wall &w) : m_w(w) {}
    void start()
    {
        m_waited_at_stop = wait_service::nominal_ms_waited();
        m_frames_at_stop = m_w.f.frames(m_w.display).size();
    }
    qint64 waited() const { return wait_service::nominal_ms_waited() - m_waited_at_stop; }
    qint64 commands() const { return after_stop().size(); }
    qint64 saves() const { return after_stop().count(kSaveFrame); }
    qint64 switches() const
    {
        const QList<QByteArray> frames = after_stop();
        return std::count_if(frames.cbegin(), frames.cend(),
                             [](const QByteArray &frame) { return frame.startsWith(kSwitchWrite); });
    }
    bool within_budget() const
    {
        return m_waited_at_stop >= 0
               && waited() <= kStopEndMs + kCommandPauseMs * commands() + kSavePauseMs * saves()
                                  + kSwitchSettleMs * switches();
    }
    QString text() const
    {
        return QStringLiteral("%1 ms waited after the stop, %2 commands, %3 saves, %4 engine switches")
            .arg(waited())
            .arg(commands())
            .arg(saves())
            .arg(switches());
    }

private:
    QList<QByteArray> after_stop() const { return m_w.f.frames(m_w.display).mid(m_frames_at_stop); }

    calibration_wall &m_w;
    qint64 m_waited_at_stop = -1;
    int m_frames_at_stop = 0;
};

} // namespace

Q_DECLARE_METATYPE(setup)

class tst_calibrate_display : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { wait_service::set_io_timeout_floor_ms(kReplyFloorMs); }

    void calibrated_display_meets_the_target_data()
    {
        QTest::addColumn<setup>("s");
        QTest::newRow("table, short form") << setup {"VW-5530Q", path::table, CTargetValue::kGammaPower, 200.0, 300};
        QTest::newRow("table, long form") << setup {"VW-5520L", path::table, CTargetValue::kGammaPower, 250.0, 0};
        QTest::newRow("gains") << setup {"VW-5520L", path::gains, CTargetValue::kGammaPower, 200.0, 0};
        QTest::newRow("engine") << setup {"VW-5540QE", path::engine, CTargetValue::kGammaPower, 200.0, 1000};
        QTest::newRow("engine, custom curve")
            << setup {"VW-6540QE", path::engine, CTargetValue::kGammaBt1886, 180.0, 800};
        // The display's own white: no white-point loop, intensity and tone as usual.
        QTest::newRow("native white, table, DICOM")
            << setup {"VW-5530Q", path::table, CTargetValue::kGammaDicom, 0.0, 0, true};
        QTest::newRow("native white, table, gamma 2.2, 200 cd/m2")
            << setup {"VW-5520L", path::table, CTargetValue::kGammaPower, 200.0, 0, true};
        QTest::newRow("native white, gains, DICOM")
            << setup {"VW-5520L", path::gains, CTargetValue::kGammaDicom, 0.0, 0, true};
        QTest::newRow("native white, gains, gamma 2.2")
            << setup {"VW-5530Q", path::gains, CTargetValue::kGammaPower, 0.0, 0, true};
        // Without the brightness control the drive values bring the luminance,
        // along the display's own white.
        QTest::newRow("native white, table, brightness mode 1, 200 cd/m2")
            << setup {"VW-5530Q", path::table, CTargetValue::kGammaPower, 200.0, 0, true, 1};
        QTest::newRow("native white, table, brightness mode 2, 200 cd/m2")
            << setup {"VW-5520L", path::table, CTargetValue::kGammaPower, 200.0, 0, true, 2};
        QTest::newRow("native white, gains, brightness mode 1, 200 cd/m2")
            << setup {"VW-5520L", path::gains, CTargetValue::kGammaPower, 200.0, 0, true, 1};
        QTest::newRow("native white, gains, brightness mode 2, 200 cd/m2")
            << setup {"VW-5530Q", path::gains, CTargetValue::kGammaPower, 200.0, 0, true, 2};
    }

    void calibrated_display_meets_the_target()
    {
        QFETCH(setup, s);
        calibration_wall w(s);
        QVERIFY2(w.ready(), qPrintable(w.f.error()));

        const auto run = w.calibrate_job();
        QCOMPARE(run->error_code(), 0);
        const qint32 flag = run->result().job_parameters.follow_up_lut_update;
        const bool custom = s.gamma_type == CTargetValue::kGammaBt1886;
        QCOMPARE(flag != 0, s.way == path::table || (s.way == path::engine && custom));
        job_list_item follow_up;
        QCOMPARE(make_follow_up_lut_job(run->result(), 1000, follow_up), flag != 0);
        if (flag)
            QCOMPARE(w.f.run(follow_up)->error_code(), 0);

        const monitor_tracker_item record = w.record();
        QVERIFY(record.calibrated);
        QCOMPARE(record.engine_calibrated_word != 0, s.way == path::engine);
        QCOMPARE(record.calibration_mode, qint16(s.way == path::gains ? 1 : 0));
        // What the views, the report and the profile show as the calibrated white.
        const CCIEXYZ &calibrated = record.measurements.corrected.white;
        QVERIFY(calibrated.Y > 0.0);
        QCOMPARE(calibrated.ToCIExy().x, record.measurements.adjusted_white.ToCIExy().x);
        QCOMPARE(calibrated.Y, record.measurements.adjusted_white.Y);
        if (s.way == path::table)
            check_shown_table(w, record);

        // Measured through the input signal.
        const CCIEXYZ white = as_xyz(w.at(1.0));
        const CCIEXYZ black = as_xyz(w.at(0.0));
        const CCIEYxy Yxy = white.ToYxy();
        const QString seen = QStringLiteral("white x %1 y %2 Y %3, black %4")
                                 .arg(Yxy.x, 0, 'f', 5)
                                 .arg(Yxy.y, 0, 'f', 5)
                                 .arg(Yxy.Y, 0, 'f', 2)
                                 .arg(black.Y, 0, 'f', 4);
        const CIExy aim = s.native_white ? record.measurements.native.white.ToCIExy() : CIExy {kD65x, kD65y};
        const bool white_in = std::fabs(Yxy.x - aim.x) <= kWhiteTolerance && std::fabs(Yxy.y - aim.y) <= kWhiteTolerance;
        if (s.native_white) {
            QVERIFY(run->status(CAL_STATUS_WHITE_POINT_TARGET).isEmpty());
            // With the brightness control the drive values stay full; without
            // it the white-point loop brings the luminance, and either of its
            // acceptance rules holds (checked below).
            if (s.brightness_mode == 0)
                QVERIFY2(white_in, qPrintable(seen));
        }
        if (s.way == path::engine) {
            QVERIFY2(white_in, qPrintable(seen));
            QVERIFY2(std::fabs(Yxy.Y - s.luminance) <= kEngineLuminanceTolerance, qPrintable(seen));
            check_engine_black(w, record, white.Y, black.Y, s.contrast);
        } else {
            const double spread = ratio_spread(record, white, aim);
            const double allowed = kRatioTolerance + (s.way == path::gains ? gain_steps(record) : kLevelStep);
            QVERIFY2(white_in || (spread >= 0.0 && spread <= allowed),
                     qPrintable(seen + QStringLiteral(", channel ratios %1 apart, %2 allowed").arg(spread).arg(allowed)));
            // max(T/100, 1) cd/m², plus one brightness step (the brightness
            // moves the luminance in steps of panel / 100).
            const double wanted = s.luminance > 0.0 ? s.luminance : record.measurements.native.white.Y;
            const double tolerance = qMax(wanted / 100.0, 1.0) + kPanelMaximum / kBrightnessSteps;
            QVERIFY2(std::fabs(Yxy.Y - wanted) <= tolerance, qPrintable(seen));
        }
        if (s.way == path::table && s.contrast != 0) {
            const double wanted = white.Y / s.contrast;
            QVERIFY2(std::fabs(black.Y - wanted) <= kTableBlackShare * wanted,
                     qPrintable(seen + QStringLiteral(" against %1").arg(wanted)));
        }
        if (s.way != path::gains)
            check_tone(w, record, white.Y, black.Y, s.way == path::engine ? kEngineToneTolerance : kTableToneTolerance);
    }

    // A target brighter than the display: the run ends well at full
    // brightness, and the record shows what the display reached.
    void unreachable_luminance_is_recorded()
    {
        calibration_wall w(setup {"VW-5530Q", path::table, CTargetValue::kGammaPower, 1000.0, 0});
        QVERIFY2(w.ready(), qPrintable(w.f.error()));
        QCOMPARE(w.calibrate_job()->error_code(), 0);
        const monitor_tracker_item record = w.record();
        QCOMPARE(int(record.backlight_setting), int(record.backlight_maximum));
        QCOMPARE(w.f.control(w.display, control_code::kBrightness), int(record.backlight_maximum));
        const double reached = record.measurements.adjusted_white.Y;
        QVERIFY(reached > 0.5 * kPanelMaximum && reached < 1000.0);
    }

    // Failures end with the run's code and leave the stored record as it was.
    void failure_leaves_the_record_data()
    {
        QTest::addColumn<setup>("s");
        QTest::addColumn<QJsonObject>("instrument");
        QTest::addColumn<double>("white_x");
        QTest::addColumn<QList<int>>("codes");   // empty: the sensor's own
        // The instrument is lost at its sixth reading, the white patch's: a
        // counted step, which a slow machine cannot pass by.
        const QJsonObject lost {
            {"lose_device", QJsonObject {{"call", "i1d3MeasureXYZ"}, {"after", 5}, {"found_again", false}}}};
        const setup table {"VW-5530Q", path::table, CTargetValue::kGammaPower, 200.0, 0};
        const setup engine {"VW-5540QE", path::engine, CTargetValue::kGammaPower, 200.0, 0};
        QTest::newRow("instrument lost") << table << lost << kD65x << QList<int>();
        QTest::newRow("white outside the gamut") << table << QJsonObject() << 0.20 << QList<int> {-1011};
        QTest::newRow("engine white outside the gamut")
            << engine << QJsonObject() << 0.20 << QList<int> {-1011, -1035};
    }

    void failure_leaves_the_record()
    {
        QFETCH(setup, s);
        QFETCH(QJsonObject, instrument);
        QFETCH(double, white_x);
        QFETCH(QList<int>, codes);
        calibration_wall w(s);
        QVERIFY2(w.ready(), qPrintable(w.f.error()));
        CTargetValue target = w.target;
        target.SetWhitePoint(CColorTemperature(CIExy {white_x, 0.70 - (white_x - 0.20)}));
        if (white_x != kD65x)
            w.f.controller().controller().setTarget(target);
        // A record from an earlier calibration.
        const auto first = w.f.run(w.f.job(w.display, {JOB_TASK_CHECK_CAPABILITIES}));
        w.model_name = first->result().job_parameters.model_name;
        w.serial = first->result().job_parameters.serial_number;
        monitor_tracker_item earlier(w.model_name, w.serial);
        earlier.backlight_setting = 42;
        earlier.SetCalibrated(true);
        w.f.controller().records().SetAdjustValue(earlier);
        const QByteArray before = stream_bytes(w.record());

        QVERIFY(instrument.isEmpty() || w.f.instrument().configure(instrument));
        const auto run = w.f.run(w.f.job(w.display, {JOB_TASK_CALIBRATE}));
        const int code = run->error_code();
        QVERIFY(code < 0);
        if (!instrument.isEmpty()) {
            // Lost with the white patch up, before the red one.
            QStringList patches;
            for (const calibration_job_status_info_item &task : run->status(CAL_STATUS_TASK))
                patches << QString::number(task.value);
            QVERIFY2(patches.contains(QStringLiteral("24")) && !patches.contains(QStringLiteral("20")),
                     qPrintable(patches.join(QLatin1Char(' '))));
        }
        if (!codes.isEmpty())
            QVERIFY2(codes.contains(code), qPrintable(QString::number(code)));
        QCOMPARE(stream_bytes(w.record()), before);
        QCOMPARE(w.f.control(w.display, control_code::kPatchGenerator), 1);
    }

    // A sensor on another display never passes the placement check; a cancel
    // there ends the job stopped and the pattern off.
    void sensor_elsewhere_then_cancel()
    {
        calibration_wall w(setup {"VW-5530Q"});
        QVERIFY2(w.ready(), qPrintable(w.f.error()));
        const int other = w.f.add_display("VW-5530Q");
        QVERIFY(other >= 0);
        QVERIFY(w.f.place_sensor(other));
        const auto run = w.f.run_and_stop(w.f.job(w.display, {JOB_TASK_CALIBRATE}),
                                          [](const job_recording &r) { return r.sub_steps().size() >= 12; });
        QCOMPARE(run->error_code(), int(JOB_RESULT_STOPPED));
        QCOMPARE(w.f.control(w.display, control_code::kPatchGenerator), 1);
        QVERIFY(!w.record().calibrated);
    }

    // A cancel between the placement check and the run, at the engine
    // choice: the pattern that the check left on goes off in the generator
    // the display shows, the engine's, though the choice was cut short.
    void cancel_at_the_engine_choice()
    {
        calibration_wall w(setup {"VW-5540QE", path::engine});
        QVERIFY2(w.ready(), qPrintable(w.f.error()));
        // The engine on from an earlier use: the check shows its generator.
        w.f.wall().with_display(w.display, [](sim_display &d) { d.controls.set(control_code::kEngineSwitch, 2, 2); });
        // Replies are held while the job is stopped.
        wait_service::set_io_timeout_floor_ms(kHeldReplyFloorMs);
        const auto run = w.f.stop_at_held_reply(w.f.job(w.display, {JOB_TASK_CALIBRATE}), w.display,
                                                [](const sim_display &d) {
                                                    return d.last_request == "C1147"
                                                           && d.controls.value(control_code::kEnginePatchGenerator) == 2;
                                                });
        wait_service::set_io_timeout_floor_ms(kReplyFloorMs);
        QCOMPARE(run->error_code(), int(JOB_RESULT_STOPPED));
        QCOMPARE(w.f.control(w.display, control_code::kEnginePatchGenerator), 1);
        QCOMPARE(w.f.control(w.display, control_code::kPatchGenerator), 1);
        QVERIFY(!w.record().calibrated);
    }

    // A cancel in a wait of the run: the job ends at the next step of the
    // countdown with the display as it was.
    void cancel_in_a_wait_restores_the_display()
    {
        calibration_wall w(setup {"VW-5530Q"});
        QVERIFY2(w.ready(), qPrintable(w.f.error()));
        w.f.wall().with_display(w.display, [](sim_display &d) {
            d.controls.force(control_code::kColorPreset, 5);
            d.controls.force(control_code::kColorMode, 6);
        });
        const QMap<int, int> before = w.held();
        wait_service::set_time_scale(0.02);
        int waits_at_stop = -1;
        const auto run = w.f.run_and_stop(w.f.job(w.display, {JOB_TASK_CALIBRATE}), [&](const job_recording &r) {
            const int waits = r.status(CAL_STATUS_WAIT).size();
            if (waits > 0 && waits_at_stop < 0)
                waits_at_stop = waits;
            return waits > 0;
        });
        wait_service::set_time_scale(0.0);
        QCOMPARE(run->error_code(), int(JOB_RESULT_STOPPED));
        // The countdown reports once a second: at most one more report came.
        QVERIFY(run->status(CAL_STATUS_WAIT).size() <= waits_at_stop + 1);
        const QMap<int, int> after = w.held();
        QVERIFY2(after == before, qPrintable(display_settings::differences(before, after)));
        QCOMPARE(run->result().job_parameters.calibration_hold, qint32(kCalibrationAsFound));
    }

    // A stop at each step of a second calibration of a display, on each path:
    // the job ends stopped, the display holds every setting it held before,
    // and the job says so. The steps are those the first calibration
    // reported; each stop comes as its step is first reported.
    void a_stop_at_each_step_of_a_recalibration_data()
    {
        QTest::addColumn<setup>("s");
        QTest::newRow("table") << setup {"VW-5530Q", path::table, CTargetValue::kGammaPower, 200.0, 300};
        QTest::newRow("gains") << setup {"VW-5520L", path::gains};
        QTest::newRow("engine") << setup {"VW-5540QE", path::engine, CTargetValue::kGammaPower, 200.0, 1000};
    }
    void a_stop_at_each_step_of_a_recalibration()
    {
        QFETCH(setup, s);
        calibration_wall w(s);
        QVERIFY2(w.ready(), qPrintable(w.f.error()));
        const auto first = w.calibrate_job();
        QCOMPARE(first->error_code(), 0);
        job_list_item follow_up;
        const bool table_to_follow = make_follow_up_lut_job(first->result(), 1000, follow_up);
        QCOMPARE(first->result().job_parameters.calibration_hold,
                 qint32(table_to_follow ? kCalibrationMadeAnewTableToFollow : kCalibrationMadeAnew));
        if (table_to_follow) {
            const auto table = w.f.run(follow_up);
            QCOMPARE(table->error_code(), 0);
            QCOMPARE(table->result().job_parameters.calibration_hold, qint32(kCalibrationHeld));
        }
        const QList<calibration_moment> moments = calibration_moments(*first);
        QVERIFY2(moments.size() >= 8, qPrintable(QString::number(moments.size())));
        QMap<int, int> before = w.held();
        int stops = 0;
        wait_service::set_time_scale(kStepScale);
        for (const calibration_moment &moment : moments) {
            stop_cost cost(w);
            const auto run = w.f.run_and_stop(w.f.job(w.display, {JOB_TASK_CALIBRATE}), [&](const job_recording &r) {
                if (!moment.reached(r))
                    return false;
                cost.start();
                return true;
            });
            const QMap<int, int> after = w.held();
            const qint32 hold = run->result().job_parameters.calibration_hold;
            // A stop that came after the run's last look at it: calibrated anew.
            if (run->error_code() == 0) {
                QVERIFY2(hold == kCalibrationMadeAnew || hold == kCalibrationMadeAnewTableToFollow,
                         qPrintable(moment.name()));
                before = after;
                continue;
            }
            ++stops;
            QVERIFY2(run->error_code() == -9000, qPrintable(moment.name()));
            QVERIFY2(after == before, qPrintable(moment.name() + QStringLiteral(": ")
                                                 + display_settings::differences(before, after)));
            QVERIFY2(hold == kCalibrationAsFound, qPrintable(moment.name()));
            QVERIFY2(cost.within_budget(), qPrintable(moment.name() + QStringLiteral(": ") + cost.text()));
        }
        wait_service::set_time_scale(0.0);
        qInfo("%d of %d steps stopped", stops, int(moments.size()));
    }

    // A display calibrated through its engine, calibrated again: a stop as
    // the display answers a write that the run gives seconds to settle ends
    // the job within the stop's time, the engine on again and every control
    // as it was. Without the engine the run switches it off (0x1147 = 1, 4 s);
    // through it, it sets the engine to work on the target (0x1067 = 1, 5 s).
    void a_stop_in_a_long_settle_data()
    {
        QTest::addColumn<bool>("through_the_engine");
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("the engine switched off") << false << QByteArray("E11470001");
        QTest::newRow("the engine set to work") << true << QByteArray("E10670001");
    }
    void a_stop_in_a_long_settle()
    {
        QFETCH(bool, through_the_engine);
        QFETCH(QByteArray, request);
        calibration_wall w(setup {"VW-5540QE", path::engine});
        QVERIFY2(w.ready(), qPrintable(w.f.error()));
        QCOMPARE(w.calibrate_job()->error_code(), 0);
        const QMap<int, int> before = w.held();
        w.f.controller().controller().getPreferences()->SetUseQuillonEngine(through_the_engine);
        stop_cost cost(w);
        // Replies are held while the job is stopped.
        wait_service::set_io_timeout_floor_ms(kHeldReplyFloorMs);
        const auto run = w.f.stop_at_held_reply(
            w.f.job(w.display, {JOB_TASK_CALIBRATE}), w.display,
            [&request](const sim_display &d) { return d.last_request == request; }, [&cost] { cost.start(); });
        wait_service::set_io_timeout_floor_ms(kReplyFloorMs);
        QCOMPARE(run->error_code(), -9000);
        QCOMPARE(w.f.control(w.display, control_code::kEngineSwitch), 2);
        const QMap<int, int> after = w.held();
        QVERIFY2(after == before, qPrintable(display_settings::differences(before, after)));
        QCOMPARE(run->result().job_parameters.calibration_hold, qint32(kCalibrationAsFound));
        QVERIFY2(cost.within_budget(), qPrintable(cost.text()));
    }

    // A display that shows the plain patch in front of the engine's,
    // calibrated without its engine and then through it: the placement
    // check's pattern, left on in the plain generator, goes off as the
    // engine is switched on, so that the run measures its own patches and
    // ends at the target white.
    void engine_after_another_method_data()
    {
        QTest::addColumn<setup>("first");
        QTest::newRow("after a table calibration") << setup {"VW-5540QE", path::table};
        QTest::newRow("after a gains calibration") << setup {"VW-5540QE", path::gains};
    }
    void engine_after_another_method()
    {
        QFETCH(setup, first);
        calibration_wall w(first);
        QVERIFY2(w.ready(), qPrintable(w.f.error()));
        w.f.wall().with_display(w.display, [](sim_display &d) { d.plain_patch_in_front = true; });
        const auto run = w.calibrate_job();
        QCOMPARE(run->error_code(), 0);
        job_list_item follow_up;
        if (make_follow_up_lut_job(run->result(), 1000, follow_up))
            QCOMPARE(w.f.run(follow_up)->error_code(), 0);

        CPreferences &preferences = *w.f.controller().controller().getPreferences();
        preferences.SetCalibrationMethod(0);
        preferences.SetUseQuillonEngine(true);
        QCOMPARE(w.calibrate_job()->error_code(), 0);
        QVERIFY(w.record().engine_calibrated_word != 0);
        const CCIEYxy white = as_xyz(w.at(1.0)).ToYxy();
        const QString seen =
            QStringLiteral("white x %1 y %2 Y %3").arg(white.x, 0, 'f', 5).arg(white.y, 0, 'f', 5).arg(white.Y, 0, 'f', 2);
        QVERIFY2(std::fabs(white.x - kD65x) <= kWhiteTolerance && std::fabs(white.y - kD65y) <= kWhiteTolerance,
                 qPrintable(seen));
        QVERIFY2(std::fabs(white.Y - first.luminance) <= kEngineLuminanceTolerance, qPrintable(seen));
    }

    // A display calibrated in its gains, calibrated again by another method:
    // the run starts from the gains' maximum, as the gains calibration did,
    // and reaches the white the display gave with full gains. A stop right
    // after the gains were written gives the display back the gains found.
    void after_a_gains_calibration_data()
    {
        QTest::addColumn<setup>("s");
        QTest::newRow("table") << setup {"VW-5530Q", path::table, CTargetValue::kGammaPower, 0.0};
        QTest::newRow("engine") << setup {"VW-5540QE", path::engine, CTargetValue::kGammaPower, 0.0};
    }
    void after_a_gains_calibration()
    {
        QFETCH(setup, s);
        calibration_wall w(s);
        QVERIFY2(w.ready(), qPrintable(w.f.error()));
        const double full = calibrated_white(w);
        QVERIFY(full > 0.0);

        // Gains turned well down: they bring the luminance to 200 cd/m², the
        // brightness staying at its maximum.
        CPreferences &preferences = *w.f.controller().controller().getPreferences();
        preferences.SetCalibrationMethod(CAdjustValue::kModeGains);
        preferences.SetBrightnessControlMode(1);
        w.f.controller().controller().setTarget(target_for(setup {s.model, path::gains}));
        QCOMPARE(w.calibrate_job()->error_code(), 0);
        const QMap<int, int> found = w.held();
        // The last gain the next run raises.
        int lowered = -1;
        for (const int gain : kGains) {
            if (found.value(gain) < kGainMaximum)
                lowered = gain;
        }
        QVERIFY2(lowered >= 0, "the gains calibration left every gain at its maximum");

        preferences.SetCalibrationMethod(CAdjustValue::kModeLookupTable);
        preferences.SetBrightnessControlMode(0);
        w.f.controller().controller().setTarget(w.target);
        const QByteArray raised = write_frame(lowered, int(kGainMaximum));
        // Replies are held while the job is stopped.
        wait_service::set_io_timeout_floor_ms(kHeldReplyFloorMs);
        const auto stopped =
            w.f.stop_at_held_reply(w.f.job(w.display, {JOB_TASK_CALIBRATE}), w.display,
                                   [&raised](const sim_display &d) { return d.last_request == raised; });
        wait_service::set_io_timeout_floor_ms(kReplyFloorMs);
        QCOMPARE(stopped->error_code(), -9000);
        const QMap<int, int> after = w.held();
        QVERIFY2(after == found, qPrintable(display_settings::differences(found, after)));

        const double reached = calibrated_white(w);
        QVERIFY(reached > 0.0);
        for (const int gain : kGains)
            QCOMPARE(w.f.control(w.display, gain), int(kGainMaximum));
        QVERIFY2(std::fabs(reached - full) <= kFullRangeShare * full,
                 qPrintable(QStringLiteral("white %1 cd/m2 after the gains calibration, %2 with full gains")
                                .arg(reached, 0, 'f', 1)
                                .arg(full, 0, 'f', 1)));
    }

    // Gains an operator set by hand on a display that holds no gains
    // calibration are the operator's own: a table calibration keeps them.
    void gains_set_by_hand_stay_data()
    {
        QTest::addColumn<qint16>("mode");
        QTest::addColumn<bool>("calibrated");
        QTest::newRow("never calibrated") << qint16(CAdjustValue::kModeLookupTable) << false;
        QTest::newRow("calibrated with a table") << qint16(CAdjustValue::kModeLookupTable) << true;
        QTest::newRow("gains calibration forgotten") << qint16(CAdjustValue::kModeGains) << false;
    }
    void gains_set_by_hand_stay()
    {
        QFETCH(qint16, mode);
        QFETCH(bool, calibrated);
        calibration_wall w(setup {"VW-5530Q"});
        QVERIFY2(w.ready(), qPrintable(w.f.error()));
        const auto first = w.f.run(w.f.job(w.display, {JOB_TASK_CHECK_CAPABILITIES}));
        monitor_tracker_item earlier(first->result().job_parameters.model_name,
                                     first->result().job_parameters.serial_number);
        earlier.SetCalibrationMode(mode);
        earlier.SetCalibrated(calibrated);
        if (calibrated)
            earlier.SetCalibrationDateTime(QDateTime::currentDateTime());
        w.f.controller().records().SetAdjustValue(earlier);
        const int by_hand[] = {200, 220, 240};
        w.f.wall().with_display(w.display, [&by_hand](sim_display &d) {
            for (int c = 0; c < 3; ++c)
                d.controls.force(quint16(kGains[c]), quint16(by_hand[c]));
        });

        QCOMPARE(w.calibrate_job()->error_code(), 0);
        for (int c = 0; c < 3; ++c)
            QCOMPARE(w.f.control(w.display, kGains[c]), by_hand[c]);
    }

    void no_sensor()
    {
        calibration_wall w(setup {"VW-5530Q"}, QJsonObject(), false);
        QVERIFY2(w.ready(), qPrintable(w.f.error()));
        QCOMPARE(w.calibrate_job()->error_code(), -1000);
    }

    // The engine is switched only where the display has one: on when the
    // preferences ask for it with a table calibration, else off.
    void engine_choice_data()
    {
        QTest::addColumn<setup>("s");
        QTest::addColumn<QList<int>>("switch_writes");
        QTest::newRow("no engine") << setup {"VW-5530Q", path::table} << QList<int>();
        QTest::newRow("engine in gain mode") << setup {"VW-5540QE", path::gains} << QList<int> {1};
        QTest::newRow("engine") << setup {"VW-5540QE", path::engine} << QList<int> {2};
    }

    void engine_choice()
    {
        QFETCH(setup, s);
        QFETCH(QList<int>, switch_writes);
        calibration_wall w(s);
        QVERIFY2(w.ready(), qPrintable(w.f.error()));
        // The engine on from an earlier use: a gain calibration switches it off.
        if (s.way == path::gains) {
            basic_monitor link;
            QVERIFY(w.open(link));
            QCOMPARE(link.set_vcp_1147_and_wait(true), 0);
            w.f.wall().clear_log();
        }
        QCOMPARE(w.calibrate_job()->error_code(), 0);
        QCOMPARE(w.f.writes(w.display, control_code::kEngineSwitch), switch_writes);
        // The generator the placement check showed is off again too.
        QCOMPARE(w.f.control(w.display, control_code::kPatchGenerator), 1);
        if (!w.f.writes(w.display, control_code::kEnginePatchGenerator).isEmpty())
            QCOMPARE(w.f.control(w.display, control_code::kEnginePatchGenerator), 1);
    }

    // The record's target offset moves the white the run aims at and scales
    // its luminance.
    void target_offset()
    {
        calibration_wall w(setup {"VW-5530Q"});
        QVERIFY2(w.ready(), qPrintable(w.f.error()));
        const auto first = w.f.run(w.f.job(w.display, {JOB_TASK_CHECK_CAPABILITIES}));
        monitor_tracker_item offset(first->result().job_parameters.model_name,
                                    first->result().job_parameters.serial_number);
        offset.SetTargetOffsetEnabled(true);
        offset.target_offset_dx = 5;
        offset.target_offset_dy = -3;
        offset.target_intensity_offset = 0.9;
        w.f.controller().records().SetAdjustValue(offset);
        const auto run = w.calibrate_job();
        QCOMPARE(run->error_code(), 0);
        const QList<calibration_job_status_info_item> aims = run->status(CAL_STATUS_WHITE_POINT_TARGET);
        QVERIFY(!aims.isEmpty());
        QVERIFY(std::fabs(aims.first().d1 - (kD65x + 0.005)) < 1e-9);
        QVERIFY(std::fabs(aims.first().d2 - (kD65y - 0.003)) < 1e-9);
        const QList<calibration_job_status_info_item> levels = run->status(CAL_STATUS_WHITE_LEVEL_TARGET);
        QVERIFY(!levels.isEmpty());
        QVERIFY(std::fabs(levels.first().d1 - 180.0) < 1e-9);
        const monitor_tracker_item record = w.record();
        QVERIFY(record.target_offset_enabled);
        QCOMPARE(record.target_offset_dx, qint16(5));
    }

private:
    static CCIEXYZ as_xyz(const light_channel::light_reading &r) { return CCIEXYZ(r.X, r.Y, r.Z); }

    // The write of |value| to |code| as the display receives it.
    static QByteArray write_frame(int code, int value)
    {
        return 'E' + QByteArray::number(code, 16).toUpper().rightJustified(4, '0')
               + QByteArray::number(value, 16).toUpper().rightJustified(4, '0');
    }

    // The luminance of full white once the display is calibrated (and its
    // table written); negative when either job fails.
    static double calibrated_white(calibration_wall &w)
    {
        const auto run = w.calibrate_job();
        if (run->error_code() != 0)
            return -1.0;
        job_list_item follow_up;
        if (make_follow_up_lut_job(run->result(), 1000, follow_up) && w.f.run(follow_up)->error_code() != 0)
            return -1.0;
        return as_xyz(w.at(1.0)).Y;
    }

    // The table the display shows is the one built from the stored record.
    static void check_shown_table(calibration_wall &w, const CAdjustValue &record)
    {
        basic_monitor link;
        QVERIFY(w.open(link));
        QVector<int> expected;
        QCOMPARE(link.build_lut_from_calibration(record, w.target, expected), 0);
        const QVector<int> shown =
            w.f.wall().with_display(w.display, [&](sim_display &d) { return d.lut.table(expected.size() / 3); });
        QCOMPARE(shown.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(shown[i] == expected[i], qPrintable(QStringLiteral("entry %1: %2 shown, %3 built")
                                                              .arg(i).arg(shown[i]).arg(expected[i])));
    }

    // Black within 0.04 cd/m² of white / contrast, or no neighbouring black
    // level nearer.
    static void check_engine_black(calibration_wall &w, const CAdjustValue &record, double white, double black,
                                   quint32 contrast)
    {
        const double wanted = white / contrast;
        if (std::fabs(black - wanted) <= kEngineBlackTolerance)
            return;
        basic_monitor link;
        QVERIFY(w.open(link));
        const int level = record.black_level_value;
        for (const int neighbour : {level - 1, level + 1}) {
            uint value = static_cast<uint>(neighbour);
            QCOMPARE(link.set_vcp(control_code::kEngineBlackLevel, value), 0);
            const double there = as_xyz(w.at(0.0)).Y;
            QVERIFY2(std::fabs(there - wanted) >= std::fabs(black - wanted),
                     qPrintable(QStringLiteral("black %1 at %2, %3 at %4, wanted %5")
                                    .arg(black).arg(level).arg(there).arg(neighbour).arg(wanted)));
        }
    }

    // The light at 16 grey levels against the target curve between black and
    // white (with the target's black lift for a contrast ratio).
    static void check_tone(calibration_wall &w, const CAdjustValue &record, double white, double black,
                           double tolerance)
    {
        CSpline curve;
        QCOMPARE(make_target_curve(record.measurements, w.target, curve), 0);
        double worst = 0.0;
        int worst_level = 0;
        for (int i = 0; i < kToneLevels; ++i) {
            const double level = double(i) / (kToneLevels - 1);
            const double share = (as_xyz(w.at(level)).Y - black) / (white - black);
            const double error = std::fabs(share - curve.Evaluate(level));
            if (error > worst) {
                worst = error;
                worst_level = i;
            }
        }
        QVERIFY2(worst <= tolerance,
                 qPrintable(QStringLiteral("worst tone error %1 at level %2 of %3")
                                .arg(worst).arg(worst_level).arg(kToneLevels - 1)));
    }
};

QTEST_GUILESS_MAIN(tst_calibrate_display)
#include "tst_calibrate_display.moc"
