#include "display_protocol/basic_monitor.h"
#include "display_protocol/link_status.h"
#include "jobs/listed_engine_models.h"
#include "shell/error_code_table.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

// The built User's Guide, read back as text the way a reader's PDF viewer
// shows it: its chapters, its contents, the list of engine displays, which
// must be the one Verify uses, the program's own words, and its pages. Its
// screenshots must be the ones scripts/make-guide-screenshots.sh makes, and
// its troubleshooting explains every failure a display can give back.
class tst_users_guide : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void has_every_chapter_data();
    void has_every_chapter();
    void contents_give_page_numbers();
    void engine_models_are_the_ones_verify_passes();
    void uses_the_programs_words_data();
    void uses_the_programs_words();
    void no_white_tile_for_a_capped_sensor();
    void chapters_start_a_page_only_after_a_full_one();
    void screenshots_are_the_ones_the_script_makes();
    void troubleshooting_explains_every_display_failure_data();
    void troubleshooting_explains_every_display_failure();

private:
    // The text from the last |heading| (past the contents) to |next|.
    QString section(const QString &heading, const QString &next) const;
    QString m_text;
};

void tst_users_guide::initTestCase()
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), QStringLiteral(TESSALINE_USERS_GUIDE), QStringLiteral("-")});
    QVERIFY2(pdftotext.waitForFinished(60000), "pdftotext (poppler-utils) did not run");
    QCOMPARE(pdftotext.exitCode(), 0);
    m_text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QVERIFY(m_text.size() > 10000);
}

void tst_users_guide::has_every_chapter_data()
{
    QTest::addColumn<QString>("chapter");
    for (const char *chapter :
         {"Installing and starting", "The main window and its docks", "Describing a wall", "Colour sensors",
          "Targets and preferences", "Calibrating the wall", "Visual trim, uniformity and factory calibration",
          "The display control panel", "Analog video adjustment", "Tile Matrix",
          "Reports, diagnostics and ICC profiles", "Projects, backups and crash recovery", "Troubleshooting",
          "TESSALINE_SERIAL_PORT_COMn", "Instrument libraries on Linux", "Displays with the Quillon Engine"})
        QTest::newRow(chapter) << QString::fromLatin1(chapter);
}

void tst_users_guide::has_every_chapter()
{
    QFETCH(QString, chapter);
    // Once in the contents (or the text), once where it stands; a long
    // heading may wrap.
    QVERIFY2(m_text.simplified().count(chapter) >= 2, qPrintable(chapter));
}

void tst_users_guide::contents_give_page_numbers()
{
    // "Troubleshooting ... N" in the contents, and page N holds the chapter.
    const QRegularExpressionMatch entry =
        QRegularExpression(QStringLiteral("Troubleshooting\\s+(\\d+)\\n")).match(m_text);
    QVERIFY(entry.hasMatch());
    const int page = entry.captured(1).toInt();
    const QStringList pages = m_text.split(QLatin1Char('\f'));
    QVERIFY(page >= 2 && page <= pages.size());
    // A chapter may start part-way down its page.
    QVERIFY(pages[page - 1].contains(QRegularExpression(QStringLiteral("(^|\\n)\\s*Troubleshooting\\s*\\n"))));
    QVERIFY(pages[page - 1].contains(QRegularExpression(QStringLiteral("\\n\\s*%1\\s*$").arg(page))));
}

// "A, B or C" from {A, B, C} and "or".
QString spoken(const QStringList &items, const QString &conjunction)
{
    if (items.size() < 2)
        return items.join(QString());
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) + QLatin1Char(' ') + conjunction
           + QLatin1Char(' ') + items.last();
}

QString tst_users_guide::section(const QString &heading, const QString &next) const
{
    const int start = m_text.lastIndexOf(heading);
    const int end = m_text.indexOf(next, start);
    return start < 0 || end < 0 ? QString() : m_text.mid(start, end - start);
}

