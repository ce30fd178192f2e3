/*
 * Tests checkForSoftwareUpdates, which is given an update_init_info holding a list of addresses,
 * asks them over HTTP and signals completion_message with a message and a kind. The rows expect
 * kind 1 for a newer build, 2 for up to date, and 3 with the "unreachable: " message and a reason.
 * init creates a fresh loopback_http_server for each test and cleanup deletes it. That server
 * serves canned descriptions or stays silent, and it records requests and open connections. A
 * refusing_port gives an address where nothing listens, and endless_http_server sends answers that
 * never end. run drives one batch to its signal, and initTestCase shortens the transfer time-out
 * for every test.
 */
#include "display_protocol/wait_service.h"
#include "endless_http_server.h"
#include "loopback_http_server.h"
#include "shell/version_text.h"
#include "tests/support/refusing_port.h"
#include "update_check/checkForSoftwareUpdates.h"
#include "update_check/update_description.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The message templates are short and fixed so that rows can compare whole messages. One row
// expects "new v210301", so the version fills %1 and the other placeholders add nothing for these
// descriptions.
update_init_info test_info(const QList<QUrl> &addresses)
{
    update_init_info info;
    // Descriptions naming 210208 are "up to date"; higher builds such as 210301 or 210400 are
    // newer.
    info.current_build = 210208;
    info.up_to_date_message = QStringLiteral("up to date");
    info.error_message = QStringLiteral("unreachable: %1");
    info.update_message = QStringLiteral("new %1%2%3%4");
    info.change_section = QStringLiteral("%1");
    for (const QUrl &address : addresses)
        info.addresses.append(address.toString());
    return info;
}

QByteArray description(int build)
{
    // For example, description(210301) gives the platform token line, then "VERSION=v210301" and
    // "BUILD=210301", each line ending in a newline.
    return "PLATFORM=" + QByteArray(kUpdatePlatformToken) + "\nVERSION=v" + QByteArray::number(build) +
           "\nBUILD=" + QByteArray::number(build) + "\n";
}

// A description of |size| bytes naming a newer build, padded with comment lines.
QByteArray padded_description(int size)
{
    // Starts from a description of build 210301, so an accepted padded text reports a newer build
    // (kind 1).
    QByteArray text = description(210301);
    while (text.size() < size)
        text += QByteArray(qMin(63, size - text.size() - 1), 'x') + "\n";
    // Trims any overshoot, so the text is exactly |size| bytes.
    return text.left(size);
}

// Whether |message| is the error message with a reason that holds |reason|.
bool names_reason(const QString &message, const QString &reason)
{
    const QString prefix = QStringLiteral("unreachable: ");
    // Requires some text after the prefix. An empty |reason| therefore accepts any non-empty
    // reason, which the "not an address" row relies on.
    return message.startsWith(prefix) && message.size() > prefix.size() && message.contains(reason);
}

// The ended check's table: a server that accepts the request and never answers.
constexpr int kSilent = -1;

// Stays at count 0 with an empty message when no signal arrives within the wait.
struct completion
{
    int count = 0;
    QString message;
    int kind = 0;
};

// Runs one batch to its end and counts the messages it gave, also those that
// would come late.
completion run(checkForSoftwareUpdates &checker, const update_init_info &info)
{
    // The spy records from its construction, so it also catches a signal emitted inside execute.
    QSignalSpy spy(&checker, &checkForSoftwareUpdates::completion_message);
    checker.execute(info);
    completion result;
    // A batch that never signals leaves count at 0, which the callers' count checks report.
    if (!spy.wait(10000))
        return result;
    // Keeps the event loop running briefly, so that a second, late emission would raise count
    // above the 1 the tests expect.
    QTest::qWait(50);
    result.count = spy.count();
    // Reads the first emission: its message first, then its kind.
    result.message = spy.first().at(0).toString();
    result.kind = spy.first().at(1).toInt();
    return result;
}

} // namespace

class tst_update_check : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void names_invalid_domain_data();
    void names_invalid_domain();
    void one_server_data();
    void one_server();
    void user_agent_data();
    void user_agent();
    void later_address_answers_data();
    void later_address_answers();
    void every_address_failing_completes_once_data();
    void every_address_failing_completes_once();
    void description_size_limit_data();
    void description_size_limit();
    void silent_server_times_out();
    void ended_check_closes_its_connection_data();
    void ended_check_closes_its_connection();
    void batches_in_a_row();
    void second_check_while_one_runs();

