#pragma once
// Reads an HTTP/1.1 reply from the bytes as they arrive: the status line, the header lines and the body,
// framed by Content-Length, by chunked transfer (every chunk decoded) or by the end of the connection. It
// touches no socket, so tests and the fuzzer drive it over plain bytes.
//
// Every size the peer declares is checked before it is used: a length that is negative, not a number or
// too large fails the reply, and no copy ever reaches beyond the bytes received. Header names are kept per
// reply, lower-cased, so a header written in capitals counts.

#include <cstdint>
#include <vector>

#include "NString.h"
#include "NUtilMap.h"

// Receives body bytes in place of the parser's own buffer (a download writes them to its file). Returning
// false fails the reply.
typedef bool (*NHTTPBodySink)(char const* bytes, int count, void* user);

class NHTTPReplyParser {
public:
    // The head (status line, header lines, blank line) of a reply this client asked for fits easily here,
    // together with any interim (1xx) heads before it.
    static constexpr int kMaxHeadBytes = 64 * 1024;
    // Replies kept in memory are short XML texts: a larger body fails the request.
    static constexpr int kMaxBodyBytes = 1024 * 1024;
    // A chunk-size line is a hexadecimal number and perhaps an extension; nothing honest needs more.
    static constexpr int kMaxChunkLineBytes = 1024;

    enum State { kReadingHead, kReadingBody, kComplete, kFailed };
    enum Framing { kFramingNone, kFramingLength, kFramingChunked, kFramingUntilClose };

    State state;
    Framing framing;
    int statusCode;                            // 0 until a status line was read
    NUtilMap<NString, NString> headers;        // lower-cased name -> trimmed value; a repeated name keeps its last value
    int headLength;                            // bytes of the head including its blank line; -1 until the head is complete
    int64_t contentLength;                     // the declared Content-Length; -1 without one
    int64_t bodyBytes;                         // body bytes decoded so far (chunk framing not counted)
    int64_t receivedBytes;                     // every byte fed, head and framing included
    std::vector<char> body;                    // the decoded body (empty when a sink takes it), always followed by a zero byte
    char const* failure;                       // why the reply failed; null otherwise
    NHTTPBodySink sink;                        // when set, body bytes go here instead of into body
    void* sinkUser;
    int64_t maxBodyBytes;                      // larger bodies fail; negative: no limit (for a sink)

    NHTTPReplyParser();
    void Reset();  // back to an empty reply; keeps sink, sinkUser and maxBodyBytes

    bool Feed(char const* bytes, int count);  // takes the next received bytes; false once the reply failed
    bool Finish();                            // the peer closed: ends a close-framed body, fails an unfinished one; true when complete

    bool IsComplete() const { return state == kComplete; }
    bool IsFailed() const { return state == kFailed; }
    bool HasHead() const { return headLength >= 0; }
    bool IsSuccessStatus() const { return statusCode >= 200 && statusCode <= 299; }
    char const* GetBody() const { return body.data(); }        // zero-terminated
    int GetBodyLength() const { return static_cast<int>(body.size()) - 1; }
    NString GetHeader(char const* name) const;                  // the value of a header (name in any case); empty when missing
    bool HasHeader(char const* name) const;                     // the header was present (name in any case)
    bool IsText() const;  // Content-Type begins with "text/" or is "application/xml" (as written)

    // Parses a status line "HTTP/<digit>.<digit> <3 digits>[ <reason>]" of count bytes; -1 when malformed.
    static int ParseStatusLine(char const* line, int count);
    // A decimal number of digits only; false when empty, signed, not a number or beyond limit.
    static bool ParseDecimal(char const* text, int count, int64_t limit, int64_t* out);

private:
    std::vector<char> pending;  // head or chunk-size line bytes not yet complete
    int64_t chunkRemaining;     // data bytes left in the current chunk
    int chunkStage;             // 0 size line, 1 data, 2 the line end after the data, 3 trailer lines

    bool Fail(char const* why);
    bool ReadHead(char const* bytes, int count, int* used);
    bool ParseHead(char const* head, int count);
    bool ChooseFraming();
    bool TakeBody(char const* bytes, int count);
    bool ReadChunked(char const* bytes, int count);
    bool ReadPendingLine(char const*& bytes, int& count, bool* haveLine);  // moves bytes up to a line feed into pending
};

// Reads a whole reply from bytes (as if received in pieces of pieceSize bytes, 0 meaning one piece) followed
// by the close of the connection. Returns true when the reply is complete.
bool ParseHTTPReply(char const* bytes, int count, NHTTPReplyParser& parser, int pieceSize = 0);
