/*
 * Turns the bytes of an HTTP/1.1 reply, delivered in pieces of whatever size, into a status,
 * headers and a body. Feed gathers the head in pending until its blank line, ParseHead and
 * ChooseFraming then settle how the body ends, and later bytes go to TakeBody directly or through
 * the chunk reader. The state moves from head to body to complete, or to failed, which only Reset
 * leaves. Feed the pieces in order and call Finish once at the close, because a body without a
 * declared length ends only there.
 */
#include "NHTTPReplyParser.h"

#include <cstring>

namespace {

char const kHeadEnd[] = "\r\n\r\n";
constexpr int kHeadEndLength = 4;

// Sizes in this client's records are 32-bit; a larger declared size cannot be honoured.
constexpr int64_t kMaxDeclaredSize = 0x7FFFFFFF;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Gives -1 for anything that is not a hexadecimal digit, which is how ReadChunked finds the end of
// a chunk size.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A head may hold tabs and line ends but no other control byte: such a reply is not HTTP, and the header
// texts must stay plain (a 0x7F would be taken for an inline-image escape by NString).
bool IsForbiddenHeadByte(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F; }

}  // namespace

NHTTPReplyParser::NHTTPReplyParser() : sink(nullptr), sinkUser(nullptr), maxBodyBytes(kMaxBodyBytes) { Reset(); }

// Readies the parser for another reply. The sink, its user pointer and maxBodyBytes are settings
// and survive; body restarts as a lone zero terminator, which TakeBody relies on being there.
void NHTTPReplyParser::Reset() {
    state = kReadingHead;
    framing = kFramingNone;
    statusCode = 0;
    headers.clear();
    headLength = -1;
    contentLength = -1;
    bodyBytes = 0;
    receivedBytes = 0;
    body.assign(1, '\0');
    failure = nullptr;
    pending.clear();
    chunkRemaining = 0;
    chunkStage = 0;
}

// Keeps the first reason, since a later failure would hide the cause. It returns false so that
// callers can write "return Fail(...)".
bool NHTTPReplyParser::Fail(char const* why) {
    if (state != kFailed) failure = why;
    state = kFailed;
    return false;
}

// Returns false once the reply has failed, and true otherwise, even when more bytes are needed.
// One piece may hold interim heads, the final head and body bytes, so the loop repeats until a
// final head is read or the piece is used up.
bool NHTTPReplyParser::Feed(char const* bytes, int count) {
    if (state == kFailed) return false;
    if (bytes == nullptr || count <= 0) return true;
    receivedBytes += count;
    while (count > 0 && state == kReadingHead) {
        int used = 0;
        if (!ReadHead(bytes, count, &used)) return false;
        bytes += used;
        count -= used;
    }
    if (count <= 0 || state != kReadingBody) return state != kFailed;  // bytes after a complete reply are ignored
    switch (framing) {
        case kFramingChunked:
            return ReadChunked(bytes, count);
        case kFramingLength: {
            // Takes no more than the declared length: with 10 declared, 8 stored and 5 arriving,
            // left is 2 and the other 3 bytes are dropped. The cast is sound because left is then
            // below count, an int.
            int64_t const left = contentLength - bodyBytes;
            int const take = left < count ? static_cast<int>(left) : count;
            if (!TakeBody(bytes, take)) return false;
            if (bodyBytes == contentLength) state = kComplete;
            return true;
        }
        case kFramingUntilClose:
            return TakeBody(bytes, count);
        case kFramingNone:
            break;
    }
    state = kComplete;
    return true;
}

// Tells the parser that no more bytes will come. Only a body framed by the close may end here,
// even an empty one; a partial head, a short Content-Length body or an unfinished chunked reply
// fails.
bool NHTTPReplyParser::Finish() {
    if (state == kComplete) return true;
    if (state == kFailed) return false;
    if (state == kReadingBody && framing == kFramingUntilClose) {
        state = kComplete;
        return true;
    }
    return Fail(receivedBytes == 0 ? "the connection closed without a reply" : "the connection closed before the reply was complete");
}

