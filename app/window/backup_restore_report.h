#pragma once

#include "app/window/project_backups.h"

#include <QList>
#include <QString>

// What the operator is told after an unclean shutdown: which copy was
// opened, and what became of the newer ones that could not be read. The text
// stays short however many there are, so that its box fits a small screen:
// for each fate a count and the first few names. |details| names every copy
// with its path, reason and fate, for the box's detailed text; empty when
// every copy read.
struct backup_restore_report {
    QString text;
    QString details;
};

// At most this many copies are named in the text for each fate.
constexpr int kBackupCopiesNamedPerFate = 3;

// One copy of |details|: its path, why it could not be read and what became
// of it, with the system's reasons.
QString unreadable_copy_detail(const unreadable_backup_copy &copy);

// |restored| is the copy opened, or empty when none could be.
backup_restore_report make_backup_restore_report(const QString &restored,
                                                 const QList<unreadable_backup_copy> &unreadable);
