/*
 * Checks find_process_by_image_name against real child processes. Each test starts a long sleep
 * under a chosen program name and waits until the finder sees it. It then asks the finder to end
 * the process and confirms the child died and is no longer found. m_process holds one child at a
 * time, and cleanup kills and reaps whatever a test left behind, so the next test starts with
 * none. Names carry this test's process id so that other processes on the machine are unlikely to
 * match them.
 */
#include "shell/process_finder.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Starts throw-away programs under chosen names and finds and stops them.
class tst_process_finder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void finds_and_terminates_by_program_name_data();
    void finds_and_terminates_by_program_name();
    void finds_a_long_program_file_name();
    void unknown_name_is_not_found();

private:
    // Starts |program| with |arguments| and waits until |name| is seen.
    void start(const QString &program, const QStringList &arguments, const QString &name);

    // Holds the copy of sleep that finds_a_long_program_file_name runs; QTemporaryDir removes it
    // and its contents when the test object is destroyed.
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    // Full path of the system sleep program, found once in initTestCase; every test either execs
    // it under another name or copies it.
    QString m_sleep;
};

void tst_process_finder::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    QVERIFY(!m_sleep.isEmpty());
}

void tst_process_finder::cleanup()
{
    if (m_process) {
        m_process->kill();
        // Waits for the killed child to finish before the QProcess is destroyed, so no running
        // child outlives the test.
        m_process->waitForFinished(5000);
        m_process.reset();
    }
}

void tst_process_finder::start(const QString &program, const QStringList &arguments, const QString &name)
{
    m_process = std::make_unique<QProcess>();
    m_process->start(program, arguments);
    QVERIFY(m_process->waitForStarted(5000));
    // The shell renames the program when it executes it.
    QTRY_VERIFY_WITH_TIMEOUT(find_process_by_image_name(name, false), 5000);
}

void tst_process_finder::finds_and_terminates_by_program_name_data()
{
    QTest::addColumn<QString>("commandLineName");
    QTest::addColumn<QString>("searchedName");
    const QString pid = QString::number(QCoreApplication::applicationPid());
    QTest::newRow("case differs") << QStringLiteral("Colormunki-%1.exe").arg(pid)
                                  << QStringLiteral("COLORMUNKI-%1.EXE").arg(pid);
    QTest::newRow("path before the name") << QStringLiteral("/opt/x-rite/i1ProfilerTray-%1.exe").arg(pid)
                                          << QStringLiteral("i1profilertray-%1.exe").arg(pid);
    QTest::newRow("Windows path") << QStringLiteral("C:\\Program Files\\Datacolor\\SpyderUtility-%1.exe").arg(pid)
                                  << QStringLiteral("SpyderUtility-%1.exe").arg(pid);
}

void tst_process_finder::finds_and_terminates_by_program_name()
{
    QFETCH(QString, commandLineName);
    QFETCH(QString, searchedName);
    // bash receives the chosen name as $0 because it follows the -c script. exec -a replaces bash
    // with sleep and sets its argv[0] to that name. The finder therefore sees sleep under a name
    // that may include a Unix path or a backslash Windows path.
    start(QStringLiteral("/bin/bash"),
          {QStringLiteral("-c"), QStringLiteral("exec -a \"$0\" %1 30").arg(m_sleep), commandLineName},
          searchedName);
    QVERIFY(find_process_by_image_name(searchedName, false));
    QCOMPARE(m_process->state(), QProcess::Running);

    // Passing true asks the finder to end the match; the child then dies by a signal, which
    // QProcess reports as CrashExit rather than a normal exit.
    QVERIFY(find_process_by_image_name(searchedName, true));
    QVERIFY(m_process->waitForFinished(5000));
    QCOMPARE(m_process->exitStatus(), QProcess::CrashExit);
    QVERIFY(!find_process_by_image_name(searchedName, false));
}

void tst_process_finder::finds_a_long_program_file_name()
{
    // Longer than the kernel's 15-character short name.
    const QString name = QStringLiteral("TessalineFinderProbe%1").arg(QCoreApplication::applicationPid());
    const QString copy = m_dir.filePath(name);
    QVERIFY(QFile::copy(m_sleep, copy));
    QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner));
    // Here argv[0] is the full path of the copy, so the finder must match a file name longer than
    // the kernel's truncated short name. Searching first in lower case and then in upper case
    // shows that letter case is ignored.
    start(copy, {QStringLiteral("30")}, name.toLower());
    QVERIFY(find_process_by_image_name(name.toUpper(), true));
    QVERIFY(m_process->waitForFinished(5000));
    QVERIFY(!find_process_by_image_name(name, false));
}

void tst_process_finder::unknown_name_is_not_found()
{
    QVERIFY(!find_process_by_image_name(QStringLiteral("tessaline-no-such-program-%1.exe")
                                            .arg(QCoreApplication::applicationPid()),
                                        false));
    // An empty name matches no process, even with terminate set to false.
    QVERIFY(!find_process_by_image_name(QString(), false));
}

QTEST_GUILESS_MAIN(tst_process_finder)
#include "tst_process_finder.moc"
