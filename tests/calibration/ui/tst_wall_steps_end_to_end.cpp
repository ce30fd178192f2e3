// The Actions dock's steps end to end: the real pool and display workers,
// the progress dialog, a simulated 2x2 wall and the simulated i1Display Pro;
// message boxes are answered by timers, waits run on the wait service's
// time scale (0).
#include "controller/MasterControl.h"
#include "controller/calibration_record_reset.h"
#include "controller/held_calibration_store.h"
#include "controller/layout_manager.h"
#include "controller/startup_views.h"
#include "shell/preferences.h"
#include "shell/string_resource.h"
#include "calibration/calibration_task.h"
#include "calibration/ui/KQ_main_controller_dock_widget.h"
#include "colour/CColorTemperature.h"
#include "colour/CMonitorTracker.h"
#include "colour/CTargetValue.h"
#include "display_protocol/control_codes.h"
#include "display_protocol/wait_service.h"
#include "jobs/QueryThreadPool.h"
#include "jobs/job_task_type.h"
#include "jobs/ui/KQ_multithreaded_operation_progress_dialog.h"
#include "simulator/loopback_block.h"
#include "tests/jobs/wall_task_fixture.h"
#include "tests/support/display_settings.h"
#include "tests/support/loaded_machine_patience.h"
#include "tests/support/modal_box_answerer.h"
#include "views/wall/KQ_central_display_widget.h"
#include "views/wall/KQ_display_layout_widget.h"
#include "dialogs/information_summary.h"
#include "dialogs/wall_display_records.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <algorithm>

#include <map>

namespace {

constexpr int kDisplays = 4;
constexpr int kGreySteps = 8;
constexpr double kLuminance = 200.0;
constexpr int kPatternControls[] = {0x2C3, 0x2C8};
constexpr qint64 kHeldReplyFloorMs = 30000;
// A silent display's request times out after this (real ms, at time scale 0).
constexpr qint64 kSilentReplyWaitMs = 2000;

class project_window : public main_window_view
{
public:
    void show_main_window() override {}
    QString project_file_path() const override { return QStringLiteral("/nonexistent/wall.kqp"); }
};

// What the pool finished, by task and display.
class finished_jobs : public QObject
{
public:
    explicit finished_jobs(QueryThreadPool &pool)
    {
        connect(&pool, &QueryThreadPool::send_job_results, this, [this](const job_list_item &job) {
            m_jobs << job;
        });
    }
    // How many jobs with |task| each display ran.
    std::map<int, int> per_display(qint32 task) const
    {
        std::map<int, int> counts;
        for (const job_list_item &job : m_jobs)
            if (job.has_task(task))
                ++counts[job.position];
        return counts;
    }
    QList<int> errors() const
    {
        QList<int> codes;
        for (const job_list_item &job : m_jobs)
            if (job.effective_result() != 0)
                codes << job.effective_result();
        return codes;
    }
    QString error_text() const
    {
        QStringList lines;
        for (const job_list_item &job : m_jobs)
            if (job.effective_result() != 0)
                lines << QStringLiteral("display %1 tasks %2: %3 %4")
                             .arg(job.position)
                             .arg(job.task_list.value(0))
                             .arg(job.effective_result())
                             .arg(job.job_parameters.error_text);
        return lines.join(QStringLiteral("; "));
    }
    void clear() { m_jobs.clear(); }

private:
    QList<job_list_item> m_jobs;
};

// Records the operation texts of the progress dialogs that run, and cancels
// the next one when asked.
class dialog_watch : public QObject
{
public:
    dialog_watch()
    {
        connect(&m_poll, &QTimer::timeout, this, [this] { look(); });
        m_poll.start(2);
    }
    void cancel_next() { m_cancel = true; }
    int seen() const { return m_seen; }
    QStringList titles() const { return m_titles; }

private:
    void look()
    {
        auto *dialog = qobject_cast<KQ_multithreaded_operation_progress_dialog *>(QApplication::activeModalWidget());
        // Cancel cancels the jobs first; once they have ended it closes.
        if (dialog && dialog == m_cancelling) {
            dialog->reject();
            return;
        }
        // A failed job keeps the dialog open for the operator: close it so
        // that the test reports the job's error instead of hanging.
        if (dialog && dialog == m_last && m_open.elapsed() > kLoadedMachinePatienceMs) {
            dialog->reject();
            return;
        }
        if (!dialog || dialog == m_last)
            return;
        m_last = dialog;
        m_open.start();
        ++m_seen;
        if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("instruction_label")))
            m_titles << label->text();
        if (m_cancel) {
            m_cancel = false;
            m_cancelling = dialog;
            dialog->reject();
        }
    }

    QTimer m_poll;
    QPointer<KQ_multithreaded_operation_progress_dialog> m_last;
    QPointer<KQ_multithreaded_operation_progress_dialog> m_cancelling;
    QElapsedTimer m_open;
    int m_seen = 0;
    bool m_cancel = false;
    QStringList m_titles;
};

// Clicks a button by its text on the next message box that has it.
void click_on_next_box(const QString &text)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, text] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == text) {
                timer->stop();
                timer->deleteLater();
                button->click();
                return;
            }
        }
    });
    timer->start(2);
}

