/*
 * Lists each display's factory calibration status and runs history reads, factory resets and
 * colour-calibration updates on the displays selected in the table. update_status_table rebuilds
 * every row from factory_status_rows, keeping the zero-based display index and the status code as
 * item data. selected_display_indexes reads them back and drops rows that are not eligible. Each
 * job runs through run_job_set and is followed by a table rebuild, and the action buttons are
 * re-enabled from the current selection after every rebuild.
 */
#include "dialogs/KQ_update_factory_color_calibration_dialog.h"

#include "controller/MasterControl.h"
#include "controller/layout_manager.h"
#include "controller/master_globals.h"
#include "dialogs/engine_procedure_jobs.h"
#include "dialogs/factory_calibration_status.h"
#include "dialogs/kq_color_sensor_setup_dialog.h"
#include "dialogs/suppressible_confirmation.h"
#include "jobs/ui/run_job_set.h"
#include "shell/preferences.h"
#include "shell/ui/dialog_screen_fit.h"
#include "ui_KQ_update_factory_color_calibration_dialog.h"

#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>

namespace {

// Message and text ids handed to confirm_unless_suppressed, which can skip the question once it
// has been suppressed.
constexpr int kResetMessage = 5;
constexpr int kUpdateMessage = 7;
constexpr int kConfirmResetText = 732;
constexpr int kConfirmUpdateText = 733;
// Rows counted into the table's minimum height; past this the table scrolls and fit_table adds
// room for the scroll bar.
constexpr int kMostVisibleRows = 9;
// Column order matches the header labels set in the constructor; kColumnCount is the number of
// columns.
enum column { kDisplayColumn, kStatusColumn, kDateColumn, kSensorModelColumn, kSensorSerialColumn, kColumnCount };

// Item data goes into Qt::UserRole only when a valid QVariant is given, so date and sensor cells
// carry none.
QTableWidgetItem *centred_item(const QString &text, const QVariant &data = QVariant())
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    if (data.isValid())
        item->setData(Qt::UserRole, data);
    return item;
}

QList<int> eligible_displays()
{
    return g_master->getLayoutManager()->get_display_indexes_with_record_flag(false, true);
}

} // namespace

KQ_update_factory_color_calibration_dialog::KQ_update_factory_color_calibration_dialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::KQ_update_factory_color_calibration_dialogClass>()),
      m_sensor(guarded_sensor::active())
{
    ui->setupUi(this);
    // A title bar alone; the flags carry the window type too, which keeps it a window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui->status_tableWidget->setColumnCount(kColumnCount);
    ui->status_tableWidget->setHorizontalHeaderLabels({tr("Display #"), tr("Status"), tr("Date/Time"),
                                                       tr("Color Sensor Model"), tr("Color Sensor Serial #")});
    // Nonzero when any row is undetermined; the histories are then read at once, and that read
    // rebuilds the table itself.
    if (update_status_table() != 0)
        read_histories();
    // Sized after filling, because fit_table uses the resized column widths and row heights.
    fit_table();
    fit_dialog_to_screen(*this);
}

KQ_update_factory_color_calibration_dialog::~KQ_update_factory_color_calibration_dialog() = default;

int KQ_update_factory_color_calibration_dialog::update_status_table()
{
    const QList<factory_status_row> rows =
        factory_status_rows(*g_master->getLayoutManager(), *g_master->getMonitorTracker());
    QTableWidget *table = ui->status_tableWidget;
    table->setRowCount(rows.size());
    int undetermined = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const factory_status_row &row = rows.at(r);
        // Shown one-based, stored zero-based: a display with index 0 shows "1" and carries 0 as
        // data.
        table->setItem(r, kDisplayColumn, centred_item(QString::number(row.index + 1), row.index));
        table->setItem(r, kStatusColumn, centred_item(row.status, row.code));
        const QLocale system = QLocale::system();
        table->setItem(r, kDateColumn,
                       centred_item(row.has_entry ? system.toString(row.entry.date_time, QLocale::ShortFormat)
                                                  : QString()));
        table->setItem(r, kSensorModelColumn, centred_item(row.has_entry ? row.entry.sensor_model : QString()));
        table->setItem(r, kSensorSerialColumn, centred_item(row.has_entry ? row.entry.sensor_serial : QString()));
        // Parsed as (undetermined || row.undetermined) ? 1 : 0, so the flag stays 1 once any row
        // sets it.
        undetermined = undetermined || row.undetermined ? 1 : 0;
    }
    // Stretch is off while resizing so each column fits its contents, then back on so the last
    // column fills the remaining width.
    table->horizontalHeader()->setStretchLastSection(false);
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    // The action buttons depend on the selection, so they are recomputed for the new contents.
    on_status_tableWidget_itemSelectionChanged();
    return undetermined;
}

