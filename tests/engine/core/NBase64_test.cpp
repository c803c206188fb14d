/*
 * Runs the Base64 encoder and decoder through two helpers that turn the raw output buffers into
 * strings. Each helper expects success, checks the zero after the result and frees the buffer with
 * delete[], so the tests of refused arguments call the library functions directly. A decoded
 * length is a multiple of three, whatever the length of the bytes first encoded, so callers who
 * need the exact length must keep it themselves.
 */
#include "NBase64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Encode(std::string const& bytes) {
    char* text = nullptr;
    // Starts at a wrong value, so a call that succeeds without setting the length is noticed.
    uint64_t length = 99;
    EXPECT_TRUE(Base64Encode(reinterpret_cast<uint8_t const*>(bytes.data()), bytes.size(), &text, &length));
    // EXPECT_TRUE does not stop the helper, so a null buffer has to be caught before strlen reads
    // it.
    if (text == nullptr) return "<null>";
    EXPECT_EQ(std::strlen(text), length) << "the buffer ends with a zero right after the text";
    std::string result(text, static_cast<size_t>(length));
    delete[] text;
    return result;
}

std::string Decode(std::string const& text) {
    uint8_t* bytes = nullptr;
    uint64_t length = 99;
    EXPECT_TRUE(Base64Decode(text.data(), text.size(), &bytes, &length));
    if (bytes == nullptr) return "<null>";
    // Reads one byte past the reported length, so the decoder must allocate at least length + 1
    // bytes.
    EXPECT_EQ(bytes[length], 0) << "the buffer is zero-terminated";
    std::string result(reinterpret_cast<char*>(bytes), static_cast<size_t>(length));
    delete[] bytes;
    return result;
}

}  // namespace

TEST(NBase64, EncodesTheStandardTestVectors) {
    struct Case { char const* plain; char const* encoded; };
    Case const cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"user:pa55word", "dXNlcjpwYTU1d29yZA=="},
    };
    for (Case const& c : cases) EXPECT_EQ(Encode(c.plain), c.encoded) << "input \"" << c.plain << "\"";
}

TEST(NBase64, ZeroSixBitGroupsEncodeAsA) {
    EXPECT_EQ(Encode(std::string(1, '\0')), "AA==");
    EXPECT_EQ(Encode(std::string(3, '\0')), "AAAA");
    EXPECT_EQ(Encode(std::string("\x40", 1)), "QA==");   // low six bits zero
    // 0x61 0x40 splits into 011000, 010100 and 0000 filled up to 000000: Y, U, A, then one pad.
    EXPECT_EQ(Encode(std::string("a\x40", 2)), "YUA=");
    EXPECT_EQ(Encode(std::string("\xff\xff\xff", 3)), "////");
    EXPECT_EQ(Encode(std::string("\xfb\xef\xbe", 3)), "++++");
}

TEST(NBase64, PadsOnlyAtTheEnd) {
    // Seven bytes make two full groups (eight characters) and one byte over, which gives "AA==":
    // twelve characters in all.
    std::string const text = Encode(std::string("\0\0\0\0\0\0\0", 7));
    EXPECT_EQ(text, "AAAAAAAAAA==");
    EXPECT_EQ(text.find('='), text.size() - 2);
}

TEST(NBase64, DecodeKeepsPadsAsZeroBytes) {
    EXPECT_EQ(Decode("Zm9vYmFy"), "foobar");
    EXPECT_EQ(Decode("Zg=="), std::string("f\0\0", 3));
    EXPECT_EQ(Decode("Zm8="), std::string("fo\0", 3));
    EXPECT_EQ(Decode(""), "");
}

TEST(NBase64, RoundTripsEveryByteValueAndLength) {
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    for (size_t length = 0; length <= all.size(); length += 1) {
        // Takes the tail of the table, so every non-empty input ends in 0xFF and its last byte
        // can't be mistaken for a pad's zero.
        std::string const input = all.substr(all.size() - length);
        std::string const decoded = Decode(Encode(input));
        // Rounds up to whole groups of three: 4 becomes 6, 256 becomes 258, and 0 stays 0.
        size_t const padded = (length + 2) / 3 * 3;
        ASSERT_EQ(decoded.size(), padded) << "length " << length;
        EXPECT_EQ(decoded.substr(0, length), input) << "length " << length;
        EXPECT_EQ(decoded.substr(length), std::string(padded - length, '\0')) << "length " << length;
    }
}

TEST(NBase64, GarbageCountsAsZeroAndShortGroupsStillGiveThreeBytes) {
    EXPECT_EQ(Decode("!!!!"), std::string(3, '\0'));
    EXPECT_EQ(Decode("Zm9v\n"), std::string("foo\0\0\0", 6)) << "a stray character starts a group of its own";
    // Z, m, 9 are 25, 38, 61; with a zero fourth value the 24 bits are 0x66 0x6F 0x40.
    EXPECT_EQ(Decode("Zm9"), "fo\x40") << "a cut group decodes as if completed with zeros";
    EXPECT_EQ(Decode("Z"), std::string("d\0\0", 3));
    std::string const withZero("Zm\0v", 4);
    EXPECT_EQ(Decode(withZero), std::string("f\x60\x2f", 3)) << "an embedded zero is a character outside the alphabet";
    // These bytes are negative where char is signed; 128 of them form 32 groups, hence 96 zero
    // bytes.
    std::string high;
    for (int i = 128; i < 256; ++i) high.push_back(static_cast<char>(i));
    EXPECT_EQ(Decode(high), std::string(96, '\0'));
}

TEST(NBase64, RefusesMissingPlacesAndNullInput) {
    char* text = nullptr;
    uint8_t* bytes = nullptr;
    // A refused call must leave the outputs alone, so the 7 and both null pointers have to survive
    // all four calls.
    uint64_t length = 7;
    EXPECT_FALSE(Base64Encode(nullptr, 3, &text, &length));
    EXPECT_FALSE(Base64Decode(nullptr, 4, &bytes, &length));
    EXPECT_FALSE(Base64Encode(reinterpret_cast<uint8_t const*>("abc"), 3, nullptr, &length));
    EXPECT_FALSE(Base64Decode("abcd", 4, &bytes, nullptr));
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(length, 7u);

    EXPECT_TRUE(Base64Encode(nullptr, 0, &text, &length));
    EXPECT_EQ(length, 0u);
    EXPECT_STREQ(text, "");
    delete[] text;
}

TEST(NBase64, RefusesLengthsWhoseResultCannotExist) {
    char* text = nullptr;
    uint8_t* bytes = nullptr;
    uint64_t length = 7;
    uint8_t const one = 1;
    // Only a byte or two really lie behind these pointers, so the length must be refused before
    // the input is read.
    EXPECT_FALSE(Base64Encode(&one, UINT64_MAX, &text, &length));
    EXPECT_FALSE(Base64Decode("A", UINT64_MAX, &bytes, &length));
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(length, 7u);
}
