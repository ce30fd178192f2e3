// "Calibration not applied" is kept with the display, not with the project:
// opening the project again in the same run, the next run of the program and
// the restore of a backup after a crash all read it back, and only a job
// that ends with the display holding its calibration takes it away. The
// project file's bytes do not depend on it.
#include "app/window/information_dialog_host.h"
#include "app/window/shutdown_marker.h"
#include "calibration/ui/KQ_main_controller_dock_widget.h"
#include "controller/MasterControl.h"
#include "controller/held_calibration_store.h"
#include "controller/layout_manager.h"
#include "controller/master_globals.h"
#include "dialogs/KQ_Information_Dialog.h"
#include "dialogs/information_texts.h"
#include "dialogs/wall_display_records.h"
#include "jobs/calibration_hold.h"
#include "jobs/calibration_verdict.h"
#include "main_window_fixture.h"
#include "views/wall/KQ_central_display_widget.h"
#include "views/wall/KQ_display_layout_widget.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QtTest>

namespace {

const QString kModel = QStringLiteral("VW-5520L");

QByteArray file_bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

CAdjustValue calibrated_record()
{
    CAdjustValue record;
    record.SetCalibrationDateTime(QDateTime(QDate(2024, 2, 1), QTime(9, 0), Qt::UTC));
    record.SetCalibrationMode(CAdjustValue::kModeLookupTable);
    record.measurements.corrected.white = CCIEXYZ(190, 200, 210);
    return record;
}

// What a job that ended on the display at |position| concluded.
void job_ended(int position, calibration_hold hold)
{
    job_list_item job;
    job.position = position;
    job.job_parameters.calibration_hold = hold;
    apply_program_calibration_verdict(job);
}

// What the window says of the first display, view by view, and Step 4.
struct window_words
{
    QString tile;
    QString summary;
    QString diagnostics;
    QString step_4;

    bool operator==(const window_words &other) const
    {
        return tile == other.tile && summary == other.summary && diagnostics == other.diagnostics
               && step_4 == other.step_4;
    }
};

window_words words_of(Tessaline &window)
{
    QCoreApplication::processEvents();
    window_words words;
    words.tile = window.wall_view()->tiles().value(0) ? window.wall_view()->tiles().at(0)->view().status_text
                                                      : QStringLiteral("no tile");
    const auto *table = g_information_dialog
        ? g_information_dialog->findChild<QTableWidget *>(QStringLiteral("connection_summary_tableWidget"))
        : nullptr;
    const QTableWidgetItem *status = table ? table->item(0, table->columnCount() - 1) : nullptr;
    words.summary = status ? status->text() : QStringLiteral("no Summary");
    const QList<wall_display> displays = read_wall_displays(
        *g_master->getLayoutManager(), *g_master->getMonitorTracker(), g_master->getHeldCalibrations());
    words.diagnostics = displays.isEmpty() ? QStringLiteral("no display") : display_status_text(displays.first());
    words.step_4 =
        window.controller_dock()->findChild<QLabel *>(QStringLiteral("calibrate_display_status_label"))->text();
    return words;
}

const window_words kNotApplied{QStringLiteral("Calibration\nnot applied"), QStringLiteral("Calibration not applied"),
                               QStringLiteral("Calibration not applied"),
                               QStringLiteral("1 of 2 completed\n(1 not applied)")};
const window_words kHeld{QStringLiteral("Calibrated"), QStringLiteral("Calibrated"), QStringLiteral("Calibrated"),
                         QStringLiteral("Complete")};

} // namespace

namespace QTest {
template <> char *toString(const window_words &words)
{
    return qstrdup(qPrintable(QStringLiteral("tile \"%1\", Summary \"%2\", diagnostics \"%3\", Step 4 \"%4\"")
                                  .arg(words.tile, words.summary, words.diagnostics, words.step_4)
                                  .replace(QLatin1Char('\n'), QStringLiteral("\\n"))));
}
} // namespace QTest

