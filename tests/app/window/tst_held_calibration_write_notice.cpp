/*
 * Checks the notice that decides what the operator is told about the two lists. The notice is
 * built with the paths of both lists, then fed a sequence of write_failed, written and set_aside
 * calls. Each call returns the text to say now, or an empty string when nothing is said.
 * standing() returns what still holds after the sequence. Expected texts are built with the same
 * held_calibration_file_*_text functions the notice uses, so these tests check when text is said
 * and how it combines, not the wording.
 */
#include "app/window/held_calibration_write_notice.h"

#include <QtTest>

// When the operator is told that a list beside the preferences cannot be
// written, that it can again, and that what stood in its place went aside.
class tst_held_calibration_write_notice : public QObject
{
    Q_OBJECT

private slots:
    void said_once_per_list_and_when_back_data();
    void said_once_per_list_and_when_back();
    void what_a_failure_says();
};

namespace {

// The notice's two paths; tests pass them again, so any other path is one the notice was not built
// with.
const QString kNotApplied = QStringLiteral("/d/calibration-not-applied.dat");
const QString kRuns = QStringLiteral("/d/calibration-runs-under-way.dat");

// Any list name other than the two, such as "other", maps to a path the notice does not own.
QString path_of(const QString &list)
{
    return list == QLatin1String("not-applied") ? kNotApplied
           : list == QLatin1String("runs")      ? kRuns
                                                : QStringLiteral("/d/preferences.dat");
}

// Everything but "runs" counts as not applied; only the first two list names ever reach the
// expected-text helpers.
held_calibration_list list_of(const QString &list)
{
    return list == QLatin1String("runs") ? held_calibration_list::runs_under_way : held_calibration_list::not_applied;
}

QString cannot(const QString &list, const QString &reason)
{
    return held_calibration_file_unwritten_text(list_of(list), path_of(list), reason);
}

QString back(const QString &list)
{
    return held_calibration_file_written_again_text(list_of(list), path_of(list));
}

QString link_aside(const QString &list)
{
    return held_calibration_file_set_aside_text(list_of(list), path_of(list), path_of(list) + ".unreadable",
                                                aside_entry_kind::link, QStringLiteral("/elsewhere"));
}

} // namespace

// |steps| are "fail <list> <reason>", "write <list>" and "aside <list>" (a
// link to /elsewhere), <list> one of not-applied, runs or other; |said| is
// what each step gave, empty where nothing is said.
void tst_held_calibration_write_notice::said_once_per_list_and_when_back_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("said");
    // What the notice still shows after the last step: empty once every list is written again and
    // nothing went aside.
    QTest::addColumn<QString>("standing");
    const QString full = QStringLiteral("No space left on device");
    QTest::newRow("written, nothing to say")
        << QStringList{QStringLiteral("write not-applied"), QStringLiteral("write runs")}
        << QStringList{QString(), QString()} << QString();
    // The second failure's different reason yields nothing, and the standing text keeps the first
    // reason.
    QTest::newRow("said once, with the first reason")
        << QStringList{QStringLiteral("fail runs ") + full, QStringLiteral("fail runs Permission denied"),
                       QStringLiteral("fail runs ") + full}
        << QStringList{cannot(QStringLiteral("runs"), full), QString(), QString()}
        << cannot(QStringLiteral("runs"), full);
    // Only the first write after a failure says "written again"; a second write says nothing, and
    // a new failure is said anew.
    QTest::newRow("back once, then failing is said again")
        << QStringList{QStringLiteral("fail not-applied ") + full, QStringLiteral("write not-applied"),
                       QStringLiteral("write not-applied"), QStringLiteral("fail not-applied ") + full}
        << QStringList{cannot(QStringLiteral("not-applied"), full), back(QStringLiteral("not-applied")), QString(),
                       cannot(QStringLiteral("not-applied"), full)}
        << cannot(QStringLiteral("not-applied"), full);
    QTest::newRow("each list its own") << QStringList{QStringLiteral("fail not-applied ") + full,
                                                      QStringLiteral("fail runs ") + full, QStringLiteral("write runs")}
                                       << QStringList{cannot(QStringLiteral("not-applied"), full),
                                                      cannot(QStringLiteral("runs"), full),
                                                      back(QStringLiteral("runs"))}
                                       << cannot(QStringLiteral("not-applied"), full);
    // Unlike a failure, a link set aside is said every time, and a later write does not clear it
    // from the standing text.
    QTest::newRow("a link set aside is said each time and stands")
        << QStringList{QStringLiteral("aside runs"), QStringLiteral("write runs"), QStringLiteral("aside runs")}
        << QStringList{link_aside(QStringLiteral("runs")), QString(), link_aside(QStringLiteral("runs"))}
        << link_aside(QStringLiteral("runs"));
    // The failure comes first in the standing text even though the link was set aside first; the
    // two are joined by one space.
    QTest::newRow("a failure and a link stand together")
        << QStringList{QStringLiteral("aside not-applied"), QStringLiteral("fail runs ") + full}
        << QStringList{link_aside(QStringLiteral("not-applied")), cannot(QStringLiteral("runs"), full)}
        << cannot(QStringLiteral("runs"), full) + QLatin1Char(' ') + link_aside(QStringLiteral("not-applied"));
    // A path outside the notice's two lists gives no text and leaves nothing standing.
    QTest::newRow("another file is not the notice's")
        << QStringList{QStringLiteral("fail other ") + full, QStringLiteral("aside other"),
                       QStringLiteral("write other")}
        << QStringList{QString(), QString(), QString()} << QString();
}

