/*
 * Tests the layout-setup connection widgets on their own, outside the wizard: the IPv4 validator,
 * the PC-to-display connection widget with its sixteen-row COM port list, the interconnection and
 * translate choice widgets, and the IP address entry. Which ports are present comes from a source
 * function installed on the connection widget's port watcher, plus serial-port environment
 * overrides. Each poll_now call refills the combo from them. The circles helper reads back which
 * rows are marked present by comparing each row icon with the green and red resource pictures. The
 * overrides are cleared before and after every test, so one test's environment never reaches the
 * next.
 */
#include "layout_setup/IP4Validator.h"
#include "layout_setup/KQ_display_interconnection_select_widget.h"
#include "layout_setup/KQ_display_layout_LAN_translate_direct_selection_widget.h"
#include "layout_setup/KQ_display_layout_RS232_interconnection_selection_widget.h"
#include "layout_setup/KQ_display_layout_connection_widget.h"
#include "layout_setup/KQ_display_layout_ipaddress_select_widget.h"
#include "layout_setup/com_port_combo.h"
#include "resources/tessaline_resources.h"
#include "tests/shell/serial_test_ports.h"
#include "tests/support/headless_controller.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Resource paths of the present and absent markers. They resolve only after
// tessaline_init_resources has run in initTestCase.
const QString kGreen = QStringLiteral(":/images/Resources/green circle icon.png");
const QString kRed = QStringLiteral(":/images/Resources/red circle icon.png");

// Renders every icon at one fixed 16 by 16 size, so two icons can be compared as images however
// each QIcon stores its pixmaps.
QImage picture_of(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage();
}

// The circle each of the sixteen rows shows: 'g' green, 'r' red, '?' other.
QString circles(const QComboBox &combo)
{
    const QImage green = picture_of(QIcon(kGreen));
    const QImage red = picture_of(QIcon(kRed));
    QString shown;
    for (int i = 0; i < combo.count(); ++i) {
        const QImage row = picture_of(combo.itemIcon(i));
        // An icon matching neither picture shows as '?'. A row with a missing or different icon
        // therefore fails the string comparison instead of passing as red.
        shown += row == green ? QLatin1Char('g') : row == red ? QLatin1Char('r') : QLatin1Char('?');
    }
    return shown;
}

} // namespace

// Qt Test fixture. initTestCase runs once before all test slots, and init and cleanup run around
// each of them.
class tst_connection_widgets : public QObject
{
    Q_OBJECT

private slots:
    // Registers the resources so that the marker icons and cabling pictures load.
    void initTestCase() { tessaline_init_resources(); }
    // Both init and cleanup drop the serial port overrides. The qputenv settings made by the port
    // tests therefore cannot change another test's port list.
    void init() { clear_serial_port_overrides(); }
    void cleanup() { clear_serial_port_overrides(); }

    void ip4_validator_data();
    void ip4_validator();
    void connection_choices_data();
    void connection_choices();
    void rs232_section_follows_the_choice();
    void com_port_list_shows_present_ports();
    void a_port_coming_and_going_keeps_the_row();
    void first_fill_offers_the_first_port();
    void choice_pictures_load();
    void interconnection_choices_are_exclusive();
    void address_entry_checks_and_completes();
    void address_entry_without_a_layout();
};

// The rows pin three outcomes. Complete addresses are Acceptable. Unfinished text (empty, missing
// parts, letters) stays Intermediate so typing can go on. Text that can never become an address (a
// part above 255, a fifth part, a minus sign, an overlong number) is Invalid.
void tst_connection_widgets::ip4_validator_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");

    const int invalid = QValidator::Invalid;
    const int intermediate = QValidator::Intermediate;
    const int acceptable = QValidator::Acceptable;
    QTest::newRow("address") << "192.168.0.10" << acceptable;
    QTest::newRow("lowest") << "0.0.0.0" << acceptable;
    QTest::newRow("highest") << "255.255.255.255" << acceptable;
    QTest::newRow("three numbers and a point") << "192.168.0." << intermediate;
    QTest::newRow("two points with nothing between") << "192..0.10" << intermediate;
    QTest::newRow("three numbers") << "10.0.1" << intermediate;
    QTest::newRow("empty") << "" << intermediate;
    QTest::newRow("points only") << "..." << intermediate;
    QTest::newRow("number above 255") << "192.168.0.256" << invalid;
    QTest::newRow("number above 255 before an empty part") << "300..1.1" << invalid;
    QTest::newRow("fifth part") << "1.2.3.4.5" << invalid;
    QTest::newRow("trailing point after four") << "1.2.3.4." << invalid;
    QTest::newRow("negative number") << "-1.2.3.4" << invalid;
    QTest::newRow("very long number") << "99999999999999.1.1.1" << invalid;
    // Compared with the "above 255 before an empty part" row, the last two rows pin order.
    // "x.300.0.1" stays Intermediate for its leading letter although 300 follows. "300..1.1" is
    // Invalid because 300 comes before the empty part.
    QTest::newRow("letter in a part") << "192.16a.0.1" << intermediate;
    QTest::newRow("letter before a number out of range") << "x.300.0.1" << intermediate;
}

