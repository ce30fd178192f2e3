/*
 * A tool window lists the wall's displays in two tables, a connection summary and a calibration
 * summary, with one row per display, and turns them into an HTML report for print or PDF preview.
 * Changes to stored records, layout, target or calibration states only request a refill; a
 * zero-interval single-shot timer gathers them so update_info runs once per event-loop pass.
 * Selecting a row in either table selects it in the other and emits selection_changed_out. The
 * report is built from the tables as shown plus project, wall size, version and target data. The
 * save-diagnostics button is shown only when the dialog was opened with Shift held.
 */
#include "dialogs/KQ_Information_Dialog.h"

#include "colour/CMonitorTracker.h"
#include "colour/stored_records_follower.h"
#include "controller/MasterControl.h"
#include "controller/calibration_states.h"
#include "controller/color_calc_utils.h"
#include "controller/layout_manager.h"
#include "controller/master_globals.h"
#include "dialogs/diagnostics_file.h"
#include "dialogs/information_report.h"
#include "dialogs/information_summary.h"
#include "shell/held_keys.h"
#include "shell/preferences.h"
#include "shell/string_resource.h"
#include "shell/ui/dialog_screen_fit.h"
#include "shell/ui/file_dialogs.h"
#include "shell/ui/message_boxes.h"
#include "shell/ui/report_preview.h"
#include "shell/version_text.h"
#include "ui_KQ_Information_Dialog.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QPrinter>
#include <QShowEvent>
#include <QTimer>
#include <QTableWidget>
#include <QStyle>
#include <QScreen>
#include <QBoxLayout>

namespace {

// An icon cell keeps its icon's resource path here for the report.
constexpr int kIconPathRole = Qt::UserRole;

CPreferences *preferences()
{
    // Null when there is no master, so every caller must cope with a null result.
    return g_master ? g_master->getPreferences() : nullptr;
}

QFont report_font()
{
    const CPreferences *kept = preferences();
    // Without stored preferences the report falls back to a default-constructed QFont.
    return kept ? kept->GetFont() : QFont();
}

// The new item has no owner until QTableWidget::setItem takes it.
QTableWidgetItem *table_item(const summary_cell &cell)
{
    auto *item = new QTableWidgetItem(cell.text);
    if (!cell.icon.isEmpty()) {
        item->setIcon(QIcon(cell.icon));
        // Only icons marked for the report keep their path, so for other cells table_contents
        // reads an empty string from the role.
        if (cell.icon_for_report)
            item->setData(kIconPathRole, cell.icon);
    }
    if (!cell.tooltip.isEmpty())
        item->setToolTip(cell.tooltip);
    return item;
}

template <size_t N>
void set_cells(QTableWidget *table, int row, const std::array<std::optional<summary_cell>, N> &cells)
{
    // A column whose optional is empty gets no item, and since update_info clears contents first,
    // that cell stays blank.
    for (size_t column = 0; column < N; ++column) {
        if (cells[column])
            table->setItem(row, static_cast<int>(column), table_item(*cells[column]));
    }
}

void prepare_table(QTableWidget *table, const QStringList &headers)
{
    // A table starts with one row; update_info sets the real count to the number of displays.
    table->setRowCount(1);
    table->setCornerButtonEnabled(false);
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
}

report_table table_contents(const QString &title, const QStringList &headers, const QTableWidget *table)
{
    report_table contents;
    contents.title = title;
    contents.headers = headers;
    contents.column_count = table->columnCount();
    // Cells without an item become nullopt so the report keeps each value under its own column.
    for (int row = 0; row < table->rowCount(); ++row) {
        QVector<std::optional<report_cell>> cells;
        for (int column = 0; column < table->columnCount(); ++column) {
            const QTableWidgetItem *item = table->item(row, column);
            if (item)
                cells.append(report_cell{item->text(), item->data(kIconPathRole).toString()});
            else
                cells.append(std::nullopt);
        }
        contents.rows.append(cells);
    }
    return contents;
}

} // namespace

