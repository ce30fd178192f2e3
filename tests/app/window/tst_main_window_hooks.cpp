// What the main window installs below itself, driven through the window on
// simulated displays: a tile's offset action, the Actions dock's visual trim
// and uniformity update, and the Connection dock's network search.
#include "app/window/Tessaline.h"
#include "calibration/calibration_task.h"
#include "calibration/ui/KQ_main_controller_dock_widget.h"
#include "colour/CColorTemperature.h"
#include "colour/CTargetValue.h"
#include "controller/MasterControl.h"
#include "dialogs/KQ_update_uniformity_correction_dialog.h"
#include "dialogs/kq_calibration_offset_dialog.h"
#include "dialogs/kq_visual_trim_dialog.h"
#include "display_protocol/NetworkInterfaceCard.h"
#include "display_protocol/PDCommProtocol.h"
#include "display_protocol/PJSearchUdp.h"
#include "display_protocol/control_codes.h"
#include "jobs/job_task_type.h"
#include "layout_setup/CProjectorBrowseDlg.h"
#include "progress_dialog_watch.h"
#include "resources/tessaline_resources.h"
#include "shell/preferences.h"
#include "tests/dialogs/adjustment_wall.h"
#include "tests/dialogs/modal_answer.h"
#include "tests/support/form_child.h"
#include "tests/support/modal_box_answerer.h"
#include "views/wall/KQ_central_display_widget.h"
#include "views/wall/KQ_display_layout_widget.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

using namespace control_code;

const QDateTime kCalibrated(QDate(2026, 1, 2), QTime(3, 4));
// The tests read this control on a simulated display to tell whether the calibrated-white test
// pattern is showing.
constexpr int kPatternControl = 0x2C3; // 1 off, 2 on
// Within what the simulated panel gives (450 cd/m² at full white).
constexpr double kCalibratedLuminance = 200.0;
// The search's nominal waits at a fiftieth, and the quiet that ends
// collecting answers, in real time.
constexpr double kSearchTimeScale = 0.02;
// Also used as the floor for every I/O timeout, so a wait scaled down by kSearchTimeScale never
// drops below one second of quiet.
constexpr qint64 kAnswerQuietMs = 1000;
// A box nobody answers is closed after this long instead of hanging the test.
constexpr int kBoxPatienceMs = 3000;

// A lookup-table calibration of a display without an engine, not trimmed.
CAdjustValue table_calibration()
{
    CAdjustValue record;
    // Lookup-table mode, with its gains, backlight range and multipliers, is what the visual trim
    // test starts from on both displays.
    record.calibration_mode = CAdjustValue::kModeLookupTable;
    record.gain = {{0.8, 0.9, 1.0}};
    record.backlight_setting = 60;
    record.backlight_maximum = 100;
    record.backlight_minimum = 10;
    // Multipliers of one mean untrimmed: the trim test later builds a table from this record and
    // expects it to differ from the trimmed one.
    record.visual_trim_multiplier = {{1.0, 1.0, 1.0}};
    record.SetCalibrationDateTime(kCalibrated);
    return record;
}

// A display with an engine and the uniformity update, on its factory
// uniformity reference.
CAdjustValue engine_with_factory_uniformity()
{
    calibration_history_item factory;
    // The single history entry, stamped with kCalibrated; the uniformity test expects the dialog's
    // status to name the factory uniformity calibration.
    factory.type = 2;
    factory.date_time = kCalibrated;
    CAdjustValue record;
    // Together with the engine switch set on each simulated display, these are what the uniformity
    // test needs for the update button to be enabled.
    record.engine_capability_word = 1;
    record.capability_flags = 1;
    record.SetCalibrationHistory({factory});
    return record;
}

// The ways out of a dialog without OK.
enum leaving_kind { kCancelButton, kEscapeKey, kWindowClosed };

// Takes an int because the data rows carry the kind as int; any value other than Cancel or Escape
// closes the dialog as its window's close button would.
void leave(QDialog *dialog, int how)
{
    switch (how) {
    case kCancelButton:
        // Cancel is looked up on the dialog's "buttonBox" child, not on the dialog itself.
        form_child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
        break;
    case kEscapeKey:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    default:
        dialog->close();
        break;
    }
}

// Matches the full text, ampersand included, among the widget's own actions only; an absent action
// ends the whole run with qFatal instead of returning null.
QAction *action_named(QWidget *widget, const QString &text)
{
    for (QAction *action : widget->actions())
        if (action->text() == text)
            return action;
    qFatal("no action %s", qPrintable(text));
    return nullptr;
}

