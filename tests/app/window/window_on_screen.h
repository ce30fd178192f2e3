#pragma once

#include "main_window_fixture.h"

#include <QGuiApplication>
#include <QtTest>

// The window as it stands once what is pending is laid out and drawn.
inline void settle_window()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QGuiApplication::sync();
    QTest::qWait(50);
}

// |fixture|'s window with a 2 x 2 wall saved as |project|, shown on the
// screen and laid out; false when a step failed.
inline bool show_saved_wall(main_window_fixture &fixture, const QString &project)
{
    Tessaline &window = fixture.window();
    fixture.wall().create_wall(2, 2);
    fixture.answer_file_dialog(project);
    if (!window.SaveProject(true))
        return false;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    settle_window();
    return true;
}
