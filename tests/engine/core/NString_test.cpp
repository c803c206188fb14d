/*
 * Checks the string class as a byte container whose text may hold binary image escapes, and the
 * free functions StringLength and DecodeUTF8Character that read such text. An escape is a marker
 * byte plus a payload that can contain zeros, so most tests build input with Escape and Make, run
 * one operation and compare raw bytes through Bytes or Pieces instead of using C string
 * comparison. A transform's result is a new string, while assignment, append, DetectEncoding and
 * BorrowText change the object itself. Later tests cover lifetime: repeated destruction, storage
 * inside vectors and borrowed buffers. The decoding tests share the global core instance, which
 * their fixture saves and restores.
 */
#include "NString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "NCore.h"
#include "NSort.h"
#include "NVec4.h"

namespace {

// The bytes of a string, escape payloads included.
std::string Bytes(NString const& s) { return std::string(s.text, static_cast<size_t>(s.length)); }

// An escape whose payload holds the given family and name values; the trailing bytes are zero.
std::string Escape(uint32_t family, uint32_t name, uint8_t flag = 0) {
    // The payload is written by the same NInlinedImage code that the tests later read it back
    // with, so the helper does not fix the byte layout a second time.
    NInlinedImage image;
    image.family = NHashedString::FromValue(family);
    image.name = NHashedString::FromValue(name);
    image.fixedFamily = flag;
    char bytes[kInlineImageEscapeSize];
    bytes[0] = static_cast<char>(kInlineImageMarker);
    // The payload starts one byte in, after the marker; together they fill the 13 bytes of an
    // escape.
    image.WritePayload(bytes + 1);
    return std::string(bytes, kInlineImageEscapeSize);
}

// The length is passed explicitly because a payload may contain zero bytes, which would end a
// plain C string early.
NString Make(std::string const& bytes) { return NString::FromBytes(bytes.data(), static_cast<int>(bytes.size())); }

// Copies the elements into standard strings, so that whole vectors can be compared in one check
// and zero bytes still count.
std::vector<std::string> Pieces(NUtilVector<NString> const& v) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < v.count; ++i) out.push_back(Bytes(v[i]));
    return out;
}

}  // namespace

TEST(NString, DefaultAndNullAreTheSharedEmptyText) {
    NString a;
    NString b(static_cast<char const*>(nullptr));
    NString c;
    c = static_cast<char const*>(nullptr);
    // Three routes lead to the empty string: default construction, construction from null and
    // assignment of null. All must end in the same state, and a null C string must compare equal
    // to it.
    for (NString const* s : {&a, &b, &c}) {
        EXPECT_EQ(0, s->length);
        EXPECT_EQ(0, s->charCount);
        EXPECT_EQ(0, s->encoding);
        EXPECT_TRUE(*s == static_cast<char const*>(nullptr));
        EXPECT_FALSE(*s != static_cast<char const*>(nullptr));
        EXPECT_TRUE(s->EqualsNoCase(static_cast<char const*>(nullptr)));
        EXPECT_STREQ("", s->text);
    }
    // Pointer equality, not text equality: empty strings point at one common text, so no code may
    // write through that pointer or free it.
    EXPECT_EQ(a.text, b.text);
    EXPECT_FALSE(NString("x") == static_cast<char const*>(nullptr));
    EXPECT_TRUE(NString("x") != static_cast<char const*>(nullptr));
}

// A maximum of -1 means no limit, and 0 is a real limit that gives the empty string. A maximum
// beyond the terminator, such as 10 for "abc", must not read on past the end.
TEST(NString, ConstructionFromCStringHonoursTheMaximum) {
    struct Case { char const* source; int maximum; char const* expected; };
    Case const cases[] = {
        {"abcdef", -1, "abcdef"}, {"abcdef", 3, "abc"}, {"abcdef", 0, ""}, {"abc", 10, "abc"}, {"", 5, ""},
    };
    for (Case const& c : cases) {
        NString s(c.source, c.maximum);
        EXPECT_EQ(std::string(c.expected), Bytes(s)) << c.source << " max " << c.maximum;
        EXPECT_EQ(static_cast<int>(strlen(c.expected)), s.charCount);
    }
}