// Adds bytes to pending until the blank line shows up, and reports through used how many of this
// piece belong to the head, so that Feed can pass on the rest. True with the state unchanged means
// that more head bytes are needed or that an interim head was skipped.
bool NHTTPReplyParser::ReadHead(char const* bytes, int count, int* used) {
    int const oldSize = static_cast<int>(pending.size());
    // Interim heads read before count too: an endless run of them must not outgrow the cap (or headLength).
    int const room = kMaxHeadBytes - (headLength < 0 ? 0 : headLength) - oldSize;
    int const take = count < room ? count : room;
    pending.insert(pending.end(), bytes, bytes + take);

    // The end may straddle the previous piece: search from up to three bytes before the new ones.
    int const searchFrom = oldSize >= kHeadEndLength - 1 ? oldSize - (kHeadEndLength - 1) : 0;
    int end = -1;
    for (int i = searchFrom; i + kHeadEndLength <= static_cast<int>(pending.size()); ++i) {
        if (memcmp(pending.data() + i, kHeadEnd, kHeadEndLength) == 0) {
            end = i;
            break;
        }
    }
    if (end < 0) {
        // Bytes left over here mean that the cap is reached without a head end. A head that fills
        // the cap exactly fails on the next piece, when room is 0.
        if (take < count) return Fail("the reply head is too large");
        *used = take;
        return true;
    }

    // Part of the head may have come with earlier pieces. With 20 bytes pending that end in
    // "\r\n\r" and a new "\n", end is 17, headSize 21 and used 1.
    int const headSize = end + kHeadEndLength;
    *used = headSize - oldSize;
    std::vector<char> head;
    // The swap empties pending, which the next head or the chunk lines will use again.
    head.swap(pending);
    if (!ParseHead(head.data(), end)) return false;
    // Starts from 0 at the first head, then sums: an interim head of 25 bytes and a final one of
    // 200 give 225.
    headLength = (headLength < 0 ? 0 : headLength) + headSize;

    // An interim reply (100 Continue and its kind) is followed by the real one.
    if (statusCode >= 100 && statusCode <= 199 && statusCode != 101) {
        // Drops what the interim head said so that its headers don't mix with the final ones. The
        // state stays kReadingHead, so Feed's loop goes on with the next head.
        statusCode = 0;
        headers.clear();
        return true;
    }
    // Set before ChooseFraming, which may move the state on to kComplete or kFailed.
    state = kReadingBody;
    return ChooseFraming();
}

// Expects the head without its closing blank line. The first line must be a status line; the
// others become headers, with lower-case names as GetHeader and HasHeader look them up.
bool NHTTPReplyParser::ParseHead(char const* head, int count) {
    for (int i = 0; i < count; ++i) {
        if (IsForbiddenHeadByte(static_cast<unsigned char>(head[i]))) return Fail("the reply head holds control bytes");
    }
    int lineStart = 0;
    bool first = true;
    // The last line has no line feed, so its end equals count and next becomes count + 1, which
    // ends the loop. An empty head still passes once and fails as a status line.
    while (lineStart <= count) {
        int lineEnd = lineStart;
        while (lineEnd < count && head[lineEnd] != '\n') ++lineEnd;
        int next = lineEnd + 1;
        int length = lineEnd - lineStart;
        if (length > 0 && head[lineStart + length - 1] == '\r') --length;
        char const* const line = head + lineStart;
        if (first) {
            statusCode = ParseStatusLine(line, length);
            if (statusCode < 0) {
                statusCode = 0;
                return Fail("the reply has no valid status line");
            }
            first = false;
        } else {
            // A line without a colon (such as a folded continuation) carries no header of its own.
            char const* const colon = static_cast<char const*>(memchr(line, ':', static_cast<size_t>(length)));
            if (colon != nullptr) {
                NString const name = NString::FromBytes(line, static_cast<int>(colon - line)).Trim().ToLower();
                NString const value = NString::FromBytes(colon + 1, static_cast<int>(line + length - colon - 1)).Trim();
                // The map's insert takes the value first and the key second.
                if (name.length > 0) headers.insert(value, name);
            }
        }
        lineStart = next;
    }
    return true;
}

