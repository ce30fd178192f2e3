/*
 * Parses one answer as a state machine driven by feed. Each loop turn hands the rest of the piece
 * to the current state's handler, which consumes what it can, moves the position and may change
 * state, so one piece can span several states. take_line gathers lines in m_line across pieces,
 * while body bytes go straight to the caller's buffer. Every failure passes through refuse, which
 * fixes the state at kRefused so that later feeds and close return the same code.
 */
#include "update_check/http_response_parser.h"

#include "display_protocol/hex_digit.h"

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

bool is_digits(const QByteArray &text)
{
    // An empty text is no number, so an empty Content-Length or status is refused.
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// The comma-separated items of every header named |name|, trimmed.
QList<QByteArray> header_items(const QList<QPair<QByteArray, QByteArray>> &headers, const char *name)
{
    QList<QByteArray> items;
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &item : header.second.split(','))
            items.append(item.trimmed());
    }
    return items;
}

// A Content-Length that fits a qint64 with room to add; -1 when malformed.
// Copies of the header must agree.
qint64 content_length(const QList<QByteArray> &values)
{
    qint64 length = -1;
    for (const QByteArray &value : values) {
        // At most 18 digits keep the value below 10^18, far under qint64's maximum. A 19-digit
        // text is refused even when leading zeros make it small.
        if (!is_digits(value) || value.size() > 18)
            return -1;
        const qint64 parsed = value.toLongLong();
        // "10, 10" agrees and gives 10, while "10, 12" gives -1.
        if (length >= 0 && parsed != length)
            return -1;
        length = parsed;
    }
    return length;
}

// A chunk size in hexadecimal, leading zeros allowed; -1 when malformed or
// beyond 15 digits.
qint64 chunk_size(const QByteArray &text)
{
    if (text.isEmpty())
        return -1;
    int start = 0;
    // Stops one short of the end, so "000" keeps one '0' and gives 0. Fifteen hex digits stay
    // below 16^15, about 1.15*10^18, so size*16 cannot overflow.
    while (start < text.size() - 1 && text[start] == '0')
        ++start;
    if (text.size() - start > 15)
        return -1;
    qint64 size = 0;
    for (int i = start; i < text.size(); ++i) {
        const int digit = hex_digit_value(text[i]);
        if (digit < 0)
            return -1;
        size = size * 16 + digit;
    }
    return size;
}

} // namespace

http_response_parser::http_response_parser(qint64 max_body_bytes) : m_maxBodyBytes(max_body_bytes)
{}

int http_response_parser::feed(const QByteArray &data, QByteArray *body)
{
    int pos = 0;
    while (pos < data.size()) {
        int code = 0;
        switch (m_state) {
        case kStatusLine:
        case kHeaderLine:
        case kTrailerLine: code = take_header_line(data, &pos); break;
        case kChunkSize: code = take_chunk_size_line(data, &pos); break;
        case kChunkEnd: code = take_chunk_end(data, &pos); break;
        case kLengthBody:
        case kChunkData:
        case kBodyUntilClose: code = take_body(data, &pos, body); break;
        // Bytes after the answer's end are dropped without error.
        case kComplete: return 0;
        case kRefused: return m_refusal;
        }
        if (code != 0)
            return code;
    }
    return 0;
}

int http_response_parser::close()
{
    // Only a close-framed body is ended properly by the close. A close in any other unfinished
    // state, even before the first byte, is cut short.
    if (m_state == kBodyUntilClose)
        m_state = kComplete;
    if (m_state == kComplete)
        return 0;
    return m_state == kRefused ? m_refusal : refuse(kHttpAnswerCutShort);
}

