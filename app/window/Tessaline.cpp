/*
 * The main window builds the starting wall, the docks and the central wall view. It relays
 * selection and change signals between the controller, the layout, the stored records and the
 * docks. It keeps the actions, the status bar and the title's modified mark in step with them.
 * Layout changes arrive as layout_refresh_due, gathered per frame while jobs run. Each refresh
 * updates the controls and the target and restarts the backup timer. Dock placement comes back
 * from the preferences when it can; otherwise the docks are fitted to their contents after the
 * first show. The destructor writes a clean shutdown mark.
 */
#include "app/window/Tessaline.h"

#include "controller/MasterControl.h"
#include "controller/controls_status.h"
#include "controller/held_calibration_runs.h"
#include "controller/held_calibration_store.h"
#include "controller/layout_manager.h"
#include "controller/master_globals.h"
#include "shell/frame_pacer.h"
#include "shell/preferences.h"
#include "shell/string_resource.h"
#include "shell/ui/scroll_wheel_filter.h"
#include "app/window/dialog_hooks.h"
#include "app/window/dock_column_fit.h"
#include "app/window/dock_scroll_area.h"
#include "app/window/held_calibration_kept_files.h"
#include "app/window/kept_files_label.h"
#include "app/window/logged_warning.h"
#include "app/window/shutdown_marker.h"
#include "app/window/window_placement.h"
#include "calibration/ui/KQ_main_controller_dock_widget.h"
#include "colour/CMonitorTracker.h"
#include "colour/stored_records_follower.h"
#include "dialogs/KQ_Information_Dialog.h"
#include "display_protocol/NetworkInterfaceCard.h"
#include "layout_setup/program_network_interfaces.h"
#include "display_protocol/basic_monitor.h"
#include "jobs/QueryThreadPool.h"
#include "sensors/CTargetSensor.h"
#include "views/wall/KQ_central_display_widget.h"

#include "ui_Tessaline.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace {

// The shared display link rests on the null link, addressed to no display.
constexpr int kNullLinkKind = 2;
constexpr quint8 kNoDisplayMonitorId = 0x41;

// The wall a new window starts with: two LAN displays side by side.
constexpr int kStartColumns = 2;
constexpr int kStartRows = 1;
constexpr int kStartFirstMonitorId = 1;
constexpr int kStartCorner = 0;
const char kStartAddress[] = "192.168.0.10";

// Pixels kept clear around a widget when the wall view scrolls it into sight.
constexpr int kEnsureVisibleMargin = 50;
// The version under which the dock layout is kept in the preferences.
constexpr int kWindowStateVersion = 0;
// The string_resource ids of the close warning's title and text.
constexpr int kApplicationNameId = 1;
constexpr int kTestPatternsStayOnId = 731;

using dock_floated_slot = void (Tessaline::*)(bool);
// Indexed by main_window_dock.
const dock_floated_slot kDockFloatedSlots[kDockCount] = {
    &Tessaline::communications_interface_configure_dock_floated,
    &Tessaline::display_settings_dock_floated,
    &Tessaline::target_summary_dock_floated,
    &Tessaline::colorimeter_dock_floated,
    &Tessaline::calibration_information_dock_floated,
    &Tessaline::main_controller_dock_floated,
    &Tessaline::test_pattern__dock_floated,
    &Tessaline::status_operations_dock_floated,
};

// The bar under a group of tabbed docks, for a group that is not made yet:
// one tab titled |title| in |window|'s font.
int dock_tab_bar_height(const QWidget &window, const QString &title)
{
    // A throwaway bar, set up as a real group's bar would be, measures the height that bar would
    // take.
    QTabBar bar;
    bar.setShape(QTabBar::RoundedSouth);
    bar.setFont(window.font());
    bar.addTab(title);
    return bar.sizeHint().height();
}

} // namespace