void tst_connection_widgets::ip4_validator()
{
    QFETCH(QString, text);
    QFETCH(int, state);
    IP4Validator validator;
    // The validator gets a copy with the cursor at the end. The last two checks require it to
    // leave both the text and the cursor untouched, so it judges input without rewriting it.
    QString input = text;
    int position = input.size();
    QCOMPARE(int(validator.validate(input, position)), state);
    QCOMPARE(input, text);
    QCOMPARE(position, text.size());
}

// Builds 20 rows: for each earlier choice (LAN or RS-232), with one or four displays, types 0, 2
// and 3 keep both buttons enabled and the earlier choice, while type 1 disables LAN and forces
// RS-232. Type 4 keeps both with one display, but with two it disables RS-232 and falls back to
// LAN.
void tst_connection_widgets::connection_choices_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("displays");
    QTest::addColumn<bool>("rs232Before");
    QTest::addColumn<bool>("lanEnabled");
    QTest::addColumn<bool>("rs232Enabled");
    QTest::addColumn<bool>("rs232After");

    for (const bool rs232Before : {false, true}) {
        const char *was = rs232Before ? ", RS-232 chosen before" : ", LAN chosen before";
        for (const int displays : {1, 4}) {
            const QByteArray wall = displays == 1 ? "one display" : "four displays";
            for (const int type : {0, 2, 3})
                QTest::addRow("type %d, %s%s", type, wall.constData(), was)
                    << type << displays << rs232Before << true << true << rs232Before;
            QTest::addRow("RS-232 only, %s%s", wall.constData(), was)
                << 1 << displays << rs232Before << false << true << true;
        }
        QTest::addRow("RS-232 in and LAN, one display%s", was) << 4 << 1 << rs232Before << true << true << rs232Before;
        QTest::addRow("RS-232 in and LAN, two displays%s", was) << 4 << 2 << rs232Before << true << false << false;
    }
}

void tst_connection_widgets::connection_choices()
{
    QFETCH(int, type);
    QFETCH(int, displays);
    QFETCH(bool, rs232Before);
    QFETCH(bool, lanEnabled);
    QFETCH(bool, rs232Enabled);
    QFETCH(bool, rs232After);
    KQ_display_layout_connection_widget widget;
    // LAN is the constructed default, so the RS-232 rows must switch to RS-232 before the type is
    // applied.
    QVERIFY(widget.ui.lan_radioButton->isChecked());
    if (rs232Before)
        widget.ui.rs232_radioButton->setChecked(true);
    widget.SetModelConfigurationType(type, displays);
    QCOMPARE(widget.ui.lan_radioButton->isEnabled(), lanEnabled);
    QCOMPARE(widget.ui.rs232_radioButton->isEnabled(), rs232Enabled);
    QCOMPARE(widget.ui.rs232_radioButton->isChecked(), rs232After);
    QCOMPARE(widget.ui.lan_radioButton->isChecked(), !rs232After);
    // The RS-232 section's enabled state follows the RS-232 button, including when the type forces
    // the change rather than a click.
    QCOMPARE(widget.ui.rs232_widget->isEnabled(), rs232After);

    // A later wall that allows both gives both back and keeps the choice.
    widget.SetModelConfigurationType(0, displays);
    QVERIFY(widget.ui.lan_radioButton->isEnabled());
    QVERIFY(widget.ui.rs232_radioButton->isEnabled());
    QCOMPARE(widget.ui.rs232_radioButton->isChecked(), rs232After);
}

void tst_connection_widgets::rs232_section_follows_the_choice()
{
    KQ_display_layout_connection_widget widget;
    // The RS-232 settings start disabled because LAN is the default choice.
    QVERIFY(!widget.ui.rs232_widget->isEnabled());
    widget.ui.rs232_radioButton->click();
    QVERIFY(widget.ui.rs232_widget->isEnabled());
    widget.ui.lan_radioButton->click();
    QVERIFY(!widget.ui.rs232_widget->isEnabled());
}

