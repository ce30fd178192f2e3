/*
 * Builds the program's main window through main_window_fixture and checks it as built. The tests
 * cover actions, menus, the first-start layout and target, the docks and their tabs, the status
 * bar, and geometry and dock state kept in preferences for a new window. They also cover the exit
 * prompt and the shutdown mark, which tells a start whether the previous run ended cleanly. Each
 * test gets a fresh fixture in init; cleanup restores the config folder's permissions and clears
 * the own-file check before dropping it, so one test's faked write errors stay with it. Boxes are
 * answered by modal_box_answerer and warnings caught by logged_lines, so nothing waits on a user.
 * The settings-file tests put pipes, folders or random bytes in the file's place and use watchdogs
 * to show that the window never waits on them.
 */
#include "app/window/main_window_docks.h"
#include "colour/CMonitorTracker.h"
#include "controller/MasterControl.h"
#include "controller/layout_manager.h"
#include "display_protocol/basic_monitor.h"
#include "jobs/QueryThreadPool.h"
#include "kept_files_told.h"
#include "logged_lines.h"
#include "main_window_fixture.h"
#include "shell/own_file.h"
#include "shell/preferences.h"
#include "tests/support/modal_box_answerer.h"
#include "tests/support/special_files.h"
#include "tests/support/test_program_child.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <optional>

#include <unistd.h>

namespace {

QAction *action(Tessaline &window, const QString &name)
{
    // findChild returns the first match or null, and callers mostly dereference the result at
    // once.
    return window.findChild<QAction *>(name);
}

QMenu *menu(Tessaline &window, const QString &name)
{
    return window.findChild<QMenu *>(name);
}

// A menu's entries: object names, "-" for a separator, toggle actions by text.
QStringList entries(QMenu *menu)
{
    QStringList names;
    // Separators give "-", named actions give their object name, and unnamed ones give "toggle:"
    // plus their text. The Connection dock's toggle, for example, gives "toggle:Connection".
    for (QAction *entry : menu->actions()) {
        if (entry->isSeparator())
            names.append(QStringLiteral("-"));
        else if (!entry->objectName().isEmpty())
            names.append(entry->objectName());
        else
            names.append(QStringLiteral("toggle:") + entry->text());
    }
    return names;
}

QLabel *status_label(Tessaline &window, int index)
{
    // Only the status bar's direct child labels count, in child order: index 0 is the port label
    // and index 1 the operations counter. An index past the end gives null.
    const QList<QLabel *> labels = window.statusBar()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    return index < labels.size() ? labels.at(index) : nullptr;
}

// The tab bar holding a tab titled |title|, and its current tab's title.
QString front_tab_beside(Tessaline &window, const QString &title)
{
    // Returns the current title of the first tab bar holding |title|. A dock that is not tabbed is
    // found in no bar and gives an empty string.
    for (QTabBar *bar : window.findChildren<QTabBar *>()) {
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabText(i) == title)
                return bar->tabText(bar->currentIndex());
        }
    }
    return QString();
}

QString system_reason(int error)
{
    // The system's text for the error number, decoded as local 8-bit, as the program's notices
    // quote it.
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

// The main window as the program builds it: form, docks, status bar, window
// layout kept across windows, closing, and the shutdown mark.
class tst_main_window : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void actions_data();
    void actions();
    void menus();
    void first_start();
    void docks_data();
    void docks();
    void docks_tabbed_at_first_start();
    void opening_a_project_keeps_the_docks_as_arranged();
    void floated_dock_takes_its_size_hint_data();
    void floated_dock_takes_its_size_hint();
    void geometry_and_dock_layout_survive_a_new_window();
    void exit_asks_to_save_a_modified_project();
    void exit_closes_an_unmodified_project_at_once();
    void save_is_enabled_only_when_modified();
    void status_bar_shows_port_and_job_counts();
    void selection_reaches_the_layout();
    void scale_main_view_follows_the_preferences();
    void shutdown_mark_lasts_as_long_as_the_window();
    void refused_settings_file_is_said_and_starts_unclean();
    void settings_file_in_the_way_holds_no_window_data();
    void settings_file_in_the_way_holds_no_window();
    void a_mark_that_cannot_be_written_is_said_data();
    void a_mark_that_cannot_be_written_is_said();

private:
    // Created anew in init and destroyed in cleanup, so no window, preferences or mark carry over
    // between tests.
    std::unique_ptr<main_window_fixture> m_fixture;
};

void tst_main_window::init()
{
    m_fixture = std::make_unique<main_window_fixture>();
}