Tessaline::Tessaline(QWidget *parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::TessalineClass>()), m_backupTimer(new QTimer(this))
{
    // Every member reaches the controller through g_master, so it must be set before the window is
    // made.
    Q_ASSERT(g_master);
    m_backupTimer->setSingleShot(true);
    connect(m_backupTimer, &QTimer::timeout, this, &Tessaline::save_backup_file);
    m_layoutPacer = new frame_pacer([this](int) { emit layout_refresh_due(); }, this);
    // While jobs run, every display's result changes the layout: those are
    // gathered per frame, while a change made by hand shows at once.
    connect(&layout(), &layout_manager::layout_changed, this, [this] {
        // E.g. one job running and none queued: the change waits for the pacer. Both counts at
        // zero: it refreshes at once.
        if (m_runningCount + m_queuedCount > 0)
            m_layoutPacer->request(0);
        else
            emit layout_refresh_due();
    });

    install_scroll_wheel_filter();
    m_ui->setupUi(this);
    install_dialog_hooks();
    // The window owns the card and publishes it program-wide; the destructor withdraws it only
    // while it is still the one published.
    m_networkInterfaces = new NetworkInterfaceCard(this);
    set_program_network_interfaces(m_networkInterfaces);
    m_recentFileActions = {m_ui->action_recent_file_1, m_ui->action_recent_file_2, m_ui->action_recent_file_3,
                           m_ui->action_recent_file_4, m_ui->action_recent_file_5};

    connect(g_master, &MasterControl::startup_complete, this, &Tessaline::startup_complete);
    connect(g_master, &MasterControl::start_check_calibration_sensor, this,
            &Tessaline::start_check_calibration_sensor);
    connect(m_ui->menu_File, &QMenu::aboutToShow, this, &Tessaline::fileMenuAboutToShow);
    connect(m_ui->menuView, &QMenu::aboutToShow, this, &Tessaline::itemMenuAboutToShow);
    connect(m_ui->menuTools, &QMenu::aboutToShow, this, &Tessaline::toolsMenuAboutToShow);
    connect(m_ui->action_Information_Window, &QAction::triggered, this, &Tessaline::show_information_dialog);
    connect(m_ui->actionVerify_Monitor_Firmware, &QAction::triggered, this, &Tessaline::verify_Monitor_Firmware);
    connect(m_ui->actionVerify_RS232_COM_Port, &QAction::triggered, this, &Tessaline::verify_RS232_COM_Port);

    createStatusBarLabels();
    connect(m_ui->actionZoom_main_view, &QAction::triggered, this, &Tessaline::zoom_main_view);

    if (basic_monitor *monitor = g_master->getMonitor()) {
        monitor->open_link(QString(), kNullLinkKind);
        monitor->set_monitor_id(kNoDisplayMonitorId);
    }
    m_ui->mainToolBar->hide();

    // The start layout exists before the view that shows it, and the docks and the view exist
    // before connectChangeSignals wires them up.
    createStartLayout();
    createDocks();
    create_central_widget();
    set_current_file(QString());
    connectChangeSignals();
    reset_default_target();
    // A sensor change can enable or disable actions, so it reruns the status update.
    if (CTargetSensor *sensor = g_master->getTargetSensor())
        connect(sensor, &CTargetSensor::sensorChanged, this, &Tessaline::updateControlsStatus);

    // Selection starts on index 0 and is announced, so the view and the docks agree before the
    // first status update.
    m_selectedIndex = 0;
    emit selection_changed_out(0);
    updateControlsStatus();

    // Comes after createDocks, since restoreState can place only docks already added.
    restoreWindowLayout();
    connectDockFloatedSlots();
    updateRecentFileActions();

    QString refused;
    // True means the previous run did not end cleanly; |refused| receives the text of a mark the
    // read would not use.
    m_previousRunUnclean = shutdown_marker::read(&refused);
    // Before the box, which may stand for a minute: a crash meanwhile must
    // find the mark, where the file it replaces has just gone aside.
    write_shutdown_mark(true);
    if (!refused.isEmpty())
        show_logged_warning(nullptr, refused, true);
}

Tessaline::~Tessaline()
{
    // Children go first; a layout change meanwhile must not reach the pacer.
    disconnect(&layout(), nullptr, this, nullptr);
    // Withdrawn only if still this window's card, so one published since is left in place.
    if (&program_network_interfaces() == m_networkInterfaces)
        set_program_network_interfaces(nullptr);
    // A clean mark: the next start does not take this run for a crash.
    write_shutdown_mark(false);
}

layout_manager &Tessaline::layout() const
{
    return *g_master->getLayoutManager();
}

CMonitorTracker &Tessaline::records() const
{
    return *g_master->getMonitorTracker();
}

CPreferences *Tessaline::preferences() const
{
    return g_master->getPreferences();
}

