/*
 * Drives the main window's Layout Wizard command from start to finish. Each test registers a
 * callback with when_wizard_opens, then triggers the actionLayout action; the callback fills the
 * wizard's pages through the driver and finishes or cancels before the trigger returns. The test
 * then reads the layout_manager records back as "column,row id address" strings and compares them
 * with what the wizard was told. Where simulated displays stand behind the addresses, each is
 * named after the position it should take (AT-column-row). check_every_display_reached then opens
 * a link to every record and requires the serial it reads to name that record's own position, so a
 * record that reaches the wrong display fails.
 */
#include "controller/layout_manager.h"
#include "display_protocol/PDCommProtocol.h"
#include "display_protocol/basic_monitor.h"
#include "layout_setup/SummaryPage.h"
#include "main_window_fixture.h"
#include "resources/tessaline_resources.h"
#include "simulator/loopback_block.h"
#include "simulator/simulated_wall.h"
#include "tests/layout_setup/layout_wizard_driver.h"
#include "tests/shell/serial_test_ports.h"
#include "tests/support/answering_displays.h"

#include <QAction>
#include <QSignalSpy>
#include <QtTest>

using namespace layout_wizard_driver;

namespace {

// This process's own loopback block: another test run may share the machine.
const QString kBlock = loopback_block::prefix() + QLatin1Char('.');

QList<display_layout_item> items_of(layout_manager &layout)
{
    QList<display_layout_item> items;
    // Copies records by index from 0 to item_count() - 1, so an empty layout gives an empty list
    // and the order is the layout's own list order.
    for (int i = 0; i < layout.item_count(); ++i) {
        display_layout_item item;
        layout.get_item(i, item);
        items << item;
    }
    return items;
}

// "column,row id address" of every display, in list order.
QStringList described(const QList<display_layout_item> &items)
{
    QStringList lines;
    // For example, a record at column 1, row 0 with ID 3 on address X becomes "1,0 3 X"; the tests
    // compare whole lists of these, so order matters as much as content.
    for (const display_layout_item &item : items)
        lines << QStringLiteral("%1,%2 %3 %4")
                     .arg(item.column)
                     .arg(item.row)
                     .arg(item.monitor_id)
                     .arg(item.connection_address);
    return lines;
}

// The serial number of the display that a record reaches through the
// program's shared display link; the link is released afterwards.
QString serial_reached(basic_monitor &monitor, const display_layout_item &item)
{
    // LAN records open a LAN link; every other connection type opens a serial link.
    const int kind = item.connection_type == display_layout_item::kLan ? PDCommProtocol::kLinkLan
                                                                        : PDCommProtocol::kLinkSerial;
    QString serial;
    // open_link returns 0 on success. Only then is the ID set and the serial read, so a failed
    // open keeps its own status for the message below.
    int status = monitor.open_link(item.connection_address, kind);
    if (status == 0) {
        // The record's ID is offset by kMonitorIdBase before it goes on the link: record ID 3 is
        // sent as kMonitorIdBase + 3, narrowed to quint8.
        monitor.set_monitor_id(quint8(basic_monitor::kMonitorIdBase + item.monitor_id));
        status = monitor.get_serial_number(serial);
    }
    // An empty address with kLinkNone releases the shared link whether or not the open succeeded,
    // so the next record starts from no link.
    monitor.open_link(QString(), PDCommProtocol::kLinkNone);
    // A nonzero status replaces the serial with "error N", so the caller's comparison with
    // "AT-c-r" fails and shows the code.
    return status == 0 ? serial : QStringLiteral("error %1").arg(status);
}

// The main window's Layout Wizard command, as the menu runs it.
void run_layout_command(main_window_fixture &fixture)
{
    // The action is found by object name and dereferenced directly, so a renamed action crashes
    // the test rather than failing it.
    fixture.window().findChild<QAction *>(QStringLiteral("actionLayout"))->trigger();
}

// Names each simulated display after the position it has on the wall.
void name_by_position(simulated_wall &wall, int display, int column, int row)
{
    wall.with_display(display, [&](sim_display &d) {
        // A display placed at column 1, row 0 gets "AT-1-0". This is the same string
        // check_every_display_reached builds from a record at that position.
        d.serial_number = QStringLiteral("AT-%1-%2").arg(column).arg(row).toLatin1();
    });
}

void check_every_display_reached(headless_controller &controller)
{
    // QCOMPARE returns only from this helper on failure. The failure is still recorded, but the
    // calling test goes on.
    for (const display_layout_item &item : items_of(controller.layout())) {
        QCOMPARE(serial_reached(*controller.controller().getMonitor(), item),
                 QStringLiteral("AT-%1-%2").arg(item.column).arg(item.row));
    }
}

void check_records_are_new(const QList<display_layout_item> &items, int orientation)
{
    // Records fresh from the wizard: enabled, verify status 0, no ID conflict or duplicate flag,
    // and every one in the orientation the wizard was given.
    for (const display_layout_item &item : items) {
        QVERIFY(item.enabled);
        QCOMPARE(item.verify_status, 0);
        QVERIFY(!item.id_conflict);
        QVERIFY(!item.duplicate_display);
        QCOMPARE(item.orientation, orientation);
    }
}

} // namespace

