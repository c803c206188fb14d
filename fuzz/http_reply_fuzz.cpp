// The HTTP reply reader on arbitrary bytes: the status line, the header lines and bodies framed by
// Content-Length, by chunks or by the close. The first input byte picks the piece size the bytes arrive
// in, so the fuzzer also explores every split of the head, the chunk lines and the chunk data.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "NHTTPReplyParser.h"
#include "NSXMLElement.h"

namespace {

bool CountSink(char const*, int count, void* user) {
    *static_cast<int64_t*>(user) += count;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size > 0x7FFFFFFF) return 0;
    int const pieceSize = size > 0 ? data[0] : 0;
    char const* const bytes = size > 0 ? reinterpret_cast<char const*>(data) + 1 : nullptr;
    int const count = size > 0 ? static_cast<int>(size) - 1 : 0;

    NHTTPReplyParser parser;
    bool const complete = ParseHTTPReply(bytes, count, parser, pieceSize);
    // The body never holds more than was received, always ends in a zero byte, and the outcome is exactly one.
    if (parser.GetBodyLength() < 0 || parser.GetBodyLength() > count) abort();
    if (parser.GetBody()[parser.GetBodyLength()] != '\0') abort();
    if (complete == parser.IsFailed()) abort();
    if (parser.IsFailed() && parser.failure == nullptr) abort();
    if (parser.headLength > count) abort();

    // The same bytes in one piece give the same outcome, and a complete reply the same body.
    NHTTPReplyParser whole;
    if (ParseHTTPReply(bytes, count, whole, 0) != complete) abort();
    if (complete && (whole.GetBodyLength() != parser.GetBodyLength() || whole.statusCode != parser.statusCode)) abort();

    // What a completion callback hands on is read as XML.
    if (complete) {
        NSXMLElement root;
        root.Parse(parser.GetBody());
    }

    // A download's sink sees the same body bytes.
    int64_t sunk = 0;
    NHTTPReplyParser download;
    download.sink = CountSink;
    download.sinkUser = &sunk;
    download.maxBodyBytes = -1;
    ParseHTTPReply(bytes, count, download, pieceSize);
    if (sunk != download.bodyBytes || download.GetBodyLength() != 0) abort();
    return 0;
}
