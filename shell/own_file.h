#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Replaces the file at |path| by |bytes| through a file of the program's
// own: a new temporary file beside it, made exclusively (never an existing
// file, nor through a link), written, synced and renamed over |path| in one
// step, the folder synced after. Whatever stood at |path| is replaced as it
// is: a symbolic link there is replaced itself, the file it leads to is never
// opened. On any failure the previous file stays exactly as it was and no
// temporary file is left.
//
// 0; kSaveFileCannotOpen (save_file.h) when the temporary file cannot be
// made, kSaveFileWriteFailed when it cannot be written, synced or renamed.
// |reason|, when given, receives the system's reason for a failure and is
// emptied otherwise.
int save_own_file(const QString &path, const QByteArray &bytes, QString *reason = nullptr);

// Test seam: while a check is installed, every save_own_file asks it, on the
// saving thread, once its temporary file is made and before writing: 0 lets
// the save go on; an error number fails the write as the system would with
// it (ENOSPC: a full disk). An empty function takes the check away.
using own_file_check = std::function<int(const QString &path)>;
void set_own_file_check(own_file_check check);
