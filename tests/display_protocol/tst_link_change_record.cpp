// The record of what a task changed on a display, open on a real display
// link to one simulated display: what each first write finds, what the link
// reads for it, and how the record gives the display back.
#include "display_protocol/basic_monitor.h"
#include "display_protocol/control_codes.h"
#include "display_protocol/link_change_record.h"
#include "display_protocol/link_status.h"
#include "display_protocol/wait_service.h"
#include "tests/display_protocol/monitor_fixture.h"

#include <QtTest>

Q_DECLARE_METATYPE(found_settings)

namespace {

using namespace control_code;

const QString kAddress = loopback_block::address(1);
const QByteArray kModel = "VW-5530Q";
const QByteArray kEngineModel = "VW-5540QE";
// A silent display is waited for this long (real time) per request.
constexpr qint64 kSilentFloorMs = 100;

QByteArray hex4(int value)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(4, '0');
}

QByteArray read_frame(int code)
{
    return 'C' + hex4(code);
}

QByteArray write_frame(int code, int value)
{
    return 'E' + hex4(code) + hex4(value);
}

// The link to a display of |model| with a record open on it.
struct recorded_link
{
    explicit recorded_link(const QByteArray &model = kModel, bool to_give_back = true)
        : m(kAddress, model), open(m.monitor, &record)
    {
        if (to_give_back)
            record.prepare_give_back();
    }

    bool ready() const { return m.ready(); }
    QString failure() const { return m.failure(); }
    int write(int code, int value)
    {
        uint v = static_cast<uint>(value);
        return m.monitor.set_vcp(code, v);
    }
    int read(int code)
    {
        int value = -1, max = 0;
        m.monitor.get_vcp_with_max(code, value, max);
        return value;
    }
    int control(int code)
    {
        return m.display([code](sim_display &d) { return int(d.controls.value(static_cast<quint16>(code))); });
    }
    void force(int code, int value)
    {
        m.display([code, value](sim_display &d) {
            d.controls.force(static_cast<quint16>(code), static_cast<quint16>(value));
        });
    }
    // Each frame since the log was cleared: its type and body.
    QList<QByteArray> frames() const
    {
        QList<QByteArray> out;
        for (const sim_log_entry &e : m.frames())
            out << e.type + e.body;
        return out;
    }

    monitor_fixture m;
    link_change_record record;
    basic_monitor::change_recording open;
};

} // namespace