bool Tessaline::isProjectModified() const
{
    return records().IsModified() || layout().is_modified();
}

void Tessaline::createStatusBarLabels()
{
    m_portLabel = new QLabel(this);
    m_operationsLabel = new QLabel(this);
    m_operationsLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar()->addPermanentWidget(m_portLabel);
    statusBar()->addPermanentWidget(m_operationsLabel);
    // Added as a normal widget with stretch 1, it fills the bar left of the permanent port and
    // operations labels.
    m_keptFilesLabel = new kept_files_label(statusBar());
    statusBar()->addWidget(m_keptFilesLabel, 1);
    // Follows the held-calibration writer for both of its files: the held list and the last run's
    // file.
    follow_held_calibration_writer(m_keptFilesLabel, *g_master->getHeldCalibrationWriter(),
                                   g_master->getHeldCalibrations()->path(),
                                   g_master->getRunsUnderWay()->last_run().path());
    m_keptFilesLabel->keep(shutdown_marker::settings_file_path(), kept_file_kind::shutdown_mark);
    refreshOperationsLabel();
    // The port label starts empty and is set only by com_port_changed.
    if (basic_monitor *monitor = g_master->getMonitor())
        connect(monitor, &basic_monitor::com_port_changed, m_portLabel, &QLabel::setText);
}

void Tessaline::write_shutdown_mark(bool unclean)
{
    const shutdown_marker::write_outcome outcome = shutdown_marker::write(unclean);
    // Every file moved aside is reported to the label before the write's own result.
    for (const aside_entry &aside : outcome.set_aside)
        m_keptFilesLabel->set_aside(outcome.path, aside.kept_path, aside.kind, aside.link_target);
    if (outcome.status != 0)
        m_keptFilesLabel->write_failed(outcome.path, outcome.reason);
    else
        m_keptFilesLabel->written(outcome.path);
}

void Tessaline::refreshOperationsLabel()
{
    // E.g. 2 running and 5 queued show as "Operations [Running: 2 Queued: 5]".
    m_operationsLabel->setText(tr("Operations [Running: %1 Queued: %2]").arg(m_runningCount).arg(m_queuedCount));
}

void Tessaline::createStartLayout()
{
    layout().create_layout(kStartColumns, kStartRows, kStartFirstMonitorId, kStartCorner,
                           QLatin1String(kStartAddress), display_layout_item::kLan, true, true, false, false,
                           display_layout_item::kLandscape);
    // The start wall is not a change of the user's, so it must not ask to be saved or mark the
    // title.
    layout().set_modified(false);
}

void Tessaline::createDocks()
{
    // Docks are made in kMainWindowDocks order and stored after tabbing, so a spec can tab only
    // onto a dock with a smaller index.
    for (int i = 0; i < kDockCount; ++i) {
        const main_window_dock_spec &spec = kMainWindowDocks[i];
        auto *dock = new QDockWidget(tr(spec.title), this);
        dock->setObjectName(QLatin1String(spec.object_name));
        dock->setAllowedAreas(spec.allowed_areas);
        // A fixed dock keeps only the floatable feature: it cannot be closed or dragged to another
        // area.
        if (spec.fixed)
            dock->setFeatures(QDockWidget::DockWidgetFloatable);
        QWidget *content = createDockContent(main_window_dock(i));
        content->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        m_dockContents[i] = content;
        // Each content sits in its own scroll area, so a dock shorter than its content scrolls it.
        dock->setWidget(new dock_scroll_area(content));
        addDockWidget(spec.area, dock);
        if (spec.tabbed_onto >= 0) {
            tabifyDockWidget(m_docks[spec.tabbed_onto], dock);
            if (spec.raise_tab_owner)
                m_docks[spec.tabbed_onto]->raise();
        }
        if (spec.view_toggle)
            m_ui->menuView->addAction(dock->toggleViewAction());
        m_docks[i] = dock;
    }
}

