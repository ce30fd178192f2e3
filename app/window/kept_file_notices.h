#pragma once

#include "app/window/kept_file_words.h"

#include <QString>
#include <QStringList>

#include <vector>

// What the operator is told of the files the program keeps while it runs
// (kept_file_words.h). A file that cannot be written is said when it first
// fails, with the system's reason, and stands until that file is written
// again, which is said too; failures meanwhile say nothing again, so a run
// of changes or a Calibrate All of a whole wall says it once, but what stands
// takes the reason of the last failure, the one to remedy now. What stood in
// a file's place and went aside is said each time and stands for the rest of
// the run. Paths not kept are not this notice's: nothing is said of them.
class kept_file_notices
{
public:
    // The file at |path| is kept from now on, worded as |kind|. One already
    // kept keeps what stands of it.
    void keep(const QString &path, kept_file_kind kind);
    // The file at |path| is no longer kept: what stood of it goes, unsaid.
    void drop(const QString &path);

    // A write of the file at |path| failed for the system's |reason|: its
    // whole text when the file's last write did not fail; else empty. A
    // failure that stands takes |reason|: when that differs from its own,
    // its new whole text goes to |changed| (when given), else that is emptied.
    QString write_failed(const QString &path, const QString &reason, QString *changed = nullptr);
    // The file at |path| was written: what to say when its failure stood;
    // else empty.
    QString written(const QString &path);
    // What stood at |path| went aside to |kept_path| (|aside|, with a link's
    // |link_target|): what to say.
    QString set_aside(const QString &path, const QString &kept_path, aside_entry_kind aside,
                      const QString &link_target);

    // One short line of what stands: how many files cannot be written and
    // the system's reason (or that the reasons differ), and how many went
    // aside. Empty when nothing stands.
    QString summary() const;
    // The whole text of each notice that stands, the failures first.
    QStringList details() const;

private:
    struct kept_file
    {
        QString path;
        kept_file_kind kind;
        QString reason;
        QString failure; // empty while its writes succeed
        QString aside;
    };

    kept_file *file_at(const QString &path);

    std::vector<kept_file> m_files; // in the order kept
};
