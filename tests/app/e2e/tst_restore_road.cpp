// The first operation after a crash: the start-up restores the wall's only
// backup copy, the operator closes the message with Escape, still holding
// the key as the wall is verified with the Actions dock, on simulated
// displays. A held key repeats into the window that has the keyboard.
#include "app/window/Tessaline.h"
#include "app/window/shutdown_marker.h"
#include "controller/MasterControl.h"
#include "controller/held_calibration_runs.h"
#include "controller/held_calibration_store.h"
#include "controller/layout_manager.h"
#include "display_protocol/control_codes.h"
#include "display_protocol/wait_service.h"
#include "jobs/ui/KQ_multithreaded_operation_progress_dialog.h"
#include "simulator/loopback_block.h"
#include "tests/app/e2e/wall_road_fixture.h"
#include "tests/app/window/progress_dialog_watch.h"
#include "tests/app/window/project_parts.h"
#include "tests/support/modal_box_answerer.h"
#include "tests/support/named_process.h"

#include <QLabel>
#include <QMessageBox>
#include <QKeyEvent>
#include <QtTest>

namespace {

constexpr int kColumns = 4;
constexpr int kRows = 4;
// A held key repeats 25 times a second once it has been down for a while.
constexpr int kRepeatMs = 40;
constexpr int kRepeatsIntoTheDialog = 4;
constexpr int kPatchOff = 1;
constexpr int kPatchOn = 2;
constexpr int kOperatorsBrightness = 70;

// Escape pressed on the next message box and held down. The window system
// repeats it into the window that has the keyboard, each repeat a release and
// a press of one moment, marked as a repeat or not (a busy program is handed
// some unmarked), until a few have reached an operation progress dialog;
// then the key is let go. Until then the first reply of display |handle| is
// held back, so that the dialog is still at work when they come.
class held_escape : public QObject
{
public:
    held_escape(simulated_wall &wall, int handle) : m_wall(wall), m_handle(handle)
    {
        m_wall.hold_reply(m_handle, [](const sim_display &) { return true; });
        connect(&m_poll, &QTimer::timeout, this, [this] { step(); });
        m_poll.start(kRepeatMs);
    }
    ~held_escape() override { m_wall.release_reply(m_handle); }

    QString box_text() const { return m_box_text; }
    bool let_go() const { return m_let_go; }

private:
    static QWidget *keyboard()
    {
        QWidget *focus = QApplication::focusWidget();
        return focus ? focus : QApplication::activeWindow();
    }

    void send(QWidget *to, QEvent::Type type, bool marked)
    {
        QKeyEvent key(type, Qt::Key_Escape, Qt::NoModifier, QString(), marked);
        key.setTimestamp(m_time);
        QApplication::sendEvent(to, &key);
    }

    void step()
    {
        QWidget *to = keyboard();
        if (!to || m_let_go)
            return;
        m_time += kRepeatMs;
        if (m_box_text.isEmpty()) {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || to->window() != box)
                return;
            m_box_text = box->text();
            send(to, QEvent::KeyPress, false);
            return;
        }
        const bool into_dialog = qobject_cast<KQ_multithreaded_operation_progress_dialog *>(to->window());
        const bool marked = ++m_repeats % 2 == 0;
        send(to, QEvent::KeyRelease, marked);
        send(keyboard(), QEvent::KeyPress, marked);
        if (into_dialog && ++m_into_dialog == kRepeatsIntoTheDialog) {
            m_let_go = true;
            m_time += kRepeatMs;
            send(keyboard(), QEvent::KeyRelease, false);
            m_wall.release_reply(m_handle);
        }
    }

    simulated_wall &m_wall;
    int m_handle;
    QTimer m_poll;
    ulong m_time = 1000;
    QString m_box_text;
    int m_repeats = 0;
    int m_into_dialog = 0;
    bool m_let_go = false;
};

} // namespace

class tst_restore_road : public QObject
{
    Q_OBJECT

private slots:
    // The displays always answer; the reply held for the test is waited for.
    void initTestCase() { wait_service::set_io_timeout_floor_ms(30000); }

