/*
 * Qt Test cases for the layout wizard's rule functions: which page follows which, how each page is
 * set up on entry, when a page counts as complete, which configuration code a set of answers maps
 * to and what that code implies, and how display IDs, addresses and walk order come out. Small
 * helpers build layout_wizard_answers for each way of connecting the wall, and data-driven slots
 * pass them through the rule functions to compare against expected values. path_of and
 * numbering_of turn a page sequence or a grid numbering into one string, so a whole result is
 * checked in a single comparison. The last case builds a wall in a layout_manager from answers and
 * counts its change signals.
 */
#include "controller/layout_manager.h"
#include "layout_setup/layout_configuration.h"
#include "layout_setup/layout_wizard_answers.h"
#include "layout_setup/layout_wizard_builder.h"
#include "layout_setup/layout_wizard_entry_rules.h"
#include "layout_setup/layout_wizard_flow.h"

#include <QSet>
#include <QtTest>

// Registers the answers struct with the meta-type system so QTest::addColumn and QFETCH can store
// it in data rows; the data-driven slots that take whole answers depend on it.
Q_DECLARE_METATYPE(layout_wizard_answers)

namespace {

// Answers for a wall of |columns| x |rows| reached in the ways the names say.
layout_wizard_answers wall(int columns, int rows)
{
    // Only the size is set; every other field keeps the struct's defaults, so no connection or
    // chaining choice is made.
    layout_wizard_answers a;
    a.size_columns = columns;
    a.size_rows = rows;
    return a;
}

layout_wizard_answers lan(int columns, int rows)
{
    layout_wizard_answers a = wall(columns, rows);
    // No RS-232 flag is set, so the tests treat these answers as a LAN connection; this address is
    // where the expected sequential address lists below start.
    a.connection_ipaddress = QStringLiteral("192.168.0.10");
    return a;
}

layout_wizard_answers separate_lan(int columns, int rows, bool sameId = false)
{
    layout_wizard_answers a = lan(columns, rows);
    // Separate LAN links, with the shared-ID box set only when sameId is passed.
    a.interconnection_separate_lan = true;
    // The shared-ID box only has an effect with separate links on the LAN, as the shared-ID rows
    // of the ID-page and address tests show.
    a.interconnection_all_LAN_have_same_ID = sameId;
    return a;
}

layout_wizard_answers lan_chain(int columns, int rows, bool translate)
{
    layout_wizard_answers a = lan(columns, rows);
    // Marks a LAN daisy chain, which also needs a translate or direct choice before the
    // configuration code is non-zero.
    a.interconnection_lan_daisychain = true;
    (translate ? a.translate_translate : a.translate_direct) = true;
    // The conditional picks which member is assigned, so exactly one of translate_translate and
    // translate_direct is set to true.
    return a;
}

layout_wizard_answers lan_then_rs232_chain(int columns, int rows)
{
    layout_wizard_answers a = lan(columns, rows);
    // An RS-232 chain behind a LAN entry point needs no translate choice; its page path never
    // passes page 5.
    a.interconnection_rs232_daisychain = true;
    return a;
}

layout_wizard_answers rs232(int columns, int rows, bool lanChain = false)
{
    layout_wizard_answers a = wall(columns, rows);
    // Marks an RS-232 connection, which decides the item connection type checked in
    // ids_and_addresses_by_interconnection.
    a.connection_rs232 = true;
    // The COM port is stored as a list index, not a port number: index 2 reads as COM3 (see
    // com_port_by_index), which is why the RS-232 rows expect "COM3".
    a.connection_comport = 2;
    (lanChain ? a.rs232interconnection_lan_daisychain : a.rs232interconnection_rs232_daisychain) = true;
    return a;
}

// The pages from the introduction to the end, as "0-1-2-...".
QString path_of(const layout_wizard_answers &a)
{
    // Page numbers visited so far, in visiting order.
    QStringList pages;
    // Follows layout_wizard_next_id until it returns a negative id; the size bound stops a cycle
    // in the page graph after kLayoutWizardPageCount + 1 pages, so a loop fails the comparison
    // instead of hanging the test.
    for (int page = kIntroPage; page >= 0 && pages.size() <= kLayoutWizardPageCount;
         page = layout_wizard_next_id(page, a))
        pages << QString::number(page);
    // Example: pages 0, 1, 2 and 3 join as "0-1-2-3".
    return pages.join(QLatin1Char('-'));
}

// The wall as numbers: one line per row from the top, the display numbers
// (1-based list order) of its cells from the left, rows separated by '/'.
QString numbering_of(const QList<display_layout_item> &items, int columns, int rows)
{
    // One string per grid row, top row first.
    QStringList lines;
    // Every cell is visited, so the result always has exactly rows lines of columns characters.
    for (int row = 0; row < rows; ++row) {
        QString line;
        for (int column = 0; column < columns; ++column) {
            // A cell that no item covers shows 0, which makes gaps visible in the result.
            int number = 0;
            // Scans all items for each cell; if two items share a cell, the later one in the list
            // wins.
            for (int i = 0; i < items.size(); ++i) {
                if (items.at(i).column == column && items.at(i).row == row)
                    number = i + 1;
            }
            // Numbers are concatenated with no separator; every wall checked here has at most six
            // cells, so each number is a single digit.
            line += QString::number(number);
        }
        lines << line;
    }
    // Example: a 3 x 2 wall walked row by row from the top left gives "123/456".
    return lines.join(QLatin1Char('/'));
}

QStringList addresses_of(const QList<display_layout_item> &items)
{
    // Connection addresses in list order, so an expected list also checks the order items were
    // produced in.
    QStringList addresses;
    for (const display_layout_item &item : items)
        addresses << item.connection_address;
    return addresses;
}

QList<int> ids_of(const QList<display_layout_item> &items)
{
    // Monitor IDs in list order, compared against expected ID sequences.
    QList<int> ids;
    for (const display_layout_item &item : items)
        ids << item.monitor_id;
    return ids;
}

} // namespace

