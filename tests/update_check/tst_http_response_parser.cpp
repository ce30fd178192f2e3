/*
 * Tests an incremental HTTP/1.x response parser. It is fed bytes piece by piece, appends body
 * bytes to a caller's buffer, and returns 0 while the answer is acceptable or a nonzero code once
 * it refuses it: malformed, body too large, header too large, or cut short. answers_data lists
 * streams, each with whether the server closes afterwards and the expected code, completeness,
 * status and body. answers replays each stream whole, split in two at every byte, and byte by byte
 * through parse, which feeds until the first refusal and calls close only if nothing was refused.
 * header_fields checks the status, reason phrase and field list after an interim answer and a
 * folded line.
 */
#include "update_check/http_response_parser.h"

#include <QtTest>

namespace {

// The body limit of every case: small, so that cases can cross it.
constexpr qint64 kLimit = 64;

// The status line alone; each case appends its own header fields and the empty line that ends the
// section.
const QByteArray kOk = "HTTP/1.1 200 OK\r\n";
// Already ends the header section, so a case appends chunk framing directly.
const QByteArray kChunked = kOk + "Transfer-Encoding: chunked\r\n\r\n";

QByteArray with_length(const QByteArray &body)
{
    // For example, "hello" gives "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello".
    return kOk + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// code holds the first nonzero return of feed or close, or 0. complete and status are read after
// the last call. body collects everything feed handed over across all pieces.
struct outcome
{
    int code = 0;
    bool complete = false;
    int status = 0;
    QByteArray body;
};

// Feeds |pieces| until the answer is refused, then reports the close when
// |closes|.
outcome parse(const QList<QByteArray> &pieces, bool closes)
{
    // A fresh parser per replay, so splits of the same stream never share state.
    http_response_parser parser(kLimit);
    outcome result;
    for (const QByteArray &piece : pieces) {
        // The same buffer is passed on every call. The byte-by-byte replays can only reach the
        // expected bodies if feed adds to it rather than replacing it.
        result.code = parser.feed(piece, &result.body);
        // Stops at the first refusal, so no later piece reaches a parser that has already refused.
        if (result.code != 0)
            break;
    }
    // close is called only when the row says the server closes and nothing was refused. An answer
    // whose body runs to the close becomes complete only here.
    if (result.code == 0 && closes)
        result.code = parser.close();
    result.complete = parser.complete();
    result.status = parser.status_code();
    return result;
}

QString describe(const outcome &result)
{
    // The body is cut to 80 bytes to keep warnings short. fromLatin1 prints any byte value.
    return QStringLiteral("code %1, complete %2, status %3, body \"%4\"")
        .arg(result.code)
        .arg(result.complete)
        .arg(result.status)
        .arg(QString::fromLatin1(result.body.left(80)));
}

} // namespace

// Each slot is run by QTest in declaration order. answers is run once per row of answers_data.
class tst_http_response_parser : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void header_fields();
};

