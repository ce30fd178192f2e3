// The main window on a real (virtual) X screen of a laptop's or a desktop's
// size, along the steps of a wall's road that change its contents: it stays
// inside the screen's free area, its docks never lie on one another, the
// docks in view on the right show whole, the Actions dock shows every step
// without scrolling, the dock columns keep their widths as the wall is
// measured and calibrated, and every button a dock shows can be reached with
// the mouse; the Summary window opens showing as much of the wall as fits.
#include "app/window/information_dialog_host.h"
#include "calibration/ui/KQ_main_controller_dock_widget.h"
#include "controller/MasterControl.h"
#include "controller/held_calibration_store.h"
#include "controller/layout_manager.h"
#include "controller/master_globals.h"
#include "dialogs/KQ_Information_Dialog.h"
#include "jobs/ui/KQ_multithreaded_operation_progress_dialog.h"
#include "tests/app/e2e/docks_in_view.h"
#include "tests/app/e2e/wall_road_fixture.h"
#include "tests/app/window/progress_dialog_watch.h"
#include "tests/dialogs/modal_answer.h"
#include "tests/support/rect_text.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMessageBox>
#include <QPair>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kColumns = 3;
constexpr int kRows = 3;
// Long enough for a machine busy with other test suites.
constexpr int kStepPatienceMs = 300000;
// Of the Summary window's two tables of a 3 x 3 wall, on the smallest screen.
constexpr int kSummaryRowsAtLeast = 8;
constexpr int kProgressPollMs = 50;
// The dialog grows in a step or two (its resize, the table's layout that
// follows, the dialog's answer to it); a few more for a busy machine.
constexpr int kSettleRounds = 10;

QString describe(const QWidget &widget)
{
    return QStringLiteral("%1 \"%2\"").arg(widget.objectName(), widget.property("text").toString());
}

// The button is what the mouse finds at its centre, and it goes down under a
// press there; the release lands away from it, so nothing is run.
void check_reachable(Tessaline &window, QDockWidget &dock, QPushButton &button, const QString &step)
{
    if (auto *scroll = qobject_cast<QScrollArea *>(dock.widget()))
        scroll->ensureWidgetVisible(&button, 0, 0);
    QCoreApplication::processEvents();
    const QPoint centre = button.mapToGlobal(button.rect().center());
    const QString what = QStringLiteral("%1: %2 of dock %3").arg(step, describe(button), dock.objectName());
    QWidget *found = QApplication::widgetAt(centre);
    QVERIFY2(found == &button || button.isAncestorOf(found),
             qPrintable(QStringLiteral("%1 is covered by %2").arg(what, found ? describe(*found) : QStringLiteral("nothing"))));
    QWindow *handle = window.windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, handle->mapFromGlobal(centre));
    const bool down = button.isDown();
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QVERIFY2(down, qPrintable(what + QStringLiteral(" does not answer a press")));
}

// Every step of the Actions dock shows, down to its last button, without
// scrolling.
void check_actions_in_view(Tessaline &window, const QString &step)
{
    QDockWidget *dock = window.dock(kActionsDock);
    auto *scroll = qobject_cast<QScrollArea *>(dock->widget());
    QVERIFY(scroll);
    scroll->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    // A scroll bar, even one with nothing to scroll, narrows every button.
    QVERIFY2(!scroll->verticalScrollBar()->isVisible(),
             qPrintable(QStringLiteral("%1: the Actions dock shows a scroll bar over a range of %2 pixels")
                            .arg(step)
                            .arg(scroll->verticalScrollBar()->maximum())));
    const QRect seen = scroll->viewport()->rect();
    for (QAbstractButton *button : scroll->widget()->findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(scroll->widget()))
            continue;
        const QRect place(button->mapTo(scroll->viewport(), QPoint(0, 0)), button->size());
        QVERIFY2(seen.contains(place),
                 qPrintable(QStringLiteral("%1: %2 lies at %3, out of the Actions dock's %4")
                                .arg(step, describe(*button), rect_text(place), rect_text(seen))));
    }
}

// The height the Actions dock's content shows: down to its lowest control.
int shown_height(const QWidget &content)
{
    int lowest = 0;
    for (QWidget *child : content.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(&content))
            lowest = qMax(lowest, child->geometry().bottom() + 1);
    return lowest + content.layout()->contentsMargins().bottom();
}