// Slots with a _data partner run once per row that partner adds; the others run once.
class tst_layout_wizard_rules : public QObject
{
    Q_OBJECT

private slots:
    void every_field_has_one_member();
    void answers_read_from_fields();
    void page_graph_data();
    void page_graph();
    void interconnection_entry_data();
    void interconnection_entry();
    void interconnection_selection();
    void rs232_interconnection_entry_data();
    void rs232_interconnection_entry();
    void address_page_entry_data();
    void address_page_entry();
    void id_page_range_and_texts_data();
    void id_page_range_and_texts();
    void corner_and_direction_pages();
    void completion();
    void configuration_code_data();
    void configuration_code();
    void configuration_values_data();
    void configuration_values();
    void external_control_and_lan_input_by_model_data();
    void external_control_and_lan_input_by_model();
    void walk_of_every_corner_and_direction_data();
    void walk_of_every_corner_and_direction();
    void ids_and_addresses_by_interconnection_data();
    void ids_and_addresses_by_interconnection();
    void addresses_carry_and_malformed_addresses_data();
    void addresses_carry_and_malformed_addresses();
    void com_port_by_index_data();
    void com_port_by_index();
    void orientation_and_start_corner();
    void wall_is_built_by_the_layout_model();
};

void tst_layout_wizard_rules::every_field_has_one_member()
{
    // Every field name seen so far; a repeat fails at once and the failure message names the
    // repeated field.
    QSet<QString> names;
    QSet<QString> members;
    // Walks the wizard's field table, which read_layout_wizard_answers also uses by name.
    for (const layout_wizard_field &field : layout_wizard_fields()) {
        const QString name = QString::fromLatin1(field.name);
        QVERIFY2(!names.contains(name), qPrintable(name));
        names.insert(name);
    }
    // With duplicates already ruled out, a count of 22 plus the presence of each of the 22 names
    // below means the table holds those names and no others.
    QCOMPARE(names.size(), 22);
    for (const char *name : {"size.rows", "size.columns", "connection.rs232", "connection.comport",
                             "interconnection.separate_lan", "interconnection.lan_daisychain",
                             "interconnection.rs232_daisychain", "interconnection.all_LAN_have_same_ID",
                             "translate.direct", "translate.translate", "rs232interconnection.rs232_daisychain",
                             "rs232interconnection.lan_daisychain", "connection.ipaddress", "id.first",
                             "firstdisplay.top_left", "firstdisplay.top_right", "firstdisplay.bottom_left",
                             "firstdisplay.bottom_right", "direction.clockwise", "direction.zigzag",
                             "orientation.landscape", "orientation.portrait"})
        QVERIFY2(names.contains(QString::fromLatin1(name)), name);
}

// Reads answers through a callback that looks each field up by name, checking both the fields
// given and the defaults of the fields left out.
void tst_layout_wizard_rules::answers_read_from_fields()
{
    // A partial set of fields; the names not given here test which values keep their defaults.
    const QVariantMap fields{{"size.rows", 4},
                             {"size.columns", 5},
                             {"connection.rs232", true},
                             {"connection.comport", 7},
                             {"translate.translate", true},
                             {"connection.ipaddress", QStringLiteral("10.0.0.1")},
                             {"id.first", 12},
                             {"firstdisplay.top_left", false},
                             {"firstdisplay.bottom_right", true},
                             {"direction.clockwise", false},
                             {"orientation.portrait", true}};
    // The lambda answers from the map; QVariantMap::value gives an invalid QVariant for a name not
    // in the map, so absent fields come back empty.
    const layout_wizard_answers a = read_layout_wizard_answers([&](const QString &name) { return fields.value(name); });
    QCOMPARE(a.size_rows, 4);
    QCOMPARE(a.size_columns, 5);
    QVERIFY(a.connection_rs232);
    QCOMPARE(a.connection_comport, 7);
    QVERIFY(a.translate_translate);
    // translate.direct was not given, so it stays false even though translate.translate is true.
    QVERIFY(!a.translate_direct);
    QCOMPARE(a.connection_ipaddress, QStringLiteral("10.0.0.1"));
    QCOMPARE(a.id_first, 12);
    QVERIFY(!a.firstdisplay_top_left);
    QVERIFY(a.firstdisplay_bottom_right);
    QVERIFY(!a.direction_clockwise);
    // direction.zigzag was not given and stays false.
    QVERIFY(!a.direction_zigzag);
    QVERIFY(a.orientation_portrait);
    QVERIFY(a.orientation_landscape); // not given: its default stays
    // model_configuration_type is not one of the 22 fields, so reading fields leaves it at 0.
    QCOMPARE(a.model_configuration_type, 0);
}

void tst_layout_wizard_rules::page_graph_data()
{
    // Each row pairs a set of answers with the expected page path from path_of.
    QTest::addColumn<layout_wizard_answers>("answers");
    QTest::addColumn<QString>("path");

    // Comparing rows shows which pages each choice adds: LAN rows pass 7 and RS-232 rows never do,
    // only the LAN chain passes 5, RS-232 walls pass 6 where LAN walls pass 4, and one-display
    // walls skip 4 to 6 and 9 to 10.
    QTest::newRow("one display on the LAN") << lan(1, 1) << "0-1-2-3-7-8-11-12";
    QTest::newRow("one display on RS-232") << rs232(1, 1) << "0-1-2-3-8-11-12";
    QTest::newRow("separate LAN links") << separate_lan(3, 2) << "0-1-2-3-4-7-8-9-10-11-12";
    QTest::newRow("LAN daisy chain") << lan_chain(3, 2, true) << "0-1-2-3-4-5-7-8-9-10-11-12";
    QTest::newRow("RS-232 chain behind the LAN") << lan_then_rs232_chain(3, 2) << "0-1-2-3-4-7-8-9-10-11-12";
    QTest::newRow("RS-232 daisy chain") << rs232(3, 2) << "0-1-2-3-6-8-9-10-11-12";
    // Unlike the RS-232 chain row above, this path leaves out page 8.
    QTest::newRow("LAN chain behind RS-232 skips the ID") << rs232(3, 2, true) << "0-1-2-3-6-9-10-11-12";
    // A single row or column leaves out page 10 but still passes page 9.
    QTest::newRow("one row skips the direction") << separate_lan(5, 1) << "0-1-2-3-4-7-8-9-11-12";
    QTest::newRow("one column skips the direction") << rs232(1, 5) << "0-1-2-3-6-8-9-11-12";
    // A one-display wall follows the single-display branch whatever the
    // chaining fields were left with.
    layout_wizard_answers single = lan_chain(1, 1, false);
    // Answers that mark a LAN chain with a direct choice still take the plain one-display path.
    QTest::newRow("one display with a chain left set") << single << "0-1-2-3-7-8-11-12";
}

