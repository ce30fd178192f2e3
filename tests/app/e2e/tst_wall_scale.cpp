// A full-size wall through the main window: 100 simulated LAN displays, the
// pool's 30 jobs at a time, ten displays faulty (silent, off the network,
// damaged replies). Verify from the Actions dock and one lookup-table upload
// (the restore a new tone curve asks for, from the Calibration Target
// command) run over the whole wall; the 90 sound displays complete, the ten
// faulty tiles and rows show their errors, and the progress dialog's own
// Retry brings the ten through once their faults are cleared. The stalls of
// the user-interface thread are printed, not asserted. The wall is served in
// this process, or by a program of its own on other processors
// (TESSALINE_WALL_PROCESS_CPUS); TESSALINE_WALL_TIME_SCALE paces the waits.
#include "colour/CMonitorTracker.h"
#include "colour/CTargetValue.h"
#include "colour/monitor_tracker_item.h"
#include "controller/layout_manager.h"
#include "dialogs/KQ_edit_target_dialog.h"
#include "display_protocol/wait_service.h"
#include "event_loop_stall_probe.h"
#include "jobs/QueryThreadPool.h"
#include "jobs/ui/KQ_multithreaded_operation_progress_dialog.h"
#include "resources/tessaline_resources.h"
#include "shell/frame_pacer.h"
#include "shell/string_resource.h"
#include "simulator/loopback_block.h"
#include "simulator/simulated_wall.h"
#include "tests/app/window/main_window_fixture.h"
#include "tests/dialogs/modal_answer.h"
#include "tests/layout_setup/layout_wizard_driver.h"
#include "tests/support/table_calibration.h"
#include "views/wall/KQ_display_layout_widget.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTableWidget>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTcpSocket>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

#include <sched.h>

namespace {

constexpr int kColumns = 10;
constexpr int kRows = 10;
constexpr int kDisplays = kColumns * kRows;
constexpr int kStatusColumn = 4;
constexpr int kVerifyFailedText = 310;
constexpr int kVerifiedText = 309;
constexpr int kCalibratedText = 307;
constexpr quint16 kDisplayPort = 7142;
constexpr int kConnectPatienceMs = 1000;
// Long enough for the silent displays' time-outs with the machine busy, and
// for the protocol's pauses when the waits are paced.
int operation_patience_ms();
const QList<QByteArray> kModels {"VW-5530Q", "VW-5520L", "VW-4620L"};

struct fault
{
    int position;
    sim_fault_kind kind;
    int after;   // sound replies before the fault starts
};

// Verify meets its faults at once; the upload meets them partway through the
// table (the refusing display cannot even be reached).
const QList<fault> kVerifyFaults {
    {3, sim_fault_kind::silent, 0},           {18, sim_fault_kind::silent, 0},
    {27, sim_fault_kind::silent, 0},          {41, sim_fault_kind::refuse_connections, 0},
    {50, sim_fault_kind::refuse_connections, 0}, {66, sim_fault_kind::refuse_connections, 0},
    {72, sim_fault_kind::corrupt_check, 0},   {85, sim_fault_kind::corrupt_check, 0},
    {94, sim_fault_kind::corrupt_soh, 0},    {99, sim_fault_kind::corrupt_stx, 0},
};
const QList<fault> kUploadFaults {
    {0, sim_fault_kind::silent, 40},          {9, sim_fault_kind::silent, 12},
    {23, sim_fault_kind::refuse_connections, 0}, {37, sim_fault_kind::refuse_connections, 0},
    {44, sim_fault_kind::corrupt_check, 30},  {58, sim_fault_kind::corrupt_check, 5},
    {61, sim_fault_kind::close_mid_reply, 20}, {77, sim_fault_kind::corrupt_etx, 25},
    {83, sim_fault_kind::corrupt_destination, 35},   {90, sim_fault_kind::silent, 50},
};

QSet<int> positions_of(const QList<fault> &faults)
{
    QSet<int> positions;
    for (const fault &f : faults)
        positions.insert(f.position);
    return positions;
}

// The time scale of the program's waits and of the displays' own times
// (TESSALINE_WALL_TIME_SCALE, default 0: the jobs report without pause).
double wall_time_scale()
{
    bool ok = false;
    const double scale = qEnvironmentVariable("TESSALINE_WALL_TIME_SCALE").toDouble(&ok);
    return ok && scale >= 0.0 ? scale : 0.0;
}

QByteArray fault_name(sim_fault_kind kind)
{
    for (const QByteArray &name : sim_fault_kind_names()) {
        sim_fault_kind named = sim_fault_kind::none;
        if (sim_fault_kind_from_name(name, &named) && named == kind)
            return name;
    }
    return "none";
}

// The 10 x 10 wall: each display on its own address of this process's
// loopback block, monitor ID 1, the three models in turn, named after its
// place. Served in this process, or, with TESSALINE_WALL_PROCESS_CPUS set
// (a taskset list such as 2-7), by tessaline-simulated-wall on those
// processors, as real displays take none of the computer's.
class simulated_big_wall
{
public:
    simulated_big_wall()
    {
        const QString outside = qEnvironmentVariable("TESSALINE_WALL_PROCESS_CPUS");
        if (outside.isEmpty())
            build_here();
        else
            start_outside(outside);
    }
    ~simulated_big_wall()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        // The end of its commands stops it.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    QString error() const { return m_error; }
    QString where() const
    {
        return m_process.state() == QProcess::NotRunning
            ? QStringLiteral("in this process")
            : QStringLiteral("in a process of its own on processors %1").arg(qEnvironmentVariable("TESSALINE_WALL_PROCESS_CPUS"));
    }

