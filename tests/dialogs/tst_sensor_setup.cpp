/*
 * Tests colour-sensor setup at two levels. First, sensor_setup_state is driven directly against a
 * fake_sensor whose calibration results, selector position, polling and light the test sets.
 * Second, kq_color_sensor_setup_dialog is run through run_color_sensor_setup_dialog against
 * simulated instrument libraries loaded by simulated_instrument_control. Dialog tests call
 * attach() first, then reconfigure the simulator from a when_modal_shows callback to move the
 * selector or make calibration fail while the dialog is open. cleanup() cancels queued modal
 * answers and drops the controller and control, so each test starts with nothing attached.
 */
#include "dialogs/KQ_Sensor_Zero_Calibration_Dialog.h"
#include "dialogs/display_light_reading.h"
#include "dialogs/kq_color_sensor_setup_dialog.h"
#include "dialogs/sensor_setup_state.h"
#include "fake_sensor.h"
#include "modal_answer.h"
#include "sensors/CTargetSensor.h"
#include "shell/preferences.h"
#include "simulated_instrument_control.h"
#include "simulator/light/light_channel.h"
#include "tests/support/headless_controller.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The text the state shows after a successful setup and before accepting; tests compare it
// exactly.
const QString kReady = QStringLiteral("The color sensor is now ready to take measurements.");
// Appended to each prompt that waits for OK, e.g. the initial prompt is the leading text, then the
// sensor's calibration message, then this.
const QString kClickOk = QStringLiteral("<br><br>Click <b>OK</b> when complete.");
// Passed to the state or dialog as the leading text and expected as the prefix of the first
// message.
const QString kNeedsCalibration = QStringLiteral("The color sensor needs to be zero calibrated.<br><br>");
// The display key every simulated instrument is configured with in attach().
const QString kDisplayKey = QStringLiteral("127.0.0.1/1");

using view = sensor_setup_state::view;

// Reaches the OK button through the child named buttonBox; without that child the pointer
// dereference fails.
QPushButton *ok_button(QDialog *dialog)
{
    return dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
}

// Returns the dialog's current message, which tests compare against kReady or check by prefix.
QString message(QDialog *dialog)
{
    return dialog->findChild<QLabel *>(QStringLiteral("sensor_zero_calibration_message_label"))->text();
}

} // namespace

// QtTest suite: each private slot runs as one test, initTestCase runs once first, cleanup runs
// after each test, and each *_data slot feeds its rows to the slot of the same name.
class tst_sensor_setup : public QObject
{
    Q_OBJECT

    std::unique_ptr<headless_controller> m_wall;
    // Loads a simulated instrument library and records the calls made into it, which led_calls()
    // reads back.
    std::unique_ptr<simulated_instrument_control> m_control;
    // Folder for the simulated light channel, shared by every dialog test and checked once in
    // initTestCase.
    QTemporaryDir m_light;

    // The controller with the simulated instrument of |kind| (its library
    // |library|) attached, configured with |settings|.
    void attach(int kind, const char *library, const QJsonObject &settings)
    {
        // A new controller with simulated instruments each time, so the sensor type set below
        // lands on a new target sensor.
        m_wall = std::make_unique<headless_controller>(headless_controller::simulated_instruments);
        m_control = std::make_unique<simulated_instrument_control>(headless_controller::simulated_instrument_folder()
                                                                   + QLatin1Char('/') + QLatin1String(library));
        // QVERIFY returns only from attach(), so callers check QTest::currentTestFailed()
        // afterwards and stop.
        QVERIFY(m_control->isLoaded());
        m_control->reset();
        light_channel::set_channel_folder(m_light.path());
        // The caller's settings gain the light folder, a time scale of zero, the display key and
        // one device; insert overwrites any of these keys the caller already set.
        QJsonObject all = settings;
        all.insert(QStringLiteral("light_folder"), m_light.path());
        all.insert(QStringLiteral("time_scale"), 0.0);
        all.insert(QStringLiteral("display"), kDisplayKey);
        all.insert(QStringLiteral("device_count"), 1);
        QVERIFY2(m_control->configure(all), qPrintable(m_control->lastError()));
        // Zero means the sensor type was accepted; the tests pair kind 4 with libi1studio.so, 3
        // with libi1d3sdk.so and 1 with libeyeone.so.
        QCOMPARE(m_wall->controller().getTargetSensor()->SetSensorType(kind), 0);
        // Drops calls made while attaching, so led_calls() sees only the dialog's, e.g.
        // ready_sensor_shows_no_dialog expects none at all.
        m_control->clearCalls();
    }

