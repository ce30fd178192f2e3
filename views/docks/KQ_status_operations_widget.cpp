/*
 * Runs the Reset/Restore dock's three record operations on the selected display or on all of them.
 * Each reset first builds a record_reset_plan and shows its question to the operator; only a Yes
 * clears the plan's positions with its variant. Restore Calibration Settings runs its job set
 * straight away, without a question. update_ui_state enables the buttons through
 * status_operations_enabling_for and runs on each scope toggle. It also runs on selection_changed,
 * which stores the position that every operation uses.
 */
#include "views/docks/KQ_status_operations_widget.h"

#include "controller/MasterControl.h"
#include "controller/layout_manager.h"
#include "controller/master_globals.h"
#include "jobs/ui/run_job_set.h"
#include "shell/string_resource.h"
#include "views/docks/status_operations_rules.h"

#include "ui_KQ_status_operations_widget.h"

#include <QMessageBox>

namespace {

// String resource shown as the title of the reset question.
constexpr int kApplicationNameId = 1;

} // namespace

KQ_status_operations_widget::KQ_status_operations_widget(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::KQ_status_operations_widgetClass>())
{
    ui->setupUi(this);
    connect(ui->reset_Calibration_pushButton, &QPushButton::clicked, this,
            &KQ_status_operations_widget::reset_Calibration);
    connect(ui->reset_Measurements_pushButton, &QPushButton::clicked, this,
            &KQ_status_operations_widget::reset_Measurements);
    connect(ui->restore_Calibration_Settings_pushButton, &QPushButton::clicked, this,
            &KQ_status_operations_widget::restore_Calibration_Settings);
    connect(ui->selected_radioButton, &QRadioButton::toggled, this, &KQ_status_operations_widget::update_ui_state);
    connect(ui->all_radioButton, &QRadioButton::toggled, this, &KQ_status_operations_widget::update_ui_state);
    ui->all_radioButton->setChecked(true);
}

KQ_status_operations_widget::~KQ_status_operations_widget() = default;

// Read at each click, so an operation always uses the scope shown at that moment.
bool KQ_status_operations_widget::apply_to_all() const
{
    return ui->all_radioButton->isChecked();
}

void KQ_status_operations_widget::selection_changed(int position)
{
    m_currentPosition = position;
    update_ui_state();
}

void KQ_status_operations_widget::reset_records(const record_reset_plan &plan)
{
    // Yes is the default button, so Enter confirms; anything but Yes leaves every record as it
    // was.
    const QMessageBox::StandardButton answer =
        QMessageBox::question(this, string_resource(kApplicationNameId), string_resource(plan.question_id),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // g_master is checked again because the modal question ran between the caller's check and the
    // reset.
    if (answer == QMessageBox::Yes && g_master)
        reset_calibration_records(*g_master->getLayoutManager(), *g_master->getMonitorTracker(), plan.positions,
                                  plan.variant);
}

void KQ_status_operations_widget::reset_Calibration()
{
    if (g_master)
        reset_records(calibration_reset_plan(*g_master->getLayoutManager(), m_currentPosition, apply_to_all()));
}

void KQ_status_operations_widget::reset_Measurements()
{
    if (g_master)
        reset_records(measurement_reset_plan(*g_master->getLayoutManager(), m_currentPosition, apply_to_all()));
}

void KQ_status_operations_widget::restore_Calibration_Settings()
{
    if (g_master)
        run_job_set(restore_calibration_job_set(*g_master->getLayoutManager(), m_currentPosition, apply_to_all()));
}

void KQ_status_operations_widget::update_ui_state()
{
    if (!g_master)
        return;
    const status_operations_enabling enabling = status_operations_enabling_for(
        *g_master->getLayoutManager(), *g_master->getMonitorTracker(), m_currentPosition, apply_to_all());
    ui->restore_Calibration_Settings_pushButton->setEnabled(enabling.restore_calibration);
    ui->reset_Calibration_pushButton->setEnabled(enabling.reset_calibration);
    ui->reset_Measurements_pushButton->setEnabled(enabling.reset_measurements);
}
