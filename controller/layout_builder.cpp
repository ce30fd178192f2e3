/*
 * Turns a wall's size and numbering rules into an ordered list of positions, then into one display
 * record per position. display_visiting_order chooses between rows and columns and sets each
 * line's direction. build_layout_items walks that order, handing out monitor IDs and, for LAN,
 * addresses counted as 32-bit numbers, so a step past .255 carries into the next byte.
 */
#include "controller/layout_builder.h"

#include <QStringList>

bool is_valid_wall_size(int columns, int rows)
{
    // Each axis and the product are bounded: 10 by 10 passes, 11 by 10 fails on the product, and
    // 31 by 1 fails on the column limit.
    return columns >= 1 && columns <= kMaxWallColumns && rows >= 1 && rows <= kMaxWallRows
           && columns * rows <= kMaxWallDisplays;
}

QList<display_position> display_visiting_order(int columns, int rows, int start_corner, bool clockwise,
                                               bool zigzag)
{
    QList<display_position> order;
    if (!is_valid_wall_size(columns, rows) || start_corner < kTopLeft || start_corner > kBottomRight)
        return order;
    const bool fromRight = start_corner == kTopRight || start_corner == kBottomRight;
    const bool fromBottom = start_corner == kBottomLeft || start_corner == kBottomRight;
    // Clockwise from the top-left or bottom-right corner runs along the rows.
    const bool byRows = clockwise == (start_corner == kTopLeft || start_corner == kBottomRight);

    const int lines = byRows ? rows : columns;
    const int steps = byRows ? columns : rows;
    const bool reverseLines = byRows ? fromBottom : fromRight;
    const bool reverseSteps = byRows ? fromRight : fromBottom;
    order.reserve(columns * rows);
    // Example: 3 columns, 2 rows, bottom-right, clockwise, zigzag gives byRows with rows taken
    // from the bottom, so row 1 runs columns 2,1,0, then the zigzag turns row 0 to run 0,1,2.
    for (int k = 0; k < lines; ++k) {
        const int line = reverseLines ? lines - 1 - k : k;
        const bool reverse = reverseSteps != (zigzag && k % 2 == 1);
        for (int m = 0; m < steps; ++m) {
            const int step = reverse ? steps - 1 - m : m;
            order.append(byRows ? display_position{step, line} : display_position{line, step});
        }
    }
    return order;
}

quint32 ipv4_address_value(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return 0;
    quint32 value = 0;
    for (const QString &part : parts)
        value = value * 256 + part.toUInt(); // an unreadable part reads 0
    return value;
}

QString ipv4_address_text(quint32 value)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg((value >> 24) & 0xFF)
        .arg((value >> 16) & 0xFF)
        .arg((value >> 8) & 0xFF)
        .arg(value & 0xFF);
}

QList<display_layout_item> build_layout_items(const layout_parameters &p)
{
    QList<display_layout_item> items;
    const bool lan = p.connection_type == display_layout_item::kLan;
    int monitorId = p.first_monitor_id;
    quint32 address = lan ? ipv4_address_value(p.address) : 0;
    // An invalid size or corner yields no positions, so the list comes back empty.
    for (const display_position &position :
         display_visiting_order(p.columns, p.rows, p.start_corner, p.clockwise, p.zigzag)) {
        display_layout_item item;
        item.column = position.column;
        item.row = position.row;
        item.monitor_id = monitorId;
        item.connection_type = p.connection_type;
        item.connection_address = lan ? ipv4_address_text(address) : p.address;
        item.orientation = p.orientation;
        items.append(item);
        monitorId += p.monitor_id_step;
        address += quint32(p.address_step);
    }
    return items;
}