    // Changes only the given keys on the instrument that is already attached, e.g. moving the
    // selector to display while a dialog is open.
    void configure(const QJsonObject &settings) { QVERIFY2(m_control->configure(settings), qPrintable(m_control->lastError())); }

    // Returns one entry per LED control call, in call order: true when the fourth argument, the
    // count, is non-zero, so the list shows each switch between flashing and off.
    QList<bool> led_calls() const
    {
        QList<bool> leds;
        for (const QJsonValue &call : m_control->calls()) {
            const QJsonObject object = call.toObject();
            // i1d3SetLEDControl(mode, off seconds, on seconds, count): lit while it flashes.
            if (object.value(QStringLiteral("call")).toString() == QLatin1String("i1d3SetLEDControl"))
                leds << (object.value(QStringLiteral("args")).toArray().at(3).toInt() != 0);
        }
        return leds;
    }

private slots:
    void initTestCase()
    {
        // C locale, so numbers in messages and labels match fixed strings whatever the machine's
        // locale is.
        QLocale::setDefault(QLocale::c());
        QVERIFY(m_light.isValid());
        // Done once for the whole suite, before any dialog test runs.
        install_color_sensor_setup_dialog();
    }

    void cleanup()
    {
        // Answers a failed test left queued would otherwise answer a later test's modal; the
        // controller is released before the simulated control.
        cancel_pending_modal_answers();
        m_wall.reset();
        m_control.reset();
    }

    // --- the state machine on a sensor the test controls ---

    void needed_data()
    {
        // The columns are the sensor's requires flag, its calibrated state, force, whether it has
        // a selector, the selector position and whether ambient is wanted; "needed" is the
        // expected result.
        QTest::addColumn<bool>("requires");
        QTest::addColumn<bool>("calibrated");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("selector");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("ambient");
        QTest::addColumn<bool>("needed");
        // A sensor that requires calibration is passed over only when it is already calibrated and
        // not forced.
        QTest::newRow("ready, no selector") << true << true << false << false << 0 << false << false;
        QTest::newRow("not calibrated") << true << false << false << false << 0 << false << true;
        QTest::newRow("forced") << true << true << true << false << 0 << false << true;
        // Force has no effect on a sensor that never requires calibration.
        QTest::newRow("never needs calibration") << false << false << true << false << 0 << false << false;
        // A selector sensor needs setup unless it sits at the wanted position: 0 for display, 3
        // for ambient.
        QTest::newRow("selector at display") << false << false << false << true << 0 << false << false;
        QTest::newRow("selector at ambient") << false << false << false << true << 3 << false << true;
        QTest::newRow("ambient wanted, at ambient") << false << false << false << true << 3 << true << false;
        QTest::newRow("ambient wanted, at display") << false << false << false << true << 0 << true << true;
        // A position the sensor cannot read, here -1000, counts as not being at the wanted one.
        QTest::newRow("selector unreadable") << false << false << false << true << -1000 << false << true;
    }

    void needed()
    {
        QFETCH(bool, requires);
        QFETCH(bool, calibrated);
        QFETCH(bool, force);
        QFETCH(bool, selector);
        QFETCH(int, position);
        QFETCH(bool, ambient);
        fake_sensor sensor;
        sensor.requires = requires;
        sensor.setCalibrated(calibrated);
        sensor.hasSelector = selector;
        sensor.position = position;
        QTEST(sensor_setup_state::needed(sensor, ambient, force), "needed");
    }

    // Without a selector, the first OK calibrates once and shows kReady with the picture cleared,
    // staying open; the second OK accepts without calibrating again.
    void no_selector_calibrates_then_shows_ready()
    {
        fake_sensor sensor;
        // Constructor arguments after the sensor: ambient not wanted, not forced, and the leading
        // text.
        sensor_setup_state state(guarded_sensor(&sensor, nullptr), false, false, kNeedsCalibration);
        const view first = state.initial_view();
        QCOMPARE(first.picture, view::file_picture);
        QCOMPARE(first.picture_file, sensor.info.calibrationPicture);
        QCOMPARE(*first.text, kNeedsCalibration + sensor.info.calibrationMessage + kClickOk);

        sensor_setup_state::ok_result result = state.ok();
        QCOMPARE(sensor.calibrations, 1);
        QCOMPARE(result.result, sensor_setup_state::ok_result::stay);
        QCOMPARE(*result.shown.text, kReady);
        QCOMPARE(result.shown.picture, view::clear_picture);
        result = state.ok();
        QCOMPARE(result.result, sensor_setup_state::ok_result::accept);
        QCOMPARE(sensor.calibrations, 1);
    }

