#include "app/window/project_backups.h"

#include "app/services/string_resource.h"
#include "app/window/project_file.h"
#include "colour/stream_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

namespace {

QString base_name_of(const QString &project_path)
{
    return QFileInfo(project_path).completeBaseName();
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
    const QRegularExpression copy_name(
        QStringLiteral("^%1%2_\\d{4}-\\d{2}-\\d{2}T\\d{6}%3$")
            .arg(QRegularExpression::escape(string_resource(string_id::kBackupFilePrefix)),
                 QRegularExpression::escape(base_name_of(project_path)),
                 QRegularExpression::escape(string_resource(string_id::kProjectFileExtension))));
    // Time stamps sort by name; within the folder they are the only difference.
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    QStringList copies;
    for (const QString &name : names) {
        if (copy_name.match(name).hasMatch())
            copies.append(name);
    }
    return copies;
}

void prune_backup_copies(const QString &folder, const QString &project_path)
{
    const QStringList copies = backup_copies_of(folder, project_path);
    if (copies.size() > kMaxBackupCopiesPerProject)
        QFile::remove(QDir(folder).filePath(copies.first()));
}

unreadable_backup_copy set_aside_unreadable_copy(const QString &path, int status)
{
    unreadable_backup_copy copy{path, status, QString(), QString()};
    if (status == project_file::kErrOpen) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            copy.open_error = file.errorString();
    }
    const QString aside =
        path
        + (status == stream_record::kErrVersion ? QStringLiteral(".newer-version") : QStringLiteral(".unreadable"));
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = QFile::encodeName(aside);
    if (std::rename(from.constData(), to.constData()) == 0)
        copy.aside = aside;
    return copy;
}

QString newest_readable_backup_copy(const QString &folder, const std::function<int(const QString &)> &read,
                                    QList<unreadable_backup_copy> *unreadable)
{
    const QString all_copies = string_resource(string_id::kBackupFilePrefix) + QLatin1Char('*')
                               + string_resource(string_id::kProjectFileExtension);
    const QFileInfoList copies = QDir(folder).entryInfoList(QStringList{all_copies}, QDir::Files, QDir::Time);
    for (const QFileInfo &copy : copies) {
        const QString path = copy.absoluteFilePath();
        const int status = read(path);
        if (status == 0)
            return path;
        unreadable->append(set_aside_unreadable_copy(path, status));
    }
    return QString();
}
