// What the operator is told of the two lists kept beside the preferences:
// at start, a list that could not be read, in a box that stays until it is
// closed and in the log; while running, in the status bar, a list that
// cannot be written (also from before the window), that it is written
// again, and a link found in its place.
#include "app/window/held_calibration_start_report.h"
#include "controller/held_calibration.h"
#include "controller/held_calibration_runs.h"
#include "controller/held_calibration_store.h"
#include "controller/master_globals.h"
#include "dialogs/information_summary.h"
#include "dialogs/wall_display_records.h"
#include "display_protocol/wait_service.h"
#include "kept_files_told.h"
#include "logged_lines.h"
#include "main_window_fixture.h"
#include "shell/own_file.h"
#include "shell/save_file.h"
#include "views/wall/display_tile_view.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <cstring>

namespace {

const QString kModel = QStringLiteral("VW-5520L");

// The lists' folder is full while it stands, or refuses them for |error|.
class full_disk
{
public:
    explicit full_disk(int error = ENOSPC)
    {
        set_own_file_check([error](const QString &) { return error; });
    }
    ~full_disk() { set_own_file_check({}); }
};

held_calibration_store &not_held()
{
    return *g_master->getHeldCalibrations();
}

QString full_disk_reason()
{
    return QString::fromLocal8Bit(std::strerror(ENOSPC));
}

QString full_disk_text(const QString &path)
{
    return held_calibration_file_unwritten_text(held_calibration_list::not_applied, path, full_disk_reason());
}

QString full_disk_line()
{
    return QStringLiteral("1 file the program keeps cannot be written: ") + full_disk_reason();
}

} // namespace

Q_DECLARE_METATYPE(held_calibration_list)
Q_DECLARE_METATYPE(not_applied_word)

