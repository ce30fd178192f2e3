#pragma once

#include <QString>

#include <functional>

// A file that its reader refused, kept beside its own name so that it can
// be opened by hand and is never again taken for the file itself:
// "<name>.newer-version" when a newer program may have written it (the
// reader's newer-version code), "<name>.unreadable" otherwise. A file kept
// before is never replaced: the copy takes the first free one of
// "<name>.unreadable", "<name>.2.unreadable", "<name>.3.unreadable" and so on.

// Past this many names taken, a file is left where it is.
constexpr int kMaxKeptCopyNames = 1000;

// The name a copy of |path| refused with |status| would be kept under now;
// empty when every name is taken.
QString kept_copy_name(const QString &path, int status);

// Renames |path| to the first free kept-copy name in one step, which no
// other process can take meanwhile: 0 with that name in |kept| when given,
// or the system's error number (EEXIST when every name is taken).
int keep_copy_aside(const QString &path, int status, QString *kept = nullptr);

// Test seam: while a check is installed, every keep_copy_aside calls it with
// the path, on the calling thread, just before the rename, as another
// process could act at that moment. An empty function takes it away.
using kept_copy_check = std::function<void(const QString &path)>;
void set_kept_copy_check(kept_copy_check check);
