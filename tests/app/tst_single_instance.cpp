/*
 * Starts the real program as separate processes, with HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR
 * pointed into a temporary folder, and checks its single-instance rule from outside. One test
 * keeps a first copy running. It shows that later starts end at once with code 0 while that copy
 * holds the lock, and that killing it frees the lock for a third copy. The data-driven test breaks
 * the way to the lock in three ways. It expects exit code 1, the failing path with its errno text
 * on standard error, and no change to preferences or settings. lockHeld probes the lock with a
 * non-blocking flock of its own.
 */
#include "tests/support/other_user_sanitizer_options.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// lockHeld only sees the program's lock if the program uses this name in its data folder; the
// "folder" row also builds a directory under it.
const char kLockFileName[] = "tessaline-7D5119B5-4E7F-4c32-92A3-6676BFF24954.lock";
// Appended to a home path, e.g. home "blocked-home" gives
// <root>/blocked-home/Documents/Varkel/Tessaline.
const char kDataFolder[] = "/Documents/Varkel/Tessaline";
// Upper bound for each start, finish and polling wait, so a program that hangs fails the test
// instead of blocking it.
constexpr int kWaitMs = 30000;
// An account without rights of its own, for a child of a test run as root.
constexpr uid_t kUnprivilegedId = 65534;
// The child ends with this code when it cannot change account, so such a run fails the exit-code-1
// check instead of running with the test's rights.
constexpr int kExitNoUserChange = 126;

// A program run as the unprivileged account.
class unprivileged_process : public QProcess
{
protected:
    // Runs in the forked child before exec; groups are dropped before the user ID, because once
    // setuid succeeds the process may no longer change its groups or group ID.
    void setupChildProcess() override
    {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0)
            ::_exit(kExitNoUserChange);
    }
};

// Empty for a missing file as for an unreadable one, so a settings store that never appears
// compares equal before and after the run.
QByteArray fileBytes(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Owner rwx and r-x for group and others: lets the unprivileged account pass through each folder,
// and gives the owner back write access so cleanup can delete.
const QFileDevice::Permissions kOpen = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                       | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                       | QFileDevice::ExeOther;

} // namespace

// The real program, started as a user would start it twice, in folders of
// the test's own.
class tst_single_instance : public QObject
{
    Q_OBJECT

private:
    // Every home, runtime folder and copied program lives here and goes with the test object.
    QTemporaryDir m_root;
    // Applied to the child's environment only for unprivileged starts.
    other_user_sanitizer_options m_otherUserSanitizer;

    QString path(const QString &relative) const { return m_root.path() + QLatin1Char('/') + relative; }
    QString dataFolder(const QString &home) const { return path(home) + QLatin1String(kDataFolder); }
    QString lockFile(const QString &home = QStringLiteral("home")) const
    {
        return dataFolder(home) + QLatin1Char('/') + QLatin1String(kLockFileName);
    }
    // The tests take the absence of this file as proof that the program ended before saving its
    // preferences.
    QString preferencesFile(const QString &home) const { return dataFolder(home) + QStringLiteral("/preferences.dat"); }
    // The settings store, which holds the unclean-shutdown mark.
    QString settingsFile(const QString &home) const { return path(home) + QStringLiteral("/.config/VARKEL/Tessaline.conf"); }

