/*
 * Shows and changes uniformity correction on one display chosen by set_display, which reads the
 * display's state, remembers its opening test pattern and levels, and fills the status text.
 * Slider moves are written to the display through a restartable timer. The pattern checkbox writes
 * at once, and Done puts the opening pattern back before closing, after waiting for a pending
 * level write. Reset, refresh and start run single-display jobs through run_job_set and then
 * re-read the state and status. Every display exchange goes through exchange with the current
 * layout item.
 */
#include "dialogs/KQ_update_uniformity_correction_dialog.h"

#include "colour/CMonitorTracker.h"
#include "controller/MasterControl.h"
#include "controller/layout_manager.h"
#include "controller/master_globals.h"
#include "dialogs/display_link_session.h"
#include "dialogs/engine_procedure_jobs.h"
#include "dialogs/guarded_sensor.h"
#include "dialogs/kq_color_sensor_setup_dialog.h"
#include "dialogs/suppressible_confirmation.h"
#include "display_protocol/basic_monitor.h"
#include "display_protocol/control_codes.h"
#include "jobs/ui/run_job_set.h"
#include "shell/preferences.h"
#include "shell/ui/dialog_screen_fit.h"
#include "shell/ui/scroll_wheel_filter.h"
#include "ui_KQ_update_uniformity_correction_dialog.h"

#include <QEvent>

namespace {

constexpr int kResetMessage = 5;
constexpr int kStartMessage = 6;
constexpr int kConfirmResetText = 732;
constexpr int kConfirmStartText = 734;
// Lowest point count per axis allowed by both spin boxes.
constexpr int kMinimumPoints = 3;
// Pattern codes for set_vcp_2c8_or_2c3; a value above kPatternOff means the calibrated white
// pattern is shown, which also needs RGB levels.
constexpr int kPatternOff = 1;
constexpr int kPatternOn = 2;
// Returned by update_status_text when no status can be made, leaving the label and controls
// unchanged.
constexpr int kNoRecord = -1;

CPreferences *preferences()
{
    return g_master ? g_master->getPreferences() : nullptr;
}

} // namespace

KQ_update_uniformity_correction_dialog::KQ_update_uniformity_correction_dialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::KQ_update_uniformity_correction_dialogClass>()), m_vcpTimer(this)
{
    ui->setupUi(this);
    // As wide as the form is drawn: narrower, its texts wrap into more lines
    // than a laptop's screen has room for once the status holds an update.
    const QMargins margins = layout()->contentsMargins();
    ui->label->setMinimumWidth(width() - margins.left() - margins.right());
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // A title bar alone; the flags carry the window type too, which keeps it a window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    wheel_edits_focused_inputs_only(*this);
    const uniformity_point_counts counts =
        uniformity_point_counts::from_preferences(preferences() ? preferences()->GetUniformityPointCounts() : 0);
    ui->h_spinBox->setMinimum(kMinimumPoints);
    ui->v_spinBox->setMinimum(kMinimumPoints);
    ui->h_spinBox->setValue(counts.horizontal);
    ui->v_spinBox->setValue(counts.vertical);
    ui->uniformity_correction_measurment_point_widget->setNumPointsX(counts.horizontal);
    ui->uniformity_correction_measurment_point_widget->setNumPointsY(counts.vertical);
    update_estimate();
    connect(&m_vcpTimer, &QTimer::timeout, this, &KQ_update_uniformity_correction_dialog::vcp_timer_timeout);
    fit_dialog_to_screen(*this);
}

KQ_update_uniformity_correction_dialog::~KQ_update_uniformity_correction_dialog() = default;

bool KQ_update_uniformity_correction_dialog::event(QEvent *event)
{
    // Sizing at polish time lets the fixed-size layout settle before the dialog is first shown.
    if (event->type() == QEvent::Polish)
        adjustSize();
    return QDialog::event(event);
}

// A longer status makes the form taller while it is shown: its bottom, and
// Close with it, stays on the screen.
void KQ_update_uniformity_correction_dialog::keep_on_screen()
{
    if (!isVisible())
        return;
    // Activating the layout first makes size() include the new status text before the position is
    // checked.
    layout()->activate();
    const QRect room = free_screen_room(*this);
    if (room.isEmpty())
        return;
    // pos() includes the window frame, so the client corner is checked against the free room, then
    // converted back before move.
    const QMargins frame = window_frame(*this);
    const QPoint inside = pos() + QPoint(frame.left(), frame.top());
    const QPoint kept = corner_inside(inside, size(), room);
    if (kept != inside)
        move(kept - QPoint(frame.left(), frame.top()));
}

template <typename Body>
int KQ_update_uniformity_correction_dialog::exchange(Body &&body)
{
    // With no master a null monitor is passed; the exchange targets the layout item from
    // set_display, so set_display must run first.
    return run_display_exchange(g_master ? g_master->getMonitor() : nullptr, m_item, std::forward<Body>(body));
}

