/*
 * Builds a simulated display wall, either one LAN endpoint per display or one serial chain, with a
 * simulated instrument and a main window whose controller talks to that wall, and drives the
 * program through its menus, buttons and modal dialogs. The wall_road constructor records any
 * setup failure in m_error; build_lan_wall, build_serial_chain and attach_sensor then refuse to
 * run and return false, so a test reads m_error after the first false. The road helpers answer
 * each dialog from a handler registered before the action that opens it. pool_jobs listens to a
 * QueryThreadPool and stamps job starts and ends on one shared counter so that failures and
 * overlapping jobs can be reported afterwards.
 */
#include "tests/app/e2e/wall_road_fixture.h"

#include "app/window/Tessaline.h"
#include "calibration/calibration_task.h"
#include "colour/CMonitorTracker.h"
#include "controller/MasterControl.h"
#include "dialogs/KQ_Preferences_Dialog.h"
#include "dialogs/KQ_edit_target_dialog.h"
#include "jobs/QueryThreadPool.h"
#include "sensors/CTargetSensor.h"
#include "simulator/light/light_channel.h"
#include "simulator/loopback_block.h"
#include "tests/dialogs/modal_answer.h"
#include "tests/support/answering_displays.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QToolBar>
#include <QtTest>

namespace {

// Passed to SetSensorType in attach_sensor, where any non-zero return counts as failure.
constexpr int kI1DisplayPro = 3;
// On expiry pdf_text kills pdftotext and returns an empty string.
constexpr int kPdfToTextMs = 30000;

} // namespace

// The light channel's folder is set before the wall is made and told to publish light, and
// attach_sensor later gives the instrument the same folder, so both sides share it.
wall_road::wall_road()
{
    install_calibration_task();
    if (!m_light_folder.isValid()) {
        m_error = QStringLiteral("no temporary folder for the light channel");
        return;
    }
    light_channel::set_channel_folder(m_light_folder.path());
    expect_answering_displays();
    m_wall = std::make_unique<simulated_wall>();
    m_wall->set_time_scale(0.0);
    m_wall->set_light_publishing(true);
    m_instrument = std::make_unique<simulated_instrument_control>(
        headless_controller::simulated_instrument_folder() + QStringLiteral("/libi1d3sdk.so"));
    // A library that does not load only sets m_error; the window fixture is still built, and the
    // build and attach calls return false afterwards.
    if (!m_instrument->isLoaded())
        m_error = QStringLiteral("the simulated i1Display Pro library does not load");
    m_app = std::make_unique<main_window_fixture>(headless_controller::simulated_instruments);
    m_app->wall().controller().setQueryThreadPool(
        new QueryThreadPool(QueryThreadPool::display_workers(), QueryThreadPool::kMaxRunning));
}

wall_road::~wall_road()
{
    // After an early return from the constructor, when the temporary folder was invalid,
    // m_instrument is null, hence the check.
    if (m_instrument)
        m_instrument->reset();
    // The window, the pool and its workers go before the displays they talk to.
    m_app.reset();
    m_wall.reset();
    // The variable is only set by build_serial_chain; removing it keeps the chain's
    // pseudo-terminal path from leaking into later tests.
    if (!m_com_variable.isEmpty())
        qunsetenv(m_com_variable.constData());
}

// Models are used in turn: with two models and n = 3 the display gets models.at(1). An empty list
// leaves the display's own model. Column 2, row 1 gives the serial number "ROAD-2-1".
void wall_road::place(int handle, int column, int row, const QList<QByteArray> &models, int n)
{
    m_handles << handle;
    const QByteArray model = models.isEmpty() ? QByteArray() : models.at(n % models.size());
    m_wall->with_display(handle, [&](sim_display &d) {
        if (!model.isEmpty())
            d.apply_model(model);
        d.serial_number = QStringLiteral("ROAD-%1-%2").arg(column).arg(row).toLatin1();
    });
}

