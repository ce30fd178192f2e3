/*
 * Checks the compiled-in resource bundle against the sources it is built from. Each row of
 * resources/pictures.txt must load under :/images/Resources/ at its listed pixel size, must have a
 * @2x variant exactly when the row says "1x 2x", and must not be fully transparent. A scan of the
 * program's .ui, .cpp and .h files requires every quoted .png name to appear in that list. Prompt
 * pictures are traced through the list to their drawing source, whose text must hold some phrases
 * and avoid others. The model table and the generated voice prompts are checked as well, all after
 * initTestCase has registered the bundle.
 */
#include "shell/model_table.h"
#include "shell/firmware_versions.h"
#include "resources/tessaline_resources.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>

// The compiled-in bundle: every picture the program names at its listed pixel
// size and its double-size variant, the model table, and the voice prompts
// beside the program.
class tst_resources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void every_picture_loads_data();
    void every_picture_loads();
    void every_named_picture_is_listed();
    void sensor_pictures_name_what_the_instrument_needs_data();
    void sensor_pictures_name_what_the_instrument_needs();
    void model_table_lists_the_wall_models();
    void voice_prompts_lie_beside_the_program_data();
    void voice_prompts_lie_beside_the_program();
};

// Registers the bundle before any test opens a :/ path; the picture, drawing and model table tests
// all read through it.
void tst_resources::initTestCase()
{
    tessaline_init_resources();
    tessaline_init_resources(); // a second registration is harmless
}

namespace {

// One row of pictures.txt as the tests need it. size stays an invalid default QSize when the row
// is malformed, which every_picture_loads reports as "the list gives no pixel size".
struct listed_picture
{
    QString name;
    QSize size;
    // True only when the scales field reads exactly "1x 2x"; any other spelling counts as
    // single-size.
    bool doubled = false;
    QString source; // below resources/
};

// The picture list: name | pixel size | scales | source | tint | use.
QList<listed_picture> listed_pictures()
{
    // An unreadable list yields an empty result, which every_picture_loads_data then rejects
    // through its row count check.
    QList<listed_picture> pictures;
    QFile list(QStringLiteral(TESSALINE_SOURCE_DIR "/resources/pictures.txt"));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return pictures;
    // Accepts only whole-number WxH: "32x24" gives QSize(32, 24), while "32 x 24" or "32x" leave
    // the size invalid.
    const QRegularExpression size(QStringLiteral("^(\\d+)x(\\d+)$"));
    while (!list.atEnd()) {
        const QString line = QString::fromUtf8(list.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('|'));
        // fields.value() returns an empty string for a missing field, so a short row stays in
        // range and is still added under whatever name it has.
        const QRegularExpressionMatch match = size.match(fields.value(1).trimmed());
        listed_picture picture;
        picture.name = fields.value(0).trimmed();
        // The size is set only when the row has exactly six fields, so a stray or missing '|'
        // shows up as an invalid size rather than as shifted columns.
        if (fields.size() == 6 && match.hasMatch())
            picture.size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
        picture.doubled = fields.value(2).trimmed() == QLatin1String("1x 2x");
        picture.source = fields.value(3).trimmed();
        pictures << picture;
    }
    return pictures;
}

// Every picture name that a form or the program's code spells out, with the
// files that name it. Names built at run time (with %1) are left out; the
// list covers them.
QMap<QString, QStringList> pictures_named_in_sources()
{
    QMap<QString, QStringList> named;
    // A name must start with a letter, follow one of " > ( / ; and end before " < ) &. It may not
    // contain % or any of those delimiters, so "images/bar.png" yields "bar.png" through the
    // slash, and names built with %1 never match.
    const QRegularExpression quoted(QStringLiteral("[\">(/;]([A-Za-z][^\"<>();/%]*\\.png)[\"<)&]"));
    const QDir root(QStringLiteral(TESSALINE_SOURCE_DIR));
    QDirIterator files(root.path(), {QStringLiteral("*.ui"), QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = root.relativeFilePath(path);
        // Only the program's own sources count. The "build" prefix has no slash, so any top-level
        // path starting with those letters is skipped too.
        if (relative.startsWith(QLatin1String("build")) || relative.startsWith(QLatin1String("tests/"))
            || relative.startsWith(QLatin1String("bench/")))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        auto it = quoted.globalMatch(text);
        while (it.hasNext()) {
            QString name = it.next().captured(1).trimmed();
            name.replace(QLatin1String("@2x.png"), QLatin1String(".png"));
            // Each match appends the file, so a name spelled twice in one file lists that file
            // twice in the failure message.
            named[name] << relative;
        }
    }
    return named;
}

// The words a drawing writes on itself: its text elements, joined by a space.
QString drawn_words(const QString &source)
{
    // source is relative to resources/. An unreadable file gives empty text, so every phrase a row
    // demands then fails.
    QFile file(QStringLiteral(TESSALINE_SOURCE_DIR "/resources/") + source);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QStringList words;
    QXmlStreamReader svg(&file);
    // readNextStartElement returns false at each end tag, and the !atEnd() half keeps the loop
    // going past it until the document or an error ends. This way text elements nested at any
    // depth are reached.
    while (svg.readNextStartElement() || !svg.atEnd()) {
        // IncludeChildElements also gathers the text of child elements inside a text element.
        if (svg.isStartElement() && svg.name() == QLatin1String("text"))
            words << svg.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return words.join(QLatin1Char(' '));
}

// True as soon as one pixel has non-zero alpha, so opaque black counts as drawn and only a fully
// transparent picture is an empty canvas.
bool drawn(const QImage &picture)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) > 0)
                return true;
    return false;
}

} // namespace