TEST(NString, EscapeWithZeroPayloadBytesSurvivesEveryCopy) {
    // Family 0x00000100 and name 0 put zero bytes right after the marker.
    std::string const bytes = "ab" + Escape(0x100u, 0u, 1) + "cd";
    NString const original = Make(bytes);
    // 2 bytes of text, 13 of escape and 2 of text make 17 bytes, while the escape counts as a
    // single character, so charCount is 2 + 1 + 2 = 5.
    ASSERT_EQ(17, original.length);
    EXPECT_EQ(5, original.charCount);

    NString copied(original);
    NString assigned;
    assigned = original;
    NString fromCString(original.text);  // measured escape-aware, not stopped by the payload's zeros
    NString appended("x");
    // Appending an NString can use its stored length; the append from original.text further down
    // has to measure the text first. Both must bring over all 17 bytes.
    appended += original;
    NString joined = NString("x") + original;
    NString viaCStringAppend("x");
    viaCStringAppend += original.text;

    EXPECT_EQ(bytes, Bytes(copied));
    EXPECT_EQ(5, copied.charCount);
    EXPECT_EQ(bytes, Bytes(assigned));
    EXPECT_EQ(bytes, Bytes(fromCString));
    EXPECT_EQ("x" + bytes, Bytes(appended));
    EXPECT_EQ(6, appended.charCount);
    EXPECT_EQ("x" + bytes, Bytes(joined));
    EXPECT_EQ("x" + bytes, Bytes(viaCStringAppend));
    EXPECT_TRUE(copied == original);
    EXPECT_EQ(17, StringLength(original.text));

    // Offset 3 skips "ab" and the marker, which is where the payload begins.
    NInlinedImage const image = NInlinedImage::ReadPayload(copied.text + 3);
    EXPECT_EQ(0x100u, image.family.value);
    EXPECT_EQ(0u, image.name.value);
    EXPECT_EQ(1, image.fixedFamily);
}

// The two strings differ only in the last byte, behind a payload of zeros. A strcmp would stop at
// the first zero and call them equal, so equality, the case-insensitive form and ordering all have
// to work on the full length.
TEST(NString, EqualityLooksPastZeroBytesInsideEscapes) {
    NString const a = Make("x" + Escape(0u, 0u) + "a");
    NString const b = Make("x" + Escape(0u, 0u) + "b");
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a.EqualsNoCase(b));
    // The right side is a bare pointer here, so its length must be measured by stepping over the
    // escape before the bytes are compared.
    EXPECT_FALSE(a == b.text);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
}

TEST(NString, ComparisonRules) {
    EXPECT_TRUE(NString("abc") == "abc");
    EXPECT_TRUE(NString("abc") == NString("abc"));
    EXPECT_FALSE(NString("abc") == "abcd");
    EXPECT_TRUE(NString("abc") != "abd");
    EXPECT_TRUE(NString("Hello") .EqualsNoCase("hELLO"));
    EXPECT_TRUE(NString("Hello").EqualsNoCase(NString("HELLO")));
    EXPECT_FALSE(NString("Hello").EqualsNoCase("Hell"));
    NHashedString const name("StringCompareName");
    EXPECT_TRUE(NString("StringCompareName") == name);
    EXPECT_TRUE(NString("stringcomparename").EqualsNoCase(name));
    EXPECT_TRUE(NString("stringcomparename") != name);
    EXPECT_TRUE(NString("abc") < NString("abd"));
    // When one string is a prefix of the other, the shorter one sorts first.
    EXPECT_TRUE(NString("ab") < NString("abc"));
    EXPECT_FALSE(NString("abc") < NString("abc"));
    EXPECT_TRUE(NString("B") < NString("a"));  // byte order, case-sensitive
}

TEST(NString, ConstructionFromHashedName) {
    NHashedString const name("HashedTextForString");
    NString s(name);
    EXPECT_EQ("HashedTextForString", Bytes(s));
    NString t;
    t = name;
    EXPECT_EQ("HashedTextForString", Bytes(t));
    t += NHashedString("Tail");
    // Appending a name adds its text to what is there, whereas the assignment above replaced the
    // content.
    EXPECT_EQ("HashedTextForStringTail", Bytes(t));
    EXPECT_EQ("HashedTextForString!", Bytes(NString(name) + "!"));
    // A value that names no entry gives the empty string.
    EXPECT_EQ(0, NString(NHashedString::FromValue(0x7FFFFC00u | 5u)).length);
}

TEST(NString, NameHoldingTheMarkerByteIsPlainText) {
    // A registered name is stored in a buffer of its own length; a 0x7F in it is one byte of text, and
    // taking it for an escape would read past the stored name.
    NHashedString const name("rng\x7F");
    std::string const expected = "rng\x7F";
    EXPECT_EQ(expected, Bytes(NString(name)));
    NString assigned;
    assigned = name;
    EXPECT_EQ(expected, Bytes(assigned));
    NString appended("<");
    appended += name;
    EXPECT_EQ("<" + expected, Bytes(appended));
    EXPECT_EQ("<" + expected, Bytes(NString("<") + name));
    // FromText also takes the 0x7F as one plain byte. Going through the C string constructor
    // instead would treat it as the start of a 13-byte escape.
    EXPECT_TRUE(NString::FromText("rng\x7F") == name);
    EXPECT_TRUE(NString::FromText("RNG\x7F").EqualsNoCase(name));
    EXPECT_FALSE(NString("rng") == name);
    EXPECT_EQ(expected, Bytes(NString::FromText("rng\x7F")));
    // A null text is accepted and gives an empty string.
    EXPECT_EQ(0, NString::FromText(nullptr).length);
}

