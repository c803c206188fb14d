/*
 * Checks NStream by writing and reading small files in a temporary folder and comparing return
 * values, stored bytes, error codes and the failed state. The fixture removes the installed source
 * opener before a test and puts it back afterwards, because that opener is shared by all streams.
 * Sharing and closing are watched through a stdio stream backed by a CookieState, whose flag shows
 * the moment the underlying FILE is closed. The expected bytes are little-endian, with strings
 * stored as an 8-byte length followed by their characters.
 */
#include "NStream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/TestFiles.h"

namespace {

// A memory stream that records when it is closed, to see when the last sharing stream lets go.
struct CookieState {
    std::string bytes;
    size_t position = 0;
    bool closed = false;
};

// Copies at most what remains after the position, so a read at the end returns 0, which stdio
// takes as end of file.
ssize_t CookieRead(void* cookie, char* out, size_t size) {
    CookieState* state = static_cast<CookieState*>(cookie);
    size_t const n = std::min(size, state->bytes.size() - state->position);
    std::memcpy(out, state->bytes.data() + state->position, n);
    state->position += n;
    return static_cast<ssize_t>(n);
}

// The offset is both input and output: it comes in relative to whence and must go back as the
// absolute position, as fopencookie requires. With position 4, SEEK_CUR and offset 4 give 8. A
// target before the start is refused and leaves the position unchanged.
int CookieSeek(void* cookie, off64_t* offset, int whence) {
    CookieState* state = static_cast<CookieState*>(cookie);
    off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<off64_t>(state->position) : static_cast<off64_t>(state->bytes.size());
    off64_t const target = base + *offset;
    if (target < 0) return -1;
    state->position = static_cast<size_t>(target);
    *offset = target;
    return 0;
}

int CookieClose(void* cookie) {
    static_cast<CookieState*>(cookie)->closed = true;
    return 0;
}

// The FILE keeps only a pointer to the state, so the state must outlive every stream that shares
// the FILE. There is no write callback, since the stream is opened for reading.
FILE* OpenCookie(CookieState& state) {
    cookie_io_functions_t functions = {CookieRead, nullptr, CookieSeek, CookieClose};
    return fopencookie(&state, "rb", functions);
}

class NStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.IsValid());
        // These tests read plain paths; a stream-source manager left by another test must not serve them.
        savedOpener = NStream::GetSourceOpener();
        // The opener is static state of NStream, so the change would reach later tests if TearDown
        // did not restore the saved one.
        NStream::SetSourceOpener(nullptr);
    }
    void TearDown() override { NStream::SetSourceOpener(savedOpener); }
    std::string At(char const* name) const { return temp.Join(name); }

    TempFolder temp{"vork_stream"};
    NStream::SourceOpener savedOpener = nullptr;
};

TEST_F(NStreamTest, OtherModesOpenNothingReadEmptyValuesAndWriteNothing) {
    NStream stream;
    // Mode 3 is neither reading nor writing here: Open reports success with 0, yet opens nothing
    // and creates no file.
    EXPECT_EQ(stream.Open(At("never").c_str(), 3), 0);
    EXPECT_FALSE(stream.IsOpen());
    int i = 7;
    NString s("x");
    NVec3 v(1, 2, 3);
    EXPECT_EQ(stream.Read(i), 0);
    EXPECT_EQ(stream.Read(s), NString(""));
    EXPECT_EQ(stream.Read(v).x, 0.0f);
    EXPECT_EQ(stream.Write(5), 0);
    EXPECT_EQ(stream.Write(NString("abc")), 0);
    // Reads and writes on a stream without a file do nothing, and they do not count as failures.
    EXPECT_FALSE(stream.HasFailed());
    EXPECT_FALSE(std::filesystem::exists(At("never")));

    NStream none;  // default: no holder at all
    EXPECT_EQ(none.Read(i), 0);
    EXPECT_EQ(none.Write(1.0f), 0);
}

