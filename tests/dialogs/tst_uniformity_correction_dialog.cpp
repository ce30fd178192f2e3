// The uniformity correction update dialog: its estimate, the preference
// packing, the measurement job's grid in both orientations, the status text
// from the history, and on a simulated display the automatic history read,
// the level write, Close putting the test pattern back, and a display
// without the engine taking no update.
#include "controller/master_globals.h"
#include "dialogs/KQ_Information_Dialog.h"
#include "dialogs/KQ_update_uniformity_correction_dialog.h"
#include "dialogs/engine_procedure_jobs.h"
#include "dialogs/factory_calibration_status.h"
#include "dialogs/kq_uniformity_correction_measurment_point_widget.h"
#include "dialogs/uniformity_update_rules.h"
#include "display_protocol/control_codes.h"
#include "jobs/job_task_type.h"
#include "resources/tessaline_resources.h"
#include "shell/preferences.h"
#include "tests/dialogs/adjustment_wall.h"
#include "tests/support/form_child.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>

// Registers the history item with the meta-type system, which QTest::addColumn and QFETCH need in
// order to carry a list of these items as a row column in status_text_data.
Q_DECLARE_METATYPE(calibration_history_item)

namespace {

using namespace control_code;

// Builds one history entry of the given type. The first two bytes of further_bytes are the
// horizontal and vertical counts that the status text reports, so history_item(5, "i1d3", 7, 4)
// reads "7 horizontally by 4 vertically" in landscape.
calibration_history_item history_item(quint8 type, const QString &sensor = QString(), quint8 h = 0, quint8 v = 0)
{
    calibration_history_item item;
    item.type = type;
    item.date_time = QDateTime(QDate(2026, 3, 4), QTime(5, 6));
    item.sensor_model = sensor;
    item.sensor_serial = QStringLiteral("S1");
    item.further_bytes = {{h, v, 12}};
    return item;
}

// Returns a record whose engine word and capability flags are both nonzero, the pair the status
// needs before it will offer an update. Tests clear one or the other to reach "Not supported" or
// the no-engine text.
CAdjustValue engine_record(const QList<calibration_history_item> &history)
{
    CAdjustValue record;
    record.engine_capability_word = 1;
    record.capability_flags = 1;
    record.SetCalibrationHistory(history);
    return record;
}

// Counts the sent frames that begin with the prefix below. The undetermined test expects exactly
// one such frame after the dialog opens.
int history_reads(const QList<QByteArray> &frames)
{
    int reads = 0;
    for (const QByteArray &frame : frames)
        reads += frame.startsWith("AC25A01") ? 1 : 0;
    return reads;
}

} // namespace

