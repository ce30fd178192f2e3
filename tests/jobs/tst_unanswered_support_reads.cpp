// A display that takes a control's writes but whose every read of it fails
// (an error answer, a damaged reply, none at all) cannot be asked whether it
// has the control. Each task that asks fails with that read's own status
// before it writes anything that depends on the answer, and never goes on as
// on a display without the control: no table in the other form, no
// calibration past a working engine, no capability stored as absent. A
// display that answers "not supported" goes on as it always did.
#include "calibration/calibration_task.h"
#include "colour/CMonitorTracker.h"
#include "controller/MasterControl.h"
#include "display_protocol/control_codes.h"
#include "display_protocol/link_status.h"
#include "display_protocol/wait_service.h"
#include "jobs/job_task_type.h"
#include "shell/error_code_table.h"
#include "shell/preferences.h"
#include "tests/jobs/case_rows.h"
#include "tests/jobs/plain_and_engine_wall.h"
#include "tests/jobs/installed_task.h"
#include "tests/jobs/wall_task_fixture.h"
#include "tests/support/answering_displays.h"
#include "tests/support/table_calibration.h"

#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

using namespace control_code;
using read_answer = sim_display::read_refusal::answer_kind;

constexpr int kEngineOff = 1;
constexpr int kEngineOn = 2;
constexpr int kNoEngine = -1022;
constexpr int kGreySteps = 5;

enum class display_kind { plain, engine_off, engine_on };
// The display's record before the task: none, a calibration in a table, or
// what an earlier check found (the engine and the corners).
enum class record_kind { none, table, checked };
// What a task left that depends on the answer.
enum class left_kind { table, writes, check };

// One question in one task.
struct asked_case
{
    const char *name;
    int code; // the control whose reads fail
    qint32 task;
    display_kind display;
    record_kind record;
    left_kind left;
    int unsupported_result;
    const char *unsupported_left; // the display answered "not supported"
    const char *failed_left;      // the read failed
};

// The table: its blocks, the largest entry written and whether the job
// leaves one to follow.
const char *const kNoTable = "0 blocks up to 0";
// The writes: the engine switch, brightness, the engine's luminance and
// picture mode, the corner select, the engine procedure.
const int kWatchedWrites[] = {kEngineSwitch, kBrightness, 0x2B3, 0x1050, kCornerSelect, kEngineProcedure};

const asked_case kCases[] = {
    // The table's form and maximum.
    {"0x2F9, table calibration", kShortLookupTable, JOB_TASK_CALIBRATE, display_kind::plain, record_kind::none,
     left_kind::table, 0, "0 blocks up to 0, a table to follow", kNoTable},
    {"0x2F9, Restore Calibration", kShortLookupTable, JOB_TASK_RESTORE_CALIBRATION_SETTINGS, display_kind::plain,
     record_kind::table, left_kind::table, 0, "384 blocks up to 1023", kNoTable},
    {"0x2F9, Update LUTs", kShortLookupTable, JOB_TASK_UPDATE_LUTS, display_kind::plain, record_kind::table,
     left_kind::table, 0, "384 blocks up to 1023", kNoTable},
    {"0x2F9, test table", kShortLookupTable, JOB_TASK_INITIALIZE_AND_UPDATE_LUTS, display_kind::plain,
     record_kind::none, left_kind::table, 0, "384 blocks up to 1023", kNoTable},
    {"0x2CA, table calibration", kLookupTableMaximum, JOB_TASK_CALIBRATE, display_kind::plain, record_kind::none,
     left_kind::table, 0, "0 blocks up to 0, a table to follow", kNoTable},
    {"0x2CA, Restore Calibration", kLookupTableMaximum, JOB_TASK_RESTORE_CALIBRATION_SETTINGS, display_kind::plain,
     record_kind::table, left_kind::table, 0, "96 blocks up to 4080", kNoTable},
    {"0x2CA, Update LUTs", kLookupTableMaximum, JOB_TASK_UPDATE_LUTS, display_kind::plain, record_kind::table,
     left_kind::table, 0, "96 blocks up to 4080", kNoTable},
    {"0x2CA, test table", kLookupTableMaximum, JOB_TASK_INITIALIZE_AND_UPDATE_LUTS, display_kind::plain,
     record_kind::none, left_kind::table, 0, "96 blocks up to 4080", kNoTable},
    // The engine, its switch and its levels.
    {"0x1147, table calibration", kEngineSwitch, JOB_TASK_CALIBRATE, display_kind::engine_off, record_kind::none,
     left_kind::writes, 0, "10", ""},
    {"0x1147, Measure primaries", kEngineSwitch, JOB_TASK_MEASURE_PRIMARIES, display_kind::engine_off,
     record_kind::none, left_kind::writes, 0, "10", ""},
    {"0x1147, Restore Calibration", kEngineSwitch, JOB_TASK_RESTORE_CALIBRATION_SETTINGS, display_kind::engine_off,
     record_kind::table, left_kind::writes, 0, "10", ""},
    {"0x1147, Verify", kEngineSwitch, JOB_TASK_CHECK_CAPABILITIES, display_kind::engine_off, record_kind::checked,
     left_kind::check, 0, "engine 0, corners 1", "engine 1, corners 1"},
    {"0x1147, Initialize", kEngineSwitch, JOB_TASK_INITIALIZE_DISPLAY, display_kind::engine_off, record_kind::none,
     left_kind::writes, 0, "10", ""},
    {"0x1147, Initialize through the engine", kEngineSwitch, JOB_TASK_INITIALIZE_DISPLAY_ENGINE,
     display_kind::engine_off, record_kind::none, left_kind::writes, kNoEngine, "", ""},
    {"0x1147, test table", kEngineSwitch, JOB_TASK_INITIALIZE_AND_UPDATE_LUTS, display_kind::engine_off,
     record_kind::none, left_kind::writes, 0, "", ""},
    {"0x1192, table calibration", 0x1192, JOB_TASK_CALIBRATE, display_kind::engine_off, record_kind::none,
     left_kind::writes, 0, "10", ""},
    {"0x1192, Measure primaries", 0x1192, JOB_TASK_MEASURE_PRIMARIES, display_kind::engine_off, record_kind::none,
     left_kind::writes, 0, "10", ""},
    {"0x1192, Restore Calibration", 0x1192, JOB_TASK_RESTORE_CALIBRATION_SETTINGS, display_kind::engine_off,
     record_kind::table, left_kind::writes, 0, "10", ""},
    {"0x1192, Verify", 0x1192, JOB_TASK_CHECK_CAPABILITIES, display_kind::engine_off, record_kind::checked,
     left_kind::check, 0, "engine 0, corners 1", "engine 1, corners 1"},
    {"0x1192, Initialize through the engine", 0x1192, JOB_TASK_INITIALIZE_DISPLAY_ENGINE, display_kind::engine_off,
     record_kind::none, left_kind::writes, kNoEngine, "", ""},
    // The corners.
    {"0x11C7, Verify", kCornerSelect, JOB_TASK_CHECK_CAPABILITIES, display_kind::plain, record_kind::checked,
     left_kind::check, 0, "engine 0, corners 0", "engine 1, corners 1"},
    {"0x11C7, Measure", kCornerSelect, JOB_TASK_MEASURE, display_kind::engine_on, record_kind::none, left_kind::writes,
     0, "1017", ""},
};

