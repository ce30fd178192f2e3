#include "app/window/project_backups.h"
#include "app/window/project_file.h"
#include "colour/CMonitorTracker.h"
#include "controller/MasterControl.h"
#include "controller/layout_manager.h"
#include "controller/master_globals.h"
#include "display_protocol/wait_service.h"
#include "kept_files_told.h"
#include "logged_lines.h"
#include "main_window_fixture.h"
#include "project_parts.h"
#include "shell/save_file.h"
#include "tests/support/test_program_child.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/modal_box_answerer.h"
#include "tests/support/special_files.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStatusBar>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <optional>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kCopyPattern[] = "^~tslw_backup_%1_(\\d{4}-\\d{2}-\\d{2}T\\d{6})\\.tslw$";

// The restore message's headings for the copies that did not read, by what became of them.
const char kNewerCopies[] = "Backup copies that a newer version of this program may have written, kept under "
                            "names ending in \".newer-version\"";
const char kUnopenedCopies[] = "Backup copies that cannot be opened, set aside under names ending in \".unreadable\"";
const char kDamagedCopies[] = "Damaged backup copies, set aside under names ending in \".unreadable\"";
const char kCopiesNotSetAside[] = "Backup copies that could not be set aside";

// A part of the restore message: |heading|, then one line per copy.
QString reportSection(const char *heading, const QStringList &lines)
{
    return QStringLiteral("%1 (%2):\n%3")
        .arg(QLatin1String(heading))
        .arg(lines.size())
        .arg(lines.join(QLatin1Char('\n')));
}

QStringList files_in(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QStringList matching(const QStringList &names, const QString &pattern)
{
    const QRegularExpression expression(pattern);
    QStringList found;
    for (const QString &name : names)
        if (expression.match(name).hasMatch())
            found.append(name);
    return found;
}

bool touch(const QString &path, const QByteArray &bytes = "copy")
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives |path| itself (not a link's target) the modification time of
// |secondsAgo|, without opening it: a named pipe would hold the open.
bool set_modified(const QString &path, int secondsAgo)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - secondsAgo, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

QByteArray file_bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the project file |path| one that a newer program wrote (its layout's
// version, after the magic, raised), or else one cut short at its end.
bool spoil(const QString &path, bool newer)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    if (!newer)
        return file.resize(file.size() - 4);
    QDataStream patch(&file);
    if (!file.seek(4))
        return false;
    patch << qint32(999);
    return patch.status() == QDataStream::Ok;
}

} // namespace

// Backup copies written after changes, their names and limit, and the
// restore of the newest one after an unclean shutdown.
class tst_project_backups : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void a_burst_of_changes_gives_one_copy_after_the_delay();
    void a_copy_is_a_whole_project_and_changes_nothing_else();
    void a_target_change_gives_a_copy_with_it();
    void ten_copies_per_project_others_untouched_data();
    void ten_copies_per_project_others_untouched();
    void untitled_projects_get_no_copies();
    void copies_while_workers_store_records_read_back_whole();
    void restore_after_an_unclean_shutdown_data();
    void restore_after_an_unclean_shutdown();
    void restored_project_gets_no_copies_until_named();
    void unreadable_copies_are_set_aside_data();
    void unreadable_copies_are_set_aside();
    void copies_unreadable_for_now_outlive_later_copies_data();
    void copies_unreadable_for_now_outlive_later_copies();
    void a_kept_copy_is_never_replaced_data();
    void a_kept_copy_is_never_replaced();
    void a_copy_that_cannot_be_set_aside_is_named_with_the_reason();
    void copies_of_another_kind_are_set_aside_unread();
    void restore_and_limit_find_copies_by_one_rule();
    void copies_dated_ahead_of_the_clock_rank_below_a_new_one();
    void the_limit_never_removes_the_copy_just_written();
    void a_copy_past_a_file_size_limit_ends_nothing();
    void copies_that_cannot_be_written_are_said_once_and_when_back_data();
    void copies_that_cannot_be_written_are_said_once_and_when_back();

private:
    void nameProject(const QString &name);
    // Reads a project that the record-storing workers' test wrote and checks
    // that every record in it is whole; gives the record count, or -1 and
    // the reason.
    static int readWholeRecords(const QString &path, QString *why);
    // A project file with a |columns| x 1 wall in the backups folder,
    // modified |secondsAgo| seconds ago.
    void placeCopy(const QString &name, int columns, int secondsAgo);
    // What the operator reads after a restore of |restored| (none when
    // empty), followed by |sections| on the copies that did not read.
    QString recoveryReport(const QString &restored, const QStringList &sections = {}) const;

    std::unique_ptr<main_window_fixture> m_fixture;
};

void tst_project_backups::init()
{
    m_fixture = std::make_unique<main_window_fixture>();
    QVERIFY(QDir().mkpath(m_fixture->projects_folder()));
}

void tst_project_backups::cleanup()
{
    m_fixture.reset();
}

void tst_project_backups::nameProject(const QString &name)
{
    m_fixture->answer_file_dialog(m_fixture->projects_folder() + name);
    QVERIFY(m_fixture->window().SaveProject(true));
}

