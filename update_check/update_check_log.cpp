/*
 * Defines the update-check logging category, with messages below warnings off by default.
 */
#include "update_check/update_check_log.h"

Q_LOGGING_CATEGORY(update_check_log, "tessaline.update", QtWarningMsg)
