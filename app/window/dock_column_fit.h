#pragma once

#include <QList>

// Heights to ask the dock area for, for the places of a column of docks
// (docks, or groups of tabs), top first, sharing |available| pixels when
// their contents ask for |wanted|. What fits is asked as it is. Otherwise
// each place from the top is given its whole height while the places below
// it keep at least |minimum| each, and those below share what is left in
// proportion to what they ask for: on a small screen the top dock (where a
// wall is first connected) shows whole, rather than every dock being cut a
// little.
QList<int> dock_column_heights(const QList<int> &wanted, int available, int minimum);

// A place in a column of docks: one dock, or docks tabbed together.
struct dock_column_group
{
    int height;  // what its tallest page asks for
    bool tabbed; // it has a tab bar
};

// What a column takes besides its docks' own heights.
struct dock_column_extents
{
    int tab_bar;   // below each group of tabs
    int separator; // between two groups
};

// The height of |group|'s place in the column, its tab bar included.
int dock_place_height(const dock_column_group &group, const dock_column_extents &extents);

// How many of a column's groups, top first, keep their own place while the
// groups below them are tabbed together into one, so that the page in front
// shows whole instead of every dock scrolling: all of them where the column
// of |available| pixels holds them as they are; otherwise as many as leave
// that tab group room for its tallest page; at least the top one.
int dock_groups_kept_apart(const QList<dock_column_group> &groups, int available, const dock_column_extents &extents);
