#pragma once
// The engine's owned character string. It holds bytes: ASCII, UTF-8 sequences and the inline-image
// escape (the byte 0x7F followed by a 12-byte NInlinedImage payload). The payload may hold zero bytes,
// so every operation works by `length`, and every C-string measurement steps over the 12 bytes after a
// 0x7F (StringLength): an escape is never taken for the terminator.
//
// The string stays movable by copying its bytes (the sort routines exchange elements that way): it
// holds no pointer into itself.

#include <cstdint>

#include "NHashedString.h"
#include "NUtilVector.h"

struct NVec4;

// The marker byte of an inline-image escape and the sizes of its payload and of the whole escape.
constexpr unsigned char kInlineImageMarker = 0x7F;
constexpr int kInlineImagePayloadSize = 12;
constexpr int kInlineImageEscapeSize = 1 + kInlineImagePayloadSize;

// The payload of an inline-image escape: glyph family and glyph name as hashed names (machine byte
// order), the fixed-family flag and three bytes without meaning (kept zero).
struct NInlinedImage {
    NHashedString family;  // glyph family
    NHashedString name;    // glyph name
    uint8_t fixedFamily;   // 1: draw the family as written; 0: the renderer may use the active controller's family
    uint8_t reserved[3];   // always written as zero, ignored by readers

    NInlinedImage();  // both names the null name, flag cleared

    void WritePayload(char* out) const;                  // writes the 12 payload bytes
    static NInlinedImage ReadPayload(char const* bytes); // reads 12 payload bytes (the bytes after the marker)
};
static_assert(sizeof(NInlinedImage) == kInlineImagePayloadSize, "the payload is 12 bytes");

// Byte length up to the terminator, stepping over the 12 bytes after each 0x7F; 0 for null.
int StringLength(char const* text);
// The same, never looking at or past byte maxBytes (negative: no bound); the result is at most maxBytes.
int StringLength(char const* text, int maxBytes);

// One character as a 16-bit code and its byte length (outLength may be null). With UTF-8 off (NCore::IsUTF8)
// each byte is one character. Invalid lead bytes, and sequences cut short by the terminator, give length 0 and 0.
uint16_t DecodeUTF8Character(char const* bytes, int* outLength);

class NString {
public:
    char* text;         // owned NUL-terminated bytes, or the shared empty text; null once destroyed
    int32_t length;     // bytes before the terminator, escape payloads included; -1 once destroyed
    int32_t charCount;  // characters (an escape and a UTF-8 sequence are one each); -1 once destroyed
    int32_t encoding;   // 0 not examined, 1 all bytes below 0x80, 2 some byte of 0x80 or above (DetectEncoding)
    bool borrowed;      // the text lies in memory the string does not free (BorrowText)

    NString();                                        // the shared empty text
    NString(NString const& other);                    // own copy; length and encoding carried over
    // Null gives empty; negative maxLength: no maximum. Text from outside that may hold a stray 0x7F passes its
    // byte count as maxLength, so that the escape-aware measurement cannot step past its end.
    NString(char const* source, int maxLength = -1);
    NString(NHashedString const& name);               // the name's registered text (empty when it names nothing)
    virtual ~NString();                               // frees the text; may run again on a destroyed string

    NString& operator=(NString const& other);  // copies text, length and encoding; the target may be a destroyed string
    NString& operator=(char const* source);    // as construction without maximum; encoding 0
    NString& operator=(NHashedString const& name);

    NString& operator+=(NString const& other);  // appends; encoding keeps this side's value
    NString& operator+=(char const* source);    // null changes nothing
    NString& operator+=(NHashedString const& name);

    NString operator+(NString const& other) const;  // new string, encoding 0
    NString operator+(char const* source) const;    // null gives a copy of this string
    NString operator+(NHashedString const& name) const;

    // Equality over the whole length (escape payloads included); a null C string equals exactly the empty strings.
    bool operator==(NString const& other) const;
    bool operator==(NHashedString const& name) const;
    bool operator==(char const* other) const;
    bool operator!=(NString const& other) const { return !(*this == other); }
    bool operator!=(NHashedString const& name) const { return !(*this == name); }
    bool operator!=(char const* other) const { return !(*this == other); }
    bool EqualsNoCase(NString const& other) const;  // ignoring the case of 'A'-'Z'
    bool EqualsNoCase(NHashedString const& name) const;
    bool EqualsNoCase(char const* other) const;
    bool operator<(NString const& other) const;  // byte order, case-sensitive (the key order of maps)

    // Substrings by byte position; results have encoding 0.
    NString Left(int count) const;             // first count bytes; negative: all but the last -count
    NString Right(int count) const;            // last count bytes; negative: all but the first -count
    NString Mid(int start, int count) const;   // start clamped to 0..length; negative count gives empty
    NString Trim() const;                      // without leading and trailing bytes 9-13 and 32
    bool HasSurroundingWhiteSpace() const;     // first or last byte is white space
    bool HasNoLowerCase() const;               // no 'a'-'z' (escape payloads are not text)
    bool HasNoUpperCase() const;               // no 'A'-'Z' (escape payloads are not text)