bool wall_road::build_lan_wall(int columns, int rows, const QList<QByteArray> &models, quint64 seed, double spread)
{
    if (!m_error.isEmpty())
        return false;
    m_wall->set_imperfections(seed, spread);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Displays are numbered row by row: with 3 columns, column 1 of row 2 has n = 7 and
            // loopback address 8.
            const int n = row * columns + column;
            const QString address = loopback_block::address(n + 1);
            const int endpoint = address.isEmpty() ? -1 : m_wall->add_lan_endpoint(address);
            // An empty address or an endpoint that cannot listen stops the build, and the displays
            // placed so far stay on the wall.
            if (endpoint < 0) {
                m_error = QStringLiteral("cannot listen on %1:7142 %2").arg(address, loopback_block::claim_error());
                return false;
            }
            place(m_wall->add_display(endpoint, 'A'), column, row, models, n);
        }
    }
    m_description = layout_wizard_driver::wall_description();
    m_description.columns = columns;
    m_description.rows = rows;
    m_description.link = layout_wizard_driver::separate_lan_one_id;
    // The description gives the program the first display's address, matching first_id 1.
    m_description.address = loopback_block::address(1);
    m_description.first_id = 1;
    return true;
}

bool wall_road::build_serial_chain(int count, const QList<QByteArray> &models, int com_number, quint64 seed,
                                   double spread)
{
    if (!m_error.isEmpty())
        return false;
    m_wall->set_imperfections(seed, spread);
    // Every display of the chain shares this one endpoint and is told apart by its letter, 'A'
    // plus its place.
    m_chain = m_wall->add_serial_endpoint();
    if (m_chain < 0) {
        m_error = QStringLiteral("no pseudo-terminal for the chain");
        return false;
    }
    m_com_variable = QStringLiteral("TESSALINE_SERIAL_PORT_COM%1").arg(com_number).toLatin1();
    // The program finds the chain's pseudo-terminal through this variable, which is named after
    // the COM number.
    qputenv(m_com_variable.constData(), m_wall->serial_path(m_chain).toLocal8Bit());
    for (int n = 0; n < count; ++n)
        place(m_wall->add_display(m_chain, char('A' + n)), n, 0, models, n);
    m_description = layout_wizard_driver::wall_description();
    m_description.columns = count;
    m_description.rows = 1;
    m_description.configuration_type = 1;
    m_description.link = layout_wizard_driver::rs232_chain;
    // The wizard's port is zero-based: COM3 gives index 2.
    m_description.com_port = com_number - 1;
    m_description.first_id = 1;
    return true;
}

bool wall_road::attach_sensor()
{
    if (!m_error.isEmpty())
        return false;
    // The instrument is reset before it is configured again, so attach_sensor can be called more
    // than once.
    m_instrument->reset();
    // No display named: the instrument reads whichever display last showed a patch.
    const QJsonObject settings{{QStringLiteral("light_folder"), m_light_folder.path()},
                               {QStringLiteral("time_scale"), 0.0},
                               {QStringLiteral("display"), QString()}};
    if (!m_instrument->configure(settings)) {
        m_error = m_instrument->lastError();
        return false;
    }
    if (m_app->wall().controller().getTargetSensor()->SetSensorType(kI1DisplayPro) != 0) {
        m_error = QStringLiteral("the program does not open the simulated i1Display Pro");
        return false;
    }
    return true;
}

// The window is shown on every call, so a test can take it whenever it likes.
Tessaline &wall_road::window()
{
    Tessaline &window = m_app->window();
    window.show();
    return window;
}

// The fixture's current window is closed first, so the window shown is its next one.
Tessaline &wall_road::new_window()
{
    m_app->close_window();
    return window();
}

QueryThreadPool &wall_road::pool()
{
    return *m_app->wall().controller().getQueryThreadPool();
}

CCIEXYZ wall_road::light_at(int handle, double level)
{
    // The same level on all three inputs gives a grey, whose XYZ the wall reports.
    m_wall->set_input_level(handle, {level, level, level});
    const light_channel::light_reading light = m_wall->light(handle);
    return CCIEXYZ(light.X, light.Y, light.Z);
}

