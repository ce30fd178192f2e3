// "Apply to:": which displays the operations reach, and how the pages adapt
// to one or several targets.
#include "control_panel/kq_monitor_control_panel_dialog.h"

#include "control_panel/core/control_panel_tables.h"
#include "control_panel/core/control_targets.h"
#include "controller/layout_manager.h"
#include "display_protocol/basic_monitor.h"

#include <QApplication>
#include <QLabel>
#include <QStyleOptionComboBox>

#include <functional>

namespace {

// Reads the layout's items in index order and stops at the first index for which get_item reports
// non-zero. Each item's position in the list is therefore its layout index, which the display
// list's entries and target_indices rely on.
QList<display_layout_item> layout_items(const layout_manager &layout)
{
    QList<display_layout_item> items;
    display_layout_item item;
    for (int i = 0; layout.get_item(i, item) == 0; ++i)
        items << item;
    return items;
}

// Any name with no matching child of that type is skipped without notice, so a table may list
// widgets the form lacks.
template <typename Widget>
void for_each_named(QWidget *parent, const QStringList &names, const std::function<void(Widget *)> &act)
{
    for (const QString &name : names) {
        if (auto *widget = parent->findChild<Widget *>(name))
            act(widget);
    }
}

// A combo box sizes itself by the ink of its texts, a few pixels short of
// the room their letters take, and draws its text a pixel inside its field:
// the end of a long entry ("... (Bottom Right)") was cut. The box is made
// wide enough for its longest entry to read whole.
void fit_to_longest_entry(QComboBox &box)
{
    // The widest entry is measured by its advance, the room its letters take. Example: sizeHint
    // width 120, edit field 96, widest entry 110 gives a minimum of 120 + (110 + 2 − 96) = 136.
    // With a widest entry of 80 the excess is negative, so the minimum stays at 120. An empty box
    // also keeps its sizeHint width.
    int widest = 0;
    for (int i = 0; i < box.count(); ++i)
        widest = qMax(widest, box.fontMetrics().horizontalAdvance(box.itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(&box);
    // The field is measured at the box's natural size, so the excess is added to that size.
    option.rect = QRect(QPoint(), box.sizeHint());
    const int field =
        box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box).width();
    constexpr int kTextInset = 2;
    box.setMinimumWidth(option.rect.width() + qMax(0, widest + kTextInset - field));
}

} // namespace

int kq_monitor_control_panel_dialog::apply_to_kind() const
{
    const QVariant data = form.apply_to_select_type_comboBox->currentData();
    // When there is no current item or it carries no data, the kind falls back to individual
    // displays.
    return data.isValid() ? data.toInt() : control_targets::kIndividual;
}

// The new index is used directly as the kind. Each kind refills the display list and reselects the
// remembered display, row or column. Any other kind hides the list.
void kq_monitor_control_panel_dialog::on_apply_to_select_type_comboBox_currentIndexChanged(int index)
{
    int columns = 0, rows = 0;
    layout().get_size(columns, rows);
    QComboBox *list = form.apply_to_display_list_comboBox;
    list->show();
    {
        // Clearing the list emits currentIndexChanged(-1), and each refill emits more changes.
        // Unblocked, the list's own handler would overwrite the remembered display_index,
        // display_row or display_column with these passing values.
        const QSignalBlocker blocker(list);
        list->clear();
        switch (index) {
        case control_targets::kIndividual: {
            const QList<display_layout_item> items = layout_items(layout());
            for (int i = 0; i < items.size(); ++i) {
                list->addItem(control_targets::display_entry_text(i, items.at(i), rows, columns), i);
                list->setItemData(i, control_targets::display_entry_tooltip(items.at(i)), Qt::ToolTipRole);
            }
            list->setCurrentIndex(display_index);
            break;
        }
        case control_targets::kEntireRow:
            list->addItems(control_targets::row_entry_texts(rows));
            list->setCurrentIndex(display_row);
            break;
        case control_targets::kEntireColumn:
            list->addItems(control_targets::column_entry_texts(columns));
            list->setCurrentIndex(display_column);
            break;
        default:
            list->hide();
            break;
        }
        fit_to_longest_entry(*list);
    }
    // The targets are rebuilt first because the two calls after it read target_display_indices.
    rebuild_target_display_indices();
    update_controls_for_target_count();
    refresh_after_target_change();
}

void kq_monitor_control_panel_dialog::on_apply_to_display_list_comboBox_currentIndexChanged(int index)
{
    switch (apply_to_kind()) {
    case control_targets::kIndividual: {
        display_index = index;
        display_layout_item item;
        // Picking a display also remembers its row and column, so switching to the row or column
        // kind preselects the ones that hold it. If the lookup fails (for example index -1), the
        // old row and column stay.
        if (layout().get_item(index, item) == 0) {
            display_row = item.row;
            display_column = item.column;
        }
        break;
    }
    case control_targets::kEntireRow:
        display_row = index;
        break;
    case control_targets::kEntireColumn:
        display_column = index;
        break;
    default:
        break;
    }
    rebuild_target_display_indices();
    update_controls_for_target_count();
    refresh_after_target_change();
}

void kq_monitor_control_panel_dialog::rebuild_target_display_indices()
{
    target_display_indices = control_targets::target_indices(
        apply_to_kind(), form.apply_to_display_list_comboBox->currentIndex(), layout_items(layout()));
}

void kq_monitor_control_panel_dialog::update_controls_for_target_count()
{
    namespace tables = control_panel_tables;
    // Only the first three steps run for a single target. The cleared, enabled and disabled tables
    // apply only when there are several targets.
    const bool several = control_targets::several(target_display_indices.size());
    for_each_named<QWidget>(this, tables::several_display_buttons(), [several](QWidget *w) { w->setVisible(several); });
    if (several)
        form.power_state_label->clear();
    for_each_named<QWidget>(this, tables::single_display_widgets(), [several](QWidget *w) { w->setEnabled(!several); });
    form.display_array_size_diagram_widget->showCurrentlySelectedDisplay(!several);
    form.display_array_size_diagram_widget->showHover(!several);
    if (!several)
        return;
    for_each_named<QLabel>(this, tables::several_cleared_labels(), [](QLabel *label) { label->clear(); });
    for_each_named<QWidget>(this, tables::several_enabled_widgets(), [](QWidget *w) { w->setEnabled(true); });
    for_each_named<QWidget>(this, tables::several_disabled_widgets(), [](QWidget *w) { w->setEnabled(false); });
}

void kq_monitor_control_panel_dialog::refresh_after_target_change()
{
    // With no targets nothing is opened, and the page is not reloaded.
    if (target_display_indices.isEmpty())
        return;
    port_open = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Only the first target is tried. Its success decides whether the pages are usable, and the
    // link is let go at once.
    const bool opened = open_port_for_display(target_display_indices.first());
    form.stackedWidget->setEnabled(opened);
    if (opened)
        release_link();
    QApplication::restoreOverrideCursor();
    // The current page is reloaded even when the open failed.
    tabChanged(form.stackedWidget->currentIndex());
}
