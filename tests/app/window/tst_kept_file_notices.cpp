/*
 * Checks kept_file_notices, which keeps a set of files by kind, added with keep and removed with
 * drop. It turns each write failure, successful write and set-aside entry into the text to say
 * now, or into an empty string when nothing new is to be said. details holds the whole text of
 * each notice that still stands, and summary folds them into one line. steps_runner replays short
 * scripted steps against one notices object so each data row reads as a small story. The expected
 * texts come from the kept_file_*_text functions, so rows compare the wording without copying it.
 */
#include "app/window/kept_file_notices.h"
#include "controller/held_calibration.h"

#include <QtTest>

// When the operator is told that a file the program keeps (the project's
// backup copies, the lists beside the preferences) cannot be written, that
// it can again, and that what stood in its place went aside; and the one
// line that says what stands.
class tst_kept_file_notices : public QObject
{
    Q_OBJECT

private slots:
    void said_once_per_file_and_when_back_data();
    void said_once_per_file_and_when_back();
    void one_line_says_what_stands_data();
    void one_line_says_what_stands();
    void what_a_failure_says();
    void a_new_reason_is_news_not_a_warning();
};

namespace {

// Paths of the two lists. path_of and steps_runner both use them, so step names and kept paths
// agree.
const QString kNotApplied = QStringLiteral("/d/calibration-not-applied.dat");
const QString kRuns = QStringLiteral("/d/calibration-runs-under-way.dat");
// A reason used in many rows, so that equal reasons compare equal.
const QString kFull = QStringLiteral("No space left on device");

// A file by its name in the steps: a list, the copies of a project
// (wall.tslw, lobby.tslw) or a file not kept.
QString path_of(const QString &file)
{
    // wall.tslw maps to /p/wall.tslw. Any other unknown name, such as other, maps to
    // /d/preferences.dat, which steps_runner never keeps.
    if (file == QLatin1String("not-applied"))
        return kNotApplied;
    if (file == QLatin1String("runs"))
        return kRuns;
    if (file.endsWith(QLatin1String(".tslw")))
        return QStringLiteral("/p/") + file;
    return QStringLiteral("/d/preferences.dat");
}

kept_file_kind kind_of(const QString &file)
{
    if (file == QLatin1String("runs"))
        return kept_file_kind::runs_under_way_list;
    // Anything that is neither list counts as backup copies; for files never kept the kind only
    // shapes texts that no row expects.
    return file == QLatin1String("not-applied") ? kept_file_kind::not_applied_list : kept_file_kind::backup_copies;
}

// The expected text of a standing failure; its reason may be empty, as in fail wall.tslw.
QString cannot(const QString &file, const QString &reason)
{
    return kept_file_unwritten_text(kind_of(file), path_of(file), reason);
}

QString back(const QString &file)
{
    return kept_file_written_again_text(kind_of(file), path_of(file));
}

QString link_aside(const QString &file)
{
    // Passes the same arguments the runner's aside step does, so the texts match.
    return kept_file_set_aside_text(kind_of(file), path_of(file), path_of(file) + ".unreadable",
                                    aside_entry_kind::link, QStringLiteral("/elsewhere"));
}

// Both lists kept, as the window keeps them from the start; "open <file>"
// keeps the copies of that project in place of the last one's, as the
// window does when another project is named ("open" alone: untitled).
class steps_runner
{
public:
    // Keeping both lists from construction mirrors the window, so list steps need no open.
    steps_runner()
    {
        m_notices.keep(kNotApplied, kept_file_kind::not_applied_list);
        m_notices.keep(kRuns, kept_file_kind::runs_under_way_list);
    }

    // "fail <file> <reason>", "write <file>", "aside <file>" (a link to
    // /elsewhere) and "open [<project>]"; what each said, "open" nothing.
    QStringList run(const QStringList &steps)
    {
        QStringList said;
        for (const QString &step : steps) {
            // section splits on single spaces: field 0 is the verb and field 1 the file. section('
            // ', 2) takes every field from the third on, so a reason like No space left on device
            // stays whole. Missing fields come back empty, so fail wall.tslw fails with an empty
            // reason and open alone names no project.
            const QString verb = step.section(QLatin1Char(' '), 0, 0);
            const QString file = step.section(QLatin1Char(' '), 1, 1);
            const QString path = path_of(file);
            // open adds nothing to said, so said has one entry fewer than steps for each open. Any
            // verb other than open, fail and write is taken as aside.
            if (verb == QLatin1String("open"))
                open(file);
            else if (verb == QLatin1String("fail"))
                said << m_notices.write_failed(path, step.section(QLatin1Char(' '), 2));
            else if (verb == QLatin1String("write"))
                said << m_notices.written(path);
            else
                said << m_notices.set_aside(path, path + ".unreadable", aside_entry_kind::link,
                                            QStringLiteral("/elsewhere"));
        }
        return said;
    }