void tst_connection_widgets::com_port_list_shows_present_ports()
{
    KQ_display_layout_connection_widget widget;
    QList<serial_port_record> machine{serial_port_at(QStringLiteral("/dev/ttyS2")),
                                      serial_port_at(QStringLiteral("/dev/ttyS15")),
                                      serial_port_at(QStringLiteral("/dev/ttyUSB0"))};
    // The lambda captures machine by reference. Later edits to the list show up at the next
    // poll_now without installing a new source.
    widget.portWatcher()->setPortSource([&machine] { return machine; });
    widget.portWatcher()->poll_now();
    QComboBox &combo = *widget.ui.com_port_comboBox;
    QCOMPARE(combo.count(), 16);
    QCOMPARE(combo.itemText(0), QStringLiteral("COM1"));
    QCOMPARE(combo.itemText(15), QStringLiteral("COM16"));
    // Rows carry no item data; only their text and icon identify the port.
    QVERIFY(!combo.itemData(0).isValid());
    // The default path /dev/ttyS<n> belongs to COM<n+1>. ttyS2 marks COM3 (index 2) and ttyS15
    // marks COM16 (index 15), while ttyUSB0 has no default name and marks nothing.
    QCOMPARE(circles(combo), QStringLiteral("rrgrrrrrrrrrrrrg"));

    // A USB adapter counts once a name is pointed at it.
    qputenv("TESSALINE_SERIAL_PORT_COM5", "/dev/ttyUSB0");
    fill_com_port_combo(&combo, machine);
    // After the override is set, filling from the same list also marks COM5 (index 4).
    QCOMPARE(circles(combo), QStringLiteral("rrgrgrrrrrrrrrrg"));
}

void tst_connection_widgets::a_port_coming_and_going_keeps_the_row()
{
    KQ_display_layout_connection_widget widget;
    QList<serial_port_record> machine{serial_port_at(QStringLiteral("/dev/ttyS0"))};
    widget.portWatcher()->setPortSource([&machine] { return machine; });
    widget.portWatcher()->poll_now();
    QComboBox &combo = *widget.ui.com_port_comboBox;
    // Selects COM3, which is absent on this machine, so later polls can show that a selection of
    // an absent port survives refills.
    combo.setCurrentIndex(2);
    // The spies are attached after the first fill, so they count only what later polls emit.
    QSignalSpy changed(&combo, QOverload<int>::of(&QComboBox::currentIndexChanged));
    QSignalSpy textChanged(&combo, &QComboBox::currentTextChanged);

    // An adapter plugged in at the default path of COM8.
    machine.append(serial_port_at(QStringLiteral("/dev/ttyS7")));
    widget.portWatcher()->poll_now();
    // ttyS0 marks COM1 and the new ttyS7 marks COM8, while the selection stays on COM3.
    QCOMPARE(circles(combo), QStringLiteral("grrrrrrgrrrrrrrr"));
    QCOMPARE(combo.currentIndex(), 2);

    // A pseudo-terminal named for COM3 through the environment, which the
    // machine's port list never shows, comes and goes.
    pseudo_terminal terminal;
    // The pseudo-terminal gives a path that exists but is not in the machine list, so only the
    // override can make COM3 present.
    QVERIFY(!terminal.path().isEmpty());
    qputenv("TESSALINE_SERIAL_PORT_COM3", terminal.path().toLocal8Bit());
    widget.portWatcher()->poll_now();
    QCOMPARE(circles(combo), QStringLiteral("grgrrrrgrrrrrrrr"));
    QCOMPARE(combo.currentIndex(), 2);

    terminal.close();
    machine.removeLast();
    widget.portWatcher()->poll_now();
    QCOMPARE(circles(combo), QStringLiteral("grrrrrrrrrrrrrrr"));
    QCOMPARE(combo.currentIndex(), 2);
    QCOMPARE(combo.currentText(), QStringLiteral("COM3"));
    // The icons changed on three polls but neither signal fired, so anything bound to the combo's
    // index or text sees no change while ports come and go.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(textChanged.count(), 0);
}

