// A display's answer that it lacks the pattern control of the patch
// generator it shows (0x2C3, or 0x2C8 while its engine is on) tells that it
// has no test patterns; a read of that control that fails (an error answer,
// a damaged reply, none at all, a stop) tells nothing. Verify then ends with
// that read's status, gives no verdict and keeps the record of the display's
// last check, where it called the display one without test patterns
// ("Unsupported Model"); Measure and Update Calibration end with it before
// they choose the engine's procedure, where they took the pattern for off
// and ran the procedure with a pattern perhaps in front of its patches.
#include "colour/CMonitorTracker.h"
#include "display_protocol/control_codes.h"
#include "display_protocol/link_status.h"
#include "display_protocol/wait_service.h"
#include "jobs/job_task_type.h"
#include "shell/error_code_table.h"
#include "tests/jobs/case_rows.h"
#include "tests/jobs/plain_and_engine_wall.h"
#include "tests/jobs/wall_task_fixture.h"
#include "tests/support/answering_displays.h"

#include <QtTest>

#include <memory>

namespace {

using namespace control_code;
using read_answer = sim_display::read_refusal::answer_kind;

constexpr int kEngineOff = 1;
constexpr int kEngineOn = 2;
constexpr int kPatchOn = 2;
// What the engine's procedures write after the read: the generators and
// the procedure selector.
const int kWatchedWrites[] = {kPatchGenerator, kEnginePatchGenerator, kEngineProcedure};

enum class left_kind { verdict, writes };

// One read of the pattern control, in one task.
struct asked_case
{
    const char *name;
    qint32 task;
    bool engine; // the engine model with its engine on: 0x2C8; else the plain model's 0x2C3
    left_kind left;
    const char *unsupported_left; // the display answered "not supported"
    const char *failed_left;      // the read failed
};

const asked_case kCases[] = {
    {"Verify, plain generator", JOB_TASK_CHECK_CAPABILITIES, false, left_kind::verdict, "verdict 3, record stored",
     "verdict -1, record kept"},
    {"Verify, engine's generator", JOB_TASK_CHECK_CAPABILITIES, true, left_kind::verdict, "verdict 3, record stored",
     "verdict -1, record kept"},
    // A display that answers it lacks the control has no pattern to switch
    // off: the procedure is chosen at once.
    {"Measure", JOB_TASK_MEASURE, true, left_kind::writes, "1017", ""},
    {"Update Calibration", JOB_TASK_UPDATE_CALIBRATION, true, left_kind::writes, "1017", ""},
};

struct answer_row
{
    const char *name;
    read_answer answer;
    int status;   // the read's own; 0: the display answered
    bool stopped; // the job is stopped as the display refuses the read
};

const answer_row kAnswers[] = {
    {"answered unsupported", read_answer::unsupported, 0, false},
    {"error answer", read_answer::refused, link_status::kRefused, false},
    {"damaged reply", read_answer::spoilt_check, link_status::kBadCheckByte, false},
    {"no answer", read_answer::silent, link_status::kNoByte, false},
    {"stopped at the read", read_answer::refused, JOB_RESULT_STOPPED, true},
};

QString hex(int code)
{
    return QString::number(code, 16).toUpper();
}

QByteArray record_bytes(const CAdjustValue &record)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    record.Write(out);
    return bytes;
}

} // namespace