    void failed_calibration_stays_and_retries()
    {
        fake_sensor sensor;
        // The first calibration returns -1002 and later ones use the default result, so the retry
        // is the second calibration and succeeds.
        sensor.calibrateResults = {-1002};
        sensor_setup_state state(guarded_sensor(&sensor, nullptr), false, false, kNeedsCalibration);
        sensor_setup_state::ok_result result = state.ok();
        QCOMPARE(result.error, -1002);
        QCOMPARE(result.result, sensor_setup_state::ok_result::stay);
        // A null text leaves the current message as it is; the error comes back in result.error
        // instead.
        QVERIFY(!result.shown.text);
        result = state.ok();
        QCOMPARE(result.error, 0);
        QCOMPARE(sensor.calibrations, 2);
        QCOMPARE(*result.shown.text, kReady);
    }

    // The sensor starts at the calibration position, shown as selector position 1; after
    // calibrating, the state wants position 0 and keeps OK disabled until selector_settled() sees
    // the selector there.
    void selector_calibration_then_turn_back()
    {
        fake_sensor sensor;
        sensor.hasSelector = true;
        sensor.position = sensor_setup_state::kCalibrationPosition;
        sensor_setup_state state(guarded_sensor(&sensor, nullptr), false, false, kNeedsCalibration);
        QCOMPARE(state.initial_view().selector_position, 1);
        QCOMPARE(*state.initial_view().ok_enabled, true);

        sensor_setup_state::ok_result result = state.ok();
        QCOMPARE(sensor.calibrations, 1);
        QCOMPARE(state.wanted_position(), 0);
        QCOMPARE(*result.shown.text, sensor.info.selectorMessage + kClickOk);
        QCOMPARE(result.shown.selector_position, 0);
        QCOMPARE(*result.shown.ok_enabled, false);
        // Still at the calibration position: OK does nothing.
        QCOMPARE(state.ok().result, sensor_setup_state::ok_result::stay);
        QVERIFY(!state.ok().shown.text);
        sensor.position = 0;
        // selector_settled() reads the new position and turns OK back on.
        QCOMPARE(*state.selector_settled().ok_enabled, true);
        result = state.ok();
        QCOMPARE(*result.shown.text, kReady);
        QCOMPARE(state.ok().result, sensor_setup_state::ok_result::accept);
    }

    void ambient_is_wanted_after_calibration()
    {
        fake_sensor sensor;
        sensor.hasSelector = true;
        sensor.position = 1;
        // Ambient wanted: after calibration the state wants position 3 and asks with the
        // before-ambient message.
        sensor_setup_state state(guarded_sensor(&sensor, nullptr), true, false, kNeedsCalibration);
        const sensor_setup_state::ok_result result = state.ok();
        QCOMPARE(state.wanted_position(), 3);
        QCOMPARE(*result.shown.text, sensor.info.beforeAmbientMessage + kClickOk);
    }

    // A sensor that needs no calibration but polls its selector: each poll() reads the position;
    // reaching 0 enables and focuses OK, and the LED goes on then off, recorded as {true, false}.
    void polled_selector_drives_light_and_ok()
    {
        fake_sensor sensor;
        sensor.requires = false;
        sensor.hasSelector = true;
        sensor.polls = true;
        sensor.position = 3;
        // Empty leading text, so the first message is just the selector message and kClickOk.
        sensor_setup_state state(guarded_sensor(&sensor, nullptr), false, false, QString());
        QVERIFY(state.polls_selector());
        QCOMPARE(*state.initial_view().ok_enabled, false);
        QCOMPARE(*state.initial_view().text, sensor.info.selectorMessage + kClickOk);
        QCOMPARE(*state.poll().ok_enabled, false);
        sensor.position = 0;
        const view there = state.poll();
        QCOMPARE(*there.ok_enabled, true);
        QVERIFY(there.focus_ok);
        QCOMPARE(sensor.leds, (QList<bool>{true, false}));
        // The first OK shows kReady and stays; the second accepts.
        QCOMPARE(state.ok().result, sensor_setup_state::ok_result::stay);
        QCOMPARE(state.ok().result, sensor_setup_state::ok_result::accept);
    }

