/*
 * Lets the operator trim a display by eye, keeping the controls in step with an engine_trim_model
 * and writing each edit to the display after a pause. setCurrent_layoutArrayPosition loads the
 * model and fills the controls with their signals blocked, then releases the write timers. Each
 * edit restarts one of three write_delay_timer members. Its timeout writes through the model,
 * clears the press counters and, for luminance and white point, goes through after_write, which
 * arms a single-shot uniformity check that in turn starts a repeating max-luminance warning check.
 * OK or Cancel pressed while any write timer is active only sets a pending flag, which run_pending
 * honours once all three are idle.
 */
#include "dialogs/kq_visual_trim_kqe_dialog.h"

#include "controller/MasterControl.h"
#include "controller/master_globals.h"
#include "dialogs/engine_trim_texts.h"
#include "display_protocol/wait_service.h"
#include "shell/ui/dialog_screen_fit.h"
#include "shell/ui/scroll_wheel_filter.h"
#include "ui_kq_visual_trim_kqe_dialog.h"

#include <QButtonGroup>
#include <QPoint>

#include <cmath>

namespace {

// Millisecond delays, each passed through wait_service::timer_interval_ms before use: the first
// uniformity check after a load, the check after each finished write, and the repeat period of the
// warning check.
constexpr int kCheckAfterLoadMs = 1000;
constexpr int kCheckAfterWriteMs = 1500;
constexpr int kWarningIntervalMs = 1500;
// The corner picker shows a corner's offsets moved by this origin.
constexpr int kPickerX = 303;
constexpr int kPickerY = 337;
// Width and height of the corner picker's range. A load starts the picker at its centre, which is
// the origin plus 30 on each axis.
constexpr int kPickerSpan = 60;
const char *const kCornerPicture = ":/images/Resources/white point adjustment xy.png";

// White point steps, thousandths of x and y.
const QPoint kWhiteCasts[] = {{1, 1}, {1, 0}, {0, -1}, {0, 1}, {-1, 0}, {-1, -1}};
// Corner steps of the first and second offsets.
const QPoint kCornerCasts[] = {{1, 1}, {1, 0}, {0, -1}, {0, 1}, {-1, 0}, {-1, -1}};

// Thousandths of a white point value. Rounded, so that the 0.290 a spin
// box shows is 290, not the 289 that the binary 0.29 truncates to.
int thou(double value)
{
    return static_cast<int>(std::lround(value * 1000.0));
}

// Bundles a slider's present range with the candela flag so the text and warning helpers can turn
// a slider value into a label. It is rebuilt on every call, so the range set at load is the one
// used.
luminance_scale scale_of(const QSlider *slider, bool candela)
{
    luminance_scale scale;
    scale.minimum = slider->minimum();
    scale.maximum = slider->maximum();
    scale.candela = candela;
    return scale;
}

} // namespace