    // Byte index of the needle at or after start, or -1 (also for an empty needle or start past the end).
    int Find(NString const& needle, int start = 0) const;
    // Empties out and fills it with the pieces between the separator's occurrences; returns the count (0 for an empty separator).
    int Split(NString const& separator, NUtilVector<NString>& out) const;
    NString Replace(NString const& find, NString const& with) const;  // empty find gives the empty string
    NString ConvertEscapedNewlines() const;  // backslash-n pairs become line feeds
    NString ParseInlineImages() const;       // "<img>family:name[:no]<img>" tags become escapes

    // Character transforms; an escape passes as a unit (its payload bytes are not letters).
    NString ToUpper() const;
    NString ToLower() const;
    NString RemoveChars(NString const& set) const;  // drops every byte found in the set (a 0x7F in the set drops whole escapes)
    NString KeepIdentifierChars() const;            // keeps '0'-'9', 'A'-'Z', 'a'-'z', '_'

    NString StripBlockComments() const;  // removes "/*...*/" (no nesting); an open block removes the rest
    NString StripLineComments() const;   // removes "//" up to the line feed, which stays

    // Conversions of the text, trimmed and lower-cased first when it needs either.
    int ToInt() const;
    float ToFloat() const;
    float ToFloatPercent() const;  // a trailing '%' divides by 100
    bool ToBool() const;           // StringToBool
    uint32_t ToHexUInt() const;    // hex digits without prefix
    NVec4 ToVec4() const;          // up to four blank-separated floats; missing components 0
    NHashedString ToHashedString(bool caseSensitive = false) const;

    int CountCharacters(int maxBytes = -1) const;  // characters in the first maxBytes bytes (negative: all)
    int GetByteOffset(int charIndex) const;        // byte offset of a character index, clamped to charCount
    void DetectEncoding();                         // sets encoding to 1 or 2

    // Expression tokenizer over one global operator table (longest operators first).
    static void InitOperatorTokens();                                   // installs the 49 default operators
    static void SetOperatorTokens(NUtilVector<NString> const& operators);  // copy of the list, sorted by descending length
    static NUtilVector<NString> const& GetOperatorTokens();             // the current table
    // Empties tokens and appends the tokens of the text; returns the number of white-space-separated pieces.
    int Tokenize(NUtilVector<NString>& tokens) const;
    // Piece scanners: each reads at cursor (below end), appends one token or none and moves cursor on.
    void TokenizeSegment(int& cursor, int end, NUtilVector<NString>& tokens) const;  // a whole piece
    void ScanQuoted(int& cursor, int end, NUtilVector<NString>& tokens) const;
    void ScanReference(int& cursor, int end, NUtilVector<NString>& tokens) const;
    void ScanNumber(int& cursor, int end, NUtilVector<NString>& tokens) const;
    void ScanWord(int& cursor, int end, NUtilVector<NString>& tokens) const;
    void ScanOperator(int& cursor, int end, NUtilVector<NString>& tokens) const;

    static NString FromBytes(char const* bytes, int count);  // exactly count bytes (escape payloads included)

    // Takes count bytes at bytes as its text without copying them (its old text is freed). The bytes must
    // be followed by a zero terminator and kInlineImagePayloadSize zero bytes, belong to this string alone
    // and outlive it (an arena of the string's owner); the string never frees them, and any later change
    // of its length gives it a buffer of its own. characters: their count when known, negative to count them.
    void BorrowText(char* bytes, int count, int characters = -1);
    // Plain text up to its terminator, a 0x7F taken as one byte like any other: names, paths, and text
    // read from outside hold no escapes, and the escape-aware measure would step past their end. Null gives empty.
    static NString FromText(char const* text);

private:
    void Assign(char const* bytes, int count);  // replaces the text by a copy of count bytes; recounts
    void Append(char const* bytes, int count);  // appends count bytes; recounts
    void ReleaseText();                         // frees the text unless shared or already destroyed
    int FindBytes(char const* needle, int needleLength, int start) const;  // escape-aware search
    template <class Emit> NString TransformUnits(Emit emit) const;  // rebuilds the text unit by unit (a byte, or a whole escape)
    char const* ConversionText(NString& scratch) const;
};
// A vector's reallocation hands the text over instead of copying it (the slot taking it is a fresh empty
// string, and the source is destroyed right after). An empty or destroyed source is assigned, as that
// gives a valid empty string either way; so is a borrowed text, which stays with its own string.
template <>
struct NUtilRelocate<NString> {
    static void Move(NString& to, NString& from) {
        if (from.text == nullptr || from.length <= 0 || from.borrowed || to.borrowed) {
            to = from;
            return;
        }
        char* const text = to.text;
        to.text = from.text;
        from.text = text;
        int32_t const length = to.length;
        to.length = from.length;
        from.length = length;
        int32_t const charCount = to.charCount;
        to.charCount = from.charCount;
        from.charCount = charCount;
        int32_t const encoding = to.encoding;
        to.encoding = from.encoding;
        from.encoding = encoding;
    }
};