void tst_held_calibration_write_notice::said_once_per_list_and_when_back()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, said);
    QFETCH(QString, standing);
    held_calibration_write_notice notice(kNotApplied, kRuns);
    QStringList seen;
    for (const QString &step : qAsConst(steps)) {
        // section(' ', 1, 1) takes the second word: "fail runs Permission denied" gives "runs",
        // hence kRuns.
        const QString path = path_of(step.section(QLatin1Char(' '), 1, 1));
        // section(' ', 2) keeps every word from the third on, so a reason with spaces arrives
        // whole. Any step starting with neither "fail" nor "write" is handled as an aside.
        if (step.startsWith(QLatin1String("fail")))
            seen << notice.write_failed(path, step.section(QLatin1Char(' '), 2));
        else if (step.startsWith(QLatin1String("write")))
            seen << notice.written(path);
        else
            seen << notice.set_aside(path, path + ".unreadable", aside_entry_kind::link, QStringLiteral("/elsewhere"));
    }
    // The comparison covers the whole list, so an unexpected text at any step fails it, and so
    // does a missing empty entry.
    QCOMPARE(seen, said);
    QCOMPARE(notice.standing(), standing);
}

// Which file, the system's reason and what a crash would then mean.
void tst_held_calibration_write_notice::what_a_failure_says()
{
    // A fresh notice, so both calls below are first failures and are said in full.
    held_calibration_write_notice notice(kNotApplied, kRuns);
    QCOMPARE(notice.write_failed(kNotApplied, QStringLiteral("No space left on device")),
             QStringLiteral("The list of displays that do not hold their calibration could not be written to "
                            "\"/d/calibration-not-applied.dat\": No space left on device. Until it is written, a "
                            "display that does not hold its calibration reads \"Calibration not applied\" only while "
                            "the program runs: after a crash or a restart it would read \"Calibrated\"."));
    // The runs list gets its own consequence sentence, about a crash before the jobs end, not the
    // not-applied one.
    QCOMPARE(notice.write_failed(kRuns, QStringLiteral("Permission denied")),
             QStringLiteral("The list of displays whose calibration a job was changing could not be written to "
                            "\"/d/calibration-runs-under-way.dat\": Permission denied. Should the program end (a "
                            "crash) before those jobs do, the next start will not know which displays they were "
                            "changing: a display left half changed would read \"Calibrated\"."));
    // Written right after its failure, the runs list is said to be written again, naming its path.
    QCOMPARE(notice.written(kRuns), QStringLiteral("The list of displays whose calibration a job was changing "
                                                   "(\"/d/calibration-runs-under-way.dat\") is written again."));
}

// The notice only produces strings, so no widget application is created.
QTEST_GUILESS_MAIN(tst_held_calibration_write_notice)
#include "tst_held_calibration_write_notice.moc"
