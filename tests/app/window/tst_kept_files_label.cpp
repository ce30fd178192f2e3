// The status bar's notice of the files the program keeps, on a real
// (virtual) X screen of a laptop's size: however many files cannot be
// written and however long their notices, it stays one line, so the wall
// view and the docks keep their room; the whole of each is in its tooltip.
#include "app/window/kept_file_words.h"
#include "controller/held_calibration_runs.h"
#include "controller/held_calibration_store.h"
#include "controller/master_globals.h"
#include "kept_files_told.h"
#include "main_window_fixture.h"
#include "window_on_screen.h"
#include "shell/own_file.h"
#include "shell/save_file.h"
#include "tests/support/rect_text.h"

#include <QDir>
#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QtTest>

#include <cerrno>
#include <cstring>

namespace {

const QString kModel = QStringLiteral("VW-5520L");

} // namespace

class tst_kept_files_label : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
                 "runs on an X server (xvfb-run), where windows take real screen geometry");
    }
    void cleanup() { set_own_file_check({}); }
    void three_long_notices_stay_one_line();
};

// Both lists on a full disk and the backups' folder a file: three notices
// of some 250 characters each, for two reasons.
void tst_kept_files_label::three_long_notices_stay_one_line()
{
    main_window_fixture fixture;
    const QString project = fixture.projects_folder() + QStringLiteral("wall.tslw");
    QVERIFY(show_saved_wall(fixture, project));
    Tessaline &window = fixture.window();
    kept_files_label *label = kept_files_notice(window);
    QVERIFY(label);
    QVERIFY(label->isHidden());
    const int barHeight = window.statusBar()->height();
    const QRect wallView = window.centralWidget()->geometry();
    const QRect actions = window.dock(kActionsDock)->geometry();
    const int minimumWidth = window.minimumSizeHint().width();

    held_calibration_store &notApplied = *g_master->getHeldCalibrations();
    held_calibration_runs &runs = *g_master->getRunsUnderWay();
    set_own_file_check([](const QString &) { return ENOSPC; });
    notApplied.set_word(kModel, QStringLiteral("WALL-0"), not_applied_word::restorable);
    QCOMPARE(notApplied.wait_for_file(), int(kSaveFileWriteFailed));
    QCOMPARE(runs.note_start(kModel, QStringLiteral("WALL-0")), int(kSaveFileWriteFailed));
    const QString backups = QDir::cleanPath(fixture.backups_folder());
    QVERIFY(QDir(backups).removeRecursively());
    QFile inPlace(backups);
    QVERIFY(inPlace.open(QIODevice::WriteOnly));
    inPlace.close();
    window.save_backup_file();

    const QString full = QString::fromLocal8Bit(std::strerror(ENOSPC));
    const QString notADirectory = QString::fromLocal8Bit(std::strerror(ENOTDIR));
    const QStringList whole{
        kept_file_unwritten_text(kept_file_kind::not_applied_list, notApplied.path(), full),
        kept_file_unwritten_text(kept_file_kind::runs_under_way_list, runs.last_run().path(), full),
        kept_file_unwritten_text(kept_file_kind::backup_copies, project, notADirectory),
    };
    QTRY_COMPARE(kept_files_told(*label), whole.join(QLatin1Char('\n')));
    for (const QString &named :
         {QDir::toNativeSeparators(notApplied.path()), QDir::toNativeSeparators(runs.last_run().path()),
          QStringLiteral("wall.tslw"), full, notADirectory})
        QVERIFY2(label->toolTip().contains(named), qPrintable(named));
    settle_window();
    QVERIFY(label->isVisible());

    // One line high, and nothing around it gives up room.
    const int line = label->fontMetrics().lineSpacing();
    QVERIFY2(label->height() < 2 * line,
             qPrintable(QStringLiteral("%1 px for lines of %2").arg(label->height()).arg(line)));
    QCOMPARE(window.statusBar()->height(), barHeight);
    QCOMPARE(rect_text(window.centralWidget()->geometry()), rect_text(wallView));
    QCOMPARE(rect_text(window.dock(kActionsDock)->geometry()), rect_text(actions));
    QCOMPARE(label->text(), QStringLiteral("3 files the program keeps cannot be written, for different reasons"));

    // Nor wider than the window may be: at its narrowest the line is cut short.
    QVERIFY2(
        window.minimumSizeHint().width() <= minimumWidth,
        qPrintable(
            QStringLiteral("%1 px, %2 without the notice").arg(window.minimumSizeHint().width()).arg(minimumWidth)));
    QVERIFY(window.frameGeometry().width() <= window.screen()->availableGeometry().width());
    window.resize(minimumWidth, window.height());
    settle_window();
    QCOMPARE(window.width(), minimumWidth);
    QVERIFY2(label->height() < 2 * line,
             qPrintable(QStringLiteral("%1 px for lines of %2").arg(label->height()).arg(line)));
    QCOMPARE(window.statusBar()->height(), barHeight);
    QVERIFY2(window.statusBar()->rect().contains(label->geometry()), qPrintable(rect_text(label->geometry())));
}

QTEST_MAIN(tst_kept_files_label)
#include "tst_kept_files_label.moc"
