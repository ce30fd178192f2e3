// Takes every screenshot of the User's Guide, and the README's picture, from
// the program on the simulated 2 x 2 wall that scripts/simulated-wall.sh
// serves (127.0.0.60-63 and the simulated i1Display Pro, whose folders that
// script exports). The program walks the README's road as a newcomer would:
// the Layout Wizard (displays individually connected to LAN, each with its own
// monitor ID, first address 127.0.0.60), then in the Actions dock Verify,
// Initialize, Measure (after saving the project) and Calibrate, each for All,
// every question answered as a newcomer pressing Enter would. Each scene (see
// kScenes) is saved on the way as a PNG that carries its own name under the
// text key "Tessaline screenshot"; the guide's typesetter accepts no other.
//
//   screenshot_simulated_wall FOLDER   saves every scene under FOLDER (docs/)
//   screenshot_simulated_wall --list   prints the scenes' file names
//
// Needs a real display server (scripts/make-guide-screenshots.sh runs it
// under Xvfb) and runs in a temporary home. Exits 0 once every scene is saved.

#include "app/window/Tessaline.h"
#include "app/window/introduction_choices.h"
#include "calibration/calibration_task.h"
#include "controller/MasterControl.h"
#include "controller/layout_manager.h"
#include "controller/master_globals.h"
#include "jobs/QueryThreadPool.h"
#include "jobs/ui/KQ_multithreaded_operation_progress_dialog.h"
#include "layout_setup/layout_wizard_flow.h"
#include "resources/tessaline_resources.h"
#include "sensors/CSensor.h"
#include "sensors/CTargetSensor.h"
#include "shell/preferences.h"
#include "shell/ui/file_dialogs.h"
#include "tests/layout_setup/layout_wizard_driver.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWizard>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>

namespace {

// The pictures, each a file under the folder given, in the order the road
// meets them.
enum class scene { interconnection, order, placement, calibrating, readme, main_window };
struct scene_file
{
    scene which;
    const char *file;
    int width; // scaled to this many pixels, or 0 for as taken
};
const scene_file kScenes[] = {
    {scene::interconnection, "guide/wizard-interconnection.png", 0}, // the wizard's interconnection page
    {scene::order, "guide/wizard-order.png", 0},                     // the wizard's numbering order page
    {scene::placement, "guide/sensor-placement.png", 0}, // the progress dialog asking for the sensor (Measure)
    {scene::calibrating, "guide/calibrating.png", 0},    // the screen while Calibrate measures
    {scene::readme, "screenshot.png", 960},              // the same for the README
    {scene::main_window, "guide/main-window.png", 0},    // the main window on the calibrated wall
};
const char kScreenshotKey[] = "Tessaline screenshot";

constexpr int kPlacementHintId = 1;
constexpr int kPollMs = 20;
constexpr int kSensorPatienceMs = 60000;
constexpr int kRunPatienceMs = 600000;
// Long enough into the measuring for the readings to show in the dialog.
constexpr int kMeasuringShownMs = 2500;
// Long enough for the tiles to take the stored records in, and for the
// placement prompt's patch to show.
constexpr int kSettleMs = 500;
constexpr int kWallDisplays = 4;
const char kModelsTable[] = ":/files/Resources/models.txt";
const char kFirstAddress[] = "127.0.0.60";

bool wait_for(const std::function<bool()> &done, int patience_ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > patience_ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMs);
    }
    return true;
}

void pause_for(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMs);
}

bool sensor_open()
{
    CTargetSensor *factory = g_master->getTargetSensor();
    if (!factory || !factory->DriverMutex().tryLock())
        return false;
    const CSensor *sensor = factory->GetSensor();
    const bool open = sensor && sensor->IsOpen();
    factory->DriverMutex().unlock();
    return open;
}

// The main window and the dialog over it, as far as they lie on the screen.
QPixmap window_with(const QWidget &window, const QWidget &dialog)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = window.frameGeometry().united(dialog.frameGeometry()) & screen->geometry();
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
}

// Saves the scenes under one folder, each tagged with its file name.
class album
{
public:
    explicit album(const QString &folder) : m_folder(folder) {}

