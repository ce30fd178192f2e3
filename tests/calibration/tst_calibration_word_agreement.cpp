// The tile, Step 4 (its status, its "All" button and what "Remaining"
// calibrates), the Summary's status and the diagnostics file say the same of
// a display in each calibration state, whatever job runs or waits on it:
// a display that does not hold its calibration counts as not applied while a
// new run on it is under way.
#include "calibration/main_controller_state.h"
#include "colour/CMonitorTracker.h"
#include "colour/monitor_tracker_item.h"
#include "controller/held_calibration_store.h"
#include "controller/layout_manager.h"
#include "dialogs/diagnostics_file.h"
#include "dialogs/information_summary.h"
#include "dialogs/wall_display_records.h"
#include "tests/support/headless_controller.h"
#include "views/wall/display_tile_view.h"

#include <QtTest>

namespace {

// Records are stored and the held-calibration word is set under this one model name, so the word
// set in the test lands on the first display's record.
const QString kModel = QStringLiteral("VW-5520L");
// A fixed time keeps every run of the test alike; record_of only sets it, and no view output under
// test contains it.
const QDateTime kWhen(QDate(2024, 2, 1), QTime(9, 0), Qt::UTC);

// The data rows carry these as int, and the test casts them back before use.
enum record_kind { measured, calibrated };
// Only the first display gets a job status: running is task step 2 of 6 with one job running, and
// waiting is one job pending; every row must read the same whatever the job.
enum job_kind { no_job, job_running, job_waiting };

// A measured record has only a measurement time; a calibrated record also has a calibration time.
CAdjustValue record_of(record_kind kind)
{
    CAdjustValue record;
    record.measurements.measurement_date_time = kWhen;
    if (kind == calibrated)
        record.SetCalibrationDateTime(kWhen);
    return record;
}

// What each view says of the first display of a 2 x 1 wall whose second
// display holds its calibration.
struct words
{
    // The tile text may span lines; summary and diagnostics are one-line forms of it, checked
    // against the tile text with each newline turned into a space.
    QString tile;
    QString summary;
    QString diagnostics;
    QString step_4;
    QString all_button;
    bool remaining = false; // "Remaining" calibrates it
};

// Each view is reached through its own read path (tile inputs, wall display list, diagnostics
// text, dock inputs) rather than one shared value, so any path that disagrees shows up as a
// mismatch.
words words_of(headless_controller &wall)
{
    // A local copy, because inputs.target keeps its address for the tile_view_of call below.
    const CTargetValue target = wall.controller().getTarget();
    const held_calibration_store *not_held = wall.controller().getHeldCalibrations();
    words said;

    display_layout_item item;
    wall.layout().get_item(0, item);
    tile_inputs inputs;
    inputs.target = &target;
    inputs.not_held = not_held;
    // The tile text is taken inside the callback, where inputs.record points at the record passed
    // in; the pointer is not used once the callback returns.
    read_display_record(wall.records(), item, [&](const CAdjustValue &record) {
        inputs.record = &record;
        said.tile = tile_view_of(item, inputs).status_text;
    });

    const QList<wall_display> displays = read_wall_displays(wall.layout(), wall.records(), not_held);
    // Entry 11 of the row's connection cells is the one compared with the tile's status.
    said.summary = build_summary_row(displays.first(), target, {}).connection[11]->text;
    const QString text = QString::fromUtf8(diagnostics_text(target, displays));
    const int at = text.indexOf(QStringLiteral("Status: "));
    // Eight is the length of "Status: ". For "...Status: Measured\r\n" with at on the S, mid
    // starts at at + 8 and takes the distance to the CRLF minus 8, which gives "Measured".
    said.diagnostics = text.mid(at + 8, text.indexOf(QStringLiteral("\r\n"), at) - at - 8);

    const dock_state dock = evaluate_dock_state(
        read_dock_inputs(wall.layout(), wall.records(), *wall.controller().getPreferences(), target, 0, false, true));
    said.step_4 = dock.calibrate_status;
    said.all_button = dock.calibrate_all_text;
    // This is true when display 0 is either uncalibrated or listed as not holding its calibration,
    // the two sets that Remaining covers.
    said.remaining = wall.layout().get_uncalibrated_display_indexes(false, true).contains(0)
                     || wall.layout().get_calibration_not_held_display_indexes(false, true).contains(0);
    return said;
}

} // namespace