// The main window on the simulated displays of |wall|. The window starts
// with a wall of its own, so the displays are laid out again afterwards and
// the wall view rebuilt on them. The controller owns the window; it goes
// before the controller.
struct window_on_wall
{
    // If the simulated wall failed to start, no window is made and window stays null, so each test
    // checks wall.ok before anything else.
    window_on_wall(int count, const QByteArray &model) : wall(count, model)
    {
        if (!wall.ok)
            return;
        // The controller takes ownership; window is a plain pointer that stays valid until the
        // destructor hands the window back.
        auto made = std::make_unique<Tessaline>();
        window = made.get();
        controller().setMainWindow(std::move(made));
        // Order matters: the window exists first, then the displays are laid out, then the central
        // widget is rebuilt so its tiles match those displays.
        wall.lay_out();
        window->create_central_widget();
    }
    // The body runs before the members are destroyed, so the window is gone while wall and its
    // controller still exist.
    ~window_on_wall() { controller().setMainWindow(nullptr); }

    MasterControl &controller() { return wall.f.controller().controller(); }
    KQ_main_controller_dock_widget &actions() { return *window->controller_dock(); }
    // Tiles are indexed from zero in the wall view's order; tile(1) is the display the offset
    // dialog titles "display # 2".
    KQ_display_layout_widget *tile(int index) { return window->wall_view()->tiles().at(index); }
    // The operator's click on a tile, with the docks' states brought up to date.
    void select(int index)
    {
        tile(index)->click();
        // Without this the Actions dock's buttons would keep their state from before the click,
        // and the enabled checks would see stale state.
        window->updateControlsStatus();
    }

    // Declared before window and destroyed last, after the destructor body has removed the window.
    adjustment_wall wall;
    Tessaline *window = nullptr;
};

} // namespace

class tst_main_window_hooks : public QObject
{
    Q_OBJECT

private slots:
    // The C locale keeps numbers in dialog text the same on any machine; the organization and
    // application names are what Qt's default settings are keyed on.
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        QCoreApplication::setOrganizationName(QStringLiteral("VARKEL"));
        QCoreApplication::setApplicationName(QStringLiteral("Tessaline"));
        tessaline_init_resources();
        install_calibration_task();
    }
    // Drops any when_modal_shows handler that no dialog consumed, so it cannot answer a dialog in
    // the next test.
    void cleanup() { cancel_pending_modal_answers(); }

    void offset_action_edits_that_display_data();
    void offset_action_edits_that_display();
    void visual_trim_rewrites_the_table_from_the_trimmed_record_data();
    void visual_trim_rewrites_the_table_from_the_trimmed_record();
    void uniformity_update_opens_for_the_selected_display();
    void search_puts_the_chosen_address_into_the_connection_dock();
};

// Each row leaves the offset dialog a different way without OK; all three must end the same way.
void tst_main_window_hooks::offset_action_edits_that_display_data()
{
    QTest::addColumn<int>("leaving");
    QTest::newRow("Cancel") << int(kCancelButton);
    QTest::newRow("Esc") << int(kEscapeKey);
    QTest::newRow("window closed") << int(kWindowClosed);
}