    void set_faults(const QList<fault> &faults)
    {
        for (const fault &f : faults)
            set_fault(f.position, f.kind, f.after);
    }
    void clear_faults(const QList<fault> &faults)
    {
        for (const fault &f : faults)
            set_fault(f.position, sim_fault_kind::none, 0);
    }

    // The display's model, how often it made a table active and which table
    // it holds (its length and digest; empty when none).
    struct table_state
    {
        QByteArray model;
        int activations = 0;
        QString table;
    };
    table_state table_of(int position)
    {
        if (m_process.state() == QProcess::NotRunning) {
            return wall.with_display(handles.at(position), [](sim_display &d) {
                const QVector<int> table = d.active_lut.table(d.active_lut_entries);
                QStringList entries;
                for (int entry : table)
                    entries << QString::number(entry);
                return table_state {d.model_name, d.lut_activations, entries.join(QLatin1Char(' '))};
            });
        }
        const QStringList fields = command(QStringLiteral("table %1").arg(position)).split(QLatin1Char(' '));
        if (fields.size() != 6)
            return {};
        return {fields.at(2).toLatin1().replace('_', ' '), fields.at(3).toInt(),
                fields.at(4) == QLatin1String("0") ? QString() : fields.at(4) + QLatin1Char(' ') + fields.at(5)};
    }

