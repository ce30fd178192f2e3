// The Power and Cooling pages' own behaviour: switching the displays on and
// off through jobs, the power-on delay for one display or staggered over
// several, and the Cooling page's joint Update.
#include "control_panel/kq_monitor_control_panel_dialog.h"

#include "control_panel/core/control_row_writer.h"
#include "control_panel/core/control_targets.h"
#include "control_panel/core/power_page_rules.h"
#include "control_panel/core/power_state_text.h"
#include "display_protocol/control_codes.h"
#include "jobs/ui/KQ_multithreaded_operation_progress_dialog.h"
#include "shell/string_resource.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

namespace {

// Text id for the progress dialog's label. Switching targets on or off runs jobs in a progress
// dialog, and the first display's resulting power state is shown. For the power-on delay slider,
// with several targets its range is scaled from the maximum that was read, and Update writes a
// staggered delay to each display, one job per display. The Cooling Update writes the fan sensor
// and fan mode to every target in one list job.
constexpr int kUpdatingDisplaySettings = 1001;

} // namespace

void kq_monitor_control_panel_dialog::init_power_page()
{
    // The delay label follows every move of the slider.
    connect(form.power_on_delay_horizontalSlider, &QSlider::valueChanged, this,
            &kq_monitor_control_panel_dialog::update_power_on_delay_ui);
}

void kq_monitor_control_panel_dialog::on_power_on_pushButton_clicked()
{
    set_displays_power_state(job_power_request::kOn);
}

void kq_monitor_control_panel_dialog::on_power_off_pushButton_clicked()
{
    set_displays_power_state(job_power_request::kOff);
}

void kq_monitor_control_panel_dialog::set_displays_power_state(int mode)
{
    if (target_display_indices.isEmpty())
        return;
    QList<job_list_item> results;
    {
        // Only the first display reads its state back; the page shows it.
        KQ_multithreaded_operation_progress_dialog progress;
        // Only the first target's job reads its state back (true); the others, from index 1 on,
        // run without it, and with one target no second job is added.
        progress.add_job(power_page_rules::power_job(mode, true), {target_display_indices.first()},
                         string_resource(kUpdatingDisplaySettings));
        if (target_display_indices.size() > 1)
            progress.add_job(power_page_rules::power_job(mode, false), target_display_indices.mid(1), QString());
        // The results are collected even when the jobs fail to start; the dialog is destroyed at
        // the end of the scope, before the page changes.
        if (progress.start_jobs() == 0)
            progress.exec();
        results = progress.get_job_results();
    }
    // The label and status are cleared first, so a failed run or an empty one leaves the label
    // blank.
    form.power_state_label->clear();
    setErrorMessage(0);
    const power_page_rules::power_outcome outcome = power_page_rules::first_job_outcome(results);
    // The first job's error is shown; the state appears only when there are results and no error.
    if (outcome.status != 0)
        setErrorMessage(outcome.status);
    else if (!results.isEmpty())
        update_power_state_ui(outcome.mode);
}

void kq_monitor_control_panel_dialog::update_power_state_ui(int mode)
{
    form.power_state_label->setText(power_state_text(mode));
}

void kq_monitor_control_panel_dialog::update_power_on_delay_ui(int value)
{
    // The text depends on the number of targets as well as on the slider value.
    form.power_on_delay_label->setText(power_page_rules::delay_text(value, target_display_indices.size()));
}

void kq_monitor_control_panel_dialog::show_staggered_delay_range(const row_reading &delay)
{
    // An unusable delay row leaves the slider and its label as they were.
    if (!delay.usable())
        return;
    QSlider *slider = form.power_on_delay_horizontalSlider;
    const int targets = target_display_indices.size();
    // Only with several targets is the range rescaled and the value reset to 0; the blocker stops
    // these changes from reaching update_power_on_delay_ui, which then runs once below.
    if (control_targets::several(targets)) {
        const QSignalBlocker blocker(slider);
        slider->setMaximum(power_page_rules::slider_maximum(delay.maximum, targets));
        slider->setValue(0);
    }
    update_power_on_delay_ui(slider->value());
}

void kq_monitor_control_panel_dialog::on_update_power_saving_delay_pushButton_clicked()
{
    if (!control_targets::several(target_display_indices.size()))
        return;
    const int value = form.power_on_delay_horizontalSlider->value();
    {
        KQ_multithreaded_operation_progress_dialog progress;
        for (int i = 0; i < target_display_indices.size(); ++i) {
            // Each display gets its own job, and its delay comes from its position i in
            // target_display_indices.
            progress.add_job(control_write_job(control_code::kPowerOnDelay, power_page_rules::staggered_delay(value, i)),
                             {target_display_indices.at(i)}, string_resource(kUpdatingDisplaySettings));
        }
        if (progress.start_jobs() == 0)
            progress.exec();
    }
    // The status line is cleared afterwards; job errors are not shown here.
    setErrorMessage(0);
}

void kq_monitor_control_panel_dialog::on_update_cooling_fan_pushButton_clicked()
{
    if (!control_targets::several(target_display_indices.size()))
        return;
    // Both combos' current item data go out in a single job to every target.
    run_jobs(control_list_job(
        {vcp_list_item::write(control_code::kFanSensor, form.cooling_fan_sensor_comboBox->currentData().toInt()),
         vcp_list_item::write(control_code::kFanMode, form.cooling_fan_mode_comboBox->currentData().toInt())}));
}