void tst_main_window_hooks::offset_action_edits_that_display()
{
    QFETCH(int, leaving);
    window_on_wall w(2, "VW-5530Q");
    QVERIFY2(w.wall.ok, qPrintable(w.wall.f.error()));
    // Only display index 1 gets a record; display 0 has none, and frames(0) later shows nothing
    // was sent to it.
    w.wall.store(1, table_calibration());
    // With no answers, this answerer only records and closes an unexpected message box after
    // kBoxPatienceMs, so an empty seen() means no box appeared.
    modal_box_answerer stray({}, kBoxPatienceMs);
    progress_dialog_watch watch;
    // The log is cleared so frames counted later come only from the action below.
    w.wall.clear_log();

    QString title;
    QWidget *parent = nullptr;
    bool pattern_on = false;
    // The handler runs while the dialog is modal inside trigger(); it saves what is checked
    // afterwards because the dialog is gone by then.
    when_modal_shows<kq_calibration_offset_dialog>([&](kq_calibration_offset_dialog *dialog) {
        title = dialog->windowTitle();
        parent = dialog->parentWidget();
        form_child<QCheckBox>(dialog, "show_calibrated_white_test_pattern_checkBox")->setChecked(true);
        // Read while the dialog is still open: ticking the box must already have switched the
        // pattern on.
        pattern_on = w.wall.control(1, kPatternControl) == 2;
        leave(dialog, leaving);
    });
    // Everything checked below relies on the dialog having been shown and left before trigger()
    // returns.
    action_named(w.tile(1), QStringLiteral("&Edit Calibration Target Offset..."))->trigger();

    QCOMPARE(title, QStringLiteral("Calibration Target Offset for display # 2"));
    QCOMPARE(parent, static_cast<QWidget *>(w.tile(1)));
    // The pattern goes on and, however the dialog is left, off again, as
    // display jobs.
    QVERIFY(pattern_on);
    QVERIFY2(watch.title().contains(QStringLiteral("Setting Test Patterns")), qPrintable(watch.title()));
    // Zero means the progress dialog closed by itself, not because the watch had to close it.
    QCOMPARE(watch.closed_by_watch(), 0);
    QCOMPARE(w.wall.control(1, kPatternControl), 1);
    QVERIFY(w.wall.frames(0).isEmpty());
    QVERIFY(stray.seen().isEmpty());
}

// Rows vary whether the evaluate box is ticked and whether display 1's record comes from a
// measured calibration run.
void tst_main_window_hooks::visual_trim_rewrites_the_table_from_the_trimmed_record_data()
{
    QTest::addColumn<bool>("evaluate");
    QTest::addColumn<bool>("tone_curve");
    QTest::newRow("pattern switched off") << false << false;
    QTest::newRow("calibrated white shown") << true << false;
    QTest::newRow("tone curve of a calibration run") << false << true;
}

void tst_main_window_hooks::visual_trim_rewrites_the_table_from_the_trimmed_record()
{
    QFETCH(bool, evaluate);
    QFETCH(bool, tone_curve);
    window_on_wall w(2, "VW-5530Q");
    QVERIFY2(w.wall.ok, qPrintable(w.wall.f.error()));
    // Both displays get the same record and controls, so the selection, not a difference between
    // displays, decides where the trim goes.
    for (int i = 0; i < 2; ++i) {
        w.wall.store(i, table_calibration());
        w.wall.on_display(i, [](sim_display &d) {
            d.controls.set(kColorMode, 6, 14);
            d.controls.set(kEngineSwitch, 1, 2);
        });
    }
    // This target is also passed to build_lut_from_calibration below, so the expected tables use
    // exactly what the controller used.
    CTargetValue target = w.controller().getTarget();
    if (tone_curve) {
        // The display's record as the wall's own calibration leaves it: its
        // correction curves come from measurements.
        target.SetWhitePoint(CColorTemperature(CIExy{0.3127, 0.3290}));
        target.SetIntensityMode(CTargetValue::kIntensitySpecified);
        target.SetSpecifiedLuminance(kCalibratedLuminance);
        target.SetGammaType(CTargetValue::kGammaPower);
        target.SetGamma(2.2);
        w.controller().setTarget(target);
        w.controller().getPreferences()->SetCalibrationMethod(CAdjustValue::kModeLookupTable);
        w.controller().getPreferences()->SetUseQuillonEngine(false);
        // The sensor must be attached and placed on display 1 before the calibrate job runs on it.
        QVERIFY2(w.wall.f.attach_sensor() && w.wall.f.place_sensor(w.wall.displays.at(1)),
                 qPrintable(w.wall.f.error()));
        // The record this job stores on display 1 is what the trim then starts from.
        const auto calibration = w.wall.f.run(w.wall.f.job(w.wall.displays.at(1), {JOB_TASK_CALIBRATE}));
        QCOMPARE(calibration->error_code(), 0);
        QCOMPARE(w.wall.record(1).calibration_mode, qint16(CAdjustValue::kModeLookupTable));
    } else {
        // Without a tone curve the table is the trimmed gains alone.
        target.SetGammaType(CTargetValue::kGammaNative);
        w.controller().setTarget(target);
    }
    w.select(1);
    // Decides the pattern state after the trim: ticked leaves control value 2, unticked 1, as
    // checked near the end.
    w.actions().set_evaluate_calibration_mode_checkBox(evaluate);
    auto *trim = form_child<QPushButton>(&w.actions(), "visual_trim_display_pushButton");
    QVERIFY(trim->isEnabled());
    // Kept to build the untrimmed table that the trimmed one must differ from.
    const CAdjustValue before = w.wall.record(1);
    modal_box_answerer stray({}, kBoxPatienceMs);
    progress_dialog_watch watch;
    w.wall.clear_log();

    bool trimmed = false;
    when_modal_shows<kq_visual_trim_dialog>([&](kq_visual_trim_dialog *dialog) {
        auto *red = form_child<QDoubleSpinBox>(dialog, "custom_white_point_RGB_Red_doubleSpinBox");
        // Lowers red to nine tenths of its value, for example 1.0 to 0.9.
        red->setValue(red->value() * 0.9);
        // Waits up to 30 s for the dialog's write to the display to finish; on timeout trimmed
        // stays false, and the dialog is still accepted so the test cannot hang.
        trimmed = QTest::qWaitFor([dialog] { return !dialog->write_pending(); }, 30000);
        dialog->onaccept();
    });
    trim->click();

    QVERIFY(trimmed);
    QVERIFY2(watch.title().contains(QStringLiteral("Updating display calibration LUTs")), qPrintable(watch.title()));
    QCOMPARE(watch.closed_by_watch(), 0);
    const CAdjustValue after = w.wall.record(1);
    QVERIFY(after.visual_trim_flags & CAdjustValue::kTrimGains);

    basic_monitor link;
    // Display index 1 answers at host 2 of the loopback block; this separate link only computes
    // tables, it does not change the display.
    QCOMPARE(link.open_link(loopback_block::address(2), PDCommProtocol::kLinkLan), 0);
    link.set_monitor_id('A');
    QVector<int> expected, untrimmed;
    QCOMPARE(link.build_lut_from_calibration(after, target, expected), 0);
    QCOMPARE(link.build_lut_from_calibration(before, target, untrimmed), 0);
    // Proves the trim changed something the table depends on, so the comparison below is not met
    // by the old table.
    QVERIFY(expected != untrimmed);
    const QVector<int> shown =
        w.wall.on_display(1, [&](sim_display &d) { return d.lut.table(expected.size() / 3); });
    QCOMPARE(shown, expected);
    QCOMPARE(w.wall.control(1, kPatternControl), evaluate ? 2 : 1);
    QVERIFY(w.wall.frames(0).isEmpty());
    QVERIFY(stray.seen().isEmpty());
}