namespace {

struct DestroyedState {
    char* text;
    int32_t length;
    int32_t charCount;
};

// The containers destroy elements in place and later destroy or assign them again; the sanitizer's
// dynamic-type check would stop at the first touch of the destroyed object, so it is off here.
__attribute__((no_sanitize("vptr"))) DestroyedState DestroyAndReuse(NString* s, std::string* reassigned, std::string* fromCString) {
    // The qualified call runs exactly this class's destructor without virtual dispatch, which
    // matters because the object is used again after it has been destroyed.
    s->NString::~NString();
    // The fields are read between the two destructions, since they are what tells the second one
    // that no buffer is left to release.
    DestroyedState const state = {s->text, s->length, s->charCount};
    s->NString::~NString();  // a second destruction frees nothing
    *s = NString("again");
    *reassigned = std::string(s->text, static_cast<size_t>(s->length));
    s->NString::~NString();
    *s = "from c";
    *fromCString = std::string(s->text, static_cast<size_t>(s->length));
    // The last assignment allocated again, so this destruction is needed to release that buffer;
    // the raw storage in the calling test does not do it.
    s->NString::~NString();
    return state;
}

}  // namespace

TEST(NString, DestroyedStringCanBeDestroyedAgainOrAssigned) {
    // Raw storage keeps the compiler from adding a destructor call of its own at the end of the
    // scope, so the number of destructions is exactly what the helper performs.
    alignas(NString) unsigned char storage[sizeof(NString)];
    NString* s = new (storage) NString("owned text");
    std::string reassigned;
    std::string fromCString;
    DestroyedState const state = DestroyAndReuse(s, &reassigned, &fromCString);
    // The null text and the lengths of -1 set a destroyed string apart from an empty one, which
    // has a valid text pointer and lengths of 0.
    EXPECT_EQ(nullptr, state.text);
    EXPECT_EQ(-1, state.length);
    EXPECT_EQ(-1, state.charCount);
    EXPECT_EQ("again", reassigned);
    EXPECT_EQ("from c", fromCString);
}

TEST(NString, SelfAssignmentAndSelfAppend) {
    NString s("abc");
    NString& alias = s;
    // Assignment has to cope with its source being the target: releasing the old buffer before
    // reading the source would lose the text.
    s = alias;
    EXPECT_EQ("abc", Bytes(s));
    // Growing the buffer may move the text that is being appended, so the source has to stay
    // readable until it has been copied.
    s += alias;
    EXPECT_EQ("abcabc", Bytes(s));
    s = s.text + 3;  // a C string pointing into the string itself
    EXPECT_EQ("abc", Bytes(s));
}

// The encoding field is 0 until DetectEncoding runs, then 1 for text of plain ASCII, the empty
// string included, and 2 when a multi-byte UTF-8 character is present. Copies keep the value,
// while operations that build a new text start again at 0.
TEST(NString, EncodingFollowsItsRules) {
    NString plain("abc");
    plain.DetectEncoding();
    EXPECT_EQ(1, plain.encoding);
    NString empty;
    empty.DetectEncoding();
    EXPECT_EQ(1, empty.encoding);
    NString wide("h\xC3\xA9llo");
    wide.DetectEncoding();
    EXPECT_EQ(2, wide.encoding);

    EXPECT_EQ(2, NString(wide).encoding);  // copies carry it
    NString assigned;
    assigned = wide;
    EXPECT_EQ(2, assigned.encoding);
    NString appended(wide);
    appended += "x";
    EXPECT_EQ(2, appended.encoding);  // appending keeps the left side's value
    EXPECT_EQ(0, (wide + "x").encoding);
    EXPECT_EQ(0, wide.Left(2).encoding);
    EXPECT_EQ(0, wide.Trim().encoding);
    // New content from a C string resets the field, because the old value described the text that
    // was replaced.
    assigned = "plain";
    EXPECT_EQ(0, assigned.encoding);
}

