#include "app/window/dock_column_fit.h"

#include <QtGlobal>

#include <algorithm>
#include <numeric>

namespace {

int total_of(const QList<int> &heights, int from)
{
    return std::accumulate(heights.cbegin() + from, heights.cend(), 0);
}

// The column's height with the groups from |kept| on tabbed together.
int column_height(const QList<dock_column_group> &groups, int kept, const dock_column_extents &extents)
{
    QList<dock_column_group> places = groups.mid(0, kept);
    if (kept < groups.size()) {
        const auto rest = groups.mid(kept);
        const auto tallest = std::max_element(rest.cbegin(), rest.cend(),
                                              [](const auto &a, const auto &b) { return a.height < b.height; });
        places.append({tallest->height, rest.size() > 1 || rest.first().tabbed});
    }
    int height = (places.size() - 1) * extents.separator;
    for (const dock_column_group &place : places)
        height += dock_place_height(place, extents);
    return height;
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

int dock_place_height(const dock_column_group &group, const dock_column_extents &extents)
{
    return group.height + (group.tabbed ? extents.tab_bar : 0);
}

int dock_groups_kept_apart(const QList<dock_column_group> &groups, int available, const dock_column_extents &extents)
{
    int kept = groups.size();
    while (kept > 1 && column_height(groups, kept, extents) > available)
        --kept;
    return kept;
}