void tst_users_guide::engine_models_are_the_ones_verify_passes()
{
    const QString list = section(QStringLiteral("Displays with the Quillon Engine"),
                                 QStringLiteral("Calibrating the wall")).simplified();
    QVERIFY(!list.isEmpty());
    const listed_engine_model_table table = listed_engine_models();

    // Every name prefix the guide gives is one the table holds, and back.
    QSet<QString> named;
    auto it = QRegularExpression(QStringLiteral("\\b([A-Z]{1,3}-)(?![0-9])")).globalMatch(list);
    while (it.hasNext())
        named.insert(it.next().captured(1));
    QSet<QString> expected;
    for (const QString &prefix : table.prefixes + table.excluded_prefixes)
        expected.insert(prefix);
    QCOMPARE(named, expected);

    // The two rules, each in one sentence.
    QVERIFY2(list.contains(QStringLiteral("begin with %1;").arg(spoken(table.prefixes, QStringLiteral("or")))),
             qPrintable(list));
    QVERIFY2(list.contains(QStringLiteral("begin with %1, except %2;")
                               .arg(table.letter, spoken(table.excluded_prefixes, QStringLiteral("and")))),
             qPrintable(list));
}

void tst_users_guide::uses_the_programs_words_data()
{
    QTest::addColumn<QString>("words");
    // The Layout Wizard's order choices, the tile states, the Actions dock's
    // step statuses and the choice the README's road leaves unticked.
    for (const char *words :
         {"Top Left", "Bottom Right", "Clockwise", "Counter-clockwise", "Scan Line", "Zig-Zag", "Not verified",
          "Verified", "Measured", "Calibrated", "Verify failed", "ID Conflict", "Complete", "of 4 completed",
          "All / Remaining", "All displays have the same Monitor ID\" unticked"})
        QTest::newRow(words) << QString::fromLatin1(words);
}

void tst_users_guide::uses_the_programs_words()
{
    QFETCH(QString, words);
    QVERIFY2(m_text.simplified().contains(words), qPrintable(words));
}

void tst_users_guide::no_white_tile_for_a_capped_sensor()
{
    // Sentence by sentence: a sensor zeroed with its cap on is never told to
    // sit on a white tile.
    int tiles = 0;
    for (const QString &sentence : m_text.simplified().split(QRegularExpression(QStringLiteral("[.:]\\s")))) {
        if (!sentence.contains(QLatin1String("white tile"), Qt::CaseInsensitive))
            continue;
        ++tiles;
        QVERIFY2(!sentence.contains(QLatin1String("cap"), Qt::CaseInsensitive), qPrintable(sentence));
    }
    QVERIFY(tiles > 0); // the i1Pro's base
}

void tst_users_guide::chapters_start_a_page_only_after_a_full_one()
{
    // The pages as pictures, to see how far down each one's ink reaches.
    QTemporaryDir folder;
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("24"),
                                                QStringLiteral(TESSALINE_USERS_GUIDE), folder.filePath("page")});
    QVERIFY2(pdftoppm.waitForFinished(60000) && pdftoppm.exitCode() == 0, "pdftoppm (poppler-utils) did not run");
    const QStringList pictures = QDir(folder.path()).entryList({QStringLiteral("page*")}, QDir::Files, QDir::Name);
    const QStringList pages = m_text.split(QLatin1Char('\f'));
    QCOMPARE(pictures.size(), pages.size() - 1); // a form feed ends every page

    QFile source(QStringLiteral(TESSALINE_USERS_GUIDE_SOURCE));
    QVERIFY(source.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList chapters;
    for (const QString &line : QString::fromUtf8(source.readAll()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("# ")))
            chapters << line.mid(2);

    // The typesetter's A4 page at 96 dpi: 72 px margins, a 36 px footer.
    const double page_height = 1123, top = 72, text_height = 1123 - 2 * 72 - 36;
    int chapter_breaks = 0;
    for (int page = 1; page < pictures.size(); ++page) {
        const QString first_line = pages[page].trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
        if (!chapters.contains(first_line))
            continue;
        ++chapter_breaks;
        const QImage before(folder.filePath(pictures[page - 1]));
        QVERIFY(!before.isNull());
        const double scale = before.height() / page_height;
        int lowest = 0;
        for (int y = int(top * scale); y < int((top + text_height) * scale); ++y)
            for (int x = 0; x < before.width(); ++x)
                if (qGray(before.pixel(x, y)) < 200)
                    lowest = y;
        const double fill = (lowest / scale - top) / text_height;
        QVERIFY2(fill > 0.5, qPrintable(QStringLiteral("page %1 is %2 percent full before \"%3\"")
                                            .arg(page)
                                            .arg(int(fill * 100))
                                            .arg(first_line)));
    }
    QVERIFY(chapter_breaks > 0);
}