void tst_project_backups::placeCopy(const QString &name, int columns, int secondsAgo)
{
    QVERIFY(QDir().mkpath(m_fixture->backups_folder()));
    project_parts project;
    project.create_wall(columns, 1);
    const QString path = m_fixture->backups_folder() + name;
    QCOMPARE(project.write(path), 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
}

QString tst_project_backups::recoveryReport(const QString &restored, const QStringList &sections) const
{
    QStringList parts;
    if (restored.isEmpty()) {
        parts << QStringLiteral("This application may have been incorrectly shut down, but no backup copy could be "
                                "opened.");
    } else {
        parts << QStringLiteral("This application may have been incorrectly shut down. A backup copy of the file "
                                "being used has been restored. Please confirm the data is correct and save as a new "
                                "file.")
              << QStringLiteral("Restored copy: ") + m_fixture->backups_folder() + restored;
    }
    return (parts + sections).join(QStringLiteral("\n\n"));
}

void tst_project_backups::a_burst_of_changes_gives_one_copy_after_the_delay()
{
    nameProject(QStringLiteral("wall.tslw"));
    // 1500 ms become 75 ms.
    wait_service::set_time_scale(0.05);
    for (int i = 0; i < 10; ++i) {
        m_fixture->wall().layout().update_layout();
        QCoreApplication::processEvents();
    }
    QVERIFY(files_in(m_fixture->backups_folder()).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(files_in(m_fixture->backups_folder()).size(), 1, 5000);
    QTest::qWait(300);
    QCOMPARE(files_in(m_fixture->backups_folder()).size(), 1);
}

// The maximum-matching intensity a measurement finds is set after the
// measurements themselves changed: a crash before the next change must not
// restore a project without it, which could not be calibrated.
void tst_project_backups::a_target_change_gives_a_copy_with_it()
{
    nameProject(QStringLiteral("wall.tslw"));
    wait_service::set_time_scale(0.05);
    CTargetValue target = g_master->getTarget();
    target.SetMaxMatchingLuminance(412.5);
    g_master->setTarget(target);
    QTRY_COMPARE_WITH_TIMEOUT(files_in(m_fixture->backups_folder()).size(), 1, 5000);
    project_parts copy;
    QCOMPARE(copy.read(m_fixture->backups_folder() + files_in(m_fixture->backups_folder()).first()), 0);
    QCOMPARE(copy.target.GetMaxMatchingLuminance(), 412.5);
}

void tst_project_backups::a_copy_is_a_whole_project_and_changes_nothing_else()
{
    m_fixture->wall().create_wall(3, 2);
    nameProject(QStringLiteral("wall.tslw"));
    m_fixture->wall().create_wall(5, 2);
    Tessaline &window = m_fixture->window();
    const QString title = window.windowTitle();
    QVERIFY(window.isWindowModified());

    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    window.save_backup_file();
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    const QStringList copies = files_in(m_fixture->backups_folder());
    QCOMPARE(copies.size(), 1);
    const QRegularExpressionMatch name =
        QRegularExpression(QString::fromLatin1(kCopyPattern).arg(QStringLiteral("wall"))).match(copies.first());
    QVERIFY2(name.hasMatch(), qPrintable(copies.first()));
    const QDateTime stamp = QDateTime::fromString(name.captured(1), QStringLiteral("yyyy-MM-ddTHHmmss"));
    QVERIFY(stamp >= before.addMSecs(-before.time().msec()) && stamp <= after);

    // The copy holds the project as it is now; the project stays as it was.
    project_parts copy;
    QCOMPARE(copy.read(m_fixture->backups_folder() + copies.first()), 0);
    QCOMPARE(copy.layout.item_count(), 10);
    QCOMPARE(window.windowTitle(), title);
    QVERIFY(window.isWindowModified());
    QVERIFY(m_fixture->wall().layout().is_modified());
    QCOMPARE(window.project_file_path(), m_fixture->projects_folder() + QStringLiteral("wall.tslw"));
    QCOMPARE(m_fixture->preferences().GetRecentFiles().size(), 1);
}

void tst_project_backups::ten_copies_per_project_others_untouched_data()
{
    QTest::addColumn<QString>("base");
    QTest::newRow("plain name") << "wall";
    QTest::newRow("wildcard characters") << "wall[1]*?";
}

void tst_project_backups::ten_copies_per_project_others_untouched()
{
    QFETCH(QString, base);
    QVERIFY(QDir().mkpath(m_fixture->backups_folder()));
    const QString folder = m_fixture->backups_folder();
    for (int i = 0; i < 10; ++i)
        QVERIFY(touch(folder + QStringLiteral("~tslw_backup_%1_2020-01-01T0000%2.tslw").arg(base).arg(i, 2, 10,
                                                                                                      QLatin1Char('0'))));
    // Another project whose name starts like this one's, another project, and files of no project.
    const QStringList others{QStringLiteral("~tslw_backup_%1_0_2019-01-01T000000.tslw").arg(base),
                             QStringLiteral("~tslw_backup_%1_0_2019-01-01T000001.tslw").arg(base),
                             QStringLiteral("~tslw_backup_other_2000-01-01T000000.tslw"),
                             QStringLiteral("~tslw_backup_%1_notes.tslw").arg(base), QStringLiteral("notes.txt")};
    for (const QString &other : others)
        QVERIFY(touch(folder + other));

    nameProject(base + QStringLiteral(".tslw"));
    m_fixture->window().save_backup_file();

    const QStringList names = files_in(folder);
    const QStringList own = matching(names, QString::fromLatin1(kCopyPattern).arg(QRegularExpression::escape(base)));
    QCOMPARE(own.size(), 10);
    QVERIFY(!names.contains(QStringLiteral("~tslw_backup_%1_2020-01-01T000000.tslw").arg(base)));
    QVERIFY(names.contains(QStringLiteral("~tslw_backup_%1_2020-01-01T000001.tslw").arg(base)));
    for (const QString &other : others)
        QVERIFY2(names.contains(other), qPrintable(other));

    // The other project's copies are counted apart.
    QCOMPARE(backup_copies_of(folder, QStringLiteral("/x/%1_0.tslw").arg(base)).size(), 2);
}

void tst_project_backups::untitled_projects_get_no_copies()
{
    m_fixture->window();
    m_fixture->wall().create_wall(4, 4);
    QVERIFY(m_fixture->window().isWindowModified());
    QTest::qWait(50);
    m_fixture->window().save_backup_file();
    QVERIFY(files_in(m_fixture->backups_folder()).isEmpty());
}

// Jobs store records on worker threads while the user interface writes
// copies; every copy must be a whole project.
void tst_project_backups::copies_while_workers_store_records_read_back_whole()
{
    m_fixture->wall().create_wall(4, 2);
    nameProject(QStringLiteral("wall.tslw"));
    CMonitorTracker &records = m_fixture->wall().records();

    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < 3; ++t) {
        workers.emplace_back([&records, &stop, t] {
            for (int n = 0; n < 400 && !stop; ++n) {
                monitor_tracker_item item(QStringLiteral("P555"), QStringLiteral("W%1-%2").arg(t).arg(n));
                item.measurements.native.red = CCIEXYZ(n, t, 1);
                item.SetMacAddress(QString(n % 50, QLatin1Char('m')));
                records.SetAdjustValue(item);
                std::this_thread::yield();
            }
        });
    }
    const QString folder = m_fixture->projects_folder();
    QStringList copies;
    for (int i = 0; i < 40; ++i) {
        const QString copy = folder + QStringLiteral("copy%1.tslw").arg(i);
        QCOMPARE(m_fixture->window().save_project_file(copy, false), 0);
        copies.append(copy);
        QCoreApplication::processEvents();
    }
    stop = true;
    for (std::thread &worker : workers)
        worker.join();

    int previous = 0;
    for (const QString &copy : copies) {
        QString why;
        const int count = readWholeRecords(copy, &why);
        QVERIFY2(count >= 0, qPrintable(why));
        QVERIFY(count >= previous);
        previous = count;
    }

    // The workers' changes reach the backup timer on the user-interface
    // thread. How many copies they give depends on how the threads were
    // scheduled (the delay runs at the fixture's time scale, and a copy made
    // in another second gets another name); each is whole.
    const QString backups = m_fixture->backups_folder();
    QTRY_VERIFY_WITH_TIMEOUT(!files_in(backups).isEmpty(), 5000);
    for (const QString &name : files_in(backups)) {
        QString why;
        QVERIFY2(readWholeRecords(backups + name, &why) >= 0, qPrintable(why));
    }
}

int tst_project_backups::readWholeRecords(const QString &path, QString *why)
{
    project_parts read;
    const int status = read.read(path);
    if (status != 0) {
        *why = QStringLiteral("%1 reads back as %2").arg(path).arg(status);
        return -1;
    }
    for (int t = 0; t < 3; ++t) {
        for (int n = 0; n < 400; ++n) {
            monitor_tracker_item item(QStringLiteral("P555"), QStringLiteral("W%1-%2").arg(t).arg(n));
            if (read.records.GetAdjustValue(item) < 0)
                continue;
            if (item.measurements.native.red.X != double(n) || item.GetMacAddress().size() != n % 50) {
                *why = QStringLiteral("%1: record W%2-%3 is torn").arg(path).arg(t).arg(n);
                return -1;
            }
        }
    }
    return read.records.GetCount();
}

void tst_project_backups::restore_after_an_unclean_shutdown_data()
{
    QTest::addColumn<bool>("unclean");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("copies");
    QTest::addColumn<bool>("restored");
    QTest::newRow("unclean") << true << false << true << true;
    QTest::newRow("unclean, Shift held") << true << true << true << false;
    QTest::newRow("clean") << false << false << true << false;
    QTest::newRow("unclean, no copies") << true << false << false << false;
}

void tst_project_backups::restore_after_an_unclean_shutdown()
{
    QFETCH(bool, unclean);
    QFETCH(bool, shift);
    QFETCH(bool, copies);
    QFETCH(bool, restored);

    if (copies) {
        placeCopy(QStringLiteral("~tslw_backup_alpha_2024-05-01T101010.tslw"), 3, 600);
        placeCopy(QStringLiteral("~tslw_backup_beta_2023-01-01T000000.tslw"), 5, 60);
        placeCopy(QStringLiteral("~tslw_backup_alpha_2024-05-01T101011.tslw"), 4, 300);
    }
    shutdown_marker::write(unclean);
    m_fixture->hold_shift(shift);
    Tessaline &window = m_fixture->window();
    QCOMPARE(window.previous_run_unclean(), unclean);

    modal_box_answerer boxes({QMessageBox::Ok});
    window.showNewFeatures();
    if (!restored) {
        QVERIFY(boxes.seen().isEmpty());
        QCOMPARE(m_fixture->wall().layout().item_count(), 2); // the start layout
        QVERIFY(!window.isWindowModified());
        return;
    }
    QCOMPARE(boxes.texts(), QStringList{recoveryReport(QStringLiteral("~tslw_backup_beta_2023-01-01T000000.tslw"))});
    QVERIFY(boxes.seen().first().details.isEmpty());
    // The newest copy by time, whatever its name says.
    QCOMPARE(m_fixture->wall().layout().item_count(), 5);
    QVERIFY(window.project_file_path().isEmpty());
    QCOMPARE(window.windowTitle(), QStringLiteral("Tessaline - untitled.tslw[*]"));
    QVERIFY(window.isWindowModified());
    QVERIFY(m_fixture->wall().layout().is_modified());
    QVERIFY(m_fixture->preferences().GetRecentFiles().isEmpty());
    // The copies stay; the mark stays set until this window goes.
    QCOMPARE(files_in(m_fixture->backups_folder()).size(), 3);
    QVERIFY(shutdown_marker::read());
}

void tst_project_backups::restored_project_gets_no_copies_until_named()
{
    placeCopy(QStringLiteral("~tslw_backup_alpha_2024-05-01T101010.tslw"), 3, 60);
    shutdown_marker::write(true);
    Tessaline &window = m_fixture->window();
    {
        modal_box_answerer boxes({QMessageBox::Ok});
        window.showNewFeatures();
        QCOMPARE(boxes.seen().size(), 1);
    }
    m_fixture->wall().create_wall(2, 2);
    window.save_backup_file();
    QCOMPARE(files_in(m_fixture->backups_folder()).size(), 1);

    // Saving asks for a name; from then on copies follow.
    m_fixture->answer_file_dialog(m_fixture->projects_folder() + QStringLiteral("named.tslw"));
    QVERIFY(window.SaveProject(m_fixture->window().project_file_path().isEmpty()));
    QCOMPARE(m_fixture->file_dialogs().size(), 1);
    window.save_backup_file();
    QCOMPARE(matching(files_in(m_fixture->backups_folder()), QString::fromLatin1(kCopyPattern).arg("named")).size(),
             1);
}

void tst_project_backups::unreadable_copies_are_set_aside_data()
{
    QTest::addColumn<bool>("soundCopy");
    QTest::newRow("an older copy reads") << true;
    QTest::newRow("no copy reads") << false;
}

// The copies a crashed run left behind may be damaged: the newest that reads
// whole is restored, each newer one is set aside (it no longer counts as a
// copy) and named, and the window shows no part of them.
void tst_project_backups::unreadable_copies_are_set_aside()
{
    QFETCH(bool, soundCopy);
    const QString sound = QStringLiteral("~tslw_backup_alpha_2024-05-01T101010.tslw");
    if (soundCopy)
        placeCopy(sound, 3, 600);
    // A wall of -5 x -7 without displays, otherwise a sound project.
    const QString hostile = QStringLiteral("~tslw_backup_beta_2024-05-01T101010.tslw");
    placeCopy(hostile, 4, 60);
    {
        QFile file(m_fixture->backups_folder() + hostile);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QDataStream patch(&file);
        QVERIFY(file.seek(8));
        patch << qint32(-5) << qint32(-7);
        file.close();
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    }
    // Cut short at its end.
    const QString cut = QStringLiteral("~tslw_backup_gamma_2024-05-01T101010.tslw");
    placeCopy(cut, 5, 120);
    {
        QFile file(m_fixture->backups_folder() + cut);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(file.size() - 4));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime));
    }

    shutdown_marker::write(true);
    Tessaline &window = m_fixture->window();
    QList<bool> markWhileOpening;
    const QMetaObject::Connection watch = connect(&m_fixture->wall().layout(), &layout_manager::layout_changed, this,
                                                  [&] { markWhileOpening.append(shutdown_marker::read()); });
    modal_box_answerer boxes({QMessageBox::Ok});
    window.showNewFeatures();
    disconnect(watch);
    QVERIFY(!markWhileOpening.contains(true));
    QVERIFY(shutdown_marker::read());
    QCOMPARE(boxes.texts(), QStringList{recoveryReport(soundCopy ? sound : QString(),
                                                       {reportSection(kDamagedCopies, {hostile + QStringLiteral(".unreadable"),
                                                                                       cut + QStringLiteral(".unreadable")})})});
    QStringList details;
    for (const QString &name : {hostile, cut}) {
        const QString path = m_fixture->backups_folder() + name;
        details << QStringLiteral("Error: The file appears to be an invalid format.\nFile: %1\nIt is kept as "
                                  "%1.unreadable")
                       .arg(path);
        QVERIFY(QFile::exists(path + QStringLiteral(".unreadable")));
        QVERIFY(!QFile::exists(path));
    }
    QCOMPARE(boxes.seen().first().details, details.join(QStringLiteral("\n\n")));
    QVERIFY(window.project_file_path().isEmpty());
    if (soundCopy) {
        QCOMPARE(m_fixture->wall().layout().item_count(), 3);
        QVERIFY(window.isWindowModified());
    } else {
        // The start layout, nothing to save.
        QVERIFY(markWhileOpening.isEmpty());
        QCOMPARE(m_fixture->wall().layout().item_count(), 2);
        QVERIFY(!window.isWindowModified());
        QVERIFY(!m_fixture->wall().layout().is_modified());
    }
}

