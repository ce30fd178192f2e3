/*
 * Turns the wall's state into the Actions dock's enabled buttons, tooltips and labels, and runs
 * the calibration steps as job sets when those buttons are clicked. updateControlsStatus reads the
 * inputs through read_dock_inputs, evaluates a dock_state without touching widgets, and apply
 * copies that state onto the widgets. Each step slot collects display indexes from the layout
 * manager, asks its questions, runs a plan with run_job_set and then emits
 * out_updateControlsStatus. The dock's own state is the selected position, a mirror of the
 * without-sensor switch, a busy flag held while Verify runs, and the last sensor reading.
 */
#include "calibration/ui/KQ_main_controller_dock_widget.h"

#include "ui_KQ_main_controller_dock_widget.h"

#include "calibration/calibration_step_plans.h"
#include "colour/CAdjustValue.h"
#include "colour/CMonitorTracker.h"
#include "colour/CTargetValue.h"
#include "controller/MasterControl.h"
#include "controller/calibration_record_reset.h"
#include "controller/calibration_states.h"
#include "controller/layout_manager.h"
#include "controller/master_globals.h"
#include "jobs/ui/run_job_set.h"
#include "jobs/ui/sensor_preparation.h"
#include "sensors/CSensor.h"
#include "sensors/CTargetSensor.h"
#include "shell/preferences.h"
#include "shell/string_resource.h"
#include "shell/ui/message_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// String resource id passed to string_resource for the caption of every message box in this file.
constexpr int kApplicationName = 1;
// First argument of the layout manager's index queries: false takes the whole wall, true only the
// selection.
constexpr bool kAllDisplays = false;
constexpr bool kSelectedOnly = true;
// Second argument of the same queries: restricts them to enabled displays.
constexpr bool kEnabledOnly = true;
// Applied only on a dark window palette, so that enabled button text stays black and disabled text
// gray.
const QString kDarkButtons =
    QStringLiteral("QPushButton:enabled { color : black; } QPushButton:disabled { color : gray;}");

// Both accessors dereference g_master's pointers unchecked; updateControlsStatus tests them before
// reading, while the step slots use them directly.
layout_manager &wall() { return *g_master->getLayoutManager(); }
CPreferences &preferences() { return *g_master->getPreferences(); }

// Returns the button the user chose, with |preset| as the default; callers accept only Yes or Ok,
// so closing the box counts as a refusal.
int ask(QWidget *parent, int text_id, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton preset)
{
    return QMessageBox::question(parent, string_resource(kApplicationName), string_resource(text_id), buttons, preset);
}

// Remaining, All or Cancel.
step_scope ask_scope(QWidget *parent, int text_id)
{
    // NoButton leaves just the three buttons added below.
    QMessageBox box(QMessageBox::Question, string_resource(kApplicationName), string_resource(text_id),
                    QMessageBox::NoButton, parent);
    QPushButton *remaining = box.addButton(QObject::tr("Remaining"), QMessageBox::ActionRole);
    QPushButton *all = box.addButton(QObject::tr("All"), QMessageBox::ActionRole);
    box.addButton(QMessageBox::Cancel);
    box.exec();
    // Any answer other than the two named buttons, including Cancel or closing the box, yields
    // step_scope::cancel.
    if (box.clickedButton() == remaining)
        return step_scope::remaining;
    if (box.clickedButton() == all)
        return step_scope::all;
    return step_scope::cancel;
}

} // namespace

// The evaluate-calibration and without-sensor boxes reach their on_<object>_<signal> slots through
// the by-name connection that setupUi makes; the step buttons are linked explicitly below.
KQ_main_controller_dock_widget::KQ_main_controller_dock_widget(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::KQ_main_controller_dock_widgetClass>())
{
    ui->setupUi(this);
    using dock = KQ_main_controller_dock_widget;
    const auto link = [this](QPushButton *button, void (dock::*slot)()) {
        connect(button, &QPushButton::clicked, this, slot);
    };
    link(ui->verify_displays_pushButton, &dock::onconfirm_displays);
    link(ui->verify_selected_displays_pushButton, &dock::onconfirm_selected_display);
    link(ui->initialize_displays_pushButton, &dock::oninitialize_displays);
    link(ui->initialize_selected_display_pushButton, &dock::oninitialize_selected_display);
    link(ui->measure_display_pushButton, &dock::onmeasure_display);
    link(ui->calibrate_display_pushButton, &dock::oncalibrate_display);
    link(ui->calibrate_all_display_pushButton, &dock::oncalibrate_all_displays);
    link(ui->measure_all_display_pushButton, &dock::onmeasure_all_displays);
    link(ui->visual_trim_display_pushButton, &dock::onvisual_trim_display);
    link(ui->update_uniformity_display_pushButton, &dock::onupdate_uniformity_display_pushButton);
    // The initialize status label stays hidden, though apply still clears its text when the state
    // asks.
    ui->initialize_selected_display_status_static_label->hide();
    ui->initialize_selected_display_status_label->hide();
    // Step 4 tells at once how many displays hold their calibration.
    if (calibration_states *states = g_master ? g_master->getCalibrationStates() : nullptr)
        connect(states, &calibration_states::changed, this, &KQ_main_controller_dock_widget::updateControlsStatus);
    // Sets the style sheet for the starting palette; event repeats this on every palette change.
    update_graphics();
}