// m_model is built from the master controller's monitor, or from null when g_master is not set.
kq_visual_trim_kqe_dialog::kq_visual_trim_kqe_dialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::KQ_Visual_Trim_KQE_DialogClass>()),
      m_model(g_master ? g_master->getMonitor() : nullptr), m_orientation(new QButtonGroup(this)), m_vcpTimer(this),
      m_backlightTimer(this), m_uniformityTimer(this)
{
    ui->setupUi(this);
    // Removes the title bar's context help button.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    wheel_edits_focused_inputs_only(*this);
    ui->tabWidget->setCurrentIndex(0);
    // The luminance and white/level write timers start held and are released only after a
    // successful load; m_uniformityTimer is not held.
    m_vcpTimer.set_held(true);
    m_backlightTimer.set_held(true);
    // Single-shot, so each load or finished write arms exactly one uniformity check.
    // m_warningTimer is left repeating, so its check runs every interval until something stops it.
    m_checkUniformityTimer.setSingleShot(true);
    connect(&m_vcpTimer, &QTimer::timeout, this, &kq_visual_trim_kqe_dialog::vcp_timer_timeout);
    connect(&m_backlightTimer, &QTimer::timeout, this, &kq_visual_trim_kqe_dialog::backlight_brightness_timer_timeout);
    connect(&m_uniformityTimer, &QTimer::timeout, this, &kq_visual_trim_kqe_dialog::uniformity_update_timer_timeout);
    connect(&m_checkUniformityTimer, &QTimer::timeout, this, &kq_visual_trim_kqe_dialog::check_uniformity_timer_timeout);
    connect(&m_warningTimer, &QTimer::timeout, this, &kq_visual_trim_kqe_dialog::check_max_luminance_warning_timer_timeout);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &kq_visual_trim_kqe_dialog::onaccept);
    // Cancel goes through the overridden reject, so it too waits for pending writes.
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &kq_visual_trim_kqe_dialog::reject);
    connect(ui->cie_xy_widget, &KQ_color_picker_cie_xy_widget::cie_xy_changed, this,
            &kq_visual_trim_kqe_dialog::widget_cie_xy_changed);

    // These ids are what displayOrientationGroupClicked receives, and 1 means portrait.
    m_orientation->addButton(ui->orientation_landscape_radioButton, 0);
    m_orientation->addButton(ui->orientation_portrait_radioButton, 1);
    connect(m_orientation, qOverload<int>(&QButtonGroup::buttonClicked), this,
            &kq_visual_trim_kqe_dialog::displayOrientationGroupClicked);
    connect(ui->corner_uniformity_diagram_widget, &KQ_corner_uniformity_diagram_widget::selected_corner_position_changed,
            this, &kq_visual_trim_kqe_dialog::in_selected_corner_position_changed);
    connect(ui->corner_uniformity_diagram_widget,
            &KQ_corner_uniformity_diagram_widget::selected_corner_uniformity_level_changed, this,
            &kq_visual_trim_kqe_dialog::in_selected_corner_uniformity_level_changed);
    connect(ui->corner_cie_xy_widget, &KQ_color_picker_cie_xy_widget::cie_xy_changed, this,
            &kq_visual_trim_kqe_dialog::widget_corner_uniformity_xy_changed);
    ui->corner_cie_xy_widget->setReferenceSize(60, 60);
    ui->corner_cie_xy_widget->setBackgroundImage(QLatin1String(kCornerPicture));
    ui->corner_cie_xy_widget->setShowCenterLines(true);
    {
        // Signals are blocked while the items are added, so the first item becoming current does
        // not reach the index-changed slots.
        const QSignalBlocker sizes(ui->corner_uniformity_level_comboBox);
        const QSignalBlocker corners(ui->corner_uniformity_select_corner_comboBox);
        ui->corner_uniformity_level_comboBox->addItem(tr("Large"), 0);
        ui->corner_uniformity_level_comboBox->addItem(tr("Medium"), 1);
        ui->corner_uniformity_level_comboBox->addItem(tr("Small"), 2);
        // Each corner item carries its index 0 to 3 as data and starts with empty text, which
        // updateUniformitySelectCornerText fills with the landscape names just below.
        for (int corner = 0; corner < 4; ++corner)
            ui->corner_uniformity_select_corner_comboBox->addItem(QString(), corner);
    }
    updateUniformitySelectCornerText(false);
    fit_dialog_to_screen(*this);
}

// Defined here rather than in the header so that std::unique_ptr deletes a complete Ui class,
// which the header only forward-declares.
kq_visual_trim_kqe_dialog::~kq_visual_trim_kqe_dialog() = default;

// Loads the model for one layout entry and fills every control from it. On failure it returns the
// model's nonzero status unchanged, leaving the write timers held and m_loaded false, so the combo
// slots ignore changes. It returns 0 on success.
int kq_visual_trim_kqe_dialog::setCurrent_layoutArrayPosition(int in_current_layoutArrayPosition)
{
    int status = 0;
    {
        // The wait cursor lives only for the scope of the load, so it is gone before the early
        // return below.
        wait_cursor cursor;
        status = m_model.load(in_current_layoutArrayPosition, *g_master->getLayoutManager(),
                              *g_master->getMonitorTracker());
    }
    if (status != 0)
        return status;
    const engine_trim_model::trim_values &current = m_model.current();
    // m_block is filled before the orientation button is clicked, because that click reaches
    // displayOrientationGroupClicked, which hands m_block to the diagram widget.
    m_block.layout_index = in_current_layoutArrayPosition;
    m_block.show_levels = 1;
    m_block.selected_corner = m_model.selected_corner();
    (m_model.portrait() ? ui->orientation_portrait_radioButton : ui->orientation_landscape_radioButton)->click();

    QSlider *luminance = ui->backlight_brightness_verticalSlider;
    {
        // Signals are blocked so that setting the stored luminance does not start a backlight
        // write. For the same reason the label is refreshed explicitly afterwards.
        const QSignalBlocker blocker(luminance);
        luminance->setMaximum(m_model.luminance_maximum());
        luminance->setMinimum(m_model.luminance_minimum());
        luminance->setValue(current.luminance);
    }
    refresh_luminance_text();

    QSlider *level = ui->uniformity_correction_level_horizontalSlider;
    // Without uniformity support the slider keeps its designer value and is disabled along with
    // the group, and the label still shows that value.
    if (m_model.uniformity_supported()) {
        const QSignalBlocker blocker(level);
        level->setRange(0, m_model.level_maximum());
        level->setValue(current.level);
    } else {
        level->setEnabled(false);
        ui->uniformity_groupBox->setEnabled(false);
    }
    ui->uniformity_correction_level_label->setText(uniformity_level_text(level->value()));

    QDoubleSpinBox *x = ui->custom_white_point_x_doubleSpinBox;
    QDoubleSpinBox *y = ui->custom_white_point_y_doubleSpinBox;
    {
        // Blocked so that loading the stored white point does not queue a white/level write. The
        // stored thousandths become spin box values, e.g. 300 becomes 0.300.
        const QSignalBlocker bx(x), by(y);
        x->setValue(current.x / 1000.0);
        y->setValue(current.y / 1000.0);
    }
    // The picker's range is the spin boxes' limits in thousandths, so both controls cover the same
    // span.
    ui->cie_xy_widget->setRange(thou(x->minimum()), thou(x->maximum()), thou(y->minimum()), thou(y->maximum()));
    ui->cie_xy_widget->setValue(current.x, current.y);
    // Centred here, which widget_corner_uniformity_xy_changed would read as offsets 30 and 30.
    // When a corner is valid, refresh_corner_controls, reached through updateControlStatus, moves
    // the picker to that corner's offsets.
    ui->corner_cie_xy_widget->setRange(kPickerX, kPickerX + kPickerSpan, kPickerY, kPickerY + kPickerSpan);
    ui->corner_cie_xy_widget->setValue(kPickerX + kPickerSpan / 2, kPickerY + kPickerSpan / 2);

    // Only from here on do the combo slots act and the held write timers run. The first uniformity
    // check follows after kCheckAfterLoadMs.
    m_loaded = true;
    m_vcpTimer.set_held(false);
    m_backlightTimer.set_held(false);
    updateControlStatus();
    m_checkUniformityTimer.start(wait_service::timer_interval_ms(kCheckAfterLoadMs));
    return 0;
}