// Gathers the line that ends at the next LF (a CR before it is dropped) into
// m_line, across pieces; at most |limit| bytes before the LF.
http_response_parser::line_result http_response_parser::take_line(const QByteArray &data, int *pos, int limit)
{
    const int end = data.indexOf('\n', *pos);
    const int stop = end < 0 ? data.size() : end;
    // The limit counts a CR before the LF. With limit 1, "\r\n" passes but "x\r\n" is too long.
    if (m_line.size() + (stop - *pos) > limit)
        return kLineTooLong;
    m_line.append(data.constData() + *pos, stop - *pos);
    if (end < 0) {
        *pos = data.size();
        return kLineIncomplete;
    }
    *pos = end + 1;
    if (m_line.endsWith('\r'))
        m_line.chop(1);
    return kLineReady;
}

int http_response_parser::take_header_line(const QByteArray &data, int *pos)
{
    // The allowance shrinks as lines accumulate, so one huge line and many small ones share the
    // same 16 KiB budget.
    const line_result result = take_line(data, pos, kMaxHeaderBytes - m_headerBytes);
    if (result == kLineIncomplete)
        return 0;
    // A line's end counts as two bytes, however it was sent.
    m_headerBytes += m_line.size() + 2;
    // A line exactly as long as the remaining budget passes take_line but fails here, once its two
    // line-end bytes are added.
    if (result == kLineTooLong || m_headerBytes > kMaxHeaderBytes)
        return refuse(kHttpHeaderTooLarge);
    int code = 0;
    // In kTrailerLine a non-empty line is dropped, and only the empty line ends the answer.
    if (m_state == kStatusLine)
        code = on_status_line();
    else if (m_state == kHeaderLine)
        code = on_header_line();
    else if (m_line.isEmpty())
        m_state = kComplete; // trailers are not kept
    m_line.clear();
    return code;
}

int http_response_parser::take_chunk_size_line(const QByteArray &data, int *pos)
{
    const line_result result = take_line(data, pos, kMaxChunkLineBytes);
    if (result == kLineIncomplete)
        return 0;
    // A chunk-size line over 1024 bytes is malformed, not a header overflow.
    return result == kLineReady ? on_chunk_size_line() : refuse(kHttpAnswerMalformed);
}

int http_response_parser::take_chunk_end(const QByteArray &data, int *pos)
{
    // Only the line end may follow a chunk's data.
    const line_result result = take_line(data, pos, 1);
    if (result == kLineIncomplete)
        return 0;
    if (result == kLineTooLong || !m_line.isEmpty())
        return refuse(kHttpAnswerMalformed);
    m_state = kChunkSize;
    return count_framing(2);
}

int http_response_parser::on_status_line()
{
    // "HTTP/1.x SSS reason", the reason possibly empty; a status below 100
    // is no interim answer but none at all.
    const QByteArray &line = m_line;
    // The status digits sit at fixed columns. "HTTP/1.1 200 OK" gives 200 and reason "OK", and a
    // bare "HTTP/1.1 200" is accepted with an empty reason.
    const QByteArray code = line.mid(9, 3);
    const int status = is_digits(code) ? code.toInt() : 0;
    if (!line.startsWith("HTTP/1.") || line.size() < 12 || line[7] < '0' || line[7] > '9' || line[8] != ' '
        || status < 100 || status > 599 || (line.size() > 12 && line[12] != ' '))
        return refuse(kHttpAnswerMalformed);
    m_status = status;
    m_reason = line.mid(13);
    // Cleared so that an interim answer's headers do not mix with the final answer's.
    m_headers.clear();
    m_state = kHeaderLine;
    return 0;
}

int http_response_parser::on_header_line()
{
    if (m_line.isEmpty())
        return on_headers_end();
    if (is_blank(m_line[0])) {
        // A folded line continues the previous value.
        if (m_headers.isEmpty())
            return refuse(kHttpAnswerMalformed);
        // "X: a" followed by " b" gives the value "a b".
        m_headers.last().second += ' ' + m_line.trimmed();
        return 0;
    }
    const int colon = m_line.indexOf(':');
    const QByteArray name = m_line.left(colon);
    // No colon (-1) or a leading colon (0) leaves no name.
    if (colon <= 0 || name.contains(' ') || name.contains('\t'))
        return refuse(kHttpAnswerMalformed);
    m_headers.append({name, m_line.mid(colon + 1).trimmed()});
    return 0;
}

