#include "app/window/project_backups.h"

#include "shell/kept_copy.h"
#include "shell/string_resource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

QString base_name_of(const QString &project_path)
{
    return QFileInfo(project_path).completeBaseName();
}

// The copies in |folder| whose project's base name |belongs| accepts, least
// recently written first. Only names of exactly the copy form count, so
// copies set aside count for no project. The order is that of modification
// times: the time stamp in a name is local time without its offset, which
// misorders copies across the end of summer time or a change of time zone.
// A copy dated ahead of the clock (written while it ran fast, or copied from
// a machine whose clock is ahead) ranks below every copy dated now or
// earlier: otherwise it would outrank each copy written from now on until
// the clock caught up with it, the limit removing each new copy and the
// restore opening the stale one. Equal times are ordered by name, so that
// the order never depends on how the folder lists them.
QFileInfoList copies_in(const QString &folder, const std::function<bool(const QString &)> &belongs)
{
    const QRegularExpression copy_name(
        QStringLiteral("^%1(.*)_\\d{4}-\\d{2}-\\d{2}T\\d{6}%2$")
            .arg(QRegularExpression::escape(string_resource(string_id::kBackupFilePrefix)),
                 QRegularExpression::escape(string_resource(string_id::kProjectFileExtension))));
    QFileInfoList copies;
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::Files, QDir::NoSort)) {
        const QRegularExpressionMatch name = copy_name.match(entry.fileName());
        if (name.hasMatch() && belongs(name.captured(1)))
            copies.append(entry);
    }
    const QDateTime now = QDateTime::currentDateTime();
    std::sort(copies.begin(), copies.end(), [&now](const QFileInfo &a, const QFileInfo &b) {
        const QDateTime a_time = a.lastModified();
        const QDateTime b_time = b.lastModified();
        const bool a_ahead = a_time > now;
        const bool b_ahead = b_time > now;
        if (a_ahead != b_ahead)
            return a_ahead;
        return a_time != b_time ? a_time < b_time : a.fileName() < b.fileName();
    });
    return copies;
}

} // namespace

QString backup_copy_path(const QString &folder, const QString &project_path, const QDateTime &when)
{
    const QString stamp = when.toString(Qt::ISODate).remove(QLatin1Char(':'));
    return QStringLiteral("%1%2%3_%4%5")
        .arg(folder, string_resource(string_id::kBackupFilePrefix), base_name_of(project_path), stamp,
             string_resource(string_id::kProjectFileExtension));
}

QStringList backup_copies_of(const QString &folder, const QString &project_path)
{
    const QString base = base_name_of(project_path);
    QStringList names;
    for (const QFileInfo &copy : copies_in(folder, [&](const QString &copy_base) { return copy_base == base; }))
        names.append(copy.fileName());
    return names;
}

void prune_backup_copies(const QString &folder, const QString &project_path, const QString &written)
{
    const QStringList copies = backup_copies_of(folder, project_path);
    if (copies.size() <= kMaxBackupCopiesPerProject)
        return;
    const QString kept = QFileInfo(written).fileName();
    const QString oldest = copies.first() != kept ? copies.first() : copies.at(1);
    QFile::remove(QDir(folder).filePath(oldest));
}

unreadable_backup_copy set_aside_unreadable_copy(const QString &path, int status, const QString &open_error)
{
    unreadable_backup_copy copy{path, status, open_error, QString(), QString()};
    if (const int error = keep_copy_aside(path, status, &copy.aside))
        copy.aside_error = qt_error_string(error);
    return copy;
}

QString newest_readable_backup_copy(const QString &folder, const backup_copy_reader &read,
                                    QList<unreadable_backup_copy> *unreadable)
{
    QFileInfoList copies = copies_in(folder, [](const QString &) { return true; });
    std::reverse(copies.begin(), copies.end());
    for (const QFileInfo &copy : qAsConst(copies)) {
        const QString path = copy.absoluteFilePath();
        QString open_error;
        const int status = read(path, &open_error);
        if (status == 0)
            return path;
        unreadable->append(set_aside_unreadable_copy(path, status, open_error));
    }
    return QString();
}
