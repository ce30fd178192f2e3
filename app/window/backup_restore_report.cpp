#include "app/window/backup_restore_report.h"

#include "app/window/project_file.h"
#include "colour/stream_record.h"
#include "shell/error_code_table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

const char kContext[] = "project_backups";

QString tr(const char *text)
{
    return QCoreApplication::translate(kContext, text);
}

// In the order they are told.
enum fate { kNewer, kUnopened, kDamaged, kNotSetAside, kFateCount };

fate fate_of(const unreadable_backup_copy &copy)
{
    if (copy.aside.isEmpty())
        return kNotSetAside;
    if (copy.status == stream_record::kErrVersion)
        return kNewer;
    return copy.status == project_file::kErrOpen ? kUnopened : kDamaged;
}

struct fate_text {
    const char *heading; // %1: how many copies
    bool reasons;        // each name with why it could not be read
};

// By fate.
const fate_text kFates[kFateCount] = {
    {QT_TRANSLATE_NOOP("project_backups", "Backup copies that a newer version of this program may have written, "
                                          "kept under names ending in \".newer-version\" (%L1):"),
     false},
    {QT_TRANSLATE_NOOP("project_backups",
                       "Backup copies that cannot be opened, set aside under names ending in \".unreadable\" (%L1):"),
     true},
    {QT_TRANSLATE_NOOP("project_backups",
                       "Damaged backup copies, set aside under names ending in \".unreadable\" (%L1):"),
     false},
    {QT_TRANSLATE_NOOP("project_backups", "Backup copies that could not be set aside (%L1):"), true},
};

// What the status code alone does not say: the system's reason for an open
// that failed, the likely cause of a version this program cannot read.
QString further_reason(const unreadable_backup_copy &copy)
{
    if (!copy.open_error.isEmpty())
        return tr("The system says: %1.").arg(copy.open_error);
    if (copy.status == stream_record::kErrVersion)
        return tr("A newer version of this program may have written it.");
    return QString();
}

// Why a copy that was not set aside stays where it is.
QString not_set_aside(const unreadable_backup_copy &copy)
{
    return copy.aside_error.isEmpty() ? tr("It could not be set aside.")
                                      : tr("It could not be set aside: %1.").arg(copy.aside_error);
}

// |first| and |second| with |separator| between, or |first| alone.
QString joined(const QString &first, QChar separator, const QString &second)
{
    return second.isEmpty() ? first : first + separator + second;
}

// A copy's line under its heading: the name it is kept under, which starts
// with the name it had, and with |reasons| what is wrong with it and, when
// it stays where it was, why.
QString copy_line(const unreadable_backup_copy &copy, bool reasons)
{
    const QString name = QFileInfo(copy.aside.isEmpty() ? copy.path : copy.aside).fileName();
    if (!reasons)
        return name;
    QString line = joined(project_file::read_error_text(copy.status), QLatin1Char(' '), further_reason(copy));
    if (copy.aside.isEmpty())
        line = joined(line, QLatin1Char(' '), not_set_aside(copy));
    return name + QStringLiteral(": ") + line;
}

// The heading of |which|, then the first few of its copies.
QString fate_section(const fate_text &which, const QList<unreadable_backup_copy> &copies)
{
    QStringList lines{tr(which.heading).arg(copies.size())};
    for (int i = 0; i < copies.size() && i < kBackupCopiesNamedPerFate; ++i)
        lines << copy_line(copies.at(i), which.reasons);
    if (copies.size() > kBackupCopiesNamedPerFate)
        lines << tr("and %L1 more, named in the details.").arg(copies.size() - kBackupCopiesNamedPerFate);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString unreadable_copy_detail(const unreadable_backup_copy &copy)
{
    const QString outcome =
        copy.aside.isEmpty() ? not_set_aside(copy) : tr("It is kept as %1").arg(QDir::toNativeSeparators(copy.aside));
    return joined(project_file::read_failure_text(copy.status, copy.path), QLatin1Char('\n'), further_reason(copy))
           + QLatin1Char('\n') + outcome;
}

backup_restore_report make_backup_restore_report(const QString &restored,
                                                 const QList<unreadable_backup_copy> &unreadable)
{
    QStringList parts;
    if (restored.isEmpty()) {
        parts << tr("This application may have been incorrectly shut down, but no backup copy could be opened.");
    } else {
        parts << error_code_text(project_file::kBackupRestored)
              << tr("Restored copy: %1").arg(QDir::toNativeSeparators(restored));
    }
    for (int which = 0; which < kFateCount; ++which) {
        QList<unreadable_backup_copy> copies;
        for (const unreadable_backup_copy &copy : unreadable) {
            if (fate_of(copy) == which)
                copies.append(copy);
        }
        if (!copies.isEmpty())
            parts << fate_section(kFates[which], copies);
    }
    QStringList details;
    for (const unreadable_backup_copy &copy : unreadable)
        details << unreadable_copy_detail(copy);
    return {parts.join(QStringLiteral("\n\n")), details.join(QStringLiteral("\n\n"))};
}
