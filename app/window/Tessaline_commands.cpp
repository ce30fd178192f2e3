// The main window's commands that act on displays or open the dialogs of
// other parts of the program. Each comes with the dialog or job it runs.
#include "app/window/Tessaline.h"

#include "app/window/KQ_About_Dialog.h"
#include "app/window/icc_profile_command.h"
#include "app/window/logged_warning.h"
#include "app/window/url_opener.h"
#include "colour/CAdjustValue.h"
#include "control_panel/kq_monitor_control_panel_dialog.h"
#include "controller/MasterControl.h"
#include "controller/display_commands.h"
#include "controller/display_layout_item.h"
#include "controller/layout_manager.h"
#include "controller/master_globals.h"
#include "dialogs/KQ_Information_Dialog.h"
#include "dialogs/KQ_Preferences_Dialog.h"
#include "dialogs/KQ_update_factory_color_calibration_dialog.h"
#include "dialogs/kq_calibration_offset_dialog.h"
#include "dialogs/set_calibration_order_dialog.h"
#include "icc/write_icc_display_profile.h"
#include "jobs/job_list_item.h"
#include "jobs/job_task_type.h"
#include "jobs/ui/KQ_multithreaded_operation_progress_dialog.h"
#include "jobs/ui/run_job_set.h"
#include "layout_setup/KQ_tile_matrix_wizard.h"
#include "layout_setup/layout_wizard_command.h"
#include "shell/folders.h"
#include "shell/preferences.h"
#include "shell/string_resource.h"
#include "shell/ui/error_messages.h"
#include "shell/ui/file_dialogs.h"
#include "shell/ui/message_boxes.h"
#include "ui_Tessaline.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDialog>
#include <QFileInfo>
#include <QUrl>

namespace {

// Ids looked up with string_resource below: the file-type filter and the caption of the profile's
// save dialog.
constexpr int kIccProfileFilterId = 23;
constexpr int kSaveIccProfileCaptionId = 24;

// A status of 0 means success in every command here, so callers can pass any result code straight
// in and only a nonzero one brings up an error message.
void show_status(QWidget *parent, int status)
{
    if (status != 0)
        show_error_message(parent, status, false, false, false);
}

} // namespace

void Tessaline::on_actionGenerate_ICC_Display_Profile_triggered()
{
    display_layout_item item;
    CAdjustValue record;
    // The profile needs both the layout item at the selected index and that display's stored
    // record; if either is missing, the command ends quietly, before any folder is made or dialog
    // is shown.
    if (layout().get_item(m_selectedIndex, item) != 0 || !look_up_display_record(records(), item, record))
        return;
    // The dialog opens in the proposed folder only when it exists; one that
    // cannot be made is said before it opens elsewhere.
    QString failed;
    if (const int error = make_folders(common_documents_folder(), &failed)) {
        const QString text = tr("The folder \"%1\" could not be made: %2. Choose another folder for the profile.")
                                 .arg(QDir::toNativeSeparators(failed), qt_error_string(error));
        show_logged_warning(this, text, false);
    }
    const QString chosen = get_save_file_name(this, string_resource(kSaveIccProfileCaptionId),
                                              proposed_icc_profile_path(common_documents_folder(), item),
                                              string_resource(kIccProfileFilterId));
    // An empty name means the operator cancelled the save dialog; nothing is written and no
    // message is shown.
    if (chosen.isEmpty())
        return;
    // The write fills this local profile, which goes away when the command returns; what stays is
    // the file, and the write's result code goes to show_status.
    CIccProfile profile;
    const bool adobe_cmm = true;
    show_status(this, write_icc_display_profile(
                          profile, icc_profile_request(icc_profile_path(chosen), item, record, g_master->getTarget()),
                          adobe_cmm));
}

void Tessaline::on_actionPreferences_triggered()
{
    KQ_Preferences_Dialog dialog(this);
    // A cancelled dialog leaves everything as it was; only an accepted one refreshes what reads
    // the preferences.
    if (dialog.exec() != QDialog::Accepted)
        return;
    updateControlsStatus();
    emit updateTargetInfo();
    refresh_information_dialog();
    // Without a preferences object the zoom menu check and the view keep their current state.
    if (const CPreferences *prefs = preferences()) {
        // setChecked does not trigger the action: the view follows by hand.
        const bool expand = prefs->GetExpandMainView();
        m_ui->actionZoom_main_view->setChecked(expand);
        zoom_main_view(expand);
    }
}

void Tessaline::on_actionLayout_triggered()
{
    // The records of the displays stay: a display keeps its record when it
    // reappears in the new layout.
    if (run_layout_wizard(layout()) != QDialog::Accepted)
        return;
    // The wall view is built again because the layout it draws has changed; only then are the
    // docks shown again.
    create_central_widget();
    reshowDocks();
}

void Tessaline::on_actionSet_Calibration_Order_triggered()
{
    set_calibration_order_dialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The new order can change the positions the wall view and the docks show, so this rebuilds as
    // the layout wizard does and then refreshes as the Preferences dialog does.
    create_central_widget();
    reshowDocks();
    updateControlsStatus();
    emit updateTargetInfo();
    refresh_information_dialog();
}