void tst_resources::every_picture_loads_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("doubled");
    const QList<listed_picture> pictures = listed_pictures();
    // Guards against a missing or truncated list quietly producing too few rows to test.
    QVERIFY(pictures.size() > 100);
    for (const listed_picture &picture : pictures)
        QTest::newRow(qPrintable(picture.name)) << picture.name << picture.size << picture.doubled;
}

void tst_resources::every_picture_loads()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(bool, doubled);
    QVERIFY2(size.isValid(), "the list gives no pixel size");
    const QString path = QStringLiteral(":/images/Resources/") + name;
    const QImage picture(path);
    QVERIFY2(!picture.isNull(), qPrintable(path));
    QCOMPARE(picture.size(), size);
    QString doublePath = path;
    doublePath.replace(QStringLiteral(".png"), QStringLiteral("@2x.png"));
    const QImage twice(doublePath);
    // The variant must exist exactly when the row lists "1x 2x"; an unlisted @2x file fails just
    // as a missing one does.
    QCOMPARE(!twice.isNull(), doubled);
    if (doubled)
        QCOMPARE(twice.size(), size * 2);
    QVERIFY2(drawn(picture), "an empty canvas");
}

// Only one direction is checked: every name the sources spell must be listed, but listed names
// that no source spells are allowed.
void tst_resources::every_named_picture_is_listed()
{
    QSet<QString> listed;
    for (const listed_picture &picture : listed_pictures())
        listed.insert(picture.name);
    const QMap<QString, QStringList> named = pictures_named_in_sources();
    // A scan that finds almost nothing means the source folder was not reached, so the test fails
    // rather than passing empty.
    QVERIFY(named.size() > 60);
    for (auto it = named.cbegin(); it != named.cend(); ++it)
        QVERIFY2(listed.contains(it.key()), qPrintable(it.key() + QStringLiteral(" (named in ") + it.value().join(QStringLiteral(", ")) + QLatin1Char(')')));
}

// A prompt picture tells the user what the instrument needs, in its own
// words: a caption true for one instrument must not ride along on another.
void tst_resources::sensor_pictures_name_what_the_instrument_needs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("must");
    QTest::addColumn<QStringList>("mustNot");
    // "tile" is forbidden on most prompts; the two base rows leave mustNot empty because their
    // wording must say "white tile".
    const QStringList tile{QStringLiteral("tile")};
    QTest::newRow("i1Display 2 zero: lens down, dark")
        << QStringLiteral("ione display v1 zero cal.png")
        << QStringList{QStringLiteral("flat surface"), QStringLiteral("no light")} << tile;
    QTest::newRow("i1Display 2: diffuser off")
        << QStringLiteral("ione cover removal.png") << QStringList{QStringLiteral("remove"), QStringLiteral("diffuser")}
        << tile;
    QTest::newRow("PL probe zero: its cap or 0-CAL")
        << QStringLiteral("trelane pl-210 sensor zero cal sm.png")
        << QStringList{QStringLiteral("cap on"), QStringLiteral("0-CAL")} << tile;
    QTest::newRow("i1Pro: white tile of the base")
        << QStringLiteral("ione pro zerocal on base.png")
        << QStringList{QStringLiteral("base"), QStringLiteral("white tile")} << QStringList();
    QTest::newRow("i1Pro 2: white tile of the base")
        << QStringLiteral("i1pro2 on desktop.png") << QStringList{QStringLiteral("base"), QStringLiteral("white tile")}
        << QStringList();
    QTest::newRow("i1Pro: diffuser and cap on")
        << QStringLiteral("ione pro ambient cover.png")
        << QStringList{QStringLiteral("diffuser"), QStringLiteral("cap")} << tile;
    QTest::newRow("i1Display Pro ambient: on the screen")
        << QStringLiteral("i1d3 placement ambient.png") << QStringList{QStringLiteral("on the screen")} << tile;
    QTest::newRow("Spyder ambient: on the screen")
        << QStringLiteral("spyder3 ambient measure.png") << QStringList{QStringLiteral("on the screen")} << tile;
    QTest::newRow("i1Display Pro: diffuser over")
        << QStringLiteral("i1d3 rotate to ambient.png") << QStringList{QStringLiteral("over the lens")} << tile;
    QTest::newRow("i1Display Pro: diffuser away")
        << QStringLiteral("i1d3 rotate to emissive.png") << QStringList{QStringLiteral("away from the lens")} << tile;
    // The i1Studio's dial marks sit on its own dial: no tile to rest it on.
    QTest::newRow("i1Studio calibrate mark") << QStringLiteral("TargetCalibrate.png") << QStringList() << tile;
}

