/*
 * Builds the failed result and picks the result a batch ends with.
 */
#include "update_check/update_check_result.h"

#include "update_check/update_init_info.h"

#include <QCoreApplication>

update_check_result unreachable_update_result(const update_init_info &info, const QString &reason)
{
    return {-1, kUpdateServerUnreachable, info.error_message.arg(reason)};
}

update_check_result best_update_result(const QList<update_check_result> &results,
                                       const update_init_info &info)
{
    if (results.isEmpty())
        return unreachable_update_result(
            info, QCoreApplication::translate("checkForSoftwareUpdates", "No update address to ask"));
    const update_check_result *best = &results.first();
    for (const update_check_result &result : results) {
        // Strict > keeps the earliest of equal builds: for builds 5, 7, 7 the first 7 wins.
        if (result.build > best->build)
            best = &result;
    }
    return *best;
}
