/*
 * Asks a yes/no warning question unless the preferences say that message is suppressed, and
 * returns true without asking when it is.
 */
#include "dialogs/suppressible_confirmation.h"

#include "controller/MasterControl.h"
#include "controller/master_globals.h"
#include "shell/preferences.h"
#include "shell/string_resource.h"
#include "shell/ui/message_boxes.h"

bool confirm_unless_suppressed(QWidget *parent, int message_id, int text_id)
{
    CPreferences *preferences = g_master ? g_master->getPreferences() : nullptr;
    if (preferences && preferences->IsMessageSuppressed(message_id))
        return true;
    // The box starts with its don't-show option set and may clear it through the pointer. If it is
    // still set afterwards, the message is suppressed even after a No. Without preferences,
    // nothing is remembered.
    bool dont_show = true;
    const int answer = show_message_box(parent, string_resource(text_id), &dont_show,
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Warning,
                                        false, false);
    if (dont_show && preferences)
        preferences->SuppressMessage(message_id);
    return answer == QMessageBox::Yes;
}