TEST_F(NStreamTest, EveryTypeWritesItsBytesAndReadsBack) {
    std::string const path = At("types.bin");
    {
        // The inner scope destroys the writer, so its file is closed and complete before the bytes
        // are read back.
        NStream out(path.c_str(), NStream::kModeWrite);
        ASSERT_TRUE(out.IsOpen());
        EXPECT_EQ(out.Write(-2), 1);
        EXPECT_EQ(out.Write(0xDEADBEEFu), 1);
        EXPECT_EQ(out.Write(static_cast<short>(-3)), 1);
        EXPECT_EQ(out.Write(static_cast<unsigned short>(0xBEEF)), 1);
        EXPECT_EQ(out.Write(static_cast<unsigned char>(0xAB)), 1);
        EXPECT_EQ(out.Write(true), 1);
        EXPECT_EQ(out.Write(1.5f), 1);
        EXPECT_EQ(out.Write(static_cast<int64_t>(-1234567890123LL)), 1);
        // The result counts the values written, not bytes: 2, 3 and 4 for the vectors, 1 for a
        // scalar or a whole string.
        EXPECT_EQ(out.Write(NVec2(1, 2)), 2);
        EXPECT_EQ(out.Write(NVec3(3, 4, 5)), 3);
        EXPECT_EQ(out.Write(NVec4(6, 7, 8, 9)), 4);
        EXPECT_EQ(out.Write(NString("abc")), 1);
        EXPECT_EQ(out.Write(NHashedString("MixedCase")), 1);
        EXPECT_EQ(out.Write(NString("")), 1);
        // A handle is not stored: the result is 0 and the size check below has no term for it.
        EXPECT_EQ(out.Write(NHandle(42)), 0);
    }
    std::string const bytes = ReadFileBytes(path);
    // 4+4+2+2+1+1+4+8 scalars, 8+12+16 vectors, "abc" and "MixedCase" with 8-byte lengths, the empty string.
    ASSERT_EQ(bytes.size(), 26u + 36u + 11u + 17u + 8u);
    // -2 is 0xFFFFFFFE, stored with its lowest byte first.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xFE\xFF\xFF\xFF", 4));
    // The string starts at 62, after 26 bytes of scalars and 36 of vectors. Its 11 bytes are the
    // 8-byte length 3 and the three letters, without a terminator.
    EXPECT_EQ(bytes.substr(62, 11), std::string("\x03\0\0\0\0\0\0\0abc", 11));

    NStream in(path.c_str(), NStream::kModeRead);
    ASSERT_TRUE(in.IsOpen());
    int i;
    unsigned int u;
    short s;
    unsigned short us;
    unsigned char c;
    bool b;
    float f;
    int64_t l;
    NVec2 v2;
    NVec3 v3;
    NVec4 v4;
    NString text;
    NHashedString name;
    NHandle handle(9);
    // The file holds no type marks, so the reads must follow the order of the writes exactly; one
    // wrong type would shift everything after it.
    EXPECT_EQ(in.Read(i), -2);
    EXPECT_EQ(in.Read(u), 0xDEADBEEFu);
    EXPECT_EQ(in.Read(s), -3);
    EXPECT_EQ(in.Read(us), 0xBEEF);
    EXPECT_EQ(in.Read(c), 0xAB);
    EXPECT_TRUE(in.Read(b));
    EXPECT_EQ(in.Read(f), 1.5f);
    EXPECT_EQ(in.Read(l), -1234567890123LL);
    EXPECT_EQ(in.Read(v2).y, 2.0f);
    EXPECT_EQ(in.Read(v3).z, 5.0f);
    EXPECT_EQ(in.Read(v4).w, 9.0f);
    EXPECT_EQ(in.Read(text), NString("abc"));
    EXPECT_EQ(in.Read(name), NHashedString("mixedcase"));  // registered without regard to case
    EXPECT_EQ(in.Read(text), NString(""));
    // Reading a handle gives 0 in place of the old 9 and takes no bytes, so the stream ends
    // exactly at its end without failing.
    EXPECT_EQ(in.Read(handle).GetValue(), 0u);
    EXPECT_EQ(in.GetBytesLeft(), 0);
    EXPECT_FALSE(in.HasFailed());
}

