// The engine trim dialog with its corner page on a simulated display: the
// display's white, luminance, level and corners follow the trim; OK and
// Cancel while a write is pending; what OK stores and Cancel writes back;
// the texts and the corner rules.
#include "dialogs/engine_trim_texts.h"
#include "dialogs/kq_visual_trim_kqe_dialog.h"
#include "display_protocol/control_codes.h"
#include "resources/tessaline_resources.h"
#include "tests/dialogs/adjustment_wall.h"
#include "tests/support/form_child.h"
#include "widgets/KQ_corner_uniformity_diagram_widget.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

using namespace control_code;

// The corner span; an offset of kSpan / 2 = 32 is the centre, and offset texts are relative to it.
constexpr int kSpan = 64;

// Both spans are the same, and the level defaults to 0, so corner(32, 32) is a centred corner with
// no offset.
CornerUniformityEntry corner(int first, int second, int level = 0, int span = kSpan)
{
    return CornerUniformityEntry{first, second, span, span, level};
}

// A calibrated engine record at uniformity level 2 with all four corners centred. Tests change
// single fields from here.
CAdjustValue engine_record()
{
    CAdjustValue record = engine_calibrated_record();
    record.uniformity_level = 2;
    for (int c = 0; c < 4; ++c)
        record.SetChannelEntry(c, corner(kSpan / 2, kSpan / 2));
    record.SetCalibrationDateTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4)));
    return record;
}

void click(QWidget &dialog, const char *name)
{
    form_child<QPushButton>(dialog, name)->click();
}

struct engine_wall : adjustment_wall
{
    explicit engine_wall(const CAdjustValue &record) : adjustment_wall(1, "VW-5540QE")
    {
        if (!ok)
            return;
        store(0, record);
        on_display(0, [](sim_display &d) { d.controls.set(kEngineSwitch, 2, 2); });
        // Counts the tracker's data_changed signals, so a test can prove that OK or Cancel stored
        // nothing.
        changes = std::make_unique<QSignalSpy>(&records(), &CMonitorTracker::data_changed);
    }
    std::unique_ptr<QSignalSpy> changes;
};

void wait_idle(kq_visual_trim_kqe_dialog &dialog)
{
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.write_pending(), 30000);
}

} // namespace