// True while any of the three write timers is active, that is, while an edit has not yet been
// written.
bool kq_visual_trim_kqe_dialog::write_pending() const
{
    return !timers_idle();
}

// Only the write timers count; the check and warning timers never hold back OK or Cancel.
bool kq_visual_trim_kqe_dialog::timers_idle() const
{
    return !m_vcpTimer.isActive() && !m_backlightTimer.isActive() && !m_uniformityTimer.isActive();
}

// Collects the values the controls show now, with the white point converted to thousandths through
// thou. These can differ from the model's current values until the pending writes have run.
engine_trim_model::trim_values kq_visual_trim_kqe_dialog::wanted() const
{
    engine_trim_model::trim_values values;
    values.luminance = ui->backlight_brightness_verticalSlider->value();
    values.x = thou(ui->custom_white_point_x_doubleSpinBox->value());
    values.y = thou(ui->custom_white_point_y_doubleSpinBox->value());
    values.level = ui->uniformity_correction_level_horizontalSlider->value();
    return values;
}

// Updates the luminance label and the reduced-uniformity warning from the slider's value and
// range. An empty text from the scale leaves the previous label in place.
void kq_visual_trim_kqe_dialog::refresh_luminance_text()
{
    const QSlider *slider = ui->backlight_brightness_verticalSlider;
    const luminance_scale scale = scale_of(slider, m_model.luminance_in_candela());
    const QString text = scale.text(slider->value());
    if (!text.isEmpty())
        ui->backlight_brightness_label->setText(text);
    const warning_text warning = reduced_uniformity_warning(scale, m_model.uniformity_limit(), slider->value());
    ui->uniformity_warning_label->setText(warning.text);
    ui->uniformity_warning_label->setToolTip(warning.tooltip);
}

// Each slider move stops the warning check and clears its label, because that label describes the
// old luminance. It then restarts the backlight timer, so the write happens once the moves stop.
// updateControlStatus follows so that too bright and too dark track the new value against the
// slider's range.
void kq_visual_trim_kqe_dialog::on_backlight_brightness_verticalSlider_valueChanged(int)
{
    refresh_luminance_text();
    m_backlightTimer.stop();
    ui->pwm_warning_label->clear();
    ui->pwm_warning_label->setToolTip(QString());
    m_warningTimer.stop();
    m_backlightTimer.restart();
    updateControlStatus();
}

// White point and uniformity level share one timer because vcp_timer_timeout writes both together
// from wanted(). The warning check stays stopped until that write finishes.
void kq_visual_trim_kqe_dialog::white_changed()
{
    m_warningTimer.stop();
    m_vcpTimer.restart();
}

// Both axes are sent to the picker together, which is why the y slot simply forwards here.
void kq_visual_trim_kqe_dialog::on_custom_white_point_x_doubleSpinBox_valueChanged(double)
{
    white_changed();
    ui->cie_xy_widget->setValue(thou(ui->custom_white_point_x_doubleSpinBox->value()),
                                thou(ui->custom_white_point_y_doubleSpinBox->value()));
}

