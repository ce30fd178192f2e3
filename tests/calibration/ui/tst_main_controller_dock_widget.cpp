/*
 * Drives the Actions dock widget over a headless wall whose jobs go to fake workers instead of
 * displays. dock_fixture stores a calibrated record for each display, installs a QueryThreadPool
 * built on fake_workers(gate) in the controller, and collects each finished job in finished. The
 * members are built in declared order, so the dock comes last, after the wall and the pool it
 * reads, and is destroyed first. Tests call gate.release_all() when jobs must run to the end, read
 * child widgets by object name through part, and call updateControlsStatus to recompute the dock
 * before checking it.
 */
#include "calibration/ui/KQ_main_controller_dock_widget.h"
#include "colour/CAdjustValue.h"
#include "controller/layout_manager.h"
#include "display_protocol/wait_service.h"
#include "jobs/QueryThreadPool.h"
#include "jobs/job_task_type.h"
#include "shell/preferences.h"
#include "tests/jobs/fake_worker.h"
#include "tests/support/headless_controller.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

const QDateTime kWhen(QDate(2024, 6, 1), QTime(8, 0), Qt::UTC);

// A verified wall of engine displays calibrated with lookup tables, its
// jobs run by fake workers that record them.
struct dock_fixture
{
    // Each display gets the same record, with a calibration time and capability word A set to 1.
    explicit dock_fixture(int displays = 2)
    {
        wall.create_wall(displays, 1, QStringLiteral("127.0.154.1"));
        CAdjustValue record;
        record.SetCalibrationDateTime(kWhen);
        record.SetCapabilityWordA(1);
        for (int i = 0; i < displays; ++i)
            wall.store_record(i, record);
        // Jobs the pool starts go to fake workers tied to gate, which report them through
        // started(); tests release the gate when the jobs must finish.
        pool = new QueryThreadPool(fake_workers(gate), QueryThreadPool::kMaxRunning);
        wall.controller().setQueryThreadPool(pool);
        // results is the connection's context object, so each finished job is appended to finished
        // for as long as the fixture lives.
        QObject::connect(pool, &QueryThreadPool::send_job_results, &results,
                         [this](const job_list_item &job) { finished << job; });
        // This shortens the wait service's waits to a thousandth.
        wait_service::set_time_scale(0.001);
        preferences().SetUseQuillonEngine(true);
    }

    CPreferences &preferences() { return *wall.controller().getPreferences(); }

    // A missing name stops the test at once, naming the widget, instead of failing later on a null
    // pointer.
    template <typename T> T *part(const char *name)
    {
        T *widget = dock.findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no %s", name);
        return widget;
    }

    fake_worker_gate gate;
    headless_controller wall;
    QueryThreadPool *pool = nullptr;
    QObject results;
    QList<job_list_item> finished;
    KQ_main_controller_dock_widget dock;
};

QPalette palette_with_window(const QColor &window)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, window);
    return palette;
}

} // namespace

class tst_main_controller_dock_widget : public QObject
{
    Q_OBJECT

private slots:
    void the_form_starts_as_built()
    {
        dock_fixture fx;
        QCOMPARE(fx.dock.windowTitle(), QStringLiteral("KQ_main_controller_dock_widget"));
        QCOMPARE(fx.part<QGroupBox>("groupBox_Verify")->title(), QStringLiteral("Step 1 - Verify"));
        QCOMPARE(fx.part<QPushButton>("visual_trim_display_pushButton")->text(),
                 QStringLiteral("Visual Trim Selected"));
        QVERIFY(fx.part<QLabel>("initialize_selected_display_status_label")->isHidden());
        QVERIFY(fx.part<QLabel>("initialize_selected_display_status_static_label")->isHidden());
        QVERIFY(!fx.dock.is_evaluate_calibration_mode());
    }