class tst_layout_wizard_command : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Loads the resource tree; the COM port test compares port icons against an image taken
        // from it.
        tessaline_init_resources();
        expect_answering_displays();
    }
    // init and cleanup both clear serial port overrides; the RS-232 test points COM3 at a
    // pseudo-terminal.
    void init() { clear_serial_port_overrides(); }
    void cleanup() { clear_serial_port_overrides(); }

    void presets_from_the_layout();
    void cancel_builds_nothing();
    void lan_wall_with_one_shared_id();
    void rs232_daisy_chain_behind_com3_from_another_corner();
    void lan_chain_translated_through_the_first_display();
    void auto_id_chain_starts_at_one();
};

void tst_layout_wizard_command::presets_from_the_layout()
{
    main_window_fixture fixture;
    fixture.window();
    layout_manager &layout = fixture.wall().layout();
    int rows = 0;
    int columns = 0;
    int firstId = 0;
    auto read_presets = [&](display_layout_wizard_advanced &wizard) {
        rows = wizard.field("size.rows").toInt();
        columns = wizard.field("size.columns").toInt();
        firstId = wizard.field("id.first").toInt();
    };

    // Four columns, three rows, first ID 7: the wizard must preset 3 rows, 4 columns and ID 7.
    layout.create_layout(4, 3, 7, 0, kBlock + "1", display_layout_item::kLan, true, true, false, true, 1);
    // The callback is registered again before each command, once per opening.
    when_wizard_opens(read_presets);
    run_layout_command(fixture);
    QCOMPARE(rows, 3);
    QCOMPARE(columns, 4);
    QCOMPARE(firstId, 7);

    // Every display on ID 100: the preset is 99, which the ID box shows as
    // its limit of 98 until the ID page sets its range.
    layout.create_layout(2, 1, 100, 0, kBlock + "1", display_layout_item::kLan, false, true, false, true, 1);
    when_wizard_opens(read_presets);
    run_layout_command(fixture);
    QCOMPARE(rows, 1);
    QCOMPARE(columns, 2);
    QCOMPARE(firstId, 98);
}

void tst_layout_wizard_command::cancel_builds_nothing()
{
    main_window_fixture fixture;
    headless_controller &controller = fixture.wall();
    controller.create_wall(3, 2, kBlock + "1");
    Tessaline &window = fixture.window();
    const QWidget *view = window.centralWidget();
    const QStringList before = described(items_of(controller.layout()));
    QSignalSpy changed(&controller.layout(), &layout_manager::layout_changed);
    // Cleared first, so that a true flag after the command can only come from the cancelled
    // wizard.
    controller.layout().set_modified(false);

    bool opened = false;
    when_wizard_opens([&](display_layout_wizard_advanced &wizard) {
        opened = true;
        wall_description description;
        description.columns = 2;
        description.rows = 2;
        QCOMPARE(describe_wall(wizard, description), QStringLiteral("0-1-2-3-4-7-8-9-10-11-12"));
        // Cancel is pressed from inside the callback, while the wizard is still open.
        QVERIFY(press(wizard, QWizard::CancelButton));
    });
    run_layout_command(fixture);
    QVERIFY(opened);
    // Cancelling leaves everything as before: the same records, no layout_changed signal, the flag
    // still clear, and the same central widget.
    QCOMPARE(described(items_of(controller.layout())), before);
    QCOMPARE(changed.count(), 0);
    QVERIFY(!controller.layout().is_modified());
    QCOMPARE(window.centralWidget(), view);
}

