/*
 * Tests basic_monitor's level registers, patch generator, corner uniformity, calibration gamut
 * read and colour engine against simulated displays from monitor_fixture. Logged frames are sorted
 * by type: 'C' frames are reads, counted by count_reads, and every other frame is a change, kept
 * by changes. The engine tests follow the order the simulated display expects. set_vcp_1017 picks
 * a procedure, set_vcp_1018(1) starts or resumes it, wait_for_vcp_2aa waits for a run status,
 * poll_until reads 0x1018 until a wanted state, and engine_command_c258 supplies each measurement.
 * Gamut checks compare the CAdjustValue record with the fixture panel's primaries in thousandths.
 */
#include "colour/CAdjustValue.h"
#include "colour/CornerUniformityEntry.h"
#include "display_protocol/basic_monitor.h"
#include "display_protocol/link_status.h"
#include "display_protocol/wait_service.h"
#include "tests/display_protocol/monitor_fixture.h"
#include "tests/display_protocol/video_recorder.h"

#include <QtTest>

#include <array>
#include <cmath>

namespace {

const QString kAddress = loopback_block::address(1);
constexpr double kScale = 0.01;
const QByteArray kEngineModel = "VW-5540QE";
const QByteArray kOlderModel = "VW-4610C";
const QByteArray kNewerModel = "VW-5520L";
const QByteArray kCornerModel = "VW-5530Q";
// Bounds poll_until, so a state that never arrives ends with -1 instead of looping forever.
constexpr int kMaxPolls = 100;

QByteArray hex(int value, int digits)
{
    // digits is a minimum width: hex(0x2AA, 4) gives "02AA".
    return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0');
}

QByteArray write_body(int code, int value)
{
    return hex(code, 4) + hex(value, 4);
}

int count_reads(const QList<sim_log_entry> &frames, int code)
{
    int n = 0;
    for (const sim_log_entry &e : frames)
        n += e.type == 'C' && e.body == hex(code, 4) ? 1 : 0;
    return n;
}

// The bodies of set-parameter and command frames, reads left out.
QList<QByteArray> changes(const QList<sim_log_entry> &frames)
{
    // Keeps every frame that is not a read, so both writes and command frames such as "C01102"
    // stay in order.
    QList<QByteArray> out;
    for (const sim_log_entry &e : frames) {
        if (e.type != 'C')
            out << e.body;
    }
    return out;
}

// Reads the engine state until it is one of |states|; -1 when it never is.
int poll_until(basic_monitor &monitor, std::initializer_list<int> states)
{
    // Each attempt is one read of 0x1018. A failing read returns -1 at once instead of trying
    // again.
    for (int i = 0; i < kMaxPolls; ++i) {
        int state = 0, max = 0;
        if (monitor.get_vcp_1018(state, max) != 0)
            return -1;
        for (int s : states) {
            if (s == state)
                return state;
        }
    }
    return -1;
}

// A panel's primaries in thousandths: red x, red y, green x … blue y.
std::array<double, 6> gamut_of(const sim_panel &panel)
{
    std::array<double, 6> out {};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = (i % 2 ? panel.primaries[i / 2].y : panel.primaries[i / 2].x) * 1000.0;
    return out;
}

// The display reports whole thousandths: each value within half of one
// (plus a margin for the binary representation) of its panel's primary.
bool reports_gamut(const CAdjustValue &record, const sim_panel &panel)
{
    const std::array<double, 6> wanted = gamut_of(panel);
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        // Example: a wanted 708.1 against a reported 708 is off by 0.1 and passes; an offset of
        // 0.6 would fail.
        if (std::abs(record.native_gamut[i] - wanted[i]) > 0.5 + 1e-9)
            return false;
    }
    return true;
}

QString gamut_text(const CAdjustValue &record)
{
    // Text for the QVERIFY2 failure message.
    QStringList values;
    for (qint16 v : record.native_gamut)
        values << QString::number(v);
    return values.join(QLatin1Char(' '));
}

} // namespace

