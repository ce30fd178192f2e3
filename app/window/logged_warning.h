#pragma once

#include <QString>

class QWidget;

// A warning shown in a box (its own countdown when |countdown|) and written
// to the main window's log at warning level, so that a box closed unread
// leaves its words behind.
void show_logged_warning(QWidget *parent, const QString &text, bool countdown);