TEST_F(NStreamTest, AnyNonZeroByteReadsAsTrue) {
    // The explicit length is needed because the data begins with a zero byte, where a plain C
    // string would end.
    ASSERT_TRUE(WriteFileBytes(At("bools"), std::string("\x00\x01\x02\xFF", 4)));
    NStream in(At("bools").c_str(), NStream::kModeRead);
    bool b;
    EXPECT_FALSE(in.Read(b));
    EXPECT_TRUE(in.Read(b));
    EXPECT_TRUE(in.Read(b));
    EXPECT_TRUE(in.Read(b));
}

TEST_F(NStreamTest, CopiesShareOnePositionAndTheLastOneClosesTheFile) {
    CookieState state;
    state.bytes = std::string("\x01\0\0\0\x02\0\0\0\x03\0\0\0", 12);
    NStream first;
    // The size -1 sets no limit, so all three ints can be read. The stream takes over the FILE and
    // closes it with the last reference.
    ASSERT_EQ(first.OpenRange(OpenCookie(state), -1), 0);
    int value = 0;
    {
        NStream second(first);
        EXPECT_EQ(second.holder->references, 2);
        EXPECT_EQ(first.Read(value), 1);
        EXPECT_EQ(second.Read(value), 2);  // the read through the first moved both
        // Closing the copy gives up only its own share: the count falls from 2 to 1 and the file
        // stays open for the first stream.
        second.Close();
        EXPECT_FALSE(state.closed);
        EXPECT_FALSE(second.IsOpen());
    }
    EXPECT_EQ(first.Read(value), 3);
    NStream third;
    third = first;
    // After the assignment two streams share the file again, so closing the first leaves the third
    // as its only holder.
    first.Close();
    EXPECT_FALSE(state.closed);
    third = NStream();  // assignment lets go of the last reference
    EXPECT_TRUE(state.closed);
}

TEST_F(NStreamTest, ReadingPastTheEndFillsWhatItCanAndFailsTheStream) {
    ASSERT_TRUE(WriteFileBytes(At("short"), std::string("\x11\x22", 2)));
    NStream in(At("short").c_str(), NStream::kModeRead);
    int value;
    EXPECT_EQ(in.Read(value), 0x2211);  // the low bytes from the file, the rest zero
    EXPECT_TRUE(in.HasFailed());
    // Starts at 5 so that the expected 0 cannot be a value left over from before the failed read.
    unsigned char c = 5;
    EXPECT_EQ(in.Read(c), 0);
}

TEST_F(NStreamTest, AStringLengthBeyondTheBytesLeftFailsWithoutReading) {
    // Seven bytes follow the length: a sound reader could take an int from them.
    std::string const kTail("abc\x07\0\0\0", 7);
    struct Case {
        char const* label;
        std::string bytes;
    };
    // The first length is 8 with 7 bytes left. The second is -1 if taken as signed. The third is
    // 0x80000000, one more than the largest int, so narrowing it would turn it negative. The last
    // has only 3 of the 8 length bytes.
    Case const cases[] = {
        {"one byte short", std::string("\x08\0\0\0\0\0\0\0", 8) + kTail},
        {"all ones", std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8) + kTail},
        {"beyond an int", std::string("\0\0\0\x80\0\0\0\0", 8) + kTail},
        {"length cut short", std::string("\x03\0\0", 3)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(WriteFileBytes(At("string"), c.bytes));
        NStream in(At("string").c_str(), NStream::kModeRead);
        NString text("old");
        EXPECT_EQ(in.Read(text), NString(""));
        EXPECT_TRUE(in.HasFailed());
        // Without the lasting failure, this read could take the first four tail bytes and give
        // 0x07636261.
        int after = 9;
        EXPECT_EQ(in.Read(after), 0);  // the file fails as a whole: nothing after the bad length is served
        NHashedString name("old");
        EXPECT_EQ(in.Read(name), NHashedString());
    }
}

