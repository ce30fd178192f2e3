#pragma once

#include <QString>

class QFile;

// Opens a file for reading only when it is a regular file. Whatever else
// can stand under a file's name is never the file it should be, and some of
// it does harm when read: a named pipe holds its reader until a writer comes
// (at start, with no window yet), a device may never end or may act on being
// opened. Such a file is refused with what it is, and nothing that looks at
// it waits.

enum regular_file_code {
    kRegularFileCannotOpen = -1500,
};

enum class symbolic_links {
    followed,
    // For files of the program's own, which never lead elsewhere.
    refused,
};

// Opens |file| (closed, its name set) read-only: 0, or kRegularFileCannotOpen
// with the reason in |reason| when given: the system's ("No such file or
// directory", "Permission denied") or what stands there instead ("Is a
// directory", "Is a named pipe", "Is a device", "Is a socket", and with
// symbolic_links::refused "Is a symbolic link"). The reason names no file:
// a message without the file's name adds it.
int open_regular_file(QFile &file, QString *reason = nullptr, symbolic_links links = symbolic_links::followed);

// What stands at |path| itself, not following a link, when it is no regular
// file, in the words open_regular_file gives ("Is a symbolic link"); empty
// for a regular file or for nothing at all.
QString non_regular_entry(const QString &path);
