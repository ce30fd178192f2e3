#pragma once

#include "controller/held_calibration.h"

#include <QString>

#include <array>

// What the operator is told of the files of the two lists kept beside the
// preferences (held_calibration.h) while the program runs, from what their
// writer tells. A list that cannot be written is said at once, with its
// file, the system's reason and what a crash would then mean; the warning
// stands until the list is written again, which is said too. Failures
// meanwhile add nothing, so a Calibrate All of a whole wall says it once.
// What stood in a list's place and went aside (a link, or a file the start
// could not read) is said each time, and stands for the rest of the run.
// Paths of neither list are not this notice's: nothing is said of them.
class held_calibration_write_notice
{
public:
    held_calibration_write_notice(const QString &not_applied_path, const QString &runs_under_way_path);

    // A write of the file at |path| failed for the system's |reason|: the
    // warning, when the list's last write did not fail; else empty.
    QString write_failed(const QString &path, const QString &reason);
    // The file at |path| was written: what to say when a warning stood;
    // else empty.
    QString written(const QString &path);
    // What stood at |path| went aside to |kept_path| (a link to
    // |link_target|, or a refused file when that is empty): what to say.
    QString set_aside(const QString &path, const QString &kept_path, aside_entry_kind kind,
                      const QString &link_target);

    // What stands now, the failures first; empty when nothing does.
    QString standing() const;

private:
    struct list_notice
    {
        QString path;
        QString failure;
        QString aside;
    };

    list_notice *notice_of(const QString &path, held_calibration_list *list);

    std::array<list_notice, 2> m_lists; // in the order of held_calibration_list
};
