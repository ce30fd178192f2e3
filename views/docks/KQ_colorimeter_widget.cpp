/*
 * The Colorimeter dock takes a single reading with the active sensor and shows its xyY values and
 * colour-temperature lines. sensor_changed enables Measure only when the sensor factory's current
 * sensor is open. A measurement passes the backlight type of the selected display's model and
 * writes the labels from the result.
 */
#include "views/docks/KQ_colorimeter_widget.h"

#include "controller/MasterControl.h"
#include "controller/display_layout_item.h"
#include "controller/layout_manager.h"
#include "controller/master_globals.h"
#include "dialogs/active_sensor_measurement.h"
#include "sensors/CSensor.h"
#include "sensors/CTargetSensor.h"
#include "shell/backlight_type.h"
#include "shell/string_resource.h"
#include "views/docks/colorimeter_reading.h"

#include "ui_KQ_colorimeter_widget.h"

namespace {

// This string-table id gives the status text shown while a reading runs.
constexpr int kTakingMeasurementId = 703;
// After a reading, the status label gets this red-font block holding only a space.
const char kBlankStatus[] = "<font COLOR=\"#ff0000\"> </font>";

} // namespace

KQ_colorimeter_widget::KQ_colorimeter_widget(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::KQ_colorimeter_widgetClass>())
{
    ui->setupUi(this);
}

KQ_colorimeter_widget::~KQ_colorimeter_widget() = default;

void KQ_colorimeter_widget::selection_changed(int position)
{
    m_selectedIndex = position;
}

void KQ_colorimeter_widget::sensor_changed()
{
    CTargetSensor *factory = g_master ? g_master->getTargetSensor() : nullptr;
    if (!factory) {
        ui->measure_pushButton->setEnabled(false);
        return;
    }
    // A detection or a job holds the driver: its own change signal follows.
    if (!factory->DriverMutex().tryLock())
        return;
    const CSensor *sensor = factory->GetSensor();
    ui->measure_pushButton->setEnabled(sensor && sensor->IsOpen());
    factory->DriverMutex().unlock();
}

int KQ_colorimeter_widget::backlight_type() const
{
    display_layout_item item;
    // Returns 0 when there is no controller or the position has no layout item, including before
    // any selection (-1).
    if (!g_master || g_master->getLayoutManager()->get_item(m_selectedIndex, item) != 0)
        return 0;
    return backlight_type_for_model(item.model_name);
}

void KQ_colorimeter_widget::on_measure_pushButton_clicked()
{
    // A click that arrives while an earlier measure call has not returned is ignored.
    if (m_measuring)
        return;
    m_measuring = true;
    QLabel *status = ui->colorimeter_status_label;
    CCIEXYZ reading;
    measure_with_active_sensor(
        this, backlight_type(), [status] { status->setText(string_resource(kTakingMeasurementId)); }, reading,
        [this, status, &reading](int result) {
            status->setText(QLatin1String(kBlankStatus));
            // Cancelling keeps the previous values on the labels.
            if (result == kMeasurementCancelled)
                return;
            const colorimeter_labels labels = colorimeter_labels_for(result, reading);
            ui->colorimeter_xyY_x_label->setText(labels.x);
            ui->colorimeter_xyY_y_label->setText(labels.y);
            ui->colorimeter_xyY_Y_label->setText(labels.Y);
            ui->colorimeter_ColorTemp_line1_label->setText(labels.temperature);
            ui->colorimeter_ColorTemp_line2_label->setText(labels.distance);
        });
    m_measuring = false;
}