KQ_main_controller_dock_widget::~KQ_main_controller_dock_widget() = default;

// The mode counts only when the box is enabled as well as checked, so a disabled but checked box
// reads as off.
bool KQ_main_controller_dock_widget::is_evaluate_calibration_mode() const
{
    return ui->evaluate_calibration_mode_checkBox->isEnabled() && ui->evaluate_calibration_mode_checkBox->isChecked();
}

// --- state -------------------------------------------------------------------

bool KQ_main_controller_dock_widget::sensor_connected()
{
    CTargetSensor *factory = g_master->getTargetSensor();
    // With no sensor factory, the stored reading is reset, so a later locked driver reports
    // disconnected.
    if (!factory) {
        m_sensor_connected = false;
        return false;
    }
    // A calibrating worker holds the driver for minutes: keep the last
    // reading rather than wait (a detection recomputes afterwards).
    if (!factory->DriverMutex().tryLock())
        return m_sensor_connected;
    // Read only while the driver mutex taken by tryLock is held; the unlock below releases it on
    // this path alone.
    const CSensor *sensor = factory->GetSensor();
    m_sensor_connected = sensor && sensor->IsOpen();
    factory->DriverMutex().unlock();
    return m_sensor_connected;
}

void KQ_main_controller_dock_widget::updateControlsStatus()
{
    // Until the master and its layout manager, record store and preferences exist, the dock keeps
    // whatever it shows.
    if (!g_master || !g_master->getLayoutManager() || !g_master->getMonitorTracker() || !g_master->getPreferences())
        return;
    const dock_inputs in = read_dock_inputs(wall(), *g_master->getMonitorTracker(), preferences(),
                                            g_master->getTarget(), m_position, m_without_sensor, sensor_connected());
    const dock_state state = evaluate_dock_state(in);
    // While Verify runs, the without-sensor box keeps its enabling and its check.
    if (!m_busy) {
        QCheckBox *box = ui->calibrate_without_sensor_checkBox;
        box->setEnabled(state.without_sensor_allowed);
        // setChecked(false) re-enters through on_calibrate_without_sensor_checkBox_stateChanged,
        // which clears m_without_sensor and applies a fresh state before this call returns.
        if (!state.without_sensor_allowed && box->isChecked()) {
            // Unchecking recomputes the whole dock without the switch; this
            // call's state is stale.
            box->setChecked(false);
            return;
        }
    }
    apply(state);
}

// Maps each control to its widget; count maps to nullptr, which apply never reaches because its
// loop stops below kDockControlCount.
QWidget *KQ_main_controller_dock_widget::control(dock_control which) const
{
    switch (which) {
    case dock_control::verify_all: return ui->verify_displays_pushButton;
    case dock_control::verify_selected: return ui->verify_selected_displays_pushButton;
    case dock_control::initialize_all: return ui->initialize_displays_pushButton;
    case dock_control::initialize_selected: return ui->initialize_selected_display_pushButton;
    case dock_control::measure_selected: return ui->measure_display_pushButton;
    case dock_control::measure_all: return ui->measure_all_display_pushButton;
    case dock_control::calibrate_selected: return ui->calibrate_display_pushButton;
    case dock_control::calibrate_all: return ui->calibrate_all_display_pushButton;
    case dock_control::visual_trim: return ui->visual_trim_display_pushButton;
    case dock_control::evaluate_calibration: return ui->evaluate_calibration_mode_checkBox;
    case dock_control::update_uniformity: return ui->update_uniformity_display_pushButton;
    case dock_control::without_sensor_box: return ui->calibrate_without_sensor_checkBox;
    case dock_control::count: break;
    }
    return nullptr;
}