// The 2x2 wall of |model| as the program knows it, each display on its own
// loopback address with monitor ID 1, and the dock over it.
struct steps_wall
{
    explicit steps_wall(const QByteArray &model)
    {
        if (!f.ready())
            return;
        for (int i = 0; i < kDisplays; ++i) {
            handles << f.add_display(model);
            f.wall().with_display(handles.last(), [i](sim_display &d) {
                d.serial_number = QByteArray("WALL-") + QByteArray::number(i);
            });
        }
        if (handles.contains(-1))
            return;
        controller().create_wall(2, 2, loopback_block::address(1));
        for (int i = 0; i < kDisplays; ++i) {
            display_layout_item item;
            layout().get_item(i, item);
            item.monitor_id = 1;
            layout().set_item(i, item, true);
        }
        CPreferences &prefs = preferences();
        prefs.SetCalibrationSteps(kGreySteps);
        prefs.SetCalibrationMethod(0);
        prefs.SuppressMessage(1); // the placement hint
        CTargetValue target;
        target.SetWhitePoint(CColorTemperature(CIExy{0.3127, 0.3290}));
        target.SetIntensityMode(CTargetValue::kIntensitySpecified);
        target.SetSpecifiedLuminance(kLuminance);
        target.SetGammaType(CTargetValue::kGammaPower);
        target.SetGamma(2.2);
        controller().controller().setTarget(target);
        controller().controller().setMainWindow(std::make_unique<project_window>());
        jobs = std::make_unique<finished_jobs>(f.pool());
        dock = std::make_unique<KQ_main_controller_dock_widget>();
        ok = true;
    }
    ~steps_wall()
    {
        dock.reset();
        jobs.reset();
    }

    headless_controller &controller() { return f.controller(); }
    layout_manager &layout() { return f.controller().layout(); }
    CPreferences &preferences() { return *f.controller().controller().getPreferences(); }

    bool attach_following_sensor()
    {
        // The instrument follows the display that last showed a patch: the
        // sensor jobs run one at a time.
        return f.attach_sensor() && f.instrument().configure({{QStringLiteral("display"), QString()}});
    }

    monitor_tracker_item record(int index)
    {
        display_layout_item item;
        layout().get_item(index, item);
        monitor_tracker_item record(item.model_name, item.serial_number);
        record_found = f.controller().records().GetAdjustValue(record) >= 0;
        return record;
    }
    void store(int index, const CAdjustValue &value)
    {
        display_layout_item item;
        layout().get_item(index, item);
        monitor_tracker_item record(item.model_name, item.serial_number);
        static_cast<CAdjustValue &>(record) = value;
        f.controller().records().SetAdjustValue(record);
    }

    template <typename T> T *part(const char *name) { return dock->findChild<T *>(QLatin1String(name)); }

    QList<int> pattern_writes(int handle)
    {
        QList<int> values;
        for (int code : kPatternControls)
            values << f.writes(handle, code);
        return values;
    }

    wall_task_fixture f;
    QList<int> handles;
    std::unique_ptr<finished_jobs> jobs;
    std::unique_ptr<KQ_main_controller_dock_widget> dock;
    bool ok = false;
    bool record_found = false;
};

bool verify(steps_wall &w)
{
    w.dock->updateControlsStatus();
    w.dock->onconfirm_displays();
    return w.layout().get_connected_display_indexes(false, true).size() == kDisplays;
}

// The verified wall calibrated through the displays' engines without a
// sensor, to a Maximum Matching target: the target set.
CTargetValue without_sensor_to_maximum_matching(steps_wall &w)
{
    w.preferences().SetUseQuillonEngine(true);
    CTargetValue target = w.controller().controller().getTarget();
    target.SetIntensityMode(CTargetValue::kIntensityMaximumMatching);
    target.SetMaxMatchingLuminance(kLuminance);
    w.controller().controller().setTarget(target);
    [&] { QVERIFY(verify(w)); }();
    w.dock->updateControlsStatus();
    auto *box = w.part<QCheckBox>("calibrate_without_sensor_checkBox");
    [&] { QVERIFY(box->isEnabled()); }();
    box->setChecked(true);
    return target;
}

CAdjustValue table_calibrated()
{
    CAdjustValue record;
    record.SetCalibrationDateTime(QDateTime(QDate(2024, 2, 1), QTime(9, 0), Qt::UTC));
    record.SetCalibrationMode(CAdjustValue::kModeLookupTable);
    record.calibrated = true;
    record.visual_trim_flags = CAdjustValue::kTrimGains | CAdjustValue::kTrimCorners;
    record.measurements.corrected.white = CCIEXYZ(190, 200, 210);
    return record;
}

// What display |index| holds that a calibration run may change: every
// control that takes writes, and the table it shows.
QMap<int, int> held_settings(steps_wall &w, int index)
{
    return w.f.wall().with_display(w.handles[index], [](sim_display &d) { return display_settings::held_by(d); });
}