void tst_project_backups::copies_unreadable_for_now_outlive_later_copies_data()
{
    QTest::addColumn<bool>("newer");
    QTest::addColumn<QString>("keptAs");  // the ending added to its name
    QTest::addColumn<QString>("heading"); // of its part of the message
    QTest::addColumn<QString>("line");    // what that part says of it after its name; empty: nothing
    QTest::addColumn<QString>("error");   // the program's message for the code
    QTest::addColumn<QString>("reason");  // what the code does not say
    QTest::newRow("written by a newer program") << true << ".newer-version" << kNewerCopies << ""
                                                << "Error: The file appears to be an invalid version."
                                                << "A newer version of this program may have written it.";
    // Root opens any file: this row runs in a child that is not root.
    QTest::newRow("cannot be opened") << false << ".unreadable" << kUnopenedCopies
                                      << ": Error: Unable to open file. The system says: Permission denied."
                                      << "Error: Unable to open file."
                                      << "The system says: Permission denied.";
}

// A copy that a newer program wrote, or that cannot be opened now, is passed
// over and an older copy restored. It may read another time, elsewhere: it
// is kept under a name of its own, which neither a later restore nor the
// limit on a project's copies counts, so the project's later copies never
// remove it.
void tst_project_backups::copies_unreadable_for_now_outlive_later_copies()
{
    QFETCH(bool, newer);
    QFETCH(QString, keptAs);
    QFETCH(QString, heading);
    QFETCH(QString, line);
    QFETCH(QString, error);
    QFETCH(QString, reason);
    if (!newer && ::geteuid() == 0) {
        if (!run_current_row_as_nobody(*this))
            QSKIP("runs as root and cannot change to the user nobody, and root opens every file");
        return;
    }

    const QString sound = QStringLiteral("~tslw_backup_alpha_2024-05-01T101010.tslw");
    placeCopy(sound, 3, 600);
    const QString unread = QStringLiteral("~tslw_backup_beta_2024-05-01T101010.tslw");
    placeCopy(unread, 4, 60);
    const QString folder = m_fixture->backups_folder();
    QFile file(folder + unread);
    if (newer) {
        // The layout's version, after its magic.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QDataStream patch(&file);
        QVERIFY(file.seek(4));
        patch << qint32(999);
        file.close();
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    if (!newer) {
        QVERIFY(file.setPermissions(QFileDevice::Permissions()));
        QVERIFY2(!file.open(QIODevice::ReadOnly), "a mode 000 file opens: the test runs with root's rights");
    }

    shutdown_marker::write(true);
    Tessaline &window = m_fixture->window();
    modal_box_answerer boxes({QMessageBox::Ok});
    window.showNewFeatures();
    QCOMPARE(m_fixture->wall().layout().item_count(), 3);
    QVERIFY(window.isWindowModified());

    // Twenty later copies of the same project, each followed by the limit's
    // pruning, then one the window writes. Each pruning removes one copy: a
    // copy of the window's own in each second of the loop would outnumber it.
    nameProject(QStringLiteral("beta.tslw"));
    for (int i = 0; i < 20; ++i) {
        const QString copy =
            folder + QStringLiteral("~tslw_backup_beta_2024-06-01T0000%1.tslw").arg(i, 2, 10, QLatin1Char('0'));
        QVERIFY(touch(copy));
        prune_backup_copies(folder, QStringLiteral("beta.tslw"), copy);
    }
    window.save_backup_file();
    const QStringList names = files_in(folder);
    QCOMPARE(backup_copies_of(folder, QStringLiteral("beta.tslw")).size(), 10);
    const QString kept = folder + unread + keptAs;
    QVERIFY2(names.contains(unread + keptAs), qPrintable(names.join(QLatin1Char('\n'))));
    QVERIFY(names.contains(sound));
    file.setFileName(kept);
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);

    QCOMPARE(boxes.texts(), QStringList{recoveryReport(sound, {reportSection(qPrintable(heading), {unread + keptAs + line})})});
    QCOMPARE(boxes.seen().first().details,
             QStringLiteral("%1\nFile: %2\n%3\nIt is kept as %4").arg(error, folder + unread, reason, kept));
}