void Tessaline::create_central_widget()
{
    auto *scroll = new QScrollArea;
    scroll->setBackgroundRole(QPalette::Dark);
    scroll->setWidgetResizable(true);
    // Made without a parent; setWidget below makes the scroll area its parent.
    auto *view = new KQ_central_display_widget(nullptr, &layout());
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scroll->setWidget(view);
    setCentralWidget(scroll);
    m_wallView = view;
    connect(view, &KQ_central_display_widget::focus_changed_out2, this, &Tessaline::ensureWidgetVisible);
    connect(view, &KQ_central_display_widget::selection_changed_out, this, &Tessaline::selection_changed);
    connect(view, &KQ_central_display_widget::identify_display_out, this, &Tessaline::identify_display);
    connect(view, &KQ_central_display_widget::power_on_display_out, this, &Tessaline::power_on_display);
    connect(view, &KQ_central_display_widget::set_osd_orientation_out, this, &Tessaline::set_osd_orientation);
    connect(this, &Tessaline::select_first_position, view, &KQ_central_display_widget::select_first_position);
    connect(this, &Tessaline::selection_changed_out, view, &KQ_central_display_widget::select_position);
    const CPreferences *prefs = preferences();
    // Without preferences the view starts unexpanded.
    const bool expand = prefs && prefs->GetExpandMainView();
    m_ui->actionZoom_main_view->setChecked(expand);
    view->set_view_expansion(expand);
}

void Tessaline::connectChangeSignals()
{
    CMonitorTracker *store = &records();
    layout_manager *wall = &layout();
    // A change to the stored records does what a layout refresh does below: controls, target and
    // backup timer.
    follow_stored_records(*store, this, [this] {
        updateControlsStatus();
        UpdateTarget();
        start_save_backup_file_timer();
    });
    connect(this, &Tessaline::layout_refresh_due, this, &Tessaline::updateControlsStatus);
    connect(this, &Tessaline::layout_refresh_due, this, &Tessaline::UpdateTarget);
    connect(this, &Tessaline::layout_refresh_due, this, &Tessaline::start_save_backup_file_timer);
    // The target is the project's too: the maximum-matching intensity a
    // measurement finds comes after the measurements' own copy, and a crash
    // before the next change would restore a project that cannot be calibrated.
    connect(g_master, &MasterControl::targetChanged, this, &Tessaline::start_save_backup_file_timer);
    connect(this, &Tessaline::selection_changed_out, wall, &layout_manager::selection_changed);
    connectControllerDock();
    if (QueryThreadPool *pool = g_master->getQueryThreadPool()) {
        connect(pool, &QueryThreadPool::num_pending_jobs, this, &Tessaline::num_pending_jobs);
        connect(pool, &QueryThreadPool::num_jobs_running, this, &Tessaline::num_jobs_running);
    }
}

void Tessaline::connectControllerDock()
{
    // The controller dock exists by now: createDocks runs before this, from the constructor.
    KQ_main_controller_dock_widget *actions = m_controllerDock;
    connect(this, &Tessaline::out_updateControlsStatus, actions, &KQ_main_controller_dock_widget::updateControlsStatus);
    connect(actions, &KQ_main_controller_dock_widget::out_updateControlsStatus, this, &Tessaline::updateControlsStatus);
    connect(actions, &KQ_main_controller_dock_widget::out_updateTargetInfo, this, &Tessaline::UpdateTarget);
    connect(this, &Tessaline::selection_changed_out, actions, &KQ_main_controller_dock_widget::selection_changed);
    connect(actions, &KQ_main_controller_dock_widget::CalculateNewTargetWhitePoint, this,
            &Tessaline::CalculateNewTargetWhitePoint);
}

void Tessaline::restoreWindowLayout()
{
    const CPreferences *prefs = preferences();
    const QByteArray geometry = prefs ? prefs->GetMainWindowGeometry() : QByteArray();
    // A kept geometry that restores is fitted to the current screen; an empty one, or one Qt
    // cannot read, gets the first-run placement.
    if (!geometry.isEmpty() && restoreGeometry(geometry))
        placeKeptWindow(geometry);
    else
        placeFirstWindow();
    const QByteArray state = prefs ? prefs->GetMainWindowState() : QByteArray();
    // Docks are fitted on the first show only when no saved state could be restored, so a kept
    // arrangement is never rearranged.
    m_fitDocksOnShow = state.isEmpty() || !restoreState(state, kWindowStateVersion);
}

void Tessaline::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Cleared at once, so later shows keep the user's arrangement.
    if (m_fitDocksOnShow) {
        m_fitDocksOnShow = false;
        // Deferred to the event loop, so the window has its shown size before the columns are
        // measured.
        QTimer::singleShot(0, this, &Tessaline::fitDocksToContents);
    }
}