void kq_visual_trim_kqe_dialog::on_custom_white_point_y_doubleSpinBox_valueChanged(double value)
{
    on_custom_white_point_x_doubleSpinBox_valueChanged(value);
}

// which is 0 for x and anything else for y. Comparing in thousandths leaves the spin box alone
// when it already shows the value, so an echo from the picker sets nothing and schedules no
// further write.
void kq_visual_trim_kqe_dialog::set_spin(int which, int thousandths)
{
    QDoubleSpinBox *spin = which == 0 ? ui->custom_white_point_x_doubleSpinBox : ui->custom_white_point_y_doubleSpinBox;
    if (thou(spin->value()) != thousandths)
        spin->setValue(thousandths / 1000.0);
}

// Picker values arrive in thousandths and go to the spin boxes, whose valueChanged slots then
// schedule the write.
void kq_visual_trim_kqe_dialog::widget_cie_xy_changed(unsigned int x_value, unsigned int y_value)
{
    set_spin(0, int(x_value));
    set_spin(1, int(y_value));
}

void kq_visual_trim_kqe_dialog::on_uniformity_correction_level_horizontalSlider_valueChanged(int value)
{
    white_changed();
    ui->uniformity_correction_level_label->setText(uniformity_level_text(value));
}

// The order must follow the white_cast enum, because white_cast_clicked uses one value to index
// both this list and kWhiteCasts.
QList<kq_update_counter_indicator *> kq_visual_trim_kqe_dialog::white_indicators() const
{
    return {ui->blue_update_counter_indicator_widget,    ui->cyan_update_counter_indicator_widget,
            ui->green_update_counter_indicator_widget,   ui->magenta_update_counter_indicator_widget,
            ui->red_update_counter_indicator_widget,     ui->yellow_update_counter_indicator_widget};
}

// The order follows the corner_cast enum, for the same reason, in corner_cast_clicked.
QList<kq_update_counter_indicator *> kq_visual_trim_kqe_dialog::corner_indicators() const
{
    return {ui->corner_uniformity_blue_update_counter_indicator_widget,
            ui->corner_uniformity_cyan_update_counter_indicator_widget,
            ui->corner_uniformity_green_update_counter_indicator_widget,
            ui->corner_uniformity_magenta_update_counter_indicator_widget,
            ui->corner_uniformity_red_update_counter_indicator_widget,
            ui->corner_uniformity_yellow_update_counter_indicator_widget};
}

// Adds this cast's step, in thousandths, to each axis it moves, and leaves an axis with a zero
// step untouched. For example, kWhiteBlue steps both axes, so x and y at 0.300 become 0.301. Each
// changed spin box schedules the write itself, and the indicator counts presses until a write
// resets it.
void kq_visual_trim_kqe_dialog::white_cast_clicked(white_cast which)
{
    const QPoint step = kWhiteCasts[which];
    if (step.x() != 0)
        set_spin(0, thou(ui->custom_white_point_x_doubleSpinBox->value()) + step.x());
    if (step.y() != 0)
        set_spin(1, thou(ui->custom_white_point_y_doubleSpinBox->value()) + step.y());
    white_indicators().at(which)->increment_value();
}

void kq_visual_trim_kqe_dialog::on_too_blue_pushButton_clicked()
{
    white_cast_clicked(kWhiteBlue);
}

void kq_visual_trim_kqe_dialog::on_too_cyan_pushButton_clicked()
{
    white_cast_clicked(kWhiteCyan);
}

void kq_visual_trim_kqe_dialog::on_too_green_pushButton_clicked()
{
    white_cast_clicked(kWhiteGreen);
}

void kq_visual_trim_kqe_dialog::on_too_magenta_pushButton_clicked()
{
    white_cast_clicked(kWhiteMagenta);
}

void kq_visual_trim_kqe_dialog::on_too_red_pushButton_clicked()
{
    white_cast_clicked(kWhiteRed);
}

void kq_visual_trim_kqe_dialog::on_too_yellow_pushButton_clicked()
{
    white_cast_clicked(kWhiteYellow);
}

// Lowers the slider by one. QSlider clamps at its minimum, and the valueChanged slot schedules the
// write.
void kq_visual_trim_kqe_dialog::on_too_bright_pushButton_clicked()
{
    QSlider *slider = ui->backlight_brightness_verticalSlider;
    slider->setValue(slider->value() - 1);
    ui->bright_update_counter_indicator_widget->increment_value();
}