void tst_http_response_parser::answers_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<bool>("closes"); // the server closes after the stream
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    // Exactly kLimit bytes, so one more 'b' crosses the body bound.
    const QByteArray limit_body(kLimit, 'b');
    // Each filler line is 112 bytes: 10 of name and colon, 100 of value, and the line end.
    const QByteArray filler = "X-Filler: " + QByteArray(100, 'f') + "\r\n";
    QByteArray many_headers = kOk;
    // Stops at the first size above kMaxHeaderBytes, so many_headers alone already exceeds the
    // header bound before its empty line.
    while (many_headers.size() <= http_response_parser::kMaxHeaderBytes)
        many_headers += filler;

    // Complete answers.
    QTest::newRow("length") << with_length("hello") << false << 0 << true << 200 << QByteArray("hello");
    // Bytes past the declared length are not appended to the body, and they do not refuse the
    // answer.
    QTest::newRow("length, bytes after the answer")
        << with_length("hello") + "tail" << false << 0 << true << 200 << QByteArray("hello");
    QTest::newRow("length zero") << with_length("") << false << 0 << true << 200 << QByteArray();
    QTest::newRow("length at the limit") << with_length(limit_body) << false << 0 << true << 200 << limit_body;
    // A repeated Content-Length is accepted when every value, including those in a comma list,
    // agrees.
    QTest::newRow("length, copies agree")
        << kOk + "Content-Length: 2\r\nContent-Length: 2, 2\r\n\r\nok" << false << 0 << true << 200 << QByteArray("ok");
    // The chunk extension ";name=value" is skipped, and the trailer field after the last chunk is
    // accepted.
    QTest::newRow("chunked") << kChunked + "5\r\nhello\r\n6;name=value\r\n world\r\n0\r\nX-Sum: 1\r\n\r\n"
                             << false << 0 << true << 200 << QByteArray("hello world");
    // "00A " is 10 in hex with a trailing blank, and "000" still counts as the last chunk.
    QTest::newRow("chunked, hex in capitals, blanks, zeros") << kChunked + "00A \r\n0123456789\r\n000\r\n\r\n"
                                                             << false << 0 << true << 200 << QByteArray("0123456789");
    // Two chunks of 0x20 = 32 bytes add up to 64, exactly kLimit, which is still accepted.
    QTest::newRow("chunked at the limit")
        << kChunked + "20\r\n" + limit_body.left(32) + "\r\n20\r\n" + limit_body.left(32) + "\r\n0\r\n\r\n"
        << false << 0 << true << 200 << limit_body;
    // When chunked is the coding, the length of 99 is ignored.
    QTest::newRow("chunked wins over length") << kOk
                                                     + "Content-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n"
                                                       "2\r\nok\r\n0\r\n\r\n"
                                              << false << 0 << true << 200 << QByteArray("ok");
    // With 55 extension bytes the framing still fits. The row with 56 further down is refused, so
    // the bound on framing falls between the two.
    QTest::newRow("chunk framing at the limit") << kChunked + "1;" + QByteArray(55, 'e') + "\r\nb\r\n0\r\n\r\n"
                                                << false << 0 << true << 200 << QByteArray("b");
    // With neither length nor chunked coding, the body runs until the close.
    QTest::newRow("until the close") << kOk + "\r\nsome text" << true << 0 << true << 200 << QByteArray("some text");
    // A non-chunked coding is not decoded: "zz" arrives as sent.
    QTest::newRow("until the close, another coding")
        << kOk + "Transfer-Encoding: gzip\r\n\r\nzz" << true << 0 << true << 200 << QByteArray("zz");
    // The last coding decides: chunked, or the length is the close.
    QTest::newRow("chunked last of the codings") << kOk + "Transfer-Encoding: gzip, chunked\r\n\r\n2\r\nzz\r\n0\r\n\r\n"
                                                 << false << 0 << true << 200 << QByteArray("zz");
    // Codings from separate header lines form one list, and its last entry decides.
    QTest::newRow("chunked last of two headers")
        << kOk + "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nzz\r\n0\r\n\r\n" << false << 0
        << true << 200 << QByteArray("zz");
    // With chunked not last, the framing bytes themselves become the body, read until the close.
    QTest::newRow("chunked before another coding")
        << kOk + "Transfer-Encoding: chunked, gzip\r\n\r\n2\r\nzz\r\n0\r\n\r\n" << true << 0 << true << 200
        << QByteArray("2\r\nzz\r\n0\r\n\r\n");
    // Without the close the answer stays incomplete but is not refused, and the bytes so far are
    // handed over.
    QTest::newRow("until the close, not closed yet")
        << kOk + "\r\nsome" << false << 0 << false << 200 << QByteArray("some");
    // Lines ended by a bare LF are accepted as well as CRLF.
    QTest::newRow("lines ended by LF alone")
        << QByteArray("HTTP/1.1 200 OK\nContent-Length: 2\n\nok") << false << 0 << true << 200 << QByteArray("ok");
    // A line starting with a blank continues the previous field and does not disturb
    // Content-Length.
    QTest::newRow("folded header") << kOk + "X-Long: a\r\n b\r\nContent-Length: 2\r\n\r\nok" << false << 0 << true
                                   << 200 << QByteArray("ok");
    // The 100 answer is passed over, and status_code reports the final 200.
    QTest::newRow("interim answer first")
        << "HTTP/1.1 100 Continue\r\n\r\n" + with_length("ok") << false << 0 << true << 200 << QByteArray("ok");
    // A 204 is complete at the end of its headers, with neither a body nor a close.
    QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << false << 0 << true << 204
                                << QByteArray();
    QTest::newRow("not found, with body") << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone")
                                          << false << 0 << true << 404 << QByteArray("gone");
    // An HTTP/1.0 status line without a reason phrase is accepted.
    QTest::newRow("HTTP/1.0, no reason") << QByteArray("HTTP/1.0 200\r\n\r\nold") << true << 0 << true << 200
                                         << QByteArray("old");
    // 599 is the highest status accepted; "status 600" below is refused.
    QTest::newRow("highest status") << QByteArray("HTTP/1.1 599 Odd\r\nContent-Length: 0\r\n\r\n") << false << 0
                                    << true << 599 << QByteArray();

    // Malformed.
    QTest::newRow("not HTTP") << QByteArray("ICY 200 OK\r\n\r\n") << false << int(kHttpAnswerMalformed) << false << 0
                              << QByteArray();
    // Only HTTP/1.x versions pass. When the status line is refused, status_code stays 0.
    QTest::newRow("HTTP/2 status line") << QByteArray("HTTP/2 200 OK\r\n\r\n") << false << int(kHttpAnswerMalformed)
                                        << false << 0 << QByteArray();
    // The status must have exactly three digits.
    QTest::newRow("status of two digits")
        << QByteArray("HTTP/1.1 20 OK\r\n\r\n") << false << int(kHttpAnswerMalformed) << false << 0 << QByteArray();
    QTest::newRow("status of four digits")
        << QByteArray("HTTP/1.1 2000 OK\r\n\r\n") << false << int(kHttpAnswerMalformed) << false << 0 << QByteArray();
    // Below 100 is no interim answer to pass over.
    QTest::newRow("status 000 before an answer") << "HTTP/1.1 000 X\r\n\r\n" + with_length("ok") << false
                                                 << int(kHttpAnswerMalformed) << false << 0 << QByteArray();
    // Statuses below 100 are refused, not passed over as interim.
    QTest::newRow("status 099") << QByteArray("HTTP/1.1 099 X\r\n\r\n") << false << int(kHttpAnswerMalformed)
                                << false << 0 << QByteArray();
    QTest::newRow("status 600") << QByteArray("HTTP/1.1 600 X\r\nContent-Length: 0\r\n\r\n") << false
                                << int(kHttpAnswerMalformed) << false << 0 << QByteArray();
    // From here on the status line was accepted, so status 200 remains even though the answer is
    // refused.
    QTest::newRow("header without colon")
        << kOk + "Content-Length 2\r\n\r\nok" << false << int(kHttpAnswerMalformed) << false << 200 << QByteArray();
    QTest::newRow("blank in a header name")
        << kOk + "Content Length: 2\r\n\r\nok" << false << int(kHttpAnswerMalformed) << false << 200 << QByteArray();
    // A continuation line with no field before it to continue is refused.
    QTest::newRow("fold before any header") << kOk + " folded\r\n\r\n"
                                            << false << int(kHttpAnswerMalformed) << false << 200 << QByteArray();
    // A Content-Length must be a plain decimal number. Trailing letters, a sign, an empty value or
    // disagreeing copies all refuse the answer.
    QTest::newRow("length not a number") << kOk + "Content-Length: 5x\r\n\r\nhello" << false
                                         << int(kHttpAnswerMalformed) << false << 200 << QByteArray();
    QTest::newRow("negative length") << kOk + "Content-Length: -5\r\n\r\nhello" << false << int(kHttpAnswerMalformed)
                                     << false << 200 << QByteArray();
    QTest::newRow("empty length") << kOk + "Content-Length:\r\n\r\n"
                                  << false << int(kHttpAnswerMalformed) << false << 200 << QByteArray();
    QTest::newRow("lengths disagree") << kOk + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello" << false
                                      << int(kHttpAnswerMalformed) << false << 200 << QByteArray();
    // A value too long for any number is malformed, while the terabyte at the next group is a
    // number and is refused only as too large.
    QTest::newRow("length beyond any number") << kOk + "Content-Length: 99999999999999999999999\r\n\r\n"
                                              << false << int(kHttpAnswerMalformed) << false << 200 << QByteArray();
    // Chunk sizes must be present, unsigned and hex.
    QTest::newRow("chunk size not hex") << kChunked + "xyz\r\n"
                                        << false << int(kHttpAnswerMalformed) << false << 200 << QByteArray();
    QTest::newRow("chunk size empty") << kChunked + "\r\nhello" << false << int(kHttpAnswerMalformed) << false << 200
                                      << QByteArray();
    QTest::newRow("chunk size negative") << kChunked + "-5\r\nhello" << false << int(kHttpAnswerMalformed) << false
                                         << 200 << QByteArray();
    // Sixteen hex digits are refused as malformed, while the eight digits of 7fffffff further down
    // get through to the size bound.
    QTest::newRow("chunk size of 16 digits") << kChunked + "1000000000000000\r\n"
                                             << false << int(kHttpAnswerMalformed) << false << 200 << QByteArray();
    // A size line that never ends is malformed, whereas long lines that do end ("long size lines")
    // count against the body budget.
    QTest::newRow("chunk-size line without end") << kChunked + "5;" + QByteArray(2000, 'e') << false
                                                 << int(kHttpAnswerMalformed) << false << 200 << QByteArray();
    // A data byte where the line end after a chunk belongs refuses the answer. The five bytes
    // already accepted may have been handed over.
    QTest::newRow("chunk longer than its size")
        << kChunked + "5\r\nhelloX\r\n0\r\n\r\n"
        << false << int(kHttpAnswerMalformed) << false << 200 << QByteArray("hello");
    QTest::newRow("chunk without line end")
        << kChunked + "5\r\nhello0\r\n\r\n"
        << false << int(kHttpAnswerMalformed) << false << 200 << QByteArray("hello");

    // Over a bound.
    QTest::newRow("length over the limit")
        << with_length(limit_body + "b") << false << int(kHttpBodyTooLarge) << false << 200 << QByteArray();
    // Refused on the declared length alone, before any of the four body bytes is handed over.
    QTest::newRow("length of a terabyte") << kOk + "Content-Length: 1000000000000\r\n\r\nbbbb" << false
                                          << int(kHttpBodyTooLarge) << false << 200 << QByteArray();
    // Refused on its declared size: the expected empty body means none of its bytes may be handed
    // over.
    QTest::newRow("one chunk that never ends")
        << kChunked + "7fffffff\r\nbbbb" << false << int(kHttpBodyTooLarge) << false << 200 << QByteArray();
    // 32 + 33 = 65 bytes exceeds 64, so the second chunk is refused while the first may already be
    // in the body.
    QTest::newRow("chunks over the limit together")
        << kChunked + "20\r\n" + limit_body.left(32) + "\r\n21\r\n" + limit_body.left(33) + "\r\n0\r\n\r\n"
        << false << int(kHttpBodyTooLarge) << false << 200 << limit_body.left(32);
    // 65 bytes until the close. Up to the 64 that fit may be handed over before the refusal.
    QTest::newRow("until the close, over the limit")
        << kOk + "\r\n" + limit_body + "b" << true << int(kHttpBodyTooLarge) << false << 200 << limit_body;
    // The chunks' framing has the body's budget: long size lines, or many
    // small chunks, are refused long before their bytes add up.
    QTest::newRow("chunk framing over the limit") << kChunked + "1;" + QByteArray(56, 'e') + "\r\nb\r\n0\r\n\r\n"
                                                  << false << int(kHttpBodyTooLarge) << false << 200 << QByteArray("b");
    // The first size line alone exceeds the budget, so not even its 'b' may reach the body.
    QTest::newRow("long size lines") << kChunked + ("1;" + QByteArray(1000, 'e') + "\r\nb\r\n").repeated(3) << false
                                     << int(kHttpBodyTooLarge) << false << 200 << QByteArray();
    // Thirteen data bytes stay far below 64, but each chunk also brings its own size line and line
    // ends.
    QTest::newRow("chunks of a byte") << kChunked + QByteArray("1\r\nb\r\n").repeated(13) + "0\r\n\r\n" << false
                                      << int(kHttpBodyTooLarge) << false << 200 << QByteArray(13, 'b');
    // The header section exceeds kMaxHeaderBytes before its empty line is read.
    QTest::newRow("header section over the limit") << many_headers + "\r\n"
                                                   << false << int(kHttpHeaderTooLarge) << false << 200 << QByteArray();
    // A single unended line as long as the whole header bound is refused as too large, not left
    // waiting.
    QTest::newRow("one endless header line")
        << kOk + "X-Filler: " + QByteArray(http_response_parser::kMaxHeaderBytes, 'f') << false
        << int(kHttpHeaderTooLarge) << false << 200 << QByteArray();
    // Each interim answer is 25 bytes, so kMaxHeaderBytes / 20 of them come to a quarter more than
    // the bound. Interim headers count together, and status_code shows the last one read, 100.
    QTest::newRow("endless interim answers")
        << QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(http_response_parser::kMaxHeaderBytes / 20) << false
        << int(kHttpHeaderTooLarge) << false << 100 << QByteArray();
    // The trailer fields after the last chunk share the header bound, while the body "ok" may
    // already have been handed over.
    QTest::newRow("trailers over the limit") << kChunked + "2\r\nok\r\n0\r\n" + many_headers.mid(kOk.size()) << false
                                             << int(kHttpHeaderTooLarge) << false << 200 << QByteArray("ok");

    // Cut short by the close.
    QTest::newRow("closed before any byte")
        << QByteArray() << true << int(kHttpAnswerCutShort) << false << 0 << QByteArray();
    // Cut short inside a header line; the status read before it remains 200.
    QTest::newRow("closed in the headers")
        << kOk + "Content-Le" << true << int(kHttpAnswerCutShort) << false << 200 << QByteArray();
    // Declared 5 bytes, only 3 arrived before the close.
    QTest::newRow("closed before the length") << kOk + "Content-Length: 5\r\n\r\nhel" << true
                                              << int(kHttpAnswerCutShort) << false << 200 << QByteArray("hel");
    // The last chunk, of size zero, never arrived.
    QTest::newRow("closed before the last chunk")
        << kChunked + "2\r\nok\r\n"
        << true << int(kHttpAnswerCutShort) << false << 200 << QByteArray("ok");
}