// The dock area keeps the heights its first layout gave, when the window was
// still small: once it has its size, a column too short for its docks has
// the docks that do not fit tabbed together, and each column's height is
// shared out again by what its docks' contents ask for.
void Tessaline::fitDocksToContents()
{
    // Measured once and used for both columns.
    const dock_column_extents extents = dockColumnExtents();
    for (const Qt::DockWidgetArea side : {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea}) {
        tabOverflowingDocks(dockColumn(side), extents);
        // Read again: the tabbing changed the column's places.
        shareColumnHeight(dockColumn(side), extents);
    }
}

// The column's places, top first, each named by its first dock.
QList<QDockWidget *> Tessaline::dockColumn(Qt::DockWidgetArea side) const
{
    QList<QDockWidget *> column;
    // Floating, hidden and other-side docks are left out, and a dock tabbed with one already
    // listed adds no place of its own.
    for (QDockWidget *dock : m_docks) {
        if (dock->isFloating() || !dock->isVisible() || dockWidgetArea(dock) != side)
            continue;
        const QList<QDockWidget *> pages = tabifiedDockWidgets(dock);
        if (std::none_of(column.cbegin(), column.cend(), [&pages](QDockWidget *d) { return pages.contains(d); }))
            column.append(dock);
    }
    return column;
}

// |dock| and the docks tabbed with it, in the order of their tabs.
QList<QDockWidget *> Tessaline::dockPages(QDockWidget *dock) const
{
    return QList<QDockWidget *>{dock} + tabifiedDockWidgets(dock);
}

dock_column_group Tessaline::dockGroup(QDockWidget *dock) const
{
    const QList<QDockWidget *> pages = dockPages(dock);
    // A group is as tall as its tallest page; e.g. pages asking 120 and 300 give 300, marked as
    // tabbed.
    int height = 0;
    for (const QDockWidget *page : pages)
        height = qMax(height, page->sizeHint().height());
    return {height, pages.size() > 1};
}

dock_column_extents Tessaline::dockColumnExtents() const
{
    // The tab bar is measured with the connection dock's title and the window's font; the
    // separator comes from the style.
    return {dock_tab_bar_height(*this, m_docks[kConnectionDock]->windowTitle()),
            style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this)};
}

// The side columns run beside the wall view, from the menu bar to the status
// bar.
int Tessaline::dockColumnHeight() const
{
    return centralWidget()->height();
}

// The docks below those that fit join one group of tabs, with the page in
// front of the first of them still in front: one dock shown whole rather
// than all of them scrolled.
void Tessaline::tabOverflowingDocks(const QList<QDockWidget *> &column, const dock_column_extents &extents)
{
    QList<dock_column_group> groups;
    for (QDockWidget *dock : column)
        groups.append(dockGroup(dock));
    // E.g. five places where three fit give 3: the fourth place becomes the group and the fifth
    // joins it. When only the last place overflows, there is nothing to tab it with and nothing
    // changes.
    const int kept = dock_groups_kept_apart(groups, dockColumnHeight(), extents);
    if (kept + 1 >= column.size())
        return;
    QDockWidget *first = column.at(kept);
    const QList<QDockWidget *> firstPages = dockPages(first);
    // Found before any tabbing, as the first page with a visible region, so it can be raised again
    // afterwards.
    const auto front = std::find_if(firstPages.cbegin(), firstPages.cend(),
                                    [](const QDockWidget *page) { return !page->visibleRegion().isEmpty(); });
    // Read before the tabbing widens the dock, for the resize below.
    const int width = first->width();
    for (int i = kept + 1; i < column.size(); ++i)
        for (QDockWidget *page : dockPages(column.at(i)))
            tabifyDockWidget(first, page);
    if (front != firstPages.cend())
        (*front)->raise();
    // The new tab bar asks for every title's width; its titles are shortened
    // instead, and the wall view keeps its room.
    resizeDocks({first}, {width}, Qt::Horizontal);
}

