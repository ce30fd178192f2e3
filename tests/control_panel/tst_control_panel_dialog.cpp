// The control panel dialog offscreen, on the headless controller and
// simulated displays: what construction reads, the page tree, the shared
// link, the debounced and job writes, the targets and the palette.
#include "control_panel/core/control_panel_tables.h"
#include "control_panel/kq_monitor_control_panel_dialog.h"
#include "controller/MasterControl.h"
#include "display_protocol/basic_monitor.h"
#include "display_protocol/control_codes.h"
#include "display_protocol/wait_service.h"
#include "jobs/QueryThreadPool.h"
#include "resources/tessaline_resources.h"
#include "simulator/loopback_block.h"
#include "simulator/simulated_wall.h"
#include "tests/control_panel/control_panel_fixture.h"
#include "tests/support/headless_controller.h"
#include "tests/support/modal_box_answerer.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// Each test function builds its own wall and a dialog for display 0, so nothing carries over
// between tests. The one shared thing is the application palette, and the palette test puts it
// back when it ends.
class tst_control_panel_dialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Resources are registered before any dialog is built. The status-label image checked
        // later uses a resource path, which is why it starts with a colon.
        tessaline_init_resources();
        // The tests open their links on loopback addresses. An empty address for kFirstHost stops
        // the whole run here, and claim_error gives the reason.
        QVERIFY2(!loopback_block::address(kFirstHost).isEmpty(), qPrintable(loopback_block::claim_error()));
    }
    // Qt Test calls init before every test function. So each test starts with
    // expect_answering_displays in force, even if an earlier test changed what the displays do.
    void init() { expect_answering_displays(); }

    void construction_reads_the_power_page_then_releases_the_link()
    {
        panel_wall wall(1);
        QVERIFY(wall.ok);
        // The dialog is built with display 0 and no parent. All reading happens inside the
        // constructor, so by the next line the link must already be released.
        kq_monitor_control_panel_dialog dialog(0, nullptr);
        QVERIFY(wall.link_released());
        // The power page alone: power state, LED, power-on delay.
        const QList<sim_log_entry> frames = wall.sim.log();
        QList<QByteArray> bodies;
        for (const sim_log_entry &e : frames)
            bodies << e.body;
        // Exactly three frames arrive. Only the second and third bodies are compared, in order, as
        // hex4 control codes. The first frame is counted but its body is not checked.
        QCOMPARE(bodies.size(), 3);
        QCOMPARE(bodies.mid(1), (QList<QByteArray>{hex4(control_code::kPowerLed), hex4(control_code::kPowerOnDelay)}));
        // Page 0 is shown and enabled, and the status label is empty. An empty label is how the
        // dialog shows that the read did not fail.
        QCOMPARE(form_child<QStackedWidget>(dialog, "stackedWidget")->currentIndex(), 0);
        QVERIFY(form_child<QStackedWidget>(dialog, "stackedWidget")->isEnabled());
        QVERIFY(form_child<QLabel>(dialog, "status_label")->text().isEmpty());
        QVERIFY(form_child<QLabel>(dialog, "power_state_label")->text().endsWith(QStringLiteral("On")));
        // One display: no choice of targets, no Update buttons.
        QVERIFY(form_child<QComboBox>(dialog, "apply_to_select_type_comboBox")->isHidden());
        // With a single display, targets() is just the dialog's own display index.
        QCOMPARE(dialog.targets(), QList<int>{0});
        QVERIFY(form_child<QPushButton>(dialog, "update_brightness_pushButton")->isHidden());
        // The context-help title-bar button must be turned off.
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    }

    void the_page_tree()
    {
        panel_wall wall(1);
        kq_monitor_control_panel_dialog dialog(0, nullptr);
        auto *tree = form_child<QTreeWidget>(dialog, "treeWidget");
        // Only the 12 top-level items are counted here. The iterator below also visits children,
        // depth first.
        QCOMPARE(tree->topLevelItemCount(), 12);
        QStringList entries;
        QList<int> pages;
        // Each item's path is built by walking up through its parents and prepending names. For
        // example, a child "Size & Position" under "Video" becomes "Video/Size & Position". The
        // page number comes from the item's UserRole data.
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            QStringList path;
            for (QTreeWidgetItem *item = *it; item; item = item->parent())
                path.prepend(item->text(0));
            entries << path.join(QLatin1Char('/'));
            pages << (*it)->data(0, Qt::UserRole).toInt();
        }
        QStringList expected;
        QList<int> expected_pages;
        for (const control_panel_tables::tree_entry &entry : control_panel_tables::page_tree()) {
            expected << QLatin1String(entry.path);
            expected_pages << entry.page;
        }
        // The paths and the page numbers must both match control_panel_tables::page_tree entry for
        // entry, in the table's order.
        QCOMPARE(entries, expected);
        QCOMPARE(pages, expected_pages);
        QVERIFY(entries.contains(QStringLiteral("Video/Size & Position")));
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Power"));
        QVERIFY(tree->isHeaderHidden());
        QCOMPARE(tree->minimumWidth(), 250);
        // The stack holds 23 pages, a count separate from the 12 top-level tree items.
        QCOMPARE(form_child<QStackedWidget>(dialog, "stackedWidget")->count(), 23);
    }

    void choosing_a_page_reads_it_and_the_current_entry_reads_nothing()
    {
        panel_wall wall(1);
        QVERIFY(wall.ok);
        kq_monitor_control_panel_dialog dialog(0, nullptr);
        auto *tree = form_child<QTreeWidget>(dialog, "treeWidget");
        // The simulated display is changed after construction. Brightness is forced to 63,
        // sharpness is forced past its maximum, and contrast gets a range of zero. Only a page
        // read can pick these up.
        wall.sim.with_display(wall.displays.first(), [](sim_display &d) {
            d.controls.force(control_code::kBrightness, 63);
            d.controls.force(control_code::kSharpness, 900);     // above its maximum
            d.controls.set(control_code::kContrast, 7, 0);       // no range
        });
        wall.sim.clear_log();
        // Choosing tree item 4 shows stack page 4 and reads its controls right then.
        tree->setCurrentItem(tree_item(tree, 4));
        QCOMPARE(form_child<QStackedWidget>(dialog, "stackedWidget")->currentIndex(), 4);
        QCOMPARE(form_child<QSlider>(dialog, "brightness_horizontalSlider")->value(), 63);
        QCOMPARE(form_child<QSpinBox>(dialog, "brightness_spinBox")->value(), 63);
        QVERIFY(form_child<QSlider>(dialog, "brightness_horizontalSlider")->isEnabled());
        auto *sharpness = form_child<QSlider>(dialog, "sharpness_horizontalSlider");
        // The out-of-range 900 is clamped to the slider's maximum, and the slider stays enabled.
        QCOMPARE(sharpness->value(), sharpness->maximum());
        QVERIFY(sharpness->isEnabled());
        // A control with no range disables both its slider and its spin box.
        QVERIFY(!form_child<QSlider>(dialog, "contrast_horizontalSlider")->isEnabled());
        QVERIFY(!form_child<QSpinBox>(dialog, "contrast_spinBox")->isEnabled());
        QVERIFY(!wall.sim.log().isEmpty());
        QVERIFY(writes_of(wall.sim.log(), control_code::kBrightness).isEmpty());   // reading never writes
        QVERIFY(wall.link_released());

        wall.sim.clear_log();
        // Calling changePage again with the item that is already current must produce no traffic
        // at all.
        dialog.changePage(tree->currentItem(), nullptr);
        QVERIFY(wall.sim.log().isEmpty());
    }

    void an_unreachable_display_disables_the_pages()
    {
        headless_controller controller;
        // This wall points at kSilentHost, so the constructor's read gets no answer.
        controller.create_wall(1, 1, loopback_block::address(kSilentHost));
        kq_monitor_control_panel_dialog dialog(0, nullptr);
        QVERIFY(!form_child<QStackedWidget>(dialog, "stackedWidget")->isEnabled());
        const QString status = form_child<QLabel>(dialog, "status_label")->text();
        // The failure text starts with the red alert icon and a space. The length check below
        // makes sure a real message follows the image tag.
        QVERIFY2(status.startsWith(QStringLiteral("<img src=\":/images/Resources/alerts_red_icon_20.png\"> ")),
                 qPrintable(status));
        QVERIFY(status.size() > 60);
        // The tree stays enabled while the pages are disabled, so another page can still be
        // chosen.
        QVERIFY(form_child<QTreeWidget>(dialog, "treeWidget")->isEnabled());
    }

    void a_display_without_a_layout_item_is_refused()
    {
        panel_wall wall(1);
        kq_monitor_control_panel_dialog dialog(0, nullptr);
        // Opening display 0 succeeds and leaves the link open. Asking for display 5, which this
        // one-display wall has no layout item for, fails. The failure both releases the open link
        // and sets status text.
        QVERIFY(dialog.open_port_for_display(0));
        QVERIFY(wall.link_open());
        QVERIFY(!dialog.open_port_for_display(5));
        QVERIFY(wall.link_released());
        QVERIFY(!form_child<QLabel>(dialog, "status_label")->text().isEmpty());
        // setErrorMessage(0) clears the status label.
        dialog.setErrorMessage(0);
        QVERIFY(form_child<QLabel>(dialog, "status_label")->text().isEmpty());
    }

    void a_slider_burst_writes_once_in_first_moved_order()
    {
        panel_wall wall(1);
        QVERIFY(wall.ok);
        kq_monitor_control_panel_dialog dialog(0, nullptr);
        form_child<QTreeWidget>(dialog, "treeWidget")
            ->setCurrentItem(tree_item(form_child<QTreeWidget>(dialog, "treeWidget"), 4));
        auto *brightness = form_child<QSlider>(dialog, "brightness_horizontalSlider");
        auto *contrast = form_child<QSlider>(dialog, "contrast_horizontalSlider");
        wall.sim.clear_log();
        // The burst goes brightness 20, contrast 30, brightness 21, brightness 22. Brightness
        // moved first, so it must be written first and only with its last value, 22.
        brightness->setValue(20);
        contrast->setValue(30);
        brightness->setValue(21);
        brightness->setValue(22);
        // The test waits until the contrast write shows up. The extra 50 ms leaves time for any
        // late write to appear before the exact list is compared.
        QTRY_COMPARE(writes_of(wall.sim.log(), control_code::kContrast).size(), 1);
        QTest::qWait(50);
        QList<QByteArray> writes;
        for (const sim_log_entry &e : wall.sim.log()) {
            // Log entries of type 'E' are the plain control writes. Reads and other frames are
            // skipped here.
            if (e.type == 'E')
                writes << e.body;
        }
        QCOMPARE(writes, (QList<QByteArray>{write_body(control_code::kBrightness, 22),
                                            write_body(control_code::kContrast, 30)}));
        QVERIFY(wall.link_released());
    }

    void a_correcting_display_is_written_once_more_then_left()
    {
        panel_wall wall(1);
        QVERIFY(wall.ok);
        wall.sim.with_display(wall.displays.first(), [](sim_display &d) {
            // The simulated display stores a brightness of 33 as 30.
            d.controls.find(control_code::kBrightness)->stored_as.insert(33, 30);
        });
        kq_monitor_control_panel_dialog dialog(0, nullptr);
        auto *brightness = form_child<QSlider>(dialog, "brightness_horizontalSlider");
        wall.sim.clear_log();
        // Setting 33 sends one write. The dialog then reads back 30 and moves the slider to 30,
        // and that move sends one more write. The sequence must stop there instead of looping.
        brightness->setValue(33);
        QTRY_COMPARE(brightness->value(), 30);
        QTRY_COMPARE(writes_of(wall.sim.log(), control_code::kBrightness).size(), 2);
        // After 100 ms there must still be exactly two brightness writes, 33 and then 30. The spin
        // box must show 30 as well.
        QTest::qWait(100);
        QCOMPARE(writes_of(wall.sim.log(), control_code::kBrightness),
                 (QList<QByteArray>{write_body(control_code::kBrightness, 33),
                                    write_body(control_code::kBrightness, 30)}));
        QCOMPARE(form_child<QSpinBox>(dialog, "brightness_spinBox")->value(), 30);
    }

    void the_power_save_time_goes_through_its_writer()
    {
        panel_wall wall(1);
        QVERIFY(wall.ok);
        kq_monitor_control_panel_dialog dialog(0, nullptr);
        auto *tree = form_child<QTreeWidget>(dialog, "treeWidget");
        tree->setCurrentItem(tree_item(tree, 1));
        // A mode without an item leaves the combo box without a current item.
        wall.sim.with_display(wall.displays.first(), [](sim_display &d) { d.power_save_mode = 9; });
        tree->setCurrentItem(tree_item(tree, 0));
        tree->setCurrentItem(tree_item(tree, 1));
        QCOMPARE(form_child<QComboBox>(dialog, "power_save_mode_comboBox")->currentIndex(), -1);
        auto *time = form_child<QSpinBox>(dialog, "power_save_time_spinBox");
        QCOMPARE(time->minimum(), 5);
        QCOMPARE(time->maximum(), 600);
        wall.sim.clear_log();
        // A spin value of 37 must make the display's stored power-save time 7. The check below
        // then shows that no log entry has type 'E'.
        time->setValue(37);
        QTRY_COMPARE(wall.sim.with_display(wall.displays.first(), [](sim_display &d) { return int(d.power_save_time); }),
                     7);
        for (const sim_log_entry &e : wall.sim.log())
            QVERIFY2(e.type != 'E', e.body.constData());   // never a plain control write
    }

    void several_targets_write_through_one_job_per_display()
    {
        // 0 and 1 on their own links, 2 and 3 a daisy chain, 4 disabled.
        panel_wall wall(5);
        // The controller gets its own QueryThreadPool. The Update button writes go through this
        // pool.
        wall.controller.controller().setQueryThreadPool(new QueryThreadPool());
        const QString chain = loopback_block::address(kFirstHost + 2);
        // A device answering as 'D' is added on host kFirstHost + 2. Item 3 is pointed at that
        // same address, so items 2 and 3 share one link.
        wall.add(kFirstHost + 2, 'D');
        wall.set_item(3, [&](display_layout_item &item) { item.connection_address = chain; });
        wall.set_item(4, [](display_layout_item &item) { item.enabled = false; });
        QVERIFY(wall.ok);

        kq_monitor_control_panel_dialog dialog(0, nullptr);
        auto *type = form_child<QComboBox>(dialog, "apply_to_select_type_comboBox");
        QVERIFY(!type->isHidden());
        // Four target choices are offered, and all five displays are listed. Choice 3 yields
        // displays 0 to 3 and leaves out disabled display 4. It also hides the single-display
        // list.
        QCOMPARE(type->count(), 4);
        QCOMPARE(form_child<QComboBox>(dialog, "apply_to_display_list_comboBox")->count(), 5);
        type->setCurrentIndex(3);
        QCOMPARE(dialog.targets(), (QList<int>{0, 1, 2, 3}));
        QVERIFY(form_child<QComboBox>(dialog, "apply_to_display_list_comboBox")->isHidden());
        // Every several-display button that exists on the form must be visible. Names not found on
        // the form are skipped.
        for (const QString &name : control_panel_tables::several_display_buttons()) {
            if (auto *button = dialog.findChild<QWidget *>(name))
                QVERIFY2(!button->isHidden(), qPrintable(name));
        }
        // With several targets, the power-state label is disabled.
        QVERIFY(!form_child<QLabel>(dialog, "power_state_label")->isEnabled());

        auto *tree = form_child<QTreeWidget>(dialog, "treeWidget");
        tree->setCurrentItem(tree_item(tree, 4));
        wall.sim.clear_log();
        // With several targets, moving the slider alone writes nothing within 50 ms. The value
        // waits for the Update button.
        form_child<QSlider>(dialog, "brightness_horizontalSlider")->setValue(41);
        QTest::qWait(50);
        QVERIFY(writes_of(wall.sim.log(), control_code::kBrightness).isEmpty());

        // The status page is not read for several displays.
        tree->setCurrentItem(tree_item(tree, 14));
        QVERIFY(wall.sim.log().isEmpty());

        // The watchdog allows up to 60 s. After the click, its closed count must still be 0.
        modal_watchdog watchdog(60000);
        form_child<QPushButton>(dialog, "update_brightness_pushButton")->click();
        QCOMPARE(watchdog.closed, 0);
        const QList<sim_log_entry> frames = wall.sim.log();
        // Each answering id from A to D records exactly one brightness write of 41. E, the
        // disabled display, records none.
        for (char id : {'A', 'B', 'C', 'D'})
            QCOMPARE(writes_of(frames, control_code::kBrightness, id),
                     QList<QByteArray>{write_body(control_code::kBrightness, 41)});
        QVERIFY(writes_of(frames, control_code::kBrightness, 'E').isEmpty());
        // The chain carries one job at a time.
        QString order;
        // Consecutive frames from the same chain device collapse into one letter. "CCDD" becomes
        // "CD", a length of 2, while interleaved jobs like "CDCD" would keep all four letters.
        for (const sim_log_entry &e : frames) {
            if ((e.answered_by == 'C' || e.answered_by == 'D') && !order.endsWith(QLatin1Char(e.answered_by)))
                order += QLatin1Char(e.answered_by);
        }
        QCOMPARE(order.size(), 2);
        QVERIFY(form_child<QLabel>(dialog, "status_label")->text().isEmpty());
    }

    void an_empty_target_list_writes_nothing()
    {
        panel_wall wall(2);
        QVERIFY(wall.ok);
        wall.controller.controller().setQueryThreadPool(new QueryThreadPool());
        wall.set_item(1, [](display_layout_item &item) { item.enabled = false; });
        kq_monitor_control_panel_dialog dialog(0, nullptr);
        // Type 2 with list entry 1 picks only display 1, which is disabled, so targets() comes out
        // empty.
        form_child<QComboBox>(dialog, "apply_to_select_type_comboBox")->setCurrentIndex(2);
        form_child<QComboBox>(dialog, "apply_to_display_list_comboBox")->setCurrentIndex(1);
        QVERIFY(dialog.targets().isEmpty());
        wall.sim.clear_log();
        modal_watchdog watchdog(5000);
        // A direct all-displays write with no targets must send nothing.
        dialog.update_vcp_all_displays(control_code::kBrightness, 10);
        // Nor do the pages' own operations: no question, no progress dialog.
        modal_box_answerer boxes({}, 2000);
        // invokeMethod returns false for a slot name that does not exist. The QVERIFY therefore
        // also checks that each of these slots is still present.
        for (const char *slot : {"on_osd_show_display_id_pushButton_clicked", "on_auto_setup_pushButton_clicked",
                                 "on_auto_gain_bias_pushButton_clicked", "on_set_to_custom_date_pushButton_clicked",
                                 "on_set_to_system_date_pushButton_clicked", "on_schedule_update_pushButton_clicked",
                                 "on_advanced_schedule_update_pushButton_clicked",
                                 "on_advanced_schedule_clear_all_pushButton_clicked",
                                 "on_holiday_update_pushButton_clicked", "on_holiday_clear_all_pushButton_clicked",
                                 "on_advanced_schedule_weekend_update_pushButton_clicked"})
            QVERIFY(QMetaObject::invokeMethod(&dialog, slot));
        // With no targets, none of the slots may raise a message box. The watchdog must not have
        // closed anything, and nothing may reach the wall.
        QVERIFY(boxes.seen().isEmpty());
        QCOMPARE(watchdog.closed, 0);
        QVERIFY(wall.sim.log().isEmpty());
        // A disabled display can still be chosen alone.
        form_child<QComboBox>(dialog, "apply_to_select_type_comboBox")->setCurrentIndex(0);
        form_child<QComboBox>(dialog, "apply_to_display_list_comboBox")->setCurrentIndex(1);
        QCOMPARE(dialog.targets(), QList<int>{1});
    }

    void a_palette_switch_restyles_the_tree()
    {
        panel_wall wall(1);
        kq_monitor_control_panel_dialog dialog(0, nullptr);
        const QPalette original = QApplication::palette();
        QPalette dark = original;
        dark.setColor(QPalette::Window, QColor(30, 30, 30));
        QApplication::setPalette(dark);
        // Events are processed so the palette change reaches the dialog before its tree style
        // sheet is checked.
        QCoreApplication::processEvents();
        QVERIFY(
            form_child<QTreeWidget>(dialog, "treeWidget")->styleSheet().contains(QStringLiteral("background: black")));
        QPalette half = original;
        // A window lightness of exactly 0.5 still gives the tree a white background.
        half.setColor(QPalette::Window, QColor::fromHslF(0, 0, 0.5));
        QApplication::setPalette(half);
        QCoreApplication::processEvents();
        QVERIFY(
            form_child<QTreeWidget>(dialog, "treeWidget")->styleSheet().contains(QStringLiteral("background: white")));
        // The original palette is restored so later tests start from it.
        QApplication::setPalette(original);
    }

    void destruction_releases_the_link()
    {
        panel_wall wall(1);
        QVERIFY(wall.ok);
        // The dialog is held in a unique_ptr so it can be destroyed at a chosen point while its
        // link is open.
        auto dialog = std::make_unique<kq_monitor_control_panel_dialog>(0, nullptr);
        QVERIFY(dialog->open_port_for_display(0));
        QVERIFY(wall.link_open());
        // Destroying the dialog alone must release the link.
        dialog.reset();
        QVERIFY(wall.link_released());
    }

    void six_axis_sliders_carry_their_colours()
    {
        panel_wall wall(1);
        kq_monitor_control_panel_dialog dialog(0, nullptr);
        // The cyan offset slider's style sheet carries its own gradient stops.
        const QString style = form_child<QSlider>(dialog, "six_axis_cyan_offset_horizontalSlider")->styleSheet();
        QVERIFY(style.contains(QStringLiteral("stop:0 #008080, stop:0.5 #00c0c0, stop:1 #00ffff")));
        // The tied pairs follow each other both ways.
        form_child<QSpinBox>(dialog, "six_axis_red_hue_spinBox")->setMaximum(100);
        form_child<QSlider>(dialog, "six_axis_red_hue_horizontalSlider")->setMaximum(100);
        form_child<QSpinBox>(dialog, "six_axis_red_hue_spinBox")->setValue(12);
        QCOMPARE(form_child<QSlider>(dialog, "six_axis_red_hue_horizontalSlider")->value(), 12);
    }
};

// QTEST_MAIN supplies main with a QApplication, which the widgets need. The moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(tst_control_panel_dialog)
#include "tst_control_panel_dialog.moc"