void tst_layout_wizard_rules::page_graph()
{
    QFETCH(layout_wizard_answers, answers);
    QFETCH(QString, path);
    QCOMPARE(path_of(answers), path);
    // The summary page has no successor; -1 is also what ends the loop in path_of.
    QCOMPARE(layout_wizard_next_id(kSummaryPage, answers), -1);
    // An id outside the graph also gets -1 rather than a valid page.
    QCOMPARE(layout_wizard_next_id(99, answers), -1);
}

void tst_layout_wizard_rules::interconnection_entry_data()
{
    // Model type 0 to 4; its names appear in the row titles.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("before"); // the checked choice: s, l, r or -
    QTest::addColumn<bool>("rs232Enabled");
    QTest::addColumn<bool>("lanEnabled");
    QTest::addColumn<QString>("after");

    // In these rows the enabled flags follow the type: 0 and 1 enable both chains, 2 enables only
    // the RS-232 chain, 3 only the LAN chain, and 4 neither.
    QTest::newRow("all, nothing chosen") << 0 << "-" << true << true << "-";
    QTest::newRow("all keeps a LAN chain") << 0 << "l" << true << true << "l";
    QTest::newRow("RS-232 only keeps an RS-232 chain") << 1 << "r" << true << true << "r";
    // A choice whose option the type disables moves to the chain that stays enabled, here from a
    // LAN chain to an RS-232 chain.
    QTest::newRow("RS-232 and LAN: LAN chain becomes RS-232") << 2 << "l" << true << false << "r";
    QTest::newRow("RS-232 and LAN keeps separate") << 2 << "s" << true << false << "s";
    QTest::newRow("LAN1 and LAN2: RS-232 chain becomes LAN") << 3 << "r" << false << true << "l";
    QTest::newRow("LAN1 and LAN2, nothing chosen") << 3 << "-" << false << true << "-";
    // With both chains disabled, separate links are selected even when nothing or a chain was
    // chosen before.
    QTest::newRow("single LAN port forces separate") << 4 << "-" << false << false << "s";
    QTest::newRow("single LAN port over a LAN chain") << 4 << "l" << false << false << "s";
}

void tst_layout_wizard_rules::interconnection_entry()
{
    QFETCH(int, type);
    QFETCH(QString, before);
    QFETCH(bool, rs232Enabled);
    QFETCH(bool, lanEnabled);
    QFETCH(QString, after);

    // The single letter becomes three booleans, of which at most one is true.
    const interconnection_page_entry entry =
        interconnection_page_entry_for(type, before == "s", before == "l", before == "r");
    QCOMPARE(entry.rs232DaisyChainEnabled, rs232Enabled);
    QCOMPARE(entry.lanDaisyChainEnabled, lanEnabled);
    // Maps the result back to a letter, checking separate first, then LAN chain, then RS-232
    // chain.
    const QString checked = entry.separateLan ? "s" : entry.lanDaisyChain ? "l" : entry.rs232DaisyChain ? "r" : "-";
    QCOMPARE(checked, after);
    // Also requires at most one selection, so the checking order above cannot hide a second
    // selected option.
    QVERIFY(int(entry.separateLan) + int(entry.lanDaisyChain) + int(entry.rs232DaisyChain) <= 1);
}

void tst_layout_wizard_rules::interconnection_selection()
{
    // Two picture resources the separate-LAN option can show; the first one is the one-ID picture.
    const QString oneId = QStringLiteral(":/images/Resources/display conneciton diagram 03.png");
    const QString ids = QStringLiteral(":/images/Resources/display conneciton diagram 02.png");
    // With both arguments true the one-ID picture is shown.
    QCOMPARE(interconnection_page_selection_for(true, true).separateLanPicture, oneId);
    QCOMPARE(interconnection_page_selection_for(true, false).separateLanPicture, ids);
    // The same-ID option is enabled when the first argument is true, as here.
    QVERIFY(interconnection_page_selection_for(true, false).sameIdEnabled);
    // With the first argument false the same-ID option is disabled, and the one-ID picture shows
    // because the second argument is true.
    QVERIFY(!interconnection_page_selection_for(false, true).sameIdEnabled);
    QCOMPARE(interconnection_page_selection_for(false, true).separateLanPicture, oneId);
}

void tst_layout_wizard_rules::rs232_interconnection_entry_data()
{
    // Model type 0 to 4, as in the LAN interconnection rows.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("before"); // r, l or -
    QTest::addColumn<bool>("rs232Enabled");
    QTest::addColumn<bool>("lanEnabled");
    QTest::addColumn<QString>("after");

    // Types 0 and 4 enable both chains and keep whatever was chosen; type 1 and 2 allow only the
    // RS-232 chain and select it even over an earlier LAN choice; type 3 selects the LAN chain.
    QTest::newRow("all") << 0 << "-" << true << true << "-";
    QTest::newRow("all keeps a LAN chain") << 0 << "l" << true << true << "l";
    QTest::newRow("RS-232 only") << 1 << "l" << true << false << "r";
    QTest::newRow("RS-232 and LAN") << 2 << "-" << true << false << "r";
    QTest::newRow("LAN1 and LAN2") << 3 << "r" << false << true << "l";
    QTest::newRow("single LAN port") << 4 << "r" << true << true << "r";
}

void tst_layout_wizard_rules::rs232_interconnection_entry()
{
    QFETCH(int, type);
    QFETCH(QString, before);
    QFETCH(bool, rs232Enabled);
    QFETCH(bool, lanEnabled);
    QFETCH(QString, after);

    // The RS-232 choice is passed first and the LAN choice second.
    const rs232_interconnection_page_entry entry =
        rs232_interconnection_page_entry_for(type, before == "r", before == "l");
    QCOMPARE(entry.rs232DaisyChainEnabled, rs232Enabled);
    QCOMPARE(entry.lanDaisyChainEnabled, lanEnabled);
    // RS-232 is checked before LAN when mapping back to a letter.
    QCOMPARE(QString(entry.rs232DaisyChain ? "r" : entry.lanDaisyChain ? "l" : "-"), after);
}

