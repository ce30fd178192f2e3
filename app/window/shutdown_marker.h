#pragma once

#include "controller/aside_entry.h"

#include <QList>
#include <QString>

#include <functional>

// The mark of a run that has not ended cleanly: the key "shutdown_error" of
// the program's settings file, true from the construction of the main window
// until its destruction. A run that dies in between leaves it true for the
// next start. Each write reaches the disk at once.
//
// The file is the program's own, read and written as its lists are: read
// only through a descriptor that was checked to be a regular file, and only
// as far as the mark can reach (a few KiB), written as a new file renamed
// over it (save_own_file). So nothing that stands there (a named pipe, a
// folder, a link, a file of any size) holds the interface thread, no link
// is followed, and no lock file is taken. Its form is the one the settings
// store of earlier builds wrote and reads: "[General]", then
// "shutdown_error=true" or "shutdown_error=false".
namespace shutdown_marker {

// <config folder>/<organisation>/<application>.conf, found afresh on every
// call (it follows XDG_CONFIG_HOME).
QString settings_file_path();

// false when the file is missing. A file that is not the mark in that form
// (damaged, too long, another kind of file, a link) is set aside at once
// under a name that says why (kept_copy.h), and the mark counts as left set:
// what the last run left there cannot be known, and a backup copy opened
// needlessly loses nothing, where one not opened after a crash could be
// pruned away by the next copies. |notice|, when given, receives what the
// operator is told of it, said as the copy set aside shows it, or is emptied.
bool read(QString *notice = nullptr);

struct write_outcome
{
    QString path;
    // 0, or a save_file code with the system's reason.
    int status = 0;
    QString reason;
    QList<aside_entry> set_aside; // what stood in the file's place and went aside
};

// Writes the mark. A file the start refused and could not set aside is set
// aside first, never written over; so is whatever else than a regular file
// stands there now (a link, whose target is never opened, a folder, a named
// pipe), said as its kept copy shows it.
write_outcome write(bool unclean);

// What the status bar tells of the file at |path| (kept_file_words.h): that
// it could not be written for |reason| and what a crash would then mean,
// that it is written again, and what went aside from its place.
QString unwritten_text(const QString &path, const QString &reason);
QString written_again_text(const QString &path);
QString set_aside_text(const QString &path, const QString &kept_path, aside_entry_kind kind,
                       const QString &link_target);

// Test seam: while a check is installed, a read calls it with the path once
// the file is open and checked, before it is read, and a write once it has
// looked at what stands in the file's place, before it writes; another
// process could act at those moments. An empty function takes it away.
using file_check = std::function<void(const QString &path)>;
void set_file_check(file_check check);

} // namespace shutdown_marker
