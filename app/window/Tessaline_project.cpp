// The main window's project: file commands, the recent-file list, backup
// copies and their restore after an unclean shutdown.
#include "app/window/Tessaline.h"

#include "app/window/backup_restore_report.h"
#include "app/window/kept_files_label.h"
#include "app/window/main_window_log.h"
#include "app/window/project_backups.h"
#include "app/window/project_file.h"
#include "app/window/recent_files.h"
#include "colour/CMonitorTracker.h"
#include "controller/MasterControl.h"
#include "controller/layout_manager.h"
#include "controller/master_globals.h"
#include "display_protocol/wait_service.h"
#include "shell/error_code_table.h"
#include "shell/folders.h"
#include "shell/preferences.h"
#include "shell/string_resource.h"
#include "shell/ui/file_dialogs.h"
#include "shell/ui/message_boxes.h"

#include "ui_Tessaline.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

namespace {

constexpr int kSaveChangesQuestionId = 706;

// The default target's settings.
const char kDefaultTargetName[] = "Default";
constexpr quint16 kDefaultWhiteKelvin = 10000;
constexpr double kDefaultSpecifiedLuminance = 500.0;
constexpr double kDefaultGamma = 2.2;

QString extension()
{
    return string_resource(string_id::kProjectFileExtension);
}

QString with_extension(const QString &path)
{
    return path.endsWith(extension()) ? path : path + extension();
}

// Where the file dialogs start: the project itself when it has a folder,
// else the projects folder (followed by the name of a project without one).
QString dialog_start_path(const QString &current_file)
{
    const QString folder = QFileInfo(current_file).path();
    if (!folder.isEmpty() && folder != QLatin1String("."))
        return current_file;
    return projects_folder(true) + current_file;
}

// A message the window puts in front of the operator, in the log as well.
void show_notice(QWidget *parent, const QString &text, QMessageBox::Icon icon, const QString &details = QString())
{
    qCInfo(main_window_log).noquote() << "message:" << text;
    if (!details.isEmpty())
        qCInfo(main_window_log).noquote() << "details:" << details;
    show_detailed_notice_box(parent, text, details, icon);
}

} // namespace

int Tessaline::save_project_file(const QString &path, bool clear_modified, QString *reason)
{
    const int status = project_file::write(path, layout(), records(), g_master->getTarget(), reason);
    if (status != 0)
        return status;
    if (clear_modified) {
        layout().set_modified(false);
        records().SetModified(false);
    }
    return 0;
}

int Tessaline::open_project_file(const QString &path)
{
    QString reason;
    const int status = readProjectFile(path, &reason);
    if (status != 0)
        show_notice(this, project_file::read_failure_text(status, path, reason), QMessageBox::Critical);
    return status;
}

int Tessaline::readProjectFile(const QString &path, QString *reason)
{
    set_current_file(QString());
    records().Clear();
    layout().reset_items();
    reset_default_target();

    CTargetValue target;
    bool layout_read = false;
    const int status = project_file::read(path, layout(), records(), target, &layout_read, reason);
    if (status == 0) {
        g_master->setTarget(target);
        emit updateTargetInfo();
    }
    if (layout_read)
        layout().set_modified(false);
    if (status != 0) {
        qCInfo(main_window_log) << "could not open" << path << "status" << status;
        // Nothing the operator made is in the window: closing it asks nothing.
        layout().set_modified(false);
        records().SetModified(false);
    }
    // The view shows what the model now holds, not the wall it held before,
    // and the docks keep their arrangement around the new view.
    create_central_widget();
    reshowDocks();
    if (status == 0)
        set_current_file(path);
    m_selectedIndex = 0;
    emit selection_changed_out(0);
    updateControlsStatus();
    if (status == 0)
        qCInfo(main_window_log) << "opened" << path;
    return status;
}