int KQ_update_uniformity_correction_dialog::set_display(int layout_index)
{
    // Kept for run_job, which runs every job on this one display.
    m_index = layout_index;
    // A nonzero status from get_item is returned before any other state changes.
    if (const int status = g_master->getLayoutManager()->get_item(layout_index, m_item))
        return status;
    m_portrait = m_item.orientation == display_layout_item::kPortrait;
    ui->uniformity_correction_measurment_point_widget->setOrientation(m_portrait);
    read_display_state();
    // The opening pattern and levels are what restore_pattern_and_accept writes back on closing.
    m_openingPattern = m_pattern = m_state.pattern;
    std::copy(std::begin(m_state.levels), std::end(m_state.levels), std::begin(m_openingLevels));
    {
        // Blocked so that setting the box does not send a pattern to the display.
        const QSignalBlocker blocker(ui->show_calibrated_white_test_pattern_checkBox);
        ui->show_calibrated_white_test_pattern_checkBox->setChecked(m_pattern > kPatternOff);
    }
    if (const int status = update_status_text())
        return status;
    // An undetermined status starts a history read at once, which ends by rebuilding the status.
    if (m_statusUndetermined)
        on_refresh_status_pushButton_clicked();
    // Cleared only after a successful setup; while it is set, slider moves do not start the write
    // timer.
    m_initialising = false;
    return 0;
}

// Nothing of the engine's work is offered to a display that cannot take it,
// so nothing is written to it.
void KQ_update_uniformity_correction_dialog::enable_controls(bool updatable)
{
    // Refresh needs only an enabled, verified display with no id conflict; reset, pattern and
    // start follow the status's updatable flag.
    const bool usable = m_item.enabled && !m_item.id_conflict && m_item.verify_status == display_layout_item::kVerified;
    ui->refresh_status_pushButton->setEnabled(usable);
    const QList<QWidget *> controls = {ui->reset_pushButton, ui->show_calibrated_white_test_pattern_checkBox,
                                       ui->start_pushButton};
    for (QWidget *control : controls)
        control->setEnabled(updatable);
}

void KQ_update_uniformity_correction_dialog::read_display_state()
{
    uniformity_display_state state;
    // If the exchange fails, state stays default-constructed and is still copied into m_state.
    exchange([&state](basic_monitor &monitor) {
        state = read_uniformity_state(monitor);
        return 0;
    });
    m_state = state;
    QSlider *slider = ui->uniformity_correction_level_horizontalSlider;
    {
        // Blocked so setting the range and value does not start a write.
        const QSignalBlocker blocker(slider);
        slider->setMaximum(m_state.level_maximum);
        slider->setValue(m_state.level);
    }
    update_uniformity_level_label();
    // A level that could not be read leaves the slider disabled.
    slider->setEnabled(m_state.level_read);
    ui->uniformity_correction_level_label->setEnabled(m_state.level_read);
}

int KQ_update_uniformity_correction_dialog::update_status_text()
{
    m_statusUndetermined = false;
    monitor_tracker_item record(m_item.model_name, m_item.serial_number);
    // A non-negative result means a tracker record was found; otherwise the status gets a null
    // record.
    const bool found = g_master->getMonitorTracker()->GetAdjustValue(record) >= 0;
    const uniformity_status status =
        uniformity_status_for(m_item, found ? &record : nullptr, m_state.engine_on, m_state.level, m_portrait);
    if (!status.ok)
        return kNoRecord;
    m_statusUndetermined = status.undetermined;
    ui->status_label->setText(status.text);
    // A longer status can make the form taller, so its position is checked after the text changes.
    keep_on_screen();
    enable_controls(status.updatable);
    return 0;
}

void KQ_update_uniformity_correction_dialog::update_uniformity_level_label()
{
    const int level = ui->uniformity_correction_level_horizontalSlider->value();
    // Level 0 shows Off, and the warning is enabled only above 0.
    ui->uniformity_correction_level_label->setText(level == 0 ? tr("Off") : tr("%1").arg(level));
    ui->uniformity_warning_label->setEnabled(level > 0);
}

void KQ_update_uniformity_correction_dialog::update_estimate()
{
    ui->estimated_time_taken_status_label->setText(
        uniformity_estimate_text(ui->h_spinBox->value(), ui->v_spinBox->value()));
}

void KQ_update_uniformity_correction_dialog::on_h_spinBox_valueChanged(int value)
{
    update_estimate();
    ui->uniformity_correction_measurment_point_widget->setNumPointsX(value);
}

void KQ_update_uniformity_correction_dialog::on_v_spinBox_valueChanged(int value)
{
    update_estimate();
    ui->uniformity_correction_measurment_point_widget->setNumPointsY(value);
}