// Slots run in declaration order. Each *_data slot fills the rows its like-named test fetches, and
// the later tests drive the dialog against a one-display simulated wall.
class tst_uniformity_correction_dialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The C locale keeps the decimal point in the estimate text a dot, so "20.7" compares
        // equal whatever the host locale.
        QLocale::setDefault(QLocale::c());
        tessaline_init_resources();
    }

    void estimate_data()
    {
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("v");
        QTest::addColumn<QString>("text");
        // The point count is h times v plus one centre point, so 10 by 10 gives 101. The three
        // rows agree with 0.2 minutes a point plus 0.5; for example, 13 points give 2.6 + 0.5 =
        // 3.1.
        QTest::newRow("10 x 10") << 10 << 10
                                 << "Total of 101 measurement points. Estimated time to complete is 20.7 minutes.";
        QTest::newRow("3 x 3") << 3 << 3 << "Total of 10 measurement points. Estimated time to complete is 2.5 minutes.";
        QTest::newRow("4 x 3") << 4 << 3 << "Total of 13 measurement points. Estimated time to complete is 3.1 minutes.";
    }
    void estimate()
    {
        QFETCH(int, h);
        QFETCH(int, v);
        QFETCH(QString, text);
        QCOMPARE(uniformity_estimate_text(h, v), text);
    }

    void preference_packing_data()
    {
        QTest::addColumn<int>("packed");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("v");
        // The preference packs the vertical count in the high byte and the horizontal in the low,
        // so 10 << 8 | 5 is 2565 and reads back as 5 by 10.
        QTest::newRow("5 by 10") << (10 << 8 | 5) << 5 << 10;
        // A packed value the parser rejects and an unset zero both fall back to 3 by 3. packed()
        // then gives 3 << 8 | 3 rather than the input.
        QTest::newRow("out of range") << (11 << 8 | 2) << 3 << 3;
        QTest::newRow("unset") << 0 << 3 << 3;
    }
    void preference_packing()
    {
        QFETCH(int, packed);
        QFETCH(int, h);
        QFETCH(int, v);
        const uniformity_point_counts counts = uniformity_point_counts::from_preferences(packed);
        QCOMPARE(counts.horizontal, h);
        QCOMPARE(counts.vertical, v);
        // Checks the round trip: whatever counts were chosen, packing them again uses the same
        // byte order.
        QCOMPARE(counts.packed(), v << 8 | h);
    }

    void measurement_job_data()
    {
        QTest::addColumn<bool>("clock");
        QTest::addColumn<bool>("portrait");
        QTest::addColumn<QList<qint32>>("tasks");
        QTest::addColumn<int>("grid");
        const QList<qint32> tasks = {JOB_TASK_VCP_LIST, JOB_TASK_MEASURE, JOB_TASK_READ_CALIBRATION_HISTORY};
        // With counts 7 and 4, the landscape job writes 7 << 8 | 4 (1796), and portrait swaps the
        // bytes to 4 << 8 | 7. A clock request only puts the clock task ahead of the same three
        // tasks.
        QTest::newRow("landscape") << false << false << tasks << (7 << 8 | 4);
        QTest::newRow("portrait turns the grid") << false << true << tasks << (4 << 8 | 7);
        QTest::newRow("the clock first") << true << false << (QList<qint32>{JOB_TASK_SET_CLOCK} + tasks)
                                         << (7 << 8 | 4);
    }
    void measurement_job()
    {
        QFETCH(bool, clock);
        QFETCH(bool, portrait);
        QFETCH(QList<qint32>, tasks);
        QFETCH(int, grid);
        const job_list_item job = uniformity_measurement_job(clock, 7, 4, portrait);
        QCOMPARE(job.task_list, tasks);
        QCOMPARE(job.vcp_list.size(), 1);
        QCOMPARE(job.vcp_list.first().code, kUniformityPoints);
        QCOMPARE(job.vcp_list.first().value, grid);
        QCOMPARE(job.vcp_list.first().read_first, 0);
        // The job's clock flag follows the clock argument.
        QCOMPARE(int(job.clock.set), clock ? 1 : 0);
        // The factory reset job also ends with a history read, so the status can be rebuilt from
        // the display afterwards.
        QCOMPARE(factory_reset_job().task_list,
                 (QList<qint32>{JOB_TASK_RESET_SETTINGS, JOB_TASK_READ_CALIBRATION_HISTORY}));
    }

    void status_text_data()
    {
        using H = QList<calibration_history_item>;
        QTest::addColumn<H>("history");
        QTest::addColumn<bool>("engine_on");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("portrait");
        QTest::addColumn<QStringList>("contains");
        QTest::addColumn<bool>("undetermined");
        const QString user = QStringLiteral("user uniformity update");
        QTest::newRow("user update, landscape")
            << H{history_item(5, QStringLiteral("i1d3"), 7, 4)} << true << 2 << false
            << QStringList{user, "7 horizontally by 4 vertically", "i1d3"} << false;
        // The same counts 7 and 4 in portrait read "4 horizontally by 7 vertically": the counts
        // are swapped for a rotated display.
        QTest::newRow("user update, portrait swaps the counts")
            << H{history_item(4, QStringLiteral("i1d3"), 7, 4)} << true << 2 << true
            << QStringList{"4 horizontally by 7 vertically"} << false;
        // The sensor model is escaped into HTML entities, and status_text also checks that the raw
        // tag never appears in any row.
        QTest::newRow("sensor texts are text")
            << H{history_item(4, QStringLiteral("<b>probe</b>"), 3, 3)} << true << 2 << false
            << QStringList{"&lt;b&gt;probe&lt;/b&gt;"} << false;
        // A type 3 entry ahead of a type 2 is passed over, and the factory text still results.
        // With only a type 3 entry, as in "nothing to tell", the status is undetermined.
        QTest::newRow("factory past a colour calibration") << H{history_item(3), history_item(2)} << true << 2
                                                          << false << QStringList{"original factory uniformity"} << false;
        // Unknown types 99 and 255 also fall back to the factory text rather than to undetermined.
        QTest::newRow("another event") << H{history_item(99), history_item(255)} << true << 2 << false
                                       << QStringList{"original factory uniformity"} << false;
        QTest::newRow("nothing to tell") << H{history_item(3)} << true << 2 << false
                                         << QStringList{"Unable to determine"} << true;
        // A level of 0 adds the bold off warning on top of the history text.
        QTest::newRow("level off") << H{history_item(2)} << true << 0 << false
                                   << QStringList{"<b>Uniformity Correction Level is currently Off.</b>"} << false;
        // With the engine switched off, the text carries the red alert icon and the off notice.
        QTest::newRow("engine off") << H{history_item(2)} << false << 2 << false
                                    << QStringList{"alerts_red_icon_20.png", "Quillon Engine is currently Off."}
                                    << false;
    }
    void status_text()
    {
        QFETCH(QList<calibration_history_item>, history);
        QFETCH(bool, engine_on);
        QFETCH(int, level);
        QFETCH(bool, portrait);
        QFETCH(QStringList, contains);
        QFETCH(bool, undetermined);
        display_layout_item item;
        // The item is marked verified so that the status reaches the history;
        // status_of_unusable_displays covers the unverified and disabled paths.
        item.verify_status = display_layout_item::kVerified;
        const CAdjustValue record = engine_record(history);
        const uniformity_status status = uniformity_status_for(item, &record, engine_on, level, portrait);
        // Every row expects ok and updatable, so the rows differ only in the text and the
        // undetermined flag.
        QVERIFY(status.ok);
        QVERIFY(status.updatable);
        QCOMPARE(status.undetermined, undetermined);
        for (const QString &part : contains)
            QVERIFY2(status.text.contains(part), qPrintable(status.text));
        QVERIFY(!status.text.contains("<b>probe"));
    }

    void status_of_unusable_displays()
    {
        display_layout_item item;
        item.enabled = false;
        const CAdjustValue supported = engine_record({history_item(2)});
        // A disabled display reads "Disabled" and cannot be updated, even with a fully capable
        // record.
        QCOMPARE(uniformity_status_for(item, &supported, true, 1, false).text, QStringLiteral("Disabled"));
        QVERIFY(!uniformity_status_for(item, &supported, true, 1, false).updatable);
        item.enabled = true;
        // An enabled but unverified item with no record reads "Not verified". Once it is verified,
        // a missing record still makes the status not ok.
        QCOMPARE(uniformity_status_for(item, nullptr, true, 1, false).text, QStringLiteral("Not verified"));
        item.verify_status = display_layout_item::kVerified;
        QVERIFY(!uniformity_status_for(item, nullptr, true, 1, false).ok);
        CAdjustValue record = engine_record({history_item(2)});
        record.capability_flags = 0;
        // Zero capability flags give "Not supported" whether or not the engine switch is on.
        QCOMPARE(uniformity_status_for(item, &record, false, 1, false).text, QStringLiteral("Not supported"));
        QVERIFY(!uniformity_status_for(item, &record, true, 1, false).updatable);
        // Without the engine, its being off is no news.
        CAdjustValue no_engine = engine_record({history_item(2)});
        no_engine.engine_capability_word = 0;
        QCOMPARE(uniformity_status_for(item, &no_engine, false, 1, false).text, QStringLiteral("No Quillon Engine"));
        QVERIFY(!uniformity_status_for(item, &no_engine, false, 1, false).updatable);
        CAdjustValue corners = engine_record({history_item(2)});
        // A corner uniformity entry on channel 1 makes the text mention corner correction.
        corners.SetChannelEntry(1, CornerUniformityEntry{40, 32, 64, 64, 0});
        QVERIFY(uniformity_status_for(item, &corners, true, 1, false).text.contains("Corner Uniformity correction"));
    }

    void point_picture()
    {
        kq_uniformity_correction_measurment_point_widget picture;
        // Landscape keeps a 16:9 picture: a width of 160 gives a height of 90, and the minimum of
        // 178 by 100 is 100 × 16/9 rounded up.
        QCOMPARE(picture.minimumSizeHint(), QSize(178, 100));
        QCOMPARE(picture.heightForWidth(160), 90);
        picture.setOrientation(true);
        // Portrait narrows the minimum to 56 by 100, and a width of 170 yields a height of 100.
        QCOMPARE(picture.minimumSizeHint(), QSize(56, 100));
        QCOMPARE(picture.heightForWidth(170), 100);
        // A 4 by 3 grid lays out 13 centres, the last being the screen centre. The drawn screen
        // stays within 200 by 110 of the 210 by 120 area, and each marker is one eleventh of the
        // screen width.
        const measurement_point_layout layout = measurement_point_layout_for(QSizeF(210, 120), 4, 3, false);
        QCOMPARE(layout.centres.size(), 13);
        QCOMPARE(layout.centres.last(), layout.screen.center());
        QVERIFY(layout.screen.width() <= 200 && layout.screen.height() <= 110);
        QCOMPARE(layout.marker, layout.screen.width() / 11);
        for (const QPointF &centre : layout.centres)
            QVERIFY(layout.screen.contains(centre));
    }

    void an_undetermined_status_reads_the_history_once()
    {
        adjustment_wall wall(1, "VW-5540QE");
        QVERIFY2(wall.ok, qPrintable(wall.f.error()));
        // The stored record holds only a type 3 entry, which alone leaves the status undetermined.
        // The display's own history is emptied, so the one read the dialog makes adds nothing.
        wall.store(0, engine_record({history_item(3)}));
        wall.on_display(0, [](sim_display &d) {
            // Controls are set as a value and a maximum: the engine switch at 2 of 2 and the level
            // at 2 of 5.
            d.controls.set(kEngineSwitch, 2, 2);
            d.controls.set(kUniformityLevel, 2, 5);
            d.history.clear(); // the display tells nothing either
        });
        modal_watchdog watchdog(30000);
        KQ_update_uniformity_correction_dialog dialog;
        // set_display returns 0 on success. The watchdog having closed nothing shows that no modal
        // message came up while the history was read.
        QCOMPARE(dialog.set_display(0), 0);
        QCOMPARE(watchdog.closed, 0);
        QCOMPARE(history_reads(wall.frames(0)), 1);
        QVERIFY(form_child<QLabel>(dialog, "status_label")->text().contains("Unable to determine"));
        QCOMPARE(form_child<QSlider>(dialog, "uniformity_correction_level_horizontalSlider")->value(), 2);
        QCOMPARE(form_child<QLabel>(dialog, "uniformity_correction_level_label")->text(), QStringLiteral("2"));
        // The test ends by checking that the dialog gave up the display link.
        QVERIFY(wall.link_released());
    }

    void close_writes_the_level_and_puts_the_pattern_back_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Close") << false;
        QTest::newRow("Esc goes through Close") << true;
    }
    void close_writes_the_level_and_puts_the_pattern_back()
    {
        QFETCH(bool, escape);
        adjustment_wall wall(1, "VW-5540QE");
        QVERIFY2(wall.ok, qPrintable(wall.f.error()));
        wall.store(0, engine_record({history_item(2)}));
        wall.on_display(0, [](sim_display &d) {
            d.controls.set(kEngineSwitch, 2, 2);
            // The display starts at level 1, with the pattern generator at 2 and red, green and
            // blue levels of 500, 400 and 300 out of 1023, which Close must leave as found.
            d.controls.set(kUniformityLevel, 1, 5);
            d.controls.set(kEnginePatchGenerator, 2, 2);
            d.controls.set(kEngineLevelRed, 500, 1023);
            d.controls.set(kEngineLevelGreen, 400, 1023);
            d.controls.set(kEngineLevelBlue, 300, 1023);
        });
        // 4 << 8 | 6 is vertical 4 and horizontal 6. The spin boxes load it, and vertical is not
        // allowed below 3.
        g_master->getPreferences()->SetUniformityPointCounts(4 << 8 | 6);
        KQ_update_uniformity_correction_dialog dialog;
        QCOMPARE(dialog.set_display(0), 0);
        QCOMPARE(form_child<QSpinBox>(dialog, "h_spinBox")->value(), 6);
        QCOMPARE(form_child<QSpinBox>(dialog, "v_spinBox")->minimum(), 3);
        auto *pattern = form_child<QCheckBox>(dialog, "show_calibrated_white_test_pattern_checkBox");
        QVERIFY(pattern->isChecked());
        pattern->setChecked(false);
        // Unchecking the pattern writes 1 to the generator, so Close must restore 2.
        QCOMPARE(wall.control(0, kEnginePatchGenerator), 1);
        form_child<QSpinBox>(dialog, "h_spinBox")->setValue(8);

        form_child<QSlider>(dialog, "uniformity_correction_level_horizontalSlider")->setValue(3);
        // Moving the slider to 3 queues a level write that is still pending when Close is pressed.
        QVERIFY(dialog.write_pending());
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            form_child<QPushButton>(dialog, "done_pushButton")->click();
        // Close, or Escape routed through it, does not end the dialog at once. It stays Rejected
        // until the queued level write completes, then becomes Accepted.
        QCOMPARE(dialog.result(), int(QDialog::Rejected)); // not yet: the level first
        QTRY_COMPARE_WITH_TIMEOUT(dialog.result(), int(QDialog::Accepted), 30000);
        // Exactly one level write, of 3, reaches the display. The saved preference then holds
        // horizontal 8 with vertical 4.
        QCOMPARE(wall.writes(0, kUniformityLevel), QList<int>{3});
        QCOMPARE(wall.control(0, kEnginePatchGenerator), 2);
        QCOMPARE(wall.control(0, kEngineLevelRed), 500);
        QCOMPARE(wall.control(0, kEngineLevelBlue), 300);
        QCOMPARE(g_master->getPreferences()->GetUniformityPointCounts(), 4 << 8 | 8);
        QVERIFY(wall.link_released());
    }

    void reset_runs_the_reset_and_reads_the_history()
    {
        adjustment_wall wall(1, "VW-5540QE");
        QVERIFY2(wall.ok, qPrintable(wall.f.error()));
        wall.store(0, engine_record({history_item(4, QStringLiteral("i1d3"), 5, 5)}));
        wall.on_display(0, [](sim_display &d) {
            d.controls.set(kEngineSwitch, 2, 2);
            d.controls.set(kUniformityLevel, 1, 5);
            d.history.clear();
        });
        // Message 5 is the reset's confirmation; suppressing it lets the click run the reset
        // without a modal question.
        g_master->getPreferences()->SuppressMessage(5);
        modal_watchdog watchdog(30000);
        KQ_update_uniformity_correction_dialog dialog;
        QCOMPARE(dialog.set_display(0), 0);
        // The stored type 4 entry gives the user update text before the reset. After the reset,
        // the status is expected to read as the factory uniformity.
        QVERIFY(form_child<QLabel>(dialog, "status_label")->text().contains("user uniformity update"));
        form_child<QPushButton>(dialog, "reset_pushButton")->click();
        QCOMPARE(watchdog.closed, 0);
        QVERIFY(form_child<QLabel>(dialog, "status_label")->text().contains("original factory uniformity"));
    }

    // A display with corner uniformity but no engine, as its capability
    // check finds it: the dialog, the factory calibration list and the
    // Summary all say so, and neither Start nor the reset sends it anything.
    void a_display_without_the_engine_takes_no_update()
    {
        adjustment_wall wall(1, "VW-5530Q");
        QVERIFY2(wall.ok, qPrintable(wall.f.error()));
        // The capability check, run on its own, fills the record: this model reports nonzero
        // capability flags but a zero engine word.
        QCOMPARE(wall.f.run(wall.f.job(wall.displays.at(0), {JOB_TASK_CHECK_CAPABILITIES}))->error_code(), 0);
        QVERIFY(wall.record(0).capability_flags != 0);
        QCOMPARE(wall.record(0).engine_capability_word, qint16(0));
        // Everything Start and the reset would need is at hand.
        QVERIFY(wall.f.attach_sensor());
        QVERIFY(wall.f.place_sensor(wall.displays.at(0)));
        for (int message : {1, 5, 6}) // the placement hint, the reset's and Start's questions
            g_master->getPreferences()->SuppressMessage(message);
        modal_watchdog watchdog(30000);
        KQ_update_uniformity_correction_dialog dialog;
        QCOMPARE(dialog.set_display(0), 0);
        const QString no_engine = QStringLiteral("No Quillon Engine");
        QCOMPARE(form_child<QLabel>(dialog, "status_label")->text(), no_engine);
        QVERIFY(!form_child<QCheckBox>(dialog, "show_calibrated_white_test_pattern_checkBox")->isEnabled());
        // The log is cleared after the dialog opens, so the later empty frame list covers only the
        // two clicks.
        wall.clear_log();
        for (const char *name : {"start_pushButton", "reset_pushButton"}) {
            auto *button = form_child<QPushButton>(dialog, name);
            QVERIFY2(!button->isEnabled(), name);
            // A fresh short watchdog for each button catches a run that would start from a click
            // despite the button being disabled.
            modal_watchdog run_watchdog(5000); // a run that starts after all ends
            button->click();
            QVERIFY2(run_watchdog.closed == 0, name);
        }
        QCOMPARE(watchdog.closed, 0);
        QVERIFY2(wall.frames(0).isEmpty(), wall.frames(0).join(' ').constData());
        QVERIFY(wall.link_released());

        // The factory calibration status row and the Summary table give the same no-engine text,
        // while column 8 still shows the corners as supported.
        QCOMPARE(factory_status_row_for(0, wall.layout(), wall.records()).status, no_engine);
        KQ_Information_Dialog summary;
        summary.update_info();
        auto *table = form_child<QTableWidget>(summary, "connection_summary_tableWidget");
        QCOMPARE(table->item(0, 8)->text(), QStringLiteral("Supported")); // its corners
        QCOMPARE(table->item(0, 9)->text(), no_engine);
        QCOMPARE(table->item(0, 10)->text(), no_engine);
    }
};

// QTEST_MAIN supplies main, which creates the application and runs every private slot.
QTEST_MAIN(tst_uniformity_correction_dialog)
#include "tst_uniformity_correction_dialog.moc"
