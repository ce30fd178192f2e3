/*
 * Lets the operator enter an address in a line edit. IP4Validator checks it as it is typed. The
 * layout manager's known addresses are offered as suggestions when a master controller exists, and
 * the address can also be picked from a browse dialog that replaces the text.
 */
#include "layout_setup/KQ_display_layout_ipaddress_select_widget.h"

#include "controller/MasterControl.h"
#include "controller/layout_manager.h"
#include "controller/master_globals.h"
#include "layout_setup/CProjectorBrowseDlg.h"
#include "layout_setup/IP4Validator.h"

#include <QCompleter>

namespace {

constexpr int kAddressWidthInCharacters = 24;
constexpr int kLargeScreenDisplays = 2;

} // namespace

KQ_display_layout_ipaddress_select_widget::KQ_display_layout_ipaddress_select_widget(QWidget *parent)
    : QWidget(parent)
{
    ui.setupUi(this);
    ui.ip_address_lineEdit->setValidator(new IP4Validator(this));
    // Without a controller or layout manager the field still works, only without suggestions.
    if (g_master && g_master->getLayoutManager()) {
        auto *completer = new QCompleter(g_master->getLayoutManager()->get_ip_address_list(), this);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        // Unfiltered popup mode lists every known address, not only those that match what has been
        // typed.
        completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        ui.ip_address_lineEdit->setCompleter(completer);
    }
    // Equal minimum and maximum pin the width: with a 7 px average character, 24 × 7 = 168 px.
    const int width = kAddressWidthInCharacters * ui.ip_address_lineEdit->fontMetrics().averageCharWidth();
    ui.ip_address_lineEdit->setMinimumWidth(width);
    ui.ip_address_lineEdit->setMaximumWidth(width);
}

void KQ_display_layout_ipaddress_select_widget::on_monitor_lan_search_pushButton_clicked()
{
    CProjectorBrowseDlg dialog(this, kLargeScreenDisplays);
    // The text is replaced only on Accept, so cancelling keeps whatever was typed.
    if (dialog.exec() == QDialog::Accepted)
        ui.ip_address_lineEdit->setText(dialog.GetSelectedIPAddress());
}