KQ_Information_Dialog::KQ_Information_Dialog(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::KQ_Information_DialogClass>()), m_refillTimer(new QTimer(this)),
      m_colourCalculations(new color_calc_utils(this))
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Tool);
    // The plain header lists are kept for the report, while the on-screen connection table shows
    // them split over two lines.
    m_connectionHeaders = connection_summary_headers();
    m_calibrationHeaders = calibration_summary_headers();
    prepare_table(m_ui->connection_summary_tableWidget, two_line_headers(m_connectionHeaders));
    prepare_table(m_ui->calibration_summary_tableWidget, m_calibrationHeaders);

    // Zero interval with single shot means the timeout comes on the next event-loop pass, so many
    // requests in one pass give one update_info.
    m_refillTimer->setSingleShot(true);
    m_refillTimer->setInterval(0);
    connect(m_refillTimer, &QTimer::timeout, this, &KQ_Information_Dialog::update_info);
    // Without a master no change signals are followed; update_info then returns early anyway.
    if (g_master) {
        follow_stored_records(*g_master->getMonitorTracker(), this, [this] { request_update_info(); });
        connect(g_master->getLayoutManager(), &layout_manager::layout_changed, this,
                &KQ_Information_Dialog::request_update_info);
        connect(g_master, &MasterControl::targetChanged, this, &KQ_Information_Dialog::request_update_info);
        connect(g_master->getCalibrationStates(), &calibration_states::changed, this,
                &KQ_Information_Dialog::request_update_info);
    }
    connect(m_ui->connection_summary_tableWidget, &QTableWidget::itemSelectionChanged, this,
            &KQ_Information_Dialog::connection_summary_rowSelectionChanged);
    connect(m_ui->calibration_summary_tableWidget, &QTableWidget::itemSelectionChanged, this,
            &KQ_Information_Dialog::calibration_summary_rowSelectionChanged);

    // The action is handed to the report preview, and triggering it runs the same font chooser as
    // the Font button.
    m_fontAction = new QAction(QIcon(QStringLiteral(":/images/Resources/fonts-icon 24.png")), tr("Font"), this);
    connect(m_fontAction, &QAction::triggered, this, &KQ_Information_Dialog::on_font_pushButton_clicked);

    m_report.setDefaultFont(report_font());
    // The diagnostics button stays hidden until showEvent finds Shift held.
    m_ui->save_diagnostics_pushButton->hide();
    m_shiftHeld = false;
    // Filling the tables before fitting lets the dialog size itself to real content.
    update_info();
    fit_dialog_to_screen(*this);
}

KQ_Information_Dialog::~KQ_Information_Dialog() = default;

void KQ_Information_Dialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shift is sampled each time the dialog is shown, and the save handler checks this flag again.
    m_shiftHeld = held_keyboard_modifiers().testFlag(Qt::ShiftModifier);
    m_ui->save_diagnostics_pushButton->setVisible(m_shiftHeld);
    // Refreshed on every show, since changes may have come while the dialog was hidden.
    update_info();
}

namespace {

// What |table| needs to show all its cells, with room for its scroll bars.
QSize table_extent(const QTableWidget &table)
{
    // The frame counts on both sides.
    const int frame = 2 * table.frameWidth();
    const int bar = table.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &table);
    const QHeaderView &rows = *table.verticalHeader();
    const QHeaderView &columns = *table.horizontalHeader();
    // length() is the sum of all section sizes; one scroll-bar extent is added to each side
    // whether or not a bar is visible.
    return QSize((rows.isVisible() ? rows.sizeHint().width() : 0) + columns.length() + frame + bar,
                 (columns.isVisible() ? columns.sizeHint().height() : 0) + rows.length() + frame + bar);
}

} // namespace

