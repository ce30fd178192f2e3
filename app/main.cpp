/*
 * Starts the program. It prepares resources and the Qt application, then takes the single-instance
 * lock. Only when this process holds that lock does it install the calibration task, build the
 * controller and run the event loop. g_desktop and g_master point at objects on this function's
 * stack, so they are valid only while it runs. g_desktop is cleared on each return after it is
 * set.
 */
#include "app/single_instance_lock.h"
#include "app/start.h"
#include "calibration/calibration_task.h"
#include "controller/MasterControl.h"
#include "controller/master_globals.h"
#include "resources/tessaline_resources.h"
#include "shell/save_file.h"
#include "shell/string_resource.h"
#include "shell/ui/message_boxes.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopWidget>

namespace {

constexpr int kExitLockUnavailable = 1;

// Goes both to the log and to a critical box, as no window exists yet.
void report_unavailable_lock(const QString &failure)
{
    const QString text = QCoreApplication::translate("main", "%1 cannot make sure that it is the only copy "
                                                             "running, so it closes. The lock file cannot be "
                                                             "used: %2.")
                             .arg(string_resource(string_id::kApplicationName), failure);
    qCritical().noquote() << text;
    show_notice_box(nullptr, text, nullptr, QMessageBox::Critical, true, false);
}

} // namespace

int main(int argc, char *argv[])
{
    // Before anything writes: a file-size limit fails a save with its reason
    // instead of ending the program.
    ignore_file_size_signal();
    tessaline_init_resources();
    // Set before the QApplication is constructed, since Qt reads these attributes then.
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VARKEL"));
    QApplication::setOrganizationDomain(QStringLiteral("varkel.invalid"));
    QApplication::setApplicationName(QStringLiteral("Tessaline"));
    QDesktopWidget desktop;
    g_desktop = &desktop;
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);

    // Held until the process ends.
    const single_instance_lock instance;
    // Another copy already runs: a beep and a quiet exit with status 0.
    if (instance.lock_state() == single_instance_lock::held_elsewhere) {
        QApplication::beep();
        g_desktop = nullptr;
        return 0;
    }
    // Two copies unaware of each other would share the preferences, the
    // backups and the unclean-shutdown mark: without the lock, none runs.
    if (instance.lock_state() == single_instance_lock::unavailable) {
        report_unavailable_lock(instance.failure());
        g_desktop = nullptr;
        return kExitLockUnavailable;
    }

    install_calibration_task();
    int result = 0;
    {
        // Made inside a block so the controller is destroyed as soon as the event loop ends,
        // before g_desktop is cleared.
        MasterControl controller;
        g_master = &controller;
        start(controller);
        result = app.exec();
    }
    g_desktop = nullptr;
    return result;
}