void Tessaline::on_actionTile_Matrix_Wizard_triggered()
{
    KQ_tile_matrix_wizard wizard(layout(), this);
    wizard.exec();
}

void Tessaline::on_actionCalibration_Target_Offset_triggered()
{
    kq_calibration_offset_dialog dialog(selected_display_index(), this);
    dialog.exec();
}

void Tessaline::on_actionDisplay_Settings_triggered()
{
    kq_monitor_control_panel_dialog dialog(selected_display_index(), this);
    dialog.exec();
    // Whatever display the dialog was opened for, the selection is sent back to the first position
    // once the dialog closes.
    emit select_first_position();
}

void Tessaline::on_actionUpdate_Factory_Color_Calibration_triggered()
{
    KQ_update_factory_color_calibration_dialog dialog(this);
    dialog.exec();
}

void Tessaline::on_actionAbout_triggered()
{
    KQ_About_Dialog dialog(this);
    dialog.exec();
}

void Tessaline::on_actionCheck_for_updates_triggered()
{
    // The flag is cleared before the check starts, so this check counts as asked for by the
    // operator rather than as the automatic one.
    m_automaticUpdateCheck = false;
    check_for_updates();
}

void Tessaline::on_actionUser_s_Guide_triggered()
{
    // The desktop reports success for a file that is not there; look first.
    const QString guide = QCoreApplication::applicationDirPath() + QStringLiteral("/Users Guide.pdf");
    if (QFileInfo(guide).isFile() && open_url(QUrl::fromLocalFile(guide)))
        return;
    // With the path the user can open the file by hand; escaped, since a
    // folder name may look like markup.
    show_notice_box(this,
                    tr("Unable to open the User's Guide file.<br><br>Unable to find the file, or the system does not "
                       "recognize the .pdf file extension.")
                        + QStringLiteral("<br><br>") + QDir::toNativeSeparators(guide).toHtmlEscaped(),
                    nullptr, QMessageBox::Information, false, false);
}

// Builds one job set with a single task, run on the positions the layout returns from
// get_display_indexes(false, true) and titled with |title|. It then emits out_updateControlsStatus
// so the docks' controls follow the jobs.
void Tessaline::runJobOnEveryDisplay(int task, const QString &title)
{
    job_set set;
    set.job_template.task_list = {task};
    set.positions = layout().get_display_indexes(false, true);
    set.text = title;
    run_job_set(set);
    emit out_updateControlsStatus();
}

void Tessaline::verify_Monitor_Firmware()
{
    runJobOnEveryDisplay(JOB_TASK_CHECK_CAPABILITIES_FULL, tr("Verifying Monitor Firmware"));
}

void Tessaline::verify_RS232_COM_Port()
{
    runJobOnEveryDisplay(JOB_TASK_LUT_READ_TEST, tr("Verifying RS232 COM Port"));
}

void Tessaline::runDisplayCommand(int index, display_command command, int value)
{
    display_layout_item item;
    basic_monitor *monitor = g_master->getMonitor();
    // Without the controller's monitor or a layout item at |index|, nothing is sent and no message
    // is shown.
    if (!monitor || layout().get_item(index, item) != 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int status = run_display_command(*monitor, item, command, value);
    // The wait cursor is restored before any error box, so the message is not shown under a busy
    // cursor.
    QApplication::restoreOverrideCursor();
    show_status(this, status);
}

void Tessaline::identify_display(int index)
{
    runDisplayCommand(index, display_command::identify, 0);
}

void Tessaline::power_on_display(int index, int state)
{
    runDisplayCommand(index, display_command::power, state);
}

void Tessaline::set_osd_orientation(int index, int value)
{
    runDisplayCommand(index, display_command::osd_orientation, value);
}

void Tessaline::show_information_dialog()
{
    KQ_Information_Dialog *dialog = g_information_dialog;
    // Without the shared information dialog the command does nothing.
    if (!dialog)
        return;
    CPreferences *prefs = preferences();
    // The command toggles: a visible dialog has its place kept in the preferences and is closed.
    if (dialog->isVisible()) {
        if (prefs)
            prefs->SetInformationDialogGeometry(dialog->saveGeometry());
        dialog->close();
        return;
    }
    // A place counts as kept only when there are preferences and they hold a non-empty geometry.
    const bool placed = prefs && !prefs->GetInformationDialogGeometry().isEmpty();
    if (placed)
        dialog->restoreGeometry(prefs->GetInformationDialogGeometry());
    dialog->show();
    // Until the operator gives it a place, it shows as much of the wall as fits.
    if (!placed)
        dialog->fit_to_screen();
    dialog->activateWindow();
}

void Tessaline::refresh_information_dialog()
{
    // Safe to call before the shared dialog exists; it then does nothing.
    if (g_information_dialog)
        g_information_dialog->update_info();
}

void Tessaline::itemMenuAboutToShow()
{
    // The dialog can be closed without this menu, so the check mark is set from its visibility
    // each time the menu is about to open.
    m_ui->action_Information_Window->setChecked(g_information_dialog && g_information_dialog->isVisible());
}
