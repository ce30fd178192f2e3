// The factory colour calibration dialog: the status of each display's
// internal colour reference from its history, which rows may take an
// operation, and the update, reset and history jobs on simulated displays.
#include "dialogs/KQ_update_factory_color_calibration_dialog.h"
#include "dialogs/calibration_history_scan.h"
#include "dialogs/factory_calibration_status.h"
#include "jobs/job_task_type.h"
#include "resources/tessaline_resources.h"
#include "sensors/CTargetSensor.h"
#include "shell/preferences.h"
#include "tests/dialogs/adjustment_wall.h"
#include "tests/dialogs/modal_answer.h"
#include "tests/support/form_child.h"

#include "controller/master_globals.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>

Q_DECLARE_METATYPE(calibration_history_item)

namespace {

// Identifiers under which the preferences record a suppressed confirmation. The tests only pass
// them to IsMessageSuppressed: one for the reset question and one for the update question.
constexpr int kResetMessage = 5;
constexpr int kUpdateMessage = 7;

// Builds one history entry of the given type at a fixed time. With a sensor, the model is kept and
// the serial is "S-" plus the model, so history_item(3, "i1d3") gets serial "S-i1d3". Without a
// sensor, both stay empty.
calibration_history_item history_item(quint8 type, const QString &sensor = QString())
{
    calibration_history_item item;
    item.type = type;
    item.date_time = QDateTime(QDate(2026, 3, 4), QTime(5, 6));
    item.sensor_model = sensor;
    item.sensor_serial = sensor.isEmpty() ? QString() : QStringLiteral("S-") + sensor;
    return item;
}

// A record of a display that supports the engine's reference updates.
CAdjustValue supported_record(const QList<calibration_history_item> &history)
{
    CAdjustValue record;
    // Both are nonzero here. The unusable-display cases zero capability_flags to get "Not
    // supported" and engine_capability_word to get "No Quillon Engine".
    record.engine_capability_word = 1;
    record.capability_flags = 1;
    record.SetCalibrationHistory(history);
    return record;
}

// Reads column 1 of the status table. A row with no item gives an empty string instead of a null
// dereference, so a missing row matches no expected status.
QString status_text(QWidget &dialog, int row)
{
    QTableWidgetItem *item = form_child<QTableWidget>(dialog, "status_tableWidget")->item(row, 1);
    return item ? item->text() : QString();
}

void select_rows(QWidget &dialog, const QList<int> &rows)
{
    auto *table = form_child<QTableWidget>(dialog, "status_tableWidget");
    // Clears first, so rows chosen by an earlier call do not stay selected.
    table->clearSelection();
    for (int row : rows)
        table->selectRow(row);
}

// Answers the next confirmation with |button|, ticking "Don't show this
// again" first when asked; the text lands in |text|.
void answer_confirmation(QMessageBox::StandardButton button, bool dont_show, QString *text = nullptr)
{
    // The handler is queued before the click that raises the box. The text is copied before a
    // button is clicked, since the click closes the box. A box without a check box only gets the
    // button press.
    when_modal_shows<QMessageBox>([=](QMessageBox *box) {
        if (text)
            *text = box->text();
        if (auto *check = box->findChild<QCheckBox *>())
            check->setChecked(dont_show);
        box->button(button)->click();
    });
}

CPreferences &preferences()
{
    // Reached through the global controller, which is where these tests change settings such as
    // suppressed messages and the real-time clock option.
    return *g_master->getPreferences();
}

} // namespace

class tst_factory_color_calibration_dialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The C locale lets status texts and headers compare against English literals.
        QLocale::setDefault(QLocale::c());
        tessaline_init_resources();
    }
    // Drops answers queued by a test whose box never showed, so they cannot answer a box in the
    // next test.
    void cleanup() { cancel_pending_modal_answers(); }

    void history_decides_the_state_data();
    void history_decides_the_state();
    void unusable_displays_take_no_operation_data();
    void unusable_displays_take_no_operation();
    void an_unknown_state_reads_the_histories_on_opening();
    void reading_an_unchanged_history_leaves_the_project_unmodified();
    void the_table_shows_nine_rows_and_a_scroll_bar();
    void the_status_is_what_each_display_reports();
    void reset_without_a_sensor_and_the_kept_choice();
    void update_needs_a_sensor_and_leaves_a_user_calibration();
};

