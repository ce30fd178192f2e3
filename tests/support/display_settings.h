#pragma once

#include "display_protocol/control_codes.h"
#include "simulator/sim_display.h"

#include <QMap>
#include <QStringList>

#include <algorithm>

// What a simulated display holds that a job may write: the value of every
// control that takes writes, by code, but the patch generators' level
// registers, whose levels show only while a generator is on (a change record
// leaves them and gives back the generators); and, under kShowsTable and
// kShownTable, whether the display shows a table and a sum of that table.
namespace display_settings {

constexpr int kShowsTable = -1;
constexpr int kShownTable = -2;

inline QMap<int, int> held_by(const sim_display &d)
{
    using namespace control_code;
    static const QList<quint16> kPatternLevels = {kPagedLevelRed,  kPagedLevelGreen,  kPagedLevelBlue,
                                                  kExpertLevelRed, kExpertLevelGreen, kExpertLevelBlue,
                                                  kEngineLevelRed, kEngineLevelGreen, kEngineLevelBlue};
    QMap<int, int> held;
    for (quint16 code : d.controls.codes()) {
        const sim_control *control = d.controls.find(code);
        if (control->supported && !control->read_only && !kPatternLevels.contains(code))
            held.insert(code, control->current);
    }
    held.insert(kShowsTable, d.lut_active ? 1 : 0);
    const QVector<int> shown = d.active_lut.table(sim_lut_memory::kCells);
    held.insert(kShownTable, int(qHashRange(shown.cbegin(), shown.cend())));
    return held;
}

// Each value that differs, as "0x10: 92 -> 100", for a failure's message.
inline QString differences(const QMap<int, int> &before, const QMap<int, int> &after)
{
    QStringList lines;
    QList<int> codes = before.keys() + after.keys();
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    for (int code : codes) {
        if (before.value(code, -1) != after.value(code, -1))
            lines << QStringLiteral("0x%1: %2 -> %3")
                         .arg(code, 0, 16)
                         .arg(before.value(code, -1))
                         .arg(after.value(code, -1));
    }
    return lines.join(QStringLiteral(", "));
}

} // namespace display_settings