// The layout index picks the display; a non-zero get_item or a negative GetAdjustValue gives
// false, though record may already hold the model name and serial number.
bool wall_road::record_of(int index, monitor_tracker_item &record)
{
    display_layout_item item;
    if (layout().get_item(index, item) != 0)
        return false;
    record = monitor_tracker_item(item.model_name, item.serial_number);
    return m_app->wall().records().GetAdjustValue(record) >= 0;
}

int wall_road::control(int handle, quint16 code)
{
    return m_wall->with_display(handle, [code](sim_display &d) {
        const sim_control *found = d.controls.find(code);
        // -1 means the display has no such control or does not support it.
        return found && found->supported ? int(found->current) : -1;
    });
}

namespace road {

// A failed check returns only from this helper, so the calling test should check
// QTest::currentTestFailed before going on.
void trigger(QWidget &window, const char *action)
{
    QAction *found = named<QAction>(window, action);
    QVERIFY2(found, action);
    QVERIFY2(found->isEnabled(), action);
    found->trigger();
}

void click(QWidget &root, const char *button)
{
    QAbstractButton *found = named<QAbstractButton>(root, button);
    QVERIFY2(found, button);
    QVERIFY2(found->isEnabled(), button);
    QTest::mouseClick(found, Qt::LeftButton);
}

void describe_wall(QWidget &window, const layout_wizard_driver::wall_description &wall)
{
    QString pages;
    bool finished = false;
    // The handler is in place before the action is triggered, and finished stays false unless the
    // wizard reaches its last page and is finished there.
    layout_wizard_driver::when_wizard_opens([&](display_layout_wizard_advanced &wizard) {
        pages = layout_wizard_driver::describe_wall(wizard, wall);
        finished = layout_wizard_driver::finish(wizard);
    });
    trigger(window, "actionLayout");
    QVERIFY2(finished, qPrintable(QStringLiteral("the wizard stopped: pages ") + pages));
}

namespace {

// The box is clicked only when its state differs, so a checked radio button is not clicked again
// and the dialog gets real clicks rather than setChecked.
void set_checked(QWidget &dialog, const char *name, bool checked)
{
    auto *box = named<QAbstractButton>(dialog, name);
    QVERIFY2(box, name);
    if (box->isChecked() != checked)
        QTest::mouseClick(box, Qt::LeftButton);
}

void press_ok(QDialog &dialog)
{
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(buttons && buttons->button(QDialogButtonBox::Ok));
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

} // namespace

void choose_preferences(QWidget &window, const preference_choice &choice)
{
    bool answered = false;
    // answered is set only inside the handler, so false after the trigger means the Preferences
    // dialog never showed.
    when_modal_shows<KQ_Preferences_Dialog>([&](KQ_Preferences_Dialog *dialog) {
        auto *steps = named<QComboBox>(*dialog, "preferences_CalibrationSteps_comboBox");
        QVERIFY(steps);
        steps->setCurrentIndex(steps->findData(choice.grey_steps));
        set_checked(*dialog,
                    choice.lookup_table ? "preferences_calibration_method_luts_radioButton"
                                        : "preferences_calibration_method_rgb_gains_radioButton",
                    true);
        set_checked(*dialog, "preferences_use_quillon_engine_checkBox", choice.use_engine);
        set_checked(*dialog, "preferences_MeasureDisplaysAfterCalibration_checkBox", choice.measure_after_calibration);
        press_ok(*dialog);
        answered = true;
    });
    trigger(window, "actionPreferences");
    QVERIFY2(answered, "the Preferences dialog did not open");
}

void choose_target(QWidget &window, const target_choice &choice)
{
    bool answered = false;
    when_modal_shows<KQ_edit_target_dialog>([&](KQ_edit_target_dialog *dialog) {
        auto *whites = named<QComboBox>(*dialog, "target_white_point_comboBox");
        QVERIFY(whites);
        // A white point missing from the list fails here before any field is changed.
        const int white = whites->findText(choice.white_point);
        QVERIFY2(white >= 0, qPrintable(choice.white_point));
        whites->setCurrentIndex(white);
        // Each radio button is chosen before its spin box is set.
        set_checked(*dialog, "target_Intensity_Specific_Level_radioButton", true);
        auto *luminance = named<QDoubleSpinBox>(*dialog, "target_Intensity_Specific_Level_doubleSpinBox");
        QVERIFY(luminance);
        luminance->setValue(choice.luminance);
        set_checked(*dialog, "target_Gamma_Value_radioButton", true);
        auto *gamma = named<QDoubleSpinBox>(*dialog, "target_gamma_doubleSpinBox");
        QVERIFY(gamma);
        gamma->setValue(choice.gamma);
        press_ok(*dialog);
        answered = true;
    });
    trigger(window, "actionTarget");
    QVERIFY2(answered, "the Calibration Target dialog did not open");
}

QString pdf_text(const QString &file)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!process.waitForFinished(kPdfToTextMs)) {
        process.kill();
        process.waitForFinished();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

void save_report_as_pdf(QWidget &summary, const QString &file)
{
    bool printed = false;
    // The print dialog is opened from the preview's Print action, so its handler is registered
    // inside the preview's handler, just before that action is triggered.
    when_modal_shows<QPrintPreviewDialog>([&file, &printed](QPrintPreviewDialog *preview) {
        when_modal_shows<QPrintDialog>([&file, &printed](QPrintDialog *dialog) {
            // The file name is typed into the print dialog's field named "filename" before
            // accepting; printed is set only here.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
            QVERIFY(name);
            name->setText(file);
            dialog->accept();
            printed = true;
        });
        for (QAction *action : preview->findChild<QToolBar *>()->actions())
            if (action->text() == QLatin1String("Print"))
                action->trigger();
        preview->close();
    });
    click(summary, "pdf_pushButton");
    QVERIFY2(printed, "the report's print dialog did not open");
}

} // namespace road

pool_jobs::pool_jobs(QueryThreadPool &pool)
{
    // One counter stamps both starts and ends, so started and ended values of different jobs
    // compare in a single order.
    connect(&pool, &QueryThreadPool::job_started, this, [this](int id) { entry(id).started = m_events++; });
    connect(&pool, &QueryThreadPool::send_job_results, this, [this](const job_list_item &finished) {
        job &e = entry(finished.job_id);
        e.position = finished.position;
        e.tasks = finished.task_list;
        e.result = finished.effective_result();
        e.error_text = finished.job_parameters.error_text;
        e.ended = m_events++;
    });
}

// A linear search adds an entry for an id on first sight; the reference is used at once by each
// signal handler, since a later append may move the list's items.
pool_jobs::job &pool_jobs::entry(int id)
{
    for (job &e : m_jobs)
        if (e.id == id)
            return e;
    job added;
    added.id = id;
    m_jobs << added;
    return m_jobs.last();
}

// One line for each job with a non-zero result: position 4, tasks 1 and 3, result 2, text x gives
// "display 4 tasks 1,3: 2 x".
QStringList pool_jobs::failures() const
{
    QStringList lines;
    for (const job &e : m_jobs) {
        if (e.result == 0)
            continue;
        QStringList tasks;
        for (qint32 task : e.tasks)
            tasks << QString::number(task);
        lines << QStringLiteral("display %1 tasks %2: %3 %4")
                     .arg(e.position)
                     .arg(tasks.join(QLatin1Char(',')))
                     .arg(e.result)
                     .arg(e.error_text);
    }
    return lines;
}

int pool_jobs::overlaps() const
{
    int count = 0;
    for (int a = 0; a < m_jobs.size(); ++a) {
        for (int b = a + 1; b < m_jobs.size(); ++b) {
            const job &x = m_jobs.at(a);
            const job &y = m_jobs.at(b);
            // Jobs without a negative start overlap when each starts before the other ends: starts
            // 0 and 1 with ends 3 and 2 overlap, starts 0 and 2 with ends 1 and 3 do not, as 2 is
            // not below 1.
            if (x.started >= 0 && y.started >= 0 && x.started < y.ended && y.started < x.ended)
                ++count;
        }
    }
    return count;
}