// On a window only as tall as the Actions dock's controls (a laptop's, under
// a window manager's title bar), the dock shows them without a scroll bar: it
// asks for no room it leaves empty.
void check_actions_in_least_room(Tessaline &window, const QString &step)
{
    constexpr int kSlack = 8;
    const QRect kept = window.geometry();
    auto *scroll = qobject_cast<QScrollArea *>(window.dock(kActionsDock)->widget());
    QVERIFY(scroll);
    const int need = shown_height(*scroll->widget());
    window.resize(kept.width(), kept.height() - (scroll->viewport()->height() - need - kSlack));
    QTest::qWait(50);
    QGuiApplication::sync();
    QCoreApplication::processEvents();
    const QString where = QStringLiteral("%1, the dock %2 pixels tall for controls %3 pixels tall")
                              .arg(step)
                              .arg(scroll->viewport()->height())
                              .arg(need);
    QVERIFY2(scroll->viewport()->height() <= need + kSlack, qPrintable(where + QStringLiteral(": the window did not shrink")));
    check_actions_in_view(window, where);
    window.setGeometry(kept);
    QTest::qWait(50);
    QGuiApplication::sync();
}

// The widths of the window's two dock columns: the wall view keeps its room.
QPair<int, int> column_widths(const Tessaline &window)
{
    int left = 0;
    int right = 0;
    for (QDockWidget *dock : docks_in_view(window))
        (window.dockWidgetArea(dock) == Qt::LeftDockWidgetArea ? left : right) = dock->width();
    return {left, right};
}

void check_column_widths(const Tessaline &window, const QPair<int, int> &kept, const QString &step)
{
    const QPair<int, int> now = column_widths(window);
    QVERIFY2(now == kept, qPrintable(QStringLiteral("%1: the dock columns are %2 and %3 pixels wide, were %4 and %5")
                                         .arg(step)
                                         .arg(now.first)
                                         .arg(now.second)
                                         .arg(kept.first)
                                         .arg(kept.second)));
}

void check_fits(Tessaline &window, const QString &step)
{
    QTest::qWait(50);
    // The window's and the docks' answers from a busy X server, in before
    // they are read.
    QGuiApplication::sync();
    const QRect screen = window.screen()->availableGeometry();
    QVERIFY2(screen.contains(window.frameGeometry()),
             qPrintable(QStringLiteral("%1: the window %2 leaves the screen %3")
                            .arg(step, rect_text(window.frameGeometry()), rect_text(screen))));
    check_actions_in_view(window, step);
    if (QTest::currentTestFailed())
        return;
    const QList<QDockWidget *> docks = docks_in_view(window);
    QVERIFY(!docks.isEmpty());
    const QStringList cut = docks_shown_short(window, Qt::RightDockWidgetArea);
    QVERIFY2(cut.isEmpty(),
             qPrintable(QStringLiteral("%1: docks shown short: %2").arg(step, cut.join(QStringLiteral(", ")))));
    for (int i = 0; i < docks.size(); ++i)
        for (int j = i + 1; j < docks.size(); ++j)
            QVERIFY2(!docks.at(i)->geometry().intersects(docks.at(j)->geometry()),
                     qPrintable(QStringLiteral("%1: docks %2 and %3 overlap")
                                    .arg(step, docks.at(i)->objectName(), docks.at(j)->objectName())));
    for (QDockWidget *dock : docks) {
        for (QPushButton *button : dock->findChildren<QPushButton *>()) {
            if (!button->isVisible() || !button->isEnabled())
                continue;
            check_reachable(window, *dock, *button, step);
            if (QTest::currentTestFailed())
                return;
        }
    }
}

// The rows of |table| shown whole.
int whole_rows(const QTableWidget &table);

// Looks at the operation progress dialog while it runs: the fewest of its
// job rows it showed whole, and whether it stayed inside the screen.
class progress_rows : public QObject
{
public:
    progress_rows()
    {
        connect(&m_poll, &QTimer::timeout, this, [this] { look(); });
        m_poll.start(kProgressPollMs);
    }
    int fewest_shown() const { return m_fewest; }
    bool inside_screen() const { return m_inside; }

private:
    void look()
    {
        auto *dialog = qobject_cast<KQ_multithreaded_operation_progress_dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        const auto *jobs = dialog->findChild<QTableWidget *>(QStringLiteral("job_tableWidget"));
        if (!jobs || jobs->rowCount() == 0)
            return;
        // The dialog follows a row or prompt that grows by asking for a
        // taller window, over a few turns of the event loop that a busy
        // machine makes slowly: a row short counts only once those turns
        // have run, the X server has answered, and two looks agree.
        const int shown = settled_rows(*jobs);
        if (shown == m_last)
            m_fewest = m_fewest < 0 ? shown : qMin(m_fewest, shown);
        m_last = shown;
        m_inside = m_inside && dialog->screen()->availableGeometry().contains(dialog->frameGeometry());
    }