void tst_main_window::cleanup()
{
    // A test's read-only config folder goes with its home.
    QFile::setPermissions(QFileInfo(shutdown_marker::settings_file_path()).absolutePath(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Clears any faked write error, so later tests write files for real.
    set_own_file_check({});
    m_fixture.reset();
}

void tst_main_window::actions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("icon");
    QTest::addColumn<bool>("checkable");

    // checkable defaults to false; only the Summary and Scale Main View rows pass true.
    const auto row = [](const char *name, const char *caption, const char *shortcut, bool icon,
                        bool checkable = false) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(caption)
                            << QString::fromLatin1(shortcut) << icon << checkable;
    };
    row("actionNew_Project", "New Project", "Ctrl+N", true);
    row("actionOpen_Project", "Open Project...", "Ctrl+O", true);
    row("actionSave_Project", "Save Project", "Ctrl+S", true);
    row("actionSave_Project_As", "Save Project As...", "", true);
    row("actionGenerate_ICC_Display_Profile", "Generate ICC Display Profile...", "", true);
    row("actionExit", "Exit", "", false);
    row("actionPreferences", "Preferences...", "", true);
    row("actionLayout", "Layout Wizard...", "Ctrl+L", true);
    row("actionSet_Calibration_Order", "Calibration Order...", "", true);
    row("actionTile_Matrix_Wizard", "Tile Matrix Wizard...", "", true);
    row("actionTarget", "Calibration Target...", "Ctrl+T", true);
    row("actionCalibration_Target_Offset", "Calibration Target Offset...", "", true);
    row("actionDisplay_Settings", "Display Settings...", "Ctrl+D", true);
    row("action_Information_Window", "Summary", "Ctrl+I", false, true);
    row("actionZoom_main_view", "Scale Main View", "", false, true);
    row("actionVerify_Monitor_Firmware", "Verify Monitor Firmware...", "", false);
    row("actionVerify_RS232_COM_Port", "Verify RS232 COM Port...", "", false);
    row("actionUpdate_Factory_Color_Calibration", "Update Factory Color Calibration...", "", false);
    row("actionAbout", "About...", "", true);
    row("actionCheck_for_updates", "Check for updates...", "", true);
    row("actionUser_s_Guide", "User's Guide", "", false);
    row("actionResetMeasurementsSelected", "Selected", "", false);
    row("actionResetMeasurementsAll", "All", "", false);
    row("actionResetCalibrationSelected", "Selected", "", false);
    row("actionResetCalibrationAll", "All", "", false);
    row("actionRestoreCalibrationSelected", "Selected", "", false);
    row("actionRestoreCalibrationAll", "All", "", false);
}

void tst_main_window::actions()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(bool, icon);
    QFETCH(bool, checkable);

    QAction *found = action(m_fixture->window(), name);
    QVERIFY(found);
    QCOMPARE(found->text(), caption);
    // An empty shortcut string makes an empty QKeySequence, so actions listed without a shortcut
    // must have none.
    QCOMPARE(found->shortcut(), QKeySequence(shortcut));
    // The icon column says whether the action has a non-null icon at all; the image itself is not
    // compared.
    QCOMPARE(!found->icon().isNull(), icon);
    QCOMPARE(found->isCheckable(), checkable);
}

void tst_main_window::menus()
{
    Tessaline &window = m_fixture->window();
    QStringList bar;
    // entry->menu() is dereferenced, so every menu bar entry must open a submenu.
    for (QAction *entry : window.menuBar()->actions())
        bar.append(entry->menu()->objectName() + QLatin1Char('=') + entry->text());
    QCOMPARE(bar, QStringList({"menu_File=&File", "menuEdit=Edit", "menuView=View", "menuTools=Tools",
                               "menuHelp=Help"}));

    QCOMPARE(entries(menu(window, "menu_File")),
             QStringList({"actionNew_Project", "actionOpen_Project", "actionSave_Project", "actionSave_Project_As",
                          "actionGenerate_ICC_Display_Profile", "-", "action_recent_file_1", "action_recent_file_2",
                          "action_recent_file_3", "action_recent_file_4", "action_recent_file_5", "-",
                          "actionExit"}));
    QCOMPARE(entries(menu(window, "menuEdit")),
             QStringList({"actionPreferences", "actionLayout", "actionSet_Calibration_Order",
                          "actionTile_Matrix_Wizard", "actionTarget", "actionCalibration_Target_Offset",
                          "actionDisplay_Settings"}));
    QCOMPARE(entries(menu(window, "menuView")),
             QStringList({"action_Information_Window", "-", "actionZoom_main_view", "-", "toggle:Connection",
                          "toggle:Display Control", "toggle:Calibration Target", "toggle:Colorimeter",
                          "toggle:Display Measurements", "toggle:Test Pattern", "toggle:Reset/Restore"}));
    QCOMPARE(entries(menu(window, "menuTools")),
             QStringList({"actionVerify_Monitor_Firmware", "actionVerify_RS232_COM_Port",
                          "actionUpdate_Factory_Color_Calibration"}));
    QCOMPARE(entries(menu(window, "menuHelp")),
             QStringList({"actionAbout", "actionCheck_for_updates", "actionUser_s_Guide"}));

    // The reset and restore actions belong to no menu.
    for (QMenu *each : window.findChildren<QMenu *>()) {
        for (QAction *entry : each->actions())
            QVERIFY2(!entry->objectName().startsWith(QLatin1String("actionReset"))
                         && !entry->objectName().startsWith(QLatin1String("actionRestore")),
                     qPrintable(entry->objectName()));
    }
    // No project was opened yet: no recent-file entry shows.
    for (int i = 1; i <= 5; ++i)
        QVERIFY(!action(window, QStringLiteral("action_recent_file_%1").arg(i))->isVisible());
}

