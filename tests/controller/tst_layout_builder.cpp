/*
 * Checks the layout helpers. display_visiting_order walks a columns x rows wall from each corner,
 * and is_valid_wall_size sets the size limits it shares. Two helpers convert IPv4 addresses
 * between text and number, and build_layout_items combines the visiting order with the start ID,
 * address and steps to make one record per cell. Expected orders are written as "column,row" text,
 * so a failing comparison prints readable positions; parse and text_of convert between that text
 * and lists of positions.
 */
#include "controller/layout_builder.h"

#include <QSet>
#include <QtTest>

namespace {

using positions = QList<display_position>;

// "c,r c,r ..." as positions.
positions parse(const char *text)
{
    // Expects space-separated "column,row" pairs with the column first; repeated spaces are
    // skipped, so "0,0  1,0" still gives two positions.
    positions list;
    for (const QString &pair : QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split(QLatin1Char(','));
        list.append(display_position{parts.at(0).toInt(), parts.at(1).toInt()});
    }
    return list;
}

// Inverse of parse: column first, then row, joined by single spaces, so a computed order compares
// directly with the expected strings in visiting_order_data.
QString text_of(const positions &list)
{
    QStringList pairs;
    for (const display_position &p : list)
        pairs << QStringLiteral("%1,%2").arg(p.column).arg(p.row);
    return pairs.join(QLatin1Char(' '));
}

} // namespace

class tst_layout_builder : public QObject
{
    Q_OBJECT

private slots:
    // Corners 0 to 3 are top left, top right, bottom left and bottom right, as the row names show.
    // Clockwise from top left runs along a row before moving down, and counter-clockwise runs down
    // a column first. Zig-zag reverses every second line, so top left clockwise goes 0,0 1,0 2,0
    // and then back 2,1 1,1 0,1 instead of restarting at 0,1.
    void visiting_order_data()
    {
        QTest::addColumn<int>("corner");
        QTest::addColumn<bool>("clockwise");
        QTest::addColumn<bool>("zigzag");
        QTest::addColumn<QString>("expected");

        // A wall of 3 columns and 2 rows; every corner, both directions, with and without zig-zag.
        QTest::newRow("top left, clockwise") << 0 << true << false << QStringLiteral("0,0 1,0 2,0 0,1 1,1 2,1");
        QTest::newRow("top left, clockwise, zig-zag") << 0 << true << true << QStringLiteral("0,0 1,0 2,0 2,1 1,1 0,1");
        QTest::newRow("top left, counter-clockwise") << 0 << false << false << QStringLiteral("0,0 0,1 1,0 1,1 2,0 2,1");
        QTest::newRow("top left, counter-clockwise, zig-zag") << 0 << false << true << QStringLiteral("0,0 0,1 1,1 1,0 2,0 2,1");
        QTest::newRow("top right, clockwise") << 1 << true << false << QStringLiteral("2,0 2,1 1,0 1,1 0,0 0,1");
        QTest::newRow("top right, clockwise, zig-zag") << 1 << true << true << QStringLiteral("2,0 2,1 1,1 1,0 0,0 0,1");
        QTest::newRow("top right, counter-clockwise") << 1 << false << false << QStringLiteral("2,0 1,0 0,0 2,1 1,1 0,1");
        QTest::newRow("top right, counter-clockwise, zig-zag") << 1 << false << true << QStringLiteral("2,0 1,0 0,0 0,1 1,1 2,1");
        QTest::newRow("bottom left, clockwise") << 2 << true << false << QStringLiteral("0,1 0,0 1,1 1,0 2,1 2,0");
        QTest::newRow("bottom left, clockwise, zig-zag") << 2 << true << true << QStringLiteral("0,1 0,0 1,0 1,1 2,1 2,0");
        QTest::newRow("bottom left, counter-clockwise") << 2 << false << false << QStringLiteral("0,1 1,1 2,1 0,0 1,0 2,0");
        QTest::newRow("bottom left, counter-clockwise, zig-zag") << 2 << false << true << QStringLiteral("0,1 1,1 2,1 2,0 1,0 0,0");
        QTest::newRow("bottom right, clockwise") << 3 << true << false << QStringLiteral("2,1 1,1 0,1 2,0 1,0 0,0");
        QTest::newRow("bottom right, clockwise, zig-zag") << 3 << true << true << QStringLiteral("2,1 1,1 0,1 0,0 1,0 2,0");
        QTest::newRow("bottom right, counter-clockwise") << 3 << false << false << QStringLiteral("2,1 2,0 1,1 1,0 0,1 0,0");
        QTest::newRow("bottom right, counter-clockwise, zig-zag") << 3 << false << true << QStringLiteral("2,1 2,0 1,0 1,1 0,1 0,0");
    }