class tst_basic_monitor_engine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { expect_answering_displays(); }
    void init() { wait_service::set_time_scale(kScale); }

    void level_registers_data()
    {
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<bool>("engine");
        QTest::addColumn<QList<QByteArray>>("bodies");
        QTest::addColumn<int>("maximum");
        // On the older model the three writes sit between two other change frames, and its maximum
        // is 255 instead of 1023.
        QTest::newRow("expert-mode registers, 8 bits")
            << kOlderModel << false
            << QList<QByteArray> {"C01102", write_body(0x318, 10), write_body(0x31A, 20), write_body(0x31C, 30),
                                  "C01100"}
            << 255;
        QTest::newRow("paged registers") << kNewerModel << false
                                         << QList<QByteArray> {write_body(0x103A, 10), write_body(0x103B, 20),
                                                               write_body(0x103C, 30)}
                                         << 1023;
        QTest::newRow("engine registers") << kEngineModel << true
                                          << QList<QByteArray> {write_body(0x1192, 10), write_body(0x1193, 20),
                                                                write_body(0x1194, 30)}
                                          << 1023;
    }

    void level_registers()
    {
        QFETCH(QByteArray, model);
        QFETCH(bool, engine);
        QFETCH(QList<QByteArray>, bodies);
        QFETCH(int, maximum);
        monitor_fixture m(kAddress, model);
        QVERIFY_FIXTURE(m);
        // Detection runs before clear_log, so its reads stay out of the compared changes.
        m.monitor.detect_rgb_level_registers();
        m.clear_log();
        QCOMPARE(m.monitor.set_rgb_levels(10, 20, 30, engine), 0);
        QCOMPARE(changes(m.frames()), bodies);
        int r = 0, g = 0, b = 0, rm = 0, gm = 0, bm = 0;
        QCOMPARE(m.monitor.get_rgb_levels(r, g, b, rm, gm, bm, engine), 0);
        QCOMPARE((QList<int> {r, g, b, rm, gm, bm}), (QList<int> {10, 20, 30, maximum, maximum, maximum}));
        // The single-channel setter goes through the same family.
        QCOMPARE(m.monitor.set_rgb_level_green(40, engine), 0);
        QCOMPARE(m.monitor.get_rgb_levels(r, g, b, rm, gm, bm, engine), 0);
        QCOMPARE(g, 40);
        // The display is back out of expert mode after the older model's sequence.
        QCOMPARE(m.display([](sim_display &d) { return d.expert_mode; }), quint8(0));
    }

    void expert_registers_are_hidden_outside_their_mode()
    {
        monitor_fixture m(kAddress, kOlderModel);
        QVERIFY_FIXTURE(m);
        uint value = 0;
        // 0x318 is reported unsupported until set_mode_c011(2), and mode 0 restores the hidden
        // state.
        QCOMPARE(m.monitor.get_vcp(0x318, value), int(basic_monitor::kNotSupported));
        QCOMPARE(m.monitor.set_mode_c011(2), 0);
        QCOMPARE(m.monitor.get_vcp(0x318, value), 0);
        QCOMPARE(m.monitor.set_mode_c011(0), 0);
    }

    void patch_generator_publishes_video()
    {
        monitor_fixture m(kAddress, kNewerModel);
        QVERIFY_FIXTURE(m);
        video_recorder recorder;
        m.display([&](sim_display &d) { d.video_observer = &recorder; });
        QCOMPARE(m.monitor.set_rgb_levels(1023, 0, 0, false), 0);
        QCOMPARE(m.monitor.set_vcp_2c8_or_2c3(2, false), 0);
        int mode = 0;
        QCOMPARE(m.monitor.get_vcp_2c8_or_2c3(mode, false), 0);
        QCOMPARE(mode, 2);
        // The recorder is detached before its publications are read.
        m.display([](sim_display &d) { d.video_observer = nullptr; });
        QCOMPARE(recorder.activations(), 1);
        const sim_video_state &last = recorder.publications.last().state;
        QVERIFY(last.patch_on);
        // 1023 shows as level 1.0 and 0 as 0.0.
        QCOMPARE(last.patch_level[0], 1.0);
        QCOMPARE(last.patch_level[1], 0.0);
    }

    // Identification: the patch generator shows the current levels, then
    // black, each for a second, and is switched off.
    void cycle_rgb_levels_flashes_the_display()
    {
        monitor_fixture m(kAddress, kNewerModel);
        QVERIFY_FIXTURE(m);
        video_recorder recorder;
        m.display([&](sim_display &d) { d.video_observer = &recorder; });
        m.monitor.detect_rgb_level_registers();
        m.clear_log();
        wait_service::set_time_scale(0.05);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(m.monitor.cycle_rgb_levels(), 0);
        // The current levels and then black are each shown for a second, so at least two scaled
        // seconds pass.
        QVERIFY(timer.elapsed() >= 2 * wait_service::scaled_ms(1000));
        m.display([](sim_display &d) { d.video_observer = nullptr; });
        QCOMPARE(changes(m.frames()),
                 (QList<QByteArray> {write_body(0x2C3, 2), write_body(0x103A, 1023), write_body(0x103B, 1023),
                                     write_body(0x103C, 1023), write_body(0x103A, 0), write_body(0x103B, 0),
                                     write_body(0x103C, 0), write_body(0x2C3, 1)}));
        QCOMPARE(recorder.activations(), 1);
        QVERIFY(!recorder.publications.last().state.patch_on);
    }

    void corner_uniformity()
    {
        monitor_fixture m(kAddress, kCornerModel);
        QVERIFY_FIXTURE(m);
        bool corners = false;
        QCOMPARE(m.monitor.supports_corner_uniformity(corners), 0);
        QVERIFY(corners);
        CornerUniformityEntry entry;
        QCOMPARE(m.monitor.get_corner_uniformity(2, entry), 0);
        QCOMPARE((QList<int> {entry.first_offset, entry.second_offset, entry.first_span, entry.second_span,
                              entry.size_level}),
                 (QList<int> {0x20, 0x20, 0x40, 0x40, 0}));
        CornerUniformityEntry wanted;
        wanted.first_offset = 0x11;
        wanted.second_offset = 0x122; // only the low byte travels
        wanted.size_level = 2;
        QCOMPARE(m.monitor.set_corner_uniformity(1, wanted), 0);
        QCOMPARE(m.monitor.get_corner_uniformity(1, entry), 0);
        QCOMPARE(entry.first_offset, 0x11);
        QCOMPARE(entry.second_offset, 0x22);
        QCOMPARE(entry.size_level, 2);
        // Entry 2 keeps its defaults after entry 1 changes.
        QCOMPARE(m.monitor.get_corner_uniformity(2, entry), 0);
        QCOMPARE(entry.first_offset, 0x20);

        m.clear_log();
        bool changed = true;
        // Values already held: only the write_body(0x11C7, 1) frame leaves and changed becomes
        // false. It starts true so the test proves the call wrote it.
        QCOMPARE(m.monitor.set_corner_uniformity_checked(1, wanted, changed), 0);
        QVERIFY(!changed);
        QCOMPARE(changes(m.frames()), QList<QByteArray> {write_body(0x11C7, 1)});
        wanted.size_level = 1;
        QCOMPARE(m.monitor.set_corner_uniformity_checked(1, wanted, changed), 0);
        QVERIFY(changed);

        // A second fixture on another address, with a model that has no corner support.
        monitor_fixture plain(loopback_block::address(2), kNewerModel);
        QVERIFY_FIXTURE(plain);
        QCOMPARE(plain.monitor.supports_corner_uniformity(corners), 0);
        QVERIFY(!corners);
        QCOMPARE(plain.monitor.get_corner_uniformity(0, entry), int(basic_monitor::kNotSupported));
    }

    void configure_for_calibration_reads_the_native_gamut()
    {
        monitor_fixture m(kAddress, kEngineModel);
        QVERIFY_FIXTURE(m);
        CAdjustValue record;
        QSignalSpy progress(&m.monitor, &basic_monitor::set_get_vcp_progess);
        QCOMPARE(m.monitor.configure_for_calibration(record), 0);
        QCOMPARE(record.native_gamut_valid, qint8(1));
        // The display's own panel, with its deviations from the design (the
        // wall's fixed seed moves them by whole thousandths here).
        const sim_panel panel = m.fx.wall.panel(m.fx.display);
        // The reported gamut differs from these design values, because the panel was moved off
        // them.
        QVERIFY(record.native_gamut != (std::array<qint16, 6> {{640, 330, 295, 615, 150, 55}}));
        QVERIFY2(reports_gamut(record, panel), qPrintable(gamut_text(record)));
        // Eight progress signals, and 0x105C is left at 1.
        QCOMPARE(progress.size(), 8);
        QCOMPARE(m.display([](sim_display &d) { return d.controls.value(0x105C); }), quint16(1));

        // A panel changed after the model was applied is what the next read gives.
        sim_panel wide = panel;
        // Rounded to thousandths: 0.7081 gives 708, 0.2919 gives 292 and 0.0459 gives 46, which
        // are the values compared at 824.
        wide.primaries = {{{0.7081, 0.2919}, {0.1702, 0.7968}, {0.1314, 0.0459}}};
        m.fx.wall.set_panel(m.fx.display, wide);
        QCOMPARE(m.monitor.configure_for_calibration(record), 0);
        QCOMPARE(record.native_gamut, (std::array<qint16, 6> {{708, 292, 170, 797, 131, 46}}));
        QVERIFY(reports_gamut(record, wide));

        monitor_fixture plain(loopback_block::address(2), kNewerModel);
        QVERIFY_FIXTURE(plain);
        CAdjustValue other;
        // Set to 1 beforehand so the test shows the call clears it on a model without the gamut.
        other.native_gamut_valid = 1;
        QCOMPARE(plain.monitor.configure_for_calibration(other), 0);
        QCOMPARE(other.native_gamut_valid, qint8(0));
    }

    void engine_switch()
    {
        monitor_fixture m(kAddress, kEngineModel);
        QVERIFY_FIXTURE(m);
        bool engine = false;
        QCOMPARE(m.monitor.supports_vcp_1147_and_1192(engine), 0);
        QVERIFY(engine);
        wait_service::set_time_scale(0.05);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(m.monitor.set_vcp_1147_and_wait(true), 0);
        // Turning the switch on pauses at least a scaled 4000 ms and leaves 0x1147 at 2.
        QVERIFY(timer.elapsed() >= wait_service::scaled_ms(4000));
        QCOMPARE(m.display([](sim_display &d) { return d.controls.value(0x1147); }), quint16(2));
        m.clear_log();
        QCOMPARE(m.monitor.set_vcp_1147_and_wait(true), 0);
        // Already at 2: the second call sends no change frame.
        QCOMPARE(changes(m.frames()).size(), 0);

        monitor_fixture plain(loopback_block::address(2), kNewerModel);
        QVERIFY_FIXTURE(plain);
        QCOMPARE(plain.monitor.supports_vcp_1147_and_1192(engine), 0);
        QVERIFY(!engine);
        QCOMPARE(plain.monitor.set_vcp_1147_and_wait(true), int(basic_monitor::kNotSupported));
        QCOMPARE(plain.monitor.is_vcp_1017_supported(), int(basic_monitor::kProcedureNotSupported));
    }

    // Update calibration from start to end: busy, three measurements each
    // followed by a resume, measuring finished, saving, finished. The
    // finished run leaves an entry in the calibration history.
    void engine_runs_an_update_to_its_end()
    {
        monitor_fixture m(kAddress, kEngineModel);
        QVERIFY_FIXTURE(m);
        QCOMPARE(m.monitor.is_vcp_1017_supported(), 0);
        QCOMPARE(m.monitor.write_sensor_info("Probe One", "SN-77"), 0);
        QCOMPARE(m.display([](sim_display &d) { return d.sensor_name + "/" + d.sensor_serial; }),
                 QByteArray("Probe One/SN-77"));
        QCOMPARE(m.monitor.set_vcp_1017(10), 0);
        QCOMPARE(m.monitor.set_vcp_1018(1), 0);
        uint run = 0;
        // wait_for_vcp_2aa returns when 0x2AA reaches the wanted value, which is reported through
        // run.
        QCOMPARE(m.monitor.wait_for_vcp_2aa(run, 2), 0);
        QCOMPARE(run, 2u);
        // A procedure cannot be chosen while one runs: the display refuses it.
        QCOMPARE(m.monitor.set_vcp_1017(12), int(link_status::kRefused));
        // Each of the three positions: wait for state 6, check that 0x11C5 reports stage 2 of 4 at
        // this position of 3, send a measurement and resume.
        for (quint32 position = 1; position <= 3; ++position) {
            QCOMPARE(poll_until(m.monitor, {6}), 6);
            quint8 stage = 0, at = 0, stages = 0, positions = 0;
            QCOMPARE(m.monitor.get_vcp_11c5(stage, at, stages, positions), 0);
            QCOMPARE((QList<int> {stage, at, stages, positions}), (QList<int> {2, int(position), 4, 3}));
            quint8 status = 1;
            std::array<quint8, 12> reply {};
            QCOMPARE(m.monitor.engine_command_c258({{100 * position, 200, 300}}, status, reply), 0);
            QCOMPARE(status, quint8(0));
            QCOMPARE(m.monitor.set_vcp_1018(1), 0);
        }
        // Measuring finished (state 7). A resume saves, 0x2AA returns to 1 and the state is 0.
        QCOMPARE(poll_until(m.monitor, {7}), 7);
        QCOMPARE(m.monitor.set_vcp_1018(1), 0);
        QCOMPARE(m.monitor.wait_for_vcp_2aa(run, 1), 0);
        QCOMPARE(run, 1u);
        int state = -1, max = 0;
        QCOMPARE(m.monitor.get_vcp_1018(state, max), 0);
        QCOMPARE(state, 0);
        std::array<quint32, 3> results {};
        QCOMPARE(m.monitor.engine_command_c257(results), 0);
        // The results equal the last measurement sent, {300, 200, 300} at position 3.
        QCOMPARE(results, (std::array<quint32, 3> {{300, 200, 300}}));
        // Writing 0 clears the procedure choice.
        QCOMPARE(m.monitor.set_vcp_1017(0), 0);

        // Entries count from 1: a colour calibration by the user, with the
        // sensor texts it was given.
        calibration_history_entry entry;
        QCOMPARE(m.monitor.read_calibration_history_entry(1, entry), 0);
        QCOMPARE(entry.command_id, quint8(10));
        QCOMPARE(entry.calibration_type, quint8(3));
        // The texts are compared over the lengths of the strings that write_sensor_info sent.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(entry.first_text.data()), 9), QByteArray("Probe One"));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(entry.second_text.data()), 5), QByteArray("SN-77"));
        // Behind it the calibration the display left the factory with.
        QCOMPARE(m.monitor.read_calibration_history_entry(2, entry), 0);
        QCOMPARE(entry.calibration_type, quint8(2));
        // Only two entries exist, so entry 3 gives kResultNotZero.
        QCOMPARE(m.monitor.read_calibration_history_entry(3, entry), int(link_status::kResultNotZero));
    }

    void engine_wait_outcomes_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::addColumn<bool>("never_finishes");
        QTest::addColumn<int>("wanted");
        QTest::addColumn<int>("result");
        QTest::addColumn<uint>("value");
        QTest::addColumn<int>("reads");
        // 3 is the engine's aborted status: it ends every wait with -1038.
        QTest::newRow("stopped") << true << false << 3 << int(basic_monitor::kWaitGaveUp) << 3u << 1;
        // A run that never finishes gives up after 21 reads of 0x2AA with the value 2 last read; a
        // running one returns after one read.
        QTest::newRow("never finishing") << false << true << 1 << int(basic_monitor::kWaitGaveUp) << 2u << 21;
        QTest::newRow("running") << false << false << 2 << 0 << 2u << 1;
    }

    void engine_wait_outcomes()
    {
        QFETCH(bool, stop);
        QFETCH(bool, never_finishes);
        QFETCH(int, wanted);
        QFETCH(int, result);
        QFETCH(uint, value);
        QFETCH(int, reads);
        monitor_fixture m(kAddress, kEngineModel);
        QVERIFY_FIXTURE(m);
        m.display([&](sim_display &d) {
            d.engine.config.never_finishes = never_finishes;
            d.engine.config.start_polls = 0;
        });
        QCOMPARE(m.monitor.set_vcp_1017(12), 0);
        QCOMPARE(m.monitor.set_vcp_1018(1), 0);
        // Writing 2 to 0x1018 stops the run, and the state then reads 3.
        if (stop)
            QCOMPARE(m.monitor.set_vcp_1018(2), 0);
        m.clear_log();
        uint read = 0;
        QCOMPARE(m.monitor.wait_for_vcp_2aa(read, wanted), result);
        QCOMPARE(read, value);
        // Only reads of 0x2AA after clear_log are counted, so the set-up frames are left out.
        QCOMPARE(count_reads(m.frames(), 0x2AA), reads);
        if (stop) {
            int state = 0, max = 0;
            QCOMPARE(m.monitor.get_vcp_1018(state, max), 0);
            QCOMPARE(state, 3);
        }
    }

    void wait_for_2aa_returns_a_read_error()
    {
        monitor_fixture m(kAddress, kNewerModel);
        QVERIFY_FIXTURE(m);
        uint value = 7;
        // The newer model has no 0x2AA, so the read error kNotSupported is what the wait returns.
        QCOMPARE(m.monitor.wait_for_vcp_2aa(value, 1), int(basic_monitor::kNotSupported));
    }

    void stop_flag_is_set_from_the_slot()
    {
        basic_monitor monitor;
        QVERIFY(!monitor.stop_requested());
        // Invoking by name through the meta-object shows that stop_job is a slot. DirectConnection
        // runs it before the check.
        QMetaObject::invokeMethod(&monitor, "stop_job", Qt::DirectConnection);
        QVERIFY(monitor.stop_requested());
    }
};

// QTEST_APPLESS_MAIN creates no application object.
QTEST_APPLESS_MAIN(tst_basic_monitor_engine)
#include "tst_basic_monitor_engine.moc"
