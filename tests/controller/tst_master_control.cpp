/*
 * Tests MasterControl through a headless controller: how it publishes and clears the global
 * pointers and shell registry, model-list loading, operation ids, startup completion on two
 * events, splash text, real sensor detection, teardown order and thread-safe target copies. Fake
 * views and a voice output append to a shared QStringList, so each test can compare an exact
 * sequence of events. write_counter watches the preferences folder with inotify to count how often
 * the preferences file lands there. Where views write to the log, it is declared before the
 * headless_controller so it is destroyed after them.
 */
#include "colour/CMonitorTracker.h"
#include "controller/MasterControl.h"
#include "controller/master_globals.h"
#include "controller/startup_views.h"
#include "display_protocol/basic_monitor.h"
#include "sensors/CTargetSensor.h"
#include "shell/preferences.h"
#include "shell/shell_registry.h"
#include "shell/version_text.h"
#include "tests/support/headless_controller.h"

#include <QFile>
#include <QSignalSpy>
#include <QTextToSpeech>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <sys/inotify.h>
#include <unistd.h>

// Stands in for the jobs library's pool, which this test does not link.
class QueryThreadPool : public QObject
{
public:
    // The destructor runs the callback, which lets shutdown_order record the moment the controller
    // frees the pool.
    explicit QueryThreadPool(std::function<void()> onDestroyed) : m_onDestroyed(std::move(onDestroyed)) {}
    ~QueryThreadPool() override { m_onDestroyed(); }

private:
    // Must be callable, since the destructor invokes it unconditionally.
    std::function<void()> m_onDestroyed;
};

namespace {

// Logs each shown message and its own destruction; the list it points to must outlive the splash.
struct fake_splash : splash_view
{
    QStringList *log;
    explicit fake_splash(QStringList *events) : log(events) {}
    ~fake_splash() override { *log << QStringLiteral("splash removed"); }
    void show_message(const QString &html) override { *log << QStringLiteral("splash: ") + html; }
};

// Logs when it is shown and reports a fixed project path, which the controller should expose once
// startup completes.
struct fake_main_window : main_window_view
{
    QStringList *log;
    std::function<void()> onDestroyed;
    explicit fake_main_window(QStringList *events) : log(events) {}
    ~fake_main_window() override
    {
        // onDestroyed is optional here, unlike in logging_voice_output.
        if (onDestroyed)
            onDestroyed();
    }
    void show_main_window() override { *log << QStringLiteral("window shown"); }
    QString project_file_path() const override { return QStringLiteral("/walls/lobby.tslw"); }
};

// Registered for the shell services while it lives, as the program's output is.
struct logging_voice_output : recording_voice_output, speech_output_registration
{
    std::function<void()> onDestroyed;
    // Called unconditionally, so onDestroyed must be set before the object is destroyed.
    ~logging_voice_output() override { onDestroyed(); }
};

// Records the completion signals in the event log.
void log_signals(MasterControl &controller, QStringList &log)
{
    // Both lambdas hold the log by reference, so it must outlive any emission from the controller.
    QObject::connect(&controller, &MasterControl::startup_complete, [&log] { log << QStringLiteral("startup_complete"); });
    QObject::connect(&controller, &MasterControl::start_check_calibration_sensor,
                     [&log] { log << QStringLiteral("start_check_calibration_sensor"); });
}

CTargetValue target_named(const QString &name, double gamma, double luminance)
{
    CTargetValue target;
    target.SetName(name);
    target.SetGamma(gamma);
    target.SetSpecifiedLuminance(luminance);
    target.SetWhitePoint(CColorTemperature(quint16(gamma * 1000)));
    return target;
}

// Counts the times a file named |name| appears in a folder: the preferences
// file is written aside and then linked or renamed into place.
class write_counter
{
public:
    // If inotify_init1 fails, m_fd stays negative and isValid() reports it. Watching both
    // IN_CREATE and IN_MOVED_TO counts a file that is created in place as well as one that is
    // linked or renamed in.
    write_counter(const QString &folder, const QString &name) : m_name(name)
    {
        m_fd = inotify_init1(IN_NONBLOCK);
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
    }
    ~write_counter() { ::close(m_fd); }
    bool isValid() const { return m_fd >= 0; }

