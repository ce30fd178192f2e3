#include "app/window/shutdown_marker.h"
#include "colour/CMonitorTracker.h"
#include "controller/layout_manager.h"
#include "main_window_fixture.h"
#include "project_parts.h"
#include "tests/support/test_program_child.h"
#include "tests/support/named_process.h"
#include "tests/support/special_files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>
#include <memory>

#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 30000;

// Starts its program as any process starts, whatever this test does with
// SIGXFSZ (whose default action ends the process), and under a file-size
// limit (ulimit -f) of |limit| bytes unless that is RLIM_INFINITY.
class size_limited_process : public QProcess
{
public:
    explicit size_limited_process(rlim_t limit) : m_limit(limit) {}

protected:
    // In the child, between fork and exec.
    void setupChildProcess() override
    {
        ::signal(SIGXFSZ, SIG_DFL);
        if (m_limit == RLIM_INFINITY)
            return;
        rlimit limit{};
        if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(126);
        limit.rlim_cur = m_limit;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(126);
    }

private:
    const rlim_t m_limit;
};

// The real program as a child process in the test's folders, with the main
// window's diagnostics on its error output, under a file-size limit of
// |file_size_limit| bytes. Killed when the object goes.
class program_run
{
public:
    explicit program_run(const headless_controller &wall, rlim_t file_size_limit = RLIM_INFINITY)
        : m_process(file_size_limit)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), wall.home_folder());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), wall.home_folder() + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("TESSALINE_SENSOR_LIBRARY_DIR"),
                           headless_controller::simulated_instrument_folder());
        environment.insert(QStringLiteral("TESSALINE_TIME_SCALE"), QStringLiteral("0.01"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tessaline.mainwindow.info=true"));
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(TESSALINE_PROGRAM), QStringList());
    }
    ~program_run() { kill(); }
    program_run(const program_run &) = delete;
    program_run &operator=(const program_run &) = delete;

    bool started() { return m_process.waitForStarted(kWaitMs); }
    // Waits until the diagnostics hold |text|.
    bool says(const QString &text)
    {
        return QTest::qWaitFor(
            [&] {
                m_log += QString::fromLocal8Bit(m_process.readAllStandardError());
                return m_log.contains(text) || m_process.state() == QProcess::NotRunning;
            },
            kWaitMs)
               && m_log.contains(text);
    }
    QString log() const { return m_log; }
    bool running() const { return m_process.state() == QProcess::Running; }
    // SIGKILL: the program gets no chance to clean up.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(kWaitMs);
    }

private:
    size_limited_process m_process;
    QString m_log;
};

bool marker_on_disk()
{
    QFile settings(shutdown_marker::settings_file_path());
    return settings.open(QIODevice::ReadOnly) && settings.readAll().contains("shutdown_error=true");
}

// The child that restores a copy and dies halfway: its argument, then the
// home folder it works in; and how it ends.
const char kRestoreDyingMidRead[] = "--restore-dying-mid-read";
constexpr int kDiedMidRead = 3;
constexpr int kReadWhole = 4;
constexpr int kFoundNoCrash = 5;

// In the child: a window over the copies and settings of |home| after a
// crash, which restores the newest copy and dies once its layout and records
// are in, the target still to come.
int restore_dying_mid_read(const QString &home)
{
    main_window_fixture fixture;
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    Tessaline &window = fixture.window();
    if (!window.previous_run_unclean())
        return kFoundNoCrash;
    headless_controller &wall = fixture.wall();
    QObject::connect(&wall.records(), &CMonitorTracker::data_changed, [&wall] {
        if (wall.layout().item_count() == 3)
            ::_exit(kDiedMidRead);
    });
    window.restore_newest_backup();
    return kReadWhole;
}

} // namespace

// A run of the real program killed in the middle: the next start opens the
// newest backup copy that can be read; after a clean close, or after a copy
// that brought the program down as it was read, the next start restores nothing.
class tst_crash_recovery : public QObject
{
    Q_OBJECT

private slots:
    void killed_run_is_recovered_at_the_next_start();
    void unreadable_newest_copy_gives_way_to_an_older_one();
    void copy_that_stops_the_program_mid_read_is_not_opened_again();
    void a_file_size_limit_ends_no_run();
    void settings_file_of_another_kind_holds_no_start_data();
    void settings_file_of_another_kind_holds_no_start();

private:
    // Folders, settings and preferences for a child of this test.
    static bool prepare(main_window_fixture &fixture);
};

bool tst_crash_recovery::prepare(main_window_fixture &fixture)
{
    // No update check reaches out from the children.
    return fixture.preferences().Save() == 0 && QDir().mkpath(fixture.backups_folder());
}

