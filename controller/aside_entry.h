#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

// What went aside from the place of a file the program keeps, as the copy
// kept shows it: what stood there may change between a look at it and the
// rename.
enum class aside_entry_kind {
    link,             // a symbolic link; the file it leads to is left as it was
    refused_at_start, // the file the start could not read
    found_in_place,   // something else put in the file's place while the program ran
};
Q_DECLARE_METATYPE(aside_entry_kind)

struct aside_entry
{
    QString kept_path;
    aside_entry_kind kind;
    QString link_target; // of a link
};

// Sets what stands at |path| aside (keep_copy_aside, named for |refusal|)
// before a file of the program's own is written there: 0, with what went
// aside in |aside| (as |kind| unless its copy is a link), or |aside| left
// empty when nothing stands there any more; else kSaveFileWriteFailed with
// the system's |reason|.
int set_aside_before_write(const QString &path, int refusal, aside_entry_kind kind, std::optional<aside_entry> &aside,
                           QString *reason);
