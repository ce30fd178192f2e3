#pragma once

#include <QString>

class CPreferences;

// What the start tells when the last load of |preferences| could not read
// its file: the defaults are in force, with the system's reason where it
// gave one, and where the file is kept, or why it could not be set aside
// and what follows from that. Empty when nothing was refused.
QString unreadable_preferences_text(const CPreferences &preferences);