void tst_layout_wizard_rules::address_page_entry_data()
{
    // Each row gives answers, a model type, whether the search button shows, and the expected
    // label.
    QTest::addColumn<layout_wizard_answers>("answers");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("search");
    QTest::addColumn<QString>("label");

    // One label serves a single display, a one-display wall with a chain left set, and the RS-232
    // chain behind the LAN.
    const QString connected = "Enter the IP address of the display connected to the LAN.";
    // Search shows for one display and for separate links, and is hidden for every chain row.
    QTest::newRow("one display") << lan(1, 1) << 0 << true << connected;
    QTest::newRow("one display, a chain left set") << lan_chain(1, 1, true) << 3 << true << connected;
    QTest::newRow("separate") << separate_lan(2, 2) << 4 << true
                              << "Enter the lowest IP address of the displays connected to the LAN. Sequential IP "
                                 "addresses will be assigned.";
    // Only the direct LAN chain and separate links mention sequential address assignment; the
    // translated chain's label does not.
    QTest::newRow("LAN chain direct") << lan_chain(2, 2, false) << 1 << false
                                      << "Enter the IP address of the first display in the LAN daisy chain. "
                                         "Sequential IP addresses will be assigned.";
    QTest::newRow("LAN chain translated") << lan_chain(2, 2, true) << 2 << false
                                          << "Enter the IP address of the first display in the LAN daisy chain.";
    QTest::newRow("RS-232 chain") << lan_then_rs232_chain(2, 2) << 2 << false << connected;
}

void tst_layout_wizard_rules::address_page_entry()
{
    QFETCH(layout_wizard_answers, answers);
    QFETCH(int, type);
    QFETCH(bool, search);
    QFETCH(QString, label);
    // The helpers leave model_configuration_type at 0, so each row sets its own type before
    // building the page entry.
    answers.model_configuration_type = type;
    const ip_address_page_entry entry = ip_address_page_entry_for(answers);
    QCOMPARE(entry.searchVisible, search);
    QCOMPARE(entry.label, label);
}

void tst_layout_wizard_rules::id_page_range_and_texts_data()
{
    // Each row gives answers, the upper limit of the ID box and the texts shown on the ID page.
    QTest::addColumn<layout_wizard_answers>("answers");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("keepSubTitle");
    QTest::addColumn<QString>("subTitle");
    QTest::addColumn<QString>("label");

    // One display allows IDs up to 100.
    QTest::newRow("one display") << lan(1, 1) << 100 << "Enter the ID of the display." << true << ""
                                 << "Display ID";
    // Texts shared by the walls that number their displays from a starting ID.
    const QString lowest = "Specify the lowest ID in the video wall";
    const QString sequential = "IDs will be assigned sequentially for each display in the project.";
    // The upper limit leaves room for every display: 101 minus the display count, so 3 x 2 gives
    // 101 - 6 = 95.
    QTest::newRow("3 x 2") << rs232(3, 2) << 95 << lowest << false << sequential << "Starting ID";
    // 10 x 10 gives 101 - 100 = 1, the only starting ID that fits.
    QTest::newRow("10 x 10 allows only 1") << separate_lan(10, 10) << 1 << lowest << false << sequential
                                           << "Starting ID";
    // With the shared-ID box on separate links the limit goes back to 100, since every display
    // gets the same ID.
    QTest::newRow("10 x 10 with one shared ID")
        << separate_lan(10, 10, true) << 100 << "Specify the ID used for all displays connected by LAN" << false
        << "The default ID is 1. Settings for individual displays can be modified later."
        << "ID for all displays";
    // The shared ID needs separate links: on a chain the box means nothing.
    layout_wizard_answers chain = lan_chain(5, 2, false);
    // The box is set on a 5 x 2 LAN chain; the row expects the sequential limit 101 - 10 = 91 and
    // the sequential texts.
    chain.interconnection_all_LAN_have_same_ID = true;
    QTest::newRow("shared ID box on a chain") << chain << 91 << lowest << false << sequential << "Starting ID";
}

void tst_layout_wizard_rules::id_page_range_and_texts()
{
    QFETCH(layout_wizard_answers, answers);
    QFETCH(int, maximum);
    QFETCH(QString, title);
    QFETCH(bool, keepSubTitle);
    QFETCH(QString, subTitle);
    QFETCH(QString, label);

    const id_page_entry entry = id_page_entry_for(answers);
    // The lower limit is 1 in every row.
    QCOMPARE(entry.minimum, 1);
    QCOMPARE(entry.maximum, maximum);
    QCOMPARE(entry.title, title);
    QCOMPARE(entry.keepSubTitle, keepSubTitle);
    if (!keepSubTitle)
        QCOMPARE(entry.subTitle, subTitle);
    QCOMPARE(entry.label, label);
}

void tst_layout_wizard_rules::corner_and_direction_pages()
{
    // A single row enables top right but neither bottom corner.
    const first_display_page_entry row = first_display_page_entry_for(separate_lan(5, 1));
    QVERIFY(row.topRightEnabled);
    QVERIFY(!row.bottomLeftEnabled);
    QVERIFY(!row.bottomRightEnabled);
    // A single column enables bottom left only.
    const first_display_page_entry column = first_display_page_entry_for(separate_lan(1, 5));
    QVERIFY(!column.topRightEnabled);
    QVERIFY(column.bottomLeftEnabled);
    QVERIFY(!column.bottomRightEnabled);
    // A wall with at least two rows and two columns enables all three.
    const first_display_page_entry both = first_display_page_entry_for(separate_lan(2, 2));
    QVERIFY(both.topRightEnabled && both.bottomLeftEnabled && both.bottomRightEnabled);

    const QString lowest = "Select the location of the display with the lowest ID or IP address in the video wall.";
    const QString chainStart = "Select the location of the first display in the LAN daisy chain in the video wall.";
    QCOMPARE(both.subTitle, lowest);
    // Only a LAN daisy chain on the LAN asks for the first display of the chain.
    QCOMPARE(first_display_page_entry_for(lan_chain(2, 2, true)).subTitle, chainStart);
    // A LAN chain behind an RS-232 link is numbered by its IDs, not its cables.
    QCOMPARE(first_display_page_entry_for(rs232(2, 2, true)).subTitle, lowest);
    layout_wizard_answers leftOver = rs232(2, 2, true);
    // A LAN-page chain flag left set on RS-232 answers does not change the subtitle, so that
    // LAN-page field is not read when RS-232 is the connection.
    leftOver.interconnection_lan_daisychain = true;
    QCOMPARE(first_display_page_entry_for(leftOver).subTitle, lowest);

    // Chains and separate links get different direction-page subtitles: cable order matters only
    // on a LAN chain.
    QCOMPARE(layout_direction_page_subtitle(lan_chain(2, 2, false)),
             QStringLiteral("When using LAN daisy chains and the Auto ID function, the order of the physical cable "
                            "connections determines the order of Monitor IDs."));
    QCOMPARE(layout_direction_page_subtitle(separate_lan(2, 2)),
             QStringLiteral("The physical cable connections between displays do not have to follow this order"));
}

