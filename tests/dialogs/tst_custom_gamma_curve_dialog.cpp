/*
 * Tests the custom gamma curve dialog. Each preset button must fill a 256-point curve whose X
 * values are the preset's encoding of evenly spaced luminance and whose Y values are that
 * luminance. Import reads a text file of points through a replaceable file dialog answerer, and
 * message boxes are answered ahead of time so their text can be captured. A failed or cancelled
 * import must leave both the selection and the curve unchanged. The reference encodings are passed
 * through the data table as void pointers and cast back.
 */
#include "dialogs/KQ_Custom_Gamma_Curve_Dialog.h"
#include "modal_answer.h"
#include "resources/tessaline_resources.h"
#include "shell/ui/file_dialogs.h"
#include "tests/support/special_files.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// The encoding E(L) of each preset, as the curves are defined.
double srgb(double L) { return L > 0.00304 ? 1.055 * std::pow(L, 1 / 2.4) - 0.055 : 12.92 * L; }
// Linear below 0.018 with slope 4.5, so L = 1/255 (about 0.0039) gives 4.5/255, the value
// video_preset_end_points checks at index 1.
double video(double L) { return L > 0.018 ? 1.099 * std::pow(L, 0.45) - 0.099 : 4.5 * L; }
double smpte240m(double L) { return L > 0.0228 ? 1.1115 * std::pow(L, 0.45) - 0.1115 : 4 * L; }
// The CIE L* formula scaled to 0..1: at L = 1 the cube root is 1, giving (116 - 16) / 100 = 1, and
// below the threshold a linear segment is used.
double lstar(double L)
{
    const double a = L > 0.0088564517 ? std::cbrt(L) : (903.296 * L + 16) / 116;
    return (116 * a - 16) / 100;
}

} // namespace

