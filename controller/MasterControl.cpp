/*
 * Builds and owns the program's shared services: preferences, the monitor tracker, and the
 * held-calibration store and runs-under-way list, which both write through one shared writer. It
 * also owns the target sensor, the display link, the layout manager and the calibration states,
 * publishing the sensor and link through globals. Startup waits on two events, the splash timer
 * firing and sensor detection completing, and whichever comes last drops the splash, emits
 * startup_complete, shows the main window and asks for the calibration sensor check. The
 * destructor stops detection first, then the views and worker objects, and leaves the calibration
 * writer and preferences until last so their pending data is written.
 */
#include "controller/MasterControl.h"

#include "colour/CMonitorTracker.h"
#include "controller/calibration_states.h"
#include "controller/held_calibration_runs.h"
#include "controller/held_calibration_store.h"
#include "controller/held_calibration_writer.h"
#include "controller/layout_manager.h"
#include "controller/master_globals.h"
#include "controller/splash_message.h"
#include "controller/startup_views.h"
#include "display_protocol/basic_monitor.h"
#include "display_protocol/wait_service.h"
#include "sensors/CTargetSensor.h"
#include "sensors/SensorDetectThread.h"
#include "shell/model_table.h"
#include "shell/preferences.h"
#include "shell/shell_registry.h"
#include "shell/string_resource.h"
#include "shell/version_text.h"

#include <QMutexLocker>
#include <QTimer>

namespace {

// The string of the splash logo's resource path.
constexpr int kSplashLogoStringId = 14;

} // namespace

MasterControl::MasterControl(QObject *parent)
    : QObject(parent), m_preferences(std::make_unique<CPreferences>()),
      m_monitorTracker(std::make_unique<CMonitorTracker>()),
      m_heldCalibrationWriter(std::make_unique<held_calibration_writer>()),
      m_heldCalibrations(std::make_unique<held_calibration_store>(held_calibration_store::default_path(),
                                                                  m_heldCalibrationWriter.get())),
      m_runsUnderWay(std::make_unique<held_calibration_runs>(held_calibration_store::runs_under_way_path(),
                                                             m_heldCalibrationWriter.get()))
{
    // The stored calibrations are loaded before the runs under way are applied on top of them.
    m_heldCalibrations->load();
    // A job that was changing a display when the program last ended never
    // gave it back: that display does not hold its calibration.
    m_runsUnderWay->load_into(*m_heldCalibrations);
    g_information_dialog = nullptr;
    shell_registry::register_model_list(&m_modelList);

    m_targetSensor = new CTargetSensor();
    g_target_sensor = m_targetSensor;
    m_monitor = new basic_monitor(this);
    g_monitor = m_monitor;
    m_layoutManager = new layout_manager(m_monitorTracker.get(), m_preferences.get(), this);
    m_layoutManager->set_held_calibrations(m_heldCalibrations.get());
    // Calibration states hold references to the layout manager, tracker and store. The destructor
    // deletes them before the store goes.
    m_calibrationStates = new calibration_states(*m_layoutManager, *m_monitorTracker, *m_heldCalibrations, this);

    // The detection reports from its own thread, so these arrive queued.
    connect(m_targetSensor, &CTargetSensor::detectedSensor, this, &MasterControl::detectedSensorIn);
    connect(m_targetSensor, &CTargetSensor::sensorDetectionComplete, this,
            &MasterControl::sensorDetectionCompleteIn);
}

MasterControl::~MasterControl()
{
    // A detection still running uses the sensor factory: it ends first.
    m_detectThread.reset();
    g_target_sensor = nullptr;
    delete m_targetSensor;
    m_targetSensor = nullptr;
    g_monitor = nullptr;
    delete m_monitor;
    m_monitor = nullptr;
    m_splash.reset();
    g_information_dialog = nullptr; // goes with the main window
    m_mainWindow.reset();
    destroyTextToSpeech();
    // The pool's last results may still change what the displays hold.
    destroyQueryThreadPool();
    // The model list is unregistered before it is emptied.
    shell_registry::register_model_list(nullptr);
    m_modelList.clear();
    delete m_calibrationStates;
    m_calibrationStates = nullptr;
    // The layout manager's pointer to the store is cleared before the store is destroyed.
    m_layoutManager->set_held_calibrations(nullptr);
    m_runsUnderWay.reset();
    m_heldCalibrations.reset();
    // Writes what the lists still have queued.
    m_heldCalibrationWriter.reset();
    m_monitorTracker.reset();
    // Writes the preferences file: the only time it is written.
    m_preferences.reset();
    if (g_master == this)
        g_master = nullptr;
}

