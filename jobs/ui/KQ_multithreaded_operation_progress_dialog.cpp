#include "jobs/ui/KQ_multithreaded_operation_progress_dialog.h"

#include "shell/ui/dialog_screen_fit.h"
#include "ui_KQ_multithreaded_operation_progress_dialog.h"

#include "colour/luminance_units.h"
#include "controller/MasterControl.h"
#include "controller/layout_manager.h"
#include "controller/master_globals.h"
#include "display_protocol/wait_service.h"
#include "jobs/calibration_status_kind.h"
#include "jobs/job_task_type.h"
#include "jobs/operation_progress_rules.h"
#include "shell/preferences.h"
#include "shell/shell_registry.h"
#include "shell/string_resource.h"
#include "shell/ui/voice_prompts.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTableWidgetItem>

#include <algorithm>

namespace {

enum column { kNumberColumn, kPortColumn, kIdColumn, kProgressColumn, kStatusColumn, kColumnCount };

constexpr int kCloseDelayMs = 3000;
// Rows built and jobs handed to the pool in one turn of the event loop.
constexpr int kJobsPerTurn = 6;
constexpr int kFirstStepPicture = 15;       // communication check
constexpr int kCancellingString = 199;
constexpr int kRemoveSensorString = 1101;
constexpr int kRemoveSensorSpokenString = 1105;
// Lines of the largest prompt text the instruction has room for.
constexpr int kPromptLines = 2;
const QColor kBlackLevelColour(92, 92, 92);
const QColor kBlackLevelOuterColour(64, 64, 64);
const QColor kWhiteLevelColour(237, 237, 237);
const QColor kWhiteLevelOuterColour(172, 172, 172);

layout_manager *program_layout()
{
    return g_master ? g_master->getLayoutManager() : nullptr;
}

QueryThreadPool *program_pool()
{
    return g_master ? g_master->getQueryThreadPool() : nullptr;
}

bool spoken_prompts_chosen()
{
    const CPreferences *preferences = shell_registry::preferences();
    return preferences && preferences->GetUseTextToSpeechEngine();
}

// QProgressBar paints itself at once whenever it visibly moves; in a table of
// a hundred rows that is a paint of the table per report. With updates held
// back around the change, the bar joins the next ordinary paint instead.
void set_progress(QProgressBar *bar, int maximum, int value)
{
    bar->setUpdatesEnabled(false);
    if (bar->maximum() != maximum)
        bar->setMaximum(maximum);
    bar->setValue(value);
    bar->setUpdatesEnabled(true);
}

// Says |text| when the operator chose spoken prompts and the engine takes
// it; plays the recorded |prompt| otherwise.
void say_or_play(const QString &text, int prompt)
{
    if (spoken_prompts_chosen() && speak_text(text) == 0)
        return;
    play_voice_prompt(prompt);
}

// Escape cancels, Enter and Return press the default button.
bool answers_the_dialog(const QKeyEvent &event)
{
    return event.matches(QKeySequence::Cancel) || event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

// A run ends on a prompt of two lines ("REMOVE COLOR SENSOR FROM DISPLAY"):
// with their room kept from the start, the buttons stay where the operator
// reaches for them.
void reserve_prompt_room(QLabel &instruction)
{
    const QString lines = QStringLiteral("X<br>").repeated(kPromptLines - 1) + QStringLiteral("X");
    instruction.setText(QStringLiteral("<b><font size=15>%1</font></b>").arg(lines));
    instruction.setMinimumHeight(instruction.sizeHint().height());
    instruction.clear();
}

QTableWidgetItem *centred_item(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

KQ_multithreaded_operation_progress_dialog::KQ_multithreaded_operation_progress_dialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::KQ_multithreaded_operation_progress_dialogClass>()),
      m_handler(program_pool(), nullptr),
      m_summaries([this](int position) { deliver_summary(position); })
{
    ui->setupUi(this);
    ui->retry_pushButton->setEnabled(false);
    reserve_prompt_room(*ui->instruction_label);
    ui->calibration_information_groupBox->hide();
    ui->overall_progress_label->hide();
    ui->overall_progress_value_label->hide();
    ui->operation_step_widget->hide();

    connect(&m_handler, &job_handler::out_num_pending_jobs, this,
            &KQ_multithreaded_operation_progress_dialog::num_pending_jobs);
    connect(&m_handler, &job_handler::out_num_jobs_running, this,
            &KQ_multithreaded_operation_progress_dialog::num_jobs_running);
    connect(&m_handler, &job_handler::out_job_results, this, &KQ_multithreaded_operation_progress_dialog::job_results);
    connect(&m_handler, &job_handler::update_display_job_status_info_item, this,
            [this](int position) { m_summaries.request(position); });
    connect(&m_handler, &job_handler::update_calibration_job_status_info, this,
            &KQ_multithreaded_operation_progress_dialog::update_calibration_job_status_info);
    if (layout_manager *layout = program_layout())
        connect(this, &KQ_multithreaded_operation_progress_dialog::update_display_model_info_status_item, layout,
                &layout_manager::update_display_model_info_status_item);

    ui->job_tableWidget->setColumnCount(kColumnCount);
    ui->job_tableWidget->setHorizontalHeaderLabels({
        QCoreApplication::translate("operation progress header", "#"),
        QCoreApplication::translate("operation progress header", "Port"),
        QCoreApplication::translate("operation progress header", "ID"),
        QCoreApplication::translate("operation progress header", "Progress"),
        QCoreApplication::translate("operation progress header", "Operation"),
    });
    ui->job_tableWidget->horizontalHeader()->setStretchLastSection(true);
    // A row or a prompt that takes a second line of text must not push the
    // last rows out of sight; the range counts the pixels that do not show.
    ui->job_tableWidget->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(ui->job_tableWidget->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int most) {
        if (most > 0 && isVisible())
            show_every_row();
    });

    ui->black_level_widget->set_bar_graident_color(kBlackLevelColour, kBlackLevelOuterColour);
    ui->white_level_widget->set_bar_graident_color(kWhiteLevelColour, kWhiteLevelOuterColour);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui->cancel_jobs_pushButton->setEnabled(false);
    ui->operation_step_widget->set_calibration_task(kFirstStepPicture);

    m_feed_timer.setSingleShot(true);
    m_feed_timer.setInterval(0);
    connect(&m_feed_timer, &QTimer::timeout, this, &KQ_multithreaded_operation_progress_dialog::feed_jobs);

    m_close_timer.setSingleShot(true);
    m_close_timer.setInterval(wait_service::timer_interval_ms(kCloseDelayMs));
    connect(&m_close_timer, &QTimer::timeout, this, &QDialog::accept);
    // The other displays keep what their last jobs left, to their next job:
    // a display's status starts afresh as a job of this dialog is queued for it.
    fit_dialog_to_screen(*this);
}

KQ_multithreaded_operation_progress_dialog::~KQ_multithreaded_operation_progress_dialog() = default;

int KQ_multithreaded_operation_progress_dialog::next_job_id() const
{
    return g_master ? g_master->nextOperationId() : 0;
}

// --- the opener's side ----------------------------------------------------------

int KQ_multithreaded_operation_progress_dialog::add_job(job_list_item job_template, QList<int> positions,
                                                         QString title)
{
    if (!title.isEmpty())
        m_operation_title = title;
    m_sensor_jobs = uses_colour_sensor(job_template);
    if (job_template.has_task(JOB_TASK_MEASURE_PRIMARIES))
        ui->operation_step_widget->show();
    if (job_template.has_task(JOB_TASK_CALIBRATE)) {
        ui->calibration_information_groupBox->setEnabled(false);
        ui->calibration_information_groupBox->show();
        ui->operation_step_widget->show();
    }
    layout_manager *layout = program_layout();
    if (!layout)
        return 0;
    const QList<job_list_item> jobs =
        expand_job_template(job_template, positions, *layout, [this] { return next_job_id(); });
    if (m_sensor_jobs && !jobs.isEmpty())
        m_last_sensor_position = jobs.last().position;
    m_jobs << jobs;
    if (job_template.has_task(JOB_TASK_CHECK_CAPABILITIES)) {
        // One notice for the whole wall: each would refresh every view.
        bool reset = false;
        for (const job_list_item &job : jobs) {
            display_layout_item display;
            if (layout->get_item(job.position, display) != 0)
                continue;
            display.verify_status = display_layout_item::kNotVerified;
            reset |= layout->set_item(job.position, display, false) == 0;
        }
        if (reset)
            layout->update_layout();
    }
    return 0;
}

void KQ_multithreaded_operation_progress_dialog::set_close_immediately(bool immediately)
{
    m_close_immediately = immediately;
}

void KQ_multithreaded_operation_progress_dialog::show_operation_title()
{
    if (m_operation_title.isEmpty())
        return;
    const bool dark = palette().color(QPalette::Window).lightnessF() < 0.5;
    ui->instruction_label->setText(
        (dark ? QStringLiteral("<font color=WHITE size=15>") : QStringLiteral("<font color=BLACK size=15>"))
        + m_operation_title + QStringLiteral("</font>"));
}

int KQ_multithreaded_operation_progress_dialog::start_jobs()
{
    if (m_jobs.isEmpty())
        return -1;
    ui->cancel_jobs_pushButton->setEnabled(true);
    ui->close_pushButton->setEnabled(false);
    const int count = m_jobs.size();
    m_unfed << m_jobs;
    m_jobs.clear();
    show_operation_title();
    if (count > 1) {
        ui->overall_progress_label->show();
        ui->overall_progress_value_label->show();
    }
    feed_jobs();
    return 0;
}

void KQ_multithreaded_operation_progress_dialog::feed_jobs()
{
    const QList<job_list_item> slice = m_unfed.mid(0, kJobsPerTurn);
    m_unfed.erase(m_unfed.begin(), m_unfed.begin() + slice.size());
    m_handler.add_jobs(slice);
    for (const job_list_item &job : slice)
        show_queued(job);
    if (!m_unfed.isEmpty())
        m_feed_timer.start();
    else if (isVisible())
        fit_columns();
}

void KQ_multithreaded_operation_progress_dialog::cancel_unfed_jobs()
{
    m_feed_timer.stop();
    const QList<job_list_item> cancelled = m_unfed;
    m_unfed.clear();
    for (const job_list_item &job : cancelled)
        show_queued(job);
    // Through the handler, as the pool's cancelled jobs come: their rows and
    // their tiles show the cancel alike.
    m_handler.cancel_jobs(cancelled);
    refresh_counts();
}

void KQ_multithreaded_operation_progress_dialog::show_queued(const job_list_item &job)
{
    int row = row_of(job.position);
    if (row < 0)
        row = append_row(job);
    m_summaries.flush(job.position);
    set_status(row, tr("Queued"), palette().color(QPalette::Text));
    set_progress(progress_bar(row), progress_bar(row)->maximum(), 0);
}

QList<job_list_item> KQ_multithreaded_operation_progress_dialog::get_job_results() const
{
    QList<job_list_item> sorted = m_results;
    std::stable_sort(sorted.begin(), sorted.end(), job_id_less);
    return sorted;
}

void KQ_multithreaded_operation_progress_dialog::get_job_results(QList<job_list_item> &results) const
{
    results = get_job_results();
}

// --- the table --------------------------------------------------------------------

int KQ_multithreaded_operation_progress_dialog::row_of(int position) const
{
    return m_rows.value(position, -1);
}

int KQ_multithreaded_operation_progress_dialog::append_row(const job_list_item &job)
{
    QTableWidget *table = ui->job_tableWidget;
    const int row = table->rowCount();
    table->insertRow(row);
    QTableWidgetItem *number = centred_item(QString::number(job.position + 1));
    number->setData(Qt::UserRole, job.position);
    table->setItem(row, kNumberColumn, number);
    table->setItem(row, kPortColumn, centred_item(job.connection_key));
    table->setItem(row, kIdColumn, centred_item(QString::number(job.monitor_id)));
    table->setCellWidget(row, kProgressColumn, new QProgressBar());
    table->setItem(row, kStatusColumn, new QTableWidgetItem());
    m_rows.insert(job.position, row);
    // Rows added once the dialog shows take the height the first ones got.
    if (isVisible())
        table->resizeRowToContents(row);
    return row;
}

QProgressBar *KQ_multithreaded_operation_progress_dialog::progress_bar(int row) const
{
    return qobject_cast<QProgressBar *>(ui->job_tableWidget->cellWidget(row, kProgressColumn));
}

void KQ_multithreaded_operation_progress_dialog::set_status(int row, const QString &text, const QColor &colour)
{
    QTableWidgetItem *item = ui->job_tableWidget->item(row, kStatusColumn);
    item->setText(text);
    item->setForeground(colour);
}

void KQ_multithreaded_operation_progress_dialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fit_columns();
    ui->job_tableWidget->resizeRowsToContents();
    show_every_row();
}

