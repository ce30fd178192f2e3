#pragma once

#include <QLoggingCategory>

// Diagnostics of the update check: what a server or the network said in
// detail, where the user is told it in words. Warnings are on by default.
Q_DECLARE_LOGGING_CATEGORY(update_check_log)
