#include "shell/folders.h"

#include "shell/string_resource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

#include <unistd.h>

namespace {

// Why |folder| cannot be made, as the system's error number: a part of its
// path that is a file, or a folder that refuses a new one inside. 0 when
// neither is found (another process may have changed it meanwhile).
int why_not_made(const QString &folder)
{
    const QFileInfo info(QDir::cleanPath(folder));
    if (info.exists())
        return info.isDir() ? 0 : ENOTDIR;
    const QString parent = info.absolutePath();
    if (parent == info.absoluteFilePath())
        return ENOENT;
    if (const int error = why_not_made(parent))
        return error;
    return ::access(QFile::encodeName(parent).constData(), W_OK | X_OK) == 0 ? 0 : errno;
}

QString existing_or_created(const QString &folder, bool create, QString *reason)
{
    if (QFileInfo(folder).isDir())
        return folder;
    if (!create)
        return QString();
    if (!QDir().mkpath(folder)) {
        if (reason) {
            const int error = why_not_made(folder);
            *reason = error != 0 ? qt_error_string(error) : QString();
        }
        return QString();
    }
    return folder;
}

QString folder_below_documents(const QString &relative, bool create, QString *reason = nullptr)
{
    if (common_documents_folder().isEmpty())
        return QString();
    return existing_or_created(application_data_folder() + relative, create, reason);
}

} // namespace

QString program_folder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

QString common_documents_folder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty())
        return documents;
    // The program's folder, not the program file itself.
    return program_folder();
}

QString application_data_folder()
{
    return common_documents_folder() + QLatin1Char('/') + string_resource(string_id::kCompanyName)
           + QLatin1Char('/') + string_resource(string_id::kApplicationName);
}

QString projects_folder(bool create)
{
    return folder_below_documents(string_resource(string_id::kProjectsFolderName), create);
}

QString backups_folder(bool create, QString *reason)
{
    return folder_below_documents(string_resource(string_id::kProjectsFolderName)
                                      + QStringLiteral("backups/"),
                                  create, reason);
}