void tst_layout_wizard_rules::completion()
{
    // The LAN interconnection page is incomplete until one of separate links, LAN chain or RS-232
    // chain is chosen.
    QVERIFY(!interconnection_page_complete(lan(2, 2)));
    QVERIFY(interconnection_page_complete(separate_lan(2, 2)));
    QVERIFY(interconnection_page_complete(lan_chain(2, 2, true)));
    QVERIFY(interconnection_page_complete(lan_then_rs232_chain(2, 2)));

    layout_wizard_answers chain = lan(2, 2);
    chain.interconnection_lan_daisychain = true;
    // A LAN chain with neither translate nor direct chosen leaves the translate page incomplete;
    // either choice completes it.
    QVERIFY(!lan_translate_page_complete(chain));
    QVERIFY(lan_translate_page_complete(lan_chain(2, 2, true)));
    QVERIFY(lan_translate_page_complete(lan_chain(2, 2, false)));

    // The RS-232 interconnection page needs one of its two chain choices.
    QVERIFY(!rs232_interconnection_page_complete(wall(2, 2)));
    QVERIFY(rs232_interconnection_page_complete(rs232(2, 2)));
    QVERIFY(rs232_interconnection_page_complete(rs232(2, 2, true)));

    // The address page needs exactly four dotted numbers from 0 to 255.
    QVERIFY(ip_address_page_complete(QStringLiteral("192.168.0.10")));
    // Rejected: empty text, a trailing dot, an empty part, a part above 255, five parts and
    // letters.
    for (const char *text : {"", "192.168.0.", "192..0.10", "192.168.0.256", "1.2.3.4.5", "a.b.c.d"})
        QVERIFY2(!ip_address_page_complete(QString::fromLatin1(text)), text);
}

void tst_layout_wizard_rules::configuration_code_data()
{
    // Each row gives answers and the configuration code they map to.
    QTest::addColumn<layout_wizard_answers>("answers");
    QTest::addColumn<int>("code");

    // Codes 1 to 9 each name one way of connecting; the row titles carry the number.
    QTest::newRow("1 one LAN display") << lan(1, 1) << 1;
    QTest::newRow("2 one RS-232 display") << rs232(1, 1) << 2;
    QTest::newRow("3 RS-232 chain") << rs232(3, 2) << 3;
    QTest::newRow("4 LAN chain behind RS-232") << rs232(3, 2, true) << 4;
    QTest::newRow("5 RS-232 chain behind LAN") << lan_then_rs232_chain(3, 2) << 5;
    QTest::newRow("6 LAN chain translated") << lan_chain(3, 2, true) << 6;
    QTest::newRow("7 LAN chain direct") << lan_chain(3, 2, false) << 7;
    QTest::newRow("8 separate, one ID") << separate_lan(3, 2, true) << 8;
    QTest::newRow("9 separate") << separate_lan(3, 2) << 9;
    // Answers with an interconnection or translate choice still missing map to code 0.
    QTest::newRow("0 nothing chosen") << lan(3, 2) << 0;
    QTest::newRow("0 RS-232 without a chain") << wall(3, 2) << 0;
    layout_wizard_answers untranslated = lan(3, 2);
    untranslated.interconnection_lan_daisychain = true;
    QTest::newRow("0 LAN chain without a way") << untranslated << 0;

    // Choices left on pages the final path no longer passes: the later test wins.
    layout_wizard_answers lanLeft = separate_lan(3, 2, true);
    lanLeft.interconnection_lan_daisychain = true;
    lanLeft.translate_translate = true;
    // A translated LAN chain beats separate links.
    QTest::newRow("separate then translated chain") << lanLeft << 6;
    lanLeft.translate_direct = true;
    // With both translate choices set, direct (7) beats translated (6).
    QTest::newRow("translated then direct") << lanLeft << 7;
    lanLeft.interconnection_rs232_daisychain = true;
    // An RS-232 chain beats every LAN-page choice and gives code 5.
    QTest::newRow("RS-232 chain wins on the LAN") << lanLeft << 5;
    layout_wizard_answers rsLeft = rs232(3, 2, true);
    rsLeft.rs232interconnection_rs232_daisychain = true;
    // On RS-232, an RS-232 chain beats a LAN chain left set.
    QTest::newRow("RS-232 chain wins on RS-232") << rsLeft << 3;
    rsLeft.interconnection_separate_lan = true; // a LAN page's field, not read over RS-232
    // interconnection_separate_lan belongs to a LAN page, so setting it leaves the RS-232 code at
    // 3.
    QTest::newRow("LAN fields ignored on RS-232") << rsLeft << 3;
    layout_wizard_answers lanWithRs = separate_lan(3, 2);
    lanWithRs.rs232interconnection_lan_daisychain = true;
    // An RS-232-page choice on LAN answers leaves separate links at code 9.
    QTest::newRow("RS-232 fields ignored on the LAN") << lanWithRs << 9;
}

void tst_layout_wizard_rules::configuration_code()
{
    QFETCH(layout_wizard_answers, answers);
    QFETCH(int, code);
    QCOMPARE(layout_configuration_code(answers), code);
    // Among codes 0 to 9, IDs start at one only for code 4 (LAN chain behind RS-232) and code 7
    // (direct LAN chain).
    QCOMPARE(configuration_ids_start_at_one(code), code == 4 || code == 7);
}

void tst_layout_wizard_rules::configuration_values_data()
{
    // Each row gives a code and the expected values for a wall of 6 displays, each written as a
    // space-separated or digit string.
    QTest::addColumn<int>("code");
    // first and other link, LAN cables, hub ports, RS-232 cables for n = 6,
    // then the switches: crossover, auto ID, first IP, other IP, assigned by
    // the display, manual IP notice.
    QTest::addColumn<QString>("links");
    QTest::addColumn<QString>("cables");
    QTest::addColumn<QString>("switches");

    // Code 0 and an out-of-range code give all zeros.
    QTest::newRow("0") << 0 << "0 0" << "0 0 0" << "000000";
    QTest::newRow("1") << 1 << "1 0" << "1 0 0" << "101000";
    QTest::newRow("2") << 2 << "2 0" << "0 0 1" << "000000";
    // Code 3 uses 6 RS-232 cables, one per display; code 5 uses 1 LAN cable and 5 RS-232 cables.
    QTest::newRow("3") << 3 << "2 2" << "0 0 6" << "000000";
    // Code 4 uses 5 LAN cables and 1 RS-232 cable.
    QTest::newRow("4") << 4 << "2 1" << "5 0 1" << "011110";
    QTest::newRow("5") << 5 << "1 2" << "1 0 5" << "101000";
    QTest::newRow("6") << 6 << "1 1" << "6 0 0" << "011100";
    QTest::newRow("7") << 7 << "1 1" << "6 0 0" << "011101";
    // Separate links (8 and 9) need 7 LAN cables and 7 hub ports for 6 displays, that is 6 + 1.
    QTest::newRow("8") << 8 << "1 1" << "7 7 0" << "001100";
    QTest::newRow("9") << 9 << "1 1" << "7 7 0" << "001100";
    QTest::newRow("out of range") << 12 << "0 0" << "0 0 0" << "000000";
}