    // In |home|, with |runtime| as the user's runtime folder (none when
    // empty); its error output is kept for reading when asked.
    std::unique_ptr<QProcess> startProgram(const QString &runtime, const QString &home = QStringLiteral("home"),
                                           bool keepErrors = false, bool unprivileged = false)
    {
        std::unique_ptr<QProcess> process =
            unprivileged ? std::make_unique<unprivileged_process>() : std::make_unique<QProcess>();
        // Starting from the test's environment and overriding HOME and XDG_CONFIG_HOME keeps each
        // copy's data folder, preferences and settings store inside m_root.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), path(home));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(home) + QStringLiteral("/.config"));
        // An empty runtime removes the variable altogether, so a copy without a runtime folder
        // must still meet the lock in the shared data folder.
        if (runtime.isEmpty())
            environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        else
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(runtime));
        // The empty folder made in initTestCase, so start-up finds no instrument libraries.
        environment.insert(QStringLiteral("TESSALINE_SENSOR_LIBRARY_DIR"), path(QStringLiteral("no-instruments")));
        environment.insert(QStringLiteral("TESSALINE_TIME_SCALE"), QStringLiteral("0.01"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(unprivileged ? m_otherUserSanitizer.applied_to(environment) : environment);
        // With keepErrors only standard output is forwarded and standard error stays readable
        // through readAllStandardError; otherwise both go to the test's own output.
        process->setProcessChannelMode(keepErrors ? QProcess::ForwardedOutputChannel : QProcess::ForwardedChannels);
        process->start(unprivileged ? path(QStringLiteral("tessaline")) : QStringLiteral(TESSALINE_PROGRAM),
                       QStringList());
        return process;
    }

    // True while some process holds the program's lock.
    bool lockHeld() const
    {
        // No O_CREAT: a missing lock file reads as not held instead of being created by the probe.
        const int fd = ::open(QFile::encodeName(lockFile()).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return false;
        // flock locks taken through separate opens conflict even inside one process, so a refused
        // non-blocking exclusive lock means another holder; closing the descriptor drops any lock
        // the probe took itself.
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);
        return held;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QDir root(m_root.path());
        QVERIFY(root.mkpath(QStringLiteral("home/.config")));
        QVERIFY(root.mkpath(QStringLiteral("no-instruments")));
        for (const char *runtime : {"runtime-a", "runtime-b"}) {
            QVERIFY(root.mkdir(QLatin1String(runtime)));
            // Runtime folders are made owner-only, as the XDG rules require of a user's runtime
            // folder.
            QVERIFY(QFile::setPermissions(path(QLatin1String(runtime)),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        }
    }

    // The second start has another runtime folder, or none: it shares the
    // preferences, so it shares the lock.
    void second_instance_exits_and_a_crash_frees_the_lock()
    {
        std::unique_ptr<QProcess> first = startProgram(QStringLiteral("runtime-a"));
        QVERIFY(first->waitForStarted(kWaitMs));
        // waitForStarted only means the program was launched; polling until the lock is held keeps
        // the second start from racing the first one.
        QVERIFY(QTest::qWaitFor([&] { return lockHeld(); }, kWaitMs));

        for (const QString &runtime : {QStringLiteral("runtime-b"), QString()}) {
            std::unique_ptr<QProcess> second = startProgram(runtime);
            // A second copy must end on its own, normally and with code 0.
            QVERIFY(second->waitForFinished(kWaitMs));
            QCOMPARE(second->exitStatus(), QProcess::NormalExit);
            QCOMPARE(second->exitCode(), 0);
        }
        // Only a program that ends writes its preferences; the second never got that far.
        QVERIFY(!QFile::exists(preferencesFile(QStringLiteral("home"))));
        QCOMPARE(first->state(), QProcess::Running);

        // The kill gives no clean shutdown; the lock still frees, because the kernel drops flock
        // locks when the holder's descriptors close.
        first->kill();
        QVERIFY(first->waitForFinished(kWaitMs));
        QVERIFY(!lockHeld());

        std::unique_ptr<QProcess> third = startProgram(QStringLiteral("runtime-b"));
        QVERIFY(third->waitForStarted(kWaitMs));
        QVERIFY(QTest::qWaitFor([&] { return lockHeld(); }, kWaitMs));
        // Still running after 500 ms shows that the third copy took the lock rather than leaving
        // as a second copy does.
        QVERIFY(!third->waitForFinished(500));
        QCOMPARE(third->state(), QProcess::Running);
        third->kill();
        QVERIFY(third->waitForFinished(kWaitMs));
    }

    // Each row names how the way to the lock is broken, the path the program must name, and the
    // errno it must report.
    void lock_that_cannot_be_taken_stops_the_program_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("failedPath");
        QTest::addColumn<int>("error");
        const QString home = QStringLiteral("blocked-home");
        QTest::newRow("a folder at the lock file's path") << "folder" << lockFile(home) << EISDIR;
        // The file takes the place of the Varkel folder, so creating the data folder below it
        // fails there with ENOTDIR.
        QTest::newRow("a file where the data folder's parent belongs")
            << "file" << dataFolder(home) << ENOTDIR;
        QTest::newRow("a data folder the user cannot write") << "read-only" << lockFile(home) << EACCES;
    }

    // Not knowing whether another copy runs, the program says why and ends
    // before it touches the preferences, the backups or the settings store.
    void lock_that_cannot_be_taken_stops_the_program()
    {
        QFETCH(QString, damage);
        QFETCH(QString, failedPath);
        QFETCH(int, error);
        const QString home = QStringLiteral("blocked-home");
        const QString folder = dataFolder(home);
        QVERIFY(QDir().mkpath(path(home) + QStringLiteral("/.config")));
        // The superuser writes anywhere: the program runs as an account of no rights instead.
        const bool unprivileged = damage == QLatin1String("read-only") && ::geteuid() == 0;
        if (damage == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(folder + QLatin1Char('/') + QLatin1String(kLockFileName)));
        } else if (damage == QLatin1String("file")) {
            // For home "blocked-home" the parent is .../blocked-home/Documents/Varkel; opening it
            // WriteOnly creates it as an empty file.
            const QString parent = QFileInfo(folder).path();
            QVERIFY(QDir().mkpath(QFileInfo(parent).path()));
            QFile file(parent);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                      | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                      | QFileDevice::ReadOther | QFileDevice::ExeOther));
            // The account has to reach the program and the folder to be refused in it.
            if (unprivileged && !QFile::exists(path(QStringLiteral("tessaline"))))
                QVERIFY(QFile::copy(QStringLiteral(TESSALINE_PROGRAM), path(QStringLiteral("tessaline"))));
            // Walks from the data folder up through m_root itself and stops once the path leaves
            // m_root; every folder but the read-only one gets kOpen, since QTemporaryDir makes the
            // root owner-only.
            for (QString reached = folder; reached.startsWith(m_root.path()); reached = QFileInfo(reached).path()) {
                if (reached != folder)
                    QVERIFY(QFile::setPermissions(reached, kOpen));
            }
        }

