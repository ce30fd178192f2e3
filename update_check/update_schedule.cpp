/*
 * Decides whether the start-up update check is due and stores the time of each check that got an
 * answer.
 */
#include "update_check/update_schedule.h"

#include "shell/preferences.h"
#include "update_check/update_check_result.h"

#include <QDateTime>

bool automatic_update_check_due(const CPreferences &preferences, const QDateTime &now)
{
    if (!preferences.GetAutoCheckForUpdates())
        return false;
    const QDateTime last = preferences.GetLastUpdateCheck();
    // A null time means no check ever succeeded; daysTo counts whole days, so a check 14 or more
    // days back makes the next one due.
    return last.isNull() || last.daysTo(now) >= kUpdateCheckIntervalDays;
}

bool record_update_check(CPreferences &preferences, int kind, bool automatic, const QDateTime &now)
{
    if (kind == kUpdateAvailable || kind == kUpdateUpToDate)
        preferences.SetLastUpdateCheck(now);
    return !automatic || kind == kUpdateAvailable;
}
