/*
 * Lets the user set the calibration order of displays on a grid widget seeded with each layout
 * item's column and row. OK starts disabled, the grid's complete signal enables it and Reset
 * disables it again. On OK, the layout items are reordered by the grid's positions and written
 * back into the layout manager. Size and position are set when a polish request arrives, by
 * capping the scroll area to a third of the screen and centring the dialog.
 */
#include "dialogs/set_calibration_order_dialog.h"

#include "controller/MasterControl.h"
#include "controller/layout_manager.h"
#include "controller/master_globals.h"
#include "dialogs/calibration_order.h"
#include "shell/ui/dialog_screen_fit.h"
#include "ui_set_calibration_order_dialog.h"

#include <QScreen>
#include <QScrollBar>
#include <QStyle>

namespace {

// Without the global controller this is null, so the grid starts empty and OK writes nothing.
layout_manager *layout_model()
{
    return g_master ? g_master->getLayoutManager() : nullptr;
}

// Copies the items by index, and get_item's return value is not checked.
QList<display_layout_item> layout_items(const layout_manager &layout)
{
    QList<display_layout_item> items;
    for (int i = 0; i < layout.item_count(); ++i) {
        display_layout_item item;
        layout.get_item(i, item);
        items.append(item);
    }
    return items;
}

} // namespace

set_calibration_order_dialog::set_calibration_order_dialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::set_calibration_order_dialogClass>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    connect(ui->grid_widget, &KQ_set_display_order_grid_widget::complete, this, &set_calibration_order_dialog::complete);
    connect(ui->grid_widget, &KQ_set_display_order_grid_widget::ensurevistible, this,
            &set_calibration_order_dialog::ensurevistible);
    // Reset also reaches on_reset_pushButton_clicked through Qt's name-based auto-connection in
    // setupUi, which is what disables OK.
    connect(ui->reset_pushButton, &QPushButton::clicked, ui->grid_widget, &KQ_set_display_order_grid_widget::reset);

    QList<display_position> positions;
    if (const layout_manager *layout = layout_model()) {
        for (const display_layout_item &item : layout_items(*layout))
            positions.append({item.column, item.row});
    }
    ui->grid_widget->setInitalPositionList(positions);
    ui->ok_pushButton->setEnabled(false);
    fit_dialog_to_screen(*this);
}

set_calibration_order_dialog::~set_calibration_order_dialog() = default;

bool set_calibration_order_dialog::event(QEvent *event)
{
    // The request is handled from the event loop, once the grid is filled;
    // the polish itself can come while the form is still being built.
    if (event->type() == QEvent::PolishRequest)
        update_size();
    return QDialog::event(event);
}

void set_calibration_order_dialog::complete()
{
    ui->ok_pushButton->setEnabled(true);
}

void set_calibration_order_dialog::on_reset_pushButton_clicked()
{
    ui->ok_pushButton->setEnabled(false);
}

void set_calibration_order_dialog::on_ok_pushButton_clicked()
{
    if (layout_manager *layout = layout_model()) {
        QList<display_layout_item> reordered;
        // Items are written back only when reorder_by_positions succeeds, but the dialog is
        // accepted either way.
        if (reorder_by_positions(layout_items(*layout), ui->grid_widget->positionList(), reordered)) {
            for (int n = 0; n < reordered.size(); ++n)
                layout->set_item(n, reordered[n], false);
        }
    }
    accept();
}

void set_calibration_order_dialog::on_cancel_pushButton_clicked()
{
    reject();
}

void set_calibration_order_dialog::ensurevistible(QWidget *childWidget)
{
    ui->scrollArea->ensureWidgetVisible(childWidget, 0, 0);
}

void set_calibration_order_dialog::update_size()
{
    // Uses the parent's screen when there is a parent, so the dialog centres over the window it
    // belongs to.
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // A zero-width screen area gives no size to cap against, so the dialog is only centred.
    if (available.width() == 0) {
        move(available.center() - rect().center());
        return;
    }
    // The grid with the margins of the widget that holds it in the scroll
    // area: the grid alone would leave the margins to the scroll bars.
    const QSize grid = ui->scrollArea->widget()->sizeHint();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    int width = grid.width();
    int height = grid.height();
    // Each side is capped at a third of the available area, and a capped side brings a scroll bar
    // that takes room on the other side. For example, with 1080 pixels of available height, a grid
    // 500 tall is cut to 360 and the width grows by the scroll bar extent. A width cap replaces
    // the width outright. It tests the uncapped grid width, so the bar added by a height cap
    // cannot trigger it.
    if (height > available.height() / 3) {
        height = available.height() / 3;
        width += scrollBar;
    }
    if (grid.width() > available.width() / 3) {
        width = available.width() / 3;
        height += scrollBar;
    }
    // The minimum size set on the scroll area is what lets adjustSize grow the dialog before it is
    // centred.
    ui->scrollArea->setMinimumSize(width, height);
    adjustSize();
    move(available.center() - rect().center());
}