TEST(NString, LeftRightMid) {
    NString const abcdef("abcdef");
    NString const abc("abc");
    // A negative count means leaving out that many bytes at the far end: Left(-2) on 6 bytes keeps
    // 4. If more is left out than exists, as with -10 on 3 bytes, the result is empty.
    EXPECT_EQ("abcd", Bytes(abcdef.Left(-2)));
    EXPECT_EQ("ab", Bytes(abcdef.Left(2)));
    EXPECT_EQ("abc", Bytes(abc.Left(10)));
    EXPECT_EQ("", Bytes(abc.Left(-10)));
    EXPECT_EQ("abc", Bytes(abc.Right(10)));
    EXPECT_EQ("ef", Bytes(abcdef.Right(2)));
    // Right mirrors this, so -2 drops the first two bytes and keeps "cdef".
    EXPECT_EQ("cdef", Bytes(abcdef.Right(-2)));
    EXPECT_EQ("", Bytes(abc.Right(-10)));
    EXPECT_EQ("bc", Bytes(abc.Mid(1, 10)));
    EXPECT_EQ("b", Bytes(abc.Mid(1, 1)));
    // A negative start is moved to 0 without shortening the count, so two bytes still come back.
    EXPECT_EQ("ab", Bytes(abc.Mid(-5, 2)));
    EXPECT_EQ("", Bytes(abc.Mid(7, 2)));
    // Unlike Left and Right, Mid gives a negative count no special meaning and returns the empty
    // string.
    EXPECT_EQ("", Bytes(abc.Mid(1, -1)));
    // Byte positions: an escape inside the range is copied whole, zeros and all.
    std::string const bytes = "a" + Escape(0u, 0u) + "b";
    EXPECT_EQ(bytes.substr(0, 14), Bytes(Make(bytes).Left(14)));
    // 14 bytes are "a" plus the 13-byte escape, which is two characters. The count has to be taken
    // again for the shortened text.
    EXPECT_EQ(2, Make(bytes).Left(14).charCount);
}

TEST(NString, TrimAndWhiteSpaceQueries) {
    // Tab, carriage return, newline, vertical tab and form feed are trimmed like spaces, while the
    // space between the letters stays.
    EXPECT_EQ("a b", Bytes(NString(" \t\r\n\v\fa b \n").Trim()));
    EXPECT_EQ("", Bytes(NString(" \t ").Trim()));
    // The case queries ask for the absence of letters, so the empty string and "12" answer true to
    // both, and "aB" answers false to both.
    struct Case { char const* text; bool surrounding; bool noLower; bool noUpper; };
    Case const cases[] = {
        {"", false, true, true},      {" a", true, false, true},  {"a\t", true, false, true},
        {"a b", false, false, true},  {"ABC", false, true, false}, {"12", false, true, true},
        {"aB", false, false, false},
    };
    for (Case const& c : cases) {
        NString const s(c.text);
        EXPECT_EQ(c.surrounding, s.HasSurroundingWhiteSpace()) << c.text;
        EXPECT_EQ(c.noLower, s.HasNoLowerCase()) << c.text;
        EXPECT_EQ(c.noUpper, s.HasNoUpperCase()) << c.text;
    }
}

TEST(NString, Find) {
    NString const s("abcb");
    EXPECT_EQ(1, s.Find(NString("b"), 0));
    EXPECT_EQ(3, s.Find(NString("b"), 2));
    // An empty needle is reported as not found, not as a match at the start position.
    EXPECT_EQ(-1, s.Find(NString(""), 0));
    // The start position equals the length here, so there is nothing left to search and the result
    // is -1.
    EXPECT_EQ(-1, s.Find(NString("b"), 4));
    EXPECT_EQ(-1, s.Find(NString("x"), 0));
    EXPECT_EQ(2, s.Find(NString("cb"), 0));
    EXPECT_EQ(-1, s.Find(NString("cbx"), 0));
    // A needle never matches inside an escape's payload ('a' is one of the payload bytes here).
    NString const image = Make(Escape(0x61u, 0u) + "a");
    // The first payload byte is 0x61, the letter 'a', at index 1. The search has to step over the
    // whole escape and report the real letter at 13.
    EXPECT_EQ(13, image.Find(NString("a")));
}

TEST(NString, SplitPieces) {
    // The number of pieces is the number of separators plus one. Separators next to each other or
    // at either end therefore give empty pieces, and an empty text gives one empty piece.
    struct Case { char const* text; char const* separator; std::vector<std::string> pieces; };
    Case const cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {"", ",", {""}},
        {"a,", ",", {"a", ""}},
        {",a", ",", {"", "a"}},
        {"one::two::", "::", {"one", "two", ""}},
        {"aaa", "aa", {"", "a"}},  // occurrences do not overlap
        {"abc", "x", {"abc"}},
    };
    for (Case const& c : cases) {
        NUtilVector<NString> out;
        // An element already in the vector must be gone afterwards, since Split replaces the
        // content and does not append to it.
        out.push(NString("stale"));
        int const n = NString(c.text).Split(NString(c.separator), out);
        EXPECT_EQ(static_cast<int>(c.pieces.size()), n) << c.text;
        EXPECT_EQ(c.pieces, Pieces(out)) << c.text;
    }
}