// Mirror of too bright: one step up, clamped at the maximum.
void kq_visual_trim_kqe_dialog::on_too_dark_pushButton_clicked()
{
    QSlider *slider = ui->backlight_brightness_verticalSlider;
    slider->setValue(slider->value() + 1);
    ui->dark_update_counter_indicator_widget->increment_value();
}

// Common tail of a finished luminance or white write. It refreshes the enable states, gives a
// deferred OK or Cancel its chance and, unless the dialog is finishing, arms a uniformity check.
// The timer argument is unused.
void kq_visual_trim_kqe_dialog::after_write(write_delay_timer &)
{
    updateControlStatus();
    run_pending();
    if (!m_finished && !m_pendingOk && !m_pendingCancel)
        m_checkUniformityTimer.start(wait_service::timer_interval_ms(kCheckAfterWriteMs));
}

// A busy status hands the write back to the timer for a retry and leaves the counters as they are.
// Any other status, success or failure, ends the round and clears the six white counters.
void kq_visual_trim_kqe_dialog::vcp_timer_timeout()
{
    int status = 0;
    {
        wait_cursor cursor;
        status = m_model.write_white_and_level(wanted());
    }
    if (m_vcpTimer.retry_if_busy(status))
        return;
    for (kq_update_counter_indicator *indicator : white_indicators())
        indicator->reset();
    after_write(m_vcpTimer);
}

// Same pattern as vcp_timer_timeout, for luminance; the bright and dark counters are the ones
// cleared.
void kq_visual_trim_kqe_dialog::backlight_brightness_timer_timeout()
{
    int status = 0;
    {
        wait_cursor cursor;
        status = m_model.write_luminance(ui->backlight_brightness_verticalSlider->value());
    }
    if (m_backlightTimer.retry_if_busy(status))
        return;
    ui->bright_update_counter_indicator_widget->reset();
    ui->dark_update_counter_indicator_widget->reset();
    after_write(m_backlightTimer);
}

// Runs a deferred OK or Cancel once no write timer is active. If both were requested, OK wins.
void kq_visual_trim_kqe_dialog::run_pending()
{
    if (!timers_idle())
        return;
    if (m_pendingOk)
        onaccept();
    else if (m_pendingCancel)
        reject();
}

// A zero status from reading the uniformity limit refreshes the warning, which depends on that
// limit. Then, unless the dialog is finishing, the repeating max-luminance check starts.
void kq_visual_trim_kqe_dialog::check_uniformity_timer_timeout()
{
    if (m_model.read_uniformity_limit() == 0)
        refresh_luminance_text();
    run_pending();
    if (!m_finished && !m_pendingOk && !m_pendingCancel)
        m_warningTimer.start(wait_service::timer_interval_ms(kWarningIntervalMs));
}

// A failed read leaves the labels as they are. Otherwise the warning is built from the luminance
// read into held, the model's current luminance and the uniformity limit.
void kq_visual_trim_kqe_dialog::check_max_luminance_warning_timer_timeout()
{
    int held = 0;
    if (m_model.read_held_luminance(held) != 0)
        return;
    const QSlider *slider = ui->backlight_brightness_verticalSlider;
    const warning_text warning = luminance_warning(scale_of(slider, m_model.luminance_in_candela()), held,
                                                   m_model.current().luminance, m_model.uniformity_limit());
    ui->pwm_warning_label->setText(warning.text);
    ui->pwm_warning_label->setToolTip(warning.tooltip);
}

// Sends the controls back to the values at open and saves what redo needs: luminance from the
// model's written value, x and y from the controls. Redo is enabled only if the controls differed
// from the open values. The uniformity level is not part of undo.
void kq_visual_trim_kqe_dialog::on_undo_current_adjustment_pushButton_clicked()
{
    const engine_trim_model::trim_values &at_open = m_model.at_open();
    const engine_trim_model::trim_values now = wanted();
    // Compares with the model's written luminance, not with the slider.
    if (at_open.luminance != m_model.current().luminance)
        ui->backlight_brightness_verticalSlider->setValue(at_open.luminance);
    m_redo[0] = m_model.current().luminance;
    m_redo[1] = now.x;
    m_redo[2] = now.y;
    set_spin(0, at_open.x);
    set_spin(1, at_open.y);
    ui->undo_current_adjustment_pushButton->setEnabled(false);
    const bool changed = now.luminance != at_open.luminance || now.x != at_open.x || now.y != at_open.y;
    ui->redo_current_adjustment->setEnabled(changed);
}

// Restores m_redo, where index 0 is luminance and 1 and 2 are x and y in thousandths. Each change
// schedules its own write.
void kq_visual_trim_kqe_dialog::on_redo_current_adjustment_clicked()
{
    if (ui->backlight_brightness_verticalSlider->value() != m_redo[0])
        ui->backlight_brightness_verticalSlider->setValue(m_redo[0]);
    set_spin(0, m_redo[1]);
    set_spin(1, m_redo[2]);
    ui->redo_current_adjustment->setEnabled(false);
}

