/*
 * Drives the main window's File actions against real files in a projects folder and checks the
 * file, title, modified mark, recent list and wall state afterwards. A fresh main_window_fixture
 * per test builds a 3 x 2 wall with two measured records and a target named Lobby; saveProjectAs
 * writes it through Save As with the fixture answering the file dialog, and most tests start from
 * that file. Failure rows damage the saved bytes, put special files in its place, or make writing
 * fail through permissions, a full-disk QSaveFile or a file size limit, some rows rerunning in a
 * child process. modal_box_answerer answers message boxes and records their texts.
 */
#include "app/window/project_file.h"
#include "colour/CMonitorTracker.h"
#include "controller/MasterControl.h"
#include "controller/layout_manager.h"
#include "main_window_fixture.h"
#include "shell/preferences.h"
#include "shell/save_file.h"
#include "tests/support/test_program_child.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/modal_box_answerer.h"
#include "tests/support/special_files.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSignalSpy>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

#include <unistd.h>

namespace {

// A file on a disk that fills up after |room| bytes, as the system reports
// it: a write that does not fit takes what fits and succeeds, the next one
// fails with "No space left on device".
class full_disk_file : public QSaveFile
{
public:
    full_disk_file(const QString &path, qint64 room) : QSaveFile(path), m_room(room) {}

protected:
    // With room 500 and len 800, 500 bytes are written and returned; room becomes 0 and the next
    // call fails with -1 and the ENOSPC text.
    qint64 writeData(const char *data, qint64 len) override
    {
        if (m_room == 0) {
            setErrorString(QString::fromLocal8Bit(std::strerror(ENOSPC)));
            return -1;
        }
        const qint64 written = QSaveFile::writeData(data, qMin(len, m_room));
        // Only bytes actually written use up room; a failed inner write leaves it unchanged.
        if (written > 0)
            m_room -= written;
        return written;
    }

private:
    qint64 m_room;
};

QByteArray file_bytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write_bytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // WriteOnly truncates an existing file; false unless every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QAction *action(Tessaline &window, const QString &name)
{
    // Searches children by object name and returns null if none; callers use the result without
    // checking.
    return window.findChild<QAction *>(name);
}

} // namespace

// The File commands of the main window on real files: Save, Save As, Open,
// New, the recent files, and what a failed open or save leaves.
class tst_main_window_project : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void save_as_appends_the_extension_data();
    void save_as_appends_the_extension();
    void save_on_an_untitled_project_proposes_the_projects_folder();
    void save_of_a_named_project_asks_nothing();
    void ctrl_s_saves_without_the_file_menu();
    void open_restores_the_saved_project();
    void open_failures_data();
    void open_failures();
    void failed_save_changes_nothing_data();
    void failed_save_changes_nothing();
    void save_question_answers_data();
    void save_question_answers();
    void new_project_starts_untitled();
    void recent_files_keep_five_distinct_projects();
    void a_backup_copy_never_becomes_recent();

private:
    // Saves the fixture's project (a 3 x 2 wall with two records and a
    // target "Lobby") under |path| with Save As.
    void saveProjectAs(const QString &path);
    // Plain concatenation, so projects_folder() is taken to end with a separator.
    QString projectPath(const QString &name) const { return m_fixture->projects_folder() + name; }

    std::unique_ptr<main_window_fixture> m_fixture;
};

void tst_main_window_project::init()
{
    m_fixture = std::make_unique<main_window_fixture>();
    // Builds the window before the wall is changed, so the changes below leave it marked modified,
    // as the Save tests expect.
    m_fixture->window();
    QVERIFY(QDir().mkpath(m_fixture->projects_folder()));
    m_fixture->wall().create_wall(3, 2);
    for (int i = 0; i < 2; ++i)
        m_fixture->wall().store_record(
            i, headless_controller::measured_record(CCIEXYZ(40, 20, 2), CCIEXYZ(30, 60, 10), CCIEXYZ(15, 6, 80)));
    CTargetValue target = m_fixture->wall().controller().getTarget();
    target.SetName(QStringLiteral("Lobby"));
    m_fixture->wall().controller().setTarget(target);
}

void tst_main_window_project::cleanup()
{
    // Destroying the fixture per test drops the window and wall, so no state carries into the next
    // test.
    m_fixture.reset();
}