    void visiting_order()
    {
        QFETCH(int, corner);
        QFETCH(bool, clockwise);
        QFETCH(bool, zigzag);
        QFETCH(QString, expected);
        QCOMPARE(text_of(display_visiting_order(3, 2, corner, clockwise, zigzag)), expected);
    }

    void two_by_two_turns_around_the_wall()
    {
        // On a 2 x 2 wall a zig-zag walk circles the four cells around the edge, ending next to
        // where it started, in either direction.
        QCOMPARE(display_visiting_order(2, 2, kTopLeft, true, true), parse("0,0 1,0 1,1 0,1"));
        QCOMPARE(display_visiting_order(2, 2, kTopLeft, false, true), parse("0,0 0,1 1,1 1,0"));
    }

    // The rows probe each edge. 10 x 10 (100 cells) and 30 x 3 (90 cells) pass. 10 x 11 (110
    // cells), 31 columns, 31 rows and any zero or negative side fail.
    void wall_size_limits_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("valid");
        QTest::newRow("1 x 1") << 1 << 1 << true;
        QTest::newRow("10 x 10") << 10 << 10 << true;
        QTest::newRow("30 x 3") << 30 << 3 << true;
        QTest::newRow("10 x 11") << 10 << 11 << false;
        QTest::newRow("31 x 1") << 31 << 1 << false;
        QTest::newRow("1 x 31") << 1 << 31 << false;
        QTest::newRow("0 x 5") << 0 << 5 << false;
        QTest::newRow("5 x -1") << 5 << -1 << false;
        QTest::newRow("-10 x -10") << -10 << -10 << false;
    }

    void wall_size_limits()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(bool, valid);
        QCOMPARE(is_valid_wall_size(columns, rows), valid);
        // An invalid size must give an empty order rather than a partial one; a valid size gives
        // exactly columns * rows positions.
        QCOMPARE(display_visiting_order(columns, rows, kTopLeft, true, false).size(), valid ? columns * rows : 0);
    }

    // 7 x 13 gives 91 cells. Mode bit 0 selects clockwise and bit 1 zig-zag, so the inner loop
    // covers all four combinations for each corner. The key row * 7 + column is unique because
    // every column is below 7, so 91 distinct keys mean no cell is skipped or visited twice.
    void every_position_once_in_large_walls()
    {
        for (int corner = 0; corner < 4; ++corner) {
            for (int mode = 0; mode < 4; ++mode) {
                const positions order = display_visiting_order(7, 13, corner, mode & 1, mode & 2);
                QCOMPARE(order.size(), 91);
                QSet<int> seen;
                for (const display_position &p : order) {
                    QVERIFY(p.column >= 0 && p.column < 7 && p.row >= 0 && p.row < 13);
                    seen.insert(p.row * 7 + p.column);
                }
                QCOMPARE(seen.size(), 91);
            }
        }
    }

    // Corners outside 0 to 3 give an empty order instead of falling back to some default corner.
    void invalid_corner_gives_nothing()
    {
        QVERIFY(display_visiting_order(3, 2, -1, true, false).isEmpty());
        QVERIFY(display_visiting_order(3, 2, 4, true, false).isEmpty());
    }

    void address_texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("value");
        QTest::newRow("plain") << QStringLiteral("192.168.0.10") << 0xC0A8000Au;
        QTest::newRow("three parts") << QStringLiteral("192.168.0") << 0u;
        QTest::newRow("five parts") << QStringLiteral("1.2.3.4.5") << 0u;
        QTest::newRow("empty") << QString() << 0u;
        QTest::newRow("unreadable part") << QStringLiteral("10.x.0.1") << 0x0A000001u;
        QTest::newRow("empty part") << QStringLiteral("10..0.1") << 0x0A000001u;
        QTest::newRow("highest") << QStringLiteral("255.255.255.255") << 0xFFFFFFFFu;
    }

    void address_texts()
    {
        QFETCH(QString, text);
        QFETCH(quint32, value);
        QCOMPARE(ipv4_address_value(text), value);
    }

    void lan_addresses_carry_into_higher_bytes()
    {
        layout_parameters p;
        p.columns = 3;
        p.connection_type = display_layout_item::kLan;
        p.address = QStringLiteral("192.168.0.254");
        const QList<display_layout_item> items = build_layout_items(p);
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0].connection_address, QStringLiteral("192.168.0.254"));
        QCOMPARE(items[1].connection_address, QStringLiteral("192.168.0.255"));
        QCOMPARE(items[2].connection_address, QStringLiteral("192.168.1.0"));
        QCOMPARE(ipv4_address_text(0xFFFFFFFFu + 1u), QStringLiteral("0.0.0.0"));
    }

    // Starting from the bottom-right corner puts the first record at column 2, row 1. The
    // connection type is never set here and comes out as RS-232, and the serial address COM3 is
    // repeated on every record rather than stepped. IDs rise by one from first_monitor_id, and
    // every other field starts empty or at its default.
    void records_of_a_new_wall()
    {
        layout_parameters p;
        p.columns = 3;
        p.rows = 2;
        p.start_corner = kBottomRight;
        p.first_monitor_id = 5;
        p.orientation = display_layout_item::kPortrait;
        p.address = QStringLiteral("COM3");
        const QList<display_layout_item> items = build_layout_items(p);
        QCOMPARE(items.size(), 6);
        for (int i = 0; i < items.size(); ++i) {
            const display_layout_item &item = items[i];
            QCOMPARE(item.monitor_id, 5 + i);
            QCOMPARE(item.connection_type, int(display_layout_item::kRs232));
            QCOMPARE(item.connection_address, QStringLiteral("COM3"));
            QVERIFY(item.enabled);
            QCOMPARE(item.verify_status, 0);
            QVERIFY(item.serial_number.isEmpty() && item.model_name.isEmpty() && item.display_text.isEmpty());
            QVERIFY(!item.id_conflict && !item.duplicate_display);
            QVERIFY(item.job_status == display_layout_item::job_status_block());
            QCOMPARE(item.orientation, int(display_layout_item::kPortrait));
        }
        QCOMPARE(items[0].column, 2);
        QCOMPARE(items[0].row, 1);
    }

    void steps_of_zero_repeat_id_and_address_data()
    {
        QTest::addColumn<int>("idStep");
        QTest::addColumn<int>("addressStep");
        QTest::newRow("daisy chain behind one LAN display") << 1 << 0;
        QTest::newRow("separate LAN links, one ID") << 0 << 1;
    }

    void steps_of_zero_repeat_id_and_address()
    {
        QFETCH(int, idStep);
        QFETCH(int, addressStep);
        layout_parameters p;
        p.columns = 2;
        p.rows = 2;
        p.first_monitor_id = 3;
        p.connection_type = display_layout_item::kLan;
        p.address = QStringLiteral("192.168.0.10");
        p.monitor_id_step = idStep;
        p.address_step = addressStep;
        const QList<display_layout_item> items = build_layout_items(p);
        for (int i = 0; i < items.size(); ++i) {
            QCOMPARE(items[i].monitor_id, 3 + i * idStep);
            // The expected address is computed through ipv4_address_text, which checks that the
            // builder steps the numeric value rather than only the last text part.
            QCOMPARE(items[i].connection_address, ipv4_address_text(0xC0A8000Au + quint32(i * addressStep)));
        }
    }

    // "192.168.0" has three parts and reads as 0. The builder does not refuse it; LAN addresses
    // simply step up from 0.0.0.0.
    void invalid_address_starts_at_zero()
    {
        layout_parameters p;
        p.columns = 2;
        p.connection_type = display_layout_item::kLan;
        p.address = QStringLiteral("192.168.0");
        const QList<display_layout_item> items = build_layout_items(p);
        QCOMPARE(items[0].connection_address, QStringLiteral("0.0.0.0"));
        QCOMPARE(items[1].connection_address, QStringLiteral("0.0.0.1"));
    }
};

QTEST_GUILESS_MAIN(tst_layout_builder)
#include "tst_layout_builder.moc"