void tst_main_window_hooks::uniformity_update_opens_for_the_selected_display()
{
    window_on_wall w(2, "VW-5540QE");
    QVERIFY2(w.wall.ok, qPrintable(w.wall.f.error()));
    for (int i = 0; i < 2; ++i) {
        w.wall.store(i, engine_with_factory_uniformity());
        // Engine switch values on both displays, as the update needs for the button to be enabled.
        w.wall.on_display(i, [](sim_display &d) { d.controls.set(kEngineSwitch, 2, 2); });
    }
    w.select(1);
    auto *update = form_child<QPushButton>(&w.actions(), "update_uniformity_display_pushButton");
    QVERIFY(update->isEnabled());
    modal_box_answerer stray({}, kBoxPatienceMs);
    w.wall.clear_log();

    QString status;
    when_modal_shows<KQ_update_uniformity_correction_dialog>([&](KQ_update_uniformity_correction_dialog *dialog) {
        status = form_child<QLabel>(dialog, "status_label")->text();
        form_child<QPushButton>(dialog, "done_pushButton")->click();
    });
    update->click();

    QVERIFY2(status.contains(QStringLiteral("original factory uniformity calibration")), qPrintable(status));
    // Frames went to display 1 and none to display 0: the dialog works on the selected display
    // only.
    QVERIFY(!w.wall.frames(1).isEmpty());
    QVERIFY(w.wall.frames(0).isEmpty());
    // The link to the display must be given back once the dialog is done.
    QVERIFY(w.wall.link_released());
    QVERIFY(stray.seen().isEmpty());
}