void tst_main_window::first_start()
{
    Tessaline &window = m_fixture->window();
    QCOMPARE(window.objectName(), QStringLiteral("TessalineClass"));
    // Larger than the form, inside the screen's free area.
    QVERIFY(window.width() > 600 && window.height() > 400);
    // The whole window rectangle must lie inside the screen's available area.
    QVERIFY(window.screen()->availableGeometry().contains(QRect(window.pos(), window.size())));
    QCOMPARE(window.windowTitle(), QStringLiteral("Tessaline - untitled.tslw[*]"));
    QVERIFY(!window.isWindowModified());
    QVERIFY(!window.windowIcon().isNull());
    QVERIFY(window.project_file_path().isEmpty());
    QVERIFY(!window.findChild<QToolBar *>(QStringLiteral("mainToolBar"))->isVisibleTo(&window));

    // Start layout: two LAN displays side by side, not modified.
    layout_manager &wall = m_fixture->wall().layout();
    int columns = 0;
    int rows = 0;
    QCOMPARE(wall.get_size(columns, rows), 2);
    QCOMPARE(columns, 2);
    QCOMPARE(rows, 1);
    display_layout_item first;
    QCOMPARE(wall.get_item(0, first), 0);
    QCOMPARE(first.connection_type, qint32(display_layout_item::kLan));
    QCOMPARE(first.connection_address, QStringLiteral("192.168.0.10"));
    QCOMPARE(first.monitor_id, 1);
    QVERIFY(!wall.is_modified());

    // Default target.
    const CTargetValue target = m_fixture->wall().controller().getTarget();
    QCOMPARE(target.GetName(), QStringLiteral("Default"));
    QCOMPARE(target.GetWhitePoint().GetKelvin(), quint16(10000));
    QCOMPARE(target.GetSpecifiedLuminance(), 500.0);
    QCOMPARE(target.GetGamma(), 2.2);
    QCOMPARE(target.GetIntensityMode(), int(CTargetValue::kIntensityMaximumMatching));
    QCOMPARE(target.GetGammaType(), int(CTargetValue::kGammaPower));
    QCOMPARE(target.GetValueA(), 0.0);

    // The central widget: a dark scroll area that resizes its view.
    auto *scroll = qobject_cast<QScrollArea *>(window.centralWidget());
    QVERIFY(scroll);
    QVERIFY(scroll->widgetResizable());
    QCOMPARE(scroll->backgroundRole(), QPalette::Dark);
    QCOMPARE(scroll->widget()->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(scroll->widget()->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
}

void tst_main_window::docks_data()
{
    QTest::addColumn<int>("dock");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("area");
    QTest::addColumn<int>("allowed");
    QTest::addColumn<int>("features");
    QTest::addColumn<bool>("toggle");

    const int leftRight = Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea;
    const int all = Qt::AllDockWidgetAreas;
    // The usual dock features: closable, movable and floatable.
    const int standard = QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                         | QDockWidget::DockWidgetFloatable;
    const int right = Qt::RightDockWidgetArea;
    QTest::newRow("1") << int(kConnectionDock) << "Connection" << "Connection" << right << leftRight << standard
                       << true;
    QTest::newRow("2") << int(kDisplayControlDock) << "Display Control" << "Display Control" << right << leftRight
                       << standard << true;
    QTest::newRow("3") << int(kCalibrationTargetDock) << "Calibration Target" << "CalibrationTarget" << right
                       << all << standard << true;
    QTest::newRow("4") << int(kColorimeterDock) << "Colorimeter" << "Colorimeter" << right << all << standard
                       << true;
    QTest::newRow("5") << int(kDisplayMeasurementsDock) << "Display Measurements" << "DisplayMeasurements"
                       << right << leftRight << standard << true;
    // The Actions dock starts on the left, can only float, and has no toggle in the View menu.
    QTest::newRow("6") << int(kActionsDock) << "Actions" << "Actions" << int(Qt::LeftDockWidgetArea) << leftRight
                       << int(QDockWidget::DockWidgetFloatable) << false;
    QTest::newRow("7") << int(kTestPatternDock) << "Test Pattern" << "TestPattern" << right << leftRight
                       << standard << true;
    QTest::newRow("8") << int(kResetDock) << "Reset/Restore" << "Reset" << right << leftRight << standard << true;
}

void tst_main_window::docks()
{
    QFETCH(int, dock);
    QFETCH(QString, title);
    QFETCH(QString, name);
    QFETCH(int, area);
    QFETCH(int, allowed);
    QFETCH(int, features);
    QFETCH(bool, toggle);

    Tessaline &window = m_fixture->window();
    // The data row holds the dock as an int, cast back to the enum here.
    QDockWidget *found = window.dock(main_window_dock(dock));
    QVERIFY(found);
    QCOMPARE(found->parent(), &window);
    QCOMPARE(found->windowTitle(), title);
    QCOMPARE(found->objectName(), name);
    QCOMPARE(int(window.dockWidgetArea(found)), area);
    QCOMPARE(int(found->allowedAreas()), allowed);
    QCOMPARE(int(found->features()), features);
    QCOMPARE(menu(window, "menuView")->actions().contains(found->toggleViewAction()), toggle);
    QWidget *content = window.dock_content(main_window_dock(dock));
    // The content widget may sit deeper inside the dock's widget, hence the ancestor check.
    QVERIFY(content && found->widget()->isAncestorOf(content));
    // Every dock's content uses Minimum size policies in both directions.
    QCOMPARE(content->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(content->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
}

void tst_main_window::docks_tabbed_at_first_start()
{
    Tessaline &window = m_fixture->window();
    // As the window builds them. Once shown, a screen too short for the
    // column has more of them tabbed (tst_first_window, tst_window_on_screen).
    QCOMPARE(window.tabifiedDockWidgets(window.dock(kConnectionDock)),
             QList<QDockWidget *>{window.dock(kDisplayControlDock)});
    QCOMPARE(window.tabifiedDockWidgets(window.dock(kCalibrationTargetDock)),
             QList<QDockWidget *>{window.dock(kDisplayMeasurementsDock)});
    QVERIFY(window.tabifiedDockWidgets(window.dock(kColorimeterDock)).isEmpty());

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.tabifiedDockWidgets(window.dock(kConnectionDock)),
             QList<QDockWidget *>{window.dock(kDisplayControlDock)});
    // After showing, the Calibration Target group may hold more docks, so only membership is
    // checked.
    QVERIFY(window.tabifiedDockWidgets(window.dock(kCalibrationTargetDock))
                .contains(window.dock(kDisplayMeasurementsDock)));
    // Connection is the front tab of the pair it shares with Display Control.
    QCOMPARE(front_tab_beside(window, QStringLiteral("Display Control")), QStringLiteral("Connection"));
}

// Opening a project shows the docks again: the tabs in front and the
// heights the user chose stay.
void tst_main_window::opening_a_project_keeps_the_docks_as_arranged()
{
    Tessaline &window = m_fixture->window();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(QDir().mkpath(m_fixture->projects_folder()));
    const QString path = m_fixture->projects_folder() + QStringLiteral("docks.tslw");
    // The answer is queued before the command, which then gets this path instead of showing a
    // dialog.
    m_fixture->answer_file_dialog(path);
    action(window, "actionSave_Project_As")->trigger();
    QVERIFY(QFile::exists(path));

    QDockWidget *settings = window.dock(kDisplayControlDock);
    // Brings Display Control to the front of its tab pair, in place of Connection.
    settings->raise();
    // Shrinks it by 30 px, so a reopened project that reset the heights would show.
    window.resizeDocks({settings}, {settings->height() - 30}, Qt::Vertical);
    // Lets the dock layout apply the raise and resize before they are measured.
    QCoreApplication::processEvents();
    const QString front = front_tab_beside(window, QStringLiteral("Calibration Target"));
    const int height = settings->height();

    m_fixture->answer_file_dialog(path);
    action(window, "actionOpen_Project")->trigger();
    QCOMPARE(window.project_file_path(), path);
    QCoreApplication::processEvents();
    // Display Control stays in front, and the other group's front tab and the chosen height are
    // unchanged.
    QCOMPARE(front_tab_beside(window, QStringLiteral("Connection")), QStringLiteral("Display Control"));
    QCOMPARE(front_tab_beside(window, QStringLiteral("Calibration Target")), front);
    QCOMPARE(settings->height(), height);
}

void tst_main_window::floated_dock_takes_its_size_hint_data()
{
    QTest::addColumn<int>("dock");
    // One row per dock, named after its object name in kMainWindowDocks.
    for (int i = 0; i < kDockCount; ++i)
        QTest::newRow(kMainWindowDocks[i].object_name) << i;
}

void tst_main_window::floated_dock_takes_its_size_hint()
{
    QFETCH(int, dock);
    Tessaline &window = m_fixture->window();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QDockWidget *floated = window.dock(main_window_dock(dock));
    // A size the dock's content can take, away from its size hint.
    const QSize other = QSize(377, 311).expandedTo(floated->minimumSizeHint()) + QSize(13, 17);
    floated->resize(other);
    floated->setFloating(true);
    // Floating, the dock takes its layout's size hint instead of the size it had.
    QCOMPARE(floated->size(), floated->layout()->sizeHint());

    // Going back into the window resizes nothing.
    floated->resize(other);
    // The signal is emitted directly, standing in for a return into the window; the size set just
    // before must stay.
    emit floated->topLevelChanged(false);
    QCOMPARE(floated->size(), other);
}

void tst_main_window::geometry_and_dock_layout_survive_a_new_window()
{
    Tessaline &first = m_fixture->window();
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    first.resize(900, 640);
    // Moves Colorimeter to the left area and hides Test Pattern; the second window must bring both
    // back.
    first.addDockWidget(Qt::LeftDockWidgetArea, first.dock(kColorimeterDock));
    first.dock(kTestPatternDock)->hide();
    QCoreApplication::processEvents();
    const QSize kept = first.size(); // no smaller than the docks' content allows
    // Closing stores geometry and dock state in the preferences, which new_window then reads.
    QVERIFY(first.close());
    QVERIFY(!m_fixture->preferences().GetMainWindowGeometry().isEmpty());
    QVERIFY(!m_fixture->preferences().GetMainWindowState().isEmpty());

    Tessaline &second = m_fixture->new_window();
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    // The offscreen screen is smaller than the kept window: it comes back
    // brought in as far as the docks allow. A kept window that fits the
    // screen comes back whole (tst_first_window, on real screens).
    QVERIFY(second.width() <= kept.width() && second.height() <= kept.height());
    QCOMPARE(second.dockWidgetArea(second.dock(kColorimeterDock)), Qt::LeftDockWidgetArea);
    QVERIFY(!second.dock(kTestPatternDock)->isVisible());
    QVERIFY(second.dock(kConnectionDock)->isVisibleTo(&second));
}

void tst_main_window::exit_asks_to_save_a_modified_project()
{
    Tessaline &window = m_fixture->window();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A new wall modifies the project, so Exit has to ask.
    m_fixture->wall().create_wall(3, 1);

    {
        // The first box is answered Cancel, which refuses the close.
        modal_box_answerer boxes({QMessageBox::Cancel});
        action(window, "actionExit")->trigger();
        QCOMPARE(boxes.seen().size(), 1);
        const modal_box_answerer::seen_box &box = boxes.seen().first();
        QCOMPARE(box.title, QStringLiteral("Tessaline"));
        QCOMPARE(box.text, QStringLiteral("The project has been modified.\nDo you want to save your changes?"));
        // The box offers exactly Save, Discard and Cancel.
        QCOMPARE(int(box.buttons), int(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel));
    }
    QVERIFY(window.isVisible());
    // A refused close keeps the window layout out of the preferences.
    QVERIFY(m_fixture->preferences().GetMainWindowGeometry().isEmpty());

    // Discard closes without saving, and only this accepted close stores the geometry.
    modal_box_answerer boxes({QMessageBox::Discard});
    action(window, "actionExit")->trigger();
    QCOMPARE(boxes.seen().size(), 1);
    QVERIFY(!window.isVisible());
    QVERIFY(!m_fixture->preferences().GetMainWindowGeometry().isEmpty());
}

void tst_main_window::exit_closes_an_unmodified_project_at_once()
{
    Tessaline &window = m_fixture->window();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // An answerer with no answers; the test then requires that no box appeared at all.
    modal_box_answerer boxes;
    action(window, "actionExit")->trigger();
    QVERIFY(!window.isVisible());
    QVERIFY(boxes.seen().isEmpty());
}

void tst_main_window::save_is_enabled_only_when_modified()
{
    Tessaline &window = m_fixture->window();
    QMenu *file = menu(window, "menu_File");
    QAction *save = action(window, "actionSave_Project");

    // The Save action is updated when the File menu is about to show, so the signal is emitted by
    // hand before each check.
    emit file->aboutToShow();
    QVERIFY(!save->isEnabled());

    // A change in the records marks the project modified and enables Save.
    m_fixture->wall().records().SetAdjustValue(monitor_tracker_item(QStringLiteral("P555"), QStringLiteral("1")));
    emit file->aboutToShow();
    QVERIFY(save->isEnabled());
    QVERIFY(window.isWindowModified());

    m_fixture->wall().records().SetModified(false);
    emit file->aboutToShow();
    QVERIFY(!save->isEnabled());

    // A modified layout alone enables Save too: either source is enough.
    m_fixture->wall().layout().set_modified(true);
    emit file->aboutToShow();
    QVERIFY(save->isEnabled());
}

void tst_main_window::status_bar_shows_port_and_job_counts()
{
    // The pool is handed to the controller before the window is built, so the window's counters
    // follow this pool's signals.
    auto *pool = new QueryThreadPool;
    m_fixture->wall().controller().setQueryThreadPool(pool);
    Tessaline &window = m_fixture->window();

    QLabel *port = status_label(window, 0);
    QLabel *operations = status_label(window, 1);
    QVERIFY(port && operations);
    QVERIFY(port->text().isEmpty());
    QCOMPARE(operations->text(), QStringLiteral("Operations [Running: 0 Queued: 0]"));
    QCOMPARE(operations->frameShape(), QFrame::Panel);
    QCOMPARE(operations->frameShadow(), QFrame::Sunken);

    // The two counts arrive on separate signals and both show in one label.
    emit pool->num_jobs_running(3);
    emit pool->num_pending_jobs(12);
    QCOMPARE(operations->text(), QStringLiteral("Operations [Running: 3 Queued: 12]"));

    // The monitor's com_port_changed signal sets the port label's text.
    emit m_fixture->wall().controller().getMonitor()->com_port_changed(QStringLiteral("COM3"));
    QCOMPARE(port->text(), QStringLiteral("COM3"));
}

void tst_main_window::selection_reaches_the_layout()
{
    Tessaline &window = m_fixture->window();
    QSignalSpy out(&window, &Tessaline::selection_changed_out);
    QSignalSpy controls(&window, &Tessaline::out_updateControlsStatus);
    // One call sets the selected index, passes it on once in selection_changed_out, makes it the
    // layout's current index and asks once for the controls to be updated.
    window.selection_changed(1);
    QCOMPARE(window.selected_display_index(), 1);
    QCOMPARE(out.size(), 1);
    QCOMPARE(out.first().first().toInt(), 1);
    QCOMPARE(m_fixture->wall().layout().get_current_index(), 1);
    QCOMPARE(controls.size(), 1);
}

void tst_main_window::scale_main_view_follows_the_preferences()
{
    // Set before the window exists, so the action's checked state is read from the preferences at
    // build time.
    m_fixture->preferences().SetExpandMainView(true);
    Tessaline &window = m_fixture->window();
    QAction *scale = action(window, "actionZoom_main_view");
    QVERIFY(scale->isChecked());
    // Triggering the action writes the preference. Building the central widget again then leaves
    // the action unchecked.
    scale->trigger();
    QVERIFY(!m_fixture->preferences().GetExpandMainView());
    window.create_central_widget();
    QVERIFY(!scale->isChecked());
}

void tst_main_window::shutdown_mark_lasts_as_long_as_the_window()
{
    // No mark before any window; creating one writes it, and a start that found none is not
    // unclean.
    QVERIFY(!shutdown_marker::read());
    Tessaline &first = m_fixture->window();
    QVERIFY(!first.previous_run_unclean());
    QVERIFY(shutdown_marker::read());
    // Closing the window clears the mark again.
    m_fixture->close_window();
    QVERIFY(!shutdown_marker::read());

    // A run that never destroyed its window leaves the mark for the next one.
    shutdown_marker::write(true);
    Tessaline &next = m_fixture->window();
    QVERIFY(next.previous_run_unclean());
    QVERIFY(shutdown_marker::read());
    // The settings file lies under the fixture's home folder, not the real user's.
    QVERIFY(shutdown_marker::settings_file_path().startsWith(m_fixture->wall().home_folder()));
}

// A named pipe in the settings file's place holds no window: it is set
// aside, said in a box and in the log, and the window starts as after a
// crash, its mark written to a file of its own before the box shows, so
// that a crash while the box stands is found by the next start.
void tst_main_window::refused_settings_file_is_said_and_starts_unclean()
{
    const QString path = shutdown_marker::settings_file_path();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    // A named pipe takes the settings file's place before the window starts.
    QVERIFY(make_special_file(special_file::named_pipe, path));
    modal_box_answerer boxes({QMessageBox::Ok});
    bool markedWhileSaid = false;
    // Runs while the box stands, before it is answered, and records whether the mark had already
    // been written.
    boxes.set_before_answer([&](int) { markedWhileSaid = shutdown_marker::read(); });
    // The warning must appear, or QtTest fails the test for a message it never got.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The settings file .* could not be read: "
                                                                         "Is a named pipe\\.")));
    {
        // The watchdog is scoped to the window's creation only.
        const pipe_watchdog watchdog(path);
        m_fixture->window();
        QVERIFY2(!watchdog.fired(), "the window waited on the named pipe");
    }
    QVERIFY(m_fixture->window().previous_run_unclean());
    QCOMPARE(boxes.seen().size(), 1);
    QCOMPARE(boxes.seen().first().icon, QMessageBox::Warning);
    QVERIFY2(boxes.seen().first().text.contains(QStringLiteral("Is a named pipe. It is kept as \"%1.unreadable\".")
                                                    .arg(path)),
             qPrintable(boxes.seen().first().text));
    // The set-aside file is still the same named pipe, now under the .unreadable name.
    QCOMPARE(int(file_type_at(path + QStringLiteral(".unreadable"))), int(S_IFIFO));
    QVERIFY2(markedWhileSaid, "the mark was not set while the box stood");
    QVERIFY(shutdown_marker::read());
}

