#pragma once

#include "tests/support/other_user_sanitizer_options.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

// This test program run again as a child process, for what cannot happen in
// the test's own process: a run that dies, or one without root's right to
// open every file. A child is a process of its own, started afresh, so no
// lock another thread held in the parent can hang it.

// Runs this program with |arguments| in |environment| until it ends: its
// exit code, or -1 when it did not start, did not end in time or crashed;
// its output and error output go to |output|.
inline int run_test_program_child(const QStringList &arguments, const QProcessEnvironment &environment,
                                  QByteArray *output)
{
    constexpr int kWaitMs = 120000;
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    const bool ended = child.waitForStarted(kWaitMs) && child.waitForFinished(kWaitMs);
    *output = child.readAll();
    if (!ended) {
        child.kill();
        child.waitForFinished(kWaitMs);
        return -1;
    }
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

// The first argument of a child that runs its tests as the user "nobody",
// followed by QtTest's own arguments.
constexpr char kAsNobodyArgument[] = "--as-nobody";
// What such a child exits with when it cannot give up root.
constexpr int kCannotDropRoot = 77;

// Made first in main: when the first argument is kAsNobodyArgument, takes
// it off and goes on as "nobody", with no other group and a runtime folder
// of its own that goes with the object; a process that cannot change users
// leaves at once with kCannotDropRoot.
class run_as_nobody_when_asked
{
public:
    run_as_nobody_when_asked(int &argc, char **argv)
    {
        if (argc < 2 || std::strcmp(argv[1], kAsNobodyArgument) != 0)
            return;
        for (int i = 1; i < argc; ++i)
            argv[i] = argv[i + 1];
        --argc;
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0
            || ::setuid(nobody->pw_uid) != 0 || ::geteuid() == 0) {
            std::fprintf(stderr, "cannot run as nobody\n");
            std::_Exit(kCannotDropRoot);
        }
        // Changing users makes the process undumpable; the leak checker of
        // the sanitizer builds needs to trace it.
        ::prctl(PR_SET_DUMPABLE, 1);
        m_runtime = std::make_unique<QTemporaryDir>();
        if (m_runtime->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
    }

private:
    std::unique_ptr<QTemporaryDir> m_runtime;
};

namespace test_program_child_rows {

// The current row of |test|: as QtTest's command line names it, and the line
// QtTest prints when it passed.
struct row
{
    QString argument;
    QByteArray passed;
};

inline row current_row(const QObject &test)
{
    const QByteArray function = QTest::currentTestFunction();
    const QByteArray tag = QTest::currentDataTag();
    const QByteArray passed =
        QByteArray("PASS   : ") + test.metaObject()->className() + "::" + function + "(" + tag + ")";
    return {QString::fromUtf8(tag.isEmpty() ? function : function + ':' + tag), passed};
}

// Fails the current row here unless the child that ran |which| exited with 0
// and QtTest in it passed the row.
inline void expect_passed(const row &which, int status, const QByteArray &output)
{
    if (status != 0 || !output.contains(which.passed))
        QTest::qFail(QByteArray("the child ended with " + QByteArray::number(status) + ":\n" + output).constData(),
                     __FILE__, __LINE__);
}

} // namespace test_program_child_rows

// Set in the environment of a child that runs a row of its parent's test.
constexpr char kRowChildVariable[] = "TESSALINE_TEST_ROW_CHILD";

// Whether this process is a child that runs a row of its parent's test.
inline bool in_row_child()
{
    return qEnvironmentVariableIsSet(kRowChildVariable);
}

// Runs the current row of |test|'s current test function again in a child
// of this program, as the same user, for what would end the test's own
// process (a signal's default action, say); the child's failure, or its
// death, fails the row here. The child knows itself by in_row_child().
inline void run_current_row_in_child(const QObject &test)
{
    const test_program_child_rows::row row = test_program_child_rows::current_row(test);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kRowChildVariable), QStringLiteral("1"));
    QByteArray output;
    const int status = run_test_program_child({row.argument}, environment, &output);
    test_program_child_rows::expect_passed(row, status, output);
}

// Runs the current row of |test|'s current test function again in a child
// that runs as "nobody" (the program's main makes a run_as_nobody_when_asked
// first); the child's failure fails the row here. False when this process
// cannot change users: the caller skips the row.
inline bool run_current_row_as_nobody(const QObject &test)
{
    const test_program_child_rows::row row = test_program_child_rows::current_row(test);
    other_user_sanitizer_options sanitizer;
    QByteArray output;
    const int status = run_test_program_child({QLatin1String(kAsNobodyArgument), row.argument},
                                              sanitizer.applied_to(QProcessEnvironment::systemEnvironment()), &output);
    if (status == kCannotDropRoot)
        return false;
    test_program_child_rows::expect_passed(row, status, output);
    return true;
}