// Fails the test unless each display holds what it held.
void holds_as_before(steps_wall &w, const QList<QMap<int, int>> &before, int from = 0)
{
    for (int i = from; i < before.size(); ++i) {
        const QMap<int, int> now = held_settings(w, i);
        QVERIFY2(now == before.at(i), qPrintable(QStringLiteral("display %1: %2").arg(i).arg(
                                          display_settings::differences(before.at(i), now))));
    }
}

// A display that held a calibration of its own: the record says so, and the
// display shows settings no run would choose.
void give_held_calibration(steps_wall &w, int index)
{
    CAdjustValue record = table_calibrated();
    record.visual_trim_flags = 0;
    w.store(index, record);
    w.f.wall().with_display(w.handles[index], [](sim_display &d) {
        d.controls.force(0x10, 92);
        d.controls.force(0x12, 47);
        d.controls.force(0x14, 11);
        d.controls.force(0x268, 6);
        d.controls.force(0x16, 240);
        d.controls.force(0x18, 231);
        d.controls.force(0x1A, 222);
    });
}

// The white point's first step: a drive (a gain, or a level of the plain
// patch) written between 0 and its maximum, which the measurements before it
// never write.
bool adjusting_white(const sim_display &d)
{
    static const QList<int> drives = {control_code::kVideoGainRed,    control_code::kVideoGainGreen,
                                      control_code::kVideoGainBlue,   control_code::kPagedLevelRed,
                                      control_code::kPagedLevelGreen, control_code::kPagedLevelBlue};
    if (!d.last_request.startsWith('E'))
        return false;
    // A body that is not hex reads as 0: no drive, no value.
    const int code = d.last_request.mid(1, 4).toInt(nullptr, 16);
    const int value = d.last_request.mid(5, 4).toInt(nullptr, 16);
    const sim_control *drive = drives.contains(code) ? d.controls.find(quint16(code)) : nullptr;
    return drive && value > 0 && value < drive->max;
}

// Cancels the run with the dialog's Cancel button while display |handle|
// waits for the first reply the wall holds back once |when| holds
// (simulated_wall::hold_reply): a moment the job cannot pass, however late
// the test looks. Runs |at_cancel| right then and releases the reply after
// the Cancel. Closes the dialog that a run ended with an error (a cancel
// among them) leaves open.
class cancel_at_step : public QObject
{
public:
    cancel_at_step(simulated_wall &wall, int handle, const std::function<bool(const sim_display &)> &when,
                   std::function<void()> at_cancel = nullptr)
    {
        wall.hold_reply(handle, when);
        connect(&m_poll, &QTimer::timeout, this, [this, &wall, handle, at_cancel] {
            auto *dialog = qobject_cast<KQ_multithreaded_operation_progress_dialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (!m_seen && wall.reply_held(handle)) {
                m_seen = true;
                if (at_cancel)
                    at_cancel();
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cancel_jobs_pushButton")),
                                  Qt::LeftButton);
                wall.release_reply(handle);
            }
            auto *close = dialog->findChild<QPushButton *>(QStringLiteral("close_pushButton"));
            if (close->isEnabled())
                close->click();
        });
        m_poll.start(2);
    }
    bool cancelled() const { return m_seen; }

private:
    QTimer m_poll;
    bool m_seen = false;
};

} // namespace