void Tessaline::shareColumnHeight(const QList<QDockWidget *> &column, const dock_column_extents &extents)
{
    // A single place already has the whole column.
    if (column.size() < 2)
        return;
    QList<int> wanted;
    int smallest = 0;
    for (QDockWidget *dock : column) {
        const dock_column_group group = dockGroup(dock);
        wanted.append(dock_place_height(group, extents));
        // |smallest| is the largest minimum any place needs, the floor handed to
        // dock_column_heights.
        smallest = qMax(smallest, dock_place_height({dock->minimumSizeHint().height(), group.tabbed}, extents));
    }
    // E.g. a 900-pixel column of three places with 4-pixel separators leaves 892 to share.
    const int available = dockColumnHeight() - (column.size() - 1) * extents.separator;
    resizeDocks(column, dock_column_heights(wanted, available, smallest), Qt::Vertical);
}

// On the screen the window starts on: the frame's corner, which the window
// system places whatever frame it draws.
void Tessaline::placeFirstWindow()
{
    // With no screen yet, the window keeps its default size and place.
    if (!screen())
        return;
    const QRect placement = first_window_placement(screen()->availableGeometry());
    move(placement.topLeft());
    resize(placement.size());
}

// Where it was kept, inside the free area of the screen it starts on.
void Tessaline::placeKeptWindow(const QByteArray &geometry)
{
    // A maximized or full-screen window keeps what restoreGeometry gave it.
    if (isMaximized() || isFullScreen() || !screen())
        return;
    setGeometry(placement_inside(read_kept_placement(geometry, this->geometry()), screen()->availableGeometry()));
}

void Tessaline::connectDockFloatedSlots()
{
    // Slot i handles dock i, so kDockFloatedSlots must follow main_window_dock order.
    for (int i = 0; i < kDockCount; ++i)
        connect(m_docks[i], &QDockWidget::topLevelChanged, this, kDockFloatedSlots[i]);
}

void Tessaline::resizeFloatedDock(main_window_dock which, bool floating)
{
    // A dock that starts floating takes its layout's size hint; one docked again gets what the
    // dock area gives it.
    if (floating)
        m_docks[which]->resize(m_docks[which]->layout()->sizeHint());
}

void Tessaline::communications_interface_configure_dock_floated(bool floating)
{
    resizeFloatedDock(kConnectionDock, floating);
}

void Tessaline::display_settings_dock_floated(bool floating)
{
    resizeFloatedDock(kDisplayControlDock, floating);
}

void Tessaline::target_summary_dock_floated(bool floating)
{
    resizeFloatedDock(kCalibrationTargetDock, floating);
}

void Tessaline::colorimeter_dock_floated(bool floating)
{
    resizeFloatedDock(kColorimeterDock, floating);
}

void Tessaline::calibration_information_dock_floated(bool floating)
{
    resizeFloatedDock(kDisplayMeasurementsDock, floating);
}

void Tessaline::main_controller_dock_floated(bool floating)
{
    resizeFloatedDock(kActionsDock, floating);
}

void Tessaline::test_pattern__dock_floated(bool floating)
{
    resizeFloatedDock(kTestPatternDock, floating);
}

void Tessaline::status_operations_dock_floated(bool floating)
{
    resizeFloatedDock(kResetDock, floating);
}

void Tessaline::reshowDocks()
{
    // Shown again, tabbed docks would change the tab in front and the column
    // its heights: they come back as they were arranged.
    const QByteArray arrangement = saveState(kWindowStateVersion);
    QList<QDockWidget *> shown;
    for (QDockWidget *dock : m_docks) {
        if (dock->isVisible()) {
            dock->hide();
            shown.append(dock);
        }
    }
    // Lets the hides take effect before the docks are shown again.
    QCoreApplication::processEvents();
    for (QDockWidget *dock : shown)
        dock->show();
    // Applied after the shows, so it overrides the tab and heights they chose.
    restoreState(arrangement, kWindowStateVersion);
}

void Tessaline::startup_complete()
{
}

void Tessaline::toolsMenuAboutToShow()
{
}

void Tessaline::fileMenuAboutToShow()
{
    // Kept in step here as well as on every status update, so the menu never opens on a stale
    // state.
    refreshSaveAction();
}

// Its shortcut works only while the action is enabled, so it follows every
// change, not only the opening of the menu.
void Tessaline::refreshSaveAction()
{
    m_ui->actionSave_Project->setEnabled(isProjectModified());
}