void tst_layout_wizard_rules::configuration_values()
{
    QFETCH(int, code);
    QFETCH(QString, links);
    QFETCH(QString, cables);
    QFETCH(QString, switches);

    // A wall of 6 displays with model type 0.
    const layout_configuration c = layout_configuration_for(code, 6, 0);
    // Joins the two link types so one comparison checks both.
    QCOMPARE(QStringLiteral("%1 %2").arg(c.first_display_connection_type).arg(c.other_display_connection_type), links);
    QCOMPARE(QStringLiteral("%1 %2 %3")
                 .arg(c.total_number_lan_cables)
                 .arg(c.total_number_lan_hub_ports)
                 .arg(c.total_number_rs232_cables),
             cables);
    QString shown;
    // Order of the six switches is fixed and matches the data column comment; code 7 differs from
    // code 6 only in the last digit, the manual IP notice.
    for (bool b : {c.crossover_warning, c.show_auto_id_notice, c.show_first_display_ip, c.show_other_display_ip,
                   c.ip_address_assigned_by_display, c.show_need_manual_IP_address_config})
        shown += b ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(shown, switches);
}

void tst_layout_wizard_rules::external_control_and_lan_input_by_model_data()
{
    // Each row gives a configuration code, a model type and the expected external-control switches
    // and LAN input name.
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("externalControl");
    QTest::addColumn<bool>("ifApplicable");
    QTest::addColumn<QString>("lanInput");

    // With separate links, external control shows for types 0 and 2, and the if-applicable form
    // only for type 0.
    QTest::newRow("separate, all") << 9 << 0 << true << true << "LAN1";
    QTest::newRow("separate, RS-232 only") << 9 << 1 << false << false << "LAN1";
    // The LAN input is named "LAN" for types 2 and 4 and "LAN1" for the others.
    QTest::newRow("separate, RS-232 and LAN") << 9 << 2 << true << false << "LAN";
    QTest::newRow("separate, LAN1 and LAN2") << 9 << 3 << false << false << "LAN1";
    QTest::newRow("separate, single LAN port") << 9 << 4 << false << false << "LAN";
    // The RS-232 chain behind the LAN shows external control but not the if-applicable form; the
    // translated chain shows neither.
    QTest::newRow("RS-232 chain behind the LAN, all") << 5 << 0 << true << false << "LAN1";
    QTest::newRow("translated chain, all") << 6 << 0 << false << false << "LAN1";
    QTest::newRow("one LAN display, RS-232 and LAN") << 1 << 2 << true << false << "LAN";
}

void tst_layout_wizard_rules::external_control_and_lan_input_by_model()
{
    QFETCH(int, code);
    QFETCH(int, type);
    QFETCH(bool, externalControl);
    QFETCH(bool, ifApplicable);
    QFETCH(QString, lanInput);

    // A wall of 4 displays; only the model type varies the results between rows of the same code.
    const layout_configuration c = layout_configuration_for(code, 4, type);
    QCOMPARE(c.show_external_control_setting, externalControl);
    QCOMPARE(c.show_external_control_setting_if_applicable, ifApplicable);
    QCOMPARE(c.lan_input_name, lanInput);
}

void tst_layout_wizard_rules::walk_of_every_corner_and_direction_data()
{
    // Each row gives the wall size, the start corner, the walk direction and the expected grid
    // from numbering_of.
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("corner"); // 0 top left, 1 top right, 2 bottom left, 3 bottom right
    QTest::addColumn<bool>("clockwise");
    QTest::addColumn<bool>("zigzag");
    QTest::addColumn<QString>("numbers"); // rows from the top, '/' between

    struct walk
    {
        int corner;
        bool clockwise;
        bool zigzag;
        const char *numbers;
    };
    // 3 columns by 2 rows.
    const walk threeByTwo[] = {
        {0, true, false, "123/456"},  {0, true, true, "123/654"},  {0, false, false, "135/246"},
        {0, false, true, "145/236"},  {1, true, false, "531/642"},  {1, true, true, "541/632"},
        {1, false, false, "321/654"}, {1, false, true, "321/456"},  {2, true, false, "246/135"},
        {2, true, true, "236/145"},   {2, false, false, "456/123"}, {2, false, true, "654/123"},
        {3, true, false, "654/321"},  {3, true, true, "456/321"},   {3, false, false, "642/531"},
        {3, false, true, "632/541"},
    };
    // addRow builds a distinct name from corner and direction for each of the 16 entries.
    for (const walk &w : threeByTwo)
        QTest::addRow("3x2 corner %d %s %s", w.corner, w.clockwise ? "cw" : "ccw", w.zigzag ? "zig-zag" : "scan")
            << 3 << 2 << w.corner << w.clockwise << w.zigzag << w.numbers;
    // 2 columns by 3 rows, a few.
    QTest::newRow("2x3 top left cw zig-zag") << 2 << 3 << 0 << true << true << "12/43/56";
    QTest::newRow("2x3 bottom right ccw scan") << 2 << 3 << 3 << false << false << "63/52/41";
    QTest::newRow("2x3 top right cw zig-zag") << 2 << 3 << 1 << true << true << "61/52/43";
    // One cell, one row and one column are walked with directions whose effect cannot show on that
    // shape.
    QTest::newRow("1x1") << 1 << 1 << 3 << false << true << "1";
    QTest::newRow("1 row from the right") << 4 << 1 << 1 << false << false << "4321";
    QTest::newRow("1 column from the bottom") << 1 << 3 << 2 << true << true << "3/2/1";
}

