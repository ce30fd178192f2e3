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

QString refused(int control)
{
    if (control == link_change_record::kSaveControl)
        return tr("The display did not save the settings it was given back, as the job a crash cut off had saved "
                  "them.");
    return tr("The display did not take back its %1 (control 0x%2) as it was before a job that the program's "
              "unexpected end cut off changed it.")
        .arg(found_controls::name_of(control), QString::number(control, 16).toUpper().rightJustified(3, '0'));
}

} // namespace

QString cut_run_not_given_back_text(int control, int status)
{
    return error_code_text(status) + QLatin1Char(' ') + refused(control) + QLatin1Char(' ')
           + tr("Until it does, it shows what that job left on it (a test patch, a dark backlight), and each next "
                "task on it tries again first. Check that the display is on and its controls are not locked, then "
                "run the task again.");
}
