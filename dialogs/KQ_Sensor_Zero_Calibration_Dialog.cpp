/*
 * Runs the zero-calibration step for the active sensor: the constructor builds a zero-calibration
 * state from that sensor and the instruction text. OK asks the state for a result, shows an error
 * or the new view, and closes only when the state answers accept. Each selector-position signal
 * from the sensor restarts a single-shot timer, and only its timeout asks the state for the
 * settled view, so a burst of movements gives one update.
 */
#include "dialogs/KQ_Sensor_Zero_Calibration_Dialog.h"

#include "dialogs/sensor_setup_view.h"
#include "display_protocol/wait_service.h"
#include "shell/ui/dialog_screen_fit.h"
#include "shell/ui/error_messages.h"
#include "shell/ui/message_boxes.h"
#include "ui_KQ_Sensor_Zero_Calibration_Dialog.h"

#include <QApplication>
#include <QPushButton>

namespace {

// Settle delay in milliseconds; it is passed through wait_service::timer_interval_ms before each
// timer start.
constexpr int kSelectorSettleMs = 500;

} // namespace

KQ_Sensor_Zero_Calibration_Dialog::KQ_Sensor_Zero_Calibration_Dialog(const QString &instruction, QWidget *parent)
    : QDialog(parent),
      ui(std::make_unique<Ui::KQ_Sensor_Zero_Calibration_DialogClass>()),
      m_sensor(guarded_sensor::active()),
      m_state(sensor_setup_state::zero_calibration(m_sensor, instruction))
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &KQ_Sensor_Zero_Calibration_Dialog::my_accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Single-shot, and start() on a running QTimer restarts it, so the timeout fires once after
    // the last position change.
    m_selectorTimer.setSingleShot(true);
    connect(&m_selectorTimer, &QTimer::timeout, this, &KQ_Sensor_Zero_Calibration_Dialog::update_sensor_selector_timer);
    // With no active sensor nothing is connected; the slot repeats the null check as well.
    if (!m_sensor.isNull())
        connect(m_sensor.get(), &CSensor::SensorMeasurementSelectorPositionChanged, this,
                &KQ_Sensor_Zero_Calibration_Dialog::SensorMeasurementSelectorPositionChanged);
    fit_dialog_to_screen(*this);
}

KQ_Sensor_Zero_Calibration_Dialog::~KQ_Sensor_Zero_Calibration_Dialog() = default;

void KQ_Sensor_Zero_Calibration_Dialog::show_view(const sensor_setup_state::view &shown)
{
    show_sensor_setup_view(shown, m_sensor, ui->sensor_zero_calibration_message_label,
                           ui->sensor_zero_calibration_image_label, nullptr);
}

void KQ_Sensor_Zero_Calibration_Dialog::my_accept()
{
    // ok() may block, so a wait cursor is shown; it is restored before any error box appears, so
    // the box never shows the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const sensor_setup_state::ok_result result = m_state.ok();
    QApplication::restoreOverrideCursor();
    // On a nonzero error the view is not updated and the dialog stays open.
    if (result.error != 0) {
        show_error_message(this, result.error, false, false, false);
        return;
    }
    show_view(result.shown);
    // For any other result the dialog stays open, showing the updated view.
    if (result.result == sensor_setup_state::ok_result::accept)
        accept();
}

void KQ_Sensor_Zero_Calibration_Dialog::SensorMeasurementSelectorPositionChanged(int)
{
    if (!m_sensor.isNull())
        m_selectorTimer.start(wait_service::timer_interval_ms(kSelectorSettleMs));
}

void KQ_Sensor_Zero_Calibration_Dialog::update_sensor_selector_timer()
{
    sensor_setup_state::view shown = m_state.selector_settled();
    // Emptying ok_enabled and clearing focus_ok means this view asks for no change to the OK
    // button's enabling and no focus move.
    shown.ok_enabled.reset();
    shown.focus_ok = false;
    show_view(shown);
}