class tst_calibration_word_agreement : public QObject
{
    Q_OBJECT

private slots:
    // Each of the three job states is paired with four record states. Display 1 is always
    // calibrated, so Step 4 reads either "1 of 2" or "Complete".
    void the_views_agree_in_each_state_data()
    {
        QTest::addColumn<int>("record");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<int>("job");
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("step_4");
        QTest::addColumn<QString>("all_button");
        QTest::addColumn<bool>("remaining");

        const QString measured_text = QStringLiteral("Measured");
        const QString calibrated_text = QStringLiteral("Calibrated");
        const QString not_applied = QStringLiteral("Calibration\nnot applied");
        const QString one_of_two = QStringLiteral("1 of 2 completed");
        const QString one_not_applied = QStringLiteral("1 of 2 completed\n(1 not applied)");
        const QString all = QStringLiteral("All");
        const QString all_remaining = QStringLiteral("All / Remaining");
        const struct
        {
            const char *name;
            job_kind job;
        } jobs[] = {{"idle", no_job}, {"a new run under way", job_running}, {"a new run waiting", job_waiting}};
        for (const auto &job : jobs) {
            QTest::addRow("measured, %s", job.name)
                << int(measured) << false << int(job.job) << measured_text << one_of_two << all_remaining << true;
            QTest::addRow("calibrated and held, %s", job.name)
                << int(calibrated) << false << int(job.job) << calibrated_text << QStringLiteral("Complete") << all
                << false;
            // The record says calibrated, but the word marks the display as not holding it, so the
            // tile reads not applied and Step 4 counts it apart.
            QTest::addRow("calibrated, not applied, %s", job.name)
                << int(calibrated) << true << int(job.job) << not_applied << one_not_applied << all_remaining << true;
            // A word without a calibrated record changes nothing: the display reads as measured,
            // as in the first row.
            QTest::addRow("listed, its calibration forgotten, %s", job.name)
                << int(measured) << true << int(job.job) << measured_text << one_of_two << all_remaining << true;
        }
    }
    void the_views_agree_in_each_state()
    {
        QFETCH(int, record);
        QFETCH(bool, listed);
        QFETCH(int, job);
        QFETCH(QString, tile);
        QFETCH(QString, step_4);
        QFETCH(QString, all_button);
        QFETCH(bool, remaining);

        headless_controller wall;
        wall.create_wall(2, 1);
        wall.store_record(0, record_of(record_kind(record)), kModel, QStringLiteral("WALL-0"));
        wall.store_record(1, record_of(calibrated), kModel, QStringLiteral("WALL-1"));
        // The word is keyed by model and serial, and these match what store_record gave display 0.
        if (listed)
            wall.controller().getHeldCalibrations()->set_word(kModel, QStringLiteral("WALL-0"),
                                                              not_applied_word::restorable);
        display_job_status_info_item status;
        status.running = job == job_running ? 1 : 0;
        status.pending = job == job_waiting ? 1 : 0;
        status.task_total = job == job_running ? 6 : 0;
        status.task_step = job == job_running ? 2 : 0;
        wall.layout().update_display_job_status_info_item(0, status);

        const words said = words_of(wall);
        QCOMPARE(said.tile, tile);
        // For example, "Calibration\nnot applied" becomes "Calibration not applied".
        const QString one_line = QString(tile).replace(QLatin1Char('\n'), QLatin1Char(' '));
        QCOMPARE(said.summary, one_line);
        QCOMPARE(said.diagnostics, one_line);
        QCOMPARE(said.step_4, step_4);
        QCOMPARE(said.all_button, all_button);
        QCOMPARE(said.remaining, remaining);
    }
};

// This runs without a widget application, since only texts and states are read.
QTEST_GUILESS_MAIN(tst_calibration_word_agreement)
#include "tst_calibration_word_agreement.moc"