void tst_crash_recovery::killed_run_is_recovered_at_the_next_start()
{
    // The program asks about utilities that another test run may have started.
    const utility_names_lock namesLock;
    QVERIFY(namesLock.held());
    main_window_fixture fixture;
    const headless_controller &wall = fixture.wall();
    QVERIFY(prepare(fixture));

    // Copies of two projects; the newest is beta's.
    const QString alpha = fixture.backups_folder() + QStringLiteral("~tslw_backup_alpha_2024-05-01T101010.tslw");
    const QString beta = fixture.backups_folder() + QStringLiteral("~tslw_backup_beta_2024-04-01T101010.tslw");
    for (const auto &copy : {qMakePair(alpha, 3), qMakePair(beta, 5)}) {
        project_parts project;
        project.create_wall(copy.second, 1);
        QCOMPARE(project.write(copy.first), 0);
    }
    {
        QFile older(alpha);
        QVERIFY(older.open(QIODevice::ReadWrite));
        QVERIFY(older.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }

    // A first start after a clean past restores nothing, then dies.
    {
        program_run first(wall);
        QVERIFY(first.started());
        QVERIFY2(first.says(QStringLiteral("start-up: introduction")), qPrintable(first.log()));
        QVERIFY(QTest::qWaitFor(marker_on_disk, kWaitMs));
        first.kill();
        QVERIFY(!first.log().contains(QStringLiteral("restored backup")));
    }
    QVERIFY(marker_on_disk());

    // The next start opens the newest copy as an untitled, modified project and says so.
    {
        program_run second(wall);
        QVERIFY(second.started());
        QVERIFY2(second.says(QStringLiteral("Restored copy: ") + beta), qPrintable(second.log()));
        const QString log = second.log();
        QVERIFY2(log.contains(QStringLiteral("restored backup \"%1\"").arg(beta)), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("title \"Tessaline - untitled.tslw[*]\" modified true")),
                 qPrintable(log));
    }

    // A window that closes cleanly clears the mark ...
    fixture.window();
    QVERIFY(fixture.window().previous_run_unclean());
    fixture.close_window();
    QVERIFY(!marker_on_disk());

    // ... and the start after it restores nothing.
    program_run third(wall);
    QVERIFY(third.started());
    QVERIFY2(third.says(QStringLiteral("start-up: introduction")), qPrintable(third.log()));
    QVERIFY(!third.log().contains(QStringLiteral("restored backup")));
}

// A copy that cannot be read (here a wall of -5 x -7 without displays, which
// once brought the program down as it opened) after a crash: the start sets
// it aside, restores the copy before it and names both.
void tst_crash_recovery::unreadable_newest_copy_gives_way_to_an_older_one()
{
    const utility_names_lock namesLock;
    QVERIFY(namesLock.held());
    main_window_fixture fixture;
    const headless_controller &wall = fixture.wall();
    QVERIFY(prepare(fixture));

    const QString sound = fixture.backups_folder() + QStringLiteral("~tslw_backup_alpha_2024-05-01T101010.tslw");
    const QString hostile = fixture.backups_folder() + QStringLiteral("~tslw_backup_beta_2024-05-01T101010.tslw");
    {
        project_parts project;
        project.create_wall(3, 1);
        QCOMPARE(project.write(sound), 0);
        QFile older(sound);
        QVERIFY(older.open(QIODevice::ReadWrite));
        QVERIFY(older.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    {
        QCOMPARE(project_parts().write(hostile), 0);
        QFile file(hostile);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QDataStream patch(&file);
        QVERIFY(file.seek(8));
        patch << qint32(-5) << qint32(-7);
    }
    shutdown_marker::write(true);

    program_run run(wall);
    QVERIFY(run.started());
    QVERIFY2(run.says(QStringLiteral("message:")), qPrintable(run.log()));
    QVERIFY2(run.says(QStringLiteral("It is kept as %1.unreadable").arg(hostile)), qPrintable(run.log()));
    const QString log = run.log();
    QVERIFY2(log.contains(QStringLiteral("Restored copy: ") + sound), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("File: ") + hostile), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("restored backup \"%1\"").arg(sound)), qPrintable(log));
    QVERIFY(run.running());
    QVERIFY(!QFile::exists(hostile));
    QVERIFY(QFile::exists(sound));
}

// The start after a crash reads a copy that brings the program down halfway
// (a child of this test, made to die once the copy's records are in): the
// mark is clear on disk, so the next start shows the introduction instead of
// reading that copy again.
void tst_crash_recovery::copy_that_stops_the_program_mid_read_is_not_opened_again()
{
    const utility_names_lock namesLock;
    QVERIFY(namesLock.held());
    main_window_fixture fixture;
    const headless_controller &wall = fixture.wall();
    QVERIFY(prepare(fixture));
    const QString fatal = fixture.backups_folder() + QStringLiteral("~tslw_backup_alpha_2024-05-01T101010.tslw");
    {
        project_parts project;
        project.create_wall(3, 1);
        QCOMPARE(project.write(fatal), 0);
    }
    shutdown_marker::write(true);

    // The child's own folders, which it leaves behind as it dies, go with this test's.
    const QString childTemp = wall.home_folder() + QStringLiteral("/child-temp");
    QVERIFY(QDir().mkpath(childTemp));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), childTemp);
    QByteArray output;
    const int status =
        run_test_program_child({QLatin1String(kRestoreDyingMidRead), wall.home_folder()}, environment, &output);
    QVERIFY2(status == kDiedMidRead, output.constData());
    QVERIFY(!marker_on_disk());

    program_run next(wall);
    QVERIFY(next.started());
    QVERIFY2(next.says(QStringLiteral("start-up: introduction")), qPrintable(next.log()));
    QVERIFY(!next.log().contains(QStringLiteral("restor")));
    QVERIFY(QFile::exists(fatal));
}