class tst_held_calibration_said : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { set_own_file_check({}); }

    // A display reading "Calibration not applied" tells, on its tile and in
    // the Summary, what clears its word: for one whose colour reference
    // changed, that only a calibration does, and why.
    void the_tooltips_say_what_clears_the_word_data()
    {
        QTest::addColumn<not_applied_word>("word");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("a restore clears it")
            << not_applied_word::restorable
            << QStringList{QStringLiteral("a Black or White LUT (control panel), Initialize or Update Uniformity, "
                                          "Restore Calibration (Reset/Restore dock) writes it again"),
                           QStringLiteral("After Update Calibration or Reset to Factory Calibration only a new "
                                          "calibration of the display clears this.")};
        QTest::newRow("only a calibration clears it")
            << not_applied_word::reference_changed
            << QStringList{QStringLiteral("its colour reference was changed (Update Calibration or Reset to "
                                          "Factory Calibration), and the calibration kept for it was found through "
                                          "the former reference."),
                           QStringLiteral("it no longer brings the display to the target"),
                           QStringLiteral("calibrate it again.")};
    }
    void the_tooltips_say_what_clears_the_word()
    {
        QFETCH(not_applied_word, word);
        QFETCH(QStringList, told);
        headless_controller wall;
        wall.create_wall(1, 1);
        CAdjustValue record;
        record.SetCalibrationDateTime(QDateTime(QDate(2024, 2, 1), QTime(9, 0), Qt::UTC));
        wall.store_record(0, record, kModel, QStringLiteral("WALL-0"));
        not_held().set_word(kModel, QStringLiteral("WALL-0"), word);
        const wall_display display = read_wall_displays(wall.layout(), wall.records(), &not_held()).first();

        const CTargetValue target;
        tile_inputs inputs;
        inputs.record = &display.record;
        inputs.target = &target;
        inputs.not_held = &not_held();
        const tile_view tile = tile_view_of(display.item, inputs);
        QCOMPARE(tile.status_text, calibration_not_held_text());
        QString summary;
        for (const std::optional<summary_cell> &cell : build_summary_row(display, target, {}).connection)
            if (cell && cell->text == calibration_not_held_text().replace(QLatin1Char('\n'), QLatin1Char(' ')))
                summary = cell->tooltip;
        for (const QString &text : told) {
            QVERIFY2(tile.tooltip.contains(text.toHtmlEscaped()), qPrintable(tile.tooltip));
            QVERIFY2(summary.contains(text), qPrintable(summary));
        }
    }

    // A list whose file could not be read is lost: the start says so in a
    // box that outlasts any countdown by far, and in the log.
    void an_unread_list_is_said_until_closed_data()
    {
        QTest::addColumn<held_calibration_list>("list");
        QTest::newRow("not applied") << held_calibration_list::not_applied;
        QTest::newRow("runs under way") << held_calibration_list::runs_under_way;
    }
    void an_unread_list_is_said_until_closed()
    {
        QFETCH(held_calibration_list, list);
        main_window_fixture fixture;
        const QString path = list == held_calibration_list::not_applied ? held_calibration_store::default_path()
                                                                        : held_calibration_store::runs_under_way_path();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile damaged(path);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a list of displays");
        damaged.close();
        fixture.wall().restart();
        const held_calibration_store &read =
            list == held_calibration_list::not_applied ? not_held() : g_master->getRunsUnderWay()->last_run();
        const QString text = held_calibration_file_refused_text(list, read);
        QVERIFY(!text.isEmpty());

        // Twice the minute a countdown gives a box, on ticks of the same
        // timer as a countdown's.
        constexpr int kTwoMinutes = 120;
        int ticks = 0;
        QString seen;
        QTimer clock;
        clock.setInterval(wait_service::timer_interval_ms(1000));
        connect(&clock, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || ++ticks < kTwoMinutes)
                return;
            seen = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        clock.start();
        const logged_lines log;
        report_unread_held_calibration_files(not_held(), g_master->getRunsUnderWay()->last_run());
        QCOMPARE(seen, text);
        QCOMPARE(log.warnings(), QStringList{text});
    }

    // Said in the status bar, once for a run of failures, and again when the
    // list is written again; never in a box.
    void a_list_that_cannot_be_written_is_said_once_and_when_back()
    {
        main_window_fixture fixture;
        Tessaline &window = fixture.window();
        kept_files_label *warning = kept_files_notice(window);
        QVERIFY(warning);
        QVERIFY(warning->isHidden());
        const QString path = not_held().path();
        const QString cannot = full_disk_text(path);
        modal_box_answerer boxes;
        const logged_lines log;
        {
            const full_disk disk;
            for (int display = 0; display < 3; ++display) {
                not_held().set_word(kModel, QStringLiteral("WALL-%1").arg(display), not_applied_word::restorable);
                QCOMPARE(not_held().wait_for_file(), int(kSaveFileWriteFailed));
            }
            QTRY_COMPARE(kept_files_told(*warning), cannot);
            QCOMPARE(warning->text(), full_disk_line());
            QVERIFY(!warning->isHidden());
        }
        not_held().set_word(kModel, QStringLiteral("WALL-0"), not_applied_word::none);
        QCOMPARE(not_held().wait_for_file(), 0);
        QTRY_VERIFY(warning->isHidden());
        QCOMPARE(window.statusBar()->currentMessage(),
                 held_calibration_file_written_again_text(held_calibration_list::not_applied, path));
        QCOMPARE(log.warnings(), QStringList{cannot});
        QCOMPARE(boxes.seen().size(), 0);
    }

    // A list whose failure stands fails again for another reason (the disk
    // freed, the folder made read-only): the line and the tooltip give the
    // reason that holds now, the log has it once as news, and nothing is
    // warned again.
    void a_new_reason_shows_without_a_new_warning()
    {
        main_window_fixture fixture;
        Tessaline &window = fixture.window();
        kept_files_label *warning = kept_files_notice(window);
        QVERIFY(warning);
        const QString path = not_held().path();
        const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
        const QString cannot =
            held_calibration_file_unwritten_text(held_calibration_list::not_applied, path, denied);
        modal_box_answerer boxes;
        const logged_lines log;
        {
            const full_disk disk;
            not_held().set_word(kModel, QStringLiteral("WALL-0"), not_applied_word::restorable);
            QCOMPARE(not_held().wait_for_file(), int(kSaveFileWriteFailed));
            QTRY_COMPARE(kept_files_told(*warning), full_disk_text(path));
        }
        const full_disk refusing(EACCES);
        for (int display = 1; display < 3; ++display) {
            not_held().set_word(kModel, QStringLiteral("WALL-%1").arg(display), not_applied_word::restorable);
            QCOMPARE(not_held().wait_for_file(), int(kSaveFileWriteFailed));
        }
        QTRY_COMPARE(kept_files_told(*warning), cannot);
        QCOMPARE(warning->text(), QStringLiteral("1 file the program keeps cannot be written: ") + denied);
        QCOMPARE(log.warnings(), QStringList{full_disk_text(path)});
        QCOMPARE(log.prefixed(), QStringList{cannot});
        QCOMPARE(boxes.seen().size(), 0);
    }

    // A failure before the window was made (at start, say) stands in its
    // status bar from the first.
    void a_failure_before_the_window_is_said_by_it()
    {
        main_window_fixture fixture;
        {
            const full_disk disk;
            not_held().set_word(kModel, QStringLiteral("WALL-0"), not_applied_word::restorable);
            QCOMPARE(not_held().wait_for_file(), int(kSaveFileWriteFailed));
        }
        kept_files_label *warning = kept_files_notice(fixture.window());
        QVERIFY(warning);
        QCOMPARE(kept_files_told(*warning), full_disk_text(not_held().path()));
        QCOMPARE(warning->text(), full_disk_line());
        QVERIFY(!warning->isHidden());
    }

    // A link put in a list's place while the program runs goes aside, said
    // as a link; the file it leads to is not touched.
    void a_link_found_while_running_is_said()
    {
        main_window_fixture fixture;
        Tessaline &window = fixture.window();
        const QString path = g_master->getRunsUnderWay()->last_run().path();
        const QString elsewhere = fixture.wall().home_folder() + QStringLiteral("/elsewhere.dat");
        QFile theirs(elsewhere);
        QVERIFY(theirs.open(QIODevice::WriteOnly));
        theirs.write("theirs");
        theirs.close();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(QFile::link(elsewhere, path));

        QCOMPARE(g_master->getRunsUnderWay()->note_start(kModel, QStringLiteral("WALL-0")), 0);
        kept_files_label *warning = kept_files_notice(window);
        const QString said = held_calibration_file_set_aside_text(held_calibration_list::runs_under_way, path,
                                                                  path + QStringLiteral(".unreadable"),
                                                                  aside_entry_kind::link, elsewhere);
        QTRY_COMPARE(kept_files_told(*warning), said);
        QCOMPARE(warning->text(), QStringLiteral("1 file set aside"));
        QVERIFY(!warning->isHidden());
        QVERIFY(said.contains(QStringLiteral("was a symbolic link to")));
        QVERIFY(theirs.open(QIODevice::ReadOnly));
        QCOMPARE(theirs.readAll(), QByteArray("theirs"));
        QVERIFY(!QFileInfo(path).isSymLink());
    }
};

QTEST_MAIN(tst_held_calibration_said)
#include "tst_held_calibration_said.moc"