QList<int> KQ_update_factory_color_calibration_dialog::selected_display_indexes() const
{
    QList<int> indexes;
    const QTableWidget *table = ui->status_tableWidget;
    // selectedRows only returns rows whose every column is selected, and rows with the
    // not-eligible code are skipped.
    for (const QModelIndex &selected : table->selectionModel()->selectedRows(kDisplayColumn)) {
        const QTableWidgetItem *display = table->item(selected.row(), kDisplayColumn);
        const QTableWidgetItem *status = table->item(selected.row(), kStatusColumn);
        if (display && status && status->data(Qt::UserRole).toInt() != factory_status_row::kNotEligible)
            indexes << display->data(Qt::UserRole).toInt();
    }
    return indexes;
}

void KQ_update_factory_color_calibration_dialog::fit_table()
{
    QTableWidget *table = ui->status_tableWidget;
    // Example: with 12 rows, 9 are counted, giving header height plus 9 × (row height + 2) plus 2;
    // the width then also gets the scroll bar's width because 12 > 9.
    const int visible = qMin(table->rowCount(), kMostVisibleRows);
    int height = table->horizontalHeader()->height();
    for (int r = 0; r < visible; ++r)
        height += table->rowHeight(r) + 2;
    table->setMinimumHeight(height + 2);
    int width = 0;
    for (int c = 0; c < table->columnCount(); ++c)
        width += table->columnWidth(c) + 2;
    if (table->rowCount() > kMostVisibleRows)
        width += table->verticalScrollBar()->sizeHint().width();
    table->setMinimumWidth(width);
}

void KQ_update_factory_color_calibration_dialog::run_jobs(const job_list_item &job, const QList<int> &positions,
                                                          const QString &title)
{
    // Every job is followed by a table rebuild, so the statuses reflect what the job did.
    run_job_set({job, positions, title});
    update_status_table();
}

void KQ_update_factory_color_calibration_dialog::read_histories()
{
    run_jobs(history_read_job(), eligible_displays(), tr("Reading Calibration History"));
}

void KQ_update_factory_color_calibration_dialog::on_done_pushButton_clicked()
{
    accept();
}

void KQ_update_factory_color_calibration_dialog::on_status_tableWidget_itemSelectionChanged()
{
    const bool any = !selected_display_indexes().isEmpty();
    // Update needs a sensor as well as a selection; reset needs only a selection.
    ui->update_calibration_pushButton->setEnabled(any && !m_sensor.isNull());
    ui->reset_to_factory_pushButton->setEnabled(any);
}

void KQ_update_factory_color_calibration_dialog::on_refresh_pushButton_clicked()
{
    const QList<int> eligible = eligible_displays();
    // With no eligible display there is nothing to read, so the table is only rebuilt.
    if (eligible.isEmpty())
        update_status_table();
    else
        run_jobs(history_read_job(), eligible, tr("Reading Calibration History"));
}

void KQ_update_factory_color_calibration_dialog::on_reset_to_factory_pushButton_clicked()
{
    const QList<int> selected = selected_display_indexes();
    if (selected.isEmpty() || !confirm_unless_suppressed(this, kResetMessage, kConfirmResetText))
        return;
    run_jobs(factory_reset_job(), selected, tr("Resetting to Factory Calibration"));
}

void KQ_update_factory_color_calibration_dialog::on_update_calibration_pushButton_clicked()
{
    const QList<int> selected = selected_display_indexes();
    if (selected.isEmpty() || !confirm_unless_suppressed(this, kUpdateMessage, kConfirmUpdateText))
        return;
    // A missing sensor or a nonzero result from the sensor setup dialog aborts before any job
    // runs.
    if (m_sensor.isNull() || run_color_sensor_setup_dialog(false, false, this) != 0)
        return;
    show_sensor_placement_hint(this);
    const CPreferences *preferences = g_master->getPreferences();
    // Without a preferences record the real-time-clock option is passed as false.
    run_jobs(colour_update_job(preferences && preferences->GetAutoSetRealTimeClock()), selected,
             tr("Updating Factory Calibration"));
}