// With an empty separator the return value is 0 and even the unsplit text is not delivered.
// Callers must not expect at least one piece in this case.
TEST(NString, SplitWithEmptySeparatorEmptiesTheOutput) {
    NUtilVector<NString> out;
    out.push(NString("x"));
    out.push(NString("y"));
    EXPECT_EQ(0, NString("a,b").Split(NString(""), out));
    EXPECT_EQ(0u, out.count);
}

TEST(NString, SplitRestoresMinAllocLength) {
    NUtilVector<NString> out;
    out.setMinAllocLength(2);
    NString("a b c d e f g").Split(NString(" "), out);
    EXPECT_EQ(7u, out.count);
    // Seven pieces are more than the minimum of 2, so the vector had to grow, yet the caller's
    // setting must be found unchanged.
    EXPECT_EQ(2u, out.minAllocLength);
}

TEST(NString, SplitIntoTheVectorHoldingTheSource) {
    NUtilVector<NString> out;
    out.push(NString("x,y,z"));
    out.push(NString(","));
    // Source and separator are both elements of the output vector. Split must not depend on them
    // once it starts to empty or regrow that vector, or it would read destroyed strings.
    out[0].Split(out[1], out);
    EXPECT_EQ((std::vector<std::string>{"x", "y", "z"}), Pieces(out));
}

TEST(NString, ReplaceAndEscapedNewlines) {
    EXPECT_EQ("heLLo", Bytes(NString("hello").Replace(NString("l"), NString("L"))));
    // An empty search text gives an empty result, not the unchanged source.
    EXPECT_EQ("", Bytes(NString("hello").Replace(NString(""), NString("x"))));
    EXPECT_EQ("heo", Bytes(NString("hello").Replace(NString("l"), NString(""))));
    EXPECT_EQ("a--b--", Bytes(NString("a, b, ").Replace(NString(", "), NString("--"))));
    // The source holds a backslash followed by the letter n, two bytes that become one newline. A
    // backslash before any other letter, as in the next check, stays as it is.
    EXPECT_EQ("one\ntwo\n", Bytes(NString("one\\ntwo\\n").ConvertEscapedNewlines()));
    EXPECT_EQ("a\\b", Bytes(NString("a\\b").ConvertEscapedNewlines()));
}

TEST(NString, ParseInlineImagesBuildsEscapes) {
    NString const parsed = NString("Press <img>hud:button_a<img> to jump").ParseInlineImages();
    // 6 bytes for "Press ", 13 for the escape and 8 for " to jump". Both tags and the text between
    // them disappear into the escape.
    ASSERT_EQ(6 + kInlineImageEscapeSize + 8, parsed.length);
    EXPECT_EQ(6 + 1 + 8, parsed.charCount);
    EXPECT_EQ("Press ", Bytes(parsed).substr(0, 6));
    EXPECT_EQ(" to jump", Bytes(parsed).substr(6 + kInlineImageEscapeSize));
    EXPECT_EQ(static_cast<char>(kInlineImageMarker), parsed.text[6]);
    // The marker sits at index 6, so the payload begins at 7.
    NInlinedImage const image = NInlinedImage::ReadPayload(parsed.text + 7);
    EXPECT_TRUE(image.family == NHashedString("HUD"));  // hashed case-insensitively
    EXPECT_TRUE(image.name == NHashedString("button_a"));
    EXPECT_EQ(0, image.fixedFamily);
    // Marker, two 4-byte hash values and the flag take up 1 + 4 + 4 + 1 = 10 bytes. The three
    // bytes left over must be written as zero, because strings are compared byte by byte and stray
    // values would make equal images differ.
    for (int i = 10; i < 13; ++i) EXPECT_EQ(0, parsed.text[6 + i]);
}

// The optional third field sets the flag when it is "no" in either case. The whole field has to
// match, so "nope" leaves the flag at 0, as do "yes" and a missing field.
TEST(NString, ParseInlineImagesFixedFamilyFlag) {
    struct Case { char const* text; uint8_t flag; };
    Case const cases[] = {
        {"<img>pad:a:no<img>", 1}, {"<img>pad:a:No<img>", 1}, {"<img>pad:a:yes<img>", 0},
        {"<img>pad:a<img>", 0},    {"<img>pad:a:nope<img>", 0},
    };
    for (Case const& c : cases) {
        NString const parsed = NString(c.text).ParseInlineImages();
        ASSERT_EQ(kInlineImageEscapeSize, parsed.length) << c.text;
        EXPECT_EQ(c.flag, NInlinedImage::ReadPayload(parsed.text + 1).fixedFamily) << c.text;
    }
}