void tst_project_backups::a_kept_copy_is_never_replaced_data()
{
    QTest::addColumn<bool>("newer");
    QTest::addColumn<QString>("keptAs");  // the ending added to the first one's name
    QTest::addColumn<QString>("heading"); // of their part of the message
    QTest::newRow("damaged") << false << ".unreadable" << kDamagedCopies;
    QTest::newRow("written by a newer program") << true << ".newer-version" << kNewerCopies;
}

// Two different copies under one name (a clock set back, or two projects of
// one name in one second), each passed over by a restore: the second is kept
// under a name of its own, and each stays as it was.
void tst_project_backups::a_kept_copy_is_never_replaced()
{
    QFETCH(bool, newer);
    QFETCH(QString, keptAs);
    QFETCH(QString, heading);
    const QString folder = m_fixture->backups_folder();
    const QString sound = QStringLiteral("~tslw_backup_alpha_2024-05-01T101010.tslw");
    placeCopy(sound, 3, 600);
    const QString name = QStringLiteral("~tslw_backup_beta_2024-05-01T101010.tslw");
    const QStringList keptNames{name + keptAs, name + QStringLiteral(".2") + keptAs};
    QList<QByteArray> keptBytes;
    for (int round = 0; round < 2; ++round) {
        placeCopy(name, 4 + round, 60);
        QVERIFY(spoil(folder + name, newer));
        keptBytes.append(file_bytes(folder + name));

        // Closing a window clears the mark.
        m_fixture->close_window();
        shutdown_marker::write(true);
        Tessaline &window = m_fixture->window();
        modal_box_answerer boxes({QMessageBox::Ok});
        window.showNewFeatures();
        QCOMPARE(boxes.texts(),
                 QStringList{recoveryReport(sound, {reportSection(qPrintable(heading), {keptNames.at(round)})})});
        const QString details = boxes.seen().first().details;
        QVERIFY2(details.endsWith(QStringLiteral("\nIt is kept as ") + folder + keptNames.at(round)),
                 qPrintable(details));
    }
    QVERIFY(keptBytes.at(0) != keptBytes.at(1));
    QVERIFY(!QFile::exists(folder + name));
    for (int round = 0; round < 2; ++round)
        QCOMPARE(file_bytes(folder + keptNames.at(round)), keptBytes.at(round));
}