void tst_connection_widgets::first_fill_offers_the_first_port()
{
    QComboBox combo;
    QSignalSpy changed(&combo, QOverload<int>::of(&QComboBox::currentIndexChanged));
    // An empty list marks every row absent yet still selects the first row. The spy requires this
    // first selection to emit no currentIndexChanged, which adding items to an empty QComboBox
    // would normally emit.
    fill_com_port_combo(&combo, {});
    QCOMPARE(combo.count(), 16);
    QCOMPARE(combo.currentIndex(), 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(circles(combo), QString(16, QLatin1Char('r')));
}

void tst_connection_widgets::choice_pictures_load()
{
    KQ_display_interconnection_select_widget interconnection;
    KQ_display_layout_RS232_interconnection_selection_widget rs232;
    KQ_display_layout_LAN_translate_direct_selection_widget translate;
    const QList<QLabel *> pictures{interconnection.ui.intereconnect_via_RS232_daisychain_label,
                                   interconnection.ui.intereconnect_via_LAN_daisychain_label,
                                   interconnection.ui.intereconnect_via_separate_LAN_label,
                                   rs232.ui.intereconnect_via_RS232_daisychain_label,
                                   rs232.ui.intereconnect_via_LAN_daisychain_label,
                                   translate.ui.label,
                                   translate.ui.label_2};
    // A null pixmap means a picture path in a form does not resolve. The label's object name in
    // the failure message tells which one.
    for (QLabel *label : pictures)
        QVERIFY2(!label->pixmap(Qt::ReturnByValue).isNull(), qPrintable(label->objectName()));
    KQ_display_layout_connection_widget connection;
    // The COM1 row already has its marker icon at construction, before any poll.
    QVERIFY(!connection.ui.com_port_comboBox->itemIcon(0).isNull());
}

void tst_connection_widgets::interconnection_choices_are_exclusive()
{
    KQ_display_interconnection_select_widget widget;
    widget.ui.intereconnect_via_LAN_daisychain_radioButton->click();
    widget.ui.intereconnect_via_separate_LAN_radioButton->click();
    // Clicking a second choice unchecks the first, so the three radio buttons are exclusive
    // through the form's button group.
    QVERIFY(!widget.ui.intereconnect_via_LAN_daisychain_radioButton->isChecked());
    QCOMPARE(widget.ui.buttonGroup->buttons().size(), 3);
    KQ_display_layout_LAN_translate_direct_selection_widget translate;
    QCOMPARE(translate.ui.buttonGroup->buttons().size(), 2);
    // The translate choice starts with neither option checked, leaving the decision to the user.
    QVERIFY(!translate.ui.translate_direct_radioButton->isChecked());
    QVERIFY(!translate.ui.translate_translate_radioButton->isChecked());
}

void tst_connection_widgets::address_entry_checks_and_completes()
{
    headless_controller wall;
    wall.create_wall(2, 1, QStringLiteral("192.168.5.20"));
    KQ_display_layout_ipaddress_select_widget widget;
    QLineEdit &edit = *widget.ui.ip_address_lineEdit;
    QVERIFY(qobject_cast<const IP4Validator *>(edit.validator()));
    // The mask keeps the three dots in place, and the validator judges the parts. A length of 15
    // is four three-digit parts plus three dots.
    QCOMPARE(edit.inputMask(), QStringLiteral("000.000.000.000"));
    QCOMPARE(edit.maxLength(), 15);
    // The width is fixed at 24 average characters of the edit's own font, so it scales with that
    // font.
    QCOMPARE(edit.minimumWidth(), 24 * edit.fontMetrics().averageCharWidth());
    QCOMPARE(edit.maximumWidth(), edit.minimumWidth());
    QVERIFY(widget.ui.ip_address_label->text().isEmpty());
    QVERIFY(!widget.ui.monitor_lan_search_pushButton->icon().isNull());

    QCompleter *completer = edit.completer();
    QVERIFY(completer);
    QCOMPARE(completer->caseSensitivity(), Qt::CaseInsensitive);
    QCOMPARE(completer->completionMode(), QCompleter::UnfilteredPopupCompletion);
    QStringList offered;
    for (int row = 0; row < completer->model()->rowCount(); ++row)
        offered << completer->model()->index(row, 0).data().toString();
    // The completion list holds the wall's two addresses in order, followed by 192.168.0.10.
    QCOMPARE(offered, QStringList({QStringLiteral("192.168.5.20"), QStringLiteral("192.168.5.21"),
                                   QStringLiteral("192.168.0.10")}));

    edit.setText(QStringLiteral("10.1.2.3"));
    QVERIFY(edit.hasAcceptableInput());
    // With only three parts the text is not acceptable input, so anything checking
    // hasAcceptableInput can refuse it.
    edit.setText(QStringLiteral("10.1.2"));
    QVERIFY(!edit.hasAcceptableInput());
}

void tst_connection_widgets::address_entry_without_a_layout()
{
    // With no headless controller there is no layout, so no completer is installed, but the
    // validator still is.
    KQ_display_layout_ipaddress_select_widget widget;
    QVERIFY(!widget.ui.ip_address_lineEdit->completer());
    QVERIFY(qobject_cast<const IP4Validator *>(widget.ui.ip_address_lineEdit->validator()));
}

QTEST_MAIN(tst_connection_widgets)
#include "tst_connection_widgets.moc"