    // Drains every queued event without blocking, because the descriptor is non-blocking and
    // read() returns -1 once the queue is empty. m_count accumulates across calls, so each call
    // returns the running total.
    int count()
    {
        // The alignment makes the cast to inotify_event below valid at offset 0.
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
            if (length <= 0)
                return m_count;
            for (ssize_t offset = 0; offset < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
                // Events with len 0 concern the watched folder itself and carry no name.
                if (event->len > 0 && QString::fromLocal8Bit(event->name) == m_name)
                    ++m_count;
                // Records vary in length: the fixed header plus len bytes of padded name. For
                // example, a 16-byte header with len 16 advances the offset by 32.
                offset += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    QString m_name;
    int m_fd = -1;
    int m_count = 0;
};

} // namespace

class tst_master_control : public QObject
{
    Q_OBJECT

private slots:
    // Construction must publish the controller, monitor, sensor and preferences, while leaving the
    // pool, speech engine, model list and project path empty. shut_down must clear all of them
    // again.
    void builds_the_global_state()
    {
        headless_controller wall;
        MasterControl &controller = wall.controller();
        QCOMPARE(g_master, &controller);
        QVERIFY(controller.getLayoutManager());
        QCOMPARE(controller.getLayoutManager()->parent(), &controller);
        QVERIFY(controller.getMonitor());
        QCOMPARE(g_monitor, controller.getMonitor());
        QVERIFY(controller.getTargetSensor());
        QCOMPARE(g_target_sensor, controller.getTargetSensor());
        QVERIFY(!g_information_dialog);
        QVERIFY(controller.getMonitorTracker());
        QCOMPARE(shell_registry::preferences(), controller.getPreferences());
        QVERIFY(!controller.getQueryThreadPool());
        QVERIFY(!controller.getTextToSpeech());
        QVERIFY(controller.getModelList().isEmpty());
        QVERIFY(controller.getProjectFilePath().isEmpty());
        QVERIFY(!controller.isTextToSpeechAvailable());
        QVERIFY(!controller.hasEnglishSpeechLocale());

        wall.shut_down();
        QVERIFY(!g_master);
        QVERIFY(!g_monitor);
        QVERIFY(!g_target_sensor);
        QVERIFY(!shell_registry::preferences());
        QVERIFY(shell_registry::model_list().isEmpty());
    }

    void model_list_from_the_models_table()
    {
        headless_controller wall;
        // 0 means loaded and -1 means the file could not be read. The loaded list is also copied
        // into the shell registry.
        QCOMPARE(wall.controller().loadModelList(QStringLiteral(":/files/Resources/models.txt")), 0);
        QVERIFY(!wall.controller().getModelList().isEmpty());
        QCOMPARE(shell_registry::model_list(), wall.controller().getModelList());
        QCOMPARE(wall.controller().loadModelList(QStringLiteral("/nonexistent/models.txt")), -1);
    }

    void operation_ids_count_up()
    {
        headless_controller wall;
        // The first id is 1 and each later one is strictly larger; the test does not require steps
        // of one.
        QCOMPARE(wall.controller().nextOperationId(), 1);
        int previous = 1;
        for (int i = 0; i < 100; ++i) {
            const int id = wall.controller().nextOperationId();
            QVERIFY(id > previous);
            previous = id;
        }
    }

    void completion_in_either_order_data()
    {
        QTest::addColumn<bool>("detectionFirst");
        QTest::newRow("detection before the timer") << true;
        QTest::newRow("timer before the detection") << false;
    }

    // Completion waits for the second event and happens once, however often
    // either event arrives.
    void completion_in_either_order()
    {
        QFETCH(bool, detectionFirst);
        QStringList log; // outlives the controller, whose views write to it
        headless_controller wall;
        MasterControl &controller = wall.controller();
        controller.setSplash(std::make_unique<fake_splash>(&log));
        controller.setMainWindow(std::make_unique<fake_main_window>(&log));
        log_signals(controller, log);
        // Setting the splash already shows its first message, so the log is cleared before the
        // checked part starts.
        log.clear();

        if (detectionFirst)
            controller.sensorDetectionCompleteIn();
        else
            controller.splash_timer_timeout();
        // One event alone must leave no trace: no splash removal, no signals, and the window not
        // shown.
        QVERIFY(log.isEmpty());
        QVERIFY(!controller.isStartupCompleted());
        if (detectionFirst)
            controller.splash_timer_timeout();
        else
            controller.sensorDetectionCompleteIn();
        // Required order: the splash is destroyed, then startup_complete is emitted, then the
        // window is shown, then the calibration check is requested.
        const QStringList completed = {QStringLiteral("splash removed"), QStringLiteral("startup_complete"),
                                       QStringLiteral("window shown"),
                                       QStringLiteral("start_check_calibration_sensor")};
        QCOMPARE(log, completed);
        QVERIFY(controller.isStartupCompleted());

        // Repeating both events must change nothing, which shows that completion runs only once.
        controller.splash_timer_timeout();
        controller.sensorDetectionCompleteIn();
        QCOMPARE(log, completed);
        QCOMPARE(controller.getProjectFilePath(), QStringLiteral("/walls/lobby.tslw"));
    }