private:
    // Replaced before every test function and every data row, so answers, recorded requests and
    // connection counts never carry over.
    loopback_http_server *m_server = nullptr;
    // Lives for the whole test object and gives addresses on which connections are refused.
    refusing_port m_refusing;
};

void tst_update_check::initTestCase()
{
    // The transfer time-out becomes a fraction of a second, but never less
    // than two seconds: a server starved on a busy machine is not silent.
    wait_service::set_time_scale(0.02);
    wait_service::set_io_timeout_floor_ms(2000);
}

void tst_update_check::init()
{
    // Deleted explicitly in cleanup rather than left to the parent, so each row starts with a new
    // server.
    m_server = new loopback_http_server(this);
    QVERIFY(m_server->listen());
}

void tst_update_check::cleanup()
{
    delete m_server;
    m_server = nullptr;
}

void tst_update_check::names_invalid_domain_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("invalid");

    // Only a last label of "invalid" counts, regardless of case or a trailing dot. The same text
    // as a first label or inside a label does not.
    QTest::newRow("update service") << QStringLiteral("https://updates.tessaline.invalid/v.txt") << true;
    QTest::newRow("bare, upper case") << QStringLiteral("http://INVALID/v.txt") << true;
    QTest::newRow("trailing dot") << QStringLiteral("http://a.invalid./v.txt") << true;
    QTest::newRow("invalid as a label") << QStringLiteral("http://invalid.example/v.txt") << false;
    QTest::newRow("suffix of a label") << QStringLiteral("http://notinvalid/v.txt") << false;
    QTest::newRow("loopback") << QStringLiteral("http://127.0.0.1:8080/v.txt") << false;
}

void tst_update_check::names_invalid_domain()
{
    QFETCH(QString, address);
    QFETCH(bool, invalid);
    // The global qualifier reaches the free function rather than the test slot of the same name.
    QCOMPARE(::names_invalid_domain(QUrl(address)), invalid);
}

void tst_update_check::one_server_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");

    // Kind 1 reports the description's VERSION text, and kind 2 gives the fixed up-to-date
    // message.
    QTest::newRow("newer build") << 200 << description(210301) << 1 << QStringLiteral("new v210301");
    QTest::newRow("same build") << 200 << description(210208) << 2 << QStringLiteral("up to date");
    // A failure names its reason.
    QTest::newRow("no build") << 200 << QByteArray("PLATFORM=WINDOWS\nVERSION=2\n") << 3
                              << QStringLiteral("No version in the answer");
    QTest::newRow("other platform") << 200 << QByteArray("PLATFORM=LINUX\nBUILD=210301\n") << 3
                                    << QStringLiteral("No version in the answer");
    // A status other than 200 fails the address even though its body names a newer build.
    QTest::newRow("not found") << 404 << description(210301) << 3 << QStringLiteral("server replied");
    QTest::newRow("server error") << 500 << description(210301) << 3 << QStringLiteral("server replied");
}

void tst_update_check::one_server()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QFETCH(QString, message);

    m_server->answer(QStringLiteral("/v.txt"), body, status);
    checkForSoftwareUpdates checker;
    const completion done = run(checker, test_info({m_server->url(QStringLiteral("/v.txt"))}));
    QCOMPARE(done.count, 1);
    QCOMPARE(done.kind, kind);
    // Failures are matched by content, since their message holds the prefix followed by a reason
    // text.
    if (kind == kUpdateServerUnreachable)
        QVERIFY2(names_reason(done.message, message), qPrintable(done.message));
    else
        QCOMPARE(done.message, message);
    // One request per address, and that request asks the server to close the connection after
    // answering.
    QCOMPARE(m_server->request_count(), 1);
    QCOMPARE(m_server->request_header(0, "Connection"), QByteArray("close"));
}

void tst_update_check::user_agent_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("header");

    QTest::newRow("plain") << QStringLiteral("Windows 10") << QByteArray("Mozilla/5.0 (Windows 10)");
    // Double quotes are removed and the ends trimmed: " \"Windows\" 10\" " becomes "Windows 10",
    // wrapped in "Mozilla/5.0 (...)".
    QTest::newRow("quotes removed, trimmed") << QStringLiteral(" \"Windows\" 10\" ")
                                             << QByteArray("Mozilla/5.0 (Windows 10)");
    QTest::newRow("the program's own")
        << make_update_init_info().user_agent
        << QByteArray("Mozilla/5.0 (" + make_update_init_info().user_agent.toLocal8Bit() + ")");
}