// Returns luminance and white point to the untrimmed values; the uniformity level has its own
// reset button.
void kq_visual_trim_kqe_dialog::on_reset_visual_trim_pushButton_clicked()
{
    const engine_trim_model::trim_values &untrimmed = m_model.untrimmed();
    if (ui->backlight_brightness_verticalSlider->value() != untrimmed.luminance)
        ui->backlight_brightness_verticalSlider->setValue(untrimmed.luminance);
    set_spin(0, untrimmed.x);
    set_spin(1, untrimmed.y);
}

// Does nothing without uniformity support. The slider change schedules the level write through
// white_changed, and the button is disabled at once rather than after the write.
void kq_visual_trim_kqe_dialog::on_uniformity_correction_reset_pushButton_clicked()
{
    if (!m_model.uniformity_supported())
        return;
    if (m_model.untrimmed().level != m_model.current().level) {
        ui->uniformity_correction_level_horizontalSlider->setValue(m_model.untrimmed().level);
        refresh_luminance_text();
    }
    ui->uniformity_correction_reset_pushButton->setEnabled(false);
}

// Enables buttons from the model's values rather than the controls, so undo and reset follow what
// has been written, not edits still pending.
void kq_visual_trim_kqe_dialog::updateControlStatus()
{
    const engine_trim_model::trim_values &current = m_model.current();
    const engine_trim_model::trim_values &at_open = m_model.at_open();
    const engine_trim_model::trim_values &untrimmed = m_model.untrimmed();
    const bool undo = current.luminance != at_open.luminance || current.x != at_open.x || current.y != at_open.y;
    ui->undo_current_adjustment_pushButton->setEnabled(undo);
    // Any difference that undo can reverse disables redo.
    if (undo)
        ui->redo_current_adjustment->setEnabled(false);
    const QSlider *luminance = ui->backlight_brightness_verticalSlider;
    ui->too_dark_pushButton->setEnabled(luminance->value() < luminance->maximum());
    ui->too_bright_pushButton->setEnabled(luminance->value() > luminance->minimum());
    const QDoubleSpinBox *x = ui->custom_white_point_x_doubleSpinBox;
    const QDoubleSpinBox *y = ui->custom_white_point_y_doubleSpinBox;
    // A white cast button is disabled when an axis it steps up is at its maximum, or an axis it
    // steps down is at its minimum, matching kWhiteCasts. Too blue steps both axes up, so it needs
    // room on both.
    const bool x_max = thou(x->value()) >= thou(x->maximum()), x_min = thou(x->value()) <= thou(x->minimum());
    const bool y_max = thou(y->value()) >= thou(y->maximum()), y_min = thou(y->value()) <= thou(y->minimum());
    ui->too_blue_pushButton->setEnabled(!x_max && !y_max);
    ui->too_yellow_pushButton->setEnabled(!x_min && !y_min);
    ui->too_red_pushButton->setEnabled(!x_min);
    ui->too_cyan_pushButton->setEnabled(!x_max);
    ui->too_green_pushButton->setEnabled(!y_min);
    ui->too_magenta_pushButton->setEnabled(!y_max);
    ui->reset_visual_trim_pushButton->setEnabled(current.luminance != untrimmed.luminance || current.x != untrimmed.x
                                                 || current.y != untrimmed.y);
    ui->uniformity_correction_reset_pushButton->setEnabled(current.level != untrimmed.level);
    ui->corner_uniformity_groupBox->setEnabled(m_model.corners_supported());
    refresh_corner_controls();
}