void tst_main_window_project::saveProjectAs(const QString &path)
{
    // The answer is queued for the next file dialog the window opens.
    m_fixture->answer_file_dialog(path);
    modal_box_answerer boxes;
    action(m_fixture->window(), "actionSave_Project_As")->trigger();
    QVERIFY(boxes.seen().isEmpty());
    QVERIFY(QFile::exists(path));
}

void tst_main_window_project::save_as_appends_the_extension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    // The extension check is case-sensitive: "wall.TSLW" still gets ".tslw" appended.
    QTest::newRow("no extension") << "wall" << "wall.tslw";
    QTest::newRow("the extension") << "wall.tslw" << "wall.tslw";
    QTest::newRow("the extension in capitals") << "wall.TSLW" << "wall.TSLW.tslw";
}

void tst_main_window_project::save_as_appends_the_extension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    Tessaline &window = m_fixture->window();
    QVERIFY(window.isWindowModified());

    m_fixture->answer_file_dialog(projectPath(chosen));
    action(window, "actionSave_Project_As")->trigger();
    QVERIFY(QFile::exists(projectPath(written)));
    QCOMPARE(window.project_file_path(), projectPath(written));
    // "[*]" is Qt's placeholder where the modified mark is shown.
    QCOMPARE(window.windowTitle(), QStringLiteral("Tessaline - %1[*]").arg(written));
    QVERIFY(!window.isWindowModified());
    QVERIFY(!m_fixture->wall().layout().is_modified());
    QVERIFY(!m_fixture->wall().records().IsModified());
    QCOMPARE(m_fixture->preferences().GetRecentFiles(), QStringList{projectPath(written)});
    QCOMPARE(m_fixture->wall().controller().getProjectFilePath(), projectPath(written));
}

void tst_main_window_project::save_on_an_untitled_project_proposes_the_projects_folder()
{
    Tessaline &window = m_fixture->window();
    modal_box_answerer boxes;
    action(window, "actionSave_Project")->trigger(); // the fixture cancels the dialog
    QCOMPARE(m_fixture->file_dialogs().size(), 1);
    const file_dialog_request &asked = m_fixture->file_dialogs().first();
    QCOMPARE(asked.kind, file_dialog_request::save_file);
    QCOMPARE(asked.parent, &window);
    QCOMPARE(asked.caption, QStringLiteral("Save Project File"));
    // The proposed name is the projects folder plus just the extension, with no file name before
    // it.
    QCOMPARE(asked.directory, m_fixture->projects_folder() + QStringLiteral(".tslw"));
    QCOMPARE(asked.filter, QStringLiteral("Project Files (*.tslw)"));
    // Cancelled: nothing changed.
    QVERIFY(boxes.seen().isEmpty());
    QVERIFY(window.project_file_path().isEmpty());
    QVERIFY(window.isWindowModified());
    QVERIFY(m_fixture->wall().layout().is_modified());
    QVERIFY(QDir(m_fixture->projects_folder()).entryList(QDir::Files).isEmpty());
}

void tst_main_window_project::save_of_a_named_project_asks_nothing()
{
    saveProjectAs(projectPath(QStringLiteral("wall.tslw")));
    const QByteArray first = file_bytes(projectPath(QStringLiteral("wall.tslw")));
    // A new 4 x 1 wall gives Save something that changes the written bytes.
    m_fixture->wall().create_wall(4, 1);
    QVERIFY(m_fixture->window().isWindowModified());

    action(m_fixture->window(), "actionSave_Project")->trigger();
    // Save on a named project writes straight to its path without a second file dialog.
    QCOMPARE(m_fixture->file_dialogs().size(), 1); // only Save As asked
    QVERIFY(file_bytes(projectPath(QStringLiteral("wall.tslw"))) != first);
    QVERIFY(!m_fixture->window().isWindowModified());
}

// The shortcut of a disabled action does nothing: Save must be enabled by
// the change itself, not only by opening the File menu.
void tst_main_window_project::ctrl_s_saves_without_the_file_menu()
{
    const QString path = projectPath(QStringLiteral("keys.tslw"));
    saveProjectAs(path);
    Tessaline &window = m_fixture->window();
    QAction *save = action(window, "actionSave_Project");
    QVERIFY(!save->isEnabled());
    const QByteArray first = file_bytes(path);

    m_fixture->wall().create_wall(4, 1);
    // Enabled by the change itself, before any menu is opened.
    QVERIFY(save->isEnabled());
    // The shortcut only reaches a shown, active window.
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    modal_box_answerer boxes;
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(boxes.seen().isEmpty());
    QVERIFY(file_bytes(path) != first);
    QVERIFY(!window.isWindowModified());
    QVERIFY(!save->isEnabled());
}

