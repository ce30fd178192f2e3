/*
 * Builds the translated message a task shows when the display refused to take back a setting, or
 * the save, that a crash-cut job had found on it: the refusal, the write's error text, then what
 * the operator can do, joined by single spaces.
 */
#include "jobs/cut_run_words.h"

#include "display_protocol/found_controls.h"
#include "display_protocol/link_change_record.h"
#include "shell/error_code_table.h"

#include <QCoreApplication>

namespace {

const char kContext[] = "cut_run_words";

QString tr(const char *text)
{
    return QCoreApplication::translate(kContext, text);
}

// The save control has its own sentence; any other control is named by found_controls::name_of and
// given in upper-case hex padded to three digits, so code 16 shows as 0x010.
QString refused(int control)
{
    if (control == link_change_record::kSaveControl)
        return tr("The display did not save the settings it was given back, which it had saved before the program "
                  "ended unexpectedly during a job on it.");
    return tr("The display did not take back the %1 (control 0x%2) it had before the program ended unexpectedly "
              "during a job on it.")
        .arg(found_controls::name_of(control), QString::number(control, 16).toUpper().rightJustified(3, '0'));
}

} // namespace

QString cut_run_not_given_back_text(int control, int status)
{
    return refused(control) + QLatin1Char(' ') + error_code_text(status) + QLatin1Char(' ')
           + tr("Until it does, it keeps what that job left on it (a test patch, a dark backlight), and the next "
                "task on it tries again first. Check that the display is on and its controls are not locked, then "
                "run the task again.");
}