void tst_factory_color_calibration_dialog::history_decides_the_state_data()
{
    using H = QList<calibration_history_item>;
    // A history, the expected status text, code and undetermined flag, and the expected sensor
    // model. An empty model means the row must carry no entry.
    QTest::addColumn<H>("history");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("undetermined");
    QTest::addColumn<QString>("sensor");
    QTest::newRow("user calibration") << H{history_item(3, QStringLiteral("i1d3")), history_item(2)}
                                      << "User Calibration" << 3 << false << "i1d3";
    QTest::newRow("user calibration, kind 0") << H{history_item(0, QStringLiteral("Spyder"))} << "User Calibration"
                                              << 3 << false << "Spyder";
    QTest::newRow("factory after a uniformity update")
        << H{history_item(4), history_item(2), history_item(3)} << "Factory Calibration" << 1 << false << "";
    QTest::newRow("another event passed on the way")
        << H{history_item(99), history_item(255)} << "Factory Calibration" << 1 << false << "";
    // Both unknown cases report code 3 and undetermined true. Code 3 is the same code as the user
    // calibration cases.
    QTest::newRow("only other kinds") << H{history_item(1), history_item(4), history_item(255)} << "Unknown" << 3
                                      << true << "";
    QTest::newRow("empty history") << H{} << "Unknown" << 3 << true << "";
}

void tst_factory_color_calibration_dialog::history_decides_the_state()
{
    QFETCH(QList<calibration_history_item>, history);
    QFETCH(QString, status);
    QFETCH(int, code);
    QFETCH(bool, undetermined);
    QFETCH(QString, sensor);
    // factory_status_row_for is called directly on a one-display wall, without a dialog, so only
    // the stored record decides the row.
    headless_controller controller;
    controller.create_wall(1, 1);
    controller.store_record(0, supported_record(history));
    const factory_status_row row = factory_status_row_for(0, controller.layout(), controller.records());
    QCOMPARE(row.status, status);
    QCOMPARE(row.code, code);
    QCOMPARE(row.undetermined, undetermined);
    // has_entry must hold exactly when a sensor was expected.
    QCOMPARE(row.has_entry, !sensor.isEmpty());
    if (row.has_entry) {
        QCOMPARE(row.entry.sensor_model, sensor);
        // Every history_item shares one time, so this compare cannot tell items apart. The sensor
        // model check above is what ties the entry to the history's first item.
        QCOMPARE(row.entry.date_time, history.first().date_time);
    }
}

void tst_factory_color_calibration_dialog::unusable_displays_take_no_operation_data()
{
    // Each value of change gives display 1 one defect; "no record" expects an empty status.
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("status");
    QTest::newRow("disabled") << 0 << "Disabled";
    QTest::newRow("ID conflict") << 1 << "ID Conflict";
    QTest::newRow("not verified") << 2 << "Not verified";
    QTest::newRow("no record") << 3 << "";
    QTest::newRow("not supported") << 4 << "Not supported";
    QTest::newRow("no engine") << 5 << "No Quillon Engine";
}