    void verify_all_after_a_restore_verifies_every_display()
    {
        wall_road road;
        QVERIFY2(road.build_lan_wall(kColumns, kRows, {"VW-5530Q"}), qPrintable(road.error()));
        QVERIFY2(road.attach_sensor(), qPrintable(road.error()));
        // The wall's only copy, left by a run that did not end: monitor ID 1
        // at each display's own address.
        project_parts project;
        project.layout.create_layout(kColumns, kRows, 1, 0, loopback_block::address(1), display_layout_item::kLan,
                                     false, true, false, true, display_layout_item::kLandscape);
        QVERIFY(QDir().mkpath(road.app().backups_folder()));
        const QString copy = road.app().backups_folder() + QStringLiteral("~tslw_backup_wall_2026-01-05T101010.tslw");
        QCOMPARE(project.write(copy), 0);
        shutdown_marker::write(true);

        Tessaline &window = road.window();
        QVERIFY(window.previous_run_unclean());
        held_escape escape(road.wall(), road.handles().first());
        {
            // The check first asks to close an instrument maker's utility
            // that another test run may have running.
            const utility_names_lock names;
            window.start_check_calibration_sensor();
            QTRY_VERIFY(!escape.box_text().isEmpty());
            QVERIFY2(escape.box_text().contains(copy), qPrintable(escape.box_text()));
            QTRY_VERIFY(!QApplication::activeModalWidget());
        }
        QCOMPARE(road.layout().item_count(), kColumns * kRows);

        progress_dialog_watch dialogs;
        road::click(window, "verify_displays_pushButton");
        QVERIFY(escape.let_go());
        QCOMPARE(road.layout().get_connected_display_indexes(false, true).size(), kColumns * kRows);
        QCOMPARE(dialogs.closed_by_watch(), 0);
        QCOMPARE(road::named<QLabel>(window, "verify_selected_displays_status_label")->text(),
                 QStringLiteral("Complete"));
    }

    // A crash cut a calibration of the first display off with its patch on
    // and its backlight dark. After the restore, Verify All gives it back
    // what it held before that run: no test patch stays on the wall, and
    // the display leaves the list of runs under way.
    void verify_all_after_a_crash_leaves_no_patch_on_the_wall()
    {
        wall_road road;
        QVERIFY2(road.build_lan_wall(2, 2, {"VW-5530Q"}), qPrintable(road.error()));
        QVERIFY2(road.attach_sensor(), qPrintable(road.error()));
        project_parts project;
        project.layout.create_layout(2, 2, 1, 0, loopback_block::address(1), display_layout_item::kLan, false, true,
                                     false, true, display_layout_item::kLandscape);
        QVERIFY(QDir().mkpath(road.app().backups_folder()));
        QCOMPARE(project.write(road.app().backups_folder() + QStringLiteral("~tslw_backup_wall_2026-01-05T101010.tslw")),
                 0);
        shutdown_marker::write(true);
        const int first = road.handles().first();
        const auto identity = road.wall().with_display(first, [](sim_display &d) {
            d.controls.force(control_code::kPatchGenerator, kPatchOn);
            d.controls.force(control_code::kBrightness, 0);
            return qMakePair(QString::fromLatin1(d.model_name), QString::fromLatin1(d.serial_number));
        });
        found_settings found;
        found.controls << found_settings::control{control_code::kPatchGenerator, kPatchOff, 0}
                       << found_settings::control{control_code::kBrightness, kOperatorsBrightness, 0};
        {
            held_calibration_store runs(held_calibration_store::runs_under_way_path());
            runs.set_word(identity.first, identity.second, not_applied_word::restorable);
            runs.set_found(identity.first, identity.second, found);
            QCOMPARE(runs.wait_for_file(), 0);
        }
        // What the start reads.
        MasterControl &program = road.app().wall().controller();
        QCOMPARE(program.getRunsUnderWay()->load_into(*program.getHeldCalibrations()), 0);

        Tessaline &window = road.window();
        QVERIFY(window.previous_run_unclean());
        {
            // The restore's box is closed as it comes.
            const modal_box_answerer boxes;
            const utility_names_lock names;
            window.start_check_calibration_sensor();
            QTRY_COMPARE(boxes.seen().size(), 1);
            QVERIFY2(boxes.seen().first().text.contains(QStringLiteral("~tslw_backup_wall")),
                     qPrintable(boxes.seen().first().text));
            QTRY_VERIFY(!QApplication::activeModalWidget());
        }
        progress_dialog_watch dialogs;
        road::click(window, "verify_displays_pushButton");
        QCOMPARE(road.layout().get_connected_display_indexes(false, true).size(), 4);
        QCOMPARE(dialogs.closed_by_watch(), 0);
        QCOMPARE(road.control(first, control_code::kPatchGenerator), kPatchOff);
        QCOMPARE(road.control(first, control_code::kBrightness), kOperatorsBrightness);
        QVERIFY(!program.getRunsUnderWay()->cut_run(identity.first, identity.second));
        QCOMPARE(program.getRunsUnderWay()->wait_for_file(), 0);
        QCOMPARE(program.getRunsUnderWay()->size(), 0);
    }
};

QTEST_MAIN(tst_restore_road)
#include "tst_restore_road.moc"