class tst_unanswered_pattern_reads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_wall.start(); }
    void cleanupTestCase() { m_wall.stop(); }
    void init()
    {
        m_wall.reset([](sim_display &d, bool with_engine) {
            d.refused_reads = {};
            // A pattern on, which a task that took a failed read for off
            // would leave in front of the engine's patches.
            d.controls.force(kPatchGenerator, kPatchOn);
            d.controls.force(kEnginePatchGenerator, kPatchOn);
            d.controls.force(kEngineSwitch, with_engine ? kEngineOn : kEngineOff);
            // No procedure left selected by a task that failed.
            d.engine.command_written(sim_engine::kStop);
            d.engine.select(sim_engine::kNoProcedure);
        });
    }
    // A hold the task never came to would hold the next task's reply.
    void cleanup() { m_wall.release_holds(); }

    void each_read_in_each_task_data()
    {
        add_case_answer_rows(kCases, kAnswers, "answer_index");
    }
    void each_read_in_each_task()
    {
        QFETCH(int, case_index);
        QFETCH(int, answer_index);
        const asked_case &c = kCases[case_index];
        const answer_row &a = kAnswers[answer_index];
        wall_task_fixture &f = *m_wall.fixture;
        const int display = c.engine ? m_wall.engine : m_wall.plain;
        const int code = c.engine ? kEnginePatchGenerator : kPatchGenerator;
        const QByteArray read = 'C' + QByteArray::number(code, 16).toUpper().rightJustified(4, '0');
        QVERIFY(f.place_sensor(display));
        const QByteArray before = store_earlier_check(display);
        f.wall().refuse_reads(display, static_cast<quint16>(code), a.answer);
        if (a.answer == read_answer::silent)
            wait_service::set_io_timeout_floor_ms(plain_and_engine_wall::kSilentFloorMs);
        if (a.stopped)
            wait_service::set_io_timeout_floor_ms(plain_and_engine_wall::kHeldReplyFloorMs);
        const job_list_item job = f.job(display, {c.task});
        const auto run =
            a.stopped
                ? f.stop_at_held_reply(job, display, [read](const sim_display &d) { return d.last_request == read; })
                : f.run(job);
        expect_answering_displays();

        QVERIFY(run->finished());
        QCOMPARE(left(c, display, read, before, run->result()),
                 QString::fromLatin1(a.status == 0 ? c.unsupported_left : c.failed_left));
        QCOMPARE(run->error_code(), a.status);
        if (a.status != 0)
            QCOMPARE(run->result().job_parameters.error_text, error_code_text(a.status));
    }

private:
    QByteArray model_of(int display)
    {
        return m_wall.fixture->wall().with_display(display, [](sim_display &d) { return d.model_name; });
    }
    QString serial_of(int display)
    {
        return QString::fromLatin1(
            m_wall.fixture->wall().with_display(display, [](sim_display &d) { return d.serial_number; }));
    }
    monitor_tracker_item stored(int display)
    {
        monitor_tracker_item item(QString::fromLatin1(model_of(display)), serial_of(display));
        m_wall.fixture->controller().records().GetAdjustValue(item);
        return item;
    }

    // A record of an earlier check, unlike any this one would store: its
    // engine word says the other than the display has, and its firmware
    // text spares the extended reads. Its bytes.
    QByteArray store_earlier_check(int display)
    {
        monitor_tracker_item item(QString::fromLatin1(model_of(display)), serial_of(display));
        item.SetCapabilityWordA(display == m_wall.engine ? 0 : 1);
        item.SetMacAddress(QStringLiteral("00-00-00-00-00-01"));
        item.firmware_version = QStringLiteral("R1.000");
        m_wall.fixture->controller().records().SetAdjustValue(item);
        return record_bytes(stored(display));
    }

    QString left(const asked_case &c, int display, const QByteArray &read, const QByteArray &before,
                 const job_list_item &result)
    {
        wall_task_fixture &f = *m_wall.fixture;
        switch (c.left) {
        case left_kind::verdict:
            return QStringLiteral("verdict %1, record %2")
                .arg(result.job_parameters.verify_status)
                .arg(record_bytes(stored(display)) == before ? QStringLiteral("kept") : QStringLiteral("stored"));
        case left_kind::writes: {
            const QList<QByteArray> frames = f.frames(display);
            const int at = frames.lastIndexOf(read);
            if (at < 0)
                return QStringLiteral("the pattern was not read");
            QStringList written;
            for (int code : kWatchedWrites) {
                const QByteArray prefix = 'E' + QByteArray::number(code, 16).toUpper().rightJustified(4, '0');
                for (const QByteArray &frame : frames.mid(at + 1)) {
                    if (frame.startsWith(prefix) && !written.contains(hex(code)))
                        written << hex(code);
                }
            }
            return written.join(QLatin1Char(' '));
        }
        }
        return QString();
    }

    plain_and_engine_wall m_wall;
};

QTEST_GUILESS_MAIN(tst_unanswered_pattern_reads)
#include "tst_unanswered_pattern_reads.moc"
