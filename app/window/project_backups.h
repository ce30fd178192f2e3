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

// The names of the copies of |project_path| in |folder|, least recently
// written first: by modification time, equal times by name, except that
// copies dated ahead of the clock come before every other (they are taken
// for the least recently written). Only names of exactly the copy form
// count, the base name taken literally: the copies of "wall_2.tslw" are not
// copies of "wall.tslw", and copies set aside are no project's. The limit
// and the restore find and order every project's copies by this one rule.
QStringList backup_copies_of(const QString &folder, const QString &project_path);

// Removes the least recently written copy of |project_path| other than
// |written|, the copy just written, when there are more than
// kMaxBackupCopiesPerProject. One copy goes per call, as one is written per call.
void prune_backup_copies(const QString &folder, const QString &project_path, const QString &written);

// A copy that could not be read: its reader's code, and what became of it.
struct unreadable_backup_copy {
    QString path;
    int status = 0;
    // Why it could not be opened, in the system's words or what it is (a
    // named pipe, a device); empty for the others.
    QString open_error;
    // Where it was set aside; empty when it could not be renamed.
    QString aside;
    // Why it could not be set aside, in the system's words; empty when it was.
    QString aside_error;
};

// |path|, which its reader refused with |status| (and, when it could not be
// opened, |open_error|), renamed out of the copies' names by keep_copy_aside,
// which never replaces a copy kept before. No later restore tries it again
// and no limit on copies removes it; it can be opened by hand.
unreadable_backup_copy set_aside_unreadable_copy(const QString &path, int status, const QString &open_error);

// Reads the copy at |path|: 0 when it reads whole, else its code and, when
// it could not be opened, the reason in |open_error|.
using backup_copy_reader = std::function<int(const QString &path, QString *open_error)>;

// Looks through every project's copies in |folder|, most recently written
// first (the order of backup_copies_of, reversed), for one that |read| reads
// whole (0). Each that does not goes through set_aside_unreadable_copy and is
// listed in |unreadable|. The full path of the copy found, or an empty string.
QString newest_readable_backup_copy(const QString &folder, const backup_copy_reader &read,
                                    QList<unreadable_backup_copy> *unreadable);
