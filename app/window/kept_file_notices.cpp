/*
 * Keeps one record per kept file, in the order kept: its path, its kind, the reason and text of
 * the failure that stands, and the text of what went aside. Each event updates its record and
 * returns what is newly to be said, or empty when nothing is. summary and details read all records
 * for the label's one line and its tooltip. Paths never kept, or dropped, get empty from every
 * event.
 */
#include "app/window/kept_file_notices.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("kept_file_notices", text);
}

// Called only with count above zero, so reasons has at least one entry. A single shared reason is
// quoted; an empty shared reason is left out; differing reasons are not listed.
QString unwritten_phrase(int count, const QStringList &reasons)
{
    const QString files = count == 1 ? tr("1 file the program keeps cannot be written")
                                     : tr("%1 files the program keeps cannot be written").arg(count);
    if (reasons.size() > 1)
        return tr("%1, for different reasons").arg(files);
    if (reasons.first().isEmpty())
        return files;
    return tr("%1: %2").arg(files, reasons.first());
}

QString aside_phrase(int count)
{
    return count == 1 ? tr("1 file set aside") : tr("%1 files set aside").arg(count);
}

} // namespace

void kept_file_notices::keep(const QString &path, kept_file_kind kind)
{
    // A path kept twice keeps its first kind and what stands of it.
    if (!file_at(path))
        m_files.push_back({path, kind, QString(), QString(), QString()});
}

void kept_file_notices::drop(const QString &path)
{
    m_files.erase(
        std::remove_if(m_files.begin(), m_files.end(), [&](const kept_file &file) { return file.path == path; }),
        m_files.end());
}

QString kept_file_notices::write_failed(const QString &path, const QString &reason, QString *changed)
{
    if (changed)
        changed->clear();
    kept_file *file = file_at(path);
    // The same failure again says nothing and changes nothing; a new reason on a standing failure
    // goes on below.
    if (!file || (!file->failure.isEmpty() && file->reason == reason))
        return QString();
    // Whether a failure already stood decides between a new warning and a quiet change.
    const bool standing = !file->failure.isEmpty();
    file->reason = reason;
    file->failure = kept_file_unwritten_text(file->kind, path, reason);
    if (!standing)
        return file->failure;
    // A standing failure whose reason changed: the new text goes only to |changed|, and the return
    // is empty, so it is not warned again.
    if (changed)
        *changed = file->failure;
    return QString();
}

QString kept_file_notices::written(const QString &path)
{
    kept_file *file = file_at(path);
    if (!file || file->failure.isEmpty())
        return QString();
    file->failure.clear();
    file->reason.clear();
    // The reason is cleared too, so a later failure with the same reason is said again as new.
    return kept_file_written_again_text(file->kind, path);
}

QString kept_file_notices::set_aside(const QString &path, const QString &kept_path, aside_entry_kind aside,
                                     const QString &link_target)
{
    kept_file *file = file_at(path);
    if (!file)
        return QString();
    file->aside = kept_file_set_aside_text(file->kind, path, kept_path, aside, link_target);
    return file->aside;
}

QString kept_file_notices::summary() const
{
    int failing = 0;
    int aside = 0;
    QStringList reasons;
    for (const kept_file &file : m_files) {
        if (!file.failure.isEmpty()) {
            ++failing;
            // Reasons are gathered without repeats: two files failing for one reason give one
            // reason, so the summary quotes it.
            if (!reasons.contains(file.reason))
                reasons << file.reason;
        }
        if (!file.aside.isEmpty())
            ++aside;
    }
    QStringList phrases;
    if (failing > 0)
        phrases << unwritten_phrase(failing, reasons);
    if (aside > 0)
        phrases << aside_phrase(aside);
    // For example, one failing file and two set aside give "1 file the program keeps cannot be
    // written: <reason>; 2 files set aside".
    return phrases.join(QStringLiteral("; "));
}

QStringList kept_file_notices::details() const
{
    QStringList texts;
    for (const kept_file &file : m_files)
        if (!file.failure.isEmpty())
            texts << file.failure;
    for (const kept_file &file : m_files)
        if (!file.aside.isEmpty())
            texts << file.aside;
    return texts;
}

kept_file_notices::kept_file *kept_file_notices::file_at(const QString &path)
{
    for (kept_file &file : m_files)
        if (file.path == path)
            return &file;
    return nullptr;
}