// Decides how the body's end is recognised, in order of precedence: statuses without a body,
// chunked coding, Content-Length, then the close of the connection.
bool NHTTPReplyParser::ChooseFraming() {
    // These statuses never carry a body.
    if (statusCode == 204 || statusCode == 304) {
        framing = kFramingNone;
        state = kComplete;
        return true;
    }
    if (HasHeader("transfer-encoding")) {
        NString const coding = GetHeader("transfer-encoding");
        if (coding.EqualsNoCase("chunked")) {
            // Chunked framing overrides any Content-Length (which then describes nothing we read).
            framing = kFramingChunked;
            chunkStage = 0;
            return true;
        }
        if (!coding.EqualsNoCase("identity")) return Fail("the reply uses a transfer coding this client did not ask for");
    }
    if (HasHeader("content-length")) {
        NString const value = GetHeader("content-length");
        int64_t length = 0;
        if (!ParseDecimal(value.text, value.length, kMaxDeclaredSize, &length)) return Fail("the reply has an invalid Content-Length");
        // Refuses an oversized reply before any of its body is taken. A negative maxBodyBytes
        // switches this cap off, but kMaxDeclaredSize still holds.
        if (maxBodyBytes >= 0 && length > maxBodyBytes) return Fail("the reply is too large");
        contentLength = length;
        framing = kFramingLength;
        // No body byte will follow to complete the reply in Feed, so it is completed here.
        if (length == 0) state = kComplete;
        return true;
    }
    framing = kFramingUntilClose;
    return true;
}

// Every body byte passes here, whatever the framing, so the size caps also cover replies that
// declare no length. With a sink set, body stays empty but for its terminator.
bool NHTTPReplyParser::TakeBody(char const* bytes, int count) {
    if (count <= 0) return true;
    if (maxBodyBytes >= 0 && bodyBytes + count > maxBodyBytes) return Fail("the reply is too large");
    if (bodyBytes + count > kMaxDeclaredSize) return Fail("the reply is too large");
    if (sink != nullptr) {
        if (!sink(bytes, count, sinkUser)) return Fail("the reply body could not be stored");
    } else {
        body.pop_back();  // the terminator goes back after the new bytes
        body.insert(body.end(), bytes, bytes + count);
        body.push_back('\0');
    }
    bodyBytes += count;
    return true;
}

// Collects one line in pending across pieces and moves bytes and count past what it used. The line
// feed and a carriage return before it are removed; the caller must empty pending after a full
// line.
bool NHTTPReplyParser::ReadPendingLine(char const*& bytes, int& count, bool* haveLine) {
    char const* const lineFeed = static_cast<char const*>(memchr(bytes, '\n', static_cast<size_t>(count)));
    int const piece = lineFeed != nullptr ? static_cast<int>(lineFeed - bytes) : count;
    if (static_cast<int>(pending.size()) + piece > kMaxChunkLineBytes) return Fail("a chunk line of the reply is too long");
    pending.insert(pending.end(), bytes, bytes + piece);
    *haveLine = lineFeed != nullptr;
    int const used = lineFeed != nullptr ? piece + 1 : piece;
    bytes += used;
    count -= used;
    if (*haveLine && !pending.empty() && pending.back() == '\r') pending.pop_back();
    return true;
}