    void button_text_follows_the_palette_data()
    {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << QColor(40, 40, 40) << true;
        QTest::newRow("light") << QColor(240, 240, 240) << false;
    }
    void button_text_follows_the_palette()
    {
        QFETCH(QColor, window);
        QFETCH(bool, dark);
        // The palette is saved and restored before the comparison, so a failing QCOMPARE does not
        // leave the changed palette to later tests.
        const QPalette before = QApplication::palette();
        dock_fixture fx;
        QApplication::setPalette(palette_with_window(window));
        // This delivers the palette change to the dock before its style sheet is read.
        QCoreApplication::processEvents();
        const QString sheet = fx.dock.styleSheet();
        QApplication::setPalette(before);
        // A dark window gets a style sheet for the button text; a light one gets an empty sheet.
        QCOMPARE(sheet, dark ? QStringLiteral("QPushButton:enabled { color : black; } QPushButton:disabled { color : "
                                              "gray;}")
                             : QString());
    }

    void the_test_pattern_dock_sets_the_box_without_a_job()
    {
        dock_fixture fx;
        // The gate is released before the click, so the jobs the click sends can finish.
        fx.gate.release_all();
        fx.dock.updateControlsStatus();
        QVERIFY(fx.part<QCheckBox>("evaluate_calibration_mode_checkBox")->isEnabled());
        fx.dock.set_evaluate_calibration_mode_checkBox(true);
        QVERIFY(fx.dock.is_evaluate_calibration_mode());
        QCoreApplication::processEvents();
        // Setting the box from code starts no job; the click below sends one test-pattern job per
        // display, two in all.
        QVERIFY(fx.gate.started().isEmpty());

        // The operator's own click sends the patterns off again.
        fx.part<QCheckBox>("evaluate_calibration_mode_checkBox")->click();
        QCOMPARE(fx.finished.size(), 2);
        for (const job_list_item &job : fx.finished) {
            QCOMPARE(job.task_list, QList<qint32>{JOB_TASK_TEST_PATTERNS});
            QCOMPARE(job.test_pattern_mode, 0);
        }
    }

    void rgb_gains_clear_the_without_sensor_box()
    {
        dock_fixture fx;
        fx.dock.updateControlsStatus();
        auto *box = fx.part<QCheckBox>("calibrate_without_sensor_checkBox");
        QVERIFY(box->isEnabled());
        box->setChecked(true);
        QVERIFY(fx.part<QGroupBox>("groupBox_Initialize")->isHidden());
        QCOMPARE(fx.part<QPushButton>("calibrate_all_display_pushButton")->text(), QStringLiteral("All"));

        // Method 1 clears and disables the box, and the recomputation shows Initialize and Measure
        // again.
        fx.preferences().SetCalibrationMethod(1);
        fx.dock.updateControlsStatus();
        QVERIFY(!box->isChecked());
        QVERIFY(!box->isEnabled());
        QVERIFY(!fx.part<QGroupBox>("groupBox_Initialize")->isHidden());
        QVERIFY(!fx.part<QGroupBox>("groupBox_Measure")->isHidden());
        // The re-entered recomputation finished the dock without the switch:
        // no sensor, so Calibrate is off with its sensor line.
        auto *calibrate = fx.part<QPushButton>("calibrate_all_display_pushButton");
        QVERIFY(!calibrate->isEnabled());
        QVERIFY(calibrate->toolTip().contains(QStringLiteral("Color Sensor not connected")));
    }

    void a_recompute_while_verifying_leaves_the_box_alone()
    {
        dock_fixture fx;
        fx.dock.updateControlsStatus();
        auto *box = fx.part<QCheckBox>("calibrate_without_sensor_checkBox");
        box->setChecked(true);
        bool checked_during = false;
        bool enabled_during = false;
        // The timer fires while onconfirm_displays is still running, so the recomputation happens
        // during verification. Releasing the gate there lets verification end.
        QTimer::singleShot(0, [&] {
            fx.preferences().SetCalibrationMethod(1);
            fx.dock.updateControlsStatus();
            checked_during = box->isChecked();
            enabled_during = box->isEnabled();
            fx.gate.release_all();
        });
        fx.dock.onconfirm_displays();
        QVERIFY(checked_during);
        QVERIFY(enabled_during);
        // Verify's own recomputation comes from the window; the next one
        // clears the box.
        fx.dock.updateControlsStatus();
        QVERIFY(!box->isChecked());
    }
};

// The dock is a widget, so this test needs QTEST_MAIN's full application.
QTEST_MAIN(tst_main_controller_dock_widget)
#include "tst_main_controller_dock_widget.moc"