void tst_users_guide::screenshots_are_the_ones_the_script_makes()
{
    QProcess program;
    program.start(QStringLiteral(TESSALINE_SCREENSHOT_PROGRAM), {QStringLiteral("--list")});
    QVERIFY(program.waitForFinished(60000) && program.exitCode() == 0);
    const QStringList made = QString::fromUtf8(program.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(made.contains(QStringLiteral("screenshot.png"))); // the README's

    QFile source(QStringLiteral(TESSALINE_USERS_GUIDE_SOURCE));
    QVERIFY(source.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString guide = QString::fromUtf8(source.readAll());
    auto it = QRegularExpression(QStringLiteral("!\\[[^\\]]*\\]\\(([^)]+)\\)")).globalMatch(guide);
    int shown = 0;
    while (it.hasNext()) {
        const QString image = it.next().captured(1);
        if (image.startsWith(QLatin1String("picture:")))
            continue;
        ++shown;
        QVERIFY2(made.contains(image), qPrintable(image + QStringLiteral(" is not made by the script")));
    }
    QVERIFY(shown > 0);

    // Every picture the program makes is there, tagged as it tags them, and
    // the guide's folder holds no other.
    const QDir docs(QStringLiteral(TESSALINE_DOCS));
    for (const QString &file : made) {
        const QImage image(docs.filePath(file));
        QVERIFY2(!image.isNull(), qPrintable(file));
        QCOMPARE(image.text(QStringLiteral("Tessaline screenshot")), file);
    }
    for (const QString &file : QDir(docs.filePath(QStringLiteral("guide"))).entryList({QStringLiteral("*.png")}))
        QVERIFY2(made.contains(QStringLiteral("guide/") + file), qPrintable(file));
}

void tst_users_guide::troubleshooting_explains_every_display_failure_data()
{
    QTest::addColumn<int>("code");
    for (int code : link_status::kFailures)
        QTest::addRow("link %d", code) << code;
    for (int code : basic_monitor::kFailures)
        QTest::addRow("monitor %d", code) << code;
}

void tst_users_guide::troubleshooting_explains_every_display_failure()
{
    QFETCH(int, code);
    QFile source(QStringLiteral(TESSALINE_USERS_GUIDE_SOURCE));
    QVERIFY(source.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString guide = QString::fromUtf8(source.readAll());
    const int start = guide.indexOf(QLatin1String("\n# Troubleshooting\n"));
    QVERIFY(start >= 0);
    const int end = guide.indexOf(QLatin1String("\n# "), start + 1);
    const QString chapter = guide.mid(start, end < 0 ? -1 : end - start).simplified();

    // An entry starts with the words of the message box, in bold.
    const QString entry = QStringLiteral("**\"%1\"**").arg(error_code_text(code).simplified());
    QVERIFY2(chapter.contains(entry), qPrintable(entry + QStringLiteral(" has no entry in Troubleshooting")));
}

QTEST_MAIN(tst_users_guide)
#include "tst_users_guide.moc"
