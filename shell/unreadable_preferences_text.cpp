/*
 * Builds the start-up message for a preferences file that could not be read, translated in the
 * "preferences" context. It names the file and adds the system's reason when there is one. It ends
 * with either where the file was set aside or the error that kept it in place.
 */
#include "shell/unreadable_preferences_text.h"

#include "shell/preferences.h"

#include <QCoreApplication>
#include <QDir>

namespace {

const char kContext[] = "preferences";

QString tr(const char *text)
{
    return QCoreApplication::translate(kContext, text);
}

// Where the file went, or why it stays.
QString whereabouts(const CPreferences &preferences)
{
    // A kept path wins over the keep error, so the second sentence appears only when setting the
    // file aside failed.
    if (!preferences.GetKeptPath().isEmpty())
        return tr("The file is kept as \"%1\".").arg(QDir::toNativeSeparators(preferences.GetKeptPath()));
    return tr("The file could not be set aside: %1. It stays as it is and is never written over: the program "
              "tries again to set it aside when it closes, and saves the preferences only if it can.")
        .arg(preferences.GetKeepError());
}

} // namespace

QString unreadable_preferences_text(const CPreferences &preferences)
{
    // Either a kept path or the unreadable flag is enough to produce text.
    if (preferences.GetKeptPath().isEmpty() && !preferences.HasUnreadableFile())
        return QString();
    const QString reason = preferences.GetUnreadableReason();
    // Example: the reason "Permission denied" gives "could not be read: Permission denied", and an
    // empty reason leaves just "could not be read".
    const QString why = reason.isEmpty() ? QString() : QStringLiteral(": ") + reason;
    return tr("The preferences file (\"%1\") could not be read%2, so the default preferences are used. %3")
        .arg(QDir::toNativeSeparators(CPreferences::FilePath()), why, whereabouts(preferences));
}