    // In this process only.
    simulated_wall wall;
    QList<int> handles;

private:
    static QByteArray serial_of(int position)
    {
        return QStringLiteral("SCALE-%1-%2").arg(position % kColumns).arg(position / kColumns).toLatin1();
    }
    void build_here()
    {
        wall.set_time_scale(wall_time_scale());
        for (int i = 0; i < kDisplays; ++i) {
            const int endpoint = wall.add_lan_endpoint(loopback_block::address(i + 1));
            if (endpoint < 0) {
                m_error = loopback_block::claim_error();
                if (m_error.isEmpty())
                    m_error = QStringLiteral("cannot serve %1").arg(loopback_block::address(i + 1));
                return;
            }
            const int handle = wall.add_display(endpoint, 'A');
            wall.with_display(handle, [i](sim_display &d) {
                d.apply_model(kModels.at(i % kModels.size()));
                d.serial_number = serial_of(i);
            });
            handles << handle;
        }
    }
    void start_outside(const QString &processors)
    {
        const QString first = loopback_block::address(1);
        if (first.isEmpty()) {
            m_error = loopback_block::claim_error();
            return;
        }
        QStringList models;
        for (const QByteArray &model : kModels)
            models << QString::fromLatin1(model);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TESSALINE_TIME_SCALE"), QString::number(wall_time_scale()));
        environment.insert(QStringLiteral("TESSALINE_SIM_LIGHT_DIR"), m_light.path());
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral("taskset"),
                        {QStringLiteral("-c"), processors, QStringLiteral(TESSALINE_SIMULATED_WALL_PROGRAM),
                         QStringLiteral("--control"), QStringLiteral("--wall"),
                         QStringLiteral("rows=%1;columns=%2;address=%3;models=%4")
                             .arg(kRows)
                             .arg(kColumns)
                             .arg(first, models.join(QLatin1Char(',')))});
        if (read_line_starting("running").isEmpty()) {
            m_error = QStringLiteral("the wall program did not start: ")
                + QString::fromLocal8Bit(m_process.readAllStandardError());
            return;
        }
        for (int i = 0; i < kDisplays && m_error.isEmpty(); ++i)
            command(QStringLiteral("serial %1 %2").arg(i).arg(QString::fromLatin1(serial_of(i))));
    }
    void set_fault(int position, sim_fault_kind kind, int after)
    {
        if (m_process.state() == QProcess::NotRunning) {
            wall.set_fault(handles.at(position), kind, sim_fault::kForever, after);
            return;
        }
        command(QStringLiteral("fault %1=%2:%3:%4")
                    .arg(position)
                    .arg(QString::fromLatin1(fault_name(kind)))
                    .arg(sim_fault::kForever)
                    .arg(after));
    }
    // Sends a command and returns its answer; a refused one fails the test.
    QString command(const QString &line)
    {
        m_process.write(line.toLatin1() + '\n');
        const QString answer = read_line_starting(QString());
        if (answer.isEmpty() || answer.startsWith(QLatin1String("error"))) {
            m_error = QStringLiteral("%1: %2").arg(line, answer.isEmpty() ? QStringLiteral("no answer") : answer);
            QTest::qFail(qPrintable(m_error), __FILE__, __LINE__);
        }
        return answer;
    }
    QString read_line_starting(const QString &start)
    {
        QDeadlineTimer patience(30000);
        while (!patience.hasExpired()) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromLocal8Bit(m_process.readLine()).trimmed();
                if (line.startsWith(start))
                    return line;
            }
            if (!m_process.waitForReadyRead(int(patience.remainingTime())))
                break;
        }
        return {};
    }

    QProcess m_process;
    QTemporaryDir m_light;
    QString m_error;
};

int operation_patience_ms()
{
    return 180000 + int(900000 * std::min(1.0, wall_time_scale()));
}

// A display calibrated through its lookup table: a linear response, so that
// a new tone curve gives every channel a table of its own.
CAdjustValue table_calibrated_record()
{
    CAdjustValue record = table_calibration::linear_response_record(CAdjustValue::kModeLookupTable, Qt::UTC);
    record.measurements.uncorrected.white = CCIEXYZ(190.1, 200.0, 217.8);
    record.measurements.uncorrected.black = CCIEXYZ(0.19, 0.2, 0.22);
    record.measurements.native.white = record.measurements.uncorrected.white;
    record.measurements.measurement_date_time = record.GetCalibrationDateTime();
    return record;
}

template <typename T> T *named(QObject &parent, const char *name)
{
    return parent.findChild<T *>(QString::fromLatin1(name));
}

std::map<int, KQ_display_layout_widget *> tiles_of(QWidget &window)
{
    std::map<int, KQ_display_layout_widget *> tiles;
    for (KQ_display_layout_widget *tile : window.findChildren<KQ_display_layout_widget *>())
        tiles[tile->layout_index()] = tile;
    return tiles;
}

