#include "app/window/dock_column_fit.h"

#include <QtGlobal>

#include <numeric>

namespace {

int total_of(const QList<int> &heights, int from)
{
    return std::accumulate(heights.cbegin() + from, heights.cend(), 0);
}

} // namespace

QList<int> dock_column_heights(const QList<int> &wanted, int available, int minimum)
{
    if (total_of(wanted, 0) <= available)
        return wanted;
    QList<int> heights;
    int left = available;
    int whole = 0;
    for (; whole < wanted.size(); ++whole) {
        const int below = wanted.size() - whole - 1;
        if (left - wanted.at(whole) < below * minimum)
            break;
        heights << wanted.at(whole);
        left -= wanted.at(whole);
    }
    const int asked = total_of(wanted, whole);
    for (int i = whole; i < wanted.size(); ++i) {
        const qint64 share = asked > 0 ? qint64(left) * wanted.at(i) / asked : 0;
        heights << qMax(minimum, int(share));
    }
    return heights;
}
