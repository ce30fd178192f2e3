/*
 * Checks string_resource against the kExpectedStringRows table: each id must give its row's text
 * and, while a translator that echoes each lookup's disambiguation is installed, its row's key.
 * Other cases cover the out-parameter overload, id 12 skipping translation, the fallback text for
 * unknown ids, the degree-sign rows, and ids 175 and 176 sharing both key and text.
 */
#include "expected_string_rows.h"
#include "shell/string_resource.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTranslator>
#include <QtTest>

namespace {

// Answers every lookup with its disambiguation, so a text's key shows.
class key_echo_translator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    // Only the disambiguation is echoed. A null result for a lookup without one lets Qt fall back
    // to the next translator or to the source text.
    QString translate(const char *, const char *, const char *disambiguation, int) const override
    {
        return disambiguation ? QString::fromUtf8(disambiguation) : QString();
    }
};

bool takes_degree_sign(int id)
{
    // Ids 1703 to 1707 inclusive hold a placeholder that string_resource fills with the degree
    // sign.
    return id >= 1703 && id <= 1707;
}

} // namespace

class tst_string_resource : public QObject
{
    Q_OBJECT

private slots:
    void every_row_data();
    void every_row();
    void every_row_key_data();
    void every_row_key();
    void out_parameter_form();
    void preferences_file_name_is_never_translated();
    void unknown_ids_data();
    void unknown_ids();
    void fan_offsets_carry_the_degree_sign();
    void open_port_rows_share_key_and_text();
};

void tst_string_resource::every_row_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    for (const expected_string_row &row : kExpectedStringRows) {
        QString text = QString::fromUtf8(row.text);
        // Fills the same placeholder with U+00B0 so the expected text matches. For example, row
        // 1703 becomes "Auto (-2° offset)", as checked directly further down.
        if (takes_degree_sign(row.id))
            text = text.arg(QChar(0x00B0));
        QTest::addRow("%d", row.id) << row.id << text;
    }
}

void tst_string_resource::every_row()
{
    QFETCH(int, id);
    QFETCH(QString, text);
    QCOMPARE(string_resource(id), text);
}

void tst_string_resource::every_row_key_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("key");
    for (const expected_string_row &row : kExpectedStringRows)
        QTest::addRow("%d", row.id) << row.id << QString::fromUtf8(row.key);
}

void tst_string_resource::every_row_key()
{
    QFETCH(int, id);
    QFETCH(QString, key);
    key_echo_translator translator;
    // While this translator is installed, string_resource returns the row's key instead of its
    // text.
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // The key has no place for the degree sign.
    if (takes_degree_sign(id))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^QString::arg: Argument missing")));
    // The expected warning has to be registered before this call, because the arg step runs here
    // on the echoed key.
    const QString echoed = string_resource(id);
    // Removed before the comparison, because a failing QCOMPARE returns at once and would leave
    // the stack translator installed.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(echoed, key);
}

void tst_string_resource::out_parameter_form()
{
    // Seeded with a stale value to show that the overload replaces the string instead of keeping
    // or appending to it.
    QString text = QStringLiteral("stale");
    string_resource(text, 4);
    QCOMPARE(text, QStringLiteral("Open Project File"));
    // Id 6 has no row, so the fallback text is also written through the out parameter.
    string_resource(text, 6);
    QCOMPARE(text, QStringLiteral("Missing message text"));
}

void tst_string_resource::preferences_file_name_is_never_translated()
{
    key_echo_translator translator;
    QCoreApplication::installTranslator(&translator);
    // Even while every lookup echoes keys, id 12 comes back as the plain file name, so it is never
    // looked up for translation.
    const QString name = string_resource(12);
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(name, QStringLiteral("preferences.dat"));
}

void tst_string_resource::unknown_ids_data()
{
    QTest::addColumn<int>("id");
    // Zero, a negative id and ids without a row all map to the same fallback text.
    for (int id : {0, -1, 6, 13, 380, 999, 2202, 2999, 3004, 100000})
        QTest::addRow("%d", id) << id;
}

void tst_string_resource::unknown_ids()
{
    QFETCH(int, id);
    QCOMPARE(string_resource(id), QStringLiteral("Missing message text"));
}

void tst_string_resource::fan_offsets_carry_the_degree_sign()
{
    QCOMPARE(string_resource(1703), QString::fromUtf8("Auto (-2\u00B0 offset)"));
    QCOMPARE(string_resource(1707), QString::fromUtf8("Auto (-10\u00B0 offset)"));
}

void tst_string_resource::open_port_rows_share_key_and_text()
{
    // Ids 175 and 176 must agree both untranslated and under the echoing translator.
    QCOMPARE(string_resource(175), string_resource(176));
    key_echo_translator translator;
    QCoreApplication::installTranslator(&translator);
    const QString key175 = string_resource(175);
    const QString key176 = string_resource(176);
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(key175, key176);
}

QTEST_GUILESS_MAIN(tst_string_resource)
#include "tst_string_resource.moc"