    // zero_calibration calibrates even a sensor that reports calibrated, shows the given text in
    // place of the selector message, and stays on OK until the selector is back at 0.
    void zero_calibration_always_calibrates()
    {
        fake_sensor sensor;
        sensor.setCalibrated(true);
        sensor.hasSelector = true;
        sensor.position = 1;
        sensor_setup_state state = sensor_setup_state::zero_calibration(guarded_sensor(&sensor, nullptr),
                                                                        QStringLiteral("Back to measuring."));
        const sensor_setup_state::ok_result result = state.ok();
        QCOMPARE(sensor.calibrations, 1);
        QCOMPARE(*result.shown.text, QStringLiteral("Back to measuring.") + kClickOk);
        QCOMPARE(state.ok().result, sensor_setup_state::ok_result::stay);
        sensor.position = 0;
        QCOMPARE(*state.ok().shown.text, kReady);
        QCOMPARE(state.ok().result, sensor_setup_state::ok_result::accept);
    }

    // Once the sensor object is destroyed, guarded reports null; state.ok() must not call it, and
    // read_display_light returns non-zero instead of measuring.
    void a_replaced_sensor_is_never_called()
    {
        auto sensor = std::make_unique<fake_sensor>();
        const guarded_sensor guarded(sensor.get(), nullptr);
        sensor_setup_state state(guarded, false, false, QString());
        sensor.reset();
        QVERIFY(guarded.isNull());
        state.ok(); // never reaches the deleted driver
        CCIEXYZ reading;
        QVERIFY(read_display_light(guarded, 0, reading) != 0);
    }

    // Negative X and Y come back as 0.0, display type 2 reaches the sensor as 102, and a failing
    // measurement returns its error code, here -1003.
    void reading_takes_no_negative_light()
    {
        fake_sensor sensor;
        sensor.light = CCIEXYZ(-1.0, -0.5, 2.0);
        CCIEXYZ reading(1, 1, 1);
        QCOMPARE(read_display_light(guarded_sensor(&sensor, nullptr), 2, reading), 0);
        QCOMPARE(reading.Y, 0.0);
        QCOMPARE(reading.X, 0.0);
        QCOMPARE(sensor.displayTypes, QList<int>{102});
        sensor.measureResult = -1003;
        QCOMPARE(read_display_light(guarded_sensor(&sensor, nullptr), 2, reading), -1003);
    }

    // --- the dialog with simulated instruments ---

    void no_sensor_means_no_setup()
    {
        // A controller without simulated instruments has no sensor, so running the dialog returns
        // -1.
        m_wall = std::make_unique<headless_controller>();
        QCOMPARE(run_color_sensor_setup_dialog(false, false, nullptr), -1);
    }

    // Failed calibration shows an error box answered OK and the dialog stays; the retry succeeds
    // and asks to turn the dial with OK disabled; moving the selector to display enables OK;
    // kReady, then accept, gives 0 and a calibrated sensor.
    void signalled_selector_needing_calibration()
    {
        attach(4, "libi1studio.so",
               {{QStringLiteral("selector"), QStringLiteral("calibration")}, {QStringLiteral("calibration_fails"), true}});
        // attach()'s QVERIFY returns only from attach(), so this stops the test when attaching
        // failed.
        if (QTest::currentTestFailed())
            return;
        QStringList steps;
        // Runs while run_color_sensor_setup_dialog shows the dialog modally; steps records how far
        // the callback got, checked once the dialog returns.
        when_modal_shows<kq_color_sensor_setup_dialog>([&](kq_color_sensor_setup_dialog *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Color Sensor Preparation"));
            QVERIFY(message(dialog).startsWith(kNeedsCalibration));
            QTRY_VERIFY(ok_button(dialog)->isEnabled());
            // The calibration fails: the error is shown and the dialog stays.
            answer_message_box(QMessageBox::Ok);
            ok_button(dialog)->click();
            QVERIFY(dialog->isVisible());
            steps << QStringLiteral("failed");
            configure({{QStringLiteral("calibration_fails"), false}});
            ok_button(dialog)->click();
            QVERIFY(message(dialog).startsWith(QStringLiteral("<br><br>Turn the instrument dial")));
            QVERIFY(!ok_button(dialog)->isEnabled());
            configure({{QStringLiteral("selector"), QStringLiteral("display")}});
            // The dialog learns of the selector move asynchronously, so this waits with events
            // processed until OK turns on.
            QTRY_VERIFY(ok_button(dialog)->isEnabled());
            ok_button(dialog)->click();
            QCOMPARE(message(dialog), kReady);
            steps << QStringLiteral("ready");
            ok_button(dialog)->click();
        });
        QCOMPARE(run_color_sensor_setup_dialog(false, false, nullptr), 0);
        // Both entries mean the callback ran to its end instead of leaving early on a failed
        // check.
        QCOMPARE(steps, (QStringList{"failed", "ready"}));
        QVERIFY(m_wall->controller().getTargetSensor()->GetSensor()->IsCalibrated());
    }

