/*
 * Tests how basic_monitor reads a display's lookup-table size, builds tables and uploads them,
 * using a simulated display reached through monitor_fixture. Tables are built from a calibration
 * record and a gamma target, from a numbered kind, or from three curves. They are uploaded in the
 * long C205 addressing or the C20B form, and the tests also cover an upload that is stopped or
 * refused partway. Before each test, init sets the wait time scale. The helpers at the top build
 * curves, records and ramp tables, and they list the block offsets an upload should send. Tests
 * compare those offsets with the ones offsets_of pulls out of the display's frame log.
 */
#include "colour/CAdjustValue.h"
#include "colour/CSpline.h"
#include "colour/CTargetValue.h"
#include "display_protocol/basic_monitor.h"
#include "display_protocol/link_status.h"
#include "display_protocol/wait_service.h"
#include "tests/display_protocol/monitor_fixture.h"
#include "tests/display_protocol/video_recorder.h"

#include <QtTest>

#include <cmath>

namespace {

// Every fixture in this file connects to this first loopback block address, so each test talks to
// the same simulated display slot.
const QString kAddress = loopback_block::address(1);
// Factor handed to wait_service::set_time_scale in init before every test, so a test that changes
// the scale cannot affect the next one.
constexpr double kScale = 0.001;
const QByteArray kLongModel = "VW-5520L";     // 3072 entries, maximum 4095
const QByteArray kOlderModel = "VW-4610C";    // 3072 entries, maximum 4080
const QByteArray kShortModel = "VW-5540QE";   // 768 entries, maximum 1023

// A correction curve through (0, 0) and (1, |top|).
CSpline line_to(double top)
{
    CSpline curve;
    curve.Init(CSpline::kCatmullRom, 2, 0.0, 1.0);
    // Init gives two points over [0, 1]. Only point 1 is set here, so point 0 keeps the value the
    // comment above relies on.
    curve.SetY(1, top);
    // A curve left invalid makes build_lut_from_calibration fail with kNoCorrectionCurve, as
    // table_from_calibration_needs_every_curve shows.
    curve.SetValid(true);
    return curve;
}

CAdjustValue known_record()
{
    CAdjustValue record;
    // These per-channel gains scale each channel's end value. With a maximum of 4095, green gets
    // 4095 x 0.5 = 2047.5, rounded to 2048, and blue gets 4095 x 0.25 = 1023.75, rounded to 1024.
    record.gain = {{1.0, 0.5, 0.25}};
    // Every correction curve is the same line to 0.8, so a gamma that uses the curves ends each
    // channel at 0.8 of its gain-scaled maximum.
    for (CSpline &curve : record.measurements.correction_curves)
        curve = line_to(0.8);
    return record;
}

CTargetValue target_of(int gamma_type)
{
    CTargetValue target;
    target.SetGammaType(gamma_type);
    return target;
}

// Keeps only frames whose body starts with the command code. From each one it parses body
// characters 4 to 7 as hexadecimal, which is the block's table offset after the four-character
// code. The offsets come out in the order the blocks were sent.
QList<int> offsets_of(const QList<sim_log_entry> &frames, const QByteArray &code)
{
    QList<int> out;
    for (const sim_log_entry &e : frames) {
        if (e.body.startsWith(code))
            out << e.body.mid(4, 4).toInt(nullptr, 16);
    }
    return out;
}

// Expected upload offsets, one block per 8 entries starting at each channel base. For example,
// ({0}, 3072) gives 0, 8, ..., 3064, which is 384 offsets. ({0x000, 0x400, 0x800}, 256) gives 32
// offsets per channel, with the channels spaced 0x400 apart.
QList<int> block_starts(std::initializer_list<int> channel_bases, int per_channel)
{
    QList<int> out;
    for (int base : channel_bases) {
        for (int j = 0; j < per_channel; j += 8)
            out << base + j;
    }
    return out;
}

// Splits the table into three channels of n = entries / 3 entries each. Each channel is an integer
// ramp from 0 to max, plus the channel index. With 3072 entries and max 4093, entry 1023 is 4093,
// entry 2047 is 4094 and entry 3071 is 4095. Entries must give n of at least 2, because the step
// divides by n - 1.
QVector<int> ramp_table(int entries, int max)
{
    QVector<int> table(entries);
    const int n = entries / 3;
    for (int i = 0; i < entries; ++i)
        table[i] = (i % n) * max / (n - 1) + i / n;  // channels differ slightly
    return table;
}

} // namespace