// Without a closing tag, everything up to the end of the text is taken as the tag's content. A
// single field becomes the family, and the name keeps the default hash.
TEST(NString, ParseInlineImagesUnpairedTagAndSingleField) {
    NString const parsed = NString("a<img>b").ParseInlineImages();
    ASSERT_EQ(1 + kInlineImageEscapeSize, parsed.length);
    NInlinedImage const image = NInlinedImage::ReadPayload(parsed.text + 2);
    EXPECT_TRUE(image.family == NHashedString("b"));
    EXPECT_TRUE(image.name == NHashedString());
    EXPECT_EQ(2, parsed.charCount);
    EXPECT_EQ("plain", Bytes(NString("plain").ParseInlineImages()));
}

TEST(NString, CharacterTransforms) {
    EXPECT_EQ("HELLO, WORLD 1_2", Bytes(NString("Hello, world 1_2").ToUpper()));
    EXPECT_EQ("hello, world 1_2", Bytes(NString("HeLLo, WORLD 1_2").ToLower()));
    EXPECT_EQ("hll wrld", Bytes(NString("hello world").RemoveChars(NString("aeiou"))));
    // An empty set of characters removes nothing; this differs from Replace, where an empty search
    // text empties the result.
    EXPECT_EQ("hello", Bytes(NString("hello").RemoveChars(NString(""))));
    EXPECT_EQ("Player_01", Bytes(NString("Player_01 (copy)!").KeepIdentifierChars().Left(9)));
    EXPECT_EQ("Player_01copy", Bytes(NString("Player_01 (copy)!").KeepIdentifierChars()));
    // Case conversion leaves the bytes of multi-byte characters unchanged, since altering a single
    // one would break the UTF-8 sequence.
    EXPECT_EQ("h\xC3\xA9", Bytes(NString("h\xC3\xA9").ToLower()));
}

TEST(NString, TransformsLeaveEscapePayloadsAlone) {
    // Payload bytes 'a' 'b' 'c' 'd' would be changed if they were taken for letters.
    std::string const escape = Escape(0x64636261u, 0x44434241u);
    NString const s = Make("x" + escape + "y");
    EXPECT_EQ("X" + escape + "Y", Bytes(s.ToUpper()));
    EXPECT_EQ("x" + escape + "y", Bytes(s.ToLower()));
    // The set contains the letters that also occur in the payload. Only the real x and y may go,
    // and the escape stays byte for byte.
    EXPECT_EQ(escape, Bytes(s.RemoveChars(NString("xyabcd"))));
    // An escape is not an identifier character, so it is dropped as a unit. Removing just the
    // marker would leave payload bytes behind as text.
    EXPECT_EQ("xy", Bytes(s.KeepIdentifierChars()));
    // Naming the marker byte in the set removes the whole escape, payload included.
    EXPECT_EQ("xy", Bytes(s.RemoveChars(NString::FromBytes("\x7F", 1))));
}

TEST(NString, CommentStripping) {
    EXPECT_EQ("ab", Bytes(NString("a/*x*/b/*y").StripBlockComments()));
    EXPECT_EQ("a b", Bytes(NString("a/* one\ntwo */ b").StripBlockComments()));
    EXPECT_EQ("a", Bytes(NString("a/*/b").StripBlockComments()));
    EXPECT_EQ("ab", Bytes(NString("a/**/b").StripBlockComments()));
    // The newline that ends a line comment is kept, so the line count of the text does not change.
    EXPECT_EQ("a\nb", Bytes(NString("a//x\nb").StripLineComments()));
    EXPECT_EQ("a", Bytes(NString("a// to the end").StripLineComments()));
    EXPECT_EQ("\n\n", Bytes(NString("//1\n//2\n").StripLineComments()));
    EXPECT_EQ("a/b", Bytes(NString("a/b").StripLineComments()));
    NString const source("a//x");
    // The return value is dropped on purpose: stripping works on a new string and the source must
    // stay as it was.
    source.StripLineComments();
    EXPECT_EQ("a//x", Bytes(source));
}