class tst_calibration_word_kept : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_fixture = std::make_unique<main_window_fixture>();
        QVERIFY(QDir().mkpath(m_fixture->projects_folder()));
        m_project = m_fixture->projects_folder() + QStringLiteral("wall.tslw");
    }
    void cleanup() { m_fixture.reset(); }

    // The display left without its calibration, the project saved: each
    // way back to the project reads the word again, and a held verdict then
    // takes it away for good.
    void kept_across_every_way_back_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("open the project again") << QStringLiteral("reopen");
        QTest::newRow("the next run opens the project") << QStringLiteral("restart");
        QTest::newRow("the next run after a crash restores a backup") << QStringLiteral("crash");
    }
    void kept_across_every_way_back()
    {
        QFETCH(QString, way);
        Tessaline *window = &with_summary(m_fixture->window());
        build_wall(*window);
        QCOMPARE(words_of(*window), kHeld);
        const QByteArray held_project = saved_project(*window);

        job_ended(0, kCalibrationNotHeld);
        QCOMPARE(words_of(*window), kNotApplied);
        // A later job that found the display as it was changes nothing.
        job_ended(0, kCalibrationAsFound);
        QCOMPARE(words_of(*window), kNotApplied);
        // The project file does not carry the word.
        QCOMPARE(saved_project(*window), held_project);
        window->save_backup_file();

        window = &way_back(way);
        QCOMPARE(words_of(*window), kNotApplied);

        // Only a job that leaves the display holding its calibration clears it.
        job_ended(0, kCalibrationHeld);
        QCOMPARE(words_of(*window), kHeld);
        window = &with_summary(m_fixture->restart());
        QCOMPARE(window->open_project_file(m_project), 0);
        QCOMPARE(words_of(*window), kHeld);
    }

    // Another display in the same place of the same project holds whatever
    // it holds: the word goes with the display, found by model and serial
    // number.
    void the_word_goes_with_the_display()
    {
        Tessaline &window = with_summary(m_fixture->window());
        build_wall(window);
        job_ended(0, kCalibrationNotHeld);
        QCOMPARE(words_of(window), kNotApplied);
        headless_controller &wall = m_fixture->wall();
        wall.store_record(0, calibrated_record(), kModel, QStringLiteral("WALL-7"));
        QCOMPARE(words_of(window), kHeld);
        wall.store_record(0, calibrated_record(), kModel, QStringLiteral("WALL-0"));
        QCOMPARE(words_of(window), kNotApplied);
    }

private:
    // The window with its Summary, as the start builds them.
    static Tessaline &with_summary(Tessaline &window)
    {
        create_information_dialog(window);
        return window;
    }
    void build_wall(Tessaline &window)
    {
        headless_controller &wall = m_fixture->wall();
        wall.create_wall(2, 1);
        for (int i = 0; i < 2; ++i)
            wall.store_record(i, calibrated_record(), kModel, QStringLiteral("WALL-%1").arg(i));
        window.create_central_widget();
        window.set_current_file(m_project);
        window.updateControlsStatus();
    }
    QByteArray saved_project(Tessaline &window)
    {
        [&] { QVERIFY(window.SaveProject(false)); }();
        return file_bytes(m_project);
    }
    Tessaline &way_back(const QString &way)
    {
        if (way == QLatin1String("reopen")) {
            Tessaline &window = m_fixture->window();
            [&] { QCOMPARE(window.open_project_file(m_project), 0); }();
            return window;
        }
        if (way == QLatin1String("restart")) {
            Tessaline &window = with_summary(m_fixture->restart());
            [&] { QCOMPARE(window.open_project_file(m_project), 0); }();
            return window;
        }
        // The run ends without closing its window: the mark stays set, and
        // the list is on the disk as the crash found it.
        const QString list = g_master->getHeldCalibrations()->path();
        // As the crash finds it: every change written.
        [&] { QCOMPARE(g_master->getHeldCalibrations()->wait_for_file(), 0); }();
        const QByteArray at_the_crash = file_bytes(list);
        m_fixture->close_window();
        shutdown_marker::write(true);
        Tessaline &window = with_summary(m_fixture->restart());
        [&] { QCOMPARE(file_bytes(list), at_the_crash); }();
        [&] { QVERIFY(window.previous_run_unclean()); }();
        modal_box_answerer boxes({QMessageBox::Ok});
        window.restore_newest_backup();
        [&] { QCOMPARE(boxes.seen().size(), 1); }();
        return window;
    }

    std::unique_ptr<main_window_fixture> m_fixture;
    QString m_project;
};

QTEST_MAIN(tst_calibration_word_kept)
#include "tst_calibration_word_kept.moc"
