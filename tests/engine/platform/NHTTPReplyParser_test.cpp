/*
 * Feeds HTTP replies built in memory to an NHTTPReplyParser and checks what it holds afterwards.
 * Most tests start with a fresh parser, hand it with the reply to ParseHTTPReply, which answers
 * whether the reply came in complete, and then read status, body, headers and counters from the
 * parser. Settings such as the sink and the body cap are placed on the parser before that call,
 * since it consumes the whole reply. The last test calls the static status line check directly,
 * without a parser object.
 */
#include "NHTTPReplyParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Built from pointer and length, so a zero byte inside a body would not cut the comparison short.
std::string BodyOf(NHTTPReplyParser const& p) { return std::string(p.GetBody(), static_cast<size_t>(p.GetBodyLength())); }

// Every reply is read whole, byte by byte and in pieces of 7: the outcome must not depend on how it arrived.
TEST(NHTTPReplyParserTest, ReadsRepliesWhateverTheirPieces) {
    struct Case {
        char const* name;
        std::string reply;
        bool complete;
        // Stays 0 until a head has ended; an interim 100 is replaced by the status of the reply
        // after it.
        int status;
        // The decoded body as far as it arrived: a reply that declares 10 bytes and brings 5 is
        // incomplete but still yields "hello".
        std::string body;
    };
    // In the first chunked case the sizes are hexadecimal and may carry an extension or a trailing
    // space: 5 + 1 + A (10) gives the 16 characters of "hello, world!!!!", and the trailer after
    // the 0 chunk adds nothing.
    Case const cases[] = {
        {"content-length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", true, 200, "hello"},
        {"bytes after the length are ignored", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhello", true, 200, "he"},
        {"chunked, every chunk decoded", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n1;ext=1\r\n,\r\nA \r\n world!!!!\r\n0\r\nX-Trailer: t\r\n\r\n",
         true, 200, "hello, world!!!!"},
        {"chunked wins over content-length", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n0\r\n\r\n", true, 200, "abcd"},
        {"capitals count", "HTTP/1.1 200 OK\r\nTRANSFER-ENCODING: CHUNKED\r\n\r\n2\r\nok\r\n0\r\n\r\n", true, 200, "ok"},
        {"until close", "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n<a/>", true, 200, "<a/>"},
        {"content-length 0", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", true, 200, ""},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", true, 204, ""},
        {"interim reply first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 1\r\n\r\nx", true, 201, "x"},
        {"status line without reason", "HTTP/1.1 404\r\nContent-Length: 1\r\n\r\nx", true, 404, "x"},
        {"short body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello", false, 200, "hello"},
        {"chunked without its last chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", false, 200, "hello"},
        {"chunk shorter than declared", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nhello", false, 200, "hello"},
        {"head never ends", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", false, 0, ""},
        {"nothing at all", "", false, 0, ""},
    };
    int const pieces[] = {0, 1, 7};
    for (Case const& c : cases) {
        for (int piece : pieces) {
            NHTTPReplyParser p;
            bool const complete = ParseHTTPReply(c.reply.data(), static_cast<int>(c.reply.size()), p, piece);
            EXPECT_EQ(complete, c.complete) << c.name << " piece " << piece << " " << (p.failure ? p.failure : "");
            EXPECT_EQ(p.statusCode, c.status) << c.name;
            EXPECT_EQ(BodyOf(p), c.body) << c.name << " piece " << piece;
            // Reads one past the body's length, also when nothing arrived, so GetBody must point
            // to a terminated text even for an empty body.
            EXPECT_EQ(p.GetBody()[p.GetBodyLength()], '\0') << c.name;
            // Counts everything fed in, not just the body: head, chunk framing and the ignored
            // "lo" after a Content-Length of 2 are included.
            EXPECT_EQ(p.receivedBytes, static_cast<int64_t>(c.reply.size())) << c.name;
        }
    }
}

TEST(NHTTPReplyParserTest, RejectsDeclaredSizesItCannotTrust) {
    struct Case {
        char const* name;
        std::string reply;
    };
    // The oversized cases declare 1048577 bytes, as a decimal length and as hexadecimal 100001,
    // but send only "hello": the declared number is too large, not the amount received. In "chunk
    // longer than declared" the line end expected after 2 bytes is missing, as "llo" follows.
    Case const cases[] = {
        {"negative content-length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nhello"},
        {"non-numeric content-length", "HTTP/1.1 200 OK\r\nContent-Length: 5x\r\n\r\nhello"},
        {"list content-length", "HTTP/1.1 200 OK\r\nContent-Length: 5, 5\r\n\r\nhello"},
        {"overflowing content-length", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\nhello"},
        {"oversized content-length", "HTTP/1.1 200 OK\r\nContent-Length: 1048577\r\n\r\nhello"},
        {"negative chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n-5\r\nhello\r\n0\r\n\r\n"},
        {"non-hex chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n"},
        {"empty chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n\r\nhello\r\n0\r\n\r\n"},
        {"overflowing chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFF\r\nhello\r\n0\r\n\r\n"},
        {"oversized chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n100001\r\nhello\r\n0\r\n\r\n"},
        {"chunk longer than declared", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhello\r\n0\r\n\r\n"},
        {"unasked transfer coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\nxx"},
        {"garbage status line", "HTPT/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx"},
        {"status line of words", "Hello there\r\n\r\n"},
        {"three-digit status missing", "HTTP/1.1 2x0 OK\r\n\r\n"},
        {"control byte in head", std::string("HTTP/1.1 200 OK\r\nX: a") + '\x01' + "b\r\n\r\n"},
    };
    for (Case const& c : cases) {
        NHTTPReplyParser p;
        EXPECT_FALSE(ParseHTTPReply(c.reply.data(), static_cast<int>(c.reply.size()), p)) << c.name;
        EXPECT_TRUE(p.IsFailed()) << c.name;
        EXPECT_NE(p.failure, nullptr) << c.name;
        // A huge declared size must not show up as body length; the body cannot be longer than
        // what was sent.
        EXPECT_LE(p.GetBodyLength(), static_cast<int>(c.reply.size())) << c.name;
    }
}

TEST(NHTTPReplyParserTest, CapsTheBodyAndTheHead) {
    // A close-framed body grows until the cap, then the reply fails.
    std::string reply = "HTTP/1.1 200 OK\r\n\r\n";
    // One byte over the cap; the sink check at the end of this test reuses this same reply.
    reply.append(NHTTPReplyParser::kMaxBodyBytes + 1, 'x');
    NHTTPReplyParser p;
    EXPECT_FALSE(ParseHTTPReply(reply.data(), static_cast<int>(reply.size()), p, 1024));
    EXPECT_LE(p.GetBodyLength(), NHTTPReplyParser::kMaxBodyBytes);

    std::string head = "HTTP/1.1 200 OK\r\n";
    while (static_cast<int>(head.size()) <= NHTTPReplyParser::kMaxHeadBytes) head += "X-Filler: 0123456789abcdef\r\n";
    // The blank line ends the head properly, so its size is the only reason left to reject it.
    head += "\r\n";
    NHTTPReplyParser q;
    EXPECT_FALSE(ParseHTTPReply(head.data(), static_cast<int>(head.size()), q, 1000));

    // Interim replies count towards the same cap: a run of them cannot keep a reply growing.
    std::string interim;
    while (static_cast<int>(interim.size()) <= NHTTPReplyParser::kMaxHeadBytes) interim += "HTTP/1.1 100 Continue\r\n\r\n";
    // A valid final reply follows the interim ones, so without the shared cap this would parse as
    // complete.
    interim += "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx";
    NHTTPReplyParser i;
    EXPECT_FALSE(ParseHTTPReply(interim.data(), static_cast<int>(interim.size()), i, 1000));
    EXPECT_TRUE(i.IsFailed());
    EXPECT_LE(i.headLength, NHTTPReplyParser::kMaxHeadBytes);

    // A sink has no cap of its own.
    struct Counter {
        static bool Count(char const*, int count, void* user) {
            *static_cast<int64_t*>(user) += count;
            return true;
        }
    };
    // 64 bits wide because Count casts the user pointer back to int64_t; the two types must stay
    // the same.
    int64_t sunk = 0;
    NHTTPReplyParser s;
    s.sink = Counter::Count;
    s.sinkUser = &sunk;
    // A negative maximum lifts the cap, so the reply that failed above now completes.
    s.maxBodyBytes = -1;
    EXPECT_TRUE(ParseHTTPReply(reply.data(), static_cast<int>(reply.size()), s, 4096));
    EXPECT_EQ(sunk, NHTTPReplyParser::kMaxBodyBytes + 1);
    // Bytes given to a sink are not kept in the parser's body as well.
    EXPECT_EQ(s.GetBodyLength(), 0);
}

TEST(NHTTPReplyParserTest, KeepsHeadersPerReplyWithoutRegardToCase) {
    std::string const reply =
        "HTTP/1.1 206 Partial Content\r\nContent-TYPE:  text/xml; charset=utf-8 \r\nx-dup: 1\r\nX-Dup: 2\r\nno colon line\r\n"
        "Content-Length: 3\r\n\r\nabc";
    NHTTPReplyParser p;
    ASSERT_TRUE(ParseHTTPReply(reply.data(), static_cast<int>(reply.size()), p));
    // Spaces around the value are trimmed, those inside it stay. The std::string makes the
    // comparison one of characters, not addresses.
    EXPECT_EQ(std::string(p.GetHeader("Content-Type").text), "text/xml; charset=utf-8");
    // Both spellings name one header, and the later value replaces the earlier.
    EXPECT_EQ(std::string(p.GetHeader("X-DUP").text), "2");
    // A line without a colon is skipped and does not fail the reply.
    EXPECT_FALSE(p.HasHeader("no colon line"));
    EXPECT_TRUE(p.IsText());
    EXPECT_TRUE(p.IsSuccessStatus());
    // The head's length runs through the blank line, leaving only the 3 bytes of "abc".
    EXPECT_EQ(p.headLength, static_cast<int>(reply.size()) - 3);
    EXPECT_EQ(p.contentLength, 3);

    NHTTPReplyParser q;
    std::string const binary = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 1\r\n\r\nx";
    ASSERT_TRUE(ParseHTTPReply(binary.data(), static_cast<int>(binary.size()), q));
    EXPECT_FALSE(q.IsText());
    EXPECT_EQ(q.GetBody()[1], '\0');  // terminated all the same: readers take the body as a text
}

TEST(NHTTPReplyParserTest, StatusLines) {
    struct Case {
        char const* line;
        int status;
    };
    // The status must be three digits up to 599, after exactly one space and followed by a space
    // or the end: "2000" and "200OK" both fail. Unlike header names, "HTTP" must be in capitals.
    Case const cases[] = {
        {"HTTP/1.1 200 OK", 200}, {"HTTP/1.0 404 Not Found", 404}, {"HTTP/1.1 599", 599}, {"HTTP/1.1 600 Weird", -1},
        {"HTTP/1.1 099 Low", -1}, {"HTTP/1.1  200 OK", -1},        {"HTTP/1.1 2000", -1}, {"http/1.1 200 OK", -1},
        {"HTTP/1.1 200OK", -1},   {"HTTP/1.1 20", -1},             {"", -1},
    };
    for (Case const& c : cases) EXPECT_EQ(NHTTPReplyParser::ParseStatusLine(c.line, static_cast<int>(std::string(c.line).size())), c.status) << c.line;
    // The length of 12 is plausible on purpose: the null pointer itself has to be noticed before
    // any byte is read.
    EXPECT_EQ(NHTTPReplyParser::ParseStatusLine(nullptr, 12), -1);
}

}  // namespace