CTargetValue MasterControl::getTarget() const
{
    // The lock makes the copy of the target consistent with concurrent setTarget calls.
    QMutexLocker lock(&m_targetMutex);
    return m_target;
}

void MasterControl::setTarget(CTargetValue target)
{
    {
        QMutexLocker lock(&m_targetMutex);
        m_target = target;
    }
    // The signal is emitted after the lock is released, so a slot that calls getTarget does not
    // block on the mutex.
    emit targetChanged();
}

int MasterControl::nextOperationId()
{
    return ++m_operationCounter;
}

QString MasterControl::getProjectFilePath() const
{
    // Returns an empty path until a main window is set.
    return m_mainWindow ? m_mainWindow->project_file_path() : QString();
}

int MasterControl::loadModelList(const QString &path)
{
    return read_model_list(path, m_modelList);
}

void MasterControl::startSensorDetection()
{
    // The detection thread is created on the first call and reused on later ones.
    if (!m_detectThread)
        m_detectThread = std::make_unique<SensorDetectThread>(m_targetSensor);
    m_detectThread->startDetection();
}

void MasterControl::armSplashTimer()
{
    QTimer::singleShot(wait_service::timer_interval_ms(kSplashMilliseconds), this, &MasterControl::splash_timer_timeout);
}

void MasterControl::setSplash(std::unique_ptr<splash_view> splash)
{
    m_splash = std::move(splash);
    // A new splash shows the current message at once, including any sensor name already detected.
    updateSplashMessage();
}

void MasterControl::setMainWindow(std::unique_ptr<main_window_view> window)
{
    m_mainWindow = std::move(window);
}

void MasterControl::setSpeechAvailability(bool available, bool englishLocale)
{
    m_speechAvailable = available;
    m_englishSpeechLocale = englishLocale;
}

void MasterControl::adoptTextToSpeech(QTextToSpeech *engine, std::unique_ptr<QObject> engineObject,
                                      std::unique_ptr<speech_output_registration> output)
{
    // Any previous engine and its output registration are released before the new ones are taken
    // over.
    destroyTextToSpeech();
    m_textToSpeech = engine;
    m_textToSpeechObject = std::move(engineObject);
    m_speechOutput = std::move(output);
}

void MasterControl::destroyTextToSpeech()
{
    // The output registration goes before the engine object it was registered with.
    m_speechOutput.reset();
    m_textToSpeech = nullptr;
    m_textToSpeechObject.reset();
}

void MasterControl::destroyQueryThreadPool()
{
    m_queryThreadPool = nullptr;
    m_queryThreadPoolObject.reset();
}

QString MasterControl::splashMessage() const
{
    // The sensor name stays empty until detection reports one.
    return splash_message_html(string_resource(kSplashLogoStringId), version_text(), m_sensorName);
}

void MasterControl::updateSplashMessage()
{
    if (m_splash)
        m_splash->show_message(splashMessage());
}

void MasterControl::detectedSensorIn(QString message)
{
    m_sensorName = message;
    updateSplashMessage();
}

void MasterControl::sensorDetectionCompleteIn()
{
    m_detectionFinished = true;
    // Whichever of detection and the splash timer finishes second starts the rest of startup.
    if (m_splashTimerFired)
        completeStartup();
}

void MasterControl::splash_timer_timeout()
{
    m_splashTimerFired = true;
    if (m_detectionFinished)
        completeStartup();
}

void MasterControl::completeStartup()
{
    // The splash is dropped on every call. The flag lets the signals and the window show happen
    // only once.
    m_splash.reset();
    if (m_startupCompleted)
        return;
    m_startupCompleted = true;
    // Listeners hear startup_complete before the main window is shown, and the calibration sensor
    // check is requested after it.
    emit startup_complete();
    if (m_mainWindow)
        m_mainWindow->show_main_window();
    emit start_check_calibration_sensor();
}
