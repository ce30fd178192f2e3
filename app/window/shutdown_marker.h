#pragma once

#include <QString>

// The mark of a run that has not ended cleanly: the key "shutdown_error" of
// the program's settings store, true from the construction of the main window
// until its destruction. A run that dies in between leaves it true for the
// next start. Each write reaches the disk at once.
//
// The store is looked at before every read and write, as the program's other
// files are (regular_file.h): what stands in its place that is no regular
// file (a named pipe, which would hold the interface thread in its open for
// ever, a device, a socket, a folder) is never handed to the store, nor is
// a symbolic link, which the store would write through.
namespace shutdown_marker {

// The settings store: <config folder>/<organisation>/<application>.conf, an
// INI file, found afresh on every call (it follows XDG_CONFIG_HOME).
QString settings_file_path();

// false when the key or the file is missing. A file that cannot be read is
// set aside at once under a name that says why (kept_copy.h), and the mark
// counts as left set: what the last run left there cannot be known, and a
// backup copy opened needlessly loses nothing, where one not opened after a
// crash could be pruned away by the next copies. |notice|, when given,
// receives what the operator is told of it, or is emptied.
bool read(QString *notice = nullptr);
// Left undone, and said in the log, while the file cannot be used.
void write(bool unclean);

} // namespace shutdown_marker
