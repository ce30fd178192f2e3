#include "display_protocol/basic_monitor.h"
#include "display_protocol/link_status.h"
#include "shell/error_code_table.h"
#include "shell/string_resource.h"

#include <QtTest>

// Every failure that the display link or the display model can give back
// reaches the operator in words of its own: a code added to either list
// without a text fails here, rather than showing "Unknown Error #-5004".
class tst_error_code_table : public QObject
{
    Q_OBJECT

private slots:
    void display_failures_have_words_data();
    void display_failures_have_words();
};

void tst_error_code_table::display_failures_have_words_data()
{
    QTest::addColumn<int>("code");
    for (int code : link_status::kFailures)
        QTest::addRow("link %d", code) << code;
    for (int code : basic_monitor::kFailures)
        QTest::addRow("monitor %d", code) << code;
}

void tst_error_code_table::display_failures_have_words()
{
    QFETCH(int, code);
    const QString text = error_code_text(code);
    QVERIFY2(text != string_resource(string_id::kUnknownError).arg(code), qPrintable(text));
    // A row whose string id has no text of its own would read so.
    QVERIFY2(text != QLatin1String("Missing message text") && !text.trimmed().isEmpty(), qPrintable(text));
}

QTEST_GUILESS_MAIN(tst_error_code_table)
#include "tst_error_code_table.moc"