// Whatever the operator selects, such a row never reaches an operation.
void tst_factory_color_calibration_dialog::unusable_displays_take_no_operation()
{
    QFETCH(int, change);
    QFETCH(QString, status);
    headless_controller controller;
    // Two displays: display 0 stays usable, so the selection checks below can show it kept while
    // display 1 is dropped.
    controller.create_wall(2, 1);
    controller.store_record(0, supported_record({history_item(2)}));
    CAdjustValue record = supported_record({history_item(3)});
    if (change == 4)
        record.capability_flags = 0;
    if (change == 5)
        record.engine_capability_word = 0;
    // Case 3 stores no record at all for display 1.
    if (change != 3)
        controller.store_record(1, record);
    display_layout_item item;
    controller.layout().get_item(1, item);
    item.enabled = change != 0;
    // Cases 2 and 3 first mark display 1 not verified. Case 3 then sets it back to verified, so
    // the missing record alone decides its row.
    item.verify_status = change == 2 || change == 3 ? display_layout_item::kNotVerified : item.verify_status;
    if (change == 3)
        item.verify_status = display_layout_item::kVerified;
    controller.layout().set_item(1, item, false);
    if (change == 1) {
        // The same ID on the same address as display 1.
        display_layout_item first;
        controller.layout().get_item(0, first);
        item.connection_address = first.connection_address;
        item.monitor_id = first.monitor_id;
        controller.layout().set_item(1, item, false);
    }

    const factory_status_row row = factory_status_row_for(1, controller.layout(), controller.records());
    QCOMPARE(row.status, status);
    // Every unusable row, whatever its status text, carries code 0.
    QCOMPARE(row.code, 0);

    if (change == 1)
        return; // both rows conflict: the dialog would list neither
    KQ_update_factory_color_calibration_dialog dialog;
    // Selecting both rows leaves only display 0 for an operation, so reset stays enabled.
    // Selecting row 1 alone leaves nothing and disables both buttons.
    select_rows(dialog, {0, 1});
    QCOMPARE(dialog.selected_display_indexes(), QList<int>{0});
    QVERIFY(form_child<QPushButton>(dialog, "reset_to_factory_pushButton")->isEnabled());
    select_rows(dialog, {1});
    QVERIFY(dialog.selected_display_indexes().isEmpty());
    QVERIFY(!form_child<QPushButton>(dialog, "reset_to_factory_pushButton")->isEnabled());
    QVERIFY(!form_child<QPushButton>(dialog, "update_calibration_pushButton")->isEnabled());
}

void tst_factory_color_calibration_dialog::an_unknown_state_reads_the_histories_on_opening()
{
    adjustment_wall wall(2, "VW-5540QE");
    QVERIFY2(wall.ok, qPrintable(wall.f.error()));
    // The record of display 0 holds only a type 1 entry, while the simulated display holds one
    // entry of type 2. Opening the dialog must read it and rewrite the record's history.
    wall.store(0, supported_record({history_item(1)}));
    wall.store(1, supported_record({history_item(2)}));
    wall.on_display(0, [](sim_display &d) {
        d.history.clear();
        d.history << sim_history_entry();
        d.history.first().calibration_type = 2;
    });
    modal_watchdog watchdog(60000);
    KQ_update_factory_color_calibration_dialog dialog;
    // No modal window was left for the watchdog to close while the dialog opened.
    QCOMPARE(watchdog.closed, 0);
    QCOMPARE(status_text(dialog, 0), QStringLiteral("Factory Calibration"));
    QCOMPARE(wall.record(0).GetCalibrationHistory().first().type, quint8(2));
    // Every eligible display was read, the known one too.
    QVERIFY(wall.frames(1).join(' ').contains("C25A"));
}

// A display without history keeps an unknown state, so every opening reads
// it again; finding what the record already holds is no change to save.
void tst_factory_color_calibration_dialog::reading_an_unchanged_history_leaves_the_project_unmodified()
{
    adjustment_wall wall(1, "VW-5540QE");
    QVERIFY2(wall.ok, qPrintable(wall.f.error()));
    wall.store(0, supported_record({}));
    wall.on_display(0, [](sim_display &d) { d.history.clear(); });
    modal_watchdog watchdog(60000);
    { KQ_update_factory_color_calibration_dialog first; }
    // The modified flag and the frame log are cleared, so the second opening is judged alone.
    wall.records().SetModified(false);
    wall.f.wall().clear_log();
    KQ_update_factory_color_calibration_dialog dialog;
    QCOMPARE(watchdog.closed, 0);
    // The history was read again, yet storing the same empty history set no modified flag.
    QVERIFY(wall.frames(0).join(' ').contains("C25A"));
    QVERIFY(!wall.records().IsModified());
}

