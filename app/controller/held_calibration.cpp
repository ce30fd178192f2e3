/*
 * Decides when a display is shown as not holding the calibration its record keeps, and gives the
 * translated label and advice for that state under one translation context.
 */
#include "app/controller/held_calibration.h"

#include "app/controller/display_layout_item.h"

#include <QCoreApplication>

namespace {

const char kContext[] = "held_calibration";

} // namespace

bool calibration_not_held(const display_layout_item &item, bool record_calibrated)
{
    // A running or waiting job hides the state, so it appears only once the display is idle.
    const bool idle = item.job_status.running == 0 && item.job_status.pending == 0;
    return item.calibration_not_held && idle && record_calibrated;
}

QString calibration_not_held_text()
{
    return QCoreApplication::translate(kContext, "Calibration\nnot applied");
}

QString calibration_not_held_advice()
{
    return QCoreApplication::translate(kContext,
                                       "The display does not hold its calibration: an operation that was cancelled "
                                       "or failed changed it or left it unfinished. Restore Calibration (Reset/Restore "
                                       "dock) writes it again, or calibrate the display again.");
}