void tst_main_window_hooks::search_puts_the_chosen_address_into_the_connection_dock()
{
    // Set before the window exists, so every search the window makes uses the loopback search
    // port.
    PJSearchUdp::set_search_port(loopback_block::search_port());
    window_on_wall w(3, "VW-5520L");
    QVERIFY2(w.wall.ok, qPrintable(w.wall.f.error()));
    w.wall.f.wall().set_search_port(loopback_block::search_port());
    QVERIFY(w.wall.f.wall().set_broadcast_search(true));
    wait_service::set_time_scale(kSearchTimeScale);
    wait_service::set_io_timeout_floor_ms(kAnswerQuietMs);
    // Resets the browse dialog's search ticks so an earlier search cannot shorten or lengthen this
    // one.
    CProjectorBrowseDlg::reset_search_ticks_for_tests();
    QNetworkAddressEntry own;
    own.setIp(QHostAddress(loopback_block::address(254)));
    own.setNetmask(QHostAddress(QStringLiteral("255.0.0.0")));
    own.setBroadcast(QHostAddress(QStringLiteral("127.255.255.255")));
    w.window->networkInterfaces()->set_source(
        [own] { return QList<network_interface_source>{{QStringLiteral("Test loopback"), true, {own}}}; });

    // The layout uses the first two displays' addresses; it knows the first
    // display also by its MAC address; the third display is elsewhere.
    display_layout_item third;
    // Display index 2 is moved to host 200 in the layout, so host 3, where it still answers, is
    // not an address the layout uses.
    w.wall.layout().get_item(2, third);
    third.connection_address = loopback_block::address(200);
    w.wall.layout().set_item(2, third, true);
    // Each MAC byte as two upper-case hex digits joined by '-', e.g. bytes 0x0a and 0x1b give
    // "0A-1B".
    QStringList mac;
    for (quint8 byte : w.wall.f.wall().mac(w.wall.displays.at(0)))
        mac << QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    CAdjustValue known;
    known.SetMacAddress(mac.join(QLatin1Char('-')));
    // A record holding only that MAC, which makes host 1 known to the layout by MAC address.
    w.wall.store(0, known);
    w.select(0);
    modal_box_answerer stray({}, kBoxPatienceMs);

    const QString used_tip = QStringLiteral("IP address already used in current layout");
    const QString known_tip = QStringLiteral("Display already exists in current layout");
    QStringList addresses, address_tips, name_tips;
    // The browse dialog runs modal inside the click below, so a 5 ms poll inspects it; it waits
    // until no progress dialog remains and three rows are listed, then stops itself to act once.
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<CProjectorBrowseDlg *>(QApplication::activeModalWidget());
        if (!dialog || dialog->findChild<QProgressDialog *>())
            return;
        auto *table = form_child<QTableWidget>(dialog, "tableWidget");
        if (table->rowCount() < 3)
            return;
        poll.stop();
        for (int row = 0; row < table->rowCount(); ++row) {
            addresses << table->item(row, 0)->text();
            address_tips << table->item(row, 0)->toolTip();
            name_tips << table->item(row, 1)->toolTip();
        }
        // Chooses host 3, the only listed display whose address the layout does not use.
        table->selectRow(addresses.indexOf(loopback_block::address(3)));
        form_child<QPushButton>(dialog, "ok_pushButton")->click();
    });
    poll.start(5);
    QWidget *connection = w.window->dock_content(kConnectionDock);
    QTimer patience;
    patience.setSingleShot(true);
    // After 30 s the browse dialog is rejected so the click returns; a table that never filled
    // then fails the size check.
    connect(&patience, &QTimer::timeout, [] {
        if (auto *dialog = qobject_cast<CProjectorBrowseDlg *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    patience.start(30000);
    form_child<QPushButton>(connection, "lan_search_pushButton")->click();
    patience.stop();

    QCOMPARE(addresses.size(), 3);
    for (int host = 1; host <= 3; ++host) {
        const int row = addresses.indexOf(loopback_block::address(host));
        QVERIFY(row >= 0);
        // Hosts 1 and 2 are flagged as used addresses; host 3 has no tip.
        QCOMPARE(address_tips.at(row), host < 3 ? used_tip : QString());
        // Only host 1, matched by the MAC stored on display 0, is flagged as already in the
        // layout.
        QCOMPARE(name_tips.at(row), host == 1 ? known_tip : QString());
    }
    QCOMPARE(form_child<QLineEdit>(connection, "ip_address_lineEdit")->text(), loopback_block::address(3));
    QVERIFY(form_child<QPushButton>(connection, "update_pushButton")->isEnabled());
    QVERIFY(stray.seen().isEmpty());
}

// Creates the application object and runs each private slot in declaration order, data functions
// before their tests.
QTEST_MAIN(tst_main_window_hooks)
#include "tst_main_window_hooks.moc"