    void splash_message_follows_the_detection_data()
    {
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QString>("state");
        // A null reported value means detectedSensorIn is never called. "-" is what the controller
        // is given when no sensor exists.
        QTest::newRow("detecting") << QString() << QStringLiteral("<br>Detecting color sensor...");
        QTest::newRow("none found") << QStringLiteral("-")
                                    << QStringLiteral("<br><img src=\":/images/Resources/alerts_yellow_icon_12.png\">"
                                                      "&nbsp;No color sensor detected");
        QTest::newRow("found") << QStringLiteral("i1Display Pro") << QStringLiteral("<br>Detected i1Display Pro");
    }

    void splash_message_follows_the_detection()
    {
        QFETCH(QString, reported);
        QFETCH(QString, state);
        QStringList log; // outlives the controller, whose views write to it
        headless_controller wall;
        wall.controller().setSplash(std::make_unique<fake_splash>(&log));
        if (!reported.isNull())
            wall.controller().detectedSensorIn(reported);
        // The message is a fixed image-and-style header, then the version text, then one line that
        // depends on the detection state.
        const QString expected = QStringLiteral("<img src=\":/images/Resources/splashkq.png\">"
                                                "<span style=\"font-size:12px;\"><br><font COLOR=black>")
                                 + version_text() + state;
        QCOMPARE(wall.controller().splashMessage(), expected);
        QCOMPARE(log.last(), QStringLiteral("splash: ") + expected);
        // The name is stored exactly as reported, "-" included, and stays null when nothing was
        // reported.
        QCOMPARE(wall.controller().sensorName(), reported.isNull() ? QString() : reported);
    }

    void detection_data()
    {
        QTest::addColumn<bool>("simulated");
        QTest::newRow("simulated instrument") << true;
        QTest::newRow("no instrument") << false;
    }

    // A real detection on the detection thread and a real splash timer: the
    // window is shown once both have ended.
    void detection()
    {
        QFETCH(bool, simulated);
        QStringList log; // outlives the controller, whose views write to it
        headless_controller wall(simulated ? headless_controller::simulated_instruments
                                           : headless_controller::no_instruments);
        MasterControl &controller = wall.controller();
        controller.setMainWindow(std::make_unique<fake_main_window>(&log));
        QSignalSpy complete(&controller, &MasterControl::start_check_calibration_sensor);
        controller.startSensorDetection();
        controller.armSplashTimer();
        // Both the detection thread and the splash timer must finish within 20 seconds for the
        // signal to arrive.
        QVERIFY(complete.wait(20000));
        // No splash is set here, so showing the window is the only logged event.
        QCOMPARE(log, QStringList{QStringLiteral("window shown")});
        if (simulated) {
            QVERIFY(!controller.sensorName().isEmpty());
            QVERIFY(controller.sensorName() != QLatin1String("-"));
            QVERIFY(controller.getTargetSensor()->GetSensor());
        } else {
            QCOMPARE(controller.sensorName(), QStringLiteral("-"));
            QVERIFY(!controller.getTargetSensor()->GetSensor());
        }
        // Gives a late second emission time to arrive before the count is checked.
        QTest::qWait(50);
        QCOMPARE(complete.count(), 1);
    }

    void shutdown_during_a_detection_waits_for_it()
    {
        headless_controller wall(headless_controller::simulated_instruments);
        QSignalSpy detected(&wall.controller(), &MasterControl::start_check_calibration_sensor);
        wall.controller().startSensorDetection();
        // shut_down must wait for the running detection, and it must leave nothing queued that
        // could reach the controller afterwards.
        wall.shut_down();
        QVERIFY(!g_target_sensor);
        QCoreApplication::processEvents(); // nothing queued may reach the gone controller
        QCOMPARE(detected.count(), 0);
    }