void tst_update_check::user_agent()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, header);

    m_server->answer(QStringLiteral("/v.txt"), description(210208));
    update_init_info info = test_info({m_server->url(QStringLiteral("/v.txt"))});
    info.user_agent = text;
    checkForSoftwareUpdates checker;
    QCOMPARE(run(checker, info).kind, 2);
    QCOMPARE(m_server->request_header(0, "User-Agent"), header);
    // The program's own agent text must carry its version.
    if (text == make_update_init_info().user_agent)
        QVERIFY(header.contains(version_text().toLocal8Bit()));
}

void tst_update_check::later_address_answers_data()
{
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("backup");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");

    // "refused": nothing listens; "invalid": the update service's reserved name.
    QTest::newRow("primary refused, backup newer") << "refused" << "/new" << 1 << "new v210301";
    // The reserved name fails, and the backup address is still asked.
    QTest::newRow("primary invalid, backup newer") << "invalid" << "/new" << 1 << "new v210301";
    // A failing first address, whether by status or by content, does not stop the backup from
    // being asked.
    QTest::newRow("primary not found, backup same") << "/missing" << "/same" << 2 << "up to date";
    QTest::newRow("primary without build, backup same") << "/empty" << "/same" << 2 << "up to date";
    // Even when the first address already names a newer build, the second is asked, and the higher
    // build of the two is reported whatever their order.
    QTest::newRow("both answer, higher build wins") << "/new" << "/newer" << 1 << "new v210400";
    QTest::newRow("both answer, higher build first") << "/newer" << "/new" << 1 << "new v210400";
}

void tst_update_check::later_address_answers()
{
    QFETCH(QString, primary);
    QFETCH(QString, backup);
    QFETCH(int, kind);
    QFETCH(QString, message);

    m_server->answer(QStringLiteral("/new"), description(210301));
    m_server->answer(QStringLiteral("/newer"), description(210400));
    m_server->answer(QStringLiteral("/same"), description(210208));
    // An empty body, so that address gives no build.
    m_server->answer(QStringLiteral("/empty"), QByteArray());
    // Turns a row's name into an address: "refused" and "invalid" are special, and anything else
    // is a path on the loopback server.
    const auto address = [this](const QString &name) {
        if (name == QLatin1String("refused"))
            return m_refusing.url(QStringLiteral("/v.txt"));
        if (name == QLatin1String("invalid"))
            return QUrl(QStringLiteral("http://updates.tessaline.invalid/v.txt"));
        return m_server->url(name);
    };

    checkForSoftwareUpdates checker;
    const completion done = run(checker, test_info({address(primary), address(backup)}));
    QCOMPARE(done.count, 1);
    QCOMPARE(done.kind, kind);
    QCOMPARE(done.message, message);
}

void tst_update_check::every_address_failing_completes_once_data()
{
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QString>("reason");

    // Even an empty address list ends with exactly one message and its own reason.
    QTest::newRow("no address") << QStringList() << "No update address to ask";
    QTest::newRow("two invalid") << QStringList{QStringLiteral("https://updates.tessaline.invalid/v.txt"),
                                                QStringLiteral("https://updates-backup.tessaline.invalid/v.txt")}
                                 << "Host updates.tessaline.invalid not found";
    QTest::newRow("refused") << QStringList{m_refusing.url(QStringLiteral("/v")).toString()}
                             << "refused";
    // "::" cannot be asked at all, and the empty reason only demands that some reason is given.
    QTest::newRow("not an address") << QStringList{QStringLiteral("::")} << "";
    // Both addresses answer, but neither gives a build for this platform.
    QTest::newRow("no build anywhere") << QStringList{QStringLiteral("/empty"), QStringLiteral("/other")}
                                       << "No version in the answer";
}

void tst_update_check::every_address_failing_completes_once()
{
    QFETCH(QStringList, addresses);
    QFETCH(QString, reason);

    m_server->answer(QStringLiteral("/empty"), QByteArray("PLATFORM=WINDOWS\n"));
    m_server->answer(QStringLiteral("/other"), QByteArray("PLATFORM=MAC\nBUILD=210301\n"));
    update_init_info info = test_info({});
    for (const QString &address : addresses)
        info.addresses.append(address.startsWith(QLatin1Char('/')) ? m_server->url(address).toString() : address);

    checkForSoftwareUpdates checker;
    const completion done = run(checker, info);
    QCOMPARE(done.count, 1);
    QCOMPARE(done.kind, 3);
    QVERIFY2(names_reason(done.message, reason), qPrintable(done.message));
}