TEST_F(NStreamTest, AWindowEndsTheStreamAtTheEntrysEnd) {
    // The length 15 covers 4 bytes of HEAD, 3 of xyz, the 4-byte int 5 and only NEXT from the last
    // word.
    ASSERT_TRUE(WriteFileBytes(At("package"), std::string("HEADxyz\x05\0\0\0NEXTFILE", 15)));
    FILE* file = std::fopen(At("package").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // OpenRange starts its window at the current position of the FILE, so the seek past HEAD must
    // come first. The 7 bytes from there are xyz and the int.
    ASSERT_EQ(std::fseek(file, 4, SEEK_SET), 0);
    NStream in;
    ASSERT_EQ(in.OpenRange(file, 7), 0);
    EXPECT_EQ(in.GetBytesLeft(), 7);
    char bytes[3];
    EXPECT_EQ(in.ReadBytes(bytes, 3), 3);
    EXPECT_EQ(std::string(bytes, 3), "xyz");
    int value;
    EXPECT_EQ(in.Read(value), 5);
    EXPECT_FALSE(in.HasFailed());
    unsigned char c = 1;
    EXPECT_EQ(in.Read(c), 0);  // "N" of the next file is outside the window
    EXPECT_TRUE(in.HasFailed());

    // A window that claims more than the stream holds ends with the stream.
    FILE* whole = std::fopen(At("package").c_str(), "rb");
    NStream all;
    ASSERT_EQ(all.OpenRange(whole, 1000), 0);
    // The claimed 1000 is cut to the 15 bytes that exist.
    EXPECT_EQ(all.GetBytesLeft(), 15);
    EXPECT_EQ(NStream().OpenRange(nullptr, 5), EINVAL);
}

TEST_F(NStreamTest, ReadingGoesThroughTheInstalledSourceOpener) {
    ASSERT_TRUE(WriteFileBytes(At("real"), std::string("\x2A\0\0\0\x2B\0\0\0", 8)));
    // Static so that the lambda can use it without a capture. The path is assigned separately
    // because a static initializer runs only once, even if the test is repeated.
    static std::string realPath;
    realPath = At("real");
    // The opener returns 0 or an error code, and on success hands over an open FILE with the
    // number of bytes that belong to the named entry.
    NStream::SetSourceOpener([](FILE** file, int64_t* size, char const* name) -> int {
        if (std::strcmp(name, "Data/Answer") != 0) return ENOENT;
        *file = std::fopen(realPath.c_str(), "rb");
        *size = 4;  // only the first value belongs to this file
        return 0;
    });
    NStream in;
    EXPECT_EQ(in.Open("Data/Answer", NStream::kModeRead), 0);
    int value;
    EXPECT_EQ(in.Read(value), 42);
    // The second value, 0x2B, is in the real file but beyond the 4 bytes the opener granted, so 0
    // comes back.
    EXPECT_EQ(in.Read(value), 0);
    // The opener's own error code comes back from Open unchanged.
    EXPECT_EQ(NStream().Open("Data/Missing", NStream::kModeRead), ENOENT);
}

TEST_F(NStreamTest, OpenReportsTheSystemsErrorAndLeavesNoFile) {
    NStream in;
    EXPECT_EQ(in.Open(At("missing").c_str(), NStream::kModeRead), ENOENT);
    EXPECT_FALSE(in.IsOpen());
    NStream out;
    // Opening for writing does not create missing folders, so the system reports ENOENT here too.
    EXPECT_EQ(out.Open(At("no/such/folder/file").c_str(), NStream::kModeWrite), ENOENT);
    EXPECT_FALSE(out.IsOpen());
    EXPECT_EQ(out.Open(At("fresh").c_str(), NStream::kModeWrite), 0);
    EXPECT_TRUE(out.IsOpen());
    // Reopening lets go of the previous file.
    EXPECT_EQ(out.Open(At("fresh2").c_str(), NStream::kModeWrite), 0);
    // A count of 1 shows that reopening shares nothing with the earlier file.
    EXPECT_EQ(out.holder->references, 1);
}

}  // namespace