    const kept_file_notices &notices() const { return m_notices; }

private:
    void open(const QString &project)
    {
        // Naming the current project again returns early, so its kept path and any failure already
        // said stay as they were.
        const QString path = project.isEmpty() ? QString() : path_of(project);
        if (path == m_project)
            return;
        // The previous project's copies are dropped before the new ones are kept. m_project starts
        // empty, so the first open drops an empty path.
        m_notices.drop(m_project);
        // open with no project leaves only the two lists kept.
        if (!path.isEmpty())
            m_notices.keep(path, kept_file_kind::backup_copies);
        m_project = path;
    }

    kept_file_notices m_notices;
    // Path of the project whose copies are kept, empty while there is none.
    QString m_project;
};

} // namespace

// |said| is what each step but "open" gave, empty where nothing is said;
// |standing| the whole texts that stand after the last.
void tst_kept_file_notices::said_once_per_file_and_when_back_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("standing");
    const QString wall = QStringLiteral("wall.tslw");
    // Each row gives the steps, then what each non-open step said, then details afterwards. Here
    // four steps with one open give three empty answers.
    QTest::newRow("written, nothing to say")
        << QStringList{QStringLiteral("open wall.tslw"), QStringLiteral("write wall.tslw"),
                       QStringLiteral("write not-applied"), QStringLiteral("write runs")}
        << QStringList{QString(), QString(), QString()} << QStringList();
    // A repeated failure is silent even when its reason changes, and details show the last reason,
    // Permission denied.
    QTest::newRow("said once, standing with the last reason")
        << QStringList{QStringLiteral("fail runs ") + kFull, QStringLiteral("fail runs ") + kFull,
                       QStringLiteral("fail runs Permission denied")}
        << QStringList{cannot(QStringLiteral("runs"), kFull), QString(), QString()}
        << QStringList{cannot(QStringLiteral("runs"), QStringLiteral("Permission denied"))};
    QTest::newRow("backups said once, standing with the last reason")
        << QStringList{QStringLiteral("open wall.tslw"), QStringLiteral("fail wall.tslw File too large"),
                       QStringLiteral("fail wall.tslw ") + kFull}
        << QStringList{cannot(wall, QStringLiteral("File too large")), QString()}
        << QStringList{cannot(wall, kFull)};
    // Returning to the first reason is also silent, and the standing text follows it back to No
    // space left on device.
    QTest::newRow("the first reason back again")
        << QStringList{QStringLiteral("fail runs ") + kFull, QStringLiteral("fail runs Permission denied"),
                       QStringLiteral("fail runs ") + kFull}
        << QStringList{cannot(QStringLiteral("runs"), kFull), QString(), QString()}
        << QStringList{cannot(QStringLiteral("runs"), kFull)};
    QTest::newRow("backups without a reason")
        << QStringList{QStringLiteral("open wall.tslw"), QStringLiteral("fail wall.tslw")}
        << QStringList{cannot(wall, QString())} << QStringList{cannot(wall, QString())};
    // The first write after a failure says the file is back, a second write is silent, and failing
    // again is said again as new.
    QTest::newRow("back once, then failing is said again")
        << QStringList{QStringLiteral("fail not-applied ") + kFull, QStringLiteral("write not-applied"),
                       QStringLiteral("write not-applied"), QStringLiteral("fail not-applied ") + kFull}
        << QStringList{cannot(QStringLiteral("not-applied"), kFull), back(QStringLiteral("not-applied")), QString(),
                       cannot(QStringLiteral("not-applied"), kFull)}
        << QStringList{cannot(QStringLiteral("not-applied"), kFull)};
    // Files are tracked apart. Writing runs ends only its own notice, and the second not-applied
    // failure is silent because its first still stands.
    QTest::newRow("each file its own")
        << QStringList{QStringLiteral("open wall.tslw"),     QStringLiteral("fail not-applied ") + kFull,
                       QStringLiteral("fail runs ") + kFull, QStringLiteral("fail wall.tslw ") + kFull,
                       QStringLiteral("write runs"),         QStringLiteral("fail not-applied ") + kFull}
        << QStringList{cannot(QStringLiteral("not-applied"), kFull), cannot(QStringLiteral("runs"), kFull),
                       cannot(wall, kFull), back(QStringLiteral("runs")), QString()}
        << QStringList{cannot(QStringLiteral("not-applied"), kFull), cannot(wall, kFull)};
    QTest::newRow("the same project named again keeps its failure")
        << QStringList{QStringLiteral("open wall.tslw"), QStringLiteral("fail wall.tslw ") + kFull,
                       QStringLiteral("open wall.tslw"), QStringLiteral("fail wall.tslw ") + kFull}
        << QStringList{cannot(wall, kFull), QString()} << QStringList{cannot(wall, kFull)};
    // Once lobby.tslw is opened, wall.tslw is no longer kept, so its failure is not said and its
    // standing notice is gone; lobby's own failure is said.
    QTest::newRow("another project's copies are said afresh")
        << QStringList{QStringLiteral("open wall.tslw"), QStringLiteral("fail wall.tslw ") + kFull,
                       QStringLiteral("open lobby.tslw"), QStringLiteral("fail wall.tslw ") + kFull,
                       QStringLiteral("fail lobby.tslw ") + kFull}
        << QStringList{cannot(wall, kFull), QString(), cannot(QStringLiteral("lobby.tslw"), kFull)}
        << QStringList{cannot(QStringLiteral("lobby.tslw"), kFull)};
    // open alone drops the project's copies, so a later write of wall.tslw says nothing and
    // nothing stands.
    QTest::newRow("no project, nothing of its copies stands")
        << QStringList{QStringLiteral("open wall.tslw"), QStringLiteral("fail wall.tslw ") + kFull,
                       QStringLiteral("open"), QStringLiteral("write wall.tslw")}
        << QStringList{cannot(wall, kFull), QString()} << QStringList();
    // Changing project drops only the old copies. The runs failure still stands, so its repeat is
    // silent.
    QTest::newRow("a new project leaves the lists' failures standing")
        << QStringList{QStringLiteral("open wall.tslw"), QStringLiteral("fail runs ") + kFull,
                       QStringLiteral("open lobby.tslw"), QStringLiteral("fail runs ") + kFull}
        << QStringList{cannot(QStringLiteral("runs"), kFull), QString()}
        << QStringList{cannot(QStringLiteral("runs"), kFull)};
    // Unlike a failure, a set-aside is said every time, and writing the file does not remove it
    // from what stands.
    QTest::newRow("a link set aside is said each time and stands")
        << QStringList{QStringLiteral("aside runs"), QStringLiteral("write runs"), QStringLiteral("aside runs")}
        << QStringList{link_aside(QStringLiteral("runs")), QString(), link_aside(QStringLiteral("runs"))}
        << QStringList{link_aside(QStringLiteral("runs"))};
    // details puts standing failures before set-aside notices, whatever order the steps came in.
    QTest::newRow("failures stand before what went aside")
        << QStringList{QStringLiteral("aside not-applied"), QStringLiteral("fail runs ") + kFull}
        << QStringList{link_aside(QStringLiteral("not-applied")), cannot(QStringLiteral("runs"), kFull)}
        << QStringList{cannot(QStringLiteral("runs"), kFull), link_aside(QStringLiteral("not-applied"))};
    // A path never kept is ignored by all three calls; wall.tslw was never opened here, so it is
    // not kept either.
    QTest::newRow("a file not kept is not the notice's")
        << QStringList{QStringLiteral("fail other ") + kFull, QStringLiteral("aside other"),
                       QStringLiteral("write other"), QStringLiteral("fail wall.tslw ") + kFull}
        << QStringList{QString(), QString(), QString(), QString()} << QStringList();
}