// Each answer reads the same whether it comes whole, in two pieces split
// at any byte, or byte by byte. Of a refused answer, the body bytes before
// the refusal may differ with the pieces: any start of the expected body.
void tst_http_response_parser::answers()
{
    // The QFETCH names must match the column names in answers_data.
    QFETCH(QByteArray, stream);
    QFETCH(bool, closes);
    QFETCH(int, code);
    QFETCH(bool, complete);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    // Returns false after a warning instead of failing at once, so QVERIFY reports the failing
    // replay while the warning shows its outcome.
    const auto check = [&](const QList<QByteArray> &pieces) {
        const outcome result = parse(pieces, closes);
        // An accepted answer must give exactly the expected body. A refused one may give any
        // prefix of it, because the refusal point varies with the splits.
        const bool body_fits = code == 0 ? result.body == body : body.startsWith(result.body);
        if (result.code == code && result.complete == complete && result.status == status && body_fits)
            return true;
        // Prints the piece count and the first piece's size, which together identify the failing
        // split.
        qWarning("%s in %d pieces, the first %d bytes", qPrintable(describe(result)), int(pieces.size()),
                 int(pieces.value(0).size()));
        return false;
    };
    QVERIFY(check({stream}));
    // at runs from 0 to the full size, so an empty first or last piece is included, and feeding it
    // must change nothing.
    for (int at = 0; at <= stream.size(); ++at)
        QVERIFY(check({stream.left(at), stream.mid(at)}));
    QList<QByteArray> bytes;
    // One piece per byte, which exercises every state the parser can stop in.
    for (const char c : stream)
        bytes.append(QByteArray(1, c));
    QVERIFY(check(bytes));
}

