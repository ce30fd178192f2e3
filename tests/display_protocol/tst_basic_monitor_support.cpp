// The questions whether a display has a control, asked of one simulated
// display that has every control asked about: an answer ("supported" or
// "not supported") is 0 with what the display said; a read that failed
// (an error answer, a damaged reply, none at all, a stop) is its own status,
// never a display without the control.
#include "display_protocol/basic_monitor.h"
#include "display_protocol/control_codes.h"
#include "display_protocol/link_status.h"
#include "display_protocol/wait_service.h"
#include "tests/display_protocol/monitor_fixture.h"

#include <QtTest>

namespace {

using namespace control_code;
using read_answer = sim_display::read_refusal::answer_kind;

const QString kAddress = loopback_block::address(1);
const QByteArray kEngineModel = "VW-5540QE"; // 768 entries up to 1023, the engine, the corners
// A silent display is waited for this long (real time) per request.
constexpr qint64 kSilentFloorMs = 100;

// How the display meets the reads of the control asked about.
enum answer : int { kAnswered = -1, kStoppedFirst = -2 };

// One question: its answer as "yes" or "no", or empty when it gave none.
using question = int (*)(basic_monitor &, QString &);

QString yes_no(bool has)
{
    return has ? QStringLiteral("yes") : QStringLiteral("no");
}

int ask_table_form(basic_monitor &m, QString &has)
{
    int entries = 0, max = 0;
    const int status = m.get_lut_size(entries, max);
    if (status == 0)
        has = yes_no(entries == 768);
    return status;
}

int ask_table_maximum(basic_monitor &m, QString &has)
{
    int entries = 0, max = 0;
    const int status = m.get_lut_size(entries, max);
    if (status == 0)
        has = yes_no(max == 1023);
    return status;
}

template <int (basic_monitor::*Ask)(bool &)>
int ask(basic_monitor &m, QString &has)
{
    bool supported = false;
    const int status = (m.*Ask)(supported);
    if (status == 0)
        has = yes_no(supported);
    return status;
}

int ask_procedure(basic_monitor &m, QString &has)
{
    const int status = m.is_vcp_1017_supported();
    if (status == 0 || status == basic_monitor::kProcedureNotSupported) {
        has = yes_no(status == 0);
        return 0;
    }
    return status;
}

struct question_row
{
    const char *name;
    int code;
    question ask;
};

const question_row kQuestions[] = {
    {"table form (0x2F9)", kShortLookupTable, &ask_table_form},
    {"table maximum (0x2CA)", kLookupTableMaximum, &ask_table_maximum},
    {"engine switch (0x1147)", kEngineSwitch, &ask<&basic_monitor::supports_vcp_1147_and_1192>},
    {"engine levels (0x1192)", 0x1192, &ask<&basic_monitor::supports_vcp_1147_and_1192>},
    {"engine procedure (0x1017)", kEngineProcedure, &ask_procedure},
    {"corner select (0x11C7)", kCornerSelect, &ask<&basic_monitor::supports_corner_uniformity>},
    {"control 0x2F8", kVcp2F8, &ask<&basic_monitor::supports_vcp_2f8>},
};

} // namespace

class tst_basic_monitor_support : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        wait_service::set_time_scale(0.0);
        expect_answering_displays();
    }

    void a_failed_read_is_no_answer_data()
    {
        QTest::addColumn<int>("question_index");
        QTest::addColumn<int>("reads");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("has");
        const struct
        {
            const char *name;
            int reads;
            int status;
            const char *has;
        } answers[] = {
            {"answered", kAnswered, 0, "yes"},
            {"answered unsupported", read_answer::unsupported, 0, "no"},
            {"error answer", read_answer::refused, link_status::kRefused, ""},
            {"damaged reply", read_answer::spoilt_check, link_status::kBadCheckByte, ""},
            {"no answer", read_answer::silent, link_status::kNoByte, ""},
            {"stopped", kStoppedFirst, link_status::kStopped, ""},
        };
        for (int q = 0; q < int(std::size(kQuestions)); ++q) {
            for (const auto &a : answers)
                QTest::addRow("%s, %s", kQuestions[q].name, a.name)
                    << q << a.reads << a.status << QString::fromLatin1(a.has);
        }
    }
    void a_failed_read_is_no_answer()
    {
        QFETCH(int, question_index);
        QFETCH(int, reads);
        QFETCH(int, status);
        QFETCH(QString, has);
        const question_row &q = kQuestions[question_index];
        monitor_fixture m(kAddress, kEngineModel);
        QVERIFY_FIXTURE(m);
        m.display([](sim_display &d) { d.controls.set(kVcp2F8, 0, 1); });
        if (reads >= 0)
            m.fx.wall.refuse_reads(m.fx.display, static_cast<quint16>(q.code), read_answer(reads));
        if (reads == read_answer::silent)
            wait_service::set_io_timeout_floor_ms(kSilentFloorMs);
        if (reads == kStoppedFirst)
            m.monitor.stop_job();
        QString answer;
        const int asked = q.ask(m.monitor, answer);
        expect_answering_displays();
        QCOMPARE(asked, status);
        QCOMPARE(answer, has);
    }
};

QTEST_GUILESS_MAIN(tst_basic_monitor_support)
#include "tst_basic_monitor_support.moc"