    void shutdown_order()
    {
        QStringList log; // outlives the controller, whose views write to it
        headless_controller wall;
        MasterControl &controller = wall.controller();
        const QString preferencesFile = CPreferences::FilePath();
        // The folder must exist before inotify can watch it. The watch starts before any change so
        // that every write during shutdown is counted.
        QVERIFY(QDir().mkpath(QFileInfo(preferencesFile).absolutePath()));
        write_counter writes(QFileInfo(preferencesFile).absolutePath(), QStringLiteral("preferences.dat"));
        QVERIFY(writes.isValid());
        // Each destruction notes whether the sensor and monitor globals still exist and whether
        // the preferences file has been written yet.
        auto note = [&](const QString &what) {
            log << QStringLiteral("%1 (sensor %2, monitor %3, preferences file %4)")
                       .arg(what, g_target_sensor ? "alive" : "gone", g_monitor ? "alive" : "gone",
                            QFile::exists(preferencesFile) ? "written" : "not written");
        };
        auto window = std::make_unique<fake_main_window>(&log);
        window->onDestroyed = [&] { note(QStringLiteral("main window")); };
        controller.setMainWindow(std::move(window));
        auto output = std::make_unique<logging_voice_output>();
        const voice_output *controllerOutput = output.get();
        output->onDestroyed = [&] { note(QStringLiteral("voice output")); };
        // An engine name that does not exist is enough, because only the object's destruction is
        // observed.
        QTextToSpeech *engine = new QTextToSpeech(QStringLiteral("no-such-engine"));
        connect(engine, &QObject::destroyed, [&] { note(QStringLiteral("speech engine")); });
        controller.setTextToSpeech(engine, std::move(output));
        QCOMPARE(controller.getTextToSpeech(), engine);
        QCOMPARE(shell_registry::registered_voice_output(), controllerOutput);
        // The pool's callback also records whether the voice output is still registered when the
        // pool is destroyed.
        controller.setQueryThreadPool(new QueryThreadPool([&] {
            note(QStringLiteral("job pool"));
            log << QStringLiteral("voice output withdrawn: %1")
                       .arg(shell_registry::registered_voice_output() == controllerOutput ? "no" : "yes");
        }));
        QVERIFY(controller.getQueryThreadPool());
        // This change must reach disk during shutdown and be read back at the end.
        controller.getPreferences()->SetCalibrationSteps(16);
        controller.startSensorDetection();
        // Waits until detection reports a name, so shutdown starts after detection has finished.
        QVERIFY(QTest::qWaitFor([&] { return !controller.sensorName().isEmpty(); }, 20000));
        // Nothing may write the preferences before shutdown.
        QCOMPARE(writes.count(), 0);

        wall.shut_down();
        // Teardown order: window, voice output, speech engine, then job pool. All four come after
        // the sensor and monitor are gone and before the preferences are saved, and the voice
        // output is withdrawn from the registry before the pool goes.
        QCOMPARE(log, (QStringList{
                          QStringLiteral("main window (sensor gone, monitor gone, preferences file not written)"),
                          QStringLiteral("voice output (sensor gone, monitor gone, preferences file not written)"),
                          QStringLiteral("speech engine (sensor gone, monitor gone, preferences file not written)"),
                          QStringLiteral("job pool (sensor gone, monitor gone, preferences file not written)"),
                          QStringLiteral("voice output withdrawn: yes"),
                      }));
        // Exactly one creation or move of preferences.dat happens during shutdown.
        QCOMPARE(writes.count(), 1);
        CPreferences reread;
        QCOMPARE(reread.GetCalibrationSteps(), quint8(16));
    }

    // A job thread copies the target while the user interface replaces it:
    // every copy is one of the whole targets.
    void target_copies_are_whole()
    {
        headless_controller wall;
        MasterControl &controller = wall.controller();
        const CTargetValue a = target_named(QStringLiteral("A"), 2.2, 120.0);
        const CTargetValue b = target_named(QStringLiteral("B with a longer name"), 2.4, 350.0);
        controller.setTarget(a);
        std::atomic<bool> stop{false};
        std::atomic<int> torn{0};
        std::atomic<int> copies{0};
        QThread *reader = QThread::create([&] {
            while (!stop) {
                const CTargetValue copy = controller.getTarget();
                // The name is compared separately as well as through operator!=, so a copy that
                // mixes one target's name with the other's values counts as torn.
                const bool isA = !(copy != a) && copy.GetName() == a.GetName();
                const bool isB = !(copy != b) && copy.GetName() == b.GetName();
                if (!isA && !isB)
                    ++torn;
                ++copies;
            }
        });
        reader->start();
        int changes = 0;
        // The emitter and receiver share a thread, so this runs inside setTarget. It would
        // deadlock if the signal fired while the lock was still held.
        connect(&controller, &MasterControl::targetChanged, [&] {
            // Emitted after the lock is released: reading here must not block.
            controller.getTarget();
            ++changes;
        });
        // Runs at least 20000 replacements and continues until the reader has made 1000 copies, so
        // the reads really overlap the writes.
        for (int i = 0; i < 20000 || copies < 1000; ++i)
            controller.setTarget(i % 2 ? a : b);
        stop = true;
        reader->wait();
        delete reader;
        QCOMPARE(torn.load(), 0);
        // The targets alternate, so every call changes the value and should emit once.
        QVERIFY(changes >= 20000);
    }
};

// Runs under QCoreApplication, so no GUI is created.
QTEST_GUILESS_MAIN(tst_master_control)
#include "tst_master_control.moc"
