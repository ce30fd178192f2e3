/*
 * Drives backup_write_notice through scripted steps and checks what it says at each one and the
 * warning it is left holding. set_project names the current project, copy_failed and copy_written
 * report each copy attempt and return any sentence to show, and warning gives the standing text. A
 * failure is announced once per project, and recovery is announced once before failures are
 * announced again.
 */
#include "app/window/backup_write_notice.h"

#include <QtTest>

// When the operator is told that a project's backup copies cannot be
// written, and that they can again.
class tst_backup_write_notice : public QObject
{
    Q_OBJECT

private slots:
    void said_once_per_project_and_when_back_data();
    void said_once_per_project_and_when_back();
};

namespace {

// %1 is only the file name, so "/p/wall.tslw" shows as "wall.tslw"; %2 is the system's reason.
const QString kCannot = QStringLiteral("Backup copies of %1 cannot be written. The system says: %2.");
const QString kBack = QStringLiteral("Backup copies of %1 can be written again.");

} // namespace

// |steps| are "open <path>", "fail <reason>" and "write"; |said| is what each
// "fail" and "write" gave, empty where nothing is said.
void tst_backup_write_notice::said_once_per_project_and_when_back_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QString>("standing");
    const QString wall = QStringLiteral("open /p/wall.tslw");
    QTest::newRow("written, nothing to say")
        << QStringList{wall, QStringLiteral("write")} << QStringList{QString()} << QString();
    QTest::newRow("said once, with the first reason")
        << QStringList{wall, QStringLiteral("fail File too large"), QStringLiteral("fail No space left on device")}
        << QStringList{kCannot.arg(QStringLiteral("wall.tslw"), QStringLiteral("File too large")), QString()}
        << kCannot.arg(QStringLiteral("wall.tslw"), QStringLiteral("File too large"));
    // With no reason, the sentence stops after "written." and the "The system says" clause is left
    // out.
    QTest::newRow("without a reason")
        << QStringList{wall, QStringLiteral("fail")}
        << QStringList{QStringLiteral("Backup copies of wall.tslw cannot be written.")}
        << QStringLiteral("Backup copies of wall.tslw cannot be written.");
    // Only the first write after a failure says the copies are back; the second write says
    // nothing, and the next failure is announced afresh.
    QTest::newRow("back once, then failing is said again")
        << QStringList{wall, QStringLiteral("fail Not a directory"), QStringLiteral("write"), QStringLiteral("write"),
                       QStringLiteral("fail Not a directory")}
        << QStringList{kCannot.arg(QStringLiteral("wall.tslw"), QStringLiteral("Not a directory")),
                       kBack.arg(QStringLiteral("wall.tslw")), QString(),
                       kCannot.arg(QStringLiteral("wall.tslw"), QStringLiteral("Not a directory"))}
        << kCannot.arg(QStringLiteral("wall.tslw"), QStringLiteral("Not a directory"));
    // Naming the same path again keeps the standing warning, so the repeated failure stays silent.
    QTest::newRow("the same project named again keeps its warning")
        << QStringList{wall, QStringLiteral("fail File too large"), wall, QStringLiteral("fail File too large")}
        << QStringList{kCannot.arg(QStringLiteral("wall.tslw"), QStringLiteral("File too large")), QString()}
        << kCannot.arg(QStringLiteral("wall.tslw"), QStringLiteral("File too large"));
    QTest::newRow("another project is said afresh")
        << QStringList{wall, QStringLiteral("fail File too large"), QStringLiteral("open /p/lobby.tslw"),
                       QStringLiteral("fail File too large")}
        << QStringList{kCannot.arg(QStringLiteral("wall.tslw"), QStringLiteral("File too large")),
                       kCannot.arg(QStringLiteral("lobby.tslw"), QStringLiteral("File too large"))}
        << kCannot.arg(QStringLiteral("lobby.tslw"), QStringLiteral("File too large"));
    // "open" with no path sets an empty project, which clears the standing warning.
    QTest::newRow("no project, no warning")
        << QStringList{wall, QStringLiteral("fail File too large"), QStringLiteral("open")}
        << QStringList{kCannot.arg(QStringLiteral("wall.tslw"), QStringLiteral("File too large"))} << QString();
}

void tst_backup_write_notice::said_once_per_project_and_when_back()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, said);
    QFETCH(QString, standing);
    backup_write_notice notice;
    QStringList seen;
    for (const QString &step : qAsConst(steps)) {
        // section gives everything after the first space, so a reason such as "No space left on
        // device" stays whole; for "write" it is empty.
        const QString argument = step.section(QLatin1Char(' '), 1);
        // Any step that starts with neither "open" nor "fail" counts as a write.
        if (step.startsWith(QLatin1String("open")))
            notice.set_project(argument);
        else if (step.startsWith(QLatin1String("fail")))
            seen << notice.copy_failed(argument);
        else
            seen << notice.copy_written();
    }
    // Only "fail" and "write" steps add an entry to seen, so it lines up one to one with said.
    QCOMPARE(seen, said);
    QCOMPARE(notice.warning(), standing);
}

// The notice needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_backup_write_notice)
#include "tst_backup_write_notice.moc"