void tst_main_window_project::open_restores_the_saved_project()
{
    const QString path = projectPath(QStringLiteral("wall.tslw"));
    saveProjectAs(path);
    action(m_fixture->window(), "actionNew_Project")->trigger();
    QCOMPARE(m_fixture->wall().records().GetCount(), 0);

    Tessaline &window = m_fixture->window();
    // Discard answers a save question should Open ask one after New.
    modal_box_answerer boxes({QMessageBox::Discard});
    // Selects display index 4 so the test can see Open reset the selection to 0.
    window.selection_changed(4);
    // Spies made after the selection change record only what Open emits.
    QSignalSpy selected(&window, &Tessaline::selection_changed_out);
    QSignalSpy target(&window, &Tessaline::updateTargetInfo);
    m_fixture->answer_file_dialog(path);
    action(window, "actionOpen_Project")->trigger();

    const file_dialog_request &asked = m_fixture->file_dialogs().last();
    QCOMPARE(asked.kind, file_dialog_request::open_file);
    QCOMPARE(asked.caption, QStringLiteral("Open Project File"));
    QCOMPARE(asked.directory, m_fixture->projects_folder());
    QCOMPARE(window.project_file_path(), path);
    QCOMPARE(window.windowTitle(), QStringLiteral("Tessaline - wall.tslw[*]"));
    QVERIFY(!window.isWindowModified());
    QCOMPARE(m_fixture->wall().layout().item_count(), 6);
    QCOMPARE(m_fixture->wall().records().GetCount(), 2);
    QCOMPARE(m_fixture->wall().controller().getTarget().GetName(), QStringLiteral("Lobby"));
    QCOMPARE(window.selected_display_index(), 0);
    QVERIFY(selected.contains(QVariantList{0}));
    QVERIFY(!target.isEmpty());
}

void tst_main_window_project::open_failures_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("said"); // the system's reason; empty: none

    const QString invalid = QStringLiteral("Error: The file appears to be an invalid format.");
    const QString unopened = QStringLiteral("Error: Unable to open file.");
    // Items and records are the counts left after the failed open; records were cleared
    // beforehand, so 0 means nothing was read.
    QTest::newRow("missing file") << "missing" << unopened << 6 << 0 << QString::fromLocal8Bit(std::strerror(ENOENT));
    QTest::newRow("not a project") << "magic" << invalid << 0 << 0 << QString();
    QTest::newRow("newer version") << "version" << "Error: The file appears to be an invalid version." << 0 << 0
                                   << QString();
    QTest::newRow("empty file") << "empty" << invalid << 0 << 0 << QString();
    QTest::newRow("cut inside the layout") << "cut layout" << invalid << 0 << 0 << QString();
    // The layout and records before the target stay loaded, the target falls back to Default.
    QTest::newRow("target missing") << "cut target" << invalid << 6 << 2 << QString();
    // One row per special file kind, each expecting its own system reason.
    for (const special_file_texts &special : kSpecialFiles)
        QTest::addRow("%s in its place", special.name)
            << special.name << unopened << 6 << 0 << QString::fromLatin1(special.reason);
}