// A damaged copy in a backups folder the program may not change (root may,
// so the test runs as another user): it stays where it is, and the message
// says why in the system's words.
void tst_project_backups::a_copy_that_cannot_be_set_aside_is_named_with_the_reason()
{
    if (::geteuid() == 0) {
        if (!run_current_row_as_nobody(*this))
            QSKIP("runs as root and cannot change to the user nobody, and root renames in every folder");
        return;
    }
    const QString folder = m_fixture->backups_folder();
    const QString sound = QStringLiteral("~tslw_backup_alpha_2024-05-01T101010.tslw");
    placeCopy(sound, 3, 600);
    const QString damaged = QStringLiteral("~tslw_backup_beta_2024-05-01T101010.tslw");
    placeCopy(damaged, 4, 60);
    QVERIFY(spoil(folder + damaged, false));
    const QByteArray bytes = file_bytes(folder + damaged);
    const QFileDevice::Permissions open = QFile::permissions(folder);
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    shutdown_marker::write(true);
    Tessaline &window = m_fixture->window();
    modal_box_answerer boxes({QMessageBox::Ok});
    const logged_lines logged(QStringLiteral("unreadable backup: "));
    window.showNewFeatures();
    const QStringList names = files_in(folder);
    QVERIFY(QFile::setPermissions(folder, open));

    QCOMPARE(logged.prefixed(), QStringList{QStringLiteral("Error: The file appears to be an invalid format. File: %1 It "
                                                        "could not be set aside: Permission denied.")
                                             .arg(folder + damaged)});

    const QString line = damaged
                         + QStringLiteral(": Error: The file appears to be an invalid format. It could not be "
                                          "set aside: Permission denied.");
    QCOMPARE(boxes.texts(), QStringList{recoveryReport(sound, {reportSection(kCopiesNotSetAside, {line})})});
    QCOMPARE(boxes.seen().first().details,
             QStringLiteral("Error: The file appears to be an invalid format.\nFile: %1\nIt could not be set aside: "
                            "Permission denied.")
                 .arg(folder + damaged));
    QCOMPARE(m_fixture->wall().layout().item_count(), 3);
    QCOMPARE(names, (QStringList{sound, damaged}));
    QCOMPARE(file_bytes(folder + damaged), bytes);
}