class tst_visual_trim_kqe_dialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        tessaline_init_resources();
    }

    void texts_data()
    {
        QTest::addColumn<bool>("candela");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("candela") << true << 300 << QString("300 ") + QStringLiteral("cd/m\u00B2");
        // The per-cent text is the place in the 50..500 range: (275 - 50) / 450 = 50.0 %.
        QTest::newRow("per cent of the range") << false << 275 << "50.0%";
    }
    void texts()
    {
        QFETCH(bool, candela);
        QFETCH(int, value);
        QFETCH(QString, text);
        luminance_scale scale{50, 500, candela};
        QCOMPARE(scale.text(value), text);
        // A range of zero width, either 0..0 or 50..50, gives an empty text in either unit instead
        // of a division by zero.
        QVERIFY((luminance_scale{0, 0, candela}.text(value).isEmpty()));
        QVERIFY((luminance_scale{50, 50, candela}.text(value).isEmpty()));
    }

    void warnings_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("luminance");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("text");
        // A display that holds 290 against a wanted 300 is 10 short, so it warns with its maximum.
        // 296 is within five and gives no warning. A uniformity limit of 250, below the luminance,
        // gives the reduced-uniformity text; limits of 0 or 400 give none.
        QTest::newRow("cannot reach the luminance") << 290 << 300 << 0 << "290 cd/m\u00B2 maximum";
        QTest::newRow("within five") << 296 << 300 << 0 << "";
        QTest::newRow("reduced uniformity") << 300 << 300 << 250 << "Reduced Uniformity correction";
        QTest::newRow("limit above") << 300 << 300 << 400 << "";
    }
    void warnings()
    {
        QFETCH(int, held);
        QFETCH(int, luminance);
        QFETCH(int, limit);
        QFETCH(QString, text);
        const warning_text warning = luminance_warning(luminance_scale{50, 500, true}, held, luminance, limit);
        if (text.isEmpty()) {
            QVERIFY(warning.text.isEmpty());
            QVERIFY(warning.tooltip.isEmpty());
            return;
        }
        // The warning text opens with the yellow alert icon and ends with the plain message; the
        // tooltip is rich text.
        QVERIFY2(warning.text.startsWith("<img src=\":/images/Resources/alerts_yellow_icon_20.png\">&nbsp;"),
                 qPrintable(warning.text));
        QVERIFY2(warning.text.endsWith(text), qPrintable(warning.text));
        QVERIFY(warning.tooltip.startsWith("<html>"));
    }

    void corner_texts()
    {
        // A span of 0 has no offset to show and gives "-".
        QCOMPARE(corner_offset_text(corner(0, 0, 0, 0)), QStringLiteral("-"));
        QCOMPARE(corner_offset_text(corner(32, 32)), QStringLiteral("Offset: None"));
        // Offsets are measured from the centre 32: 35 gives +3 for x and 30 gives -2 for y.
        QCOMPARE(corner_offset_text(corner(35, 30)), QStringLiteral("Offset: x=+3 y=-2"));
        QCOMPARE(corner_names(false).at(0), QStringLiteral("Top-Left"));
        // Passing true mirrors the order, so index 0 becomes Top-Right and index 3 becomes
        // Bottom-Left.
        QCOMPARE(corner_names(true).at(0), QStringLiteral("Top-Right"));
        QCOMPARE(corner_names(true).at(3), QStringLiteral("Bottom-Left"));
        QCOMPARE(uniformity_level_text(0), QStringLiteral("Off"));
    }

    void load_puts_the_trim_on_the_display()
    {
        CAdjustValue record = engine_record();
        record.visual_trim_flags = CAdjustValue::kTrimEngineWhiteX | CAdjustValue::kTrimBacklight;
        record.engine_white_x_visual_trim = 320;
        record.backlight_visual_trim = 280;
        record.SetChannelEntry(2, corner(40, 30, 1));
        engine_wall wall(record);
        QVERIFY2(wall.ok, qPrintable(wall.f.error()));
        kq_visual_trim_kqe_dialog dialog;
        QCOMPARE(dialog.setCurrent_layoutArrayPosition(0), 0);
        // The trimmed white x 320 reaches the display instead of the record's base. The luminance
        // gets the backlight trim of 280.
        QCOMPARE(wall.control(0, kEngineWhiteX), 320);
        QCOMPARE(wall.control(0, kEngineWhiteY), 329);
        QCOMPARE(wall.control(0, kEngineLuminance), 280);
        QCOMPARE(wall.control(0, kUniformityLevel), 2);
        QCOMPARE(wall.control(0, kEnginePatchGenerator), 2);
        QCOMPARE(form_child<QDoubleSpinBox>(dialog, "custom_white_point_x_doubleSpinBox")->value(), 0.320);
        QCOMPARE(form_child<QLabel>(dialog, "backlight_brightness_label")->text(), QStringLiteral("280 cd/m\u00B2"));
        QCOMPARE(form_child<QLabel>(dialog, "uniformity_correction_level_label")->text(), QStringLiteral("2"));
        // Only the corner that differs was written, the level after it.
        QCOMPARE(wall.writes(0, kCornerArea), QList<int>{40 * 256 + 30});
        QCOMPARE(wall.writes(0, kCornerSize), QList<int>{1});
        QVERIFY(!wall.link_released());
        QVERIFY(form_child<QGroupBox>(dialog, "corner_uniformity_groupBox")->isEnabled());
        QCOMPARE(dialog.corner_block().show_levels, quint8(1));
        // Remove All is enabled at once because the record already holds a trim.
        QVERIFY(form_child<QPushButton>(dialog, "reset_visual_trim_pushButton")->isEnabled());
    }

    void the_white_follows_and_ok_completes_by_itself()
    {
        engine_wall wall(engine_record());
        QVERIFY2(wall.ok, qPrintable(wall.f.error()));
        kq_visual_trim_kqe_dialog dialog;
        QCOMPARE(dialog.setCurrent_layoutArrayPosition(0), 0);
        wall.clear_log();
        click(dialog, "too_blue_pushButton");
        click(dialog, "too_dark_pushButton");
        QVERIFY(dialog.write_pending());
        dialog.onaccept();
        // OK while the write is pending does not accept yet; the dialog finishes on its own once
        // the write is done, so the test only waits.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QTRY_COMPARE_WITH_TIMEOUT(dialog.result(), int(QDialog::Accepted), 30000);
        QCOMPARE(wall.writes(0, kEngineWhiteX), QList<int>{314});
        QCOMPARE(wall.writes(0, kEngineWhiteY), QList<int>{330});
        QCOMPARE(wall.writes(0, kEngineLuminance), QList<int>{301});
        QVERIFY(wall.link_released());
        const CAdjustValue stored = wall.record(0);
        // Both white coordinates and the luminance changed, so all three flags are set. No
        // uniformity change means its trim stays 0.
        QCOMPARE(int(stored.visual_trim_flags), CAdjustValue::kTrimBacklight | CAdjustValue::kTrimEngineWhiteX
                                                    | CAdjustValue::kTrimEngineWhiteY);
        QCOMPARE(int(stored.engine_white_x_visual_trim), 314);
        QCOMPARE(int(stored.backlight_visual_trim), 301);
        QCOMPARE(int(stored.uniformity_level_visual_trim), 0);
    }

    void ok_without_a_change_stores_nothing()
    {
        engine_wall wall(engine_record());
        QVERIFY2(wall.ok, qPrintable(wall.f.error()));
        kq_visual_trim_kqe_dialog dialog;
        QCOMPARE(dialog.setCurrent_layoutArrayPosition(0), 0);
        wall.changes->clear();
        dialog.onaccept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // OK with no change emits no data_changed, so the record is not rewritten.
        QCOMPARE(wall.changes->count(), 0);
    }

    void cancel_writes_back_only_what_changed()
    {
        engine_wall wall(engine_record());
        QVERIFY2(wall.ok, qPrintable(wall.f.error()));
        kq_visual_trim_kqe_dialog dialog;
        QCOMPARE(dialog.setCurrent_layoutArrayPosition(0), 0);
        click(dialog, "too_cyan_pushButton");
        wait_idle(dialog);
        // After the first write has finished, the display holds 314; the log is then cleared so
        // that only later writes count.
        QCOMPARE(wall.control(0, kEngineWhiteX), 314);
        wall.clear_log();
        click(dialog, "too_red_pushButton");
        click(dialog, "too_red_pushButton");
        // Cancel while pending: the write goes first, then the write-back.
        dialog.reject();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QTRY_VERIFY_WITH_TIMEOUT(wall.link_released(), 30000);
        // 312 is the pending write of both Too Red clicks, sent first; 313 is the write-back of
        // the value at open. White y and luminance never changed, so they get no write-back.
        QCOMPARE(wall.writes(0, kEngineWhiteX), (QList<int>{312, 313}));
        QVERIFY(wall.writes(0, kEngineWhiteY).isEmpty());
        QVERIFY(wall.writes(0, kEngineLuminance).isEmpty());
        // Cancel stores nothing in the record.
        QCOMPARE(wall.changes->count(), 0);
    }

    void the_white_point_spin_boxes_keep_their_limits()
    {
        CAdjustValue record = engine_record();
        // White x 480 and y 290 sit at the spin boxes' limits, so the buttons that would push past
        // them are disabled while Too Red stays enabled.
        record.engine_white_x = 480;
        record.engine_white_y = 290;
        engine_wall wall(record);
        QVERIFY2(wall.ok, qPrintable(wall.f.error()));
        kq_visual_trim_kqe_dialog dialog;
        QCOMPARE(dialog.setCurrent_layoutArrayPosition(0), 0);
        QVERIFY(!form_child<QPushButton>(dialog, "too_cyan_pushButton")->isEnabled());
        QVERIFY(!form_child<QPushButton>(dialog, "too_blue_pushButton")->isEnabled());
        QVERIFY(form_child<QPushButton>(dialog, "too_red_pushButton")->isEnabled());
        // 0.290 is written as 290, not truncated to 289.
        click(dialog, "too_magenta_pushButton");
        click(dialog, "too_green_pushButton");
        wait_idle(dialog);
        QCOMPARE(wall.control(0, kEngineWhiteY), 290);
        // Magenta and green cancel out in y, and x stays at its limit of 480.
        QCOMPARE(wall.control(0, kEngineWhiteX), 480);
    }

    void corners_clamp_and_a_pending_write_goes_first()
    {
        CAdjustValue record = engine_record();
        // Corner 0 starts one step from both edges, at 63 and 1.
        record.SetChannelEntry(0, corner(kSpan - 1, 1));
        engine_wall wall(record);
        QVERIFY2(wall.ok, qPrintable(wall.f.error()));
        kq_visual_trim_kqe_dialog dialog;
        QCOMPARE(dialog.setCurrent_layoutArrayPosition(0), 0);
        wall.clear_log();
        // Corner 0 is selected: step it past its limits.
        for (int i = 0; i < 3; ++i)
            dialog.on_corner_uniformity_too_cyan_pushButton_clicked();
        for (int i = 0; i < 3; ++i)
            dialog.on_corner_uniformity_too_green_pushButton_clicked();
        const CornerUniformityEntry moved = dialog.model().current_corners()[0];
        // Three steps each way stop at the edges: first at kSpan = 64 and second at 0. The
        // disabled buttons and the label (+32 and -32 from the centre) follow from those edges.
        QCOMPARE(moved.first_offset, kSpan);
        QCOMPARE(moved.second_offset, 0);
        QVERIFY(!form_child<QPushButton>(dialog, "corner_uniformity_too_cyan_pushButton")->isEnabled());
        QVERIFY(!form_child<QPushButton>(dialog, "corner_uniformity_too_green_pushButton")->isEnabled());
        QCOMPARE(form_child<QLabel>(dialog, "corner_uniformity_test_label")->text(),
                 QStringLiteral("Offset: x=+32 y=-32"));
        QVERIFY(dialog.write_pending());
        // Picking another corner in the diagram writes the old one at once.
        emit form_child<KQ_corner_uniformity_diagram_widget>(dialog, "corner_uniformity_diagram_widget")
            ->selected_corner_position_changed(0, 3);
        QVERIFY(!dialog.write_pending());
        // The pending write of corner 0 is sent before the selection changes, as 64 * 256 = 16384,
        // so the move is not lost or written to corner 3.
        QCOMPARE(wall.writes(0, kCornerSelect), QList<int>{0});
        QCOMPARE(wall.writes(0, kCornerArea), QList<int>{kSpan * 256});
        QCOMPARE(dialog.model().selected_corner(), 3);
        QCOMPARE(form_child<QComboBox>(dialog, "corner_uniformity_select_corner_comboBox")->currentData().toInt(), 3);
    }

    void resets_write_only_corners_off_centre()
    {
        CAdjustValue record = engine_record();
        record.SetChannelEntry(1, corner(40, 30));
        engine_wall wall(record);
        QVERIFY2(wall.ok, qPrintable(wall.f.error()));
        kq_visual_trim_kqe_dialog dialog;
        QCOMPARE(dialog.setCurrent_layoutArrayPosition(0), 0);
        // Reset All is enabled because corner 1 is off centre at 40, 30.
        QVERIFY(form_child<QPushButton>(dialog, "corner_uniformity_reset_all_corners_pushButton")->isEnabled());
        // Corner 0 is at its centre: nothing is written, not even the level.
        wall.clear_log();
        dialog.on_corner_uniformity_reset_pushButton_clicked();
        QVERIFY(wall.writes(0, kCornerSelect).isEmpty());
        QVERIFY(wall.writes(0, kUniformityLevel).isEmpty());
        dialog.on_corner_uniformity_reset_all_corners_pushButton_clicked();
        // Reset All selects and writes only corner 1, the one off centre, and then rewrites the
        // level 2.
        QCOMPARE(wall.writes(0, kCornerSelect), QList<int>{1});
        QCOMPARE(wall.writes(0, kUniformityLevel), QList<int>{2});
        // Once every corner is centred, Reset All disables itself.
        QVERIFY(!form_child<QPushButton>(dialog, "corner_uniformity_reset_all_corners_pushButton")->isEnabled());
        dialog.onaccept();
        // With all corners back at the centre, OK stores no corner trim flag.
        QCOMPARE(int(wall.record(0).visual_trim_flags & CAdjustValue::kTrimCorners), 0);
    }

    void level_off_disables_corner_editing()
    {
        engine_wall wall(engine_record());
        QVERIFY2(wall.ok, qPrintable(wall.f.error()));
        kq_visual_trim_kqe_dialog dialog;
        QCOMPARE(dialog.setCurrent_layoutArrayPosition(0), 0);
        QVERIFY(form_child<QGroupBox>(dialog, "corner_uniformity_color_cast_buttons_groupBox")->isEnabled());
        // Level 0 shows "Off", and once it is written the corner groups are disabled and the
        // corner block reports no support.
        form_child<QSlider>(dialog, "uniformity_correction_level_horizontalSlider")->setValue(0);
        QCOMPARE(form_child<QLabel>(dialog, "uniformity_correction_level_label")->text(), QStringLiteral("Off"));
        wait_idle(dialog);
        QCOMPARE(wall.control(0, kUniformityLevel), 0);
        QVERIFY(!form_child<QGroupBox>(dialog, "corner_uniformity_color_cast_buttons_groupBox")->isEnabled());
        QVERIFY(!form_child<QGroupBox>(dialog, "corner_uniformity_apply_to_groupBox")->isEnabled());
        QCOMPARE(dialog.corner_block().supported, 0);
        QVERIFY(form_child<QPushButton>(dialog, "uniformity_correction_reset_pushButton")->isEnabled());
        click(dialog, "uniformity_correction_reset_pushButton");
        wait_idle(dialog);
        // The uniformity reset writes the recorded level 2 back to the display.
        QCOMPARE(wall.control(0, kUniformityLevel), 2);
    }

    void a_refused_display_releases_the_link()
    {
        engine_wall wall(engine_record());
        QVERIFY2(wall.ok, qPrintable(wall.f.error()));
        wall.on_display(0, [](sim_display &d) { d.controls.set(kPowerMode, 4, 4); });
        {
            kq_visual_trim_kqe_dialog dialog;
            // A display in power mode 4 refuses the load with -1036; the link must still be
            // released.
            QCOMPARE(dialog.setCurrent_layoutArrayPosition(0), -1036);
            QVERIFY(wall.link_released());
        }
        wall.on_display(0, [](sim_display &d) {
            d.controls.set(kPowerMode, 1, 4);
            // The second refusal comes from an unsupported white y control, which returns -1022.
            d.controls.set_unsupported(kEngineWhiteY);
        });
        kq_visual_trim_kqe_dialog dialog;
        QCOMPARE(dialog.setCurrent_layoutArrayPosition(0), -1022);
        QVERIFY(wall.link_released());
    }
};

QTEST_MAIN(tst_visual_trim_kqe_dialog)
#include "tst_visual_trim_kqe_dialog.moc"