class tst_custom_gamma_curve_dialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Always writes the same file name with truncation, so each call replaces what an earlier call
    // wrote.
    QString file_with(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("points.txt"));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        return path;
    }

    // Gives null when no push button has that object name.
    static QPushButton *button(KQ_Custom_Gamma_Curve_Dialog &dialog, const char *name)
    {
        return dialog.findChild<QPushButton *>(QLatin1String(name));
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        tessaline_init_resources();
        QVERIFY(m_dir.isValid());
    }
    // Clears the queued message box answers and the file dialog hook after every test, so neither
    // answers a dialog in the next test.
    void cleanup()
    {
        cancel_pending_modal_answers();
        set_file_dialog_answerer(nullptr);
    }

    void presets_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<int>("selection");
        QTest::addColumn<void *>("encoding");
        // Function pointers go through the table as void pointers; the expected selection is 1 to
        // 4 for the presets, while an import sets 5.
        QTest::newRow("sRGB") << "custom_curve_sRGB_pushButton" << 1 << reinterpret_cast<void *>(&srgb);
        QTest::newRow("Video") << "custom_curve_NTSC_pushButton" << 2 << reinterpret_cast<void *>(&video);
        QTest::newRow("SMPTE-240M") << "custom_curve_SMPTE_240M_pushButton" << 3
                                    << reinterpret_cast<void *>(&smpte240m);
        QTest::newRow("L*") << "custom_curve_Lstar_pushButton" << 4 << reinterpret_cast<void *>(&lstar);
    }

    void presets()
    {
        QFETCH(QString, buttonName);
        QFETCH(int, selection);
        QFETCH(void *, encoding);
        const auto E = reinterpret_cast<double (*)(double)>(encoding);

        KQ_Custom_Gamma_Curve_Dialog dialog;
        button(dialog, buttonName.toLatin1().constData())->click();
        QCOMPARE(dialog.curve_selection, selection);
        const CSpline curve = dialog.get_curve();
        QCOMPARE(curve.GetKind(), 4);
        QCOMPARE(curve.GetSize(), 256);
        for (int i = 0; i < 256; ++i) {
            // i / 255 spans 0 to 1 inclusive, so index 0 is black and index 255 is white.
            const double L = i / 255.0;
            // Both sides compute the same formula in double precision.
            QVERIFY2(qAbs(curve.GetX(i) - E(L)) < 1e-9, qPrintable(QString::number(i)));
            QVERIFY2(qAbs(curve.GetY(i) - L) < 1e-12, qPrintable(QString::number(i)));
        }
    }

    void video_preset_end_points()
    {
        KQ_Custom_Gamma_Curve_Dialog dialog;
        button(dialog, "custom_curve_NTSC_pushButton")->click();
        const CSpline curve = dialog.get_curve();
        QVERIFY(qAbs(curve.GetX(255) - 1.0) < 1e-9);
        QVERIFY(qAbs(curve.GetY(255) - 1.0) < 1e-12);
        QVERIFY(qAbs(curve.GetX(1) - 4.5 / 255) < 1e-12);
        QVERIFY(qAbs(curve.GetY(1) - 1.0 / 255) < 1e-12);
    }

    void import_takes_a_good_file()
    {
        // Three points, 0, 0.25 and 1, so the imported curve has size 3 and 0.25 at index 1.
        const QString path = file_with("0\n0.25\n1\n");
        QList<file_dialog_request> asked;
        // Records every request and answers with the file, so the test can check that exactly one
        // open-file dialog was asked for, with its caption and filter.
        set_file_dialog_answerer([&](const file_dialog_request &request) {
            asked.append(request);
            return path;
        });
        KQ_Custom_Gamma_Curve_Dialog dialog;
        button(dialog, "custom_curve_Import_pushButton")->click();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].kind, file_dialog_request::open_file);
        QCOMPARE(asked[0].caption, QStringLiteral("Open Custom Curve Points text file"));
        QCOMPARE(asked[0].filter, QStringLiteral("Text files (*.txt)"));
        QCOMPARE(dialog.curve_selection, 5);
        QCOMPARE(dialog.get_curve().GetSize(), 3);
        QCOMPARE(dialog.get_curve().GetY(1), 0.25);
    }

    void failed_import_keeps_curve_and_shows_message_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("message");
        QTest::newRow("first not zero") << QByteArray("0.001\n0.5\n1\n") << "Unknown Error #-1034";
        QTest::newRow("not monotonic") << QByteArray("0\n0.5\n0.4\n1\n") << "Error: Data points are not monotonic.";
        QTest::newRow("nan") << QByteArray("0\n0.5\n1\nnan\n") << "Error: File contains invalid data.";
        QTest::newRow("all zeros") << QByteArray("0\n0\n0\n") << "Error: File contains invalid data.";
    }

    void failed_import_keeps_curve_and_shows_message()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, message);
        const QString path = file_with(contents);
        set_file_dialog_answerer([&](const file_dialog_request &) { return path; });
        KQ_Custom_Gamma_Curve_Dialog dialog;
        // A preset is selected first, so there is a nonempty curve and selection 1 to compare
        // after the failed import.
        button(dialog, "custom_curve_sRGB_pushButton")->click();
        const CSpline before = dialog.get_curve();
        QString shown;
        // Queued before the click, so the message box the import raises is answered with Ok and
        // its text lands in shown.
        answer_message_box(QMessageBox::Ok, &shown);
        button(dialog, "custom_curve_Import_pushButton")->click();
        QVERIFY2(shown.contains(message), qPrintable(shown));
        QCOMPARE(dialog.curve_selection, 1);
        // CSpline is compared through operator!=, negated, so the curve must match the one taken
        // before the import.
        QVERIFY(!(dialog.get_curve() != before));
    }

    void a_file_of_another_kind_is_named_with_what_it_is_data()
    {
        QTest::addColumn<special_file>("kind");
        // One row per entry in kSpecialFiles, named after it.
        for (const special_file_texts &special : kSpecialFiles)
            QTest::addRow("%s", special.name) << special.kind;
    }

    // Chosen in the file dialog, what is no file is refused at once, not
    // read (a named pipe would hold the dialog for ever), and the message
    // names the file and what it is.
    void a_file_of_another_kind_is_named_with_what_it_is()
    {
        QFETCH(special_file, kind);
        const QString path = m_dir.filePath(QStringLiteral("%1.txt").arg(QLatin1String(special_file_name(kind))));
        QVERIFY(make_special_file(kind, path));
        set_file_dialog_answerer([&](const file_dialog_request &) { return path; });
        KQ_Custom_Gamma_Curve_Dialog dialog;
        button(dialog, "custom_curve_sRGB_pushButton")->click();
        const CSpline before = dialog.get_curve();
        QString shown;
        answer_message_box(QMessageBox::Ok, &shown);
        {
            // Scoped around the click only, so the watchdog covers just the import and has stopped
            // before the message is checked.
            const pipe_watchdog watchdog(path);
            button(dialog, "custom_curve_Import_pushButton")->click();
            QVERIFY2(!watchdog.fired(), "the import waited on the named pipe");
        }
        // The exact text holds the chosen path and the reason special_file_reason gives for that
        // kind of file.
        QCOMPARE(shown, QStringLiteral("Error: Unable to open file.\nFile: %1\nThe system says: %2.")
                            .arg(path, special_file_reason(kind)));
        QCOMPARE(dialog.curve_selection, 1);
        QVERIFY(!(dialog.get_curve() != before));
    }

    void cancelled_file_dialog_changes_nothing()
    {
        // An empty path stands for a cancelled dialog; the selection set directly to 3 stays, and
        // the curve stays empty because no preset was clicked.
        set_file_dialog_answerer([](const file_dialog_request &) { return QString(); });
        KQ_Custom_Gamma_Curve_Dialog dialog;
        dialog.curve_selection = 3;
        button(dialog, "custom_curve_Import_pushButton")->click();
        QCOMPARE(dialog.curve_selection, 3);
        QCOMPARE(dialog.get_curve().GetSize(), 0);
    }

    void form_and_graph()
    {
        KQ_Custom_Gamma_Curve_Dialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Custom Gamma Curve"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(button(dialog, "custom_curve_NTSC_pushButton")->text(), QStringLiteral("Video"));
        QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("widget_Color_Custom_Curve_Graph")));
        // The graph shows the curve: a painting differs once a preset is drawn.
        dialog.resize(560, 448);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QWidget *graph = dialog.findChild<QWidget *>(QStringLiteral("widget_Color_Custom_Curve_Graph"));
        const QImage empty = graph->grab().toImage();
        button(dialog, "custom_curve_Lstar_pushButton")->click();
        QVERIFY(graph->grab().toImage() != empty);
    }
};

QTEST_MAIN(tst_custom_gamma_curve_dialog)
#include "tst_custom_gamma_curve_dialog.moc"