void tst_factory_color_calibration_dialog::the_table_shows_nine_rows_and_a_scroll_bar()
{
    headless_controller controller;
    // Twelve displays, more than the nine rows the table sizes itself for, so a vertical scroll
    // bar is needed.
    controller.create_wall(12, 1);
    for (int i = 0; i < 12; ++i)
        controller.store_record(i, supported_record({history_item(2)}));
    KQ_update_factory_color_calibration_dialog dialog;
    auto *table = form_child<QTableWidget>(dialog, "status_tableWidget");
    QCOMPARE(table->rowCount(), 12);
    // Expected minimum sizes. Height is header plus nine rows, each with 2 px added: a 30 px
    // header and 30 px rows give 32 + 9 × 32 = 320. Width is the scroll bar's hint plus every
    // column, each with 2 px added.
    int height = table->horizontalHeader()->height() + 2;
    int width = table->verticalScrollBar()->sizeHint().width();
    for (int r = 0; r < 9; ++r)
        height += table->rowHeight(r) + 2;
    for (int c = 0; c < table->columnCount(); ++c)
        width += table->columnWidth(c) + 2;
    QCOMPARE(table->minimumHeight(), height);
    QCOMPARE(table->minimumWidth(), width);
    // Row 3 shows the display number 4, while its user data holds the index 3.
    QCOMPARE(table->item(3, 0)->text(), QStringLiteral("4"));
    QCOMPARE(table->item(3, 0)->data(Qt::UserRole).toInt(), 3);
    QCOMPARE(table->horizontalHeaderItem(4)->text(), QStringLiteral("Color Sensor Serial #"));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
}

// Each display's own answer reaches its row: an engine display fresh from
// the factory reports its factory calibration; a display with corner
// uniformity but no engine keeps no history, and its row says so.
void tst_factory_color_calibration_dialog::the_status_is_what_each_display_reports()
{
    adjustment_wall wall(2, "VW-5540QE");
    QVERIFY2(wall.ok, qPrintable(wall.f.error()));
    // Display 1 becomes a VW-5530Q in the simulator, and the layout is given the same model as
    // verified, so the capability check reads that model.
    wall.on_display(1, [](sim_display &d) { d.apply_model("VW-5530Q"); });
    wall.layout().update_display_model_info_status_item(1, QStringLiteral("VW-5530Q"), adjustment_wall::serial(1),
                                                        display_layout_item::kVerified);
    for (int display : wall.displays)
        QCOMPARE(wall.f.run(wall.f.job(display, {JOB_TASK_CHECK_CAPABILITIES}))->error_code(), 0);
    modal_watchdog watchdog(60000);
    KQ_update_factory_color_calibration_dialog dialog;
    const QStringList reported = {QStringLiteral("Factory Calibration"), QStringLiteral("No Quillon Engine")};
    QCOMPARE((QStringList{status_text(dialog, 0), status_text(dialog, 1)}), reported);
    select_rows(dialog, {0, 1});
    // Only display 0 stays in the selection; the row without an engine is dropped.
    QCOMPARE(dialog.selected_display_indexes(), QList<int>{0});
    // The log is cleared, so the frames checked below come from the refresh alone.
    wall.clear_log();
    form_child<QPushButton>(dialog, "refresh_pushButton")->click();
    QCOMPARE(watchdog.closed, 0);
    QVERIFY(wall.frames(0).join(' ').contains("C25A"));
    // The refresh read display 0 again and both rows keep what the displays reported.
    QCOMPARE((QStringList{status_text(dialog, 0), status_text(dialog, 1)}), reported);
}

