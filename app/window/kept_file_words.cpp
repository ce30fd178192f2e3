/*
 * Chooses the words for each kept_file_kind through a table holding three function pointers per
 * kind, indexed by the enum's value. The backup copies are worded here from the project's file
 * name. The two lists forward to held_calibration's texts with the list fixed by a template
 * argument, and the shutdown mark uses shutdown_marker's own functions. The three public functions
 * look up the row and call it.
 */
#include "app/window/kept_file_words.h"

#include "app/window/shutdown_marker.h"
#include "controller/held_calibration.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("project_backups", text);
}

QString backup_copies_unwritten(const QString &project_path, const QString &reason)
{
    const QString name = QFileInfo(project_path).fileName();
    const QString cannot = reason.isEmpty()
                               ? tr("Backup copies of %1 cannot be written.").arg(name)
                               : tr("Backup copies of %1 cannot be written. The system says: %2.").arg(name, reason);
    // The sentence about a crash follows whether or not the system gave a reason.
    return cannot + QLatin1Char(' ')
           + tr("Should the program end (a crash) before a copy is written, the newest backup copy the next start "
                "can restore is older than the changes since: save the project to keep them.");
}

QString backup_copies_written_again(const QString &project_path)
{
    return tr("Backup copies of %1 can be written again.").arg(QFileInfo(project_path).fileName());
}

// The template fixes the list at compile time, so each instantiation has the plain signature the
// table's pointers need.
template <held_calibration_list list>
QString list_unwritten(const QString &path, const QString &reason)
{
    return held_calibration_file_unwritten_text(list, path, reason);
}

template <held_calibration_list list>
QString list_written_again(const QString &path)
{
    return held_calibration_file_written_again_text(list, path);
}

template <held_calibration_list list>
QString list_set_aside(const QString &path, const QString &kept_path, aside_entry_kind aside,
                       const QString &link_target)
{
    return held_calibration_file_set_aside_text(list, path, kept_path, aside, link_target);
}

struct kept_file_texts
{
    QString (*unwritten)(const QString &path, const QString &reason);
    QString (*written_again)(const QString &path);
    // Null in a row whose kind sets nothing aside; only kept_file_set_aside_text checks for that.
    QString (*set_aside)(const QString &path, const QString &kept_path, aside_entry_kind aside,
                         const QString &link_target);
};

// In the order of kept_file_kind.
const kept_file_texts kKeptFileTexts[] = {
    {backup_copies_unwritten, backup_copies_written_again, nullptr},
    {list_unwritten<held_calibration_list::not_applied>, list_written_again<held_calibration_list::not_applied>,
     list_set_aside<held_calibration_list::not_applied>},
    {list_unwritten<held_calibration_list::runs_under_way>, list_written_again<held_calibration_list::runs_under_way>,
     list_set_aside<held_calibration_list::runs_under_way>},
    {shutdown_marker::unwritten_text, shutdown_marker::written_again_text, shutdown_marker::set_aside_text},
};

const kept_file_texts &texts_of(kept_file_kind kind)
{
    // Indexed by the enum's value, so the rows must stay in the order of kept_file_kind, and a new
    // kind needs its row in the same place.
    return kKeptFileTexts[static_cast<int>(kind)];
}

} // namespace

QString kept_file_unwritten_text(kept_file_kind kind, const QString &path, const QString &reason)
{
    return texts_of(kind).unwritten(path, reason);
}

QString kept_file_written_again_text(kept_file_kind kind, const QString &path)
{
    return texts_of(kind).written_again(path);
}

QString kept_file_set_aside_text(kept_file_kind kind, const QString &path, const QString &kept_path,
                                 aside_entry_kind aside, const QString &link_target)
{
    const kept_file_texts &texts = texts_of(kind);
    // The backup copies' row has no set-aside function, so that kind gets an empty text instead of
    // a call.
    return texts.set_aside ? texts.set_aside(path, kept_path, aside, link_target) : QString();
}