class tst_wall_steps_end_to_end : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        install_calibration_task();
        // The displays always answer; a reply held for a test is waited for.
        wait_service::set_io_timeout_floor_ms(kHeldReplyFloorMs);
    }

    void verify_all_then_tiles_and_steps()
    {
        steps_wall w("VW-5530Q");
        QVERIFY2(w.ok, qPrintable(w.f.error()));
        KQ_central_display_widget view(nullptr, &w.layout());
        QVERIFY(w.attach_following_sensor());
        dialog_watch dialogs;
        QVERIFY(verify(w));
        QCOMPARE(dialogs.seen(), 1);
        QVERIFY(dialogs.titles().first().contains(QStringLiteral("Verifying displays")));
        // The wall view takes the last changes in within a frame.
        for (KQ_display_layout_widget *tile : view.tiles())
            QTRY_COMPARE_WITH_TIMEOUT(tile->view().status_text_id, 309, kLoadedMachinePatienceMs); // "Verified"
        w.dock->updateControlsStatus();
        QCOMPARE(w.part<QLabel>("verify_selected_displays_status_label")->text(), QStringLiteral("Complete"));
        QCOMPARE(w.part<QLabel>("measure_all_display_status_label")->text(), QStringLiteral("0 of 4 completed"));
        QVERIFY(w.part<QPushButton>("initialize_displays_pushButton")->isEnabled());
        QVERIFY(w.part<QPushButton>("measure_all_display_pushButton")->isEnabled());
        QVERIFY(w.part<QPushButton>("calibrate_all_display_pushButton")->isEnabled());
        QVERIFY(!w.part<QPushButton>("visual_trim_display_pushButton")->isEnabled());
    }

    void calibrate_all_then_the_remaining_display()
    {
        steps_wall w("VW-5530Q");
        QVERIFY2(w.ok, qPrintable(w.f.error()));
        QVERIFY(w.attach_following_sensor());
        QVERIFY(verify(w));
        w.jobs->clear();
        dialog_watch dialogs;
        {
            modal_box_answerer boxes({QMessageBox::Yes}); // the target confirmation
            w.dock->oncalibrate_all_displays();
            QCOMPARE(boxes.texts(), QStringList{string_resource(725)});
        }
        QVERIFY2(w.jobs->errors().isEmpty(), qPrintable(w.jobs->error_text()));
        const std::map<int, int> once{{0, 1}, {1, 1}, {2, 1}, {3, 1}};
        QCOMPARE(w.jobs->per_display(JOB_TASK_CALIBRATE), once);
        for (int i = 0; i < kDisplays; ++i) {
            QVERIFY(!w.record(i).GetCalibrationDateTime().isNull());
            const int activations =
                w.f.wall().with_display(w.handles[i], [](sim_display &d) { return d.lut_activations; });
            QVERIFY2(activations >= 1, "the calibrated table is on the display");
        }
        w.dock->updateControlsStatus();
        QCOMPARE(w.part<QLabel>("calibrate_display_status_label")->text(), QStringLiteral("Complete"));
        QCOMPARE(w.part<QPushButton>("calibrate_all_display_pushButton")->text(), QStringLiteral("All"));
        QVERIFY(w.part<QPushButton>("visual_trim_display_pushButton")->isEnabled());

        // One record forgotten: Remaining calibrates that display alone.
        reset_calibration_records(w.layout(), w.f.controller().records(), {2}, kRecordReset);
        w.dock->updateControlsStatus();
        QCOMPARE(w.part<QPushButton>("calibrate_all_display_pushButton")->text(), QStringLiteral("All / Remaining"));
        w.jobs->clear();
        click_on_next_box(QStringLiteral("Remaining"));
        w.dock->oncalibrate_all_displays();
        const std::map<int, int> remaining{{2, 1}};
        QCOMPARE(w.jobs->per_display(JOB_TASK_CALIBRATE), remaining);
        QVERIFY(!w.record(2).GetCalibrationDateTime().isNull());
    }

    // A cancel that comes after the calibration's last stop check, as the job
    // reports it complete: the calibration stands, but nothing more reaches
    // the display (no table job follows), whichever way the operator cancels.
    // The display's row, its tile and Step 4 say that its table is not
    // written, and Retry writes it.
    void a_cancel_as_the_calibration_completes_starts_nothing_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Cancel button") << QStringLiteral("button");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("window's close") << QStringLiteral("close");
    }
    void a_cancel_as_the_calibration_completes_starts_nothing()
    {
        QFETCH(QString, way);
        steps_wall w("VW-5530Q");
        QVERIFY2(w.ok, qPrintable(w.f.error()));
        QVERIFY(w.attach_following_sensor());
        QVERIFY(verify(w));
        KQ_central_display_widget view(nullptr, &w.layout());
        w.jobs->clear();
        int frames_at_cancel = -1;
        bool cancel_enabled_after_result = false;
        int tables_then = -1;
        QPointer<KQ_multithreaded_operation_progress_dialog> dialog;
        QPointer<QPushButton> cancel;
        connect(&w.f.pool(), &QueryThreadPool::task_progress, this,
                [&](int, int, int, const QString &text) {
                    if (text != QLatin1String("Complete") || frames_at_cancel >= 0)
                        return;
                    dialog =
                        qobject_cast<KQ_multithreaded_operation_progress_dialog *>(QApplication::activeModalWidget());
                    QVERIFY(dialog);
                    cancel = dialog->findChild<QPushButton *>(QStringLiteral("cancel_jobs_pushButton"));
                    // Heard after the dialog has taken the cancelled run's
                    // result (the retry's come later).
                    connect(&w.f.pool(), &QueryThreadPool::send_job_results, this, [&] {
                        if (tables_then < 0)
                            cancel_enabled_after_result = cancel && cancel->isEnabled();
                    });
                    frames_at_cancel = w.f.wall().log().size();
                    if (way == QLatin1String("button"))
                        QTest::mouseClick(cancel, Qt::LeftButton);
                    else if (way == QLatin1String("escape"))
                        QTest::keyClick(dialog, Qt::Key_Escape);
                    else
                        dialog->close();
                });
        // Once the cancel has wound down: what the dialog, the wall and the
        // display show, then Retry.
        QStringList after_cancel;
        QString row_text;
        QString tile_text_then;
        QString step_status_then;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *retry = dialog ? dialog->findChild<QPushButton *>(QStringLiteral("retry_pushButton")) : nullptr;
            if (!retry || !retry->isEnabled() || tables_then >= 0)
                return;
            for (const sim_log_entry &entry : w.f.wall().log().mid(frames_at_cancel))
                after_cancel << QString::fromLatin1(entry.type + entry.body);
            row_text = dialog->findChild<QTableWidget *>(QStringLiteral("job_tableWidget"))->item(0, 4)->text();
            tile_text_then = view.tiles().first()->view().status_text;
            w.dock->updateControlsStatus();
            step_status_then = w.part<QLabel>("calibrate_display_status_label")->text();
            tables_then = int(w.jobs->per_display(JOB_TASK_UPDATE_LUTS).size());
            QTest::mouseClick(retry, Qt::LeftButton);
        });
        poll.start(2);
        const int activations_before =
            w.f.wall().with_display(w.handles[0], [](sim_display &d) { return d.lut_activations; });
        {
            modal_box_answerer boxes({QMessageBox::Yes}); // the target confirmation
            w.dock->oncalibrate_display();
        }
        QVERIFY(frames_at_cancel >= 0);
        QVERIFY2(after_cancel.isEmpty(), qPrintable(after_cancel.join(QLatin1Char(' '))));
        QCOMPARE(tables_then, 0);
        QVERIFY(!cancel_enabled_after_result);
        QCOMPARE(row_text, QStringLiteral("Operation cancelled before the lookup table was written. Retry writes it."));
        QCOMPARE(tile_text_then, QStringLiteral("Calibration\nnot applied"));
        QCOMPARE(step_status_then, QStringLiteral("0 of 4 completed\n(1 not applied)"));

        // Retry wrote the table: the calibration is whole.
        QVERIFY2(w.jobs->errors().isEmpty(), qPrintable(w.jobs->error_text()));
        QCOMPARE(w.jobs->per_display(JOB_TASK_CALIBRATE), (std::map<int, int>{{0, 1}}));
        QCOMPARE(w.jobs->per_display(JOB_TASK_UPDATE_LUTS), (std::map<int, int>{{0, 1}}));
        QVERIFY(w.f.wall().with_display(w.handles[0], [](sim_display &d) { return d.lut_activations; })
                > activations_before);
        QVERIFY(!w.record(0).GetCalibrationDateTime().isNull());
        QTRY_COMPARE_WITH_TIMEOUT(view.tiles().first()->view().status_text, string_resource(307),
                                  kLoadedMachinePatienceMs);
        w.dock->updateControlsStatus();
        QCOMPARE(w.part<QLabel>("calibrate_display_status_label")->text(), QStringLiteral("1 of 4 completed"));
    }

    // A calibration cancelled on a calibrated wall: the display being
    // calibrated gets back the settings it held (or, silent at that moment,
    // is shown as no longer holding its calibration), the displays whose
    // jobs were only queued are untouched, and every tile says what happened
    // to its job.
    void a_cancelled_recalibration_leaves_each_display_as_it_was_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("silent");
        QTest::newRow("lookup table") << int(CAdjustValue::kModeLookupTable) << false;
        QTest::newRow("channel gains") << int(CAdjustValue::kModeGains) << false;
        QTest::newRow("display silent at the cancel") << int(CAdjustValue::kModeLookupTable) << true;
    }
    void a_cancelled_recalibration_leaves_each_display_as_it_was()
    {
        QFETCH(int, method);
        QFETCH(bool, silent);
        steps_wall w("VW-5520L");
        QVERIFY2(w.ok, qPrintable(w.f.error()));
        QVERIFY(w.attach_following_sensor());
        QVERIFY(verify(w));
        w.preferences().SetCalibrationMethod(method);
        KQ_central_display_widget view(nullptr, &w.layout());
        QList<QMap<int, int>> before;
        for (int i = 0; i < kDisplays; ++i) {
            give_held_calibration(w, i);
            before << held_settings(w, i);
        }
        w.jobs->clear();
        const int first = w.handles[0];
        cancel_at_step cancel(w.f.wall(), first, adjusting_white, [&] {
            if (!silent)
                return;
            w.f.wall().with_display(first, [](sim_display &d) { d.fault = {sim_fault_kind::silent}; });
            wait_service::set_io_timeout_floor_ms(kSilentReplyWaitMs);
        });
        {
            modal_box_answerer boxes({QMessageBox::Ok}); // a white input signal, in the gains
            w.dock->oncalibrate_all_displays();
        }
        QVERIFY(cancel.cancelled());
        w.f.wall().with_display(first, [](sim_display &d) { d.fault = {}; });
        wait_service::set_io_timeout_floor_ms(kHeldReplyFloorMs);
        QCOMPARE(w.jobs->per_display(JOB_TASK_CALIBRATE), (std::map<int, int>{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
        QList<int> errors = w.jobs->errors();
        std::sort(errors.begin(), errors.end());
        QCOMPARE(errors, QList<int>({JOB_RESULT_CANCELLED, JOB_RESULT_CANCELLED, JOB_RESULT_CANCELLED,
                                     JOB_RESULT_STOPPED}));
        holds_as_before(w, before, silent ? 1 : 0);
        for (int i = 0; i < kDisplays; ++i)
            QVERIFY(!w.record(i).GetCalibrationDateTime().isNull());

        QCOMPARE(w.layout().get_calibration_not_held_display_indexes(false, true), silent ? QList<int>{0} : QList<int>{});
        for (KQ_display_layout_widget *tile : view.tiles()) {
            const bool lost = silent && tile == view.tiles().first();
            const QString last = tile == view.tiles().first() ? QStringLiteral("Operation cancelled.")
                                                               : QStringLiteral("Operation removed from queue.");
            QTRY_COMPARE_WITH_TIMEOUT(tile->view().status_text,
                                      lost ? QStringLiteral("Calibration\nnot applied") : string_resource(307),
                                      kLoadedMachinePatienceMs);
            QCOMPARE(int(tile->view().ring), int(tile_ring::none));
            QCOMPARE(tile->view().fill, QColor(255, 192, 192));
            QVERIFY2(tile->toolTip().contains(last), qPrintable(tile->toolTip()));
            QCOMPARE(tile->toolTip().contains(QStringLiteral("does not hold its calibration")), lost);
        }
        w.dock->updateControlsStatus();
        QCOMPARE(w.part<QLabel>("calibrate_display_status_label")->text(),
                 silent ? QStringLiteral("3 of 4 completed\n(1 not applied)") : QStringLiteral("Complete"));
        const QList<wall_display> displays = read_wall_displays(w.layout(), w.f.controller().records(),
                                                                w.controller().controller().getHeldCalibrations());
        const summary_row row = build_summary_row(displays.first(), w.controller().controller().getTarget(), {});
        QVERIFY(row.connection[11].has_value());
        QCOMPARE(row.connection[11]->text,
                 silent ? QStringLiteral("Calibration not applied") : string_resource(307));
        QCOMPARE(row.connection[11]->tooltip.contains(QStringLiteral("Restore Calibration")), silent);

        // The next job of the display starts it afresh.
        w.f.wall().clear_log();
        QVERIFY(verify(w));
        QCOMPARE(int(view.tiles().first()->view().ring), int(tile_ring::none));
        QVERIFY(!view.tiles().at(1)->toolTip().contains(QStringLiteral("Operation removed")));
    }

    // A display calibrated through its engine, calibrated again with the
    // engine preference off: a Cancel while the run switches the engine off
    // (0x1147 = 1, then a wait of 4 s) gives the engine back with every
    // other control, so the display is calibrated, as its tile, Step 4 and
    // the Summary go on saying.
    void a_cancel_as_the_engine_goes_off_gives_it_back()
    {
        steps_wall w("VW-5540QE");
        QVERIFY2(w.ok, qPrintable(w.f.error()));
        QVERIFY(w.attach_following_sensor());
        QVERIFY(verify(w));
        KQ_central_display_widget view(nullptr, &w.layout());
        w.preferences().SetUseQuillonEngine(true);
        {
            modal_box_answerer boxes({QMessageBox::Yes}); // the target confirmation
            w.dock->oncalibrate_all_displays();
        }
        QVERIFY2(w.jobs->errors().isEmpty(), qPrintable(w.jobs->error_text()));
        const int first = w.handles[0];
        QCOMPARE(w.f.control(first, control_code::kEngineSwitch), 2);
        QList<QMap<int, int>> before;
        for (int i = 0; i < kDisplays; ++i)
            before << held_settings(w, i);

        w.preferences().SetUseQuillonEngine(false);
        w.jobs->clear();
        cancel_at_step cancel(w.f.wall(), first,
                              [](const sim_display &d) { return d.last_request == "E11470001"; });
        {
            modal_box_answerer boxes({QMessageBox::Yes});
            w.dock->oncalibrate_all_displays();
        }
        QVERIFY(cancel.cancelled());
        QList<int> errors = w.jobs->errors();
        std::sort(errors.begin(), errors.end());
        QCOMPARE(errors, QList<int>({JOB_RESULT_CANCELLED, JOB_RESULT_CANCELLED, JOB_RESULT_CANCELLED,
                                     JOB_RESULT_STOPPED}));
        QCOMPARE(w.f.control(first, control_code::kEngineSwitch), 2);
        holds_as_before(w, before);

        QCOMPARE(w.layout().get_calibration_not_held_display_indexes(false, true), QList<int>{});
        for (KQ_display_layout_widget *tile : view.tiles())
            QTRY_COMPARE_WITH_TIMEOUT(tile->view().status_text, string_resource(307), kLoadedMachinePatienceMs);
        w.dock->updateControlsStatus();
        QCOMPARE(w.part<QLabel>("calibrate_display_status_label")->text(), QStringLiteral("Complete"));
        const QList<wall_display> displays = read_wall_displays(w.layout(), w.f.controller().records(),
                                                             w.controller().controller().getHeldCalibrations());
        const summary_row row = build_summary_row(displays.first(), w.controller().controller().getTarget(), {});
        QVERIFY(row.connection[11].has_value());
        QCOMPARE(row.connection[11]->text, string_resource(307));
    }

    // A display that did not hold its calibration stays "not applied" while
    // a new run on it is under way and after that run is cancelled: Step 4,
    // its "All" button, the tile and the Summary say so without a refresh
    // by hand. A job run afterwards on that display alone leaves the other
    // displays' tiles and tooltips as their last jobs left them.
    void a_display_not_applied_through_a_cancelled_run()
    {
        steps_wall w("VW-5520L");
        QVERIFY2(w.ok, qPrintable(w.f.error()));
        QVERIFY(w.attach_following_sensor());
        QVERIFY(verify(w));
        KQ_central_display_widget view(nullptr, &w.layout());
        for (int i = 0; i < kDisplays; ++i)
            give_held_calibration(w, i);
        display_layout_item first;
        w.layout().get_item(0, first);
        held_calibration_store &not_held = *w.controller().controller().getHeldCalibrations();
        not_held.set_word(first.model_name, first.serial_number, not_applied_word::restorable);
        const QString three_of_four = QStringLiteral("3 of 4 completed\n(1 not applied)");
        auto *step_4 = w.part<QLabel>("calibrate_display_status_label");
        auto *all = w.part<QPushButton>("calibrate_all_display_pushButton");
        QCOMPARE(step_4->text(), three_of_four);

        QString step_4_in_run;
        QString all_in_run;
        QString tile_in_run;
        cancel_at_step cancel(w.f.wall(), w.handles[0], adjusting_white, [&] {
            w.dock->updateControlsStatus();
            step_4_in_run = step_4->text();
            all_in_run = all->text();
            tile_in_run = view.tiles().first()->view().status_text;
        });
        click_on_next_box(QStringLiteral("All")); // not only the remaining display
        w.dock->oncalibrate_all_displays();
        QVERIFY(cancel.cancelled());
        QCOMPARE(w.jobs->per_display(JOB_TASK_CALIBRATE), (std::map<int, int>{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
        QCOMPARE(step_4_in_run, three_of_four);
        QCOMPARE(all_in_run, QStringLiteral("All / Remaining"));
        QCOMPARE(tile_in_run, QStringLiteral("Calibration\nnot applied"));

        QCOMPARE(step_4->text(), three_of_four);
        QCOMPARE(all->text(), QStringLiteral("All / Remaining"));
        QTRY_COMPARE_WITH_TIMEOUT(view.tiles().first()->view().status_text, QStringLiteral("Calibration\nnot applied"),
                                  kLoadedMachinePatienceMs);
        const QList<wall_display> displays =
            read_wall_displays(w.layout(), w.f.controller().records(), &not_held);
        const summary_row row = build_summary_row(displays.first(), w.controller().controller().getTarget(), {});
        QCOMPARE(row.connection[11]->text, QStringLiteral("Calibration not applied"));

        // The other displays' jobs were removed from the queue; a job on the
        // first display alone leaves them so.
        QStringList others;
        for (int i = 1; i < kDisplays; ++i) {
            QTRY_VERIFY_WITH_TIMEOUT(
                view.tiles().at(i)->toolTip().contains(QStringLiteral("Operation removed from queue.")),
                kLoadedMachinePatienceMs);
            others << view.tiles().at(i)->toolTip();
            QCOMPARE(view.tiles().at(i)->view().fill, QColor(255, 192, 192));
        }
        w.jobs->clear();
        w.dock->selection_changed(0);
        w.dock->onconfirm_selected_display();
        QCOMPARE(w.jobs->per_display(JOB_TASK_CHECK_CAPABILITIES), (std::map<int, int>{{0, 1}}));
        for (int i = 1; i < kDisplays; ++i) {
            QCOMPARE(view.tiles().at(i)->toolTip(), others.at(i - 1));
            QCOMPARE(view.tiles().at(i)->view().fill, QColor(255, 192, 192));
        }
    }

    void initialize_resets_records_after_a_cancelled_run()
    {
        steps_wall w("VW-5530Q");
        QVERIFY2(w.ok, qPrintable(w.f.error()));
        QVERIFY(verify(w));
        for (int i = 0; i < kDisplays; ++i)
            w.store(i, table_calibrated());
        dialog_watch dialogs;
        dialogs.cancel_next();
        QSignalSpy status(w.dock.get(), &KQ_main_controller_dock_widget::out_updateControlsStatus);
        modal_box_answerer boxes({QMessageBox::Yes});
        w.dock->oninitialize_displays();
        QCOMPARE(boxes.texts(), QStringList{string_resource(708)});
        QCOMPARE(dialogs.seen(), 1);
        QCOMPARE(status.count(), 1);
        for (int i = 0; i < kDisplays; ++i) {
            const monitor_tracker_item record = w.record(i);
            QVERIFY(w.record_found);
            QVERIFY(record.GetCalibrationDateTime().isNull());
            QCOMPARE(int(record.visual_trim_flags), int(CAdjustValue::kTrimCorners));
        }
    }

    void without_sensor_sets_the_matching_luminance()
    {
        steps_wall w("VW-5540QE");
        QVERIFY2(w.ok, qPrintable(w.f.error()));
        without_sensor_to_maximum_matching(w);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(w.part<QPushButton>("calibrate_all_display_pushButton")->isEnabled());
        QVERIFY(!w.part<QPushButton>("calibrate_display_pushButton")->isEnabled());

        dialog_watch dialogs;
        QSignalSpy target_info(w.dock.get(), &KQ_main_controller_dock_widget::out_updateTargetInfo);
        w.jobs->clear();
        {
            modal_box_answerer boxes({QMessageBox::Yes});
            w.dock->oncalibrate_all_displays();
        }
        QVERIFY2(w.jobs->errors().isEmpty(), qPrintable(w.jobs->error_text()));
        QCOMPARE(dialogs.seen(), 2);
        QVERIFY(dialogs.titles().at(0).contains(QStringLiteral("Adjusting KQE settings")));
        QVERIFY(dialogs.titles().at(1).contains(QStringLiteral("Setting Maximum Matching Luminance")));
        const std::map<int, int> twice{{0, 2}, {1, 2}, {2, 2}, {3, 2}};
        QCOMPARE(w.jobs->per_display(JOB_TASK_INITIALIZE_DISPLAY_ENGINE), twice);
        QCOMPARE(target_info.count(), 1);

        int lowest = 99999;
        for (int i = 0; i < kDisplays; ++i)
            lowest = std::min(lowest, int(w.record(i).measurements.corrected.white.Y));
        const CTargetValue after = w.controller().controller().getTarget();
        QCOMPARE(after.GetIntensityMode(), int(CTargetValue::kIntensityMaximumMatching));
        QCOMPARE(after.GetMaxMatchingLuminance(), double(lowest));
        QVERIFY(lowest > 20);
    }

    // Cancel as the last engine job shows "Complete": every job ends well,
    // but the run was cancelled, so the matching luminance is not set after
    // it: no second dialog, no frame after the Cancel, the target as it was.
    void a_cancel_without_sensor_chains_nothing()
    {
        steps_wall w("VW-5540QE");
        QVERIFY2(w.ok, qPrintable(w.f.error()));
        const CTargetValue target = without_sensor_to_maximum_matching(w);
        QVERIFY(!QTest::currentTestFailed());

        dialog_watch dialogs;
        QSignalSpy target_info(w.dock.get(), &KQ_main_controller_dock_widget::out_updateTargetInfo);
        QSignalSpy target_changes(&w.controller().controller(), &MasterControl::targetChanged);
        w.jobs->clear();
        int completed = 0;
        int frames_at_cancel = -1;
        connect(&w.f.pool(), &QueryThreadPool::task_progress, this, [&](int, int, int, const QString &text) {
            if (text != QLatin1String("Complete") || ++completed != kDisplays)
                return;
            auto *dialog = qobject_cast<KQ_multithreaded_operation_progress_dialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            frames_at_cancel = w.f.wall().log().size();
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cancel_jobs_pushButton")), Qt::LeftButton);
        });
        {
            modal_box_answerer boxes({QMessageBox::Yes});
            w.dock->oncalibrate_all_displays();
        }
        QVERIFY(frames_at_cancel >= 0);
        QVERIFY2(w.jobs->errors().isEmpty(), qPrintable(w.jobs->error_text()));
        QCOMPARE(w.jobs->per_display(JOB_TASK_INITIALIZE_DISPLAY_ENGINE),
                 (std::map<int, int>{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
        QCOMPARE(dialogs.seen(), 1);
        QStringList after;
        for (const sim_log_entry &entry : w.f.wall().log().mid(frames_at_cancel))
            after << QString::fromLatin1(entry.type + entry.body);
        QVERIFY2(after.isEmpty(), qPrintable(after.join(QLatin1Char(' '))));
        QCOMPARE(target_changes.count(), 0);
        QCOMPARE(target_info.count(), 0);
        QVERIFY(!(w.controller().controller().getTarget() != target));
    }

    void measure_signals_in_order()
    {
        steps_wall w("VW-5530Q");
        QVERIFY2(w.ok, qPrintable(w.f.error()));
        QVERIFY(w.attach_following_sensor());
        QVERIFY(verify(w));
        QStringList order;
        connect(w.dock.get(), &KQ_main_controller_dock_widget::CalculateNewTargetWhitePoint, this,
                [&order](bool value) { order << (value ? QStringLiteral("white point") : QStringLiteral("false")); });
        connect(w.dock.get(), &KQ_main_controller_dock_widget::out_updateControlsStatus, this,
                [&order] { order << QStringLiteral("status"); });
        w.dock->onmeasure_all_displays();
        QCOMPARE(order, QStringList({QStringLiteral("white point"), QStringLiteral("status")}));
        QVERIFY2(w.jobs->errors().isEmpty(), qPrintable(w.jobs->error_text()));
        for (int i = 0; i < kDisplays; ++i)
            QVERIFY(!w.record(i).measurements.measurement_date_time.isNull());
    }

    void evaluate_calibration_on_and_off()
    {
        steps_wall w("VW-5530Q");
        QVERIFY2(w.ok, qPrintable(w.f.error()));
        QVERIFY(verify(w));
        for (int i : {0, 3})
            w.store(i, table_calibrated());
        w.dock->updateControlsStatus();
        auto *box = w.part<QCheckBox>("evaluate_calibration_mode_checkBox");
        QVERIFY(box->isEnabled());
        w.f.wall().clear_log();
        box->click();
        QVERIFY(w.dock->is_evaluate_calibration_mode());
        QCOMPARE(w.pattern_writes(w.handles[0]).value(0, -1), 2);
        QCOMPARE(w.pattern_writes(w.handles[3]).value(0, -1), 2);
        QVERIFY(w.pattern_writes(w.handles[1]).isEmpty());
        w.f.wall().clear_log();
        box->click();
        QCOMPARE(w.pattern_writes(w.handles[0]), QList<int>{1});
        QCOMPARE(w.pattern_writes(w.handles[3]), QList<int>{1});
        QVERIFY(w.pattern_writes(w.handles[2]).isEmpty());
    }
};

QTEST_MAIN(tst_wall_steps_end_to_end)
#include "tst_wall_steps_end_to_end.moc"