void tst_update_check::description_size_limit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("with_backup");
    QTest::addColumn<int>("kind");

    // At exactly kMaxDescriptionBytes the padded description still yields its newer build (kind
    // 1); one byte more refuses it (kind 3).
    const int limit = int(checkForSoftwareUpdates::kMaxDescriptionBytes);
    QTest::newRow("at the limit") << limit << false << 1;
    QTest::newRow("one byte over") << limit + 1 << false << 3;
    QTest::newRow("a megabyte") << 1024 * 1024 << false << 3;
    // The refused primary's newer build is ignored, and the backup's same build gives kind 2.
    QTest::newRow("oversized primary, backup answering") << 1024 * 1024 << true << 2;
}

void tst_update_check::description_size_limit()
{
    QFETCH(int, size);
    QFETCH(bool, with_backup);
    QFETCH(int, kind);

    m_server->answer(QStringLiteral("/big"), padded_description(size));
    m_server->answer(QStringLiteral("/same"), description(210208));
    QList<QUrl> addresses{m_server->url(QStringLiteral("/big"))};
    if (with_backup)
        addresses.append(m_server->url(QStringLiteral("/same")));

    checkForSoftwareUpdates checker;
    const completion done = run(checker, test_info(addresses));
    QCOMPARE(done.count, 1);
    QCOMPARE(done.kind, kind);
    if (kind == kUpdateServerUnreachable)
        QVERIFY2(names_reason(done.message, QStringLiteral("larger than")), qPrintable(done.message));
}

void tst_update_check::silent_server_times_out()
{
    // This path accepts the request and never answers it.
    m_server->stay_silent(QStringLiteral("/silent"));
    m_server->answer(QStringLiteral("/new"), description(210301));
    checkForSoftwareUpdates checker;

    // With the scale of 0.02 and the floor of 2000 ms set in initTestCase, this waits at least two
    // seconds.
    const completion alone = run(checker, test_info({m_server->url(QStringLiteral("/silent"))}));
    QCOMPARE(alone.count, 1);
    QCOMPARE(alone.kind, 3);
    QCOMPARE(alone.message, QStringLiteral("unreachable: The server did not answer in time"));

    // The same object is used again: the silent primary times out, and the backup then reports a
    // newer build.
    const completion with_backup = run(
        checker, test_info({m_server->url(QStringLiteral("/silent")), m_server->url(QStringLiteral("/new"))}));
    QCOMPARE(with_backup.count, 1);
    QCOMPARE(with_backup.kind, 1);

    // The window may go while a server keeps it waiting.
    auto *abandoned = new checkForSoftwareUpdates;
    // This checker is deleted while its request still waits. The short wait afterwards lets any
    // events queued for it run before the test ends.
    abandoned->execute(test_info({m_server->url(QStringLiteral("/silent"))}));
    QTRY_COMPARE(m_server->request_count(), 3);
    delete abandoned;
    QTest::qWait(50);
}

void tst_update_check::ended_check_closes_its_connection_data()
{
    QTest::addColumn<int>("answer");     // endless_http_server::answer_kind; kSilent: no answer at all
    QTest::addColumn<bool>("abandoned"); // the checker goes before the answer ends
    QTest::addColumn<QString>("reason");

    // Each row pairs an endless answer with the bound that should stop it, named by a fragment of
    // the expected reason.
    QTest::newRow("one endless chunk, size limit") << int(endless_http_server::kOneEndlessChunk) << false
                                                   << "larger than";
    QTest::newRow("small chunks, size limit") << int(endless_http_server::kSmallChunks) << false << "larger than";
    QTest::newRow("no length, size limit") << int(endless_http_server::kNoLength) << false << "larger than";
    QTest::newRow("huge length, size limit") << int(endless_http_server::kHugeLength) << false << "larger than";
    QTest::newRow("endless headers, header limit") << int(endless_http_server::kEndlessHeaders) << false
                                                   << "header";
    QTest::newRow("silent server, time-out") << kSilent << false << "did not answer in time";
    QTest::newRow("one endless chunk, checker goes") << int(endless_http_server::kOneEndlessChunk) << true << "";
    QTest::newRow("small chunks, checker goes") << int(endless_http_server::kSmallChunks) << true << "";
    QTest::newRow("silent server, checker goes") << kSilent << true << "";
}