// Copies that lead to what is no file (a link to a named pipe or a socket)
// are refused at once with what they are, not read: a named pipe would hold
// the start, before the window shows, for ever. They are set aside like
// copies that cannot be opened, and what they lead to stays as it was. A
// named pipe under a copy's name is no copy and is not looked at.
void tst_project_backups::copies_of_another_kind_are_set_aside_unread()
{
    const QString folder = m_fixture->backups_folder();
    const QString sound = QStringLiteral("~tslw_backup_alpha_2024-05-01T101010.tslw");
    placeCopy(sound, 3, 600);
    struct led_copy {
        special_file kind;
        QString target;
        QString name;
    };
    const QList<led_copy> copies{
        {special_file::named_pipe, m_fixture->projects_folder() + QStringLiteral("pipe"),
         QStringLiteral("~tslw_backup_beta_2024-05-01T101010.tslw")},
        {special_file::socket, m_fixture->projects_folder() + QStringLiteral("socket"),
         QStringLiteral("~tslw_backup_gamma_2024-05-01T101010.tslw")},
    };
    QStringList lines;
    QStringList details;
    for (int i = 0; i < copies.size(); ++i) {
        const led_copy &copy = copies.at(i);
        QVERIFY(make_special_file(copy.kind, copy.target));
        // The restore tries the newest first: the pipe, then the socket.
        QVERIFY(set_modified(copy.target, 60 * (i + 1)));
        QVERIFY(QFile::link(copy.target, folder + copy.name));
        const QString said = QStringLiteral("Error: Unable to open file. The system says: %1.")
                                 .arg(special_file_reason(copy.kind));
        lines << copy.name + QStringLiteral(".unreadable: ") + said;
        details << QStringLiteral("Error: Unable to open file.\nFile: %1\nThe system says: %2.\nIt is kept as "
                                  "%1.unreadable")
                       .arg(folder + copy.name, special_file_reason(copy.kind));
    }
    const QString pipeCopy = folder + QStringLiteral("~tslw_backup_delta_2024-05-01T101010.tslw");
    QVERIFY(make_special_file(special_file::named_pipe, pipeCopy));

    shutdown_marker::write(true);
    Tessaline &window = m_fixture->window();
    modal_box_answerer boxes({QMessageBox::Ok});
    {
        const pipe_watchdog led(copies.first().target);
        const pipe_watchdog named(pipeCopy);
        window.showNewFeatures();
        QVERIFY2(!led.fired() && !named.fired(), "the restore waited on a named pipe");
    }
    QCOMPARE(boxes.texts(), QStringList{recoveryReport(sound, {reportSection(kUnopenedCopies, lines)})});
    QCOMPARE(boxes.seen().first().details, details.join(QStringLiteral("\n\n")));
    QCOMPARE(m_fixture->wall().layout().item_count(), 3);
    for (const led_copy &copy : copies) {
        QVERIFY(!QFileInfo::exists(folder + copy.name));
        QCOMPARE(QFileInfo(folder + copy.name + QStringLiteral(".unreadable")).symLinkTarget(), copy.target);
    }
    QCOMPARE(int(file_type_at(copies.at(0).target)), int(S_IFIFO));
    QCOMPARE(int(file_type_at(copies.at(1).target)), int(S_IFSOCK));
    QCOMPARE(int(file_type_at(pipeCopy)), int(S_IFIFO));
}