void Tessaline::selection_changed(int index)
{
    // The wall view answers the selection it is handed with that same index;
    // taking it again would announce the selection twice.
    if (m_relayingSelection && index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    // The flag is up only around the emit, so only echoes from inside it are dropped. E.g. while 3
    // is relayed, the view's reply of 3 returns at once, but a 4 is taken.
    m_relayingSelection = true;
    emit selection_changed_out(index);
    m_relayingSelection = false;
    // A new selection changes which actions apply, so the status is evaluated again.
    updateControlsStatus();
}

void Tessaline::UpdateTarget()
{
    emit updateTargetInfo();
}

void Tessaline::num_jobs_running(int count)
{
    m_runningCount = count;
    refreshOperationsLabel();
}

void Tessaline::num_pending_jobs(int count)
{
    m_queuedCount = count;
    refreshOperationsLabel();
}

void Tessaline::ensureWidgetVisible(QWidget *widget)
{
    // Acts only while the central widget is the scroll area create_central_widget set.
    if (auto *scroll = qobject_cast<QScrollArea *>(centralWidget()))
        scroll->ensureWidgetVisible(widget, kEnsureVisibleMargin, kEnsureVisibleMargin);
}

void Tessaline::zoom_main_view(bool on)
{
    if (m_wallView)
        m_wallView->set_view_expansion(on);
    // Kept for the next start, where create_central_widget reads it back.
    if (CPreferences *prefs = preferences())
        prefs->SetExpandMainView(on);
}

void Tessaline::updateControlsStatus()
{
    // The controller dock updates through the signal before the window's own actions.
    emit out_updateControlsStatus();
    // The title's modified mark and the save action both follow isProjectModified.
    setWindowModified(isProjectModified());
    refreshSaveAction();
    applyControlsStatus();
}

void Tessaline::applyControlsStatus()
{
    using condition = bool controls_status::*;
    // Each action is enabled by one flag of the evaluated status; actions sharing a flag are
    // enabled together.
    const struct
    {
        QAction *action;
        condition enabled_when;
    } rules[] = {
        {m_ui->actionResetMeasurementsAll, &controls_status::any_measured},
        {m_ui->actionResetMeasurementsSelected, &controls_status::selected_measured},
        {m_ui->actionResetCalibrationAll, &controls_status::any_calibrated},
        {m_ui->actionRestoreCalibrationAll, &controls_status::any_calibrated},
        {m_ui->actionResetCalibrationSelected, &controls_status::selected_calibrated},
        {m_ui->actionRestoreCalibrationSelected, &controls_status::selected_calibrated},
        {m_ui->actionGenerate_ICC_Display_Profile, &controls_status::selected_calibrated},
        {m_ui->actionTile_Matrix_Wizard, &controls_status::several_displays},
        {m_ui->actionSet_Calibration_Order, &controls_status::several_displays},
        {m_ui->actionVerify_Monitor_Firmware, &controls_status::any_enabled},
        {m_ui->actionVerify_RS232_COM_Port, &controls_status::selected_on_rs232},
        {m_ui->actionCalibration_Target_Offset, &controls_status::selected_has_record},
        {m_ui->actionUpdate_Factory_Color_Calibration, &controls_status::any_uniformity_capable},
    };
    // Evaluated once for all the rules, against the current selection.
    const controls_status status = evaluate_controls_status(layout(), records(), m_selectedIndex);
    for (const auto &rule : rules)
        rule.action->setEnabled(status.*rule.enabled_when);
}

void Tessaline::closeEvent(QCloseEvent *event)
{
    // A declined save prompt keeps the window open and saves nothing.
    if (!ask_save_if_modified()) {
        event->ignore();
        return;
    }
    // While the controller dock is in evaluate-calibration mode, closing needs a Yes to the
    // warning; any other answer keeps the window open.
    if (m_controllerDock && m_controllerDock->is_evaluate_calibration_mode()
        && QMessageBox::warning(this, string_resource(kApplicationNameId), string_resource(kTestPatternsStayOnId),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton)
               != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    event->accept();
    // Geometry and dock state are saved only once the close is accepted, so a cancelled close
    // changes nothing.
    if (CPreferences *prefs = preferences()) {
        prefs->SetMainWindowGeometry(saveGeometry());
        prefs->SetMainWindowState(saveState(kWindowStateVersion));
        // The information dialog's geometry is kept only while it is shown.
        if (g_information_dialog && g_information_dialog->isVisible())
            prefs->SetInformationDialogGeometry(g_information_dialog->saveGeometry());
    }
    if (g_information_dialog)
        g_information_dialog->close();
}