// The rows of the progress dialog showing an error (red status), by position.
std::map<int, QString> failed_rows(QTableWidget &table)
{
    std::map<int, QString> failed;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QTableWidgetItem *status = table.item(row, kStatusColumn);
        if (status && status->foreground().color() == QColor(Qt::red))
            failed[table.item(row, 0)->data(Qt::UserRole).toInt()] = status->text();
    }
    return failed;
}

// Whether a display accepts a connection again.
bool reachable(const QString &address)
{
    QTcpSocket socket;
    socket.connectToHost(address, kDisplayPort);
    const bool connected = socket.waitForConnected(kConnectPatienceMs);
    socket.abort();
    return connected;
}

// Runs the event loop until |done| holds or |patience_ms| have passed;
// whether it holds. QTest::qWait sleeps up to 10 ms at a time between its
// rounds, and the stall figures would count those sleeps as the program's
// blocked time; the loop only waits for its next event.
bool run_events_until(const std::function<bool()> &done, int patience_ms)
{
    constexpr int kCheckMs = 10;
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer patience;
    patience.setSingleShot(true);
    QObject::connect(&patience, &QTimer::timeout, &loop, &QEventLoop::quit);
    check.start(kCheckMs);
    patience.start(patience_ms);
    loop.exec();
    return done();
}

QColor fault_fill()
{
    display_layout_item failed;
    failed.verify_status = display_layout_item::kVerifyFailed;
    return tile_view_from(failed, tile_facts(), false).fill;
}

} // namespace

class tst_wall_scale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        tessaline_init_resources();
        // Under a full wall's load a sound display can be slow to be served:
        // only the faulty ones may time out.
        wait_service::set_io_timeout_floor_ms(3000);
    }
    void cleanup() { cancel_pending_modal_answers(); }

    void full_wall_with_faulty_displays_completes_and_retries();

private:
    // The wall view takes the layout's last changes in within a frame.
    static void settle_tiles() { QTest::qWait(8 * frame_pacer::kFrameMs); }
    // Runs |start| (which opens the progress dialog modally) and, in the
    // dialog, checks that exactly |faults| failed, each showing its error, and
    // that |check_tiles| holds for the wall meanwhile; then clears the faults
    // and retries the failed rows through the dialog's Retry button. The
    // dialog must close by itself once the retried jobs succeed.
    void run_with_faults(event_loop_stall_probe &stalls, const QList<fault> &faults, const std::function<void()> &start,
                         const std::function<void(const QSet<int> &failed)> &check_tiles);
    void retry_in(KQ_multithreaded_operation_progress_dialog *dialog, const QList<fault> &faults,
                  const std::function<void(const QSet<int> &)> &check_tiles);

    simulated_big_wall *m_sim = nullptr;
    Tessaline *m_window = nullptr;
    bool m_retried = false;
    event_loop_stall_probe *m_stalls = nullptr;
};

