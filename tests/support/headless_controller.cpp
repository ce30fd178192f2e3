/*
 * Sets up a controller with no window for a test. A temporary root holds a home folder with
 * .config and Documents, and environment variables point the program there and at an instrument
 * folder. The wait time scale is set to zero, and a MasterControl is created and published through
 * g_master. Each variable goes through setEnvironment, which saves its earlier value so the
 * destructor can put them back in reverse order; the time scale is saved and restored the same
 * way. restart swaps in a new controller, and store_record and measured_record build calibration
 * records and file them for a wall from create_wall.
 */
#include "tests/support/headless_controller.h"

#include "colour/CMonitorTracker.h"
#include "controller/master_globals.h"
#include "display_protocol/wait_service.h"
#include "resources/tessaline_resources.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// Marks a variable that was unset, as distinct from one set to an empty string; a NUL byte cannot
// occur in a real environment value.
const QByteArray kUnset("\0", 1);

} // namespace

headless_controller::headless_controller(instrument_libraries libraries)
    : m_savedTimeScale(wait_service::time_scale())
{
    QVERIFY(m_root.isValid());
    QDir root(m_root.path());
    QVERIFY(root.mkpath(QStringLiteral("home/.config")));
    QVERIFY(root.mkpath(QStringLiteral("home/Documents")));
    QVERIFY(root.mkpath(QStringLiteral("no-instruments")));
    setEnvironment("HOME", QFile::encodeName(home_folder()));
    setEnvironment("XDG_CONFIG_HOME", QFile::encodeName(home_folder() + QStringLiteral("/.config")));
    setEnvironment("TESSALINE_SENSOR_LIBRARY_DIR",
                   QFile::encodeName(libraries == simulated_instruments
                                         ? simulated_instrument_folder()
                                         : m_root.path() + QStringLiteral("/no-instruments")));
    // Set before MasterControl is created, so the controller starts out with the zero scale.
    wait_service::set_time_scale(0.0);
    tessaline_init_resources();

    m_voice = std::make_unique<recording_voice_output>();
    m_controller = std::make_unique<MasterControl>();
    g_master = m_controller.get();
}

headless_controller::~headless_controller()
{
    // The controller goes first, so its teardown still runs under the voice, the time scale and
    // the environment this test set up.
    shut_down();
    m_voice.reset();
    wait_service::set_time_scale(m_savedTimeScale);
    // Going in reverse means a variable set twice ends with the value it had before the first
    // call.
    for (auto it = m_savedEnvironment.crbegin(); it != m_savedEnvironment.crend(); ++it) {
        if (it->second == kUnset)
            qunsetenv(it->first.constData());
        else
            qputenv(it->first.constData(), it->second);
    }
}

void headless_controller::setEnvironment(const char *name, const QByteArray &value)
{
    // The saved value is recorded before qputenv replaces it.
    m_savedEnvironment.append({QByteArray(name), qEnvironmentVariableIsSet(name) ? qgetenv(name) : kUnset});
    qputenv(name, value);
}

QString headless_controller::home_folder() const
{
    return m_root.path() + QStringLiteral("/home");
}

QString headless_controller::documents_folder() const
{
    return home_folder() + QStringLiteral("/Documents");
}

QString headless_controller::simulated_instrument_folder()
{
    return QStringLiteral(SIM_INSTRUMENT_DIR);
}

void headless_controller::shut_down()
{
    m_controller.reset();
}

void headless_controller::restart()
{
    shut_down();
    m_controller = std::make_unique<MasterControl>();
    // g_master must point at the new controller, since shut_down dropped the old one it pointed
    // at.
    g_master = m_controller.get();
}

void headless_controller::create_wall(int columns, int rows, const QString &first_address)
{
    QCOMPARE(layout().create_layout(columns, rows, 1, 0, first_address, display_layout_item::kLan, true, true,
                                    false, true, display_layout_item::kLandscape),
             0);
}

void headless_controller::store_record(int index, const CAdjustValue &record, const QString &model,
                                       const QString &serial)
{
    // An empty serial defaults to one built from the index, for example SN3 for index 3.
    const QString serialNumber = serial.isEmpty() ? QStringLiteral("SN%1").arg(index) : serial;
    layout().update_display_model_info_status_item(index, model, serialNumber, display_layout_item::kVerified);
    monitor_tracker_item item(model, serialNumber);
    // Only the CAdjustValue part of item is overwritten, so the model and serial given to its
    // constructor stay.
    static_cast<CAdjustValue &>(item) = record;
    records().SetAdjustValue(item);
}

CAdjustValue headless_controller::measured_record(const CCIEXYZ &red, const CCIEXYZ &green, const CCIEXYZ &blue)
{
    // White defaults to the sum of the three primaries, component by component.
    return measured_record(red, green, blue,
                           CCIEXYZ(red.X + green.X + blue.X, red.Y + green.Y + blue.Y, red.Z + green.Z + blue.Z));
}

CAdjustValue headless_controller::measured_record(const CCIEXYZ &red, const CCIEXYZ &green, const CCIEXYZ &blue,
                                                  const CCIEXYZ &white)
{
    CAdjustValue record;
    record.measurements.native.red = red;
    record.measurements.native.green = green;
    record.measurements.native.blue = blue;
    record.measurements.native.white = white;
    // A fixed time, so every record built here carries the same measurement date.
    record.measurements.measurement_date_time = QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC);
    return record;
}