void tst_kept_file_notices::said_once_per_file_and_when_back()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, said);
    QFETCH(QStringList, standing);
    steps_runner runner;
    QCOMPARE(runner.run(steps), said);
    QCOMPARE(runner.notices().details(), standing);
    // summary is empty exactly when no notice stands.
    QCOMPARE(runner.notices().summary().isEmpty(), standing.isEmpty());
}

// summary counts the standing notices as 1 file or n files. It then gives the reason when every
// standing failure's last reason is the same, or says for different reasons when they differ. No
// reason means no colon, and set-aside files are counted after a semicolon.
void tst_kept_file_notices::one_line_says_what_stands_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("line");
    QTest::newRow("nothing") << QStringList{QStringLiteral("open wall.tslw")} << QString();
    QTest::newRow("one file") << QStringList{QStringLiteral("fail runs ") + kFull}
                              << QStringLiteral("1 file the program keeps cannot be written: No space left on device");
    QTest::newRow("one file without a reason")
        << QStringList{QStringLiteral("open wall.tslw"), QStringLiteral("fail wall.tslw")}
        << QStringLiteral("1 file the program keeps cannot be written");
    QTest::newRow("three files, one reason")
        << QStringList{QStringLiteral("open wall.tslw"), QStringLiteral("fail runs ") + kFull,
                       QStringLiteral("fail not-applied ") + kFull, QStringLiteral("fail wall.tslw ") + kFull}
        << QStringLiteral("3 files the program keeps cannot be written: No space left on device");
    QTest::newRow("reasons that differ") << QStringList{QStringLiteral("open wall.tslw"),
                                                        QStringLiteral("fail runs ") + kFull,
                                                        QStringLiteral("fail wall.tslw Permission denied")}
                                         << QStringLiteral(
                                                "2 files the program keeps cannot be written, for different reasons");
    // Only each file's last reason counts. Here runs moved to Permission denied while not-applied
    // kept No space left on device, so they differ; in the next row both end at Permission denied
    // and agree.
    QTest::newRow("the last reason of each counts")
        << QStringList{QStringLiteral("fail runs ") + kFull, QStringLiteral("fail not-applied ") + kFull,
                       QStringLiteral("fail runs Permission denied")}
        << QStringLiteral("2 files the program keeps cannot be written, for different reasons");
    QTest::newRow("reasons that came to agree")
        << QStringList{QStringLiteral("fail runs ") + kFull, QStringLiteral("fail not-applied Permission denied"),
                       QStringLiteral("fail runs Permission denied")}
        << QStringLiteral("2 files the program keeps cannot be written: Permission denied");
    QTest::newRow("one file's reason changed")
        << QStringList{QStringLiteral("fail runs ") + kFull, QStringLiteral("fail runs Permission denied")}
        << QStringLiteral("1 file the program keeps cannot be written: Permission denied");
    // A file written again leaves the count, which takes its reason out of the comparison.
    QTest::newRow("written again, no longer counted")
        << QStringList{QStringLiteral("fail runs ") + kFull, QStringLiteral("fail not-applied Permission denied"),
                       QStringLiteral("write not-applied")}
        << QStringLiteral("1 file the program keeps cannot be written: No space left on device");
    QTest::newRow("set aside only") << QStringList{QStringLiteral("aside runs")} << QStringLiteral("1 file set aside");
    // The set-aside count is separate from the failing count: runs is both failing and set aside,
    // and it counts in each part.
    QTest::newRow("failing and set aside")
        << QStringList{QStringLiteral("aside runs"), QStringLiteral("aside not-applied"),
                       QStringLiteral("fail runs ") + kFull}
        << QStringLiteral("1 file the program keeps cannot be written: No space left on device; 2 files set aside");
}