void KQ_main_controller_dock_widget::apply(const dock_state &state)
{
    ui->groupBox_Initialize->setVisible(state.steps_2_3_visible);
    ui->groupBox_Measure->setVisible(state.steps_2_3_visible);
    // When clearing, the state's three status texts are ignored, but the calibrate label's tooltip
    // is still set below.
    if (state.clear_initialize_status) {
        ui->verify_selected_displays_status_label->clear();
        ui->measure_all_display_status_label->clear();
        ui->calibrate_display_status_label->clear();
        ui->initialize_selected_display_status_label->clear();
    } else {
        ui->verify_selected_displays_status_label->setText(state.verify_status);
        ui->measure_all_display_status_label->setText(state.measure_status);
        ui->calibrate_display_status_label->setText(state.calibrate_status);
    }
    ui->calibrate_display_status_label->setToolTip(state.calibrate_status_tooltip);
    ui->measure_all_display_pushButton->setText(state.measure_all_text);
    ui->calibrate_all_display_pushButton->setText(state.calibrate_all_text);
    ui->groupBox_Measure->setTitle(state.measure_title);
    // Every control gets its tooltip, including the without-sensor box, whose enabling
    // updateControlsStatus sets instead.
    for (int i = 0; i < kDockControlCount; ++i) {
        const auto which = dock_control(i);
        QWidget *widget = control(which);
        widget->setToolTip(state.control(which).tooltip);
        // The box's enabling is step 6's, and left alone while Verify runs.
        if (which != dock_control::without_sensor_box)
            widget->setEnabled(state.control(which).enabled);
    }
}

// Only stores the position; the dock shows it from the next updateControlsStatus.
void KQ_main_controller_dock_widget::selection_changed(int position) { m_position = position; }

void KQ_main_controller_dock_widget::on_calibrate_without_sensor_checkBox_stateChanged(int)
{
    // Reads the box itself rather than the signal's state, so a partial check state cannot be
    // mistaken for checked.
    m_without_sensor = ui->calibrate_without_sensor_checkBox->isChecked();
    updateControlsStatus();
}

void KQ_main_controller_dock_widget::set_evaluate_calibration_mode_checkBox(bool checked)
{
    // The blocker keeps toggled from firing, so setting the box from code never runs the
    // evaluation pattern jobs.
    const QSignalBlocker quiet(ui->evaluate_calibration_mode_checkBox);
    ui->evaluate_calibration_mode_checkBox->setChecked(checked);
}

void KQ_main_controller_dock_widget::update_graphics()
{
    // Lightness below 0.5 counts as dark: a window colour with lightness 0.2 gets kDarkButtons,
    // while one at 0.8 gets an empty sheet.
    const bool dark = QApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
    const QString sheet = dark ? kDarkButtons : QString();
    // Setting the same sheet again would only raise another palette change.
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
}

bool KQ_main_controller_dock_widget::event(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        update_graphics();
    return QWidget::event(event);
}

// --- steps -------------------------------------------------------------------

void KQ_main_controller_dock_widget::onconfirm_displays()
{
    verify(wall().get_display_indexes(kAllDisplays, kEnabledOnly));
}

void KQ_main_controller_dock_widget::onconfirm_selected_display()
{
    verify(wall().get_display_indexes(kSelectedOnly, kEnabledOnly));
}

void KQ_main_controller_dock_widget::verify(const QList<int> &displays)
{
    // An empty selection runs nothing and leaves the dock unchanged.
    if (displays.isEmpty())
        return;
    // m_busy spans only the job run, so refreshes during Verify leave the without-sensor box
    // alone; the layout is then updated before the dock is told to refresh.
    m_busy = true;
    run_job_set(verify_plan(displays));
    m_busy = false;
    wall().update_layout();
    emit out_updateControlsStatus();
}

void KQ_main_controller_dock_widget::oninitialize_displays()
{
    initialize(wall().get_display_indexes(kAllDisplays, kEnabledOnly));
}

void KQ_main_controller_dock_widget::oninitialize_selected_display()
{
    initialize(wall().get_display_indexes(kSelectedOnly, kEnabledOnly));
}