        // Read before the start; empty when no settings store exists yet.
        const QByteArray settingsBefore = fileBytes(settingsFile(home));
        std::unique_ptr<QProcess> blocked = startProgram(QStringLiteral("runtime-a"), home, true, unprivileged);
        QVERIFY(blocked->waitForFinished(kWaitMs));
        QCOMPARE(blocked->exitStatus(), QProcess::NormalExit);
        const QString errors = QString::fromLocal8Bit(blocked->readAllStandardError());
        QVERIFY2(blocked->exitCode() == 1, qPrintable(errors));
        QVERIFY2(errors.contains(QStringLiteral("cannot make sure that it is the only copy running")),
                 qPrintable(errors));
        // e.g. for the folder row: "<lock file path>: Is a directory".
        const QString reason = failedPath + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
        QVERIFY2(errors.contains(reason), qPrintable(errors + QStringLiteral("\nexpected: ") + reason));
        // A sanitizer that stops the program also ends it with 1.
        QVERIFY2(!errors.contains(QLatin1String("Sanitizer")), qPrintable(errors));
        QVERIFY(!QFile::exists(preferencesFile(home)));
        QCOMPARE(fileBytes(settingsFile(home)), settingsBefore);

        // Gives the read-only folder its write access back so removeRecursively can empty it; for
        // the "file" row the data folder is no directory and is left alone.
        if (QFileInfo(folder).isDir())
            QVERIFY(QFile::setPermissions(folder, kOpen));
        // Every row uses the same home, so each must start without the previous row's damage.
        QVERIFY(QDir(path(home)).removeRecursively());
    }
};

QTEST_GUILESS_MAIN(tst_single_instance)
#include "tst_single_instance.moc"