struct answer_row
{
    const char *name;
    read_answer answer;
    int status; // the read's own; 0: the display answered
};

const answer_row kAnswers[] = {
    {"answered unsupported", read_answer::unsupported, 0},
    {"error answer", read_answer::refused, link_status::kRefused},
    {"damaged reply", read_answer::spoilt_check, link_status::kBadCheckByte},
    {"no answer", read_answer::silent, link_status::kNoByte},
};

QString hex(int code)
{
    return QString::number(code, 16).toUpper();
}

} // namespace

class tst_unanswered_support_reads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_wall.start(); }
    void cleanupTestCase() { m_wall.stop(); }
    void init()
    {
        m_wall.reset([](sim_display &d, bool) {
            d.refused_reads = {};
            d.lut = sim_lut_memory();
            d.controls.force(kPatchGenerator, 1);
            d.controls.force(kEnginePatchGenerator, 1);
            d.controls.force(kEngineSwitch, kEngineOff);
            d.controls.force(kBrightness, 50);
        });
    }

    void each_question_in_each_task_data()
    {
        add_case_answer_rows(kCases, kAnswers, "answer_index");
    }
    void each_question_in_each_task()
    {
        QFETCH(int, case_index);
        QFETCH(int, answer_index);
        const asked_case &c = kCases[case_index];
        const answer_row &a = kAnswers[answer_index];
        wall_task_fixture &f = *m_wall.fixture;
        const int display = prepare(c);
        QVERIFY(display >= 0);
        f.wall().refuse_reads(display, static_cast<quint16>(c.code), a.answer);
        if (a.answer == read_answer::silent)
            wait_service::set_io_timeout_floor_ms(plain_and_engine_wall::kSilentFloorMs);
        const auto run = f.run(f.job(display, {c.task}));
        expect_answering_displays();

        QVERIFY(run->finished());
        QCOMPARE(left(c, display, run->result()),
                 QString::fromLatin1(a.status == 0 ? c.unsupported_left : c.failed_left));
        const int result = a.status == 0 ? c.unsupported_result : a.status;
        QCOMPARE(run->error_code(), result);
        if (result != 0)
            QCOMPARE(run->result().job_parameters.error_text, error_code_text(result));
    }

    // A stop that refuses the question's second read ends the task as
    // stopped, with nothing more sent: the refused read is no display
    // without the control, and nothing that depends on it goes out (not
    // even a patch switched off that the task never switched on).
    void a_stop_at_the_question_sends_nothing_more_data()
    {
        QTest::addColumn<int>("case_index");
        QTest::addColumn<QByteArray>("held"); // the question's first read, whose reply the stop comes at
        const auto index_of = [](const char *name) {
            const auto found = std::find_if(std::begin(kCases), std::end(kCases),
                                            [name](const asked_case &c) { return qstrcmp(c.name, name) == 0; });
            return int(found - std::begin(kCases));
        };
        QTest::newRow("Restore Calibration, the engine")
            << index_of("0x1192, Restore Calibration") << QByteArray("C1147");
        QTest::newRow("Verify, the engine") << index_of("0x1192, Verify") << QByteArray("C1147");
        QTest::newRow("Update LUTs, the table") << index_of("0x2CA, Update LUTs") << QByteArray("C02F9");
    }
    void a_stop_at_the_question_sends_nothing_more()
    {
        QFETCH(int, case_index);
        QFETCH(QByteArray, held);
        const asked_case &c = kCases[case_index];
        wall_task_fixture &f = *m_wall.fixture;
        const int display = prepare(c);
        QVERIFY(display >= 0);
        wait_service::set_io_timeout_floor_ms(plain_and_engine_wall::kHeldReplyFloorMs);
        const auto run = f.stop_at_held_reply(f.job(display, {c.task}), display,
                                              [held](const sim_display &d) { return d.last_request == held; });
        expect_answering_displays();

        QVERIFY(run->finished());
        QCOMPARE(run->error_code(), int(JOB_RESULT_STOPPED));
        const QList<QByteArray> frames = f.frames(display);
        QCOMPARE(frames.count(held), 1);
        QCOMPARE(frames.mid(frames.indexOf(held) + 1), QList<QByteArray>());
        if (c.left == left_kind::check)
            QCOMPARE(left(c, display, run->result()), QString::fromLatin1(c.failed_left));
    }

