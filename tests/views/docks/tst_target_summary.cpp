/*
 * Tests the target summary dock, both as a pure function and as a widget. summarize_target turns a
 * target and a calibration method number into label texts and a flag for the contrast row. The
 * widget reads the controller's current target and preferences only when updateTargetInfo is
 * called, so each widget test sets the controller state first and then refreshes.
 */
#include "colour/CTargetValue.h"
#include "tests/support/headless_controller.h"
#include "shell/preferences.h"
#include "views/docks/kq_target_summary_widget.h"
#include "views/docks/target_summary.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The four value texts the widget fills; all four show "-" until the first refresh.
const char *const kValueLabels[] = {"main_Target_White_Point_Text", "main_Target_Gamma_Text",
                                    "main_Target_Intensity_Text", "main_Target_Contrast_Ratio_Text"};
// The contrast ratio's text, caption and icon, which are enabled and greyed out together.
const char *const kContrastRow[] = {"main_Target_Contrast_Ratio_Text", "main_Target_Contrast_Ratio_label",
                                    "main_Target_Contrast_Ratio_icon_label"};

// Searches all descendants by object name; qFatal ends the run when a name is missing, so callers
// can use the result without checking it.
QLabel *label(QWidget &parent, const char *name)
{
    auto *found = parent.findChild<QLabel *>(QLatin1String(name));
    if (!found)
        qFatal("no label %s", name);
    return found;
}

// Builds the same target on every call and varies only the contrast ratio, so a test can build a
// second copy to compare texts against instead of hard-coding them.
CTargetValue target_with_contrast(quint32 ratio)
{
    CTargetValue target;
    target.SetIntensityMode(CTargetValue::kIntensitySpecified);
    target.SetSpecifiedLuminance(250.0);
    target.SetGammaType(CTargetValue::kGammaPower);
    target.SetGamma(2.4);
    target.SetContrastRatio(ratio);
    target.SetWhitePoint(CColorTemperature(quint16(6500)));
    return target;
}

} // namespace

class tst_target_summary : public QObject
{
    Q_OBJECT

private slots:
    void contrast_row_by_calibration_method_data();
    void contrast_row_by_calibration_method();
    void every_value_shows_a_dash_before_the_first_refresh();
    void refresh_reads_the_current_target();
    void gains_grey_out_the_contrast_row_but_keep_its_text();
    void edit_asks_for_the_target_dialog();
};

// Only method 1, the gains row, disables the contrast row; 0 and an unknown number such as 2 keep
// it enabled.
void tst_target_summary::contrast_row_by_calibration_method_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("lookup tables") << 0 << true;
    QTest::newRow("RGB gains") << 1 << false;
    QTest::newRow("unknown method") << 2 << true;
}

void tst_target_summary::contrast_row_by_calibration_method()
{
    QFETCH(int, method);
    const target_summary summary = summarize_target(target_with_contrast(1000), method);
    QTEST(summary.contrast_row_enabled, "enabled");
    // The ratio text is reported whatever the method; only the enabled flag depends on it.
    QCOMPARE(summary.contrast_ratio, target_with_contrast(1000).GetContrastRatioText());
}

void tst_target_summary::every_value_shows_a_dash_before_the_first_refresh()
{
    // Being declared first, the controller exists before the widget and is destroyed after it.
    headless_controller wall;
    kq_target_summary_widget widget;
    for (const char *name : kValueLabels)
        QCOMPARE(label(widget, name)->text(), QStringLiteral("-"));
}

void tst_target_summary::refresh_reads_the_current_target()
{
    headless_controller wall;
    kq_target_summary_widget widget;
    const CTargetValue target = target_with_contrast(1000);
    wall.controller().setTarget(target);
    widget.updateTargetInfo();
    QCOMPARE(label(widget, "main_Target_White_Point_Text")->text(), target.GetWhitePointText());
    QVERIFY(label(widget, "main_Target_White_Point_Text")->text().endsWith(QLatin1Char('K')));
    // Gamma 2.4 is shown with two decimals.
    QCOMPARE(label(widget, "main_Target_Gamma_Text")->text(), QStringLiteral("2.40"));
    QCOMPARE(label(widget, "main_Target_Intensity_Text")->text(), target.GetIntensityText(true));
    QVERIFY(label(widget, "main_Target_Intensity_Text")->text().startsWith(QStringLiteral("250")));
    QCOMPARE(label(widget, "main_Target_Contrast_Ratio_Text")->text(), target.GetContrastRatioText());
    for (const char *name : kContrastRow)
        QVERIFY(label(widget, name)->isEnabled());
}

void tst_target_summary::gains_grey_out_the_contrast_row_but_keep_its_text()
{
    headless_controller wall;
    kq_target_summary_widget widget;
    // With a ratio of 0 and the gains method, the row must still grey out.
    wall.controller().setTarget(target_with_contrast(0));
    wall.controller().getPreferences()->SetCalibrationMethod(1);
    widget.updateTargetInfo();
    for (const char *name : kContrastRow)
        QVERIFY(!label(widget, name)->isEnabled());
    // While greyed out, the text still follows the target: a ratio of 800 reads "800:1".
    wall.controller().setTarget(target_with_contrast(800));
    widget.updateTargetInfo();
    QCOMPARE(label(widget, "main_Target_Contrast_Ratio_Text")->text(), QStringLiteral("800:1"));
    // Going back to method 0 and refreshing enables the row again, so the flag is recomputed on
    // every refresh.
    wall.controller().getPreferences()->SetCalibrationMethod(0);
    widget.updateTargetInfo();
    for (const char *name : kContrastRow)
        QVERIFY(label(widget, name)->isEnabled());
}

void tst_target_summary::edit_asks_for_the_target_dialog()
{
    headless_controller wall;
    kq_target_summary_widget widget;
    QSignalSpy edits(&widget, &kq_target_summary_widget::edit_target);
    widget.findChild<QPushButton *>(QStringLiteral("edit_pushButton"))->click();
    QCOMPARE(edits.size(), 1);
}

QTEST_MAIN(tst_target_summary)
#include "tst_target_summary.moc"