void tst_http_response_parser::header_fields()
{
    // Fed directly here, without parse, to inspect the field accessors between calls.
    http_response_parser parser(kLimit);
    QByteArray body;
    // The 103 interim answer brings its own Link field. The 404 header section is left unfinished,
    // with X-Long folded over a tab.
    QCOMPARE(parser.feed("HTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n"
                         "HTTP/1.1 404 Not Found Here\r\nContent-Type: text/plain\r\nX-Long: one,\r\n\ttwo\r\n",
                         &body),
             0);
    // The headers are not reported until the empty line that ends them has been fed.
    QVERIFY(!parser.has_headers());
    QCOMPARE(parser.feed("Content-Length: 2\r\n\r\n", &body), 0);
    QVERIFY(parser.has_headers());
    // Not complete: the Content-Length of 2 promises body bytes that were never fed.
    QVERIFY(!parser.complete());
    QCOMPARE(parser.status_code(), 404);
    // The reason phrase keeps its inner blanks and drops the line end.
    QCOMPARE(parser.reason_phrase(), QByteArray("Not Found Here"));
    // The interim answer's fields are gone; a folded value is joined.
    const QList<QPair<QByteArray, QByteArray>> expected{
        {"Content-Type", "text/plain"}, {"X-Long", "one, two"}, {"Content-Length", "2"}};
    // Fields stay in arrival order. The fold turns "one,\r\n\ttwo" into "one, two", joined by a
    // single blank.
    QCOMPARE(parser.headers(), expected);
}

// Runs the test without constructing any application object.
QTEST_APPLESS_MAIN(tst_http_response_parser)
#include "tst_http_response_parser.moc"
