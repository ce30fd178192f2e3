#pragma once

#include <QString>

// What the operator is told about the backup copies of the open project: the
// first copy of a project that cannot be written is said, with the system's
// reason, and the warning stands until a copy is written again, which is
// said too. Copies that keep failing meanwhile add nothing, so a long run of
// changes (a Verify All of a whole wall) says it once. Another project starts
// afresh: what was said of the last one no longer holds.
class backup_write_notice
{
public:
    // The project whose copies are written from now on; empty for none.
    void set_project(const QString &project_path);

    // A copy could not be written, for the system's |reason| (empty when it
    // gave none). The warning, when this is the first failure since the
    // project was opened or a copy was last written; else empty.
    QString copy_failed(const QString &reason);

    // A copy was written. What to say when the warning stood; else empty.
    QString copy_written();

    // The warning that stands, empty when none.
    QString warning() const { return m_warning; }

private:
    QString m_project;
    QString m_warning;
};