TEST(NString, Conversions) {
    // The percent sign decides the scale: with it 25 becomes 0.25, without it 50 stays 50. White
    // space around the number is ignored.
    EXPECT_FLOAT_EQ(0.25f, NString(" 25% ").ToFloatPercent());
    EXPECT_FLOAT_EQ(0.5f, NString("50%").ToFloatPercent());
    EXPECT_FLOAT_EQ(50.0f, NString("50").ToFloatPercent());
    EXPECT_EQ(12, NString(" 12 ").ToInt());
    EXPECT_EQ(-7, NString("-7").ToInt());
    EXPECT_EQ(0, NString("x").ToInt());
    EXPECT_FLOAT_EQ(2.5f, NString("\t2.5\n").ToFloat());
    EXPECT_TRUE(NString("YES").ToBool());
    // Any non-zero number counts as true, and words are matched without regard to case.
    EXPECT_TRUE(NString("2").ToBool());
    EXPECT_TRUE(NString(" On ").ToBool());
    EXPECT_FALSE(NString("Off").ToBool());
    EXPECT_FALSE(NString("maybe").ToBool());
    EXPECT_EQ(255u, NString("FF").ToHexUInt());
    EXPECT_EQ(31u, NString(" 0x1F ").ToHexUInt());
    // Two numbers fill x and y, and the components without a number become 0.
    NVec4 const v = NString(" 1 2.5 ").ToVec4();
    EXPECT_FLOAT_EQ(1.0f, v.x);
    EXPECT_FLOAT_EQ(2.5f, v.y);
    EXPECT_FLOAT_EQ(0.0f, v.z);
    EXPECT_FLOAT_EQ(0.0f, v.w);
    EXPECT_TRUE(NString("ConvName").ToHashedString() == NHashedString("convname"));
}

TEST(NString, Utf8Counting) {
    NString const s("h\xC3\xA9llo");
    EXPECT_EQ(6, s.length);
    EXPECT_EQ(5, s.charCount);
    // The second character takes two bytes, so two characters end at byte 1 + 2 = 3. Negative or
    // too large character counts give the full length of 6.
    EXPECT_EQ(3, s.GetByteOffset(2));
    EXPECT_EQ(0, s.GetByteOffset(0));
    EXPECT_EQ(6, s.GetByteOffset(-1));
    EXPECT_EQ(6, s.GetByteOffset(99));
    // The limit of 2 bytes cuts through the two-byte character, which still counts because its
    // first byte lies inside the range.
    EXPECT_EQ(2, s.CountCharacters(2));
    EXPECT_EQ(5, s.CountCharacters(-1));
    EXPECT_EQ(5, s.CountCharacters(100));
    EXPECT_EQ(0, s.CountCharacters(0));
    NString const withImage = Make("a" + Escape(0u, 0u) + "\xE2\x82\xAC" + "b");
    EXPECT_EQ(4, withImage.charCount);
    // "a" and the escape end at 1 + 13 = 14, and the three-byte character that follows ends at 17.
    EXPECT_EQ(14, withImage.GetByteOffset(2));
    EXPECT_EQ(17, withImage.GetByteOffset(3));
}

TEST(NString, StringLengthStepsOverEscapes) {
    std::string const bytes = "ab" + Escape(0u, 0u) + "c";
    EXPECT_EQ(16, StringLength(bytes.c_str()));
    EXPECT_EQ(0, StringLength(nullptr));
    EXPECT_EQ(3, StringLength("abc"));
    // The limit falls inside the escape, which would end at 15. The result is held to the limit,
    // so a caller can rely on never getting more than it allowed.
    EXPECT_EQ(5, StringLength(bytes.c_str(), 5));
    EXPECT_EQ(3, StringLength("abc", 10));
}

TEST(NString, LoneMarkerAtTheEndStaysInsideTheBuffer) {
    // Text from outside may end in a stray 0x7F; scanning the string's own text must not leave its buffer.
    NString const s = NString::FromBytes("ab\x7F", 3);
    EXPECT_EQ(3, s.length);
    EXPECT_EQ(3, s.charCount);
    int const measured = StringLength(s.text);
    // The marker at index 2 is taken for a full escape, so the scan steps 13 bytes and stops at
    // 15. This depends on the string's own buffer having at least 12 further zero bytes and a
    // terminator after the text.
    EXPECT_EQ(15, measured);
    NString const copy(s.text);
    // The copy takes over the measured length, so it is 12 bytes longer than the source and its
    // first three bytes are the original text.
    EXPECT_EQ(15, copy.length);
    EXPECT_EQ(0, memcmp(copy.text, "ab\x7F", 3));
}

namespace {

// Stands in for the core with UTF-8 switched off, so that the decoder's byte-wise path can be
// reached.
class AsciiCore : public NCore {
public:
    bool IsUTF8() const override { return false; }
};

class NStringDecode : public ::testing::Test {
protected:
    // The instance is made here if needed, so that restoring it keeps whatever decoding created reachable.
    void SetUp() override { saved = NCore::GetInstance(); }
    // Restoring is essential because a test may install a core that lives on its own stack; the
    // global pointer would otherwise outlive it.
    void TearDown() override { NCore::SetInstance(saved); }
    NCore* saved = nullptr;
};

}  // namespace