bool Tessaline::SaveProject(bool prompt_for_name)
{
    QString name = with_extension(dialog_start_path(m_currentFile));
    if (prompt_for_name) {
        const QString chosen = get_save_file_name(this, string_resource(string_id::kSaveProjectCaption), name,
                                                  string_resource(string_id::kProjectFileFilter));
        if (chosen.isEmpty())
            return false;
        name = with_extension(chosen);
    }
    QString reason;
    if (save_project_file(name, true, &reason) != 0) {
        show_notice(this, project_file::save_failure_text(name, reason), QMessageBox::Critical);
        return false;
    }
    // Only a project that reached its new file takes its name.
    if (prompt_for_name)
        set_current_file(name);
    layout().set_modified(false);
    setWindowModified(false);
    refreshSaveAction();
    return true;
}

bool Tessaline::saveWithKnownOrNewName()
{
    return SaveProject(m_currentFile.isEmpty());
}

bool Tessaline::ask_save_if_modified()
{
    if (!isProjectModified())
        return true;
    const QMessageBox::StandardButton answer =
        QMessageBox::warning(this, string_resource(string_id::kApplicationName),
                             string_resource(kSaveChangesQuestionId),
                             QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::NoButton);
    if (answer == QMessageBox::Save)
        return saveWithKnownOrNewName();
    return answer == QMessageBox::Discard;
}

void Tessaline::set_current_file(const QString &path)
{
    // Another project's copies start afresh: what was said of the last
    // one's no longer holds.
    if (path != m_currentFile) {
        m_keptFilesLabel->drop(m_currentFile);
        if (!path.isEmpty())
            m_keptFilesLabel->keep(path, kept_file_kind::backup_copies);
    }
    m_currentFile = path;
    const QString shown =
        path.isEmpty() ? string_resource(string_id::kUntitledProjectName) : QFileInfo(path).fileName();
    setWindowTitle(tr("%1 - %2[*]").arg(string_resource(string_id::kApplicationName), shown));
    setWindowModified(false);
    // Backup copies never enter the recent files.
    if (!path.isEmpty() && !shown.startsWith(string_resource(string_id::kBackupFilePrefix)))
        add_recent_file(path);
}

void Tessaline::add_recent_file(const QString &path)
{
    CPreferences *prefs = preferences();
    if (!prefs)
        return;
    prefs->SetRecentFiles(with_recent_file(prefs->GetRecentFiles(), path));
    updateRecentFileActions();
}