    void cancelled_setup_reports_minus_one()
    {
        attach(4, "libi1studio.so", {{QStringLiteral("selector"), QStringLiteral("display")}});
        if (QTest::currentTestFailed())
            return;
        // Rejecting the dialog makes the run return -1.
        when_modal_shows<kq_color_sensor_setup_dialog>([](kq_color_sensor_setup_dialog *dialog) { dialog->reject(); });
        QCOMPARE(run_color_sensor_setup_dialog(false, false, nullptr), -1);
    }

    // Four selector signals in a row end in a single selector_timer timeout, and a further 30 ms
    // wait shows no second redraw.
    void a_burst_of_selector_changes_is_drawn_once()
    {
        attach(4, "libi1studio.so", {{QStringLiteral("selector"), QStringLiteral("calibration")}});
        if (QTest::currentTestFailed())
            return;
        CSensor *sensor = m_wall->controller().getTargetSensor()->GetSensor();
        // Made directly, not run modally, so only the selector timer is observed.
        kq_color_sensor_setup_dialog dialog(false, false);
        auto *timer = dialog.findChild<QTimer *>(QStringLiteral("selector_timer"));
        QVERIFY(timer);
        QSignalSpy redraws(timer, &QTimer::timeout);
        for (int position : {3, 2, 0, 1})
            emit sensor->SensorMeasurementSelectorPositionChanged(position);
        QTRY_COMPARE(redraws.count(), 1);
        QTest::qWait(30);
        QCOMPARE(redraws.count(), 1);
    }

    // A polled sensor left at ambient flashes its LED while OK stays disabled; moving to display
    // enables OK with the last LED call off; closing keeps it off.
    void polled_selector_lights_the_sensor()
    {
        attach(3, "libi1d3sdk.so", {{QStringLiteral("selector"), QStringLiteral("ambient")}});
        if (QTest::currentTestFailed())
            return;
        bool accepted = false;
        when_modal_shows<kq_color_sensor_setup_dialog>([&](kq_color_sensor_setup_dialog *dialog) {
            QVERIFY(!ok_button(dialog)->isEnabled());
            QTRY_VERIFY(led_calls().contains(true));
            QVERIFY(!ok_button(dialog)->isEnabled());
            configure({{QStringLiteral("selector"), QStringLiteral("display")}});
            QTRY_VERIFY(ok_button(dialog)->isEnabled());
            QVERIFY(!led_calls().isEmpty() && !led_calls().last());
            ok_button(dialog)->click();
            QCOMPARE(message(dialog), kReady);
            ok_button(dialog)->click();
            accepted = true;
        });
        QCOMPARE(run_color_sensor_setup_dialog(false, false, nullptr), 0);
        QVERIFY(accepted);
        // Closing the dialog switches the light off.
        QVERIFY(!led_calls().last());
    }

    // A sensor already at display needs no setup: the run returns 0 without a dialog and makes no
    // LED call.
    void ready_sensor_shows_no_dialog()
    {
        attach(3, "libi1d3sdk.so", {{QStringLiteral("selector"), QStringLiteral("display")}});
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(run_color_sensor_setup_dialog(false, false, nullptr), 0);
        QVERIFY(led_calls().isEmpty());
    }

    // The first hint shows a box whose checked checkbox suppresses message 1 and clears the
    // pending flag; once suppressed, a later hint shows no box and stays pending.
    void placement_hint_once_and_suppressible()
    {
        attach(1, "libeyeone.so", {});
        if (QTest::currentTestFailed())
            return;
        CSensor *sensor = m_wall->controller().getTargetSensor()->GetSensor();
        CPreferences *preferences = m_wall->controller().getPreferences();
        QVERIFY(sensor->ShowsPlacementHint());
        QString shown;
        when_modal_shows<QMessageBox>([&](QMessageBox *box) {
            shown = box->text();
            box->findChild<QCheckBox *>()->setChecked(true);
            box->button(QMessageBox::Ok)->click();
        });
        show_sensor_placement_hint(nullptr);
        QVERIFY(!shown.isEmpty());
        QVERIFY(!sensor->IsPlacementHintPending());
        QVERIFY(preferences->IsMessageSuppressed(1));
        sensor->SetPlacementHintPending(true);
        show_sensor_placement_hint(nullptr); // suppressed: no box, nothing waits
        QVERIFY(sensor->IsPlacementHintPending());
    }
};

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is defined in this file.
QTEST_MAIN(tst_sensor_setup)
#include "tst_sensor_setup.moc"