    void save(scene which, const QPixmap &picture)
    {
        for (const scene_file &s : kScenes) {
            if (s.which != which)
                continue;
            QImage image = (s.width > 0 ? picture.scaledToWidth(s.width, Qt::SmoothTransformation) : picture).toImage();
            image.setText(QLatin1String(kScreenshotKey), QLatin1String(s.file));
            const QString path = m_folder.filePath(QLatin1String(s.file));
            if (QDir().mkpath(QFileInfo(path).absolutePath()) && image.save(path, "PNG", 9)) {
                m_saved.insert(which);
                std::printf("%s\n", qPrintable(path));
            } else {
                std::fprintf(stderr, "screenshot: cannot write %s\n", qPrintable(path));
            }
        }
    }
    bool has(scene which) const { return m_saved.count(which) != 0; }
    QStringList missing() const
    {
        QStringList files;
        for (const scene_file &s : kScenes)
            if (!has(s.which))
                files << QLatin1String(s.file);
        return files;
    }

private:
    QDir m_folder;
    std::set<scene> m_saved;
};

// Answers whatever modal window the road opens as a newcomer pressing Enter
// would, and takes the progress dialog's scenes on the way.
class newcomer : public QObject
{
public:
    newcomer(album &pictures, const QWidget &window) : m_pictures(pictures), m_window(window)
    {
        connect(&m_poll, &QTimer::timeout, this, [this] { look(); });
        m_poll.start(kPollMs);
    }
    // The calibrating scene is taken in Calibrate, not in Measure.
    void calibrating() { m_calibrating = true; }

private:
    void look()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // The Layout Wizard is answered page by page (describe_readme_wall).
        if (!modal || !modal->isVisible() || qobject_cast<QWizard *>(modal))
            return;
        if (auto *progress = qobject_cast<KQ_multithreaded_operation_progress_dialog *>(modal)) {
            watch(progress);
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            QAbstractButton *yes = box->button(QMessageBox::Yes);
            QAbstractButton *ok = box->button(QMessageBox::Ok);
            if (yes || ok)
                (yes ? yes : ok)->click();
            else
                box->accept();
        } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            dialog->accept();
        }
    }

    void watch(KQ_multithreaded_operation_progress_dialog *progress)
    {
        // A finished run closes by itself; one with a failed job waits for
        // Close (the road then stops at its check).
        auto *close = progress->findChild<QPushButton *>(QStringLiteral("close_pushButton"));
        if (close && close->isEnabled()) {
            progress->reject();
            return;
        }
        const auto *instruction = progress->findChild<QLabel *>(QStringLiteral("instruction_label"));
        if (!m_placement_seen && instruction && instruction->text().contains(QLatin1String("POSITION COLOR SENSOR"))) {
            m_placement_seen = true; // before the pause, which polls again
            pause_for(kSettleMs);
            m_pictures.save(scene::placement, progress->grab());
            return;
        }
        auto *readings = progress->findChild<QGroupBox *>(QStringLiteral("calibration_information_groupBox"));
        if (!m_calibrating || m_pictures.has(scene::calibrating) || !readings || !readings->isEnabled()) {
            m_measuring.invalidate();
            return;
        }
        if (!m_measuring.isValid())
            m_measuring.start();
        if (m_measuring.elapsed() < kMeasuringShownMs)
            return;
        const QPixmap screen = window_with(m_window, *progress);
        m_pictures.save(scene::calibrating, screen);
        m_pictures.save(scene::readme, screen);
    }

    album &m_pictures;
    const QWidget &m_window;
    QTimer m_poll;
    QElapsedTimer m_measuring;
    bool m_calibrating = false;
    bool m_placement_seen = false;
};

int fail(const char *what)
{
    std::fprintf(stderr, "screenshot: %s\n", what);
    return 1;
}

// The wall as the README has the newcomer describe it, taking the wizard's
// scenes on the way.
void describe_readme_wall(display_layout_wizard_advanced &wizard, album &pictures)
{
    layout_wizard_driver::wall_description wall;
    wall.columns = 2;
    wall.rows = 2;
    wall.link = layout_wizard_driver::separate_lan;
    wall.address = QString::fromLatin1(kFirstAddress);
    for (int guard = 0; guard < kLayoutWizardPageCount && wizard.currentId() != kSummaryPage; ++guard) {
        layout_wizard_driver::answer_page(wizard, wall);
        const int page = wizard.currentId();
        if (page == kInterConnectionPage || page == kLayoutDirectionPage) {
            // The wizard keeps the size of its first page; shown as the user
            // sees it once the window is enlarged to fit this page.
            wizard.adjustSize();
            pause_for(kSettleMs);
            pictures.save(page == kInterConnectionPage ? scene::interconnection : scene::order, wizard.grab());
        }
        if (!layout_wizard_driver::next(wizard))
            return;
    }
    layout_wizard_driver::finish(wizard);
}