void KQ_main_controller_dock_widget::initialize(const QList<int> &displays)
{
    if (displays.isEmpty())
        return;
    // The question depends on the chosen displays and the wall's calibrated ones; kNoQuestion
    // skips asking, and any answer but Yes stops here.
    const int question = initialize_question(displays, wall().get_calibrated_display_indexes(kAllDisplays, kEnabledOnly));
    if (question != kNoQuestion
        && ask(this, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return;
    run_job_set(initialize_plan(displays, preferences().GetAutoSetRealTimeClock()));
    // Whatever the jobs did: the displays were told to forget their settings.
    reset_calibration_records(wall(), *g_master->getMonitorTracker(), displays, kInitializeReset);
    emit out_updateControlsStatus();
}

// Measuring and calibrating need a saved project, recognised by a non-empty project file path.
bool KQ_main_controller_dock_widget::project_saved()
{
    if (!g_master->getProjectFilePath().isEmpty())
        return true;
    QMessageBox::critical(this, string_resource(kApplicationName), string_resource(kSaveProjectFirst));
    return false;
}

void KQ_main_controller_dock_widget::onmeasure_display()
{
    measure(wall().get_display_indexes(kSelectedOnly, kEnabledOnly));
}

void KQ_main_controller_dock_widget::onmeasure_all_displays()
{
    // Both lists are read before the empty check; with no enabled display nothing is asked.
    const QList<int> all = wall().get_display_indexes(kAllDisplays, kEnabledOnly);
    const QList<int> unmeasured = wall().get_unmeasured_display_indexes(kAllDisplays, kEnabledOnly);
    if (all.isEmpty())
        return;
    // The scope question appears only when asks_for_scope says so; otherwise every enabled display
    // is measured.
    const step_scope scope = asks_for_scope(all, unmeasured) ? ask_scope(this, kSkipMeasured) : step_scope::all;
    measure(displays_for_scope(scope, all, unmeasured));
}

void KQ_main_controller_dock_widget::measure(const QList<int> &displays)
{
    if (displays.isEmpty() || !project_saved())
        return;
    // Whether to ask depends on the target's intensity mode.
    const int question = measure_question(g_master->getTarget().GetIntensityMode());
    if (question != kNoQuestion
        && ask(this, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return;
    // Any nonzero result from the sensor setup dialog ends the step before the placement hint.
    if (run_color_sensor_setup_dialog(false, false, this) != 0)
        return;
    show_sensor_placement_hint(this);
    // A new target white point is computed only when the job set may chain; the dock is told to
    // refresh either way.
    if (run_job_set(measure_plan(displays)).may_chain())
        emit CalculateNewTargetWhitePoint(true);
    emit out_updateControlsStatus();
}

bool KQ_main_controller_dock_widget::first_calibration_confirmed(const QList<int> &all, const QList<int> &uncalibrated)
{
    CPreferences &prefs = preferences();
    // Returns true without a box when confirms_first_calibration finds nothing to confirm, for
    // instance when the message is suppressed.
    if (!confirms_first_calibration(all, uncalibrated, prefs.IsMessageSuppressed(kTargetConfirmationMessage)))
        return true;
    // Starts true, so the message is suppressed afterwards unless the box leaves it false.
    bool dont_show = true;
    const int answer = show_message_box(this, string_resource(kConfirmTarget), &dont_show,
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Warning,
                                        false, false);
    if (dont_show)
        prefs.SuppressMessage(kTargetConfirmationMessage);
    return answer == QMessageBox::Yes;
}

void KQ_main_controller_dock_widget::oncalibrate_display()
{
    if (!first_calibration_confirmed(wall().get_display_indexes(kAllDisplays, kEnabledOnly),
                                     wall().get_uncalibrated_display_indexes(kAllDisplays, kEnabledOnly)))
        return;
    calibrate(wall().get_display_indexes(kSelectedOnly, kEnabledOnly));
}

void KQ_main_controller_dock_widget::oncalibrate_all_displays()
{
    QList<int> all;
    QList<int> uncalibrated;
    // Without a sensor both lists come from the calibration-state query, and the scope question
    // below is never asked.
    if (m_without_sensor) {
        all = wall().get_display_indexes_by_calibration_state(kAllDisplays, kEnabledOnly, false, false);
        uncalibrated = wall().get_display_indexes_by_calibration_state(kAllDisplays, kEnabledOnly, true, false);
    } else {
        all = wall().get_display_indexes(kAllDisplays, kEnabledOnly);
        uncalibrated = wall().get_uncalibrated_display_indexes(kAllDisplays, kEnabledOnly);
    }
    if (all.isEmpty() || !first_calibration_confirmed(all, uncalibrated))
        return;
    // A display that lost its calibration to a stopped job is still to do.
    QList<int> remaining = uncalibrated + wall().get_calibration_not_held_display_indexes(kAllDisplays, kEnabledOnly);
    // Put into ascending index order before asks_for_scope and displays_for_scope compare it with
    // |all|.
    std::sort(remaining.begin(), remaining.end());
    if (!m_without_sensor && asks_for_scope(all, remaining)) {
        calibrate(displays_for_scope(ask_scope(this, kSkipCalibrated), all, remaining));
        return;
    }
    calibrate(all);
}

void KQ_main_controller_dock_widget::calibrate(const QList<int> &displays)
{
    if (m_without_sensor)
        calibrate_without_sensor(displays);
    else
        calibrate_with_sensor(displays);
}

// Returns 0 to go on and -1 when the user cancels; Cancel is the preset, so Enter alone stops.
int KQ_main_controller_dock_widget::confirm_rgb_gain_gamma(QWidget *parent)
{
    if (gain_calibration_accepts_gamma(preferences().GetCalibrationMethod(), g_master->getTarget()))
        return 0;
    return ask(parent, kUnsupportedGainGamma, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
                   == QMessageBox::Ok
               ? 0
               : -1;
}

void KQ_main_controller_dock_widget::calibrate_with_sensor(const QList<int> &displays)
{
    if (displays.isEmpty() || confirm_rgb_gain_gamma(this) != 0 || !project_saved())
        return;
    // The gains method also asks for a white input signal; anything but Ok stops.
    if (preferences().GetCalibrationMethod() == CAdjustValue::kModeGains
        && ask(this, kInputWhiteSignal, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) != QMessageBox::Ok)
        return;
    if (run_color_sensor_setup_dialog(false, false, this) != 0)
        return;
    show_sensor_placement_hint(this);
    // Passes the box's checked state as it is, unlike is_evaluate_calibration_mode, which also
    // tests whether it is enabled.
    run_job_set(calibrate_plan(displays, ui->evaluate_calibration_mode_checkBox->isChecked()));
}

void KQ_main_controller_dock_widget::calibrate_without_sensor(const QList<int> &displays)
{
    // Without a sensor the gains method does nothing and the dock is not refreshed.
    if (displays.isEmpty() || preferences().GetCalibrationMethod() == CAdjustValue::kModeGains)
        return;
    const job_run run =
        run_job_set(engine_calibrate_plan(displays, ui->evaluate_calibration_mode_checkBox->isChecked()));
    // A stopped or failed job, or no job at all, leaves the records as they
    // were: nothing to match.
    if (run.may_chain() && run.all_succeeded()
        && g_master->getTarget().GetIntensityMode() == CTargetValue::kIntensityMaximumMatching)
        set_matching_luminance(displays);
    emit out_updateControlsStatus();
}

void KQ_main_controller_dock_widget::set_matching_luminance(const QList<int> &displays)
{
    // The lowest engine luminance of these displays; sets_matching_luminance decides whether it is
    // usable.
    const int lowest = lowest_engine_luminance(wall(), *g_master->getMonitorTracker(), displays);
    if (!sets_matching_luminance(lowest))
        return;
    // A copy of the current target, restored if the luminance jobs do not finish.
    const CTargetValue target = g_master->getTarget();
    // The jobs read the target: it names the luminance while they run.
    g_master->setTarget(specified_luminance_target(target, lowest));
    const bool finished = run_job_set(matching_luminance_plan(displays)).may_chain();
    // A finished run leaves a Maximum Matching target at |lowest|; otherwise the copy taken before
    // the run is restored.
    g_master->setTarget(finished ? matching_luminance_target(target, lowest) : target);
    emit out_updateTargetInfo();
}

// Runs only on the user's toggles, since changes from code are blocked, and shows or hides the
// evaluation pattern on every enabled display calibrated with lookup tables.
void KQ_main_controller_dock_widget::on_evaluate_calibration_mode_checkBox_toggled(bool checked)
{
    run_job_set(evaluation_pattern_plan(
        wall().get_calibrated_display_indexes_by_mode(CAdjustValue::kModeLookupTable, kAllDisplays, kEnabledOnly),
        checked));
}
