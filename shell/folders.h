#pragma once

#include <QString>

// The program's folders. Everything it keeps lives below the user's
// documents folder: <documents>/Varkel/Tessaline holds the preferences file,
// its Projects/ folder the projects and Projects/backups/ their backups.

// Makes |folder| and each missing folder above it, one level at a time, so
// that a failure is the failing call's own: 0, or its error number (a full
// disk, a quota, a name too long, a file where a folder belongs), with the
// part that could not be made in |failed| when given.
int make_folders(const QString &folder, QString *failed = nullptr);

// The folder the program file lives in (also before the application object
// exists).
QString program_folder();

// The user's documents folder (honours HOME and the XDG user directories);
// the program's own folder when none can be found.
QString common_documents_folder();

// <documents>/<company>/<application>, without a trailing slash.
QString application_data_folder();

// <application data>/Projects/ and <application data>/Projects/backups/.
// An empty string when the documents folder is unknown, or when the folder
// does not exist and |create| is false or creating it failed.
// For the backups folder, |reason|, when given, receives the system's reason
// why it could not be made.
QString projects_folder(bool create);
QString backups_folder(bool create, QString *reason = nullptr);
