#include "app/window/shutdown_marker.h"

#include "app/window/main_window_log.h"
#include "shell/kept_copy.h"
#include "shell/regular_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace shutdown_marker {

namespace {

const char kKey[] = "shutdown_error";
const char kContext[] = "shutdown_marker";

QString tr(const char *text)
{
    return QCoreApplication::translate(kContext, text);
}

// Whether the store may open |path|: a missing file it makes itself. When
// not, the reason in |reason|. The file is the program's own: a link in its
// place, even to a regular file, would have the store write over whatever
// it leads to.
bool usable(const QString &path, QString *reason)
{
    const QFileInfo entry(path);
    if (!entry.exists() && !entry.isSymLink())
        return true;
    QFile file(path);
    return open_regular_file(file, reason, symbolic_links::refused) == 0;
}

// What stood in the file's place, as it is told.
QString what_stood_there(const QString &path, const QString &reason)
{
    const QFileInfo entry(path);
    if (entry.isSymLink())
        return tr("The settings file (\"%1\") was a symbolic link to \"%2\", which the program does not follow: "
                  "the file it leads to is left as it was.")
            .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(entry.symLinkTarget()));
    return tr("The settings file (\"%1\") could not be read: %2.").arg(QDir::toNativeSeparators(path), reason);
}

// Sets the refused file aside and says so: where it is kept, or why it stays.
QString set_aside(const QString &path, const QString &reason)
{
    const QString what = what_stood_there(path, reason);
    QString kept;
    const int error = keep_copy_aside(path, kRegularFileCannotOpen, &kept);
    const QString where =
        error == 0 ? tr("It is kept as \"%1\".").arg(QDir::toNativeSeparators(kept))
                   : tr("It could not be set aside: %1. Until it is moved, whether this run ends properly cannot "
                        "be noted either.")
                         .arg(qt_error_string(error));
    return tr("%1 %2 Whether the program was closed properly last time cannot be told, so it starts as after an "
              "incorrect shutdown: the newest backup copy, if there is one, is opened.")
        .arg(what, where);
}

} // namespace

QString settings_file_path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
           + QCoreApplication::organizationName() + QLatin1Char('/') + QCoreApplication::applicationName()
           + QStringLiteral(".conf");
}

bool read(QString *notice)
{
    if (notice)
        notice->clear();
    const QString path = settings_file_path();
    QString reason;
    if (!usable(path, &reason)) {
        const QString text = set_aside(path, reason);
        if (notice)
            *notice = text;
        return true;
    }
    const QSettings settings(path, QSettings::IniFormat);
    return settings.value(QLatin1String(kKey), false).toBool();
}

void write(bool unclean)
{
    const QString path = settings_file_path();
    QString reason;
    if (!usable(path, &reason)) {
        qCWarning(main_window_log).noquote()
            << QStringLiteral("shutdown mark %1 not written to \"%2\": %3")
                   .arg(unclean ? QStringLiteral("set") : QStringLiteral("clear"), path, reason);
        return;
    }
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QLatin1String(kKey), unclean);
    settings.sync();
}

} // namespace shutdown_marker