// A length of 0 reports a malformed or cut-off sequence, and a loop that advances by the length
// must handle it or it will not move on. The empty string gives code 0 with length 1, because its
// terminator is read as an ordinary one-byte character.
TEST_F(NStringDecode, Utf8Table) {
    struct Case { char const* bytes; uint16_t code; int length; };
    Case const cases[] = {
        {"A", 'A', 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0xF600, 4},  // U+1F600: only the low 16 bits fit
        {"\x80", 0, 0},
        {"\xF8\x80", 0, 0},
        {"\xC3", 0, 0},          // cut short by the terminator
        {"\xE2\x82", 0, 0},
        {"", 0, 1},
    };
    for (Case const& c : cases) {
        // No case expects -5, so a decoder that failed to write the length would be noticed.
        int length = -5;
        EXPECT_EQ(c.code, DecodeUTF8Character(c.bytes, &length)) << c.bytes;
        EXPECT_EQ(c.length, length) << c.bytes;
    }
    int length = -5;
    EXPECT_EQ(0, DecodeUTF8Character(nullptr, &length));
    EXPECT_EQ(0, length);
    // The length output is optional, and null is accepted for it.
    EXPECT_EQ(0xE9, DecodeUTF8Character("\xC3\xA9", nullptr));
}

TEST_F(NStringDecode, BytesWhenTheCoreIsNotUtf8) {
    AsciiCore core;
    NCore::SetInstance(&core);
    int length = 0;
    // Without UTF-8 the lead byte is returned as a character of its own. A lone 0x80, malformed in
    // the table above, is likewise a valid single byte.
    EXPECT_EQ(0xC3, DecodeUTF8Character("\xC3\xA9", &length));
    EXPECT_EQ(1, length);
    EXPECT_EQ(0x80, DecodeUTF8Character("\x80", &length));
    EXPECT_EQ(1, length);
}

namespace {

// Using strcmp is enough here because the sorted words contain no escapes; with zeros in a payload
// it would stop too early.
int CompareText(NString const* a, NString const* b, void*) { return strcmp(a->text, b->text); }

}  // namespace

// Exchanging elements as raw bytes works only as long as a string holds no pointer into itself.
// The empty word is included because its text is the shared one and not an own buffer.
TEST(NString, SortsByExchangingRawBytes) {
    NUtilVector<NString> v;
    char const* const words[] = {"pear", "apple", "", "fig", "banana", "cherry", "date"};
    for (char const* w : words) v.push(NString(w));
    v.sort(CompareText, nullptr, false);
    EXPECT_EQ((std::vector<std::string>{"", "apple", "banana", "cherry", "date", "fig", "pear"}), Pieces(v));
    // The flag does not reverse the order: "apple" is still at index 1, and erasing the first
    // three entries leaves "cherry" in front.
    v.sort(CompareText, nullptr, true);
    EXPECT_EQ("apple", Bytes(v[1]));
    v.erase(0, 3);  // the vector destroys in place and assigns over the slots later
    v.push(NString("kiwi"));
    EXPECT_EQ((std::vector<std::string>{"cherry", "date", "fig", "pear", "kiwi"}), Pieces(v));
}

// A borrowed text is read in place and never freed by its string (the address sanitizer reports a free
// of the buffer below); a copy, a change of length or a carry by a vector's growth gives an own buffer.
TEST(NString, BorrowedTextIsReadInPlaceAndNeverFreed) {
    // The 8 bytes of text leave 24 zero bytes, enough for the terminator and for the 12 bytes a
    // scan may step past a stray marker.
    char buffer[32] = "borrowed";  // the terminator and the zero guard follow
    {
        NString s;
        // The string owns a buffer before it borrows, so BorrowText has to release that one and
        // not leak it.
        s = "own text first";
        s.BorrowText(buffer, 8);
        EXPECT_EQ(s.text, buffer);
        EXPECT_EQ(s.length, 8);
        EXPECT_EQ(s.charCount, 8);
        NString copy(s);
        EXPECT_NE(copy.text, buffer);
        EXPECT_EQ(copy, s);
        NUtilVector<NString> carried;
        carried.push(s);
        // Ten more elements make the vector grow, which moves the first one to new storage while
        // its text must stay intact.
        for (int i = 0; i < 10; ++i) carried.push(NString("more"));
        EXPECT_STREQ(carried[0].text, "borrowed");
        // Appending needs room the string does not own, so it has to move to its own buffer first
        // and leave the borrowed bytes unchanged.
        s += "!";
        EXPECT_NE(s.text, buffer);
        EXPECT_STREQ(s.text, "borrowed!");
        EXPECT_STREQ(buffer, "borrowed");
        // Borrowing again just before the scope ends lets the destructor run on a string that does
        // not own its text.
        s.BorrowText(buffer, 8);
    }
    EXPECT_STREQ(buffer, "borrowed");
}