// However a check ends, its connection is closed and nothing more of the
// answer is read: a server that never stops sending would otherwise keep a
// processor busy and the memory growing, and the next check would wait
// behind it.
void tst_update_check::ended_check_closes_its_connection()
{
    QFETCH(int, answer);
    QFETCH(bool, abandoned);
    QFETCH(QString, reason);

    // Created only for the flooding rows; the silent rows use the loopback server's silent path.
    std::unique_ptr<endless_http_server> flood;
    if (answer != kSilent) {
        flood = std::make_unique<endless_http_server>(endless_http_server::answer_kind(answer));
        QVERIFY(flood->listening());
    }
    m_server->stay_silent(QStringLiteral("/silent"));
    m_server->answer(QStringLiteral("/same"), description(210208));
    const QUrl address = flood ? flood->url(QStringLiteral("/v.txt")) : m_server->url(QStringLiteral("/silent"));
    const auto open_connections = [&] { return flood ? flood->open_connections() : m_server->open_connections(); };
    // For a silent server, an accepted connection shows only as an open one, so the open count
    // stands in.
    const auto accepted = [&] { return flood ? flood->accepted() : m_server->open_connections(); };

    auto checker = std::make_unique<checkForSoftwareUpdates>();
    if (abandoned) {
        // An endless answer may already be refused by then: its connection
        // is closed all the same.
        checker->execute(test_info({address}));
        // Waits until the connection exists, so the checker goes while its answer is still under
        // way.
        QTRY_COMPARE(accepted(), 1);
        // The assignment creates the new checker first and then destroys the old one with its
        // pending check.
        checker = std::make_unique<checkForSoftwareUpdates>();
    } else {
        const completion refused = run(*checker, test_info({address}));
        QCOMPARE(refused.count, 1);
        QCOMPARE(refused.kind, 3);
        QVERIFY2(names_reason(refused.message, reason), qPrintable(refused.message));
    }
    // Closed, not only left unread: the endless server sees a write fail.
    QTRY_COMPARE_WITH_TIMEOUT(open_connections(), 0, 5000);

    // The next check, by the same or the replacement checker, must reach the loopback server
    // exactly once more and end normally, not wait behind the ended check.
    const int asked = m_server->request_count();
    QCOMPARE(run(*checker, test_info({m_server->url(QStringLiteral("/same"))})).kind, 2);
    QCOMPARE(m_server->request_count(), asked + 1);
}

void tst_update_check::batches_in_a_row()
{
    m_server->answer(QStringLiteral("/same"), description(210208));
    m_server->answer(QStringLiteral("/new"), description(210301));
    checkForSoftwareUpdates checker;

    // One object serves check after check.
    QCOMPARE(run(checker, test_info({m_server->url(QStringLiteral("/same"))})).kind, 2);
    QCOMPARE(run(checker, test_info({m_server->url(QStringLiteral("/new"))})).kind, 1);

    // A check started while one runs joins it: one message for both.
    QSignalSpy spy(&checker, &checkForSoftwareUpdates::completion_message);
    // Both calls come before the event loop runs, so the second one arrives while the first batch
    // is running.
    checker.execute(test_info({m_server->url(QStringLiteral("/same"))}));
    checker.execute(test_info({m_server->url(QStringLiteral("/new"))}));
    QVERIFY(spy.wait(10000));
    QTest::qWait(50);
    QCOMPARE(spy.count(), 1);
    // The single message reports kind 1, the newer build from the second call's address, so the
    // joined batch asked both addresses.
    QCOMPARE(spy.first().at(1).toInt(), 1);
}

// Asked again while a server keeps the first check waiting (as by a
// second click on the menu), the check holds one connection and ends once.
void tst_update_check::second_check_while_one_runs()
{
    m_server->stay_silent(QStringLiteral("/silent"));
    checkForSoftwareUpdates checker;
    QSignalSpy spy(&checker, &checkForSoftwareUpdates::completion_message);
    const update_init_info info = test_info({m_server->url(QStringLiteral("/silent"))});
    checker.execute(info);
    // Waits until the first request reaches the server, so the second execute comes while that
    // request is waiting.
    QTRY_COMPARE(m_server->request_count(), 1);
    checker.execute(info);
    QVERIFY(spy.wait(10000));
    QTest::qWait(50);
    // The second call adds no message of its own; the one message is the time-out of the first.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toString(), QStringLiteral("unreachable: The server did not answer in time"));
    // Still one request: the second call opened no further connection.
    QCOMPARE(m_server->request_count(), 1);
    // The timed-out connection is closed, not merely left unread.
    QTRY_COMPARE(m_server->open_connections(), 0);
}

// Runs with a core application and its event loop, which the sockets, timers and signal waits
// need, without any GUI.
QTEST_GUILESS_MAIN(tst_update_check)
#include "tst_update_check.moc"