// Opened through a recent-file entry, so that a missing file gets as far as
// the reader. Whatever failed, the operator reads what is wrong and with
// which file, and the window holds nothing to save: closing it asks nothing.
void tst_main_window_project::open_failures()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    QFETCH(int, items);
    QFETCH(int, records);
    QFETCH(QString, said);

    const QString path = projectPath(QStringLiteral("wall.tslw"));
    saveProjectAs(path);
    QByteArray bytes = file_bytes(path);
    QByteArray layoutOnly;
    {
        // The layout and records are serialized alone with the Qt 4.6 stream format; their sizes
        // serve only as cut lengths below.
        QDataStream stream(&layoutOnly, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_4_6);
        m_fixture->wall().layout().write(stream);
    }
    QByteArray recordsOnly;
    {
        QDataStream stream(&recordsOnly, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_4_6);
        m_fixture->wall().records().Write(stream);
    }
    const std::optional<special_file> special = special_file_named(damage);
    // Missing files and special files first remove the saved project.
    if (damage == QLatin1String("missing") || special)
        QVERIFY(QFile::remove(path));
    if (special)
        QVERIFY(make_special_file(*special, path));
    else if (damage == QLatin1String("magic"))
        bytes[3] = char(0xA1);
    else if (damage == QLatin1String("version"))
        bytes[7] = char(103);
    else if (damage == QLatin1String("empty"))
        bytes.clear();
    else if (damage == QLatin1String("cut layout"))
        bytes.truncate(layoutOnly.size() - 3);
    else if (damage == QLatin1String("cut target"))
        bytes.truncate(layoutOnly.size() + recordsOnly.size());
    if (damage != QLatin1String("missing") && !special)
        QVERIFY(write_bytes(path, bytes));
    // Cleared so the record count after the open shows only what the open read.
    m_fixture->wall().records().Clear();

    Tessaline &window = m_fixture->window();
    modal_box_answerer boxes({QMessageBox::Ok});
    {
        // Guards against the window blocking on a named pipe put in place of the file; fired()
        // tells it waited.
        const pipe_watchdog watchdog(path);
        // Recent entry 1 is the path saveProjectAs just wrote.
        action(window, "action_recent_file_1")->trigger();
        QVERIFY2(!watchdog.fired(), "the window waited on the named pipe");
    }
    // The "The system says" suffix appears only when the row names a system reason.
    const QString reason = said.isEmpty() ? QString() : QStringLiteral("\nThe system says: %1.").arg(said);
    QCOMPARE(boxes.texts(), QStringList{message + QStringLiteral("\nFile: ") + path + reason});
    QVERIFY(window.project_file_path().isEmpty());
    QCOMPARE(window.windowTitle(), QStringLiteral("Tessaline - untitled.tslw[*]"));
    QVERIFY(!window.isWindowModified());
    QCOMPARE(m_fixture->wall().layout().item_count(), items);
    QCOMPARE(m_fixture->wall().records().GetCount(), records);
    QVERIFY(!m_fixture->wall().layout().is_modified());
    QVERIFY(!m_fixture->wall().records().IsModified());
    QCOMPARE(m_fixture->wall().controller().getTarget().GetName(), QStringLiteral("Default"));
    // The failed file stays in the recent list.
    QCOMPARE(m_fixture->preferences().GetRecentFiles(), QStringList{path});
    // Nothing to save: New asks no question.
    action(window, "actionNew_Project")->trigger();
    // The one box seen is the error; New asked no save question.
    QCOMPARE(boxes.seen().size(), 1);
}

void tst_main_window_project::failed_save_changes_nothing_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("savedAs"); // by Save As, in the projects folder; empty: by Save
    QTest::addColumn<QString>("reason");  // the system's
    // Root writes in any folder and any file: these rows run in a child that is not root.
    QTest::newRow("read-only folder") << "read-only folder" << "locked/other.tslw" << "Permission denied";
    QTest::newRow("read-only file") << "read-only file"
                                    << "read-only.tslw"
                                    << "Permission denied";
    // An empty savedAs means the failure is hit by plain Save onto the project's own path.
    QTest::newRow("full file system") << "full file system" << "" << "No space left on device";
    QTest::newRow("folder under a file") << "folder under a file" << "plain-file/other.tslw" << "Not a directory";
    // The limit's signal ends a process that does not ignore it: this row runs
    // in a child that starts with the signal as any process does and is set
    // up as the program sets itself up at start.
    QTest::newRow("file size limit") << "file size limit" << "" << "File too large";
}