// A key held down repeats into whichever window comes up next: the Escape
// or Enter that closed the box before this dialog, still held, is not the
// operator's answer to it.
void KQ_multithreaded_operation_progress_dialog::keyPressEvent(QKeyEvent *event)
{
    if (m_key_repeats.repeats(*event) && answers_the_dialog(*event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void KQ_multithreaded_operation_progress_dialog::keyReleaseEvent(QKeyEvent *event)
{
    m_key_repeats.released(*event);
    QDialog::keyReleaseEvent(event);
}

void KQ_multithreaded_operation_progress_dialog::fit_columns()
{
    for (int column = kNumberColumn; column <= kProgressColumn; ++column)
        ui->job_tableWidget->resizeColumnToContents(column);
}

// Taller, as far as the screen's free height allows, until every job row
// shows; still inside the screen.
void KQ_multithreaded_operation_progress_dialog::show_every_row()
{
    const QScreen *shown_on = screen();
    if (!shown_on)
        return;
    const QRect available = shown_on->availableGeometry();
    const QTableWidget *table = ui->job_tableWidget;
    const int missing = table->verticalHeader()->length() - table->viewport()->height();
    const int frame = frameGeometry().height() - height();
    if (missing > 0)
        resize(width(), qMin(height() + missing, available.height() - frame));
    // Moved only when it must be: a dialog not yet placed is still centred
    // over its parent when it shows.
    QRect placed = frameGeometry();
    placed.moveBottom(qMin(placed.bottom(), available.bottom()));
    placed.moveTop(qMax(placed.top(), available.top()));
    if (placed.topLeft() != frameGeometry().topLeft())
        move(placed.topLeft());
}

// --- reports of the jobs -------------------------------------------------------------

void KQ_multithreaded_operation_progress_dialog::num_pending_jobs(int count)
{
    m_num_pending = count;
    refresh_counts();
}

void KQ_multithreaded_operation_progress_dialog::num_jobs_running(int count)
{
    m_num_running = count;
    refresh_counts();
}

void KQ_multithreaded_operation_progress_dialog::refresh_counts()
{
    const int pending = m_num_pending + m_unfed.size();
    ui->overall_progress_value_label->setText(
        completed_count_text(m_results.size(), m_num_errors, m_num_running, pending));
    if (m_num_running != 0 || pending != 0)
        return;
    show_run_ending();
    if (m_cancelling) {
        m_cancelling = false;
        refresh_retry();
    }
    ui->cancel_jobs_pushButton->setEnabled(false);
    ui->close_pushButton->setEnabled(true);
    if (m_num_errors != 0)
        return;
    if (m_close_immediately)
        accept();
    else if (!m_close_timer.isActive())
        m_close_timer.start();
}

bool KQ_multithreaded_operation_progress_dialog::idle() const
{
    return m_num_running == 0 && m_num_pending == 0 && m_unfed.isEmpty();
}

// The headline tells how the run ended: its last failure, else what the run
// showed last (the title, a prompt). The prompt to take the sensor away stays:
// the operator still has that to do. The jobs that were running at a Cancel
// may have finished their work despite the stop.
void KQ_multithreaded_operation_progress_dialog::show_run_ending()
{
    const int ending = run_end_headline(m_results, m_run_first_job_id);
    if (ending == 0)
        drop_earlier_ending();
    else if (ui->instruction_label->text() != string_resource(kRemoveSensorString))
        ui->instruction_label->setText(string_resource(ending));
}

// A headline that tells how an earlier run ended, or that a Cancel winds
// down, gives way to the title (none without one).
void KQ_multithreaded_operation_progress_dialog::drop_earlier_ending()
{
    const QString shown = ui->instruction_label->text();
    for (int ending : {kRunFailedHeadline, kRunCancelledHeadline, kCancellingString}) {
        if (shown != string_resource(ending))
            continue;
        ui->instruction_label->clear();
        show_operation_title();
        return;
    }
}

void KQ_multithreaded_operation_progress_dialog::job_results(job_list_item job)
{
    // The job's last summary shows before its result.
    m_summaries.flush(job.position);
    if (job.job_parameters.verify_status != -1)
        emit update_display_model_info_status_item(job.position, job.job_parameters.model_name,
                                                   job.job_parameters.serial_number,
                                                   job.job_parameters.verify_status);
    m_results << job;
    if (job_failed(job))
        show_error(job);
    else
        queue_follow_up(job);
    refresh_retry();
}

void KQ_multithreaded_operation_progress_dialog::show_error(const job_list_item &job)
{
    const QString message = job_error_message(job);
    const bool cancelled = is_stopped_or_cancelled(job.effective_result());
    ++m_num_errors;
    ui->instruction_label->setText(string_resource(failure_headline(job)));
    const int row = row_of(job.position);
    if (row >= 0) {
        set_status(row, message, Qt::red);
        ui->job_tableWidget->item(row, kStatusColumn)->setToolTip(message);
        ui->job_tableWidget->selectRow(row);
        ui->job_tableWidget->scrollToItem(ui->job_tableWidget->item(row, kStatusColumn));
        ui->job_tableWidget->resizeRowToContents(row);
    }
    if (m_error_announced)
        return;
    m_error_announced = true;
    if (m_sensor_jobs && !cancelled)
        announce_error();
}

void KQ_multithreaded_operation_progress_dialog::announce_error()
{
    say_or_play(QCoreApplication::translate("text to speech", "An error has occurred"), kVoicePromptError);
}

void KQ_multithreaded_operation_progress_dialog::queue_follow_up(const job_list_item &job)
{
    job_list_item follow_up;
    if (!make_follow_up_lut_job(job, next_job_id(), follow_up))
        return;
    if (!m_cancelled) {
        m_jobs << follow_up;
        start_jobs();
        return;
    }
    // A job that ended well despite the stop keeps its result, but its
    // display gets no more work: the table it still needs ends as removed,
    // in its row and on its tile, and Retry writes it.
    follow_up.job_parameters.error_text = tr("Operation cancelled before the lookup table was written. Retry writes it.");
    m_handler.cancel_jobs({follow_up});
}

void KQ_multithreaded_operation_progress_dialog::deliver_summary(int position)
{
    const display_job_status_info_item item = m_handler.display_status(position);
    update_display_job_status_info_item(position, item);
    if (layout_manager *layout = program_layout())
        layout->update_display_job_status_info_item(position, item);
}

void KQ_multithreaded_operation_progress_dialog::update_display_job_status_info_item(
    int position, display_job_status_info_item item)
{
    const int row = row_of(position);
    if (row < 0)
        return;
    const progress_bar_value bar = display_progress(item);
    set_progress(progress_bar(row), bar.maximum, bar.value);
    QTableWidgetItem *status = ui->job_tableWidget->item(row, kStatusColumn);
    const QString text = display_status_text(item);
    if (status->text() == text)
        return;
    status->setText(text);
    // Only this row's text changed; resizing every row on every report would
    // stall the user-interface thread on a large wall.
    ui->job_tableWidget->resizeRowToContents(row);
}

void KQ_multithreaded_operation_progress_dialog::update_calibration_job_status_info(
    int, calibration_job_status_info_item item)
{
    switch (item.kind) {
    case CAL_STATUS_TASK:
        ui->operation_step_widget->set_calibration_task(item.value);
        break;
    case CAL_STATUS_INSTRUCTION:
        ui->instruction_label->setText(item.text);
        break;
    case CAL_STATUS_AUDIO:
        say_or_play(item.text, item.value);
        break;
    case CAL_STATUS_WAIT:
        ui->operation_step_widget->set_wait_time(item.value / 1000);
        break;
    case CAL_STATUS_MISC:
        if (item.value == CAL_MISC_SENSOR_MAY_BE_REMOVED && item.position == m_last_sensor_position)
            remove_sensor_prompt();
        break;
    case CAL_STATUS_WHITE_POINT_TARGET:
        ui->calibration_information_groupBox->setEnabled(true);
        ui->xy_widget->SetTarget_xy(item.d1, item.d2);
        break;
    case CAL_STATUS_WHITE_POINT_MEASURED:
        ui->white_level_widget->set_value(item.d3);
        ui->white_level_label->setText(item.d3 >= 0 ? to_display_luminance_text(item.d3, 1, true) : QString());
        ui->xy_widget->SetMeasured_xy(item.d1, item.d2);
        ui->xy_label->setText(item.d1 > 0 ? QStringLiteral("(%L1,%L2)").arg(item.d1, 0, 'f', 3).arg(item.d2, 0, 'f', 3)
                                          : QString());
        break;
    case CAL_STATUS_WHITE_LEVEL_TARGET:
        ui->calibration_information_groupBox->setEnabled(true);
        ui->white_level_widget->set_target_level(item.d1);
        break;
    case CAL_STATUS_WHITE_LEVEL_TARGET_MIN_MAX:
        ui->white_level_widget->set_value_min_max(item.d1, item.d2);
        break;
    case CAL_STATUS_SHOW_WHITE_LEVEL_TARGET:
        ui->white_level_widget->show_target_level(item.value != 0);
        break;
    case CAL_STATUS_BLACK_LEVEL_MEASURED:
        ui->black_level_widget->set_value(item.d1);
        ui->black_level_label->setText(item.d1 >= 0 ? to_display_luminance_text(item.d1, 2, true) : QString());
        break;
    case CAL_STATUS_BLACK_LEVEL_TARGET_MIN_MAX:
        ui->black_level_widget->set_value_min_max(item.d1, item.d2);
        break;
    default:
        break;
    }
}

void KQ_multithreaded_operation_progress_dialog::remove_sensor_prompt()
{
    say_or_play(string_resource(kRemoveSensorSpokenString), kVoicePromptRemoveSensor);
    ui->instruction_label->setText(string_resource(kRemoveSensorString));
}

// --- the buttons ------------------------------------------------------------------------

void KQ_multithreaded_operation_progress_dialog::on_job_tableWidget_itemSelectionChanged()
{
    refresh_retry();
}

void KQ_multithreaded_operation_progress_dialog::refresh_retry()
{
    // One pass over the results, newest first, then one over the rows: a
    // wall's results times its rows would be paid on every result.
    QHash<int, bool> newest_good;   // position -> its newest result has error code 0
    QSet<int> retryable;
    for (auto it = m_results.crbegin(); it != m_results.crend(); ++it) {
        if (!newest_good.contains(it->position))
            newest_good.insert(it->position, it->job_parameters.error_code == 0);
        if (can_retry(*it))
            retryable.insert(it->position);
    }
    QTableWidget *table = ui->job_tableWidget;
    bool retry = false;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *number = table->item(row, kNumberColumn);
        const int position = number->data(Qt::UserRole).toInt();
        const auto newest = newest_good.constFind(position);
        if (newest != newest_good.cend())
            progress_bar(row)->setEnabled(newest.value());
        if (!retry && retryable.contains(position) && number->isSelected())
            retry = true;
    }
    // While a cancel winds down, nothing starts again.
    ui->retry_pushButton->setEnabled(retry && !m_cancelling);
}

void KQ_multithreaded_operation_progress_dialog::on_retry_pushButton_clicked()
{
    QTableWidget *table = ui->job_tableWidget;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (!table->item(row, kNumberColumn)->isSelected())
            continue;
        const int position = table->item(row, kNumberColumn)->data(Qt::UserRole).toInt();
        for (int i = m_results.size() - 1; i >= 0; --i) {
            const job_list_item &failed = m_results.at(i);
            if (failed.position != position || !can_retry(failed))
                continue;
            if (failed.has_task(JOB_TASK_MEASURE_PRIMARIES) || failed.has_task(JOB_TASK_CALIBRATE))
                m_last_sensor_position = position;
            m_jobs << retry_job(failed, next_job_id());
            set_status(row, tr("Retrying..."), palette().color(QPalette::Text));
            progress_bar(row)->setEnabled(true);
            m_results.removeAt(i);
            --m_num_errors;
        }
    }
    if (m_jobs.isEmpty())
        return;
    // A Retry once every job has ended is a run of its own; one while jobs
    // still run joins their run.
    if (idle()) {
        m_run_first_job_id = std::min_element(m_jobs.cbegin(), m_jobs.cend(), job_id_less)->job_id;
        drop_earlier_ending();
    }
    m_error_announced = false;
    m_cancelled = false;
    start_jobs();
    refresh_retry();
}

void KQ_multithreaded_operation_progress_dialog::on_cancel_jobs_pushButton_clicked()
{
    reject();
}

void KQ_multithreaded_operation_progress_dialog::reject()
{
    if (m_num_running == 0 && m_num_pending == 0 && m_unfed.isEmpty()) {
        QDialog::reject();
        return;
    }
    // Until the last job has ended nothing starts again; jobs that only
    // waited end at once, and their rows say so.
    m_cancelled = true;
    m_cancelling = true;
    cancel_unfed_jobs();
    m_handler.stop_all_jobs(true);
    ui->cancel_jobs_pushButton->setEnabled(false);
    if (m_cancelling)
        ui->instruction_label->setText(string_resource(kCancellingString));
}

void KQ_multithreaded_operation_progress_dialog::on_close_pushButton_clicked()
{
    accept();
}