void tst_factory_color_calibration_dialog::reset_without_a_sensor_and_the_kept_choice()
{
    adjustment_wall wall(1, "VW-5540QE");
    QVERIFY2(wall.ok, qPrintable(wall.f.error()));
    // The record says user calibration with an i1d3 sensor; the simulated display's history is
    // empty.
    wall.store(0, supported_record({history_item(3, QStringLiteral("i1d3"))}));
    wall.on_display(0, [](sim_display &d) { d.history.clear(); });
    modal_watchdog watchdog(60000);
    KQ_update_factory_color_calibration_dialog dialog;
    QCOMPARE(status_text(dialog, 0), QStringLiteral("User Calibration"));
    select_rows(dialog, {0});
    // No sensor is attached in this test: update stays disabled while reset is offered.
    QVERIFY(!form_child<QPushButton>(dialog, "update_calibration_pushButton")->isEnabled());
    auto *reset = form_child<QPushButton>(dialog, "reset_to_factory_pushButton");
    QVERIFY(reset->isEnabled());

    // No, with the box ticked: nothing runs, and the question is not asked again.
    QString text;
    answer_confirmation(QMessageBox::No, true, &text);
    wall.clear_log();
    reset->click();
    QVERIFY(text.startsWith(QStringLiteral("This restores the display's original factory calibration")));
    // Answering No sent nothing to the display.
    QVERIFY(wall.frames(0).isEmpty());
    // Ticking the box suppresses only the reset question; the update question is still asked.
    QVERIFY(preferences().IsMessageSuppressed(kResetMessage));
    QVERIFY(!preferences().IsMessageSuppressed(kUpdateMessage));

    // No answer is queued for this click, so a confirmation would wait for the watchdog. closed
    // staying 0 below shows none appeared and the reset ran.
    reset->click();
    QCOMPARE(watchdog.closed, 0);
    const auto history = wall.on_display(0, [](sim_display &d) { return d.history; });
    QCOMPARE(history.size(), 1);
    // The reset leaves a single type 2 entry on the display, and the row turns to Factory
    // Calibration.
    QCOMPARE(int(history.first().calibration_type), 2);
    QCOMPARE(status_text(dialog, 0), QStringLiteral("Factory Calibration"));
}

void tst_factory_color_calibration_dialog::update_needs_a_sensor_and_leaves_a_user_calibration()
{
    adjustment_wall wall(1, "VW-5540QE");
    QVERIFY2(wall.ok, qPrintable(wall.f.error()));
    // A sensor is attached and placed on display 0, which update needs.
    QVERIFY(wall.f.attach_sensor());
    QVERIFY(wall.f.place_sensor(wall.displays.at(0)));
    wall.store(0, supported_record({history_item(2)}));
    wall.on_display(0, [](sim_display &d) {
        d.history.clear();
        d.controls.set(0x1147, 2, 2); // the engine on
        d.engine.config.positions = 2;
    });
    // Setting the clock automatically is what puts the clock frame first in the log checked below.
    preferences().SetAutoSetRealTimeClock(true);
    preferences().SuppressMessage(1); // the sensor placement hint
    modal_watchdog watchdog(30000);
    KQ_update_factory_color_calibration_dialog dialog;
    select_rows(dialog, {0});
    auto *update = form_child<QPushButton>(dialog, "update_calibration_pushButton");
    QVERIFY(update->isEnabled());
    // Yes without ticking the box, so the update question stays unsuppressed.
    answer_confirmation(QMessageBox::Yes, false);
    wall.clear_log();
    update->click();
    QCOMPARE(watchdog.closed, 0);
    QVERIFY(!preferences().IsMessageSuppressed(kUpdateMessage));
    // The clock is set before the procedure.
    QVERIFY(wall.frames(0).first().startsWith("A"));
    const auto history = wall.on_display(0, [](sim_display &d) { return d.history; });
    QCOMPARE(history.size(), 1);
    // The update leaves a single type 3 entry on the display, and the row turns to User
    // Calibration.
    QCOMPARE(int(history.first().calibration_type), 3);
    QCOMPARE(status_text(dialog, 0), QStringLiteral("User Calibration"));
    auto *table = form_child<QTableWidget>(dialog, "status_tableWidget");
    // Columns 2 and 3 of the row are filled once the update's entry is read back.
    QVERIFY(!table->item(0, 3)->text().isEmpty());
    QVERIFY(!table->item(0, 2)->text().isEmpty());
}

// Creates the application and runs every private slot in order, the _data slots feeding their
// tests.
QTEST_MAIN(tst_factory_color_calibration_dialog)
#include "tst_factory_color_calibration_dialog.moc"