// A failed save says which file and why after message 104, and leaves the
// old file byte for byte, no temporary file, the title, the recent files and
// the modified state as they were.
void tst_main_window_project::failed_save_changes_nothing()
{
    QFETCH(QString, failure);
    QFETCH(QString, savedAs);
    QFETCH(QString, reason);
    const bool readOnly = failure == QLatin1String("read-only folder") || failure == QLatin1String("read-only file");
    // As root the row reruns as the user nobody and this run ends; if that is impossible the row
    // is skipped.
    if (readOnly && ::geteuid() == 0) {
        if (!run_current_row_as_nobody(*this))
            QSKIP("runs as root and cannot change to the user nobody, and root writes in every folder");
        return;
    }
    const bool sizeLimit = failure == QLatin1String("file size limit");
    // The row reruns in a child; inside it in_row_child() is true and the test carries on below.
    if (sizeLimit && !in_row_child()) {
        run_current_row_in_child(*this);
        return;
    }
    const QString path = projectPath(QStringLiteral("wall.tslw"));
    saveProjectAs(path);
    const QByteArray before = file_bytes(path);
    // A file this size gives a room of half of it and a size limit at its length that a bigger
    // save cannot fit in.
    QVERIFY(before.size() > 100);
    const QStringList recent = m_fixture->preferences().GetRecentFiles();

    Tessaline &window = m_fixture->window();
    // A 10 x 10 wall makes the new save larger than the old file, so the limit and the full disk
    // are reached.
    m_fixture->wall().create_wall(10, 10);
    QVERIFY(window.isWindowModified());
    const QString title = window.windowTitle();

    const QString target = savedAs.isEmpty() ? path : projectPath(savedAs);
    const QString folder = QFileInfo(target).absolutePath();
    if (failure == QLatin1String("read-only folder")) {
        QVERIFY(QDir().mkpath(folder));
        // Read and search only: the folder can be entered but no file can be created in it.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else if (failure == QLatin1String("read-only file")) {
        QVERIFY(write_bytes(target, "kept"));
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner));
    } else if (failure == QLatin1String("folder under a file")) {
        // A plain file where the target's folder should be, so the path cannot be created.
        QVERIFY(write_bytes(folder, "x"));
    }
    // Snapshot of the folder's files, to show no temporary file remains afterwards.
    const QStringList files = QDir(m_fixture->projects_folder()).entryList(QDir::Files);
    const QByteArray targetBefore = file_bytes(target);

    modal_box_answerer boxes({QMessageBox::Ok});
    {
        std::optional<file_size_limit> limit;
        if (sizeLimit) {
            // Starts from the default action, then lets the program's own start-up code ignore the
            // signal; ignored, a write past the limit fails with EFBIG, "File too large".
            std::signal(SIGXFSZ, SIG_DFL);
            ignore_file_size_signal();
            // Limit at the old file's size in bytes.
            limit.emplace(rlim_t(before.size()), file_size_limit::leaving_the_signal);
            QVERIFY(limit->active());
        }
        if (failure == QLatin1String("full file system")) {
            // Saves now go through full_disk_file with room for half the old file.
            set_save_file_maker([&](const QString &file) {
                return std::make_unique<full_disk_file>(file, before.size() / 2);
            });
        }
        if (savedAs.isEmpty()) {
            action(window, "actionSave_Project")->trigger();
        } else {
            m_fixture->answer_file_dialog(target);
            action(window, "actionSave_Project_As")->trigger();
        }
        // The default maker is restored before the scope ends, so later saves write normally.
        set_save_file_maker({});
    }
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Error: Unable to save file.\nFile: %1\nThe system says: %2.")
                                            .arg(target, reason)});
    QCOMPARE(file_bytes(path), before);
    QCOMPARE(file_bytes(target), targetBefore);
    QCOMPARE(window.project_file_path(), path);
    QCOMPARE(window.windowTitle(), title);
    QVERIFY(window.isWindowModified());
    QVERIFY(m_fixture->wall().layout().is_modified());
    QCOMPARE(m_fixture->preferences().GetRecentFiles(), recent);
    QCOMPARE(QDir(m_fixture->projects_folder()).entryList(QDir::Files), files);
    if (failure == QLatin1String("read-only folder")) {
        QVERIFY(QDir(folder).isEmpty());
        // Write permission is given back so the folder can be removed later.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
}

void tst_main_window_project::save_question_answers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("proceeds");
    QTest::addColumn<bool>("saved");
    QTest::newRow("save") << int(QMessageBox::Save) << true << true;
    QTest::newRow("discard") << int(QMessageBox::Discard) << true << false;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << false;
}

void tst_main_window_project::save_question_answers()
{
    QFETCH(int, answer);
    QFETCH(bool, proceeds);
    QFETCH(bool, saved);
    const QString path = projectPath(QStringLiteral("wall.tslw"));
    saveProjectAs(path);
    const QByteArray before = file_bytes(path);
    m_fixture->wall().create_wall(4, 4);

    modal_box_answerer boxes({QMessageBox::StandardButton(answer)});
    action(m_fixture->window(), "actionNew_Project")->trigger();
    QCOMPARE(boxes.seen().size(), 1);
    // A project that went on to New has no file path; a cancelled one keeps wall.tslw.
    QCOMPARE(m_fixture->window().project_file_path().isEmpty(), proceeds);
    // Only Save rewrites the file; Discard and Cancel leave its bytes.
    QCOMPARE(file_bytes(path) != before, saved);
    // Proceeding clears the records; Cancel keeps the two.
    QCOMPARE(m_fixture->wall().records().GetCount(), proceeds ? 0 : 2);
}

