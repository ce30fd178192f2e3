/*
 * Runs display commands through run_display_command against a simulated LAN chain and checks three
 * things afterwards. These are the returned code, the message bodies and destinations the
 * simulator logged, and the simulated display's state. Commands always address monitor ID 2, the
 * second display 'B' on the chain. Every test also requires, through a watched basic_monitor, that
 * the link ends released. The time scale is reset before each test.
 */
#include "controller/display_commands.h"
#include "controller/display_layout_item.h"
#include "display_protocol/basic_monitor.h"
#include "display_protocol/control_codes.h"
#include "display_protocol/wait_service.h"
#include "simulator/loopback_block.h"
#include "tests/display_protocol/wall_fixture.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The fixture opens its endpoint at address 1, and nothing is added at address 2.
const QString kAddress = loopback_block::address(1);
// Nobody listens here: the link cannot be opened.
const QString kSilentAddress = loopback_block::address(2);
constexpr double kScale = 0.01;
const QByteArray kModel = "VW-5520L";

// monitor_id selects the display on the chain, and the tests pass 2 to reach 'B'.
display_layout_item item_at(const QString &address, int monitor_id)
{
    display_layout_item item;
    item.connection_type = display_layout_item::kLan;
    item.connection_address = address;
    item.monitor_id = monitor_id;
    return item;
}

// The second display of a LAN chain ('B', monitor ID 2) of the given model.
struct chain_fixture
{
    // 'A' is added before 'B' so that 'B' is the second display, the one monitor ID 2 addresses.
    // Only 'B' gets the model.
    chain_fixture()
    {
        endpoint = wall.add_lan_endpoint(kAddress);
        wall.add_display(endpoint, 'A');
        display = wall.add_display(endpoint, 'B');
        wall.with_display(display, [](sim_display &d) { d.apply_model(kModel); });
    }
    // Both indices start at -1, and tests check this first so that a set-up that did not take
    // stops the test.
    bool ready() const { return endpoint >= 0 && display >= 0; }
    template <typename F>
    auto on_display(F &&f)
    {
        return wall.with_display(display, std::forward<F>(f));
    }
    QList<QByteArray> bodies() const
    {
        QList<QByteArray> out;
        for (const sim_log_entry &e : wall.log())
            out << e.body;
        return out;
    }
    // A set drops order and repeats: it only shows which displays were addressed at all.
    QSet<char> destinations() const
    {
        QSet<char> out;
        for (const sim_log_entry &e : wall.log())
            out << e.destination;
        return out;
    }

    simulated_wall wall;
    int endpoint = -1;
    int display = -1;
};

// A display link whose port announcements are watched: the last one names
// no port once the link is back to none.
struct watched_monitor
{
    // This is false when nothing was announced. Otherwise it looks only at the first argument of
    // the last announcement, which must be an empty port name.
    bool released() const { return !ports.isEmpty() && ports.last().at(0).toString().isEmpty(); }

    basic_monitor monitor;
    // The spy is attached when the struct is built, so it records every announcement of the
    // command run afterwards.
    QSignalSpy ports{&monitor, &basic_monitor::com_port_changed};
};

// This is a prefix match on any body, so trailing parameters or replies after the prefix don't
// matter.
bool sent(const QList<QByteArray> &bodies, const QByteArray &start)
{
    for (const QByteArray &body : bodies) {
        if (body.startsWith(start))
            return true;
    }
    return false;
}

} // namespace

class tst_display_commands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { expect_answering_displays(); }
    void init() { wait_service::set_time_scale(kScale); }

    void identify_cycles_the_levels_of_a_display_that_is_on();
    void identify_in_standby_reports_not_powered_on();
    void power_sends_on_or_standby_data();
    void power_sends_on_or_standby();
    void osd_orientation_is_written();
    void failures_leave_the_link_released_data();
    void failures_leave_the_link_released();
};