void tst_kept_file_notices::one_line_says_what_stands()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, line);
    steps_runner runner;
    runner.run(steps);
    QCOMPARE(runner.notices().summary(), line);
}

// Which file, the system's reason and what a crash would then mean; for
// the settings file, also what went aside from its place.
void tst_kept_file_notices::what_a_failure_says()
{
    // Each kind has its own wording. The lists name their full quoted path and backup copies only
    // the project's file name, and each failure says what a crash would mean until the file is
    // written.
    kept_file_notices notices;
    notices.keep(kNotApplied, kept_file_kind::not_applied_list);
    notices.keep(kRuns, kept_file_kind::runs_under_way_list);
    notices.keep(QStringLiteral("/p/wall.tslw"), kept_file_kind::backup_copies);
    QCOMPARE(notices.write_failed(kNotApplied, kFull),
             QStringLiteral("The list of displays that do not hold their calibration could not be written to "
                            "\"/d/calibration-not-applied.dat\": No space left on device. Until it is written, a "
                            "display that does not hold its calibration reads \"Calibration not applied\" only while "
                            "the program runs: after a crash or a restart it would read \"Calibrated\"."));
    QCOMPARE(notices.write_failed(kRuns, QStringLiteral("Permission denied")),
             QStringLiteral("The list of displays whose calibration a job was changing could not be written to "
                            "\"/d/calibration-runs-under-way.dat\": Permission denied. Until it is written, the "
                            "next start would not know which displays the jobs were changing, nor what each held "
                            "before: after a crash, a display left half changed would read \"Calibrated\" and not "
                            "be given its earlier settings back; a test patch or a dark backlight a job left would "
                            "stay on it until set back by hand. The changes still go out to the displays."));
    QCOMPARE(notices.write_failed(QStringLiteral("/p/wall.tslw"), QStringLiteral("File too large")),
             QStringLiteral("Backup copies of wall.tslw cannot be written. The system says: File too large. Should "
                            "the program end (a crash) before a copy is written, the newest backup copy the next "
                            "start can restore is older than the changes since: save the project to keep them."));
    QCOMPARE(notices.written(kRuns), QStringLiteral("The list of displays whose calibration a job was changing "
                                                    "(\"/d/calibration-runs-under-way.dat\") is written again."));
    QCOMPARE(notices.written(QStringLiteral("/p/wall.tslw")),
             QStringLiteral("Backup copies of wall.tslw can be written again."));

    // The settings file is kept as shutdown_mark after the other files. Its set-aside text depends
    // on aside_entry_kind: a link names its target, while found_in_place passes no target and
    // mentions none.
    const QString settings = QStringLiteral("/c/VARKEL/Tessaline.conf");
    notices.keep(settings, kept_file_kind::shutdown_mark);
    QCOMPARE(notices.write_failed(settings, QStringLiteral("Read-only file system")),
             QStringLiteral("The settings file (\"/c/VARKEL/Tessaline.conf\"), which notes whether the program was "
                            "closed properly, could not be written: Read-only file system. Until it is, the next "
                            "start cannot tell a crash from a proper close: after a crash it would not open the "
                            "newest backup copy."));
    QCOMPARE(notices.written(settings),
             QStringLiteral("The settings file (\"/c/VARKEL/Tessaline.conf\") is written again."));
    QCOMPARE(notices.set_aside(settings, settings + QStringLiteral(".unreadable"), aside_entry_kind::link,
                               QStringLiteral("/elsewhere")),
             QStringLiteral("The settings file (\"/c/VARKEL/Tessaline.conf\") was a symbolic link to "
                            "\"/elsewhere\": the link is kept as \"/c/VARKEL/Tessaline.conf.unreadable\", the "
                            "file it leads to is left as it was, and the mark is written to a file of its own."));
    QCOMPARE(notices.set_aside(settings, settings + QStringLiteral(".unreadable"), aside_entry_kind::found_in_place,
                               QString()),
             QStringLiteral("The settings file (\"/c/VARKEL/Tessaline.conf\"): what was put in its place while the "
                            "program ran is kept as \"/c/VARKEL/Tessaline.conf.unreadable\"; the mark is written "
                            "to a file of its own."));
}

