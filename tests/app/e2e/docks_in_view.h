#pragma once

#include "app/window/Tessaline.h"

#include <QDockWidget>
#include <QList>
#include <QStringList>

// The main window's docks that can be seen in its dock areas. A dock behind
// another's tab is moved out of sight, not hidden.
inline QList<QDockWidget *> docks_in_view(const Tessaline &window)
{
    QList<QDockWidget *> shown;
    for (int i = 0; i < kDockCount; ++i) {
        QDockWidget *dock = window.dock(main_window_dock(i));
        if (dock->isVisible() && !dock->isFloating() && !dock->visibleRegion().isEmpty())
            shown << dock;
    }
    return shown;
}

// Of the height a dock asks for, what it must be given to count as shown
// whole: the dock area may take a few pixels for its own.
constexpr int kDockShownPercent = 90;

// The docks in view in |area| that are not shown whole, as "name height of
// asked". A dock asks for its size hint: its content's size policy keeps the
// content from being squeezed below its own hint, so a shorter dock scrolls.
inline QStringList docks_shown_short(const Tessaline &window, Qt::DockWidgetArea area)
{
    QStringList short_ones;
    for (QDockWidget *dock : docks_in_view(window)) {
        const int asked = dock->sizeHint().height();
        if (window.dockWidgetArea(dock) == area && dock->height() * 100 < asked * kDockShownPercent)
            short_ones << QStringLiteral("%1 %2 of %3").arg(dock->objectName()).arg(dock->height()).arg(asked);
    }
    return short_ones;
}