void tst_main_window::settings_file_in_the_way_holds_no_window_data()
{
    QTest::addColumn<QString>("where"); // after the settings file's name
    QTest::addColumn<special_file>("kind");
    QTest::addColumn<bool>("random"); // 50 MB of random bytes in place of |kind|
    QTest::newRow("a named pipe at the file") << "" << special_file::named_pipe << false;
    QTest::newRow("a folder at the file") << "" << special_file::folder << false;
    QTest::newRow("a named pipe at its lock") << ".lock" << special_file::named_pipe << false;
    QTest::newRow("a folder at its lock") << ".lock" << special_file::folder << false;
    // With random true the kind column is not used: the bytes are written to a plain file instead.
    QTest::newRow("50 MB of random bytes at the file") << "" << special_file::folder << true;
}

// What stands at the settings file or at the lock file that the settings
// store of earlier builds took (which held the start and the exit for ever)
// holds neither the window's start nor its end: the file is set aside and
// said as the window comes, and the lock file is never touched.
void tst_main_window::settings_file_in_the_way_holds_no_window()
{
    QFETCH(QString, where);
    QFETCH(special_file, kind);
    QFETCH(bool, random);
    const QString path = shutdown_marker::settings_file_path();
    const QString place = path + where;
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QByteArray bytes;
    if (random) {
        // 50,000,000 bytes, filled as 12,500,000 quint32 values. The fixed seed 7 gives the same
        // bytes on every run.
        bytes.resize(50 * 1000 * 1000);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        QFile file(place);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    } else {
        QVERIFY(make_special_file(kind, place));
    }
    const mode_t type = file_type_at(place);
    // Only something at the settings file itself is said. Something at the lock is left alone and
    // not reported.
    const bool said = where.isEmpty();
    modal_box_answerer boxes({QMessageBox::Ok});
    const logged_lines log;
    {
        // Far past a window's start and end, which wait on nothing there.
        constexpr int kBoundMs = 20000;
        const pipe_watchdog pipe(place, kBoundMs);
        std::optional<lock_watchdog> lock;
        // The lock watchdog exists only for the lock rows; the pipe watchdog is always there.
        if (!said)
            lock.emplace(place, kBoundMs);
        Tessaline &window = m_fixture->window();
        // Setting the file aside makes the start count as unclean; an obstacle at the lock does
        // not.
        QCOMPARE(window.previous_run_unclean(), said);
        QVERIFY(shutdown_marker::read());
        m_fixture->close_window();
        QVERIFY2(!pipe.fired() && !(lock && lock->fired()), "the window waited on what stood there");
    }
    QVERIFY(!shutdown_marker::read());
    if (!said) {
        // The lock's obstacle keeps its type, because nothing touched it.
        QCOMPARE(file_type_at(place), type);
        QVERIFY(boxes.seen().isEmpty());
        QVERIFY(log.warnings().isEmpty());
        return;
    }
    const QString kept = path + QStringLiteral(".unreadable");
    QCOMPARE(file_type_at(kept), type);
    QCOMPARE(boxes.seen().size(), 1);
    QCOMPARE(boxes.seen().first().icon, QMessageBox::Warning);
    // Random bytes are reported as damage; a special file as unreadable, with its reason.
    const QString what = random ? QStringLiteral("is damaged: it is not the short file of one setting")
                                : QStringLiteral("could not be read: %1.").arg(special_file_reason(kind));
    const QString text = boxes.seen().first().text;
    QVERIFY2(text.contains(what) && text.contains(QStringLiteral("It is kept as \"%1\".").arg(kept)), qPrintable(text));
    // The one warning in the log is the box's own text.
    QCOMPARE(log.warnings(), QStringList{text});
    // The set-aside file keeps every byte.
    if (random)
        QVERIFY(QFileInfo(kept).size() == bytes.size());
}