private:
    // The display of |c| with its record, preferences and sensor; its handle.
    int prepare(const asked_case &c)
    {
        wall_task_fixture &f = *m_wall.fixture;
        const int display = c.display == display_kind::plain ? m_wall.plain : m_wall.engine;
        if (c.display == display_kind::engine_on)
            f.wall().with_display(display, [](sim_display &d) { d.controls.force(kEngineSwitch, kEngineOn); });
        CPreferences &preferences = *f.controller().controller().getPreferences();
        preferences.SetUseQuillonEngine(c.display != display_kind::plain);
        preferences.SetCalibrationMethod(0);
        preferences.SetBrightnessControlMode(0);
        preferences.SetCalibrationSteps(kGreySteps);
        if (c.record != record_kind::none) {
            monitor_tracker_item item(QString::fromLatin1(model_of(display)), serial_of(display));
            static_cast<CAdjustValue &>(item) = table_calibration::linear_response_record();
            if (c.record == record_kind::checked) {
                item.SetCapabilityWordA(1);
                item.SetCapabilityFlags(1);
            }
            f.controller().records().SetAdjustValue(item);
        }
        if (!f.place_sensor(display))
            return -1;
        return display;
    }

    QByteArray model_of(int display)
    {
        return m_wall.fixture->wall().with_display(display, [](sim_display &d) { return d.model_name; });
    }
    QString serial_of(int display)
    {
        return QString::fromLatin1(
            m_wall.fixture->wall().with_display(display, [](sim_display &d) { return d.serial_number; }));
    }

    QString left(const asked_case &c, int display, const job_list_item &result)
    {
        wall_task_fixture &f = *m_wall.fixture;
        switch (c.left) {
        case left_kind::table: {
            const QList<QByteArray> frames = f.frames(display);
            const int blocks = int(std::count_if(frames.cbegin(), frames.cend(),
                                                 [](const QByteArray &frame) { return frame.startsWith("AC205"); }));
            const QVector<int> table =
                f.wall().with_display(display, [](sim_display &d) { return d.lut.table(sim_lut_memory::kCells); });
            QString text =
                QStringLiteral("%1 blocks up to %2").arg(blocks).arg(*std::max_element(table.cbegin(), table.cend()));
            if (result.job_parameters.follow_up_lut_update != 0)
                text += QStringLiteral(", a table to follow");
            return text;
        }
        case left_kind::writes: {
            QStringList written;
            for (int code : kWatchedWrites) {
                if (!f.writes(display, code).isEmpty())
                    written << hex(code);
            }
            return written.join(QLatin1Char(' '));
        }
        case left_kind::check: {
            monitor_tracker_item item(QString::fromLatin1(model_of(display)), serial_of(display));
            f.controller().records().GetAdjustValue(item);
            return QStringLiteral("engine %1, corners %2").arg(item.engine_capability_word).arg(item.capability_flags);
        }
        }
        return QString();
    }

    plain_and_engine_wall m_wall;
};

QTEST_GUILESS_MAIN(tst_unanswered_support_reads)
#include "tst_unanswered_support_reads.moc"
