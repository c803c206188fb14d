/*
 * Implements a byte string with a stored length, whose text may hold inline images: a 0x7F marker
 * followed by a 12-byte binary payload in which zero bytes are normal. Scans therefore step by
 * whole units, and text is handed on with its byte count instead of being measured again. Assign
 * and Append build a new buffer, release the old one and recount charCount, while BorrowText
 * points at the caller's memory. Functions that return changed text mostly collect it in a
 * std::string and finish through FromBytes.
 */
#include "NString.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "NCore.h"
#include "NMathUtils.h"
#include "NTextUtils.h"

namespace {

// The shared empty text of every empty string. It is never freed and never written; its zero tail
// lets an escape-aware scan that meets a stray 0x7F step over it without leaving the array.
char sEmptyText[kInlineImageEscapeSize] = {};

// Every owned buffer carries this many zero bytes after its terminator, for the same reason: text
// from outside may end in a lone 0x7F, and a C-string scan of such a text must stay inside the buffer.
constexpr int kGuardBytes = kInlineImagePayloadSize;

bool IsWhiteSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsContinuationByte(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

// Bytes taken by the unit at p: a whole escape (cut at the end of the text), else one byte.
int UnitLength(char const* p, int remaining) {
    if (static_cast<unsigned char>(*p) != kInlineImageMarker) return 1;
    // With remaining above zero the result is at least 1 and at most remaining, so the scanning
    // loops both advance and stop exactly at the end.
    return remaining < kInlineImageEscapeSize ? remaining : kInlineImageEscapeSize;
}

// A new buffer holding count bytes, the terminator and the zero guard.
char* AllocateText(char const* bytes, int count) {
    char* buffer = new char[static_cast<size_t>(count) + 1 + kGuardBytes];
    if (count > 0) memcpy(buffer, bytes, static_cast<size_t>(count));
    memset(buffer + count, 0, 1 + kGuardBytes);
    return buffer;
}

// The character-count rule over count bytes.
int CountCharactersIn(char const* text, int count) {
    unsigned char const* p = reinterpret_cast<unsigned char const*>(text);
    int characters = 0;
    int i = 0;
    while (i < count) {
        // Eight plain ASCII bytes (below 0x7F: no escape, no UTF-8) are eight characters. The sum cannot
        // carry into a clear high bit: only a byte of 0xFF carries, and that byte's own high bit is set.
        if (count - i >= 8) {
            uint64_t word;
            // Copied instead of read through a cast pointer, because p + i can have any alignment.
            memcpy(&word, p + i, sizeof(word));
            // Adding 1 to each byte turns 0x7F into 0x80 while 0x7E only reaches 0x7F, so the mask
            // catches the marker as well as the bytes from 0x80 up.
            if (((word | (word + 0x0101010101010101ull)) & 0x8080808080808080ull) == 0) {
                i += 8;
                characters += 8;
                continue;
            }
        }
        unsigned char const c = p[i];
        if (c >= 0x80) {
            // A high byte and the continuation bytes after it are one character: C3 A9 counts 1.
            // The length the lead byte announces is not consulted. GetByteOffset steps by the same
            // rule, and the two must stay alike.
            ++i;
            while (i < count && IsContinuationByte(p[i])) ++i;
        } else if (c == kInlineImageMarker) {
            // An escape cut short by count takes i beyond it; the loop then ends without reading
            // there, and the cut escape still counts as one character.
            i += kInlineImageEscapeSize;
        } else {
            ++i;
        }
        ++characters;
    }
    return characters;
}

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Equality ignoring the case of 'A'-'Z'; escape payloads are compared exactly (they are not letters).
bool EqualBytesNoCase(char const* a, char const* b, int count) {
    int i = 0;
    while (i < count) {
        // Testing a alone is enough: a marker that only b has at this place differs from a's byte
        // and fails the plain comparison below.
        if (static_cast<unsigned char>(a[i]) == kInlineImageMarker) {
            int const n = UnitLength(a + i, count - i);
            if (memcmp(a + i, b + i, static_cast<size_t>(n)) != 0) return false;
            i += n;
            continue;
        }
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
        ++i;
    }
    return true;
}

// True when the object lies inside the vector's storage (it would be overwritten while the vector is refilled).
bool LivesIn(void const* object, NUtilVector<NString> const& vector) {
    if (vector.data == nullptr) return false;
    char const* p = static_cast<char const*>(object);
    char const* first = reinterpret_cast<char const*>(vector.data);
    // The bound is the allocated length, not the count, because refilling can also overwrite an
    // object in a slot beyond the present count.
    char const* last = reinterpret_cast<char const*>(vector.data + vector.allocLength);
    return p >= first && p < last;
}

// Bytes up to the terminator, a 0x7F counting as one byte (registered names are plain text); 0 for null.
int PlainLength(char const* text) { return text != nullptr ? static_cast<int>(strlen(text)) : 0; }

// Equality of a string with otherLength bytes at other; a null other equals exactly the empty strings.
bool EqualsMeasured(NString const& s, char const* other, int otherLength, bool ignoreCase) {
    if (other == nullptr) return s.length == 0;
    if (otherLength != s.length) return false;
    if (s.length <= 0) return true;
    return ignoreCase ? EqualBytesNoCase(s.text, other, s.length) : memcmp(s.text, other, static_cast<size_t>(s.length)) == 0;
}

}  // namespace

// A destroyed string (its destructor ran in place) may still be destroyed again or assigned to. The
// sanitizer's dynamic-type check would stop those paths, so it is switched off for them alone.
#if defined(__GNUC__) || defined(__clang__)
#define VORK_DESTROYED_STRING_PATH __attribute__((no_sanitize("vptr")))
#else
#define VORK_DESTROYED_STRING_PATH
#endif

namespace {

// Passes the size along, since a payload's zero bytes would end a C-string copy early.
NString FromBuilder(std::string const& bytes) { return NString::FromBytes(bytes.data(), static_cast<int>(bytes.size())); }

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Inline images and free functions

NInlinedImage::NInlinedImage() : family(), name(), fixedFamily(0), reserved{0, 0, 0} {}

// Lays out 12 bytes: family at 0, name at 4, the fixedFamily flag at 8 and the reserved bytes at
// 9. The two values are copied in the machine's own byte order, and memcpy is used because the
// payload follows a one-byte marker and need not be aligned. ReadPayload must keep to the same
// offsets.
void NInlinedImage::WritePayload(char* out) const {
    uint32_t const familyValue = family.value;
    uint32_t const nameValue = name.value;
    memcpy(out, &familyValue, 4);
    memcpy(out + 4, &nameValue, 4);
    out[8] = static_cast<char>(fixedFamily);
    memcpy(out + 9, reserved, 3);
}

// Reads 9 of the 12 bytes; the reserved ones keep the zeros the constructor gave them.
NInlinedImage NInlinedImage::ReadPayload(char const* bytes) {
    NInlinedImage image;
    uint32_t familyValue = 0;
    uint32_t nameValue = 0;
    memcpy(&familyValue, bytes, 4);
    memcpy(&nameValue, bytes + 4, 4);
    image.family = NHashedString::FromValue(familyValue);
    image.name = NHashedString::FromValue(nameValue);
    image.fixedFamily = static_cast<uint8_t>(bytes[8]);
    return image;
}

// Steps over each payload unseen, because a zero inside it is not the terminator. The bytes of a
// whole escape must therefore be readable after every 0x7F in the text.
int StringLength(char const* text) {
    if (text == nullptr) return 0;
    int i = 0;
    while (text[i] != '\0') {
        i += (static_cast<unsigned char>(text[i]) == kInlineImageMarker) ? kInlineImageEscapeSize : 1;
    }
    return i;
}

int StringLength(char const* text, int maxBytes) {
    if (maxBytes < 0) return StringLength(text);
    if (text == nullptr) return 0;
    int i = 0;
    while (i < maxBytes && text[i] != '\0') {
        i += (static_cast<unsigned char>(text[i]) == kInlineImageMarker) ? kInlineImageEscapeSize : 1;
    }
    // An escape that straddles the limit moves i past it, so the result is cut back: with a marker
    // at byte 3 and a limit of 5 the length is 5, and the escape is kept only in part.
    return i < maxBytes ? i : maxBytes;
}

// Returns the code and stores the bytes used. Null, a stray continuation byte and a sequence cut
// by the terminator all give code 0 with length 0, so a caller that advances by the length must
// handle 0 itself. The terminator alone gives code 0 with length 1.
uint16_t DecodeUTF8Character(char const* bytes, int* outLength) {
    int length = 0;
    uint16_t code = 0;
    if (bytes != nullptr) {
        unsigned char const* p = reinterpret_cast<unsigned char const*>(bytes);
        NCore* core = NCore::GetInstance();
        // Without a core the text is taken as UTF-8. When the core says otherwise, each byte is a
        // character with its own value as code.
        bool const utf8 = core == nullptr || core->IsUTF8();
        unsigned char const lead = p[0];
        int needed = -1;  // continuation bytes that follow the lead; -1: not a lead byte
        if (!utf8 || lead < 0x80) {
            length = 1;
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            needed = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            needed = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            needed = 3;
        }
        if (needed > 0) {
            // A sequence cut short by the terminator is invalid: its length would step past the text.
            bool complete = true;
            // The loop stops at the first zero, so nothing behind the terminator is read.
            for (int k = 1; k <= needed && complete; ++k) complete = p[k] != 0;
            if (complete) {
                length = needed + 1;
                if (needed == 1) {
                    code = static_cast<uint16_t>(((lead & 0x1F) << 6) | (p[1] & 0x3F));
                } else if (needed == 2) {
                    // For E2 82 AC the parts are 2 << 12, 2 << 6 and 2C, which together make 20AC.
                    code = static_cast<uint16_t>(((lead & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
                } else {
                    // Only the low 16 bits of a four-byte code point fit the result.
                    code = static_cast<uint16_t>(((p[1] & 0x0F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F));
                }
            }
        }
    }
    if (outLength != nullptr) *outLength = length;
    return code;
}

// ---------------------------------------------------------------------------------------------------
// Construction, assignment, concatenation

NString::NString() : text(sEmptyText), length(0), charCount(0), encoding(0), borrowed(false) {}

// The copy gets a buffer of its own even when the other string only borrows its text. Assign does
// not touch encoding, so that is carried over separately.
NString::NString(NString const& other) : text(sEmptyText), length(0), charCount(0), encoding(0), borrowed(false) {
    if (other.text != nullptr && other.length > 0) Assign(other.text, other.length);
    encoding = other.encoding;
}

NString::NString(char const* source, int maxLength) : text(sEmptyText), length(0), charCount(0), encoding(0), borrowed(false) {
    if (source != nullptr) Assign(source, StringLength(source, maxLength));
}

NString::NString(NHashedString const& name) : text(sEmptyText), length(0), charCount(0), encoding(0), borrowed(false) {
    char const* source = name.GetString();
    // A name is measured with PlainLength, so a 0x7F in it does not make the scan skip bytes.
    if (source != nullptr) Assign(source, PlainLength(source));
}

VORK_DESTROYED_STRING_PATH NString::~NString() {
    ReleaseText();
    // A null text with length -1 marks the destroyed state. ReleaseText does nothing for a null
    // text, which lets the destructor run again, and Assign can give the string a new buffer.
    text = nullptr;
    length = -1;
    charCount = -1;
}

// Copies exactly count bytes, zeros included; a null pointer or a count below 1 gives the empty
// string.
NString NString::FromBytes(char const* bytes, int count) {
    NString result;
    if (bytes != nullptr && count > 0) result.Assign(bytes, count);
    return result;
}

NString NString::FromText(char const* text) { return FromBytes(text, PlainLength(text)); }

VORK_DESTROYED_STRING_PATH void NString::ReleaseText() {
    // Null, the shared empty text and borrowed memory are not ours to delete. After a delete, text
    // still holds the old address, so each caller must set it at once.
    if (text != nullptr && text != sEmptyText && !borrowed) delete[] text;
    borrowed = false;
}

// Uses the caller's bytes without copying them and does not free them, so they must outlive the
// borrowing. They must not lie in this string's own buffer, which is released first. A negative
// characters asks for the count to be worked out here; any other value is stored unchecked.
void NString::BorrowText(char* bytes, int count, int characters) {
    ReleaseText();
    encoding = 0;
    if (bytes == nullptr || count <= 0) {
        text = sEmptyText;
        length = 0;
        charCount = 0;
        return;
    }
    text = bytes;
    borrowed = true;
    length = count;
    charCount = characters >= 0 ? characters : CountCharactersIn(text, length);
}

VORK_DESTROYED_STRING_PATH void NString::Assign(char const* bytes, int count) {
    // The new buffer is made before the old one goes: bytes may point into this string.
    char* buffer = (count > 0) ? AllocateText(bytes, count) : sEmptyText;
    // Released only now, so an assignment such as s = s.text + 1 still reads valid bytes.
    ReleaseText();
    text = buffer;
    length = count > 0 ? count : 0;
    // The encoding mark is left as it was; the assignment operators set it after this call.
    charCount = CountCharactersIn(text, length);
}

void NString::Append(char const* bytes, int count) {
    // A destroyed string has length -1 and is treated as empty here.
    int const own = (text != nullptr && length > 0) ? length : 0;
    if (count <= 0) {
        // Even an append of nothing brings a destroyed string back to a valid empty one.
        if (text == nullptr) Assign(nullptr, 0);
        return;
    }
    // The buffer fits exactly, with no spare room, so every append copies the whole text again;
    // for many small pieces the std::string builders below are the cheaper way.
    char* buffer = new char[static_cast<size_t>(own) + static_cast<size_t>(count) + 1 + kGuardBytes];
    if (own > 0) memcpy(buffer, text, static_cast<size_t>(own));
    memcpy(buffer + own, bytes, static_cast<size_t>(count));
    memset(buffer + own + count, 0, 1 + kGuardBytes);
    // Both parts have been copied by now, so appending a string to itself works: "ab" becomes
    // "abab".
    ReleaseText();
    text = buffer;
    length = own + count;
    // Counted afresh because the joint can merge characters: C3 and A9 count 1 each when apart,
    // but C3 A9 together count 1.
    charCount = CountCharactersIn(text, length);
}

VORK_DESTROYED_STRING_PATH NString& NString::operator=(NString const& other) {
    // Besides saving a copy, this leaves a borrowed text borrowed when a string is assigned to
    // itself.
    if (this == &other) return *this;
    int const otherEncoding = other.encoding;
    if (other.text != nullptr && other.length > 0) Assign(other.text, other.length);
    else Assign(nullptr, 0);
    encoding = otherEncoding;
    return *this;
}

VORK_DESTROYED_STRING_PATH NString& NString::operator=(char const* source) {
    // A null source empties the string.
    Assign(source, source != nullptr ? StringLength(source) : 0);
    encoding = 0;
    return *this;
}

// Goes through FromText, not the char const* overload, so that a 0x7F in the name counts as one
// plain byte.
VORK_DESTROYED_STRING_PATH NString& NString::operator=(NHashedString const& name) { return *this = FromText(name.GetString()); }

NString& NString::operator+=(NString const& other) {
    if (other.text != nullptr && other.length > 0) Append(other.text, other.length);
    return *this;
}

NString& NString::operator+=(char const* source) {
    if (source != nullptr) Append(source, StringLength(source));
    return *this;
}

NString& NString::operator+=(NHashedString const& name) { return *this += FromText(name.GetString()); }

// The result starts from FromBytes and so has encoding 0, whatever mark the operands carry;
// DetectEncoding replaces it with 1 or 2.
NString NString::operator+(NString const& other) const {
    NString result = FromBytes(text, length);
    result += other;
    return result;
}

NString NString::operator+(char const* source) const {
    if (source == nullptr) return *this;
    NString result = FromBytes(text, length);
    result += source;
    return result;
}

NString NString::operator+(NHashedString const& name) const { return *this + FromText(name.GetString()); }

// ---------------------------------------------------------------------------------------------------
// Comparison

bool NString::operator==(NString const& other) const {
    // Only the bytes decide; encoding and charCount take no part.
    if (length != other.length) return false;
    return length <= 0 || memcmp(text, other.text, static_cast<size_t>(length)) == 0;
}

// Measures other with StringLength, so it may contain inline images; the overload for hashed names
// measures plain bytes instead.
bool NString::operator==(char const* other) const { return EqualsMeasured(*this, other, StringLength(other), false); }

bool NString::operator==(NHashedString const& name) const {
    char const* const other = name.GetString();
    return EqualsMeasured(*this, other, PlainLength(other), false);
}

bool NString::EqualsNoCase(NString const& other) const {
    if (length != other.length) return false;
    return length <= 0 || EqualBytesNoCase(text, other.text, length);
}

bool NString::EqualsNoCase(char const* other) const { return EqualsMeasured(*this, other, StringLength(other), true); }

bool NString::EqualsNoCase(NHashedString const& name) const {
    char const* const other = name.GetString();
    return EqualsMeasured(*this, other, PlainLength(other), true);
}

// Orders by unsigned byte value, so "Z" (5A) comes before "a" (61). When one text begins with the
// other, the shorter comes first: "ab" before "abc". A destroyed string ranks as empty.
bool NString::operator<(NString const& other) const {
    int const own = length > 0 ? length : 0;
    int const theirs = other.length > 0 ? other.length : 0;
    int const common = own < theirs ? own : theirs;
    int const result = common > 0 ? memcmp(text, other.text, static_cast<size_t>(common)) : 0;
    if (result != 0) return result < 0;
    return own < theirs;
}

// ---------------------------------------------------------------------------------------------------
// Substrings and white space

NString NString::Left(int count) const {
    // A negative count drops bytes from the end: on "hello", -2 becomes 3 and gives "hel", while
    // -9 becomes -4 and gives the empty string. Counts are bytes, so a cut can fall inside a UTF-8
    // character or an escape.
    if (count < 0) count += length;
    if (count < 0) return NString();
    return FromBytes(text, count < length ? count : length);
}

NString NString::Right(int count) const {
    // A negative count drops bytes from the front: on "hello", -2 becomes 3 and gives "llo".
    if (count < 0) count += length;
    if (count < 0) return NString();
    int const n = count < length ? count : length;
    return FromBytes(text + (length - n), n);
}

// Clamps both ends to the text: on "hello", start 3 with count 9 leaves a rest of 2 and gives
// "lo". Unlike in Left and Right, a negative count gives the empty string.
NString NString::Mid(int start, int count) const {
    if (start < 0) start = 0;
    if (start > length) start = length;
    if (count < 0) return NString();
    int const rest = length - start;
    return FromBytes(text + start, count < rest ? count : rest);
}

NString NString::Trim() const {
    int first = 0;
    int last = length;
    while (first < last && IsWhiteSpace(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && IsWhiteSpace(static_cast<unsigned char>(text[last - 1]))) --last;
    // For a text of blanks only, first has met last by now and the result is empty.
    return FromBytes(text + first, last - first);
}

bool NString::HasSurroundingWhiteSpace() const {
    if (length <= 0) return false;
    return IsWhiteSpace(static_cast<unsigned char>(text[0])) || IsWhiteSpace(static_cast<unsigned char>(text[length - 1]));
}

bool NString::HasNoLowerCase() const {
    // Stepping by units keeps payload bytes that happen to equal letters out of the test. Text
    // without letters passes, as does the empty string.
    for (int i = 0; i < length; i += UnitLength(text + i, length - i)) {
        if (text[i] >= 'a' && text[i] <= 'z') return false;
    }
    return true;
}

bool NString::HasNoUpperCase() const {
    for (int i = 0; i < length; i += UnitLength(text + i, length - i)) {
        if (text[i] >= 'A' && text[i] <= 'Z') return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Search, split and replace

int NString::FindBytes(char const* needle, int needleLength, int start) const {
    // Results are byte offsets, with -1 for no match. An empty needle is refused here, since a
    // match of no length would keep the split and replace loops from advancing.
    if (needleLength <= 0 || start < 0) return -1;
    int i = start;
    // A match may begin at any unit but never inside an escape's payload.
    while (i <= length - needleLength) {
        if (memcmp(text + i, needle, static_cast<size_t>(needleLength)) == 0) return i;
        // Payload bytes are arbitrary and may equal the needle by chance, for instance 3A when
        // searching for ":".
        i += UnitLength(text + i, length - i);
    }
    return -1;
}

int NString::Find(NString const& needle, int start) const {
    if (needle.length <= 0 || start < 0 || start >= length) return -1;
    return FindBytes(needle.text, needle.length, start);
}

// Empty pieces are kept: "a,,b" split at "," gives "a", "" and "b". A text without the separator
// comes back as one piece, even when it is empty. An empty separator leaves out empty and returns
// 0.
int NString::Split(NString const& separator, NUtilVector<NString>& out) const {
    // Refilling out would overwrite this string or the separator when either is one of its elements.
    if (LivesIn(this, out) || LivesIn(&separator, out)) {
        NString const self(*this);
        NString const sep(separator);
        // The copies are locals outside the vector, so this second call takes the direct path.
        return self.Split(sep, out);
    }
    out.count = 0;
    out.checkDeallocate();
    if (separator.length <= 0) return 0;

    uint32_t pieces = 1;
    // A first pass only counts, so that room for all pieces can be asked for before any is stored.
    // It must search exactly as the second pass does, because its count is also the return value.
    for (int at = FindBytes(separator.text, separator.length, 0); at >= 0; at = FindBytes(separator.text, separator.length, at + separator.length)) {
        ++pieces;
    }
    uint32_t const previousMin = out.minAllocLength;
    out.setMinAllocLength(pieces);
    int pieceStart = 0;
    for (int at = FindBytes(separator.text, separator.length, 0); at >= 0; at = FindBytes(separator.text, separator.length, pieceStart)) {
        out.pushNoTemp(FromBytes(text + pieceStart, at - pieceStart));
        pieceStart = at + separator.length;
    }
    out.pushNoTemp(FromBytes(text + pieceStart, length - pieceStart));
    // Puts back the caller's minimum, which was raised only for this filling.
    out.minAllocLength = previousMin;
    return static_cast<int>(pieces);
}

NString NString::Replace(NString const& find, NString const& with) const {
    // An empty find gives the empty string, not a copy of the text.
    if (find.length <= 0) return NString();
    std::string result;
    result.reserve(static_cast<size_t>(length));
    int pieceStart = 0;
    // The search resumes after each match in the original text and does not look at inserted text:
    // replacing "aa" by "a" in "aaa" gives "aa".
    for (int at = FindBytes(find.text, find.length, 0); at >= 0; at = FindBytes(find.text, find.length, pieceStart)) {
        result.append(text + pieceStart, static_cast<size_t>(at - pieceStart));
        if (with.length > 0) result.append(with.text, static_cast<size_t>(with.length));
        pieceStart = at + find.length;
    }
    result.append(text + pieceStart, static_cast<size_t>(length - pieceStart));
    return FromBuilder(result);
}

// Turns the two characters backslash and n into one line feed.
NString NString::ConvertEscapedNewlines() const { return Replace(NString("\\n"), NString("\n")); }

NString NString::ParseInlineImages() const {
    NUtilVector<NString> pieces;
    // The same tag opens and closes an image, so pieces with an odd index are image descriptions:
    // "Press <img>pad:a:no<img> now" gives "Press ", "pad:a:no" and " now". The middle one becomes
    // family "pad", name "a" and fixedFamily 1. A last tag left unclosed still makes its piece a
    // description.
    Split(NString("<img>"), pieces);
    NUtilVector<NString> fields;
    NString const fieldSeparator(":");
    std::string result;
    for (uint32_t i = 0; i < pieces.count; ++i) {
        NString const& piece = pieces[i];
        if ((i & 1) == 0) {
            result.append(piece.text, static_cast<size_t>(piece.length));
            continue;
        }
        piece.Split(fieldSeparator, fields);
        NInlinedImage image;
        // Split returns at least one piece for a non-empty separator, so fields[0] exists even
        // when the description is empty.
        image.family = NHashedString(fields[0].text, false);
        // An image tag without a name field keeps the null name.
        if (fields.count >= 2) image.name = NHashedString(fields[1].text, false);
        // Only a third field of "no", in any case, sets the flag; another word or a missing field
        // leaves it 0.
        image.fixedFamily = (fields.count >= 3 && fields[2].EqualsNoCase("no")) ? 1 : 0;
        char escape[kInlineImageEscapeSize];
        escape[0] = static_cast<char>(kInlineImageMarker);
        image.WritePayload(escape + 1);
        // The explicit size is needed because the escape contains zero bytes.
        result.append(escape, kInlineImageEscapeSize);
    }
    return FromBuilder(result);
}

// ---------------------------------------------------------------------------------------------------
// Character transforms and comments

template <class Emit>
NString NString::TransformUnits(Emit emit) const {
    std::string result;
    result.reserve(static_cast<size_t>(length > 0 ? length : 0));
    for (int i = 0; i < length;) {
        // The emitter gets one unit at a time and appends what should remain. A length above 1
        // means an escape, which is why the case and identifier emitters test n == 1 before they
        // look at the byte as a character.
        int const n = UnitLength(text + i, length - i);
        emit(text + i, n, result);
        i += n;
    }
    return FromBuilder(result);
}

NString NString::ToUpper() const {
    return TransformUnits([](char const* unit, int n, std::string& out) {
        // Only 'a' to 'z' change; the bytes of UTF-8 characters arrive one by one and pass through
        // as they are.
        if (n == 1 && *unit >= 'a' && *unit <= 'z') out.push_back(static_cast<char>(*unit - 32));
        else out.append(unit, static_cast<size_t>(n));
    });
}

NString NString::ToLower() const {
    return TransformUnits([](char const* unit, int n, std::string& out) {
        if (n == 1 && *unit >= 'A' && *unit <= 'Z') out.push_back(static_cast<char>(*unit + 32));
        else out.append(unit, static_cast<size_t>(n));
    });
}

NString NString::RemoveChars(NString const& set) const {
    char const* setText = set.text;
    size_t const setLength = static_cast<size_t>(set.length > 0 ? set.length : 0);
    return TransformUnits([setText, setLength](char const* unit, int n, std::string& out) {
        // The set is matched byte by byte against a unit's first byte, so it should hold ASCII
        // characters: one UTF-8 character in it would remove its bytes wherever they occur. A 0x7F
        // in the set removes whole escapes.
        if (setLength == 0 || memchr(setText, static_cast<unsigned char>(*unit), setLength) == nullptr) out.append(unit, static_cast<size_t>(n));
    });
}

NString NString::KeepIdentifierChars() const {
    return TransformUnits([](char const* unit, int n, std::string& out) {
        char const c = *unit;
        // Escapes and the bytes of UTF-8 characters are dropped with the rest: "Max HP-2" becomes
        // "MaxHP2".
        if (n == 1 && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')) out.push_back(c);
    });
}

NString NString::StripBlockComments() const {
    std::string result;
    int i = 0;
    while (i < length) {
        if (text[i] == '/' && i + 1 < length && text[i + 1] == '*') {
            int const close = FindBytes("*/", 2, i + 2);
            if (close < 0) break;  // an open block runs to the end
            i = close + 2;
            continue;
        }
        int const n = UnitLength(text + i, length - i);
        result.append(text + i, static_cast<size_t>(n));
        i += n;
    }
    return FromBuilder(result);
}

NString NString::StripLineComments() const {
    std::string result;
    int i = 0;
    while (i < length) {
        if (text[i] == '/' && i + 1 < length && text[i + 1] == '/') {
            // Quotes have no meaning here, so two slashes inside a quoted text start a comment as
            // well. A carriage return before the line feed goes with the comment.
            i += 2;
            while (i < length && text[i] != '\n') i += UnitLength(text + i, length - i);
            continue;  // the line feed itself stays
        }
        int const n = UnitLength(text + i, length - i);
        result.append(text + i, static_cast<size_t>(n));
        i += n;
    }
    return FromBuilder(result);
}

// ---------------------------------------------------------------------------------------------------
// Conversions

char const* NString::ConversionText(NString& scratch) const {
    // The result points either into this string or into scratch, so the caller must keep both
    // alive and unchanged while using it.
    if (text == nullptr) return "";
    // Text that is already trimmed and has no capitals is used in place, which saves the copies
    // for ordinary numbers.
    if (!HasSurroundingWhiteSpace() && HasNoUpperCase()) return text;
    scratch = Trim().ToLower();
    return scratch.text;
}

int NString::ToInt() const {
    NString scratch;
    // Reads the leading digits and ignores the rest: "12abc" gives 12, and text without a number
    // gives 0. The number must fit an int, as atoi does not define the result otherwise.
    return atoi(ConversionText(scratch));
}

float NString::ToFloat() const {
    NString scratch;
    return static_cast<float>(atof(ConversionText(scratch)));
}

float NString::ToFloatPercent() const {
    NString scratch;
    char const* converted = ConversionText(scratch);
    float value = static_cast<float>(atof(converted));
    // Measured on the converted text, not with length, because trimming may have shortened it; so
    // " 50% " still ends in '%' and gives 0.5, while "0.5" stays 0.5.
    size_t const n = strlen(converted);
    if (n > 0 && converted[n - 1] == '%') value = static_cast<float>(value / 100.0);
    return value;
}

bool NString::ToBool() const {
    NString scratch;
    return StringToBool(ConversionText(scratch));
}

uint32_t NString::ToHexUInt() const {
    NString scratch;
    return HexStringToUInt(ConversionText(scratch));
}

NVec4 NString::ToVec4() const {
    NString scratch;
    return ParseVec4Text(ConversionText(scratch));
}

NHashedString NString::ToHashedString(bool caseSensitive) const {
    // A destroyed string has no text to hash and gives the default name.
    if (text == nullptr) return NHashedString();
    return NHashedString(text, caseSensitive);
}

// ---------------------------------------------------------------------------------------------------
// Characters and encoding

int NString::CountCharacters(int maxBytes) const {
    // A negative or too large limit means the whole text. A character cut by the limit still
    // counts: 1 byte of C3 A9 gives 1.
    int const n = (maxBytes < 0 || maxBytes > length) ? length : maxBytes;
    if (n < 1) return 0;
    return CountCharactersIn(text, n);
}

int NString::GetByteOffset(int charIndex) const {
    // A negative or too large index means the end of the text.
    if (charIndex < 0 || charIndex > charCount) charIndex = charCount;
    if (charIndex < 1) return 0;
    unsigned char const* p = reinterpret_cast<unsigned char const*>(text);
    int offset = 0;
    // Walks the characters as CountCharactersIn does: in 61 C3 A9 20, index 2 lies behind 61 and
    // C3 A9, at offset 3.
    for (int c = 0; c < charIndex && offset < length; ++c) {
        unsigned char const b = p[offset];
        if (b >= 0x80) {
            ++offset;
            while (offset < length && IsContinuationByte(p[offset])) ++offset;
        } else if (b == kInlineImageMarker) {
            offset += kInlineImageEscapeSize;
        } else {
            ++offset;
        }
    }
    // An escape cut off at the end carries the offset past the text, so it is held to length.
    return offset < length ? offset : length;
}

void NString::DetectEncoding() {
    // Payload bytes of 0x80 and above say nothing about the text, so escapes are stepped over
    // whole. The first other high byte gives 2 without a check that it is valid UTF-8; pure ASCII
    // and empty text give 1.
    for (int i = 0; i < length; i += UnitLength(text + i, length - i)) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            encoding = 2;
            return;
        }
    }
    encoding = 1;
}