// Which files are a project's copies and which of them is the newest: the
// restore and the limit on copies agree. The order is that of writing, also
// where the names' time stamps say otherwise; set-aside copies and files
// named otherwise are no copies.
void tst_project_backups::restore_and_limit_find_copies_by_one_rule()
{
    const QString folder = m_fixture->backups_folder();
    // Eleven copies of "wall", the names' order the reverse of the writing's.
    for (int i = 0; i <= kMaxBackupCopiesPerProject; ++i)
        placeCopy(QStringLiteral("~tslw_backup_wall_2024-05-01T1010%1.tslw").arg(kMaxBackupCopiesPerProject - i, 2, 10,
                                                                                 QLatin1Char('0')),
                  3, 1000 - 10 * i);
    // Readable projects, written later, that are no copies.
    const QStringList others{QStringLiteral("~tslw_backup_wall.tslw"),
                             QStringLiteral("~tslw_backup_wall_2024-05-01T101099.tslw.unreadable"),
                             QStringLiteral("~tslw_backup_wall_2024-05-01T101098.tslw.2.newer-version")};
    for (const QString &other : others)
        placeCopy(other, 4, 5);

    prune_backup_copies(folder, QStringLiteral("wall.tslw"),
                        folder + QStringLiteral("~tslw_backup_wall_2024-05-01T101000.tslw"));
    const QStringList copies = backup_copies_of(folder, QStringLiteral("/elsewhere/wall.tslw"));
    QCOMPARE(copies.size(), kMaxBackupCopiesPerProject);
    // The first written went.
    QVERIFY(!QFile::exists(folder + QStringLiteral("~tslw_backup_wall_2024-05-01T101010.tslw")));
    QCOMPARE(copies.first(), QStringLiteral("~tslw_backup_wall_2024-05-01T101009.tslw"));
    QCOMPARE(copies.last(), QStringLiteral("~tslw_backup_wall_2024-05-01T101000.tslw"));

    shutdown_marker::write(true);
    Tessaline &window = m_fixture->window();
    modal_box_answerer boxes({QMessageBox::Ok});
    window.showNewFeatures();
    // The last written.
    QCOMPARE(boxes.texts(), QStringList{recoveryReport(copies.last())});
    QCOMPARE(m_fixture->wall().layout().item_count(), 3);
    for (const QString &other : others)
        QVERIFY2(QFile::exists(folder + other), qPrintable(other));
}

// Copies dated ahead of the clock (written while it ran fast, then put
// right, or copied from a machine whose clock is ahead) rank below every
// copy dated now or earlier: a new copy outranks them, the limit removes
// them first, and the restore opens the new copy rather than a stale one.
void tst_project_backups::copies_dated_ahead_of_the_clock_rank_below_a_new_one()
{
    const QString folder = m_fixture->backups_folder();
    // Nine copies of "wall" dated one hour ahead and later, one dated an hour
    // ago, and another project's copy dated ahead of them all.
    QStringList ahead;
    for (int i = 0; i < kMaxBackupCopiesPerProject - 1; ++i) {
        ahead << QStringLiteral("~tslw_backup_wall_2099-01-01T00000%1.tslw").arg(i);
        placeCopy(ahead.last(), 4, -3600 - 10 * i);
    }
    const QString past = QStringLiteral("~tslw_backup_wall_2024-05-01T101010.tslw");
    placeCopy(past, 2, 3600);
    const QString other = QStringLiteral("~tslw_backup_other_2099-01-01T000000.tslw");
    placeCopy(other, 5, -7200);

    m_fixture->window();
    m_fixture->wall().create_wall(3, 2);
    nameProject(QStringLiteral("wall.tslw"));
    m_fixture->window().save_backup_file();

    // The new copy ranks last, the copy dated an hour ago before it, and the
    // copy dated furthest behind of those ahead of the clock went.
    QStringList copies = backup_copies_of(folder, QStringLiteral("wall.tslw"));
    QCOMPARE(copies.size(), kMaxBackupCopiesPerProject);
    QVERIFY2(QRegularExpression(QString::fromLatin1(kCopyPattern).arg(QStringLiteral("wall")))
                 .match(copies.last())
                 .hasMatch(),
             qPrintable(copies.last()));
    const QString written = copies.takeLast();
    QVERIFY(!ahead.contains(written) && written != past);
    QCOMPARE(copies, ahead.mid(1) << past);
    QVERIFY(QFile::exists(folder + other));

    m_fixture->close_window();
    shutdown_marker::write(true);
    Tessaline &window = m_fixture->window();
    modal_box_answerer boxes({QMessageBox::Ok});
    window.showNewFeatures();
    QCOMPARE(boxes.texts(), QStringList{recoveryReport(written)});
    QCOMPARE(m_fixture->wall().layout().item_count(), 6);
}

// However the copies rank, the limit keeps the copy it was called for, here
// one dated ahead of the clock (a file server whose clock is ahead of this
// machine's), and removes the least recently written of the others.
void tst_project_backups::the_limit_never_removes_the_copy_just_written()
{
    const QString folder = m_fixture->backups_folder();
    for (int i = 0; i < kMaxBackupCopiesPerProject; ++i)
        placeCopy(QStringLiteral("~tslw_backup_wall_2024-05-01T1010%1.tslw").arg(i, 2, 10, QLatin1Char('0')), 3,
                  1000 - 10 * i);
    const QString written = QStringLiteral("~tslw_backup_wall_2024-05-01T101100.tslw");
    placeCopy(written, 3, -30);

    prune_backup_copies(folder, QStringLiteral("wall.tslw"), folder + written);
    const QStringList copies = backup_copies_of(folder, QStringLiteral("wall.tslw"));
    QCOMPARE(copies.size(), kMaxBackupCopiesPerProject);
    QVERIFY(copies.contains(written));
    QVERIFY(!QFile::exists(folder + QStringLiteral("~tslw_backup_wall_2024-05-01T101000.tslw")));
}