// Stages: 0 reads a size line, 1 the data, 2 the line end after the data, 3 the trailer. For
// "5\r\nhello\r\n0\r\n\r\n", the 5 leads to stage 1, five bytes to stage 2, the empty line back to
// 0, the zero size to 3, and the last empty line completes the reply.
bool NHTTPReplyParser::ReadChunked(char const* bytes, int count) {
    while (count > 0 && state == kReadingBody) {
        if (chunkStage == 1) {
            int const take = chunkRemaining < count ? static_cast<int>(chunkRemaining) : count;
            if (!TakeBody(bytes, take)) return false;
            bytes += take;
            count -= take;
            chunkRemaining -= take;
            if (chunkRemaining == 0) chunkStage = 2;
            continue;
        }
        bool haveLine = false;
        if (!ReadPendingLine(bytes, count, &haveLine)) return false;
        if (!haveLine) break;
        std::vector<char> line;
        line.swap(pending);
        if (chunkStage == 0) {
            // The size in hexadecimal, then perhaps blanks and ";extension".
            size_t i = 0;
            int64_t size = 0;
            for (; i < line.size() && HexValue(line[i]) >= 0; ++i) {
                // "1A" gives 1, then 1 * 16 + 10 = 26. Checking after each digit keeps a long run
                // of digits from overflowing.
                size = size * 16 + HexValue(line[i]);
                if (size > kMaxDeclaredSize) return Fail("a chunk of the reply is too large");
            }
            if (i == 0) return Fail("a chunk size of the reply is not a number");
            while (i < line.size() && IsBlank(line[i])) ++i;
            if (i < line.size() && line[i] != ';') return Fail("a chunk size of the reply is not a number");
            if (size == 0) {
                chunkStage = 3;
                chunkRemaining = 0;  // counts trailer bytes from here on
            } else {
                if (maxBodyBytes >= 0 && bodyBytes + size > maxBodyBytes) return Fail("the reply is too large");
                chunkRemaining = size;
                chunkStage = 1;
            }
        } else if (chunkStage == 2) {
            if (!line.empty()) return Fail("a chunk of the reply is longer than its size");
            chunkStage = 0;
        } else {
            if (line.empty()) {
                state = kComplete;
                break;
            }
            // Trailer lines are counted and discarded; the count, without line ends, bounds a
            // trailer that never ends.
            chunkRemaining += static_cast<int64_t>(line.size());
            if (chunkRemaining > kMaxHeadBytes) return Fail("the reply's trailer is too large");
        }
    }
    return state != kFailed;
}

// A missing header and an empty one look alike here, so ChooseFraming asks HasHeader first.
NString NHTTPReplyParser::GetHeader(char const* name) const {
    NUtilMapNode<NString, NString>* const node = headers.find(NString(name).ToLower());
    return node != nullptr ? node->value : NString();
}

bool NHTTPReplyParser::HasHeader(char const* name) const { return headers.contains(NString(name).ToLower()); }

bool NHTTPReplyParser::IsText() const {
    NString const type = GetHeader("content-type");
    return type.Left(5) == "text/" || type == "application/xml";
}

// Returns the status code from 100 to 599, or -1. The length check comes first because the fixed
// positions up to the twelfth character are read without further tests.
int NHTTPReplyParser::ParseStatusLine(char const* line, int count) {
    static char const kPrefix[] = "HTTP/";
    constexpr int kPrefixLength = 5;
    // "HTTP/1.1 200" is the shortest status line.
    constexpr int kShortest = kPrefixLength + 7;
    if (line == nullptr || count < kShortest || memcmp(line, kPrefix, kPrefixLength) != 0) return -1;
    char const* p = line + kPrefixLength;
    if (!IsDigit(p[0]) || p[1] != '.' || !IsDigit(p[2]) || p[3] != ' ') return -1;
    p += 4;
    int code = 0;
    for (int i = 0; i < 3; ++i) {
        if (!IsDigit(p[i])) return -1;
        code = code * 10 + (p[i] - '0');
    }
    if (code < 100 || code > 599) return -1;
    // A fourth digit, as in "HTTP/1.1 2000", is refused; the reason text may be absent.
    if (count > kShortest && line[kShortest] != ' ') return -1;
    return code;
}

// Accepts digits only, so signs, blanks and lists such as "5, 5" fail. The limit is tested after
// each digit, and out is written only on success.
bool NHTTPReplyParser::ParseDecimal(char const* text, int count, int64_t limit, int64_t* out) {
    if (text == nullptr || count <= 0 || out == nullptr) return false;
    int64_t value = 0;
    for (int i = 0; i < count; ++i) {
        if (!IsDigit(text[i])) return false;
        value = value * 10 + (text[i] - '0');
        if (value > limit) return false;
    }
    *out = value;
    return true;
}

// Parses a reply held in memory, cut into pieces of pieceSize, or in one piece when that is 0 or
// less. After a failed Feed, Finish returns false as well; null or empty input fails as a close
// without a reply.
bool ParseHTTPReply(char const* bytes, int count, NHTTPReplyParser& parser, int pieceSize) {
    parser.Reset();
    if (bytes != nullptr && count > 0) {
        int const step = pieceSize > 0 ? pieceSize : count;
        for (int offset = 0; offset < count; offset += step) {
            int const piece = count - offset < step ? count - offset : step;
            if (!parser.Feed(bytes + offset, piece)) break;
        }
    }
    return parser.Finish();
}