class tst_link_change_record : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        wait_service::set_time_scale(0.0);
        expect_answering_displays();
    }

    // The first write of a control records what the display held before:
    // the value read earlier while the record was open, or else one read
    // made just before that write. Later writes record nothing and read
    // nothing; the give-back writes the found value, not one in between.
    void the_first_write_records_the_found_value_data()
    {
        QTest::addColumn<bool>("read_before");
        QTest::newRow("read earlier") << true;
        QTest::newRow("read just before the write") << false;
    }
    void the_first_write_records_the_found_value()
    {
        QFETCH(bool, read_before);
        recorded_link l;
        QVERIFY_FIXTURE(l);
        l.force(kBrightness, 63);
        if (read_before)
            QCOMPARE(l.read(kBrightness), 63);
        l.m.clear_log();
        QCOMPARE(l.write(kBrightness, 80), 0);
        QCOMPARE(l.write(kBrightness, 90), 0);
        const QList<QByteArray> first_write =
            read_before ? QList<QByteArray>{} : QList<QByteArray>{read_frame(kBrightness)};
        QCOMPARE(l.frames(),
                 first_write + QList<QByteArray>({write_frame(kBrightness, 80), write_frame(kBrightness, 90)}));
        QVERIFY(l.record.display_changed());

        l.m.clear_log();
        QVERIFY(l.record.give_back(l.m.monitor));
        QCOMPARE(l.frames(), QList<QByteArray>{write_frame(kBrightness, 63)});
        QCOMPARE(l.control(kBrightness), 63);
        QVERIFY(!l.record.display_changed());
    }

    // A record not prepared to give back only tells whether the display
    // changed: the link reads nothing more for it, and what was not read
    // cannot be given back.
    void an_unprepared_record_reads_nothing_more()
    {
        recorded_link l(kModel, false);
        QVERIFY_FIXTURE(l);
        l.m.clear_log();
        QCOMPARE(l.write(kBrightness, 80), 0);
        QCOMPARE(l.frames(), QList<QByteArray>{write_frame(kBrightness, 80)});
        QVERIFY(l.record.display_changed());
        QVERIFY(!l.record.give_back(l.m.monitor));
        QVERIFY(l.record.display_changed());
    }

    // A control whose value could not be read is written all the same, but
    // cannot be given back: the display does not hold what it held, and the
    // give-back says why it failed. What can be given back still is.
    void an_unreadable_control_cannot_be_given_back()
    {
        recorded_link l;
        QVERIFY_FIXTURE(l);
        l.force(kContrast, 40);
        l.force(kBrightness, 63);
        QCOMPARE(l.write(kContrast, 50), 0);
        l.m.monitor.set_retry_count(1);
        // The read before the write comes back damaged; the write is taken.
        l.m.display([](sim_display &d) { d.fault = {sim_fault_kind::corrupt_check, 1}; });
        QCOMPARE(l.write(kBrightness, 80), 0);
        QCOMPARE(l.control(kBrightness), 80);

        QVERIFY(!l.record.give_back(l.m.monitor));
        QCOMPARE(l.record.give_back_status(), int(basic_monitor::kEarlierValueUnread));
        QVERIFY(l.record.display_changed());
        QCOMPARE(l.control(kContrast), 40);
        QCOMPARE(l.control(kBrightness), 80);
    }

    // Why the read before a first write found no value is what the
    // give-back says: the display's own "not supported", or that the read
    // failed (an error answer, a damaged reply, none at all). A value read
    // goes back.
    void the_give_back_says_why_no_value_was_found_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("status");
        const int unread = basic_monitor::kEarlierValueUnread;
        QTest::newRow("read") << kAnswered << 0;
        QTest::newRow("answered unsupported") << int(sim_display::read_refusal::unsupported)
                                              << int(basic_monitor::kNotSupported);
        QTest::newRow("error answer") << int(sim_display::read_refusal::refused) << unread;
        QTest::newRow("damaged reply") << int(sim_display::read_refusal::spoilt_check) << unread;
        QTest::newRow("no answer") << int(sim_display::read_refusal::silent) << unread;
    }
    void the_give_back_says_why_no_value_was_found()
    {
        QFETCH(int, answer);
        QFETCH(int, status);
        recorded_link l;
        QVERIFY_FIXTURE(l);
        l.force(kBrightness, 63);
        if (answer == sim_display::read_refusal::silent)
            wait_service::set_io_timeout_floor_ms(kSilentFloorMs);
        if (answer != kAnswered)
            l.m.fx.wall.refuse_reads(l.m.fx.display, kBrightness, sim_display::read_refusal::answer_kind(answer));
        l.m.clear_log();
        QCOMPARE(l.write(kBrightness, 80), 0);
        expect_answering_displays();
        QCOMPARE(l.frames().first(), read_frame(kBrightness));
        QCOMPARE(l.record.give_back(l.m.monitor), status == 0);
        QCOMPARE(l.record.give_back_status(), status);
        QCOMPARE(l.control(kBrightness), status == 0 ? 63 : 80);
        QCOMPARE(l.record.display_changed(), status != 0);
    }

    // A patch generator whose earlier setting no read found is switched off
    // by the give-back all the same: off needs no earlier value, and a patch
    // left on hides the picture. The display still does not hold what it
    // held. One read as on, the operator's own patch, goes back on.
    void a_patch_generator_goes_off_whatever_its_read_data()
    {
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<int>("generator");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("left");
        const int unread = basic_monitor::kEarlierValueUnread;
        const int unsupported = basic_monitor::kNotSupported;
        const struct
        {
            const char *name;
            QByteArray model;
            int generator;
        } generators[] = {{"plain", kModel, kPatchGenerator}, {"engine's", kEngineModel, kEnginePatchGenerator}};
        for (const auto &g : generators) {
            QTest::addRow("%s, answered unsupported", g.name)
                << g.model << g.generator << int(sim_display::read_refusal::unsupported) << unsupported << 1;
            QTest::addRow("%s, error answer", g.name)
                << g.model << g.generator << int(sim_display::read_refusal::refused) << unread << 1;
            QTest::addRow("%s, damaged reply", g.name)
                << g.model << g.generator << int(sim_display::read_refusal::spoilt_check) << unread << 1;
            QTest::addRow("%s, read as on", g.name) << g.model << g.generator << kAnswered << 0 << 2;
        }
    }
    void a_patch_generator_goes_off_whatever_its_read()
    {
        QFETCH(QByteArray, model);
        QFETCH(int, generator);
        QFETCH(int, answer);
        QFETCH(int, status);
        QFETCH(int, left);
        recorded_link l(model);
        QVERIFY_FIXTURE(l);
        l.force(generator, 2);
        if (answer != kAnswered)
            l.m.fx.wall.refuse_reads(l.m.fx.display, static_cast<quint16>(generator),
                                     sim_display::read_refusal::answer_kind(answer));
        QCOMPARE(l.write(generator, 2), 0);
        l.m.clear_log();
        QCOMPARE(l.record.give_back(l.m.monitor), status == 0);
        QCOMPARE(l.record.give_back_status(), status);
        QCOMPARE(l.frames(), QList<QByteArray>{write_frame(generator, left)});
        QCOMPARE(l.control(generator), left);
        QCOMPARE(l.record.display_changed(), status != 0);
    }

    // An end that gives nothing back still switches off each patch the task
    // left on, unless the task found it on; nothing else goes out.
    void patches_left_on_go_off_without_a_give_back_data()
    {
        QTest::addColumn<int>("found");
        QTest::addColumn<QList<int>>("written");
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::addColumn<int>("left");
        const QList<QByteArray> off{write_frame(kPatchGenerator, 1)};
        QTest::newRow("unread, left on") << kNotRead << QList<int>{2} << off << 1;
        QTest::newRow("found off, left on") << 1 << QList<int>{2} << off << 1;
        QTest::newRow("found on, left on") << 2 << QList<int>{2} << QList<QByteArray>{} << 2;
        QTest::newRow("switched on, then off") << kNotRead << QList<int>{2, 1} << QList<QByteArray>{} << 1;
    }
    void patches_left_on_go_off_without_a_give_back()
    {
        QFETCH(int, found);
        QFETCH(QList<int>, written);
        QFETCH(QList<QByteArray>, frames);
        QFETCH(int, left);
        recorded_link l(kModel, false);
        QVERIFY_FIXTURE(l);
        if (found != kNotRead) {
            l.force(kPatchGenerator, found);
            QCOMPARE(l.read(kPatchGenerator), found);
        }
        l.force(kBrightness, 63);
        QCOMPARE(l.write(kBrightness, 80), 0);
        for (int value : written)
            QCOMPARE(l.write(kPatchGenerator, value), 0);
        l.m.clear_log();
        l.record.switch_patches_off(l.m.monitor);
        QCOMPARE(l.frames(), frames);
        QCOMPARE(l.control(kPatchGenerator), left);
        QCOMPARE(l.control(kBrightness), 80);
        QVERIFY(l.record.display_changed());
    }

    // Last written first: each control goes back in the order that undoes
    // the writes, whatever was written again in between.
    void the_give_back_goes_last_written_first()
    {
        recorded_link l;
        QVERIFY_FIXTURE(l);
        l.force(kColorPreset, 5);
        l.force(kBrightness, 63);
        l.force(kContrast, 40);
        QCOMPARE(l.write(kColorPreset, 11), 0);
        QCOMPARE(l.write(kBrightness, 100), 0);
        QCOMPARE(l.write(kContrast, 50), 0);
        QCOMPARE(l.write(kColorPreset, 8), 0);
        l.m.clear_log();
        QVERIFY(l.record.give_back(l.m.monitor));
        QCOMPARE(l.frames(), QList<QByteArray>({write_frame(kContrast, 40), write_frame(kBrightness, 63),
                                                write_frame(kColorPreset, 5)}));
    }

    // A table written block by block, or committed or applied, is no value
    // to write back: the display does not hold what it held, though the
    // controls the upload changed go back and no write-back failed.
    void table_writes_cannot_be_given_back_data()
    {
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<int>("upload");
        QTest::newRow("long table") << kModel << int(kUploadLongTable);
        QTest::newRow("engine's short table") << kEngineModel << int(kUploadShortTable);
        QTest::newRow("commit") << kModel << int(kUploadCommit);
        QTest::newRow("apply") << kModel << int(kUploadApply);
    }
    void table_writes_cannot_be_given_back()
    {
        QFETCH(QByteArray, model);
        QFETCH(int, upload);
        recorded_link l(model);
        QVERIFY_FIXTURE(l);
        l.force(kColorMode, 1);
        int status = -1;
        switch (upload) {
        case kUploadLongTable: status = l.m.monitor.upload_lut(QVector<int>(3 * 1024, 100), 1); break;
        case kUploadShortTable: status = l.m.monitor.upload_lut_c20b(std::vector<int>(3 * 256, 100)); break;
        case kUploadCommit: status = l.m.monitor.send_c206(); break;
        case kUploadApply: status = l.m.monitor.send_c207(); break;
        }
        QCOMPARE(status, 0);
        QVERIFY(l.record.display_changed());
        QVERIFY(!l.record.give_back(l.m.monitor));
        QCOMPARE(l.record.give_back_status(), 0);
        QVERIFY(l.record.display_changed());
        QVERIFY(l.record.wrote_beyond_give_back());
        QCOMPARE(l.control(kColorMode), 1);
    }

    // A save while the record was open ends the give-back with a save, so
    // that the display stores what it was given back; without one the
    // give-back saves nothing. A save alone changes nothing the display shows.
    void a_save_ends_the_give_back_with_a_save_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::newRow("saved") << true;
        QTest::newRow("not saved") << false;
    }
    void a_save_ends_the_give_back_with_a_save()
    {
        QFETCH(bool, saved);
        recorded_link l;
        QVERIFY_FIXTURE(l);
        if (saved) {
            QCOMPARE(l.m.monitor.save_current_settings(), 0);
            QVERIFY(!l.record.display_changed());
        }
        l.force(kBrightness, 63);
        QCOMPARE(l.write(kBrightness, 80), 0);
        const int saves = l.m.display([](sim_display &d) { return d.saves; });
        l.m.clear_log();
        QVERIFY(l.record.give_back(l.m.monitor));
        QCOMPARE(l.frames().first(), write_frame(kBrightness, 63));
        QCOMPARE(l.frames().size(), saved ? 2 : 1);
        QCOMPARE(l.m.display([](sim_display &d) { return d.saves; }), saves + (saved ? 1 : 0));
    }

    // What the give-back writes is not recorded: no read before its writes,
    // and nothing left to give back after it.
    void nothing_is_recorded_during_the_give_back()
    {
        recorded_link l;
        QVERIFY_FIXTURE(l);
        l.force(kBrightness, 63);
        l.force(kContrast, 40);
        QCOMPARE(l.write(kBrightness, 80), 0);
        QCOMPARE(l.write(kContrast, 50), 0);
        l.m.clear_log();
        QVERIFY(l.record.give_back(l.m.monitor));
        for (const QByteArray &frame : l.frames())
            QVERIFY2(frame.startsWith('E'), frame.constData());
        QVERIFY(!l.record.display_changed());
        l.m.clear_log();
        QVERIFY(l.record.give_back(l.m.monitor));
        QVERIFY(l.frames().isEmpty());
    }

    // The patch generators are recorded, their level registers are not:
    // those show only while a generator is on.
    void pattern_levels_are_not_recorded()
    {
        recorded_link l;
        QVERIFY_FIXTURE(l);
        QCOMPARE(l.m.monitor.set_vcp_2c8_or_2c3(2, false), 0);
        QCOMPARE(l.m.monitor.set_rgb_levels(1023, 0, 0, false), 0);
        l.m.clear_log();
        QVERIFY(l.record.give_back(l.m.monitor));
        QCOMPARE(l.frames(), QList<QByteArray>{write_frame(kPatchGenerator, 1)});
        QCOMPARE(l.control(kPagedLevelGreen), 0);
    }

    // The engine's procedure controls are commands, not values: a selection
    // is neither read for nor given back, and a started procedure changed
    // what no value written back undoes.
    void engine_procedures_are_commands_data()
    {
        QTest::addColumn<bool>("started");
        QTest::newRow("selected and left") << false;
        QTest::newRow("started") << true;
    }
    void engine_procedures_are_commands()
    {
        QFETCH(bool, started);
        recorded_link l(kEngineModel);
        QVERIFY_FIXTURE(l);
        l.m.clear_log();
        QCOMPARE(l.write(kEngineProcedure, 13), 0);
        if (started)
            QCOMPARE(l.write(kEngineState, 1), 0);
        else
            QCOMPARE(l.write(kEngineProcedure, 0), 0);
        for (const QByteArray &frame : l.frames())
            QVERIFY2(frame.startsWith('E'), frame.constData());
        QCOMPARE(l.record.display_changed(), started);
        l.m.clear_log();
        QCOMPARE(l.record.give_back(l.m.monitor), !started);
        QCOMPARE(l.record.wrote_beyond_give_back(), started);
        QVERIFY(l.frames().isEmpty());
    }

    // Writes that did not change the display are not recorded: those the
    // display answers as not taken or refuses, one a stop kept from going out.
    void writes_that_change_nothing_are_not_recorded()
    {
        recorded_link l;
        QVERIFY_FIXTURE(l);
        l.m.display([](sim_display &d) { d.controls.set_read_only(kVcp066, 1, 1); });
        QCOMPARE(l.write(kVcp066, 0), int(basic_monitor::kNotSupported));
        l.m.monitor.set_retry_count(1);
        l.m.fx.wall.refuse_writes(l.m.fx.display, kContrast);
        QCOMPARE(l.write(kContrast, 10), int(link_status::kRefused));
        l.m.monitor.stop_job();
        l.m.clear_log();
        QCOMPARE(l.write(kBrightness, 80), int(basic_monitor::kStopped));
        QVERIFY(l.frames().isEmpty());
        QVERIFY(!l.record.display_changed());
    }

    // The engine switch given back gets the switch's settle before the next
    // write-back, as the switch itself does, also after a stop: the patch
    // generator that goes back next must find the engine switched back.
    void the_engine_switch_given_back_settles_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("failed") << false;
        QTest::newRow("after a stop") << true;
    }
    void the_engine_switch_given_back_settles()
    {
        QFETCH(bool, stopped);
        recorded_link l(kEngineModel);
        QVERIFY_FIXTURE(l);
        // The nominal time waited as each command reached the display.
        QMap<QByteArray, qint64> arrived;
        const auto watch = [&l, &arrived] {
            l.m.fx.wall.hold_reply(l.m.fx.display, [&arrived](const sim_display &d) {
                arrived.insert(d.last_request, wait_service::nominal_ms_waited());
                return false;
            });
        };
        QCOMPARE(l.write(kPatchGenerator, 2), 0);
        watch();
        QCOMPARE(l.m.monitor.set_vcp_1147_and_wait(true), 0);
        l.m.fx.wall.release_reply(l.m.fx.display);
        // From the switch's write to the next command, in the run.
        const qint64 run_settle = wait_service::nominal_ms_waited() - arrived.value(write_frame(kEngineSwitch, 2), -1);
        QVERIFY(run_settle > 0);
        if (stopped)
            l.m.monitor.stop_job();
        l.m.clear_log();
        watch();
        QVERIFY(l.record.give_back(l.m.monitor));
        l.m.fx.wall.release_reply(l.m.fx.display);
        QCOMPARE(l.frames(), QList<QByteArray>({write_frame(kEngineSwitch, 1), write_frame(kPatchGenerator, 1)}));
        const qint64 settle =
            arrived.value(write_frame(kPatchGenerator, 1)) - arrived.value(write_frame(kEngineSwitch, 1));
        QVERIFY2(settle >= run_settle,
                 qPrintable(QStringLiteral("%1 ms after the switch given back, %2 ms after the run's")
                                .arg(settle)
                                .arg(run_settle)));
    }

    // Each write-back makes one attempt, also after a stop. A display that
    // leaves one unanswered is given nothing more, and does not hold what
    // it held.
    void each_write_back_makes_one_attempt_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<bool>("silent");
        QTest::newRow("after a stop") << true << false;
        QTest::newRow("after a stop, silent") << true << true;
        QTest::newRow("failed, silent") << false << true;
    }
    void each_write_back_makes_one_attempt()
    {
        QFETCH(bool, stopped);
        QFETCH(bool, silent);
        recorded_link l;
        QVERIFY_FIXTURE(l);
        l.force(kBrightness, 63);
        l.force(kContrast, 40);
        QCOMPARE(l.write(kBrightness, 80), 0);
        QCOMPARE(l.write(kContrast, 50), 0);
        if (stopped)
            l.m.monitor.stop_job();
        if (silent) {
            wait_service::set_io_timeout_floor_ms(kSilentFloorMs);
            l.m.display([](sim_display &d) { d.fault = {sim_fault_kind::silent}; });
        }
        l.m.clear_log();
        const bool whole = l.record.give_back(l.m.monitor);
        expect_answering_displays();
        l.m.display([](sim_display &d) { d.fault = {}; });
        QCOMPARE(whole, !silent);
        QCOMPARE(l.record.display_changed(), silent);
        if (silent) {
            QCOMPARE(l.frames(), QList<QByteArray>{write_frame(kContrast, 40)});
        } else {
            QCOMPARE(l.frames(), QList<QByteArray>({write_frame(kContrast, 40), write_frame(kBrightness, 63)}));
            QCOMPARE(l.control(kBrightness), 63);
        }
        QCOMPARE(l.m.monitor.get_retry_count(), 3);
    }

    // What the record found is handed to its keeper before the write or the
    // save that grows it goes out, so that a crash after the change finds
    // the earlier value kept. A control written again, and a record that
    // gives nothing back, hand over nothing.
    void what_was_found_is_kept_before_the_change_goes_out_data()
    {
        QTest::addColumn<bool>("to_give_back");
        QTest::newRow("to give back") << true;
        QTest::newRow("never giving back") << false;
    }
    void what_was_found_is_kept_before_the_change_goes_out()
    {
        QFETCH(bool, to_give_back);
        recorded_link l(kModel, to_give_back);
        QVERIFY_FIXTURE(l);
        l.force(kBrightness, 63);
        l.force(kPatchGenerator, 1);
        QList<found_settings> kept;
        QList<QPair<int, int>> display_when_kept; // brightness, patch
        l.record.keep_found_with([&](const found_settings &found) {
            kept << found;
            display_when_kept << qMakePair(l.control(kBrightness), l.control(kPatchGenerator));
        });
        QCOMPARE(l.write(kBrightness, 0), 0);
        QCOMPARE(l.write(kPatchGenerator, 2), 0);
        QCOMPARE(l.write(kBrightness, 10), 0);
        const int saves = l.m.display([](sim_display &d) { return d.saves; });
        QCOMPARE(l.m.monitor.save_current_settings(), 0);
        QCOMPARE(l.m.monitor.save_current_settings(), 0);
        if (!to_give_back) {
            QVERIFY(kept.isEmpty());
            return;
        }
        found_settings brightness;
        brightness.controls << found_settings::control{kBrightness, 63, 0};
        found_settings patch = brightness;
        patch.controls << found_settings::control{kPatchGenerator, 1, 0};
        found_settings saved = patch;
        saved.saved = true;
        QCOMPARE(kept, QList<found_settings>({brightness, patch, saved}));
        const QList<QPair<int, int>> before_each_change{{63, 1}, {0, 1}, {10, 2}};
        QCOMPARE(display_when_kept, before_each_change);
        QCOMPARE(l.m.display([](sim_display &d) { return d.saves; }), saves + 2);
        QCOMPARE(l.record.found(), saved);
    }

    // A display whose task a crash cut off is given back what that task
    // found, last changed first and with a save where it saved, and each
    // patch generator it does not name is switched off: a patch is what
    // hides the picture and the sensor's patches, and off is the display's
    // known state. What it could not read stays as the crash left it.
    void a_cut_run_is_given_back_data()
    {
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<found_settings>("found");
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::addColumn<int>("brightness");
        QTest::addColumn<int>("patch");
        const auto control = [](int code, int value) { return found_settings::control{code, value, 0}; };
        const QByteArray plain_off = write_frame(kPatchGenerator, 1);
        const QByteArray engine_off = write_frame(kEnginePatchGenerator, 1);

        found_settings calibration;
        calibration.controls << control(kBrightness, 63) << control(kPatchGenerator, 1);
        QTest::newRow("brightness and patch found")
            << kModel << calibration << QList<QByteArray>{plain_off, write_frame(kBrightness, 63), engine_off} << 63
            << 1;
        found_settings operators_patch;
        operators_patch.controls << control(kPatchGenerator, 2) << control(kBrightness, 63);
        QTest::newRow("the operator's patch found on")
            << kModel << operators_patch
            << QList<QByteArray>{write_frame(kBrightness, 63), write_frame(kPatchGenerator, 2), engine_off} << 63
            << 2;
        found_settings saved;
        saved.controls << control(kBrightness, 63);
        saved.saved = true;
        QTest::newRow("saved") << kModel << saved
                               << QList<QByteArray>{write_frame(kBrightness, 63), QByteArray("A0C"), plain_off,
                                                    engine_off}
                               << 63 << 1;
        found_settings unread;
        unread.controls << found_settings::control{kBrightness, std::nullopt, basic_monitor::kEarlierValueUnread};
        QTest::newRow("brightness unread") << kModel << unread << QList<QByteArray>{plain_off, engine_off} << 0 << 1;
        QTest::newRow("nothing found") << kModel << found_settings() << QList<QByteArray>{plain_off, engine_off} << 0
                                       << 1;
        QTest::newRow("nothing found, engine") << kEngineModel << found_settings()
                                               << QList<QByteArray>{plain_off, engine_off} << 0 << 1;
    }
    void a_cut_run_is_given_back()
    {
        QFETCH(QByteArray, model);
        QFETCH(found_settings, found);
        QFETCH(QList<QByteArray>, frames);
        QFETCH(int, brightness);
        QFETCH(int, patch);
        recorded_link l(model);
        QVERIFY_FIXTURE(l);
        // As the crash left it.
        l.force(kBrightness, 0);
        l.force(kPatchGenerator, 2);
        l.m.clear_log();
        const link_change_record::cut_give_back back = link_change_record::give_back_cut_run(l.m.monitor, found);
        QCOMPARE(back.status, 0);
        QCOMPARE(back.left, found_settings());
        QCOMPARE(l.frames(), frames);
        QCOMPARE(l.control(kBrightness), brightness);
        QCOMPARE(l.control(kPatchGenerator), patch);
        QVERIFY(!l.record.display_changed());
    }

    // A display that leaves a write-back unanswered is given nothing more,
    // and the give-back says why it failed.
    void a_cut_run_given_back_to_a_silent_display_fails()
    {
        recorded_link l;
        QVERIFY_FIXTURE(l);
        found_settings found;
        found.controls << found_settings::control{kBrightness, 63, 0};
        wait_service::set_io_timeout_floor_ms(kSilentFloorMs);
        l.m.display([](sim_display &d) { d.fault = {sim_fault_kind::silent}; });
        l.m.clear_log();
        const link_change_record::cut_give_back back = link_change_record::give_back_cut_run(l.m.monitor, found);
        expect_answering_displays();
        l.m.display([](sim_display &d) { d.fault = {}; });
        QCOMPARE(back.status, int(link_status::kNoByte));
        QCOMPARE(back.control, kBrightness);
        QCOMPARE(back.left, found);
        QCOMPARE(l.frames(), QList<QByteArray>{write_frame(kBrightness, 63)});
    }

    // A write the display answers without taking it (an error, or that it
    // lacks the control) leaves that value, and every one before it, not
    // given back: the give-back ends there and says which. A generator
    // switched off with no value found may be one the display lacks.
    void a_write_the_display_does_not_take_ends_the_give_back_data()
    {
        using answer = sim_display::write_refusal::answer_kind;
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<int>("refused");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::addColumn<int>("left"); // how many of the found controls are not back
        const QByteArray brightness = write_frame(kBrightness, 63);
        const QByteArray patch_off = write_frame(kPatchGenerator, 1);
        const QByteArray engine_off = write_frame(kEnginePatchGenerator, 1);
        const int refused = link_status::kRefused;
        const int unsupported = basic_monitor::kNotSupported;
        QTest::newRow("brightness, error answer")
            << kModel << kBrightness << int(answer::refused) << refused << QList<QByteArray>{brightness} << 2;
        QTest::newRow("brightness, not supported")
            << kModel << kBrightness << int(answer::unsupported) << unsupported << QList<QByteArray>{brightness} << 2;
        QTest::newRow("patch, error answer") << kModel << kPatchGenerator << int(answer::refused) << refused
                                             << QList<QByteArray>{brightness, patch_off} << 1;
        QTest::newRow("patch, not supported") << kModel << kPatchGenerator << int(answer::unsupported)
                                              << unsupported << QList<QByteArray>{brightness, patch_off} << 1;
        // Found values all back; the generator the run did not note is not off.
        QTest::newRow("the engine's patch, error answer")
            << kEngineModel << kEnginePatchGenerator << int(answer::refused) << refused
            << QList<QByteArray>{brightness, patch_off, engine_off} << 0;
        QTest::newRow("the engine's patch, not supported")
            << kEngineModel << kEnginePatchGenerator << int(answer::unsupported) << 0
            << QList<QByteArray>{brightness, patch_off, engine_off} << 0;
    }
    void a_write_the_display_does_not_take_ends_the_give_back()
    {
        QFETCH(QByteArray, model);
        QFETCH(int, refused);
        QFETCH(int, answer);
        QFETCH(int, status);
        QFETCH(QList<QByteArray>, frames);
        QFETCH(int, left);
        recorded_link l(model);
        QVERIFY_FIXTURE(l);
        found_settings found;
        found.controls << found_settings::control{kPatchGenerator, 1, 0} << found_settings::control{kBrightness, 63, 0};
        l.force(kBrightness, 0);
        l.force(kPatchGenerator, 2);
        l.m.display([&](sim_display &d) {
            d.refused_writes = {quint16(refused), sim_display::write_refusal::kAnyValue, sim_fault::kForever,
                                sim_display::write_refusal::answer_kind(answer)};
        });
        l.m.clear_log();
        const link_change_record::cut_give_back back = link_change_record::give_back_cut_run(l.m.monitor, found);
        l.m.display([](sim_display &d) { d.refused_writes = {}; });
        QCOMPARE(l.frames(), frames);
        QCOMPARE(back.status, status);
        QCOMPARE(back.control, status == 0 ? 0 : refused);
        found_settings not_back;
        not_back.controls = found.controls.mid(0, left);
        QCOMPARE(back.left, not_back);
        // What it did not take is as the crash left it.
        QCOMPARE(l.control(kBrightness), left == 2 ? 0 : 63);
        QCOMPARE(l.control(kPatchGenerator), left >= 1 ? 2 : 1);
    }

    // A save the display refuses keeps the save to be made again; the
    // values it took are back.
    void a_save_the_display_refuses_is_left_to_make()
    {
        recorded_link l(kModel);
        QVERIFY_FIXTURE(l);
        found_settings found;
        found.controls << found_settings::control{kBrightness, 63, 0};
        found.saved = true;
        // The brightness is answered, the save is not taken.
        l.m.display([](sim_display &d) { d.fault = {sim_fault_kind::refuse_be, 1, 1}; });
        l.m.clear_log();
        const link_change_record::cut_give_back back = link_change_record::give_back_cut_run(l.m.monitor, found);
        l.m.display([](sim_display &d) { d.fault = {}; });
        QCOMPARE(l.frames(), (QList<QByteArray>{write_frame(kBrightness, 63), QByteArray("A0C")}));
        QCOMPARE(back.status, int(link_status::kRefused));
        QCOMPARE(back.control, link_change_record::kSaveControl);
        found_settings left;
        left.saved = true;
        QCOMPARE(back.left, left);
    }

    // A generator whose state no read found goes off, and a display that
    // answers it lacks it has nothing to switch off.
    void a_generator_found_unread_goes_off_where_the_display_has_it()
    {
        recorded_link l(kModel);
        QVERIFY_FIXTURE(l);
        found_settings found;
        found.controls << found_settings::control{kEnginePatchGenerator, std::nullopt, basic_monitor::kNotSupported}
                       << found_settings::control{kPatchGenerator, std::nullopt, basic_monitor::kEarlierValueUnread};
        l.force(kPatchGenerator, 2);
        l.m.clear_log();
        const link_change_record::cut_give_back back = link_change_record::give_back_cut_run(l.m.monitor, found);
        QCOMPARE(back.status, 0);
        QCOMPARE(l.frames(), (QList<QByteArray>{write_frame(kPatchGenerator, 1), write_frame(kEnginePatchGenerator, 1)}));
        QCOMPARE(l.control(kPatchGenerator), 1);
    }

private:
    enum upload_kind { kUploadLongTable, kUploadShortTable, kUploadCommit, kUploadApply };
    // A read the display answers with the control's value.
    static constexpr int kAnswered = -1;
    // A control the test does not read.
    static constexpr int kNotRead = -1;
};

QTEST_GUILESS_MAIN(tst_link_change_record)
#include "tst_link_change_record.moc"