// Under a file-size limit (ulimit -f) too small for any file it writes (the
// unclean-shutdown mark is the first), the program starts and runs: each
// write fails instead of ending it.
void tst_crash_recovery::a_file_size_limit_ends_no_run()
{
    const utility_names_lock namesLock;
    QVERIFY(namesLock.held());
    main_window_fixture fixture;
    QVERIFY(prepare(fixture));

    program_run run(fixture.wall(), 1);
    QVERIFY(run.started());
    QVERIFY2(run.says(QStringLiteral("start-up: introduction")), qPrintable(run.log()));
    QVERIFY(run.running());
    QVERIFY(!marker_on_disk());
}

void tst_crash_recovery::settings_file_of_another_kind_holds_no_start_data()
{
    QTest::addColumn<QString>("where"); // after the settings file's name
    QTest::addColumn<special_file>("kind");
    QTest::addColumn<bool>("random"); // 50 MB of random bytes in place of |kind|
    QTest::addColumn<int>("keptType");
    QTest::newRow("a named pipe") << "" << special_file::named_pipe << false << int(S_IFIFO);
    QTest::newRow("a socket") << "" << special_file::socket << false << int(S_IFSOCK);
    QTest::newRow("a folder") << "" << special_file::folder << false << int(S_IFDIR);
    QTest::newRow("50 MB of random bytes") << "" << special_file::folder << true << int(S_IFREG);
    QTest::newRow("a named pipe at its lock") << ".lock" << special_file::named_pipe << false << 0;
    QTest::newRow("a folder at its lock") << ".lock" << special_file::folder << false << 0;
}

// Something else in the settings file's place, which once held the start
// in its open for ever (a named pipe) or read it whole (50 MB): the program
// sets it aside, says so with what it is (the box closes itself at this
// time scale), and goes on as after a crash, keeping its mark in a file of
// its own. Nor does anything at the lock file that the settings store of
// earlier builds took before each write, which held the start for ever too:
// it is never touched.
void tst_crash_recovery::settings_file_of_another_kind_holds_no_start()
{
    QFETCH(QString, where);
    QFETCH(special_file, kind);
    QFETCH(bool, random);
    QFETCH(int, keptType);
    const utility_names_lock namesLock;
    QVERIFY(namesLock.held());
    main_window_fixture fixture;
    QVERIFY(prepare(fixture));
    const QString path = shutdown_marker::settings_file_path();
    const QString place = path + where;
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    constexpr int kRandomBytes = 50 * 1000 * 1000;
    if (random) {
        QByteArray bytes(kRandomBytes, Qt::Uninitialized);
        QRandomGenerator(11).fillRange(reinterpret_cast<quint32 *>(bytes.data()), kRandomBytes / 4);
        QFile file(place);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(kRandomBytes));
    } else {
        QVERIFY(make_special_file(kind, place));
    }
    const mode_t type = file_type_at(place);

    // A folder at the lock held the start in its retries: "start-up" never came.
    const pipe_watchdog watchdog(place);
    program_run run(fixture.wall());
    QVERIFY(run.started());
    QVERIFY2(run.says(QStringLiteral("start-up: ")), qPrintable(run.log()));
    QVERIFY2(!watchdog.fired(), "the program waited on the named pipe");
    QVERIFY(QTest::qWaitFor(marker_on_disk, kWaitMs));
    QVERIFY(run.running());
    const QString log = run.log();
    if (!where.isEmpty()) {
        QVERIFY2(log.contains(QStringLiteral("start-up: introduction")), qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("settings file")), qPrintable(log));
        QCOMPARE(file_type_at(place), type);
        return;
    }
    const QString what = random ? QStringLiteral("The settings file (\"%1\") is damaged: it is not the short file "
                                                 "of one setting the program writes there.")
                                      .arg(path)
                                : QStringLiteral("The settings file (\"%1\") could not be read: %2.")
                                      .arg(path, special_file_reason(kind));
    const QString said = what + QStringLiteral(" It is kept as \"%1.unreadable\".").arg(path);
    QVERIFY2(log.contains(said), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("start-up: restoring the newest backup")), qPrintable(log));
    QCOMPARE(int(file_type_at(path + QStringLiteral(".unreadable"))), keptType);
    if (random)
        QCOMPARE(QFileInfo(path + QStringLiteral(".unreadable")).size(), qint64(kRandomBytes));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (argc == 3 && qstrcmp(argv[1], kRestoreDyingMidRead) == 0)
        return restore_dying_mid_read(QFile::decodeName(argv[2]));
    tst_crash_recovery test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_crash_recovery.moc"
