#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// Why an HTTP answer was refused; 0 is an answer fine so far.
enum http_response_code {
    kHttpAnswerMalformed = -6101, // not HTTP/1.x, a status outside 100-599, or a header, length or chunk
                                  // that does not parse
    kHttpHeaderTooLarge = -6102,  // header section (with trailers) over kMaxHeaderBytes
    kHttpBodyTooLarge = -6103,    // body, or the chunks' framing, over the limit the parser was given
    kHttpAnswerCutShort = -6104,  // the connection closed before the answer's end
};

// Reads one HTTP/1.x answer as its bytes arrive, in pieces split anywhere:
// the status line, the header section and a body whose end is its length,
// its last chunk or the server's close. Every part the server controls is
// bounded, and an answer that overruns a bound is refused as soon as that
// shows (a length or chunk size over the body limit before any of its
// bytes), so that a server that never stops sending costs no more than
// the bounds. The chunks' framing (size lines with their extensions, and
// the line ends after the data) has a budget of the body limit too, so
// that all that is read stays within about twice the limit and the header
// section, however small the chunks or long their size lines.
class http_response_parser
{
public:
    static constexpr int kMaxHeaderBytes = 16 * 1024;
    static constexpr int kMaxChunkLineBytes = 1024;

    explicit http_response_parser(qint64 max_body_bytes);

    // Takes the next |data| of the answer and appends the body bytes among
    // them to |body|. Returns 0 or an http_response_code; once the answer is
    // complete or refused, further bytes are ignored.
    int feed(const QByteArray &data, QByteArray *body);
    // The server closed the connection: 0 when that ends a body sent until
    // the close, or the answer was already complete; else the refusal.
    int close();

    qint64 max_body_bytes() const { return m_maxBodyBytes; }
    bool has_headers() const { return m_headersDone; }
    bool complete() const { return m_state == kComplete; }
    int status_code() const { return m_status; }
    const QByteArray &reason_phrase() const { return m_reason; }
    const QList<QPair<QByteArray, QByteArray>> &headers() const { return m_headers; }

private:
    enum state {
        kStatusLine,
        kHeaderLine,
        kLengthBody,
        kChunkSize,
        kChunkData,
        kChunkEnd,
        kTrailerLine,
        kBodyUntilClose,
        kComplete,
        kRefused,
    };
    enum line_result { kLineIncomplete, kLineReady, kLineTooLong };

    line_result take_line(const QByteArray &data, int *pos, int limit);
    int take_header_line(const QByteArray &data, int *pos);
    int take_chunk_size_line(const QByteArray &data, int *pos);
    int take_chunk_end(const QByteArray &data, int *pos);
    int on_status_line();
    int on_header_line();
    int on_headers_end();
    int on_chunk_size_line();
    int count_framing(int bytes);
    int take_body(const QByteArray &data, int *pos, QByteArray *body);
    int refuse(int code);

    qint64 m_maxBodyBytes;
    state m_state = kStatusLine;
    int m_refusal = 0;
    QByteArray m_line;
    int m_headerBytes = 0; // of the lines so far, status line and trailers included
    int m_status = 0;
    bool m_headersDone = false;
    QByteArray m_reason;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    qint64 m_bodyBytes = 0;
    qint64 m_framingBytes = 0; // of the chunk-size lines and the line ends after the chunks
    qint64 m_partLeft = 0; // of the length body or the current chunk
};