void KQ_update_uniformity_correction_dialog::on_uniformity_correction_level_horizontalSlider_valueChanged(int)
{
    // Each move restarts the countdown, so only the level the slider rests on is written.
    m_vcpTimer.stop();
    if (!m_initialising)
        m_vcpTimer.restart();
    update_uniformity_level_label();
}

void KQ_update_uniformity_correction_dialog::vcp_timer_timeout()
{
    const int wanted = ui->uniformity_correction_level_horizontalSlider->value();
    // No write is made when the slider already matches the cached level, but the status is still
    // refreshed.
    if (wanted != m_state.level) {
        const int status = exchange([wanted](basic_monitor &monitor) {
            uint value = uint(wanted);
            return monitor.set_vcp(control_code::kUniformityLevel, value);
        });
        // When retry_if_busy takes the status, the write is tried again later and this timeout
        // ends here.
        if (m_vcpTimer.retry_if_busy(status))
            return;
        // Only a successful write updates the cached level.
        if (status == 0)
            m_state.level = wanted;
    }
    update_status_text();
    // Set by Done while a write was pending; the dialog closes once that write has been handled.
    if (m_closeWhenWritten)
        restore_pattern_and_accept();
}

void KQ_update_uniformity_correction_dialog::on_show_calibrated_white_test_pattern_checkBox_toggled(bool checked)
{
    m_pattern = checked ? kPatternOn : kPatternOff;
    const int pattern = m_pattern;
    const uniformity_display_state &state = m_state;
    exchange([pattern, &state](basic_monitor &monitor) {
        // Turning the pattern on also sets the RGB levels to the display's level maxima.
        const int status = monitor.set_vcp_2c8_or_2c3(pattern, true);
        if (status == 0 && pattern > kPatternOff)
            return monitor.set_rgb_levels(state.level_maxima[0], state.level_maxima[1], state.level_maxima[2], true);
        return status;
    });
}

void KQ_update_uniformity_correction_dialog::on_done_pushButton_clicked()
{
    // The point counts are saved to preferences on every Done, before any deferred close.
    if (CPreferences *prefs = preferences()) {
        uniformity_point_counts counts;
        counts.horizontal = ui->h_spinBox->value();
        counts.vertical = ui->v_spinBox->value();
        prefs->SetUniformityPointCounts(counts.packed());
    }
    // With a write still pending, closing waits for the timer so the slider's last level reaches
    // the display.
    if (m_vcpTimer.isActive()) {
        m_closeWhenWritten = true;
        return;
    }
    restore_pattern_and_accept();
}

void KQ_update_uniformity_correction_dialog::restore_pattern_and_accept()
{
    // The display is written only if the pattern changed; the opening RGB levels go back with it.
    if (m_pattern != m_openingPattern) {
        const int pattern = m_openingPattern;
        const int *levels = m_openingLevels;
        exchange([pattern, levels](basic_monitor &monitor) {
            const int status = monitor.set_vcp_2c8_or_2c3(pattern, true);
            if (status == 0 && pattern > kPatternOff)
                return monitor.set_rgb_levels(levels[0], levels[1], levels[2], true);
            return status;
        });
        m_pattern = m_openingPattern;
    }
    accept();
}

void KQ_update_uniformity_correction_dialog::reject()
{
    // Escape and the close button take the Done path, so closing still saves counts, restores the
    // pattern and ends in accept().
    on_done_pushButton_clicked();
}

void KQ_update_uniformity_correction_dialog::run_job(const job_list_item &job, const QString &title)
{
    run_job_set({job, {m_index}, title});
    after_job();
}

void KQ_update_uniformity_correction_dialog::after_job()
{
    // A job can change the display, so its state and status are read again afterwards.
    read_display_state();
    update_status_text();
}

void KQ_update_uniformity_correction_dialog::on_refresh_status_pushButton_clicked()
{
    run_job(history_read_job(), tr("Reading Calibration History"));
}

void KQ_update_uniformity_correction_dialog::on_reset_pushButton_clicked()
{
    if (!confirm_unless_suppressed(this, kResetMessage, kConfirmResetText))
        return;
    run_job(factory_reset_job(), tr("Resetting to Factory Calibration"));
}

void KQ_update_uniformity_correction_dialog::on_start_pushButton_clicked()
{
    if (!confirm_unless_suppressed(this, kStartMessage, kConfirmStartText))
        return;
    // The measurement needs an active sensor and a successful sensor setup; otherwise nothing
    // runs.
    if (guarded_sensor::active().isNull() || run_color_sensor_setup_dialog(false, false, this) != 0)
        return;
    show_sensor_placement_hint(this);
    const CPreferences *prefs = preferences();
    run_job(uniformity_measurement_job(prefs && prefs->GetAutoSetRealTimeClock(), ui->h_spinBox->value(),
                                       ui->v_spinBox->value(), m_portrait),
            tr("Measuring Screen Uniformity"));
}