void KQ_Information_Dialog::fit_to_screen()
{
    const QScreen *shown_on = screen();
    auto *box = qobject_cast<QBoxLayout *>(layout());
    // Nothing is done before the dialog has a screen or when its layout is not a box layout.
    if (!shown_on || !box)
        return;
    QTableWidget *connection = m_ui->connection_summary_tableWidget;
    QTableWidget *calibration = m_ui->calibration_summary_tableWidget;
    const QSize first = table_extent(*connection);
    const QSize second = table_extent(*calibration);
    // What the dialog holds besides the tables (margins, labels, buttons), taking the tables as
    // stacked, so widths are maxed and heights summed; a 800x600 dialog with 700-wide tables 200
    // and 150 high gives 100x250.
    const QSize around = size() - QSize(qMax(connection->width(), calibration->width()),
                                        connection->height() + calibration->height());
    const QSize wanted(qMax(first.width(), second.width()) + around.width(),
                       first.height() + second.height() + around.height());
    // The frame may not be known yet: the assumed one keeps the title bar in.
    const QRect room = free_screen_room(*this);
    const QMargins frame = window_frame(*this);
    // Stretch follows content height, so room the screen lacks or adds is shared in that ratio
    // between the two tables.
    box->setStretchFactor(connection, first.height());
    box->setStretchFactor(calibration, second.height());
    // Capped to the free room, but never below minimumSizeHint, so a large minimum can still
    // exceed the room.
    resize(wanted.boundedTo(room.size()).expandedTo(minimumSizeHint()));
    const QSize spare = room.size() - size();
    // Spare room is split evenly; with 1920x1040 room and a 1000x800 dialog the offset is 460,120,
    // then the frame's left and top are taken off.
    move(room.topLeft() + QPoint(spare.width() / 2, spare.height() / 2) - QPoint(frame.left(), frame.top()));
}

// A burst of changes (a job finishing on many displays) refills once.
void KQ_Information_Dialog::request_update_info()
{
    // start() on a running timer restarts it, so a burst still ends in a single timeout.
    m_refillTimer->start();
}

void KQ_Information_Dialog::update_info()
{
    // Stopping a pending refill keeps a direct call, such as from showEvent, from running the same
    // work again.
    m_refillTimer->stop();
    if (!g_master)
        return;
    QTableWidget *connection = m_ui->connection_summary_tableWidget;
    QTableWidget *calibration = m_ui->calibration_summary_tableWidget;
    const QList<wall_display> displays = read_wall_displays(
        *g_master->getLayoutManager(), *g_master->getMonitorTracker(), g_master->getHeldCalibrations());
    const int count = displays.size();
    // Row counts change only when the number of displays does.
    if (connection->rowCount() != count)
        connection->setRowCount(count);
    if (calibration->rowCount() != count)
        calibration->setRowCount(count);
    // Row 0's height is read after the resize so it exists whenever count is above zero; row
    // heights survive clearContents.
    const int baseHeight = count > 0 ? connection->rowHeight(0) : 0;
    // clearContents deletes the items but keeps headers and row count.
    connection->clearContents();
    calibration->clearContents();

    const CTargetValue target = g_master->getTarget();
    for (int row = 0; row < count; ++row) {
        display_max_luminance maximum;
        // A zero return means the calculation succeeded; luminance is meaningful only when known
        // is true.
        maximum.known = m_colourCalculations->calculate_display_max_luminance(row, target, maximum.luminance) == 0;
        fill_row(row, build_summary_row(displays.at(row), target, maximum), baseHeight);
    }
    connection->resizeColumnsToContents();
    calibration->resizeColumnsToContents();
    // Selecting the row fires itemSelectionChanged, which mirrors it into the calibration table
    // and emits selection_changed_out.
    connection->selectRow(m_currentRow);
}

void KQ_Information_Dialog::fill_row(int row, const summary_row &cells, int base_height)
{
    set_cells(m_ui->connection_summary_tableWidget, row, cells.connection);
    set_cells(m_ui->calibration_summary_tableWidget, row, cells.calibration);
    // Without a base height the rows keep their default heights.
    if (base_height <= 0)
        return;
    // A one-line row keeps the base height; three lines at 16-pixel spacing on a 30 base gives
    // 3*16+30-1 = 77.
    const int height = cells.line_count < 2
        ? base_height
        : cells.line_count * fontMetrics().lineSpacing() + base_height - 1;
    // Only calibration rows are resized, so the two tables' rows can differ in height.
    m_ui->calibration_summary_tableWidget->setRowHeight(row, height);
}

void KQ_Information_Dialog::selection_changed(int row)
{
    // Kept for update_info, which reselects this row after each refill; selecting it in the
    // connection table mirrors it into the calibration table through the selection signal.
    m_currentRow = row;
    m_ui->connection_summary_tableWidget->selectRow(row);
}