int http_response_parser::on_headers_end()
{
    // An interim answer (100 Continue and the like) precedes the real one.
    if (m_status < 200) {
        // m_headerBytes is not reset, so interim answers and the final header section share one
        // budget.
        m_state = kStatusLine;
        return 0;
    }
    m_headersDone = true;
    if (m_status == 204 || m_status == 304) {
        m_state = kComplete;
        return 0;
    }
    // Only the last coding decides: "gzip, chunked" is chunked, while "chunked, gzip" is read
    // until the close.
    const QList<QByteArray> codings = header_items(m_headers, "Transfer-Encoding");
    if (!codings.isEmpty()) {
        // The length of an answer in any other coding is its close.
        m_state = codings.last().compare("chunked", Qt::CaseInsensitive) == 0 ? kChunkSize : kBodyUntilClose;
        return 0;
    }
    const QList<QByteArray> lengths = header_items(m_headers, "Content-Length");
    if (lengths.isEmpty()) {
        m_state = kBodyUntilClose;
        return 0;
    }
    const qint64 length = content_length(lengths);
    if (length < 0)
        return refuse(kHttpAnswerMalformed);
    if (length > m_maxBodyBytes)
        return refuse(kHttpBodyTooLarge);
    m_partLeft = length;
    // A zero length completes at once, since no body byte will come to end it.
    m_state = length == 0 ? kComplete : kLengthBody;
    return 0;
}

int http_response_parser::on_chunk_size_line()
{
    // "size[;extensions]", blanks allowed around the size.
    const int extensions = m_line.indexOf(';');
    // " 1A ;name=v" gives 26.
    const qint64 size = chunk_size((extensions < 0 ? m_line : m_line.left(extensions)).trimmed());
    const int line_bytes = m_line.size() + 2;
    m_line.clear();
    if (size < 0)
        return refuse(kHttpAnswerMalformed);
    if (const int code = count_framing(line_bytes); code != 0)
        return code;
    // Comparing with the room left avoids overflow in the sum. With 60000 bytes already received
    // under a 65536 limit, a chunk of 0x2000 (8192) is refused.
    if (size > m_maxBodyBytes - m_bodyBytes)
        return refuse(kHttpBodyTooLarge);
    m_partLeft = size;
    m_state = size == 0 ? kTrailerLine : kChunkData;
    return 0;
}

int http_response_parser::count_framing(int bytes)
{
    m_framingBytes += bytes;
    // One-byte chunks cost 5 framing bytes each (3 for the size line, 2 after the data). Under a
    // 65536 limit, the 13108th such size line pushes the total to 65538 and is refused.
    return m_framingBytes > m_maxBodyBytes ? refuse(kHttpBodyTooLarge) : 0;
}

int http_response_parser::take_body(const QByteArray &data, int *pos, QByteArray *body)
{
    qint64 count = data.size() - *pos;
    // A close-framed body has no declared size, so each piece is checked before any of it is
    // appended.
    if (m_state == kBodyUntilClose) {
        if (count > m_maxBodyBytes - m_bodyBytes)
            return refuse(kHttpBodyTooLarge);
    } else {
        // Takes only the rest of the current part, leaving any later bytes for the next state.
        count = qMin(count, m_partLeft);
        m_partLeft -= count;
    }
    body->append(data.constData() + *pos, int(count));
    *pos += int(count);
    m_bodyBytes += count;
    if (m_partLeft == 0 && m_state == kLengthBody)
        m_state = kComplete;
    else if (m_partLeft == 0 && m_state == kChunkData)
        m_state = kChunkEnd;
    return 0;
}

int http_response_parser::refuse(int code)
{
    m_state = kRefused;
    m_refusal = code;
    // Frees any partial line; later feeds return m_refusal without reading.
    m_line.clear();
    return code;
}
