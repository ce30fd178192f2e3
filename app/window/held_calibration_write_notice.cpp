/*
 * Keeps, for each list, the path it was made with, the failure text that stands and the aside
 * text, and turns each writer event into what to say. notice_of maps a path to its slot and to its
 * held_calibration_list by position in m_lists. Paths of neither list get empty answers. standing
 * joins what stands into one line for the label.
 */
#include "app/window/held_calibration_write_notice.h"

#include <QStringList>

held_calibration_write_notice::held_calibration_write_notice(const QString &not_applied_path,
                                                             const QString &runs_under_way_path)
{
    // The index is the enum's value, so the slot order matches held_calibration_list and notice_of
    // can cast the index back.
    m_lists[static_cast<int>(held_calibration_list::not_applied)].path = not_applied_path;
    m_lists[static_cast<int>(held_calibration_list::runs_under_way)].path = runs_under_way_path;
}

QString held_calibration_write_notice::write_failed(const QString &path, const QString &reason)
{
    held_calibration_list list;
    list_notice *notice = notice_of(path, &list);
    // A standing failure is not replaced: its first text stays until written clears it.
    if (!notice || !notice->failure.isEmpty())
        return QString();
    notice->failure = held_calibration_file_unwritten_text(list, path, reason);
    return notice->failure;
}

QString held_calibration_write_notice::written(const QString &path)
{
    held_calibration_list list;
    list_notice *notice = notice_of(path, &list);
    // Only a write that ends a standing failure has news; ordinary writes return empty.
    if (!notice || notice->failure.isEmpty())
        return QString();
    notice->failure.clear();
    return held_calibration_file_written_again_text(list, path);
}

QString held_calibration_write_notice::set_aside(const QString &path, const QString &kept_path, aside_entry_kind kind,
                                                 const QString &link_target)
{
    held_calibration_list list;
    list_notice *notice = notice_of(path, &list);
    if (!notice)
        return QString();
    // Replaces any earlier aside text for this list and is returned every time, unlike a failure.
    notice->aside = held_calibration_file_set_aside_text(list, path, kept_path, kind, link_target);
    return notice->aside;
}

QString held_calibration_write_notice::standing() const
{
    // What is failing now before what went aside.
    QStringList texts;
    for (const list_notice &notice : m_lists)
        if (!notice.failure.isEmpty())
            texts << notice.failure;
    for (const list_notice &notice : m_lists)
        if (!notice.aside.isEmpty())
            texts << notice.aside;
    // Joined by single spaces into one line: a not-applied failure and a runs-under-way aside give
    // that failure's text, a space, then the aside's text.
    return texts.join(QLatin1Char(' '));
}

held_calibration_write_notice::list_notice *held_calibration_write_notice::notice_of(const QString &path,
                                                                                     held_calibration_list *list)
{
    for (int index = 0; index < int(m_lists.size()); ++index) {
        if (m_lists[index].path == path) {
            *list = static_cast<held_calibration_list>(index);
            return &m_lists[index];
        }
    }
    return nullptr;
}