void tst_layout_wizard_rules::walk_of_every_corner_and_direction()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, corner);
    QFETCH(bool, clockwise);
    QFETCH(bool, zigzag);
    QFETCH(QString, numbers);

    // Each row uses an RS-232 chain of its size; corner and direction come from the row.
    layout_wizard_answers a = rs232(columns, rows);
    // Exactly one corner flag is set, overriding any default the answers had.
    a.firstdisplay_top_left = corner == 0;
    a.firstdisplay_top_right = corner == 1;
    a.firstdisplay_bottom_left = corner == 2;
    a.firstdisplay_bottom_right = corner == 3;
    a.direction_clockwise = clockwise;
    a.direction_zigzag = zigzag;
    // Starting at 7 shows that IDs follow walk order from id_first rather than from 1.
    a.id_first = 7;
    // Summary items come out in walk order, so their list position is their walk number.
    const QList<display_layout_item> items = build_summary_layout_list(a);
    QCOMPARE(items.size(), columns * rows);
    QCOMPARE(numbering_of(items, columns, rows), numbers);
    for (int i = 0; i < items.size(); ++i) {
        // The i-th item in walk order gets ID 7 + i.
        QCOMPARE(items.at(i).monitor_id, 7 + i);
        QVERIFY(items.at(i).enabled);
        QCOMPARE(items.at(i).verify_status, 0);
        // Summary items come from answers alone, so they carry no serial number or model name.
        QVERIFY(items.at(i).serial_number.isEmpty() && items.at(i).model_name.isEmpty());
    }
    // The wall gets the same walk.
    QCOMPARE(numbering_of(build_layout_items(wall_layout_parameters(a)), columns, rows), numbers);
}

void tst_layout_wizard_rules::ids_and_addresses_by_interconnection_data()
{
    // Each row gives answers, expected IDs, and expected addresses for both the summary list and
    // the built wall.
    QTest::addColumn<layout_wizard_answers>("answers");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QStringList>("summaryAddresses");
    QTest::addColumn<QStringList>("wallAddresses");

    const QStringList sequential{"192.168.0.10", "192.168.0.11", "192.168.0.12"};
    const QStringList shared{"192.168.0.10", "192.168.0.10", "192.168.0.10"};
    const QStringList com3{"COM3", "COM3", "COM3"};
    // Separate links give each display its own address, counting up from the entered one.
    QTest::newRow("separate") << separate_lan(3, 1) << QList<int>{5, 6, 7} << sequential << sequential;
    // With the shared-ID box every display gets ID 5, while addresses still count up.
    QTest::newRow("separate, one shared ID") << separate_lan(3, 1, true) << QList<int>{5, 5, 5} << sequential
                                             << sequential;
    QTest::newRow("LAN chain direct") << lan_chain(3, 1, false) << QList<int>{5, 6, 7} << sequential << sequential;
    // Translated through the first display: the summary lists the address to
    // set on each display, the wall reaches them all through the first.
    QTest::newRow("LAN chain translated") << lan_chain(3, 1, true) << QList<int>{5, 6, 7} << sequential << shared;
    // An RS-232 chain behind the LAN uses the entered address for every display in both lists.
    QTest::newRow("RS-232 chain behind the LAN") << lan_then_rs232_chain(3, 1) << QList<int>{5, 6, 7} << shared
                                                 << shared;
    // RS-232 walls use the port from index 2, "COM3", for every display.
    QTest::newRow("RS-232 chain") << rs232(3, 1) << QList<int>{5, 6, 7} << com3 << com3;
    QTest::newRow("LAN chain behind RS-232") << rs232(3, 1, true) << QList<int>{5, 6, 7} << com3 << com3;
    // The shared-ID box counts only with separate links, and only on the LAN.
    layout_wizard_answers chain = lan_chain(3, 1, false);
    chain.interconnection_all_LAN_have_same_ID = true;
    // The shared-ID box on a direct LAN chain changes nothing: IDs still count up from 5.
    QTest::newRow("shared ID box on a chain") << chain << QList<int>{5, 6, 7} << sequential << sequential;
    layout_wizard_answers serial = rs232(3, 1);
    serial.interconnection_separate_lan = true;
    serial.interconnection_all_LAN_have_same_ID = true;
    serial.interconnection_rs232_daisychain = true;
    // LAN-page fields on RS-232 answers are not read; results match the plain RS-232 chain.
    QTest::newRow("LAN fields left set on RS-232") << serial << QList<int>{5, 6, 7} << com3 << com3;
}

void tst_layout_wizard_rules::ids_and_addresses_by_interconnection()
{
    QFETCH(layout_wizard_answers, answers);
    QFETCH(QList<int>, ids);
    QFETCH(QStringList, summaryAddresses);
    QFETCH(QStringList, wallAddresses);

    // IDs are expected from 5, overriding whatever the helpers left.
    answers.id_first = 5;
    const QList<display_layout_item> summary = build_summary_layout_list(answers);
    QCOMPARE(ids_of(summary), ids);
    QCOMPARE(addresses_of(summary), summaryAddresses);
    // The wall is built from the same answers through wall_layout_parameters, so both paths get
    // the same IDs.
    const QList<display_layout_item> wallItems = build_layout_items(wall_layout_parameters(answers));
    QCOMPARE(ids_of(wallItems), ids);
    QCOMPARE(addresses_of(wallItems), wallAddresses);
    // Every summary item is expected to carry the connection type set by the RS-232 flag.
    const int type = answers.connection_rs232 ? display_layout_item::kRs232 : display_layout_item::kLan;
    for (const display_layout_item &item : summary)
        QCOMPARE(item.connection_type, type);
}

void tst_layout_wizard_rules::addresses_carry_and_malformed_addresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("addresses");

    // Addresses count as one 32-bit number: .254, then .255, then a carry into the third byte
    // gives .1.0.
    QTest::newRow("carry into the third byte") << "192.168.0.254"
                                               << QStringList{"192.168.0.254", "192.168.0.255", "192.168.1.0"};
    QTest::newRow("carry through every byte") << "10.255.255.255"
                                              << QStringList{"10.255.255.255", "11.0.0.0", "11.0.0.1"};
    // Counting past the highest address wraps to 0.0.0.0.
    QTest::newRow("wrap at the top") << "255.255.255.255" << QStringList{"255.255.255.255", "0.0.0.0", "0.0.0.1"};
    // An address without exactly four parts counts from 0.0.0.0.
    QTest::newRow("three parts") << "192.168.0" << QStringList{"0.0.0.0", "0.0.0.1", "0.0.0.2"};
    QTest::newRow("five parts") << "1.2.3.4.5" << QStringList{"0.0.0.0", "0.0.0.1", "0.0.0.2"};
    QTest::newRow("empty") << "" << QStringList{"0.0.0.0", "0.0.0.1", "0.0.0.2"};
    // An unreadable or empty part reads as 0 while the other parts keep their values.
    QTest::newRow("a part that is no number") << "10.x.0.1" << QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3"};
    QTest::newRow("an empty part") << "10..0.1" << QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3"};
    // Parts are read as decimal, so "010" is 10 and "009" is 9, and the output drops the leading
    // zeros.
    QTest::newRow("leading zeros are dropped") << "010.001.000.009"
                                               << QStringList{"10.1.0.9", "10.1.0.10", "10.1.0.11"};
}