void tst_main_window_project::new_project_starts_untitled()
{
    saveProjectAs(projectPath(QStringLiteral("wall.tslw")));
    CTargetValue target = m_fixture->wall().controller().getTarget();
    target.SetName(QStringLiteral("changed"));
    m_fixture->wall().controller().setTarget(target);

    Tessaline &window = m_fixture->window();
    action(window, "actionNew_Project")->trigger();
    QVERIFY(window.project_file_path().isEmpty());
    QCOMPARE(window.windowTitle(), QStringLiteral("Tessaline - untitled.tslw[*]"));
    QCOMPARE(m_fixture->wall().records().GetCount(), 0);
    // A new project has six RS-232 items without serial numbers.
    QCOMPARE(m_fixture->wall().layout().item_count(), 6);
    display_layout_item item;
    QCOMPARE(m_fixture->wall().layout().get_item(0, item), 0);
    QCOMPARE(item.connection_type, qint32(display_layout_item::kRs232));
    QVERIFY(item.serial_number.isEmpty());
    QCOMPARE(m_fixture->wall().controller().getTarget().GetName(), QStringLiteral("Default"));
}

void tst_main_window_project::recent_files_keep_five_distinct_projects()
{
    Tessaline &window = m_fixture->window();
    // Six saves into a list of five: wall1 drops out, leaving wall6, wall5, wall4, wall3, wall2.
    for (int i = 1; i <= 6; ++i)
        saveProjectAs(projectPath(QStringLiteral("wall%1.tslw").arg(i)));
    // Opening one again moves it to the front, once.
    m_fixture->answer_file_dialog(projectPath(QStringLiteral("wall4.tslw")));
    // Opening wall4 moves it to the front without duplicating it: wall4, wall6, wall5, wall3,
    // wall2.
    action(window, "actionOpen_Project")->trigger();

    const QStringList expected{projectPath("wall4.tslw"), projectPath("wall6.tslw"), projectPath("wall5.tslw"),
                               projectPath("wall3.tslw"), projectPath("wall2.tslw")};
    QCOMPARE(m_fixture->preferences().GetRecentFiles(), expected);
    for (int i = 0; i < 5; ++i) {
        QAction *entry = action(window, QStringLiteral("action_recent_file_%1").arg(i + 1));
        QVERIFY(entry->isVisible());
        // e.g. entry 3 reads "&3: wall5.tslw" and holds the full path as data.
        QCOMPARE(entry->text(), QStringLiteral("&%1: %2").arg(i + 1).arg(QFileInfo(expected[i]).fileName()));
        QCOMPARE(entry->data().toString(), expected[i]);
        QCOMPARE(entry->statusTip(), QDir::toNativeSeparators(expected[i]));
    }

    // Recent entry 3 opens its project.
    action(window, "action_recent_file_3")->trigger();
    QCOMPARE(window.project_file_path(), projectPath("wall5.tslw"));
    QCOMPARE(m_fixture->preferences().GetRecentFiles().first(), projectPath("wall5.tslw"));
}

void tst_main_window_project::a_backup_copy_never_becomes_recent()
{
    const QString path = projectPath(QStringLiteral("wall.tslw"));
    saveProjectAs(path);
    // A name beginning with "~tslw_backup_" opens like any project but must not enter the recent
    // list.
    const QString copy = projectPath(QStringLiteral("~tslw_backup_wall_2021-02-08T153012.tslw"));
    QVERIFY(QFile::copy(path, copy));
    m_fixture->answer_file_dialog(copy);
    action(m_fixture->window(), "actionOpen_Project")->trigger();
    QCOMPARE(m_fixture->window().project_file_path(), copy);
    QCOMPARE(m_fixture->preferences().GetRecentFiles(), QStringList{path});
}

int main(int argc, char **argv)
{
    // Constructed from the command line before the application object exists.
    const run_as_nobody_when_asked user(argc, argv);
    QApplication app(argc, argv);
    // Widgets assume 96 DPI, so sizes do not depend on the screen the test runs on.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_main_window_project test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_main_window_project.moc"
