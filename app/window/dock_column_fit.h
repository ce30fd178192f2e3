#pragma once

#include <QList>

// Heights to ask the dock area for, for a column of docks, top first,
// sharing |available| pixels when their contents ask for |wanted|. What fits
// is asked as it is. Otherwise each dock from the top is given its whole
// height while the docks below it keep at least |minimum| each, and those
// below share what is left in proportion to what they ask for: on a small
// screen the top dock (where a wall is first connected) shows whole, rather
// than every dock being cut a little.
QList<int> dock_column_heights(const QList<int> &wanted, int available, int minimum);