// A failure that stands takes the reason of the last failure, told as news
// (its new whole text) rather than as a warning, once per change.
void tst_kept_file_notices::a_new_reason_is_news_not_a_warning()
{
    kept_file_notices notices;
    notices.keep(kRuns, kept_file_kind::runs_under_way_list);
    const QString denied = QStringLiteral("Permission denied");
    QString changed = QStringLiteral("left from before");
    // With the optional out-parameter, a first failure is said as a warning and changed is
    // cleared, even though it held text before the call.
    QCOMPARE(notices.write_failed(kRuns, kFull, &changed), cannot(QStringLiteral("runs"), kFull));
    QCOMPARE(changed, QString());
    // A new reason for a standing failure returns empty and puts the new whole text in changed
    // instead.
    QCOMPARE(notices.write_failed(kRuns, denied, &changed), QString());
    QCOMPARE(changed, cannot(QStringLiteral("runs"), denied));
    QCOMPARE(notices.details(), QStringList{cannot(QStringLiteral("runs"), denied)});
    // The same reason again changes nothing, so both results are empty.
    QCOMPARE(notices.write_failed(kRuns, denied, &changed), QString());
    QCOMPARE(changed, QString());
    // Once the file is written again, the next failure is a warning again, not news.
    QCOMPARE(notices.written(kRuns), back(QStringLiteral("runs")));
    QCOMPARE(notices.write_failed(kRuns, kFull, &changed), cannot(QStringLiteral("runs"), kFull));
    QCOMPARE(changed, QString());
}

QTEST_GUILESS_MAIN(tst_kept_file_notices)
#include "tst_kept_file_notices.moc"