void tst_display_commands::identify_cycles_the_levels_of_a_display_that_is_on()
{
    chain_fixture fx;
    QVERIFY(fx.ready());
    watched_monitor m;
    QCOMPARE(run_display_command(m.monitor, item_at(kAddress, 2), display_command::identify, 0), 0);
    QVERIFY(m.released());
    const QList<QByteArray> bodies = fx.bodies();
    QVERIFY2(sent(bodies, "01D6"), "the power state is read first");
    // Only 'B' appears, so display 'A' on the same endpoint was never addressed.
    QCOMPARE(fx.destinations(), QSet<char>{'B'});
    // The level writes of the cycle follow the power read.
    QVERIFY(bodies.size() > 3);
}

void tst_display_commands::identify_in_standby_reports_not_powered_on()
{
    chain_fixture fx;
    QVERIFY(fx.ready());
    watched_monitor m;
    // State 0 puts 'B' into standby first. The log is then cleared so that only identify's traffic
    // is compared.
    QCOMPARE(run_display_command(m.monitor, item_at(kAddress, 2), display_command::power, 0), 0);
    fx.wall.clear_log();

    QCOMPARE(run_display_command(m.monitor, item_at(kAddress, 2), display_command::identify, 0),
             kErrDisplayNotPoweredOn);
    QVERIFY(m.released());
    // The exact list shows identify stopped after the power read and wrote no levels.
    QCOMPARE(fx.bodies(), QList<QByteArray>{"01D6"}); // nothing after the power read
}

void tst_display_commands::power_sends_on_or_standby_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<bool>("on");
    QTest::newRow("0: standby") << 0 << QByteArray("C203D60004") << false;
    QTest::newRow("1: on") << 1 << QByteArray("C203D60001") << true;
    // State 7 shows that every non-zero state is treated as on, sending the same body as state 1.
    QTest::newRow("any other non-zero: on") << 7 << QByteArray("C203D60001") << true;
}

void tst_display_commands::power_sends_on_or_standby()
{
    QFETCH(int, state);
    QFETCH(QByteArray, command);
    QFETCH(bool, on);
    chain_fixture fx;
    QVERIFY(fx.ready());
    // The display starts in the opposite state, so the final check sees a change the command made.
    fx.on_display([on](sim_display &d) { d.video.power_on = !on; });
    watched_monitor m;
    QCOMPARE(run_display_command(m.monitor, item_at(kAddress, 2), display_command::power, state), 0);
    QVERIFY(m.released());
    // On failure, the message lists every logged body separated by spaces.
    QVERIFY2(sent(fx.bodies(), command), qPrintable(fx.bodies().join(' ')));
    QCOMPARE(fx.on_display([](sim_display &d) { return d.video.power_on; }), on);
}

void tst_display_commands::osd_orientation_is_written()
{
    chain_fixture fx;
    QVERIFY(fx.ready());
    watched_monitor m;
    QCOMPARE(run_display_command(m.monitor, item_at(kAddress, 2), display_command::osd_orientation, 1), 0);
    QVERIFY(m.released());
    // The stored control value must be the 1 passed as the command's argument.
    QCOMPARE(fx.on_display([](sim_display &d) { return d.controls.value(control_code::kOsdOrientation); }),
             quint16(1));
}

void tst_display_commands::failures_leave_the_link_released_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("command");
    QTest::newRow("no display at the address") << kSilentAddress << int(display_command::power);
    QTest::newRow("orientation refused") << kAddress << int(display_command::osd_orientation);
}

void tst_display_commands::failures_leave_the_link_released()
{
    QFETCH(QString, address);
    QFETCH(int, command);
    chain_fixture fx;
    QVERIFY(fx.ready());
    // Writes are refused in both rows. In the silent row the link never opens, so the failure
    // comes from the address alone.
    fx.wall.refuse_writes(fx.display, control_code::kOsdOrientation);
    watched_monitor m;
    // Any negative result counts as failure, and the link must still be released afterwards.
    QVERIFY(run_display_command(m.monitor, item_at(address, 2), display_command(command), 1) < 0);
    QVERIFY(m.released());
}

QTEST_GUILESS_MAIN(tst_display_commands)
#include "tst_display_commands.moc"