    int settled_rows(const QTableWidget &jobs)
    {
        m_poll.stop();
        int shown = whole_rows(jobs);
        for (int round = 0; round < kSettleRounds && shown < jobs.rowCount(); ++round) {
            QGuiApplication::sync();
            shown = whole_rows(jobs);
        }
        m_poll.start();
        return shown;
    }

    QTimer m_poll;
    int m_fewest = -1;
    int m_last = -1;
    bool m_inside = true;
};

// The rows of |table| shown whole.
int whole_rows(const QTableWidget &table)
{
    int rows = 0;
    for (int row = 0; row < table.rowCount(); ++row)
        if (table.viewport()->rect().contains(table.visualRect(table.model()->index(row, 0))))
            ++rows;
    return rows;
}

// The Summary window, opened for the first time, shows as much of the wall
// as the screen has room for.
// The table's last column, the displays' status, shows whole without
// scrolling: it lies inside the table's view, and each of its cells is as
// wide as it asks to be (none reads "Calibratio...").
void check_status_column_whole(const QTableWidget &table, const QString &step)
{
    const int column = table.columnCount() - 1;
    const int left = table.columnViewportPosition(column);
    const int right = left + table.columnWidth(column);
    QVERIFY2(left >= 0 && right <= table.viewport()->width(),
             qPrintable(QStringLiteral("%1: the Status column lies at %2..%3 px, the view shows 0..%4")
                            .arg(step)
                            .arg(left)
                            .arg(right)
                            .arg(table.viewport()->width())));
    for (int row = 0; row < table.rowCount(); ++row) {
        const QTableWidgetItem *cell = table.item(row, column);
        const int needed = table.sizeHintForIndex(table.model()->index(row, column)).width();
        QVERIFY2(table.columnWidth(column) >= needed,
                 qPrintable(QStringLiteral("%1: the status \"%2\" of row %3 needs %4 px, its column has %5")
                                .arg(step, cell ? cell->text() : QString())
                                .arg(row + 1)
                                .arg(needed)
                                .arg(table.columnWidth(column))));
    }
}

void check_summary_window(Tessaline &window, int displays, const QString &step,
                          const QString &status = QString())
{
    KQ_Information_Dialog *summary = g_information_dialog ? g_information_dialog : create_information_dialog(window);
    window.findChild<QAction *>(QStringLiteral("action_Information_Window"))->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(summary));
    QCoreApplication::processEvents();
    QVERIFY(summary->screen()->availableGeometry().contains(summary->frameGeometry()));
    auto *connection = summary->findChild<QTableWidget *>(QStringLiteral("connection_summary_tableWidget"));
    auto *calibration = summary->findChild<QTableWidget *>(QStringLiteral("calibration_summary_tableWidget"));
    QCOMPARE(connection->rowCount(), displays);
    const int shown = whole_rows(*connection) + whole_rows(*calibration);
    QVERIFY2(shown >= kSummaryRowsAtLeast, qPrintable(QStringLiteral("%1 rows shown").arg(shown)));
    if (!status.isEmpty())
        QCOMPARE(connection->item(0, connection->columnCount() - 1)->text(), status);
    check_status_column_whole(*connection, step);
    summary->close();
}

} // namespace

class tst_window_on_screen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
                 "runs on an X server (xvfb-run), where windows take real screen geometry");
    }
    void cleanup() { cancel_pending_modal_answers(); }

    void stays_inside_the_screen_along_the_road();
};