void Tessaline::updateRecentFileActions()
{
    const QStringList files = preferences() ? preferences()->GetRecentFiles() : QStringList();
    const int shown = qMin(files.size(), kMaxRecentFiles);
    for (int i = 0; i < kMaxRecentFiles; ++i) {
        QAction *action = m_recentFileActions[i];
        if (i >= shown) {
            action->setVisible(false);
            continue;
        }
        const QString &file = files.at(i);
        action->setText(recent_file_caption(i, file));
        action->setData(file);
        action->setStatusTip(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
        action->setVisible(true);
    }
}

void Tessaline::reset_default_target()
{
    CTargetValue target;
    target.SetName(QLatin1String(kDefaultTargetName));
    target.SetWhitePoint(CColorTemperature(kDefaultWhiteKelvin));
    target.SetContrastRatio(0);
    target.SetSpecifiedLuminance(kDefaultSpecifiedLuminance);
    target.SetValueA(0.0);
    target.SetGamma(kDefaultGamma);
    target.SetDicomScalingFactor(1.0);
    target.SetDicomScalingFlag(false);
    target.SetIntensityMode(CTargetValue::kIntensityMaximumMatching);
    target.SetGammaType(CTargetValue::kGammaPower);
    g_master->setTarget(target);
    emit updateTargetInfo();
}

void Tessaline::on_actionNew_Project_triggered()
{
    if (!ask_save_if_modified())
        return;
    set_current_file(QString());
    records().Clear();
    layout().reset_items();
    reset_default_target();
    updateControlsStatus();
}

void Tessaline::on_actionOpen_Project_triggered()
{
    if (!ask_save_if_modified())
        return;
    const QString chosen =
        get_open_file_name(this, string_resource(string_id::kOpenProjectCaption), dialog_start_path(m_currentFile),
                                              string_resource(string_id::kProjectFileFilter));
    if (!chosen.isEmpty() && QFile::exists(chosen))
        open_project_file(chosen);
}

void Tessaline::on_actionSave_Project_triggered()
{
    saveWithKnownOrNewName();
}

void Tessaline::on_actionSave_Project_As_triggered()
{
    SaveProject(true);
}

void Tessaline::openRecentFile(int index)
{
    if (!ask_save_if_modified())
        return;
    open_project_file(m_recentFileActions[index]->data().toString());
}

void Tessaline::on_action_recent_file_1_triggered()
{
    openRecentFile(0);
}

void Tessaline::on_action_recent_file_2_triggered()
{
    openRecentFile(1);
}

void Tessaline::on_action_recent_file_3_triggered()
{
    openRecentFile(2);
}

void Tessaline::on_action_recent_file_4_triggered()
{
    openRecentFile(3);
}

void Tessaline::on_action_recent_file_5_triggered()
{
    openRecentFile(4);
}

void Tessaline::start_save_backup_file_timer()
{
    m_backupTimer->stop();
    m_backupTimer->start(wait_service::timer_interval_ms(kBackupDelayMs));
}

void Tessaline::save_backup_file()
{
    if (m_currentFile.isEmpty())
        return;
    // A folder that cannot be made gets no copies rather than copies elsewhere.
    QString reason;
    const QString folder = backups_folder(true, &reason);
    if (folder.isEmpty()) {
        m_keptFilesLabel->write_failed(m_currentFile, reason);
        return;
    }
    // Two copies within one second share a name: the later one replaces the
    // earlier in one step, which survives a failed write.
    const QString copy = backup_copy_path(folder, m_currentFile, QDateTime::currentDateTime());
    if (save_project_file(copy, false, &reason) != 0) {
        m_keptFilesLabel->write_failed(m_currentFile, reason);
        return;
    }
    prune_backup_copies(folder, m_currentFile, copy);
    m_keptFilesLabel->written(m_currentFile);
}

void Tessaline::restore_newest_backup()
{
    const QString folder = backups_folder(false);
    if (folder.isEmpty())
        return;
    // A copy that brings the program down while it is read leaves the mark
    // clear, so the next start does not open it again.
    const auto guarded = [this](const std::function<int()> &read) {
        write_shutdown_mark(false);
        const int status = read();
        write_shutdown_mark(true);
        return status;
    };
    QList<unreadable_backup_copy> unreadable;
    // Only a copy that reads whole reaches the window: after copies that do
    // not, it still holds the empty project it started with.
    QString restored = newest_readable_backup_copy(
        folder,
        [&](const QString &copy, QString *open_error) {
            return guarded([&] { return project_file::check(copy, open_error); });
        },
        &unreadable);
    if (!restored.isEmpty()) {
        QString open_error;
        const int status = guarded([&] { return readProjectFile(restored, &open_error); });
        // Untitled: a later Save asks for a name and no copies are written before it.
        set_current_file(QString());
        if (status != 0) {
            // Changed since it was checked.
            unreadable.append(set_aside_unreadable_copy(restored, status, open_error));
            restored.clear();
        }
    }
    for (const unreadable_backup_copy &copy : qAsConst(unreadable))
        qCInfo(main_window_log).noquote()
            << "unreadable backup:" << unreadable_copy_detail(copy).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (restored.isEmpty() && unreadable.isEmpty())
        return;
    if (!restored.isEmpty()) {
        layout().set_modified(true);
        m_selectedIndex = 0;
        emit selection_changed_out(0);
        updateControlsStatus();
        qCInfo(main_window_log) << "restored backup" << restored << "title" << windowTitle() << "modified"
                                << isWindowModified();
    }
    const backup_restore_report report = make_backup_restore_report(restored, unreadable);
    show_notice(this, report.text, restored.isEmpty() ? QMessageBox::Warning : QMessageBox::Critical,
                report.details);
}