// QTest runs each private slot as one test: initTestCase once before all of them, and init before
// every slot, including each data row.
class tst_basic_monitor_lut : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { expect_answering_displays(); }
    void init() { wait_service::set_time_scale(kScale); }

    // Each row gives the model, the entries and maximum that get_lut_size must report, and an
    // optional value to force into control 0x2CA. The older model's row expects 4080 where the
    // table's own maximum would be 4095. The row that forces 0 expects 4080 as well.
    void table_size_data()
    {
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("reported");   // put into 0x2CA first; -1: the model's own
        QTest::newRow("long table, own maximum") << kLongModel << 3072 << 4095 << -1;
        QTest::newRow("long table, default maximum") << kOlderModel << 3072 << 4080 << -1;
        QTest::newRow("short table") << kShortModel << 768 << 1023 << -1;
        // A maximum of 0 would zero every table: the default stays.
        QTest::newRow("maximum of 0 ignored") << kLongModel << 3072 << 4080 << 0;
    }

    void table_size()
    {
        QFETCH(QByteArray, model);
        QFETCH(int, entries);
        QFETCH(int, max);
        QFETCH(int, reported);
        monitor_fixture m(kAddress, model);
        QVERIFY_FIXTURE(m);
        // Only rows with a non-negative value override 0x2CA on the display. A value of -1 leaves
        // the model's own setting in place.
        if (reported >= 0)
            m.display([&](sim_display &d) { d.controls.set_read_only(0x2CA, quint16(reported), quint16(reported)); });
        int e = 0, x = 0;
        // get_lut_size returns 0 on success and fills both outputs.
        QCOMPARE(m.monitor.get_lut_size(e, x), 0);
        QCOMPARE(e, entries);
        QCOMPARE(x, max);
    }

    // Native gamma: a straight ramp up to each channel's maximum, max x gain
    // rounded: 4095, 2048 and 1024 (blue doubled by its trim: 2048).
    void table_from_calibration_native()
    {
        monitor_fixture m(kAddress, kLongModel);
        QVERIFY_FIXTURE(m);
        CAdjustValue record = known_record();
        QVector<int> table;
        QCOMPARE(m.monitor.build_lut_from_calibration(record, target_of(CTargetValue::kGammaNative), table), 0);
        QCOMPARE(table.size(), 3072);
        // Red has gain 1, so entry i is i x 4095 / 1023, rounded. Entry 1 is 4.003, which becomes
        // 4, and entry 512 is 2049.5, which becomes 2050.
        QCOMPARE((QList<int> {table[0], table[1], table[512], table[1023]}), (QList<int> {0, 4, 2050, 4095}));
        // Green's channel starts at entry 1024. Its last entry is 4095 x 0.5 = 2047.5, rounded up
        // to 2048.
        QCOMPARE(table[1024 + 1023], 2048);
        QCOMPARE(table[2048 + 1023], 1024);
        // The same record is reused, so only the trim settings differ from the first build. The
        // second build's blue end is compared against the untrimmed 1024 above.
        record.visual_trim_flags = CAdjustValue::kTrimGains;
        record.visual_trim_multiplier = {{1.0, 1.0, 2.0}};
        QCOMPARE(m.monitor.build_lut_from_calibration(record, target_of(CTargetValue::kGammaNative), table), 0);
        QCOMPARE(table[2048 + 1023], 2048);
    }

    void table_from_calibration_curves()
    {
        monitor_fixture m(kAddress, kLongModel);
        QVERIFY_FIXTURE(m);
        const CAdjustValue record = known_record();
        QVector<int> table;
        QCOMPARE(m.monitor.build_lut_from_calibration(record, target_of(CTargetValue::kGammaPower), table), 0);
        // At x = 1 the curve gives 0.8: 4095 x 0.8 = 3276, 2048 x 0.8 = 1638.4, 1024 x 0.8 = 819.2.
        QCOMPARE((QList<int> {table[0], table[1023], table[2047], table[3071]}), (QList<int> {0, 3276, 1638, 819}));
        // Samples every 97th red entry. Each must equal curve 0 evaluated at i / 1023, scaled by
        // 4095 and rounded half up, which shows the table follows the spline and is not a straight
        // ramp.
        for (int i = 0; i < 1024; i += 97) {
            const double level = record.measurements.correction_curves[0].Evaluate(i / 1023.0);
            QCOMPARE(table[i], static_cast<int>(std::floor(4095 * level + 0.5)));
        }
    }

    void table_from_calibration_needs_every_curve()
    {
        monitor_fixture m(kAddress, kLongModel);
        QVERIFY_FIXTURE(m);
        CAdjustValue record = known_record();
        // Only blue's curve is made invalid. Even so the DICOM build fails, so every channel's
        // curve must be valid.
        record.measurements.correction_curves[2].SetValid(false);
        // The vector is seeded with 7 so the comparison below can show that a failed build leaves
        // the caller's table untouched.
        QVector<int> table {7};
        QCOMPARE(m.monitor.build_lut_from_calibration(record, target_of(CTargetValue::kGammaDicom), table),
                 int(basic_monitor::kNoCorrectionCurve));
        QCOMPARE(table, QVector<int> {7});
    }

    // Each row gives a table kind for build_lut_from_calibration_ex, a list of entry indices, and
    // the value expected at those indices in every channel. In the ramp row, entry 1022 is 1022 x
    // 4095 / 1023 = 4090.997, which rounds to 4091.
    void test_tables_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("indices");
        QTest::addColumn<QList<int>>("values");
        QTest::newRow("kind 1") << 1 << QList<int> {0, 1, 2, 3, 4, 9, 10, 1023}
                                << QList<int> {341, 4095, 4095, 511, 341, 341, 0, 0};
        QTest::newRow("kind 2") << 2 << QList<int> {1023, 1022, 1021, 1020, 1019, 1018, 1017, 1016, 1015, 1014, 1013, 0}
                                << QList<int> {0, 4095, 4095, 1365, 682, 682, 511, 511, 409, 409, 0, 0};
        QTest::newRow("ramp") << 0 << QList<int> {0, 1, 512, 1022, 1023} << QList<int> {0, 4, 2050, 4091, 4095};
    }

    void test_tables()
    {
        QFETCH(int, kind);
        QFETCH(QList<int>, indices);
        QFETCH(QList<int>, values);
        monitor_fixture m(kAddress, kLongModel);
        QVERIFY_FIXTURE(m);
        QVector<int> table;
        QCOMPARE(m.monitor.build_lut_from_calibration_ex(kind, table), 0);
        QCOMPARE(table.size(), 3072);
        // The same index is checked at 0, 1024 and 2048 past the table start, so all three
        // channels must carry identical values.
        for (int k = 0; k < indices.size(); ++k) {
            const int i = indices[k];
            QCOMPARE((QList<int> {table[i], table[1024 + i], table[2048 + i]}),
                     (QList<int> {values[k], values[k], values[k]}));
        }
    }

    void table_from_three_curves()
    {
        // No fixture or link is set up: a bare basic_monitor builds a table from curves alone.
        basic_monitor monitor;
        QSignalSpy broadcast(&monitor, &basic_monitor::Broadcast_MessageOut);
        QVector<int> table;
        QCOMPARE(monitor.build_lut_from_curves(line_to(1.0), line_to(0.5), line_to(1.5), table), 0);
        QCOMPARE(broadcast.size(), 1);
        QCOMPARE(broadcast.first(), (QList<QVariant> {2, 99}));
        QCOMPARE(table.size(), 768);
        // The result is a 16-bit table of three 256-entry channels. Red's line to 1 at entry 128
        // gives 128 / 255 x 65535 = 32896.
        QCOMPARE((QList<int> {table[0], table[128], table[255]}), (QList<int> {0, 32896, 65535}));
        // Green's line to 0.5 ends at 65535 x 0.5 = 32767.5, which rounds to 32768.
        QCOMPARE(table[256 + 255], 32768);
        // Blue's line to 1.5 would reach 98302.5.
        QCOMPARE(table[512 + 255], 65535); // limited to the 16-bit range
    }

    void upload_of_a_long_table()
    {
        monitor_fixture m(kAddress, kLongModel);
        QVERIFY_FIXTURE(m);
        video_recorder recorder;
        // The recorder sees each video state the display publishes, so the test can check what the
        // display shows after the upload.
        m.display([&](sim_display &d) { d.video_observer = &recorder; });
        const QVector<int> table = ramp_table(3072, 4093);
        // Clearing the log before the upload leaves only the upload's frames for offsets_of.
        m.clear_log();
        QSignalSpy progress(&m.monitor, &basic_monitor::set_get_vcp_progess);
        QCOMPARE(m.monitor.upload_lut(table, 1), 0);
        // The recorder is a local declared after the fixture, so it is destroyed first. Detaching
        // it here stops the display from holding a pointer to it.
        m.display([](sim_display &d) { d.video_observer = nullptr; });
        QCOMPARE(offsets_of(m.frames(), "C205"), block_starts({0}, 3072));
        QCOMPARE(m.display([](sim_display &d) { return d.lut.table(1024); }), table);
        // Upload number 1 leaves control 0x268 at 6, the same value the "table 1" row of
        // gamma_table_number expects.
        QCOMPARE(m.display([](sim_display &d) { return d.controls.value(0x268); }), quint16(6));
        QCOMPARE(m.display([](sim_display &d) { return d.lut_commits + d.lut_activations; }), 2);
        QCOMPARE(progress.first(), (QList<QVariant> {0, 390}));
        QCOMPARE(progress.last(), (QList<QVariant> {389, 390}));
        // The display now shows the table, each entry over its maximum of 4095.
        const sim_video_state &video = recorder.publications.last().state;
        // Channel 1 of the video state is green. Each of its values is the uploaded green entry
        // divided by the maximum, 4095.
        QCOMPARE(int(video.lut[1].size()), 1024);
        for (int i = 0; i < 1024; i += 111)
            QCOMPARE(video.lut[1][size_t(i)], table[1024 + i] / 4095.0);
    }

    void upload_of_a_short_table()
    {
        monitor_fixture m(kAddress, kShortModel);
        QVERIFY_FIXTURE(m);
        const QVector<int> table = ramp_table(768, 1020);
        m.clear_log();
        QCOMPARE(m.monitor.upload_lut(table, 1), 0);
        // On the short model each 256-entry channel is written at its own base 0x400 apart, giving
        // 32 blocks of 8 per channel, 96 in all.
        QCOMPARE(offsets_of(m.frames(), "C205"), block_starts({0x000, 0x400, 0x800}, 256));
        QCOMPARE(m.display([](sim_display &d) { return d.controls.value(0x2F9); }), quint16(1));
        QCOMPARE(m.display([](sim_display &d) { return d.lut.table(256); }), table);
        QVector<int> back;
        // Reading 20 entries at address 0x400 returns table positions 256 to 275. The packed
        // 768-entry table therefore lands at channel bases spaced 0x400 apart.
        QCOMPARE(m.monitor.read_lut_block(0x400, 20, back), 0);
        QCOMPARE(back, table.mid(256, 20));
    }

    void upload_in_the_second_form()
    {
        monitor_fixture m(kAddress, kShortModel);
        QVERIFY_FIXTURE(m);
        QVector<int> table;
        QCOMPARE(m.monitor.build_lut_from_curves(line_to(1.0), line_to(0.9), line_to(0.8), table), 0);
        m.clear_log();
        QSignalSpy progress(&m.monitor, &basic_monitor::set_get_vcp_progess);
        QCOMPARE(m.monitor.upload_lut_c20b(std::vector<int>(table.begin(), table.end())), 0);
        // The C20B form addresses the channels back to back at 0, 256 and 512, yet the data lands
        // in the same memory the long addressing reads.
        QCOMPARE(offsets_of(m.frames(), "C20B"), block_starts({0, 256, 512}, 256));
        QCOMPARE(m.display([](sim_display &d) { return d.lut.table(256); }), table);
        QCOMPARE(progress.last(), (QList<QVariant> {99, 102}));
        // The same memory through the long addressing: green starts at 0x400.
        QVector<int> back;
        QCOMPARE(m.monitor.read_lut_block(0x400, 8, back), 0);
        QCOMPARE(back, table.mid(256, 8));
        // The table came from curves on the 16-bit scale, and the display records 65535 as the
        // full scale of the active table.
        QCOMPARE(m.display([](sim_display &d) { return d.active_lut_full_scale; }), 65535.0);
    }

    // Channels 256 entries apart: a longer channel would overwrite the next
    // one, so nothing is written at all.
    void second_form_refuses_long_channels()
    {
        monitor_fixture m(kAddress, kShortModel);
        QVERIFY_FIXTURE(m);
        m.clear_log();
        // A 257-entry channel is rejected with kTooManyValues, and no frame is sent for this call
        // or the two that follow. An empty table and a 10-value table are both refused as
        // kNoValues.
        QCOMPARE(m.monitor.upload_lut_c20b(std::vector<int>(3 * 257, 5)), int(link_status::kTooManyValues));
        QCOMPARE(m.monitor.upload_lut_c20b(std::vector<int>()), int(link_status::kNoValues));
        QCOMPARE(m.monitor.upload_lut_c20b(std::vector<int>(10, 5)), int(link_status::kNoValues));
        QCOMPARE(m.frames().size(), 0);
        // On the short model, a long-form table 8 entries over three channels of 1024 is also
        // refused before anything is sent.
        QCOMPARE(m.monitor.upload_lut(QVector<int>(3 * 1024 + 8, 0), 1), int(link_status::kTooManyValues));
        QCOMPARE(m.frames().size(), 0);
    }

    // Each row sets control 0x268 to a starting value and uploads a table with the given number.
    // The value written back depends on both. From 9, number 2 gives 6. From 14, numbers 2, 3 and
    // 1 give 13, 14 and 6.
    void gamma_table_number_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("written");
        QTest::newRow("low mode") << 9 << 2 << 6;
        QTest::newRow("table 2") << 14 << 2 << 13;
        QTest::newRow("table 3") << 14 << 3 << 14;
        QTest::newRow("table 1") << 14 << 1 << 6;
    }

    void gamma_table_number()
    {
        QFETCH(int, current);
        QFETCH(int, number);
        QFETCH(int, written);
        monitor_fixture m(kAddress, kShortModel);
        QVERIFY_FIXTURE(m);
        m.display([&](sim_display &d) { d.controls.set(0x268, quint16(current), 14); });
        QCOMPARE(m.monitor.upload_lut(QVector<int>(768, 0), number), 0);
        QCOMPARE(m.display([](sim_display &d) { return d.controls.value(0x268); }), quint16(written));
    }

    void stop_during_upload()
    {
        monitor_fixture m(kAddress, kLongModel);
        QVERIFY_FIXTURE(m);
        int blocks = 0;
        // The lambda runs synchronously inside upload_lut, because the signal is emitted on the
        // same thread. Passing the monitor as context disconnects it when the monitor is
        // destroyed.
        connect(&m.monitor, &basic_monitor::Broadcast_MessageOut, &m.monitor, [&] {
            // stop_job runs in the fourth emission. The upload then returns kStopped after only
            // three C205 frames and never commits the table.
            if (++blocks == 4)
                m.monitor.stop_job();
        });
        m.clear_log();
        QCOMPARE(m.monitor.upload_lut(ramp_table(3072, 4000), 1), int(basic_monitor::kStopped));
        QCOMPARE(offsets_of(m.frames(), "C205").size(), 3);
        QCOMPARE(m.display([](sim_display &d) { return d.lut_commits; }), 0);
    }

    void write_error_ends_the_upload()
    {
        monitor_fixture m(kAddress, kLongModel);
        QVERIFY_FIXTURE(m);
        // A lasting refusal fault on the display makes upload_lut end with kRefused, and the table
        // is never activated.
        m.fx.wall.set_fault(m.fx.display, sim_fault_kind::refuse_be, sim_fault::kForever, 8);
        QCOMPARE(m.monitor.upload_lut(ramp_table(3072, 4000), 1), int(link_status::kRefused));
        QCOMPARE(m.display([](sim_display &d) { return d.lut_activations; }), 0);
    }
};

// Generates main without creating a QApplication. The moc include is needed because the Q_OBJECT
// class is defined in this .cpp.
QTEST_APPLESS_MAIN(tst_basic_monitor_lut)
#include "tst_basic_monitor_lut.moc"