void KQ_Information_Dialog::follow_selection(QTableWidget *from, QTableWidget *to)
{
    // One report per selected cell, as the main window has always been told.
    const QModelIndexList selected = from->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected) {
        to->selectRow(index.row());
        emit selection_changed_out(index.row());
    }
}

void KQ_Information_Dialog::connection_summary_rowSelectionChanged()
{
    follow_selection(m_ui->connection_summary_tableWidget, m_ui->calibration_summary_tableWidget);
}

void KQ_Information_Dialog::calibration_summary_rowSelectionChanged()
{
    follow_selection(m_ui->calibration_summary_tableWidget, m_ui->connection_summary_tableWidget);
}

QString KQ_Information_Dialog::report_html() const
{
    information_report_inputs inputs;
    // Without a master the report still carries the table snapshots, name, version and time, with
    // a default target.
    if (g_master) {
        inputs.project_file_path = g_master->getProjectFilePath();
        layout_manager &layout = *g_master->getLayoutManager();
        // get_size fills columns and rows through its reference parameters.
        layout.get_size(inputs.columns, inputs.rows);
        inputs.displays = read_wall_displays(layout, *g_master->getMonitorTracker(), g_master->getHeldCalibrations());
    }
    // Titles come from the labels above the tables, and headers are the plain lists, not the
    // two-line screen labels.
    inputs.connection = table_contents(m_ui->connection_summary_label->text(), m_connectionHeaders,
                                       m_ui->connection_summary_tableWidget);
    inputs.calibration = table_contents(m_ui->calibration_summary_label->text(), m_calibrationHeaders,
                                        m_ui->calibration_summary_tableWidget);
    inputs.application_name = string_resource(1);
    inputs.version = version_text();
    const QLocale system = QLocale::system();
    // The time uses the system locale's own date-time format.
    inputs.generated_at = system.toString(QDateTime::currentDateTime(), system.dateTimeFormat());
    return information_report_html(inputs, g_master ? g_master->getTarget() : CTargetValue());
}

void KQ_Information_Dialog::on_print_pushButton_clicked()
{
    show_report(kReportPrint);
}

void KQ_Information_Dialog::on_pdf_pushButton_clicked()
{
    show_report(kReportPdf);
}

void KQ_Information_Dialog::show_report(report_mode mode)
{
    // The HTML is rebuilt on each request so the report matches the tables now, and the font is
    // reread from preferences.
    m_report.setHtml(report_html());
    m_report.setDefaultFont(report_font());
    // Print mode passes an empty file name; updatePreview is handed over with this dialog, and
    // on_font_pushButton_clicked emits it after a new font is chosen.
    run_report_preview(this, Qt::Window, mode == kReportPdf ? pdf_name() : QString(), m_fontAction,
                       [this](QPrinter *printer) { printPreview(printer); }, this, SIGNAL(updatePreview()));
}

// The project's name where it has one.
QString KQ_Information_Dialog::pdf_name() const
{
    // completeBaseName drops only the last suffix, so "wall.v2.kqp" gives "wall.v2"; no project
    // path gives an empty name and the application name is used.
    const QString project = g_master ? QFileInfo(g_master->getProjectFilePath()).completeBaseName() : QString();
    return project.isEmpty() ? tr("%1 summary").arg(string_resource(1)) : tr("%1 summary").arg(project);
}

void KQ_Information_Dialog::printPreview(QPrinter *printer)
{
    print_report(m_report, printer);
}

void KQ_Information_Dialog::on_font_pushButton_clicked()
{
    // The preview is refreshed only when the chooser reports a change.
    if (choose_report_font(this, m_report, preferences()))
        emit updatePreview();
}

void KQ_Information_Dialog::on_save_diagnostics_pushButton_clicked()
{
    // Repeats the visibility rule, so the save runs only when the dialog was opened with Shift
    // held.
    if (!m_shiftHeld)
        return;
    const QString path = get_save_file_name(this, QStringLiteral("Save Diagnostics File Name"), QString(),
                                            QStringLiteral("Text file (*.txt)"));
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    const int status = write_diagnostics_file(path);
    // Any non-zero status from the writer goes to the error message box.
    if (status != 0)
        show_error_message(this, status, false, false, false);
}
