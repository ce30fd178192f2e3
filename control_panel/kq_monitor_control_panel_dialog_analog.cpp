// The analog video pages: the displays' own analog set-up, expert OSD mode,
// the special lookup tables and the analog offsets and gains.
#include "control_panel/kq_monitor_control_panel_dialog.h"

#include "controller/MasterControl.h"
#include "controller/layout_manager.h"
#include "controller/master_globals.h"
#include "control_panel/control_row_binder.h"
#include "control_panel/core/analog_levels.h"
#include "control_panel/core/page_jobs.h"
#include "shell/ui/wait_cursor.h"
#include "display_protocol/basic_monitor.h"
#include "display_protocol/control_codes.h"
#include "jobs/job_task_type.h"

#include <QGroupBox>
#include <QPushButton>

namespace {

// Reads and writes the two analog pages for the first target display and starts their jobs. The
// plain page enables its two auto buttons only when the display answers the auto-setup code. The
// advanced page reads the offsets and gains through analog_levels and keeps the flag for alternate
// offset codes, which the offset sliders wired in connect_own_pages use whenever they write. The
// auto, black and white lookup-table buttons ask first and then run jobs, while the two mode
// buttons write straight to one display and re-read the page.
constexpr int kAskAutoSetup = 712;
constexpr int kAskAutoBiasGain = 713;
// Text ids for the question that confirm shows; the two lookup-table ids reach it through
// run_lut_job.
constexpr int kAskBlackLut = 715;
constexpr int kAskWhiteLut = 716;
// Handed unchanged to set_mode_c011 by the two mode buttons.
constexpr quint8 kExpertMode = 2;
constexpr quint8 kNormalMode = 0;

} // namespace

void kq_monitor_control_panel_dialog::read_analog_page()
{
    form.auto_setup_pushButton->setEnabled(false);
    form.auto_gain_bias_pushButton->setEnabled(false);
    uint probe = 0;
    // The value read into probe is discarded: only a status of 0 counts, and it enables both auto
    // buttons together.
    const bool available = monitor().get_vcp(control_code::kAnalogAutoSetup, probe) == 0;
    form.auto_setup_pushButton->setEnabled(available);
    form.auto_gain_bias_pushButton->setEnabled(available);
}

void kq_monitor_control_panel_dialog::read_analog_advanced_page()
{
    // The mode buttons are enabled whatever the reading finds.
    form.mode_expert_pushButton->setEnabled(true);
    form.mode_normal_pushButton->setEnabled(true);
    const analog_levels::reading reading = analog_levels::read(monitor());
    // Must be kept before any slider moves, because the slider lambdas in connect_own_pages pick
    // the offset codes they write from this flag.
    analog_offset_alternate_codes = reading.alternate_offsets;
    for (QPushButton *button : {form.black_lut_pushButton, form.white_lut_pushButton, form.normal_lut_pushButton})
        button->setEnabled(reading.available);
    bool offsets = false, gains = false;
    // Each channel's row is shown and then counted toward offsets or gains; a group box is enabled
    // if at least one of its rows is usable, so one usable offset and no usable gain enables only
    // the bias box.
    for (int channel = 0; channel < analog_levels::kChannelCount; ++channel) {
        const row_reading &row = reading.rows.at(channel);
        control_row_binder::show_reading(this, analog_levels::row(channel, analog_offset_alternate_codes), row);
        (analog_levels::is_offset(channel) ? offsets : gains) |= row.usable();
    }
    form.analog_bias_groupBox->setEnabled(offsets);
    form.analog_gain_groupBox->setEnabled(gains);
    if (reading.show_status)
        setErrorMessage(reading.status);
}

void kq_monitor_control_panel_dialog::on_auto_setup_pushButton_clicked()
{
    // With no targets nothing is asked; after Ok the job goes to every target through run_jobs.
    if (!target_display_indices.isEmpty() && confirm(kAskAutoSetup))
        run_jobs(page_jobs::single_task_job(JOB_TASK_ANALOG_AUTO_SETUP));
}

void kq_monitor_control_panel_dialog::on_auto_gain_bias_pushButton_clicked()
{
    if (!target_display_indices.isEmpty() && confirm(kAskAutoBiasGain))
        run_jobs(page_jobs::single_task_job(JOB_TASK_ANALOG_AUTO_GAIN));
}

void kq_monitor_control_panel_dialog::on_mode_expert_pushButton_clicked()
{
    set_expert_mode(kExpertMode);
}

void kq_monitor_control_panel_dialog::on_mode_normal_pushButton_clicked()
{
    set_expert_mode(kNormalMode);
}

void kq_monitor_control_panel_dialog::set_expert_mode(quint8 mode)
{
    // Needs exactly what one_target() checks for; otherwise the buttons do nothing and the status
    // line is left as it was.
    if (!one_target() || !open_port_for_display(target_display_indices.first()))
        return;
    int status = 0;
    {
        const wait_cursor cursor;
        status = monitor().set_mode_c011(mode);
    }
    setErrorMessage(status);
    // The port is closed before the refresh, because refresh_page_keeping goes through tabChanged,
    // which opens its own.
    close_port_for_display();
    // The page shows what the display offers in its new mode.
    refresh_page_keeping(status);
}

void kq_monitor_control_panel_dialog::on_black_lut_pushButton_clicked()
{
    run_lut_job(kAskBlackLut, page_jobs::kBlackLut);
}

void kq_monitor_control_panel_dialog::on_white_lut_pushButton_clicked()
{
    run_lut_job(kAskWhiteLut, page_jobs::kWhiteLut);
}

void kq_monitor_control_panel_dialog::run_lut_job(int text_id, int kind)
{
    // Lookup-table jobs need one target and an Ok.
    if (one_target() && confirm(text_id))
        run_jobs(page_jobs::lut_job(kind));
}

void kq_monitor_control_panel_dialog::on_normal_lut_pushButton_clicked()
{
    if (!one_target())
        return;
    display_layout_item item;
    // When the layout has no item for the display (get_item not 0), the && skips is_calibrated and
    // calibrated is false.
    const bool calibrated = layout().get_item(target_display_indices.first(), item) == 0
                            && page_jobs::is_calibrated(item, *g_master->getMonitorTracker());
    run_jobs(page_jobs::normal_lut_job(calibrated));
}
