#pragma once

#include <QString>

class CMonitorTracker;
class CTargetValue;
class layout_manager;

// A project file (".tslw"): one data stream in the records' format holding
// three parts back to back and nothing else: the wall layout, the display
// records and the calibration target, each starting with its own magic and
// version. Backup copies are project files too.
namespace project_file {

enum code {
    kErrOpen = -1500,         // the file cannot be opened for reading
    kErrRead = -1503,         // a part is damaged or cut short
    kErrSave = -1505,         // the project could not be saved
    kBackupRestored = -1506,  // not a failure: says that a backup copy was opened
};

// Writes the three parts to |path| in one step: the file is replaced only
// when every part and the stream succeeded, else it stays as it was.
// 0, or the failing writer's or the file's code. Modified flags are left alone.
// |reason|, when given, receives the system's reason when the file failed.
int write(const QString &path, const layout_manager &layout, const CMonitorTracker &records,
          const CTargetValue &target, QString *reason = nullptr);

// Reads the parts in order into |layout|, |records| and |target|, stopping at
// the first that fails; the parts before it stay read. A part whose reader
// succeeded on a failed stream (cut short) counts as kErrRead. |layout_read|
// tells whether the layout part was read whole. 0, kErrOpen or the failing
// part's code. Only a regular file is read: a named pipe, a device or a
// folder is kErrOpen, and |reason|, when given, receives what it is or the
// system's reason why the file could not be opened.
int read(const QString &path, layout_manager &layout, CMonitorTracker &records, CTargetValue &target,
         bool *layout_read, QString *reason = nullptr);

// Whether |path| reads whole, read into objects of its own: 0 or read's
// code, with read's |reason|.
int check(const QString &path, QString *reason = nullptr);

// What is wrong with a file that could not be read with |status|: that it
// cannot be opened, is of a newer version, or is not a project the program
// can read (damaged, cut short or another kind of file). Never a bare number.
QString read_error_text(int status);

// read_error_text with the file's name and, when there is one, the
// system's |reason|.
QString read_failure_text(int status, const QString &path, const QString &reason = QString());

// What the operator is told when the project could not be saved to |path|:
// that it could not, the file's name and the system's |reason| when there
// is one.
QString save_failure_text(const QString &path, const QString &reason);

} // namespace project_file
