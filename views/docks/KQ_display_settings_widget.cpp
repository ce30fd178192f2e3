/*
 * The Display Settings dock sends power-on, power-off and video-input jobs to the selected display
 * or to every display of the wall, chosen with two radio buttons. positions() recomputes the
 * target list on each call from the layout manager, the current position and the radio choice.
 * update_ui_state enables the controls from that count and the chosen input. Without g_master the
 * list is empty.
 */
#include "views/docks/KQ_display_settings_widget.h"

#include "controller/MasterControl.h"
#include "controller/layout_manager.h"
#include "controller/master_globals.h"
#include "jobs/job_requests.h"
#include "jobs/ui/run_job_set.h"
#include "views/docks/display_settings_rules.h"

#include "ui_KQ_display_settings_widget.h"

KQ_display_settings_widget::KQ_display_settings_widget(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::KQ_display_settings_widgetClass>())
{
    ui->setupUi(this);
    connect(ui->power_on_pushButton, &QPushButton::clicked, this, &KQ_display_settings_widget::power_on);
    connect(ui->power_off_pushButton, &QPushButton::clicked, this, &KQ_display_settings_widget::power_off);
    connect(ui->selected_radioButton, &QRadioButton::toggled, this, &KQ_display_settings_widget::update_ui_state);
    connect(ui->all_radioButton, &QRadioButton::toggled, this, &KQ_display_settings_widget::update_ui_state);
    // Checking All fires update_ui_state while the input combo is still empty. Adding the first
    // choice below moves the combo from no row to row 0, and the slot connected by name refreshes
    // the state again.
    ui->all_radioButton->setChecked(true);
    for (const video_input_choice &choice : video_input_choices())
        ui->video_input_comboBox->addItem(choice.text, choice.value);
}

KQ_display_settings_widget::~KQ_display_settings_widget() = default;

QList<int> KQ_display_settings_widget::positions() const
{
    // Nothing is cached, so a change to the wall or the radio choice shows up on the next call.
    return g_master ? display_settings_positions(*g_master->getLayoutManager(), m_currentPosition,
                                                 ui->all_radioButton->isChecked())
                    : QList<int>();
}

void KQ_display_settings_widget::selection_changed(int position)
{
    m_currentPosition = position;
    update_ui_state();
}

void KQ_display_settings_widget::power_on()
{
    run_job_set(power_job_set(positions(), job_power_request::kOn));
}

void KQ_display_settings_widget::power_off()
{
    run_job_set(power_job_set(positions(), job_power_request::kOff));
}

void KQ_display_settings_widget::update_ui_state()
{
    const display_settings_enabling enabling =
        display_settings_enabling_for(positions().size(), ui->video_input_comboBox->currentData().toInt());
    ui->power_on_pushButton->setEnabled(enabling.power);
    ui->power_off_pushButton->setEnabled(enabling.power);
    ui->video_input_comboBox->setEnabled(enabling.power);
    ui->video_input_update_pushButton->setEnabled(enabling.update_input);
}

void KQ_display_settings_widget::on_video_input_update_pushButton_clicked()
{
    const int input = ui->video_input_comboBox->currentData().toInt();
    // An input value of 0 sends nothing.
    if (input == 0)
        return;
    const QList<int> reached = positions();
    if (reached.isEmpty())
        return;
    run_job_set(video_input_job_set(reached, input));
    // After queuing the jobs the combo goes back to its first row; a change of row refreshes the
    // buttons through the slot below.
    ui->video_input_comboBox->setCurrentIndex(0);
}

void KQ_display_settings_widget::on_video_input_comboBox_currentIndexChanged(int)
{
    update_ui_state();
}