void tst_wall_scale::retry_in(KQ_multithreaded_operation_progress_dialog *dialog, const QList<fault> &faults,
                              const std::function<void(const QSet<int> &)> &check_tiles)
{
    auto *table = named<QTableWidget>(*dialog, "job_tableWidget");
    auto *close = named<QPushButton>(*dialog, "close_pushButton");
    auto *retry = named<QPushButton>(*dialog, "retry_pushButton");
    QVERIFY(table && close && retry);
    // Every job has ended once Close is offered.
    QVERIFY(run_events_until([close] { return close->isEnabled(); }, operation_patience_ms()));
    QCOMPARE(table->rowCount(), kDisplays);
    // What follows until the operator's Retry is the test's own looking.
    m_stalls->pause();

    const std::map<int, QString> failed = failed_rows(*table);
    QSet<int> failed_positions;
    for (const auto &[position, text] : failed) {
        failed_positions.insert(position);
        QVERIFY2(!text.isEmpty(), qPrintable(QString::number(position)));
    }
    QCOMPARE(failed_positions, positions_of(faults));
    settle_tiles();
    check_tiles(failed_positions);
    if (QTest::currentTestFailed())
        return;

    m_sim->clear_faults(faults);
    // A display taken off the network listens again at its next turn.
    for (const fault &f : faults) {
        if (f.kind == sim_fault_kind::refuse_connections)
            QTRY_VERIFY_WITH_TIMEOUT(reachable(loopback_block::address(f.position + 1)), operation_patience_ms());
    }
    m_stalls->resume();
    table->setFocus();
    QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(retry->isEnabled());
    QTest::mouseClick(retry, Qt::LeftButton);
    m_retried = true;
    // The dialog closes by itself once every retried job has succeeded; a
    // job failing again keeps it open, showing why.
    run_events_until([dialog, close, table] {
        return !dialog->isVisible() || (close->isEnabled() && !failed_rows(*table).empty());
    }, operation_patience_ms());
    QStringList retried;
    for (int row = 0; row < table->rowCount(); ++row) {
        const int position = table->item(row, 0)->data(Qt::UserRole).toInt();
        if (positions_of(faults).contains(position))
            retried << QStringLiteral("%1: %2").arg(position).arg(table->item(row, kStatusColumn)->text());
    }
    QVERIFY2(!dialog->isVisible(), qPrintable(retried.join(QStringLiteral("; "))));
}

void tst_wall_scale::run_with_faults(event_loop_stall_probe &stalls, const QList<fault> &faults,
                                     const std::function<void()> &start,
                                     const std::function<void(const QSet<int> &)> &check_tiles)
{
    m_sim->set_faults(faults);
    m_stalls = &stalls;
    m_retried = false;
    when_modal_shows<KQ_multithreaded_operation_progress_dialog>(
        [this, faults, check_tiles](KQ_multithreaded_operation_progress_dialog *dialog) {
            retry_in(dialog, faults, check_tiles);
            // A failed check must not leave the operation waiting for the operator.
            while (dialog->isVisible()) {
                dialog->reject();
                run_events_until([dialog] { return !dialog->isVisible(); }, 50);
            }
        },
        operation_patience_ms() / 2);
    stalls.start();
    start();
    stalls.stop();
    QVERIFY(m_retried);
}