void tst_layout_wizard_rules::addresses_carry_and_malformed_addresses()
{
    QFETCH(QString, address);
    QFETCH(QStringList, addresses);
    // Three separate LAN displays, so three consecutive addresses are produced.
    layout_wizard_answers a = separate_lan(3, 1);
    a.connection_ipaddress = address;
    QCOMPARE(addresses_of(build_summary_layout_list(a)), addresses);
}

void tst_layout_wizard_rules::com_port_by_index_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("port");

    // Index n names port COM(n + 1) for 0 to 15.
    QTest::newRow("first") << 0 << "COM1";
    QTest::newRow("third") << 2 << "COM3";
    QTest::newRow("last") << 15 << "COM16";
    // Indexes outside 0 to 15 give an empty port name.
    QTest::newRow("past the list") << 16 << "";
    QTest::newRow("negative") << -1 << "";
}

void tst_layout_wizard_rules::com_port_by_index()
{
    QFETCH(int, index);
    QFETCH(QString, port);
    layout_wizard_answers a = rs232(2, 1);
    a.connection_comport = index;
    QCOMPARE(layout_wizard_com_port(index), port);
    // The same port name, empty or not, reaches every summary item and the wall parameters.
    QCOMPARE(addresses_of(build_summary_layout_list(a)), QStringList({port, port}));
    QCOMPARE(wall_layout_parameters(a).address, port);
}

void tst_layout_wizard_rules::orientation_and_start_corner()
{
    // Fresh answers default to landscape.
    layout_wizard_answers a = separate_lan(2, 2);
    QCOMPARE(a.orientation(), int(display_layout_item::kLandscape));
    // Portrait is set while landscape stays set.
    a.orientation_portrait = true;
    QCOMPARE(a.orientation(), int(display_layout_item::kPortrait)); // portrait wins over landscape
    a.orientation_landscape = false;
    // The built summary items carry the portrait orientation.
    QCOMPARE(build_summary_layout_list(a).first().orientation, int(display_layout_item::kPortrait));
    a.orientation_portrait = false;
    QCOMPARE(a.orientation(), int(display_layout_item::kOrientationNotSet));
    // With neither orientation set, the wall parameters also say not set.
    QCOMPARE(wall_layout_parameters(a).orientation, int(display_layout_item::kOrientationNotSet));

    // Corners: the last one set in the order top right, bottom left, bottom right.
    QCOMPARE(a.start_corner(), 0);
    // Bottom right is last in the order, so it gives 3.
    a.firstdisplay_bottom_right = true;
    QCOMPARE(a.start_corner(), 3); // top left set too
    // Top right comes before bottom right in the order, so bottom right still decides and the
    // result stays 3.
    a.firstdisplay_top_right = true;
    QCOMPARE(a.start_corner(), 3);
    a.firstdisplay_bottom_right = false;
    // Bottom left gives 2 once bottom right is cleared.
    a.firstdisplay_bottom_left = true;
    QCOMPARE(a.start_corner(), 2);
    a.firstdisplay_bottom_left = false;
    // With only top right left among the three, the start corner is 1.
    QCOMPARE(a.start_corner(), 1);
}

void tst_layout_wizard_rules::wall_is_built_by_the_layout_model()
{
    // A layout model built with two null arguments; the spy counts each layout_changed it emits.
    layout_manager layout(nullptr, nullptr);
    QSignalSpy changed(&layout, &layout_manager::layout_changed);
    // A translated LAN chain, so the wall reaches every display through the first address.
    layout_wizard_answers a = lan_chain(2, 2, true);
    a.id_first = 3;
    a.firstdisplay_top_left = false;
    a.firstdisplay_bottom_left = true;
    a.direction_zigzag = true;
    a.orientation_portrait = true;
    // A successful build returns 0 and announces the change exactly once.
    QCOMPARE(create_layout_from_answers(layout, a), 0);
    QCOMPARE(changed.count(), 1);
    int columns = 0;
    int rows = 0;
    // get_size returns the item count and fills columns and rows through its reference arguments.
    QCOMPARE(layout.get_size(columns, rows), 4);
    QCOMPARE(columns, 2);
    QCOMPARE(rows, 2);
    QList<display_layout_item> items;
    for (int i = 0; i < 4; ++i) {
        display_layout_item item;
        // Each of the four items is read back by index; 0 means the read succeeded.
        QCOMPARE(layout.get_item(i, item), 0);
        items << item;
    }
    // Matches the clockwise zig-zag walk from the bottom left in the 3 x 2 table: 1 and 2 up the
    // left column, then 3 and 4 down the right.
    QCOMPARE(numbering_of(items, 2, 2), QStringLiteral("23/14"));
    // IDs count up from id_first = 3 in walk order.
    QCOMPARE(ids_of(items), QList<int>({3, 4, 5, 6}));
    const QString first = QStringLiteral("192.168.0.10");
    // Every display gets the first address, as in the translated-chain rows of
    // ids_and_addresses_by_interconnection.
    QCOMPARE(addresses_of(items), QStringList({first, first, first, first}));
    for (const display_layout_item &item : items) {
        QCOMPARE(item.orientation, int(display_layout_item::kPortrait));
        QVERIFY(!item.id_conflict);
    }

    // A size the model refuses changes nothing.
    QCOMPARE(create_layout_from_answers(layout, separate_lan(11, 10)), -1);
    // After the refused build the model still holds the earlier 4 items.
    QCOMPARE(layout.item_count(), 4);
    // No further change signal is emitted after the refused build.
    QCOMPARE(changed.count(), 1);
}

// Provides main with a QCoreApplication and runs every slot; the .moc include that follows is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_layout_wizard_rules)
#include "tst_layout_wizard_rules.moc"
