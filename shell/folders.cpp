/*
 * Resolves the program's folders from the documents folder down and creates them on request.
 * folder_below_documents puts a relative name below the application data folder.
 * existing_or_created returns that path when it is a directory, or makes it with make_folders and
 * passes the system's error text back through |reason|.
 */
#include "shell/folders.h"

#include "shell/string_resource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

#include <sys/stat.h>

namespace {

QString existing_or_created(const QString &folder, bool create, QString *reason)
{
    if (QFileInfo(folder).isDir())
        return folder;
    if (!create)
        return QString();
    if (const int error = make_folders(folder)) {
        if (reason)
            *reason = qt_error_string(error);
        return QString();
    }
    return folder;
}

QString folder_below_documents(const QString &relative, bool create, QString *reason = nullptr)
{
    // An empty documents path gives an empty result here, even when |create| is set.
    if (common_documents_folder().isEmpty())
        return QString();
    return existing_or_created(application_data_folder() + relative, create, reason);
}

} // namespace

int make_folders(const QString &folder, QString *failed)
{
    const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
    // Walks the cleaned absolute path one slash at a time, starting past the leading slash. For
    // /a/b/c it makes /a, then /a/b, then /a/b/c once end is -1 and the loop ends.
    for (int end = absolute.indexOf(QLatin1Char('/'), 1);; end = absolute.indexOf(QLatin1Char('/'), end + 1)) {
        const QString part = end < 0 ? absolute : absolute.left(end);
        // EEXIST is accepted, so folders that already exist are passed over, and any other error
        // stops at the first part that failed. The mode 0777 is narrowed by the process umask.
        if (::mkdir(QFile::encodeName(part).constData(), S_IRWXU | S_IRWXG | S_IRWXO) != 0 && errno != EEXIST) {
            // errno is saved at once, before any later call can overwrite it.
            const int error = errno;
            if (failed)
                *failed = part;
            return error;
        }
        if (end < 0)
            break;
    }
    // The last part may have stood there already, as a file.
    struct stat made {};
    // The result is stat's errno when stat fails, ENOTDIR when something other than a directory
    // holds the name, and 0 otherwise.
    const int error = ::stat(QFile::encodeName(absolute).constData(), &made) != 0 ? errno
                      : S_ISDIR(made.st_mode)                                     ? 0
                                                                                  : ENOTDIR;
    if (error != 0 && failed)
        *failed = absolute;
    return error;
}

QString program_folder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before QCoreApplication exists, the /proc/self/exe link is resolved to the executable's real
    // path, and its folder is taken.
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
    // The backups path is the projects name followed by "backups/", so it nests inside the
    // projects folder.
    return folder_below_documents(string_resource(string_id::kProjectsFolderName)
                                      + QStringLiteral("backups/"),
                                  create, reason);
}
