#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Names and housekeeping of the automatic backup copies of projects. A copy
// of project "wall.tslw" written at 15:30:12 on 8 February 2021 is
// "~tslw_backup_wall_2021-02-08T153012.tslw" in the backups folder.

constexpr int kMaxBackupCopiesPerProject = 10;

// The copy of |project_path| written at |when| (local time), in |folder|
// (which ends with a slash).
QString backup_copy_path(const QString &folder, const QString &project_path, const QDateTime &when);

// The names of the copies of |project_path| in |folder|, oldest first. Only
// names of exactly the copy form count, the base name taken literally: the
// copies of "wall_2.tslw" are not copies of "wall.tslw".
QStringList backup_copies_of(const QString &folder, const QString &project_path);

// Removes the oldest copy of |project_path| when there are more than
// kMaxBackupCopiesPerProject. One copy goes per call, as one is written per call.
void prune_backup_copies(const QString &folder, const QString &project_path);

// A copy that could not be read: its reader's code, and what became of it.
// Only a damaged copy is set aside: one that cannot be opened now, or that a
// newer program wrote, may read another time, and stays under its own name.
struct unreadable_backup_copy {
    QString path;
    int status = 0;
    // Why it could not be opened, in the system's words; empty for the others.
    QString open_error;
    bool damaged = false;
    // Where it was set aside; empty when it was left, or could not be renamed.
    QString aside;
};

// |path|, which its reader refused with |status|, set aside when its
// contents are damaged ("<name>.unreadable", replacing an older one of that
// name, so that it no longer counts as a copy) and left as it is otherwise.
unreadable_backup_copy set_aside_if_damaged(const QString &path, int status);

// Looks through every project's copies in |folder|, most recently written
// first, for one that |read| reads whole (0). Each that does not goes through
// set_aside_if_damaged and is listed in |unreadable|. The full path of the
// copy found, or an empty string.
QString newest_readable_backup_copy(const QString &folder, const std::function<int(const QString &)> &read,
                                    QList<unreadable_backup_copy> *unreadable);
