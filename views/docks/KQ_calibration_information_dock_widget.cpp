/*
 * The Calibration Information dock shows the selected display's white point as a luminance bar and
 * an xy chart, measured either before or after calibration. m_choice groups the two radio buttons
 * by id. selection_changed stores the layout position and calls UpdateDataDisplay. That reads the
 * display's record through the layout manager and monitor tracker, sets the target and measured
 * values, enables the buttons the record allows, and clicks the other button when the checked one
 * is no longer usable. Without g_master or a selection, both buttons are disabled.
 */
#include "views/docks/KQ_calibration_information_dock_widget.h"

#include "colour/CAdjustValue.h"
#include "colour/CMonitorTracker.h"
#include "controller/MasterControl.h"
#include "controller/display_layout_item.h"
#include "controller/layout_manager.h"
#include "controller/master_globals.h"
#include "views/docks/calibration_information.h"

#include "ui_KQ_calibration_information_dock_widget.h"

KQ_calibration_information_dock_widget::KQ_calibration_information_dock_widget(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::KQ_calibration_information_dock_widgetClass>())
{
    ui->setupUi(this);
    ui->white_level_widget->set_bar_graident_color(QColor(237, 237, 237), QColor(172, 172, 172));
    m_choice.addButton(ui->calibrated_radioButton, kShowCalibrated);
    m_choice.addButton(ui->uncalibrated_radioButton, kShowUncalibrated);
    // The button is clicked before idClicked is connected, so setting the starting choice does not
    // run UpdateData with no selection.
    m_choice.button(kShowUncalibrated)->click();
    connect(&m_choice, &QButtonGroup::idClicked, this,
            &KQ_calibration_information_dock_widget::showDataButtonGroupButtonGroup);
}

KQ_calibration_information_dock_widget::~KQ_calibration_information_dock_widget() = default;

void KQ_calibration_information_dock_widget::selection_changed(int layoutArrayPosition)
{
    m_selectedIndex = layoutArrayPosition;
    UpdateDataDisplay();
}

void KQ_calibration_information_dock_widget::SetWhitePointMeasuredValue(double x, double y, double Y)
{
    const measured_white_labels labels = measured_white_labels_for(x, y, Y);
    ui->white_level_label->setText(labels.luminance);
    ui->xy_label->setText(labels.xy);
    // A non-positive Y means no reading (UpdateData passes -1 when there is no record), so the bar
    // and chart are set to zero while the labels still come from the raw values.
    const bool lit = Y > 0.0;
    ui->white_level_widget->set_value(lit ? Y : 0.0);
    ui->xy_widget->SetMeasured_xy(lit ? x : 0.0, lit ? y : 0.0);
}

void KQ_calibration_information_dock_widget::SetWhitePointTargetxy(double x, double y, bool uses_target_offset)
{
    ui->xy_widget->setToolTip(target_xy_tooltip(x, y, uses_target_offset));
    ui->xy_widget->SetTarget_xy(x, y);
}

void KQ_calibration_information_dock_widget::SetWhitePointTargetLuminanceTargetLevel(double value, bool show,
                                                                                     bool uses_target_offset)
{
    ui->white_level_widget->setToolTip(target_level_tooltip(value, show, uses_target_offset));
    ui->white_level_widget->set_target_level(value);
    ui->white_level_widget->show_target_level(show);
}

void KQ_calibration_information_dock_widget::SetWhitePointTargetLuminanceMinMax(double min, double max)
{
    ui->white_level_widget->set_value_min_max(min, max);
}

void KQ_calibration_information_dock_widget::UpdateDataDisplay()
{
    // The data is refreshed first so corrected_choice sees the new enabled states.
    UpdateData();
    const int click = corrected_choice(ui->calibrated_radioButton->isEnabled(),
                                       ui->calibrated_radioButton->isChecked(),
                                       ui->uncalibrated_radioButton->isEnabled(),
                                       ui->uncalibrated_radioButton->isChecked());
    // A non-negative id is clicked; the click emits idClicked, which runs UpdateData again for the
    // new choice.
    if (click >= 0)
        m_choice.button(click)->click();
}

// The id is not needed because UpdateData reads checkedId itself.
void KQ_calibration_information_dock_widget::showDataButtonGroupButtonGroup(int)
{
    UpdateData();
}

void KQ_calibration_information_dock_widget::UpdateData()
{
    if (m_selectedIndex < 0 || !g_master) {
        ui->calibrated_radioButton->setEnabled(false);
        ui->uncalibrated_radioButton->setEnabled(false);
        return;
    }
    display_layout_item item;
    CAdjustValue record;
    // get_item reports success with 0; the record is looked up only when the layout item exists,
    // and a failed lookup passes nullptr.
    const bool found = g_master->getLayoutManager()->get_item(m_selectedIndex, item) == 0
                       && look_up_display_record(*g_master->getMonitorTracker(), item, record);
    const calibration_information shown = calibration_information_for(found ? &record : nullptr,
                                                                       g_master->getTarget());
    if (!shown.has_record) {
        SetWhitePointMeasuredValue(0.0, 0.0, -1.0);
        ui->calibrated_radioButton->setEnabled(false);
        ui->uncalibrated_radioButton->setEnabled(false);
        return;
    }
    SetWhitePointTargetLuminanceMinMax(shown.meter_minimum, shown.meter_maximum);
    SetWhitePointTargetLuminanceTargetLevel(shown.target_level, shown.show_target_level, shown.level_uses_offset);
    SetWhitePointTargetxy(shown.target_x, shown.target_y, shown.xy_uses_offset);
    ui->calibrated_radioButton->setEnabled(shown.calibrated_available);
    ui->uncalibrated_radioButton->setEnabled(shown.uncalibrated_available);
    // checkedId picks which measured white is shown; the reference binds to a member of shown,
    // which lives to the end of the function.
    const CCIEXYZ &white = m_choice.checkedId() == kShowCalibrated ? shown.white_after_calibration
                                                                   : shown.white_before_calibration;
    const CIExy xy = white.ToCIExy();
    SetWhitePointMeasuredValue(xy.x, xy.y, white.Y);
}
