#include "app/window/backup_write_notice.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("project_backups", text);
}

} // namespace

void backup_write_notice::set_project(const QString &project_path)
{
    if (project_path == m_project)
        return;
    m_project = project_path;
    m_warning.clear();
}

QString backup_write_notice::copy_failed(const QString &reason)
{
    if (!m_warning.isEmpty())
        return QString();
    const QString name = QFileInfo(m_project).fileName();
    m_warning = reason.isEmpty() ? tr("Backup copies of %1 cannot be written.").arg(name)
                                 : tr("Backup copies of %1 cannot be written. The system says: %2.").arg(name, reason);
    return m_warning;
}

QString backup_write_notice::copy_written()
{
    if (m_warning.isEmpty())
        return QString();
    m_warning.clear();
    return tr("Backup copies of %1 can be written again.").arg(QFileInfo(m_project).fileName());
}
