/*
 * At start, shows a warning box for each of the two lists whose file its load refused, the
 * not-applied list first.
 */
#include "app/window/held_calibration_start_report.h"

#include "app/window/logged_warning.h"
#include "controller/held_calibration.h"
#include "controller/held_calibration_store.h"

namespace {

void report_unread_file(held_calibration_list list, const held_calibration_store &read)
{
    // Empty when the store's load refused nothing, so a list read well shows no box.
    const QString refused = held_calibration_file_refused_text(list, read);
    if (refused.isEmpty())
        return;
    show_logged_warning(nullptr, refused, false);
}

} // namespace

void report_unread_held_calibration_files(const held_calibration_store &not_applied,
                                          const held_calibration_store &runs_last_run)
{
    // Each list is checked on its own, so both lists failing give two boxes.
    report_unread_file(held_calibration_list::not_applied, not_applied);
    report_unread_file(held_calibration_list::runs_under_way, runs_last_run);
}