void tst_window_on_screen::stays_inside_the_screen_along_the_road()
{
    wall_road road;
    QVERIFY2(road.build_lan_wall(kColumns, kRows, {QByteArrayLiteral("VW-5530Q")}), qPrintable(road.error()));
    QVERIFY2(road.attach_sensor(), qPrintable(road.error()));
    Tessaline &window = road.window();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    check_fits(window, QStringLiteral("first start"));
    QVERIFY(!QTest::currentTestFailed());
    // The rest on a window that fills the screen, where growing would push
    // its bottom off the screen.
    window.setGeometry(window.screen()->availableGeometry());
    check_fits(window, QStringLiteral("filling the screen"));
    QVERIFY(!QTest::currentTestFailed());

    road::describe_wall(window, road.description());
    QVERIFY(!QTest::currentTestFailed());
    check_fits(window, QStringLiteral("after the Layout Wizard"));
    QVERIFY(!QTest::currentTestFailed());

    QTemporaryDir files;
    const QString project = files.filePath(QStringLiteral("screen.tslw"));
    road.app().answer_file_dialog(project);
    road::trigger(window, "actionSave_Project_As");
    QVERIFY(QFile::exists(project));

    KQ_main_controller_dock_widget &actions = *window.controller_dock();
    {
        progress_dialog_watch watch(kStepPatienceMs);
        road::click(actions, "verify_displays_pushButton");
        QCOMPARE(watch.closed_by_watch(), 0);
    }
    check_fits(window, QStringLiteral("after Verify"));
    QVERIFY(!QTest::currentTestFailed());
    const QPair<int, int> columns = column_widths(window);
    {
        progress_dialog_watch watch(kStepPatienceMs);
        modal_box_answerer boxes({QMessageBox::Yes, QMessageBox::Ok});
        progress_rows rows;
        road::click(actions, "measure_all_display_pushButton");
        QCOMPARE(watch.closed_by_watch(), 0);
        QVERIFY2(rows.inside_screen(), "the progress dialog leaves the screen");
        QCOMPARE(rows.fewest_shown(), kColumns * kRows);
    }
    check_fits(window, QStringLiteral("after Measure"));
    QVERIFY(!QTest::currentTestFailed());
    check_column_widths(window, columns, QStringLiteral("after Measure"));
    QVERIFY(!QTest::currentTestFailed());
    check_summary_window(window, kColumns * kRows, QStringLiteral("after Measure"));
    QVERIFY(!QTest::currentTestFailed());
    {
        progress_dialog_watch watch(kStepPatienceMs);
        modal_box_answerer boxes({QMessageBox::Yes});
        progress_rows rows;
        road::click(actions, "calibrate_all_display_pushButton");
        QCOMPARE(watch.closed_by_watch(), 0);
        QVERIFY2(rows.inside_screen(), "the calibration's progress dialog leaves the screen");
        QCOMPARE(rows.fewest_shown(), kColumns * kRows);
    }
    check_fits(window, QStringLiteral("after Calibrate"));
    QVERIFY(!QTest::currentTestFailed());
    check_column_widths(window, columns, QStringLiteral("after Calibrate"));
    QVERIFY(!QTest::currentTestFailed());

    // Displays that a stopped job left without their calibration lengthen
    // Step 4's status; it takes a second line rather than the wall's room.
    for (int index = 0; index < 3; ++index) {
        display_layout_item item;
        g_master->getLayoutManager()->get_item(index, item);
        g_master->getHeldCalibrations()->set_word(item.model_name, item.serial_number, not_applied_word::restorable);
    }
    actions.updateControlsStatus();
    QCoreApplication::processEvents();
    QVERIFY(road::named<QLabel>(actions, "calibrate_display_status_label")->text().contains(QStringLiteral("not applied")));
    check_fits(window, QStringLiteral("with displays not holding their calibration"));
    QVERIFY(!QTest::currentTestFailed());
    check_column_widths(window, columns, QStringLiteral("with displays not holding their calibration"));
    QVERIFY(!QTest::currentTestFailed());
    check_actions_in_least_room(window, QStringLiteral("with displays not holding their calibration"));
    QVERIFY(!QTest::currentTestFailed());
    check_summary_window(window, kColumns * kRows, QStringLiteral("with displays not holding their calibration"),
                         QStringLiteral("Calibration not applied"));
    QVERIFY(!QTest::currentTestFailed());

    {
        modal_box_answerer boxes({QMessageBox::Discard});
        road::trigger(window, "actionNew_Project");
    }
    check_fits(window, QStringLiteral("after New Project"));
    QVERIFY(!QTest::currentTestFailed());

    {
        modal_box_answerer boxes({QMessageBox::Discard});
        road.app().answer_file_dialog(project);
        road::trigger(window, "actionOpen_Project");
    }
    check_fits(window, QStringLiteral("after Open"));
}

QTEST_MAIN(tst_window_on_screen)
#include "tst_window_on_screen.moc"