// Finds the drawing source through the list. If a name appears twice, the last row wins.
void tst_resources::sensor_pictures_name_what_the_instrument_needs()
{
    QFETCH(QString, name);
    QFETCH(QStringList, must);
    QFETCH(QStringList, mustNot);
    QString source;
    for (const listed_picture &picture : listed_pictures()) {
        if (picture.name == name)
            source = picture.source;
    }
    QVERIFY2(!source.isEmpty(), qPrintable(name + QStringLiteral(" is not listed")));
    // Matching is a case-sensitive substring test on the joined text, so "cap" is also satisfied
    // by "cap on".
    const QString words = drawn_words(source);
    for (const QString &word : must)
        QVERIFY2(words.contains(word),
                 qPrintable(source + QStringLiteral(" says \"") + words + QStringLiteral("\", not ") + word));
    for (const QString &word : mustNot)
        QVERIFY2(!words.contains(word), qPrintable(source + QStringLiteral(" says \"") + words + QStringLiteral("\"")));
}

// read_models_file_entries must return 1 for this table and give seven VW- models, each with a
// second value from 1 to 4 and a minimum firmware.
void tst_resources::model_table_lists_the_wall_models()
{
    const QString table = QStringLiteral(":/files/Resources/models.txt");
    QList<QPair<QString, int>> entries;
    QCOMPARE(read_models_file_entries(table, entries), qint8(1));
    QCOMPARE(entries.size(), 7);
    for (const auto &entry : entries) {
        QVERIFY(entry.first.startsWith(QStringLiteral("VW-")));
        QVERIFY(entry.second >= 1 && entry.second <= 4);
        // Every wall model has a minimum firmware.
        QString minimum;
        // Called with "99" as the version argument; only whether a minimum comes back is checked.
        minimum_firmware_for_model(entry.first, QStringLiteral("99"), minimum);
        QVERIFY2(!minimum.isEmpty(), qPrintable(entry.first));
    }
    QStringList ccflModels;
    // read_model_list must return 0 and give exactly these two models, in this order.
    QCOMPARE(read_model_list(table, ccflModels), 0);
    QCOMPARE(ccflModels, (QStringList{QStringLiteral("VW-4610C"), QStringLiteral("VW-5510C")}));
}

void tst_resources::voice_prompts_lie_beside_the_program_data()
{
    QTest::addColumn<QString>("file");
    // Each row's file is the prompt name plus .wav in the program folder.
    for (const char *name : {"an error has occurred", "place color sensor on flashing display",
                             "remove the color sensor from the display"})
        QTest::newRow(name) << QStringLiteral(TESSALINE_PROGRAM_DIR "/%1.wav").arg(QLatin1String(name));
}

void tst_resources::voice_prompts_lie_beside_the_program()
{
    QFETCH(QString, file);
    // Builds without voice prompts skip these rows instead of failing them.
    if (!TESSALINE_HAS_VOICE_PROMPTS)
        QSKIP("espeak-ng is not installed; the program beeps instead");
    QFile prompt(file);
    QVERIFY2(prompt.open(QIODevice::ReadOnly), qPrintable(file));
    // A RIFF/WAVE file starts with "RIFF", a four-byte chunk size, then "WAVE"; twelve bytes cover
    // all three.
    const QByteArray header = prompt.read(12);
    QCOMPARE(header.left(4), QByteArray("RIFF"));
    QCOMPARE(header.mid(8, 4), QByteArray("WAVE"));
    // More than 1000 bytes rules out a header-only or truncated file.
    QVERIFY(prompt.size() > 1000);
}

QTEST_MAIN(tst_resources)
#include "tst_resources.moc"
