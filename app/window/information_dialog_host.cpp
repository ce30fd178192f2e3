/*
 * Creates the information dialog with the window as its parent, publishes it through
 * g_information_dialog, and keeps the window's and the dialog's selection in step in both
 * directions.
 */
#include "app/window/information_dialog_host.h"

#include "app/window/Tessaline.h"
#include "controller/master_globals.h"
#include "dialogs/KQ_Information_Dialog.h"

KQ_Information_Dialog *create_information_dialog(Tessaline &window)
{
    auto *dialog = new KQ_Information_Dialog(&window);
    g_information_dialog = dialog;
    // Clears the global only while it still points at this dialog, so a newer dialog's pointer is
    // not lost.
    QObject::connect(dialog, &QObject::destroyed, [dialog] {
        if (g_information_dialog == dialog)
            g_information_dialog = nullptr;
    });
    QObject::connect(&window, &Tessaline::selection_changed_out, dialog, &KQ_Information_Dialog::selection_changed);
    QObject::connect(dialog, &KQ_Information_Dialog::selection_changed_out, &window, &Tessaline::selection_changed);
    // Starts the dialog on the window's current selection, since the signal only tells of later
    // changes.
    dialog->selection_changed(window.selected_display_index());
    return dialog;
}