void tst_layout_wizard_command::lan_wall_with_one_shared_id()
{
    main_window_fixture fixture;
    headless_controller &controller = fixture.wall();
    Tessaline &window = fixture.window();
    const QWidget *view = window.centralWidget();
    simulated_wall wall;
    // Four displays, each on its own address, all with monitor ID 3.
    for (int n = 0; n < 4; ++n) {
        // A negative result means the endpoint could not be opened. The endpoints take the
        // addresses kBlock + "1" to kBlock + "4".
        const int endpoint = wall.add_lan_endpoint(kBlock + QString::number(1 + n));
        QVERIFY(endpoint >= 0);
        // n % 2 and n / 2 give column and row: n = 0, 1, 2, 3 land at 0,0, 1,0, 0,1 and 1,1. This
        // is the row-major order the records are expected in.
        name_by_position(wall, wall.add_display(endpoint, 'C'), n % 2, n / 2);
    }

    when_wizard_opens([](display_layout_wizard_advanced &wizard) {
        wall_description description;
        description.columns = 2;
        description.rows = 2;
        description.link = separate_lan_one_id;
        description.address = kBlock + "1";
        description.first_id = 3;
        QCOMPARE(describe_wall(wizard, description), QStringLiteral("0-1-2-3-4-7-8-9-10-11-12"));
        QVERIFY(finish(wizard));
    });
    run_layout_command(fixture);

    const QList<display_layout_item> items = items_of(controller.layout());
    // Every record keeps ID 3, and the address steps up by one per display from the first address,
    // in row-major order.
    QCOMPARE(described(items), QStringList({"0,0 3 " + kBlock + "1", "1,0 3 " + kBlock + "2", "0,1 3 " + kBlock + "3",
                                            "1,1 3 " + kBlock + "4"}));
    check_records_are_new(items, display_layout_item::kLandscape);
    for (const display_layout_item &item : items)
        QCOMPARE(item.connection_type, int(display_layout_item::kLan));
    QVERIFY(controller.layout().is_modified());
    QVERIFY(window.centralWidget() != view); // a new wall view
    check_every_display_reached(controller);
}