// Presses a button of the Actions dock once it is enabled; true once its run
// has ended.
bool press(QWidget &window, const char *name)
{
    auto *button = window.findChild<QPushButton *>(QString::fromLatin1(name));
    if (!button || !wait_for([button] { return button->isEnabled(); }, kSensorPatienceMs))
        return false;
    // The click returns once its questions are answered and its progress
    // dialog has closed.
    auto returned = std::make_shared<bool>(false);
    QTimer::singleShot(0, button, [button, returned] {
        button->click();
        *returned = true;
    });
    return wait_for(
        [returned] { return *returned && g_master->getQueryThreadPool()->running_count() == 0; }, kRunPatienceMs);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 2 && QLatin1String(argv[1]) == QLatin1String("--list")) {
        for (const scene_file &s : kScenes)
            std::printf("%s\n", s.file);
        return 0;
    }
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: screenshot_simulated_wall FOLDER | --list\n");
        return 2;
    }
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
    tessaline_init_resources();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VARKEL"));
    QApplication::setApplicationName(QStringLiteral("Tessaline"));
    album pictures(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
    const QString project = home.filePath(QStringLiteral("Documents/simulated-wall.tslw"));

    install_calibration_task();
    MasterControl controller;
    g_master = &controller;
    CPreferences &preferences = *controller.getPreferences();
    preferences.SetAutoCheckForUpdates(false);
    preferences.SuppressMessage(kIntroductionMessageId);
    preferences.SuppressMessage(kPlacementHintId);
    controller.setQueryThreadPool(new QueryThreadPool());
    controller.loadModelList(QString::fromLatin1(kModelsTable));
    auto owned = std::make_unique<Tessaline>();
    Tessaline &window = *owned;
    controller.setMainWindow(std::move(owned));
    set_file_dialog_answerer([&project](const file_dialog_request &) { return project; });
    newcomer answers(pictures, window);

    controller.startSensorDetection();
    if (!wait_for(sensor_open, kSensorPatienceMs))
        return fail("the simulated i1Display Pro was not found (is scripts/simulated-wall.sh serving?)");
    // At the size a first start gives it on a laptop.
    window.show();
    if (!wait_for([&window] { return window.isVisible(); }, kSensorPatienceMs))
        return fail("the window does not show");

    layout_manager &layout = *controller.getLayoutManager();
    layout_wizard_driver::when_wizard_opens(
        [&pictures](display_layout_wizard_advanced &wizard) { describe_readme_wall(wizard, pictures); });
    window.findChild<QAction *>(QStringLiteral("actionLayout"))->trigger();
    if (layout.item_count() != kWallDisplays)
        return fail("the Layout Wizard did not describe the 2 x 2 wall");

    if (!press(window, "verify_displays_pushButton")
        || layout.get_connected_display_indexes(false, true).size() != kWallDisplays)
        return fail("not every display of the simulated wall answered Verify");
    if (!press(window, "initialize_displays_pushButton"))
        return fail("Initialize did not end");
    window.findChild<QAction *>(QStringLiteral("actionSave_Project"))->trigger();
    if (!press(window, "measure_all_display_pushButton") || layout.count_measured_displays(false, true) != kWallDisplays)
        return fail("Measure did not measure every display");
    answers.calibrating();
    if (!press(window, "calibrate_all_display_pushButton")
        || layout.get_calibrated_display_indexes(false, true).size() != kWallDisplays)
        return fail("Calibrate did not calibrate every display");
    pause_for(kSettleMs); // the tiles and the dock take the calibrated records in
    pictures.save(scene::main_window, window.grab());
    set_file_dialog_answerer({});

    const QStringList missing = pictures.missing();
    if (!missing.isEmpty()) {
        std::fprintf(stderr, "screenshot: not taken: %s\n", qPrintable(missing.join(QStringLiteral(", "))));
        return 1;
    }
    return 0;
}