// Under a file-size limit (ulimit -f) the copy that opening a project gives
// does not fit: the program goes on without it and leaves no part of it. The
// limit's signal ends a process that does not ignore it, so the test runs in
// a child that starts with the signal as any process does and is set up as
// the program sets itself up at start.
void tst_project_backups::a_copy_past_a_file_size_limit_ends_nothing()
{
    if (!in_row_child()) {
        run_current_row_in_child(*this);
        return;
    }
    std::signal(SIGXFSZ, SIG_DFL);
    ignore_file_size_signal();
    m_fixture->window();
    m_fixture->wall().create_wall(4, 2);
    nameProject(QStringLiteral("wall.tslw"));
    const QString path = m_fixture->projects_folder() + QStringLiteral("wall.tslw");
    const QByteArray bytes = file_bytes(path);
    QVERIFY(QDir().mkpath(m_fixture->backups_folder()));
    Tessaline &window = m_fixture->window();
    modal_box_answerer boxes({QMessageBox::Discard});
    window.findChild<QAction *>(QStringLiteral("actionNew_Project"))->trigger();
    QVERIFY(window.project_file_path().isEmpty());

    const file_size_limit limit(rlim_t(bytes.size() / 2), file_size_limit::leaving_the_signal);
    QVERIFY(limit.active());
    m_fixture->answer_file_dialog(path);
    window.findChild<QAction *>(QStringLiteral("actionOpen_Project"))->trigger();
    QCOMPARE(window.project_file_path(), path);
    // The copy the opening asked for, at once rather than after its delay.
    window.save_backup_file();

    // Only the question whether to save the new project: no message.
    QCOMPARE(boxes.seen().size(), 1);
    QCOMPARE(m_fixture->wall().layout().item_count(), 8);
    QVERIFY(!window.isWindowModified());
    QCOMPARE(files_in(m_fixture->backups_folder()), QStringList());
    QCOMPARE(file_bytes(path), bytes);
}

void tst_project_backups::copies_that_cannot_be_written_are_said_once_and_when_back_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("reason");
    QTest::newRow("file in place of the folder") << "file" << "Not a directory";
    // The folder's own reason, which nothing that can be seen afterwards
    // tells: as a full disk or a quota would.
    QTest::newRow("link in a loop in place of the folder") << "loop" << "Too many levels of symbolic links";
    // As a full disk or a quota would; in a child, as the limit's signal
    // ends a process that does not ignore it.
    QTest::newRow("file size limit") << "size limit" << "File too large";
}

// Copies that keep failing through a run of changes are said once, in the
// status bar with the system's reason and no box that would stop a run;
// the next copy written says that they are written again.
void tst_project_backups::copies_that_cannot_be_written_are_said_once_and_when_back()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, reason);
    const bool sizeLimit = obstacle == QLatin1String("size limit");
    if (sizeLimit && !in_row_child()) {
        run_current_row_in_child(*this);
        return;
    }
    // As the program sets itself up at start.
    ignore_file_size_signal();
    Tessaline &window = m_fixture->window();
    m_fixture->wall().create_wall(4, 2);
    nameProject(QStringLiteral("wall.tslw"));
    const qint64 size = QFileInfo(m_fixture->projects_folder() + QStringLiteral("wall.tslw")).size();
    const QString folder = QDir::cleanPath(m_fixture->backups_folder());
    kept_files_label *warning = kept_files_notice(window);
    QVERIFY(warning);
    const QString cannot =
        QStringLiteral("Backup copies of wall.tslw cannot be written. The system says: %1. Should the program end (a "
                       "crash) before a copy is written, the newest backup copy the next start can restore is older "
                       "than the changes since: save the project to keep them.")
            .arg(reason);
    const QString back = QStringLiteral("Backup copies of wall.tslw can be written again.");

    modal_box_answerer boxes;
    const logged_lines said;
    {
        std::optional<file_size_limit> limit;
        if (sizeLimit) {
            limit.emplace(rlim_t(size / 2), file_size_limit::leaving_the_signal);
            QVERIFY(limit->active());
        } else if (obstacle == QLatin1String("loop")) {
            QCOMPARE(::symlink(QFile::encodeName(folder).constData(), QFile::encodeName(folder).constData()), 0);
        } else {
            QVERIFY(touch(folder));
        }
        window.save_backup_file();
        window.save_backup_file();
        QVERIFY(!warning->isHidden());
        QCOMPARE(warning->text(), QStringLiteral("1 file the program keeps cannot be written: ") + reason);
        QCOMPARE(kept_files_told(*warning), cannot);
        if (!sizeLimit)
            QVERIFY(QFile::remove(folder));
    }
    window.save_backup_file();
    QVERIFY(warning->isHidden());
    QCOMPARE(window.statusBar()->currentMessage(), back);
    QCOMPARE(said.both(), (QStringList{cannot, back}));
    QCOMPARE(boxes.seen().size(), 0);
    QCOMPARE(files_in(m_fixture->backups_folder()).size(), 1);
}

int main(int argc, char **argv)
{
    const run_as_nobody_when_asked user(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_project_backups test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_project_backups.moc"