void tst_layout_wizard_command::rs232_daisy_chain_behind_com3_from_another_corner()
{
    main_window_fixture fixture;
    headless_controller &controller = fixture.wall();
    fixture.window();
    simulated_wall wall;
    const int serial = wall.add_serial_endpoint();
    QVERIFY(serial >= 0);
    // The override points the name COM3 at the pseudo-terminal's path, so the wizard and the link
    // both reach the simulated chain.
    qputenv("TESSALINE_SERIAL_PORT_COM3", wall.serial_path(serial).toLocal8Bit());
    // From the bottom-right corner, counter-clockwise, zig-zag: up the right
    // column, then down the left one.
    const QList<QPoint> positions{{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    for (int n = 0; n < 4; ++n)
        name_by_position(wall, wall.add_display(serial, char('A' + n)), positions.at(n).x(), positions.at(n).y());

    QStringList present;
    when_wizard_opens([&](display_layout_wizard_advanced &wizard) {
        wall_description description;
        description.columns = 2;
        description.rows = 2;
        description.configuration_type = 1;
        description.link = rs232_chain;
        description.com_port = 2;
        description.corner = "bottom_right_radioButton";
        description.clockwise = false;
        description.zigzag = true;
        description.portrait = true;
        QCOMPARE(describe_wall(wizard, description), QStringLiteral("0-1-2-3-6-8-9-10-11-12"));
        // The pseudo-terminal named COM3 shows as present.
        auto *ports = control<QComboBox>(wizard, kFirstConnectionPage, "com_port_comboBox");
        const QImage green = QIcon(":/images/Resources/green circle icon.png").pixmap(16).toImage();
        // A port counts as present when its 16-pixel icon image equals the green circle's.
        for (int i = 0; i < ports->count(); ++i) {
            if (ports->itemIcon(i).pixmap(16).toImage() == green)
                present << ports->itemText(i);
        }
        QVERIFY(finish(wizard));
    });
    run_layout_command(fixture);
    QVERIFY(present.contains(QStringLiteral("COM3")));

    const QList<display_layout_item> items = items_of(controller.layout());
    // IDs 1 to 4 follow the chain from the bottom-right corner: up the right column, then down the
    // left one. All four records are on COM3.
    QCOMPARE(described(items), QStringList({"1,1 1 COM3", "1,0 2 COM3", "0,0 3 COM3", "0,1 4 COM3"}));
    check_records_are_new(items, display_layout_item::kPortrait);
    for (const display_layout_item &item : items)
        QCOMPARE(item.connection_type, int(display_layout_item::kRs232));
    check_every_display_reached(controller);
}

void tst_layout_wizard_command::lan_chain_translated_through_the_first_display()
{
    main_window_fixture fixture;
    headless_controller &controller = fixture.wall();
    fixture.window();
    simulated_wall wall;
    const int endpoint = wall.add_lan_endpoint(kBlock + "10");
    QVERIFY(endpoint >= 0);
    for (int n = 0; n < 3; ++n)
        name_by_position(wall, wall.add_display(endpoint, char('A' + n)), n, 0);

    QStringList listed;
    when_wizard_opens([&](display_layout_wizard_advanced &wizard) {
        wall_description description;
        description.columns = 3;
        description.rows = 1;
        description.configuration_type = 3;
        description.link = lan_chain_translated;
        description.address = kBlock + "10";
        QCOMPARE(describe_wall(wizard, description), QStringLiteral("0-1-2-3-4-5-7-8-9-11-12"));
        // The summary list is read before finish, while the wizard still holds it.
        listed = described(wizard.summaryPage()->layoutList());
        QVERIFY(finish(wizard));
    });
    run_layout_command(fixture);

    // The summary lists the address to set on each display; the wall reaches
    // every display through the first one.
    QCOMPARE(listed, QStringList({"0,0 1 " + kBlock + "10", "1,0 2 " + kBlock + "11", "2,0 3 " + kBlock + "12"}));
    const QList<display_layout_item> items = items_of(controller.layout());
    // Unlike the summary, every record keeps the first display's address, since the link reaches
    // the others through it.
    QCOMPARE(described(items),
             QStringList({"0,0 1 " + kBlock + "10", "1,0 2 " + kBlock + "10", "2,0 3 " + kBlock + "10"}));
    check_records_are_new(items, display_layout_item::kLandscape);
    check_every_display_reached(controller);
}

void tst_layout_wizard_command::auto_id_chain_starts_at_one()
{
    main_window_fixture fixture;
    fixture.window();
    when_wizard_opens([](display_layout_wizard_advanced &wizard) {
        wall_description description;
        description.columns = 2;
        description.rows = 1;
        description.link = lan_chain_direct;
        description.address = kBlock + "20";
        // First ID 30 is entered, yet the records below get IDs 1 and 2 on consecutive addresses.
        description.first_id = 30;
        describe_wall(wizard, description);
        QVERIFY(finish(wizard));
    });
    run_layout_command(fixture);
    QCOMPARE(described(items_of(fixture.wall().layout())),
             QStringList({"0,0 1 " + kBlock + "20", "1,0 2 " + kBlock + "21"}));
}

QTEST_MAIN(tst_layout_wizard_command)
#include "tst_layout_wizard_command.moc"