void tst_main_window::a_mark_that_cannot_be_written_is_said_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<int>("error");
    // With atExit the obstacle is put in place only after a clean start, just before closing.
    QTest::addColumn<bool>("atExit");
    QTest::newRow("a file where the config folder belongs") << "file" << ENOTDIR << false;
    QTest::newRow("the config folder read-only") << "read-only" << EACCES << false;
    QTest::newRow("a full disk") << "full" << ENOSPC << false;
    QTest::newRow("a full disk at exit") << "full" << ENOSPC << true;
}

// A mark that cannot be written leaves a crash unnoticed at the next start:
// said in the status bar's line of files the program keeps, with the
// system's reason, and in the log; never in a box. Written again, it is
// said so.
void tst_main_window::a_mark_that_cannot_be_written_is_said()
{
    QFETCH(QString, obstacle);
    QFETCH(int, error);
    QFETCH(bool, atExit);
    // Root can write to a read-only folder, so this row is rerun as the user nobody. A true result
    // means the rerun handled it.
    if (obstacle == QLatin1String("read-only") && ::geteuid() == 0) {
        if (!run_current_row_as_nobody(*this))
            QSKIP("runs as root and cannot change to the user nobody, and root writes in every folder");
        return;
    }
    const QString path = shutdown_marker::settings_file_path();
    const QString folder = QFileInfo(path).absolutePath();
    QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
    // "file" leaves an empty file where the config folder belongs, "read-only" drops the owner's
    // write bit, and any other obstacle fakes the error on every own-file write.
    const auto block = [&] {
        if (obstacle == QLatin1String("file")) {
            QFile inPlace(folder);
            QVERIFY(inPlace.open(QIODevice::WriteOnly));
        } else if (obstacle == QLatin1String("read-only")) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        } else {
            set_own_file_check([error](const QString &) { return error; });
        }
    };
    // Undoes each obstacle and clears the faked error in every case.
    const auto unblock = [&] {
        if (obstacle == QLatin1String("file"))
            QVERIFY(QFile::remove(folder));
        else if (obstacle == QLatin1String("read-only"))
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner));
        set_own_file_check({});
    };
    // The expected notice, built from the mark's path and the system's text for the error.
    const QString cannot = shutdown_marker::unwritten_text(path, system_reason(error));
    modal_box_answerer boxes;
    const logged_lines log;
    // Blocked before the window exists, so the start's write of the mark fails.
    if (!atExit)
        block();
    Tessaline &window = m_fixture->window();
    kept_files_label *label = kept_files_notice(window);
    QVERIFY(label);
    if (atExit) {
        // At exit the start had written the mark, so the notice is still hidden.
        QVERIFY(label->isHidden());
        block();
        m_fixture->close_window();
        unblock();
        QCOMPARE(log.warnings(), QStringList{cannot});
        // The mark the start set stands: the next start restores the newest copy.
        QVERIFY(shutdown_marker::read());
        return;
    }
    QVERIFY(!label->isHidden());
    // The short line carries the count and the system's reason; the whole notice is in
    // kept_files_told.
    QCOMPARE(label->text(), QStringLiteral("1 file the program keeps cannot be written: ") + system_reason(error));
    QCOMPARE(kept_files_told(*label), cannot);
    QCOMPARE(log.warnings(), QStringList{cannot});
    QVERIFY(boxes.seen().isEmpty());

    unblock();
    m_fixture->close_window();
    // Once unblocked, closing writes the mark and logs written_again_text as its one prefixed
    // line, with no new warning.
    QCOMPARE(log.prefixed(), QStringList{shutdown_marker::written_again_text(path)});
    QCOMPARE(log.warnings(), QStringList{cannot});
    QVERIFY(!shutdown_marker::read());
}

int main(int argc, char **argv)
{
    // Built from argc and argv before QApplication and kept for the whole run, so a row can be
    // rerun as nobody.
    const run_as_nobody_when_asked user(argc, argv);
    QApplication app(argc, argv);
    // A fixed 96 DPI keeps pixel sizes the same on every screen.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_main_window test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_main_window.moc"