// Refreshes the corner tab from the model. Per-corner widgets change only when the model has a
// valid corner, while the diagram always receives a fresh m_block with all four corners copied.
void kq_visual_trim_kqe_dialog::refresh_corner_controls()
{
    const bool valid = m_model.valid_corner();
    const engine_trim_model::corners &corners = m_model.current_corners();
    if (valid) {
        const CornerUniformityEntry &entry = corners[m_model.selected_corner()];
        {
            // Blocked so that syncing the combos does not run their slots, which would select a
            // corner or write a size.
            const QSignalBlocker corner(ui->corner_uniformity_select_corner_comboBox);
            const QSignalBlocker size(ui->corner_uniformity_level_comboBox);
            ui->corner_uniformity_select_corner_comboBox->setCurrentIndex(
                ui->corner_uniformity_select_corner_comboBox->findData(m_model.selected_corner()));
            // A size_level missing from the combo gives -1, which qMax turns into the first item.
            ui->corner_uniformity_level_comboBox->setCurrentIndex(
                qMax(0, ui->corner_uniformity_level_comboBox->findData(entry.size_level)));
        }
        // The cast buttons follow kCornerCasts against offsets kept within 0 to span. Too red
        // steps the first offset down, so it needs first_offset above 0.
        ui->corner_uniformity_too_red_pushButton->setEnabled(entry.first_offset > 0);
        ui->corner_uniformity_too_magenta_pushButton->setEnabled(entry.second_offset < entry.second_span);
        ui->corner_uniformity_too_blue_pushButton->setEnabled(entry.first_offset < entry.first_span
                                                              && entry.second_offset < entry.second_span);
        ui->corner_uniformity_too_cyan_pushButton->setEnabled(entry.first_offset < entry.first_span);
        ui->corner_uniformity_too_green_pushButton->setEnabled(entry.second_offset > 0);
        ui->corner_uniformity_too_yellow_pushButton->setEnabled(entry.first_offset > 0 && entry.second_offset > 0);
        ui->corner_uniformity_test_label->setText(corner_offset_text(entry));
        ui->corner_uniformity_reset_pushButton->setEnabled(entry.IsRead() && !engine_trim_model::at_centre(entry));
        // The picker shows offsets shifted by the origin, so offsets 10 and 20 place it at 313 and
        // 357.
        ui->corner_cie_xy_widget->setValue(entry.first_offset + kPickerX, entry.second_offset + kPickerY);
    }
    const int level = ui->uniformity_correction_level_horizontalSlider->value();
    // Reset all and the apply and cast groups depend on the model allowing corner editing at the
    // current slider level.
    const bool editing = m_model.corner_editing(level);
    ui->corner_uniformity_reset_all_corners_pushButton->setEnabled(editing && m_model.any_corner_off_centre());
    const bool groups = editing && valid;
    ui->corner_uniformity_apply_to_groupBox->setEnabled(groups);
    ui->corner_uniformity_applied_color_cast_group->setEnabled(groups);
    ui->corner_uniformity_color_cast_buttons_groupBox->setEnabled(groups);
    m_block.supported = editing ? 1 : 0;
    m_block.selected_corner = m_model.selected_corner();
    for (int corner = 0; corner < 4; ++corner)
        m_block.corners[corner] = corners[corner];
    ui->corner_uniformity_diagram_widget->setCornerUniformityData(m_block);
}

// Converts picker coordinates back to offsets, so 333 and 367 give 30 and 30. If the model refuses
// the offsets, nothing is scheduled or redrawn.
void kq_visual_trim_kqe_dialog::widget_corner_uniformity_xy_changed(unsigned int x, unsigned int y)
{
    if (!m_model.set_corner_offsets(int(x) - kPickerX, int(y) - kPickerY))
        return;
    m_uniformityTimer.restart();
    refresh_corner_controls();
}

// Moves the selected corner by this cast's step. A refused move returns before the write, the
// redraw and the counter.
void kq_visual_trim_kqe_dialog::corner_cast_clicked(corner_cast which)
{
    if (!m_model.move_corner(kCornerCasts[which].x(), kCornerCasts[which].y()))
        return;
    m_uniformityTimer.restart();
    refresh_corner_controls();
    corner_indicators().at(which)->increment_value();
}

void kq_visual_trim_kqe_dialog::on_corner_uniformity_too_blue_pushButton_clicked()
{
    corner_cast_clicked(kCornerBlue);
}

void kq_visual_trim_kqe_dialog::on_corner_uniformity_too_cyan_pushButton_clicked()
{
    corner_cast_clicked(kCornerCyan);
}

void kq_visual_trim_kqe_dialog::on_corner_uniformity_too_green_pushButton_clicked()
{
    corner_cast_clicked(kCornerGreen);
}

void kq_visual_trim_kqe_dialog::on_corner_uniformity_too_magenta_pushButton_clicked()
{
    corner_cast_clicked(kCornerMagenta);
}

void kq_visual_trim_kqe_dialog::on_corner_uniformity_too_red_pushButton_clicked()
{
    corner_cast_clicked(kCornerRed);
}

void kq_visual_trim_kqe_dialog::on_corner_uniformity_too_yellow_pushButton_clicked()
{
    corner_cast_clicked(kCornerYellow);
}

// Writes the selected corner, and a busy status retries as with the other timers. Unlike them, the
// counters clear only on success with a valid corner, and no uniformity check is armed; only a
// deferred OK or Cancel is tried.
void kq_visual_trim_kqe_dialog::uniformity_update_timer_timeout()
{
    int status = 0;
    {
        wait_cursor cursor;
        status = m_model.write_selected_corner();
    }
    if (m_uniformityTimer.retry_if_busy(status))
        return;
    if (status == 0 && m_model.valid_corner()) {
        for (kq_update_counter_indicator *indicator : corner_indicators())
            indicator->reset();
    }
    run_pending();
}

