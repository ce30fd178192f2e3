/*
 * Moves what stands at a path aside before the program writes there, and records what the kept
 * copy turned out to be.
 */
#include "controller/aside_entry.h"

#include "shell/kept_copy.h"
#include "shell/save_file.h"

#include <QFileInfo>

#include <cerrno>

int set_aside_before_write(const QString &path, int refusal, aside_entry_kind kind, std::optional<aside_entry> &aside,
                           QString *reason)
{
    // Cleared first, so a failure or a vanished file never leaves an entry from an earlier call.
    aside.reset();
    QString kept;
    const int error = keep_copy_aside(path, refusal, &kept);
    // Gone meanwhile: nothing is left to write over.
    if (error == ENOENT)
        return 0;
    if (error != 0) {
        *reason = qt_error_string(error);
        return kSaveFileWriteFailed;
    }
    const QFileInfo copy(kept);
    if (copy.isSymLink())
        aside = aside_entry{kept, aside_entry_kind::link, copy.symLinkTarget()};
    else
        aside = aside_entry{kept, kind, QString()};
    return 0;
}