void tst_wall_scale::full_wall_with_faulty_displays_completes_and_retries()
{
    simulated_big_wall sim;
    QVERIFY2(sim.error().isEmpty(), qPrintable(sim.error()));
    m_sim = &sim;
    main_window_fixture fixture;
    wait_service::set_time_scale(wall_time_scale());
    MasterControl &controller = fixture.wall().controller();
    controller.setQueryThreadPool(new QueryThreadPool(QueryThreadPool::display_workers(), QueryThreadPool::kMaxRunning));
    controller.setTarget(table_calibration::d65_power_target(2.2));
    Tessaline &window = fixture.window();
    m_window = &window;
    window.show();
    layout_manager &layout = fixture.wall().layout();

    // Layout Wizard: each display on its own address from the block's first, all ID 1.
    using namespace layout_wizard_driver;
    when_wizard_opens([](display_layout_wizard_advanced &wizard) {
        wall_description description;
        description.columns = kColumns;
        description.rows = kRows;
        description.link = separate_lan_one_id;
        description.address = loopback_block::address(1);
        describe_wall(wizard, description);
        QVERIFY(finish(wizard));
    });
    named<QAction>(window, "actionLayout")->trigger();
    QCOMPARE(layout.item_count(), kDisplays);
    QCOMPARE(int(tiles_of(window).size()), kDisplays);
    const QColor faulty = fault_fill();

    event_loop_stall_probe verify_stalls;
    event_loop_stall_probe upload_stalls;

    // Verify from the Actions dock over the whole wall.
    auto *verify = named<QPushButton>(window, "verify_displays_pushButton");
    QVERIFY(verify);
    QTRY_VERIFY(verify->isEnabled());
    run_with_faults(
        verify_stalls, kVerifyFaults, [verify] { QTest::mouseClick(verify, Qt::LeftButton); },
        [this, faulty](const QSet<int> &failed) {
            for (const auto &[index, tile] : tiles_of(*m_window)) {
                const bool bad = failed.contains(index);
                QCOMPARE(tile->view().status_text_id, bad ? kVerifyFailedText : kVerifiedText);
                QCOMPARE(tile->view().fill == faulty, bad);
            }
        });
    if (QTest::currentTestFailed())
        return;
    settle_tiles();
    for (int i = 0; i < kDisplays; ++i) {
        display_layout_item item;
        QCOMPARE(layout.get_item(i, item), 0);
        QCOMPARE(item.verify_status, qint32(display_layout_item::kVerified));
        QCOMPARE(item.serial_number, QStringLiteral("SCALE-%1-%2").arg(i % kColumns).arg(i / kColumns));
    }
    for (const auto &[index, tile] : tiles_of(window))
        QCOMPARE(tile->view().status_text_id, kVerifiedText);

    // Every display calibrated through its table; a new tone curve restores
    // each calibration with a table built for it.
    for (int i = 0; i < kDisplays; ++i) {
        display_layout_item item;
        layout.get_item(i, item);
        monitor_tracker_item record(item.model_name, item.serial_number);
        static_cast<CAdjustValue &>(record) = table_calibrated_record();
        fixture.wall().records().SetAdjustValue(record);
    }
    layout.update_layout();
    when_modal_shows<KQ_edit_target_dialog>([](KQ_edit_target_dialog *dialog) {
        named<QDoubleSpinBox>(*dialog, "target_gamma_doubleSpinBox")->setValue(2.4);
        named<QDialogButtonBox>(*dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    modal_box_answerer restore({QMessageBox::Yes});
    run_with_faults(
        upload_stalls, kUploadFaults, [&window] { named<QAction>(window, "actionTarget")->trigger(); },
        [this, faulty](const QSet<int> &failed) {
            for (const auto &[index, tile] : tiles_of(*m_window)) {
                QCOMPARE(tile->view().fill == faulty, failed.contains(index));
                QCOMPARE(tile->view().status_text_id, kCalibratedText);
            }
        });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(restore.seen().size(), 1);
    QCOMPARE(controller.getTarget().GetGamma(), 2.4);

    // Each display holds the whole table of its model, the retried ones too.
    std::map<QByteArray, QString> table_of_model;
    for (int i = 0; i < kDisplays; ++i) {
        const auto [model, activations, table] = sim.table_of(i);
        QVERIFY2(activations >= 1, qPrintable(QString::number(i)));
        QVERIFY2(!table.isEmpty(), qPrintable(QString::number(i)));
        const auto known = table_of_model.emplace(model, table);
        QVERIFY2(known.first->second == table, qPrintable(QStringLiteral("%1 %2").arg(i).arg(QString(model))));
    }
    QCOMPARE(int(table_of_model.size()), kModels.size());
    settle_tiles();
    for (const auto &[index, tile] : tiles_of(window))
        QVERIFY(tile->view().fill != faulty);

    cpu_set_t processors;
    CPU_ZERO(&processors);
    sched_getaffinity(0, sizeof processors, &processors);
    std::printf("100-tile wall served %s; this program on %d processors; time scale %g\n", qPrintable(sim.where()),
                CPU_COUNT(&processors), wall_time_scale());
    std::printf("100-tile wall, 30 jobs at a time, Verify: %s\n%s", verify_stalls.summary().c_str(),
                verify_stalls.places().c_str());
    std::printf("100-tile wall, 30 jobs at a time, table upload: %s\n%s", upload_stalls.summary().c_str(),
                upload_stalls.places().c_str());
    std::fflush(stdout);
}

QTEST_MAIN(tst_wall_scale)
#include "tst_wall_scale.moc"