void kq_visual_trim_kqe_dialog::in_selected_corner_position_changed(int, int selected_cornerPosition)
{
    // The old corner's pending write goes to the display before the
    // selection moves on.
    if (m_uniformityTimer.isActive()) {
        m_uniformityTimer.stop();
        uniformity_update_timer_timeout();
    }
    // A negative position keeps the current selection, but the controls are still refreshed.
    if (selected_cornerPosition >= 0)
        m_model.select_corner(selected_cornerPosition);
    refresh_corner_controls();
}

// Mirrors the diagram's level into the combo and ignores an unknown level. An actual index change
// reaches the combo slot, which writes the size once the model is loaded.
void kq_visual_trim_kqe_dialog::in_selected_corner_uniformity_level_changed(int, int uniformity_level)
{
    const int index = ui->corner_uniformity_level_comboBox->findData(uniformity_level);
    if (index >= 0)
        ui->corner_uniformity_level_comboBox->setCurrentIndex(index);
}

void kq_visual_trim_kqe_dialog::on_corner_uniformity_level_comboBox_currentIndexChanged(int index)
{
    // Ignores changes before load and the -1 index of an emptied combo. The item's data, 0 to 2,
    // is the size that gets written.
    if (!m_loaded || index < 0)
        return;
    {
        wait_cursor cursor;
        m_model.write_corner_size(ui->corner_uniformity_level_comboBox->itemData(index).toInt());
    }
    refresh_corner_controls();
}

void kq_visual_trim_kqe_dialog::on_corner_uniformity_select_corner_comboBox_currentIndexChanged(int index)
{
    // Same guard as the size combo; the item's data is the corner index.
    if (!m_loaded || index < 0)
        return;
    m_model.select_corner(ui->corner_uniformity_select_corner_comboBox->itemData(index).toInt());
    refresh_corner_controls();
}

void kq_visual_trim_kqe_dialog::reset_corners(const QList<int> &corners)
{
    {
        wait_cursor cursor;
        bool written = false;
        // reset_corner runs for every listed corner because the call comes before the ||. The
        // level is rewritten once if any reset returned 1.
        for (int corner : corners)
            written = m_model.reset_corner(corner) == 1 || written;
        if (written)
            m_model.rewrite_level();
    }
    refresh_corner_controls();
}

void kq_visual_trim_kqe_dialog::on_corner_uniformity_reset_pushButton_clicked()
{
    if (m_model.valid_corner())
        reset_corners({m_model.selected_corner()});
}

void kq_visual_trim_kqe_dialog::on_corner_uniformity_reset_all_corners_pushButton_clicked()
{
    reset_corners({0, 1, 2, 3});
}

// With the constructor's id mapping, 1 is portrait; the diagram and the corner names follow it.
void kq_visual_trim_kqe_dialog::displayOrientationGroupClicked(int value)
{
    m_block.portrait = value == 1 ? 1 : 0;
    ui->corner_uniformity_diagram_widget->setCornerUniformityData(m_block);
    updateUniformitySelectCornerText(value == 1);
}

// Renames the existing items without touching their data, so the selected corner index survives an
// orientation change. Items beyond the list's length keep their text.
void kq_visual_trim_kqe_dialog::updateUniformitySelectCornerText(bool rotated)
{
    const QStringList names = corner_names(rotated);
    for (int corner = 0; corner < names.size(); ++corner)
        ui->corner_uniformity_select_corner_comboBox->setItemText(corner, names.at(corner));
}

// Stops only the check timers; the write timers are left to finish.
void kq_visual_trim_kqe_dialog::stop_idle_checks()
{
    m_warningTimer.stop();
    m_checkUniformityTimer.stop();
}

// While writes are pending, OK is remembered and run_pending calls back here after the last one.
// Otherwise both flags clear, m_finished stops further checks, and the model accepts before the
// dialog closes.
void kq_visual_trim_kqe_dialog::onaccept()
{
    if (!timers_idle()) {
        m_pendingOk = true;
        return;
    }
    m_pendingOk = m_pendingCancel = false;
    m_finished = true;
    stop_idle_checks();
    m_model.accept(*g_master->getMonitorTracker());
    accept();
}

// Same deferral as onaccept, for Cancel, the close button and Escape. The model's cancel runs
// before QDialog::reject.
void kq_visual_trim_kqe_dialog::reject()
{
    if (!timers_idle()) {
        m_pendingCancel = true;
        return;
    }
    m_pendingOk = m_pendingCancel = false;
    m_finished = true;
    stop_idle_checks();
    m_model.cancel();
    QDialog::reject();
}
