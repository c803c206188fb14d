/*
 * Turns XML text into a tree of NXMLTree elements and such a tree back into text. The loading and
 * parsing methods empty the element list first, then pass the bytes to ParseXMLElements, which
 * sets the end of the text and runs XMLReader over it. The reader works by recursion: ParseRange
 * splits a range into tags and text runs, ParseElement reads one tag and finds where its content
 * ends, and that content becomes the next range. In the other direction WriteElements builds the
 * whole text in memory, and the two public writers send it to a file or append it to a string.
 * DecodeReference and AppendEscaped are the matching halves that keep special characters intact
 * between the two directions.
 */
#include "NXMLFile.h"

#include <cstring>

#include "NCore.h"
#include "NDataFileBytes.h"
#include "NLogger.h"
#include "NTimer.h"

namespace {

// Tab, LF, VT, FF, CR and space.
bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// May leave p equal to end, so callers test p < end again before they read a character.
void SkipSpace(char const*& p, char const* end) {
    while (p < end && IsSpace(*p)) ++p;
}

// The highest Unicode code point and the surrogate range, which a numeric reference may not name.
constexpr unsigned long kMaxCodePoint = 0x10FFFF;
constexpr unsigned long kSurrogateFirst = 0xD800;
constexpr unsigned long kSurrogateLast = 0xDFFF;
// Digits beyond this many cannot name a code point; the cap keeps the value from overflowing.
constexpr int kMaxReferenceDigits = 8;

// Appends one code point as one to four bytes, the lead byte giving the length and each later byte
// carrying six bits. For example 0x20AC takes the three-byte branch and becomes E2 82 AC. The
// caller has already refused zero, surrogates and values above kMaxCodePoint, so nothing is
// checked here.
void AppendUTF8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

int NXMLFile::DecodeReference(char const* p, char const* end, std::string* out) {
    static struct {
        char const* name;
        char value;
    } const kNamed[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    // Each comparison below is limited by the bytes left, so a reference cut off by the end of the
    // range is not matched and its '&' stays as text.
    size_t const left = static_cast<size_t>(end - p);
    for (auto const& named : kNamed) {
        size_t const n = strlen(named.name);
        if (left >= n && memcmp(p, named.name, n) == 0) {
            if (out != nullptr) *out += named.value;
            return static_cast<int>(n);
        }
    }
    // The shortest numeric reference, such as "&#9;", has four bytes. This test also makes the
    // reads of p[1] and p[2] stay inside the range.
    if (left < 4 || p[1] != '#') return 0;
    char const* q = p + 2;
    bool const hex = (*q == 'x' || *q == 'X');
    if (hex) ++q;
    unsigned long cp = 0;
    int digits = 0;
    // The loop may take one digit more than the cap, so that a number that is too long is told
    // apart from one of exactly eight digits. Whatever the ninth digit does to cp does not matter,
    // because the count is refused below.
    for (; q < end && digits <= kMaxReferenceDigits; ++q, ++digits) {
        char const c = *q;
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) break;
        cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(d);
    }
    // A reference needs at least one digit and its closing ';'. For "&#x41;" the loop gives 4 * 16
    // + 1 = 65, 'A' is appended and the result is 6, the bytes to step over.
    if (digits == 0 || digits > kMaxReferenceDigits || q >= end || *q != ';') return 0;
    if (cp == 0 || cp > kMaxCodePoint || (cp >= kSurrogateFirst && cp <= kSurrogateLast)) return 0;
    if (out != nullptr) AppendUTF8(*out, cp);
    return static_cast<int>(q + 1 - p);
}

namespace {

// Text without '&' takes the short way and needs no intermediate string. Otherwise each decoded
// reference is stepped over as a whole and its result is not scanned again, so "&amp;lt;" gives
// the four characters "&lt;" and not '<'.
NString Decode(char const* begin, char const* end) {
    char const* amp = static_cast<char const*>(memchr(begin, '&', static_cast<size_t>(end - begin)));
    if (amp == nullptr) return NString::FromBytes(begin, static_cast<int>(end - begin));
    std::string out(begin, amp);
    for (char const* p = amp; p < end;) {
        if (*p == '&') {
            int const n = NXMLFile::DecodeReference(p, end, &out);
            if (n > 0) {
                p += n;
                continue;
            }
        }
        out += *p++;
    }
    return NString::FromBytes(out.data(), static_cast<int>(out.size()));
}

// The lenient reader. Every scan is bounded by end; nothing is read past it.
class XMLReader {
public:
    // Each pass uses up at least one character, either the '<' or a run of text up to the next
    // one, so the loop ends on malformed input too. Child elements and text runs go to separate
    // lists, so their order relative to each other is not kept.
    void ParseRange(NUtilVector<NXMLTree*>& list, char const* p, char const* end, NXMLTree* parent, int depth) {
        while (p < end) {
            if (*p == '<') {
                ++p;
                ParseElement(list, p, end, depth);
                continue;
            }
            SkipSpace(p, end);
            char const* const start = p;
            while (p < end && *p != '<') ++p;
            if (parent != nullptr) {
                // Leading space was skipped before start was set; this trims the trailing end. A
                // run of nothing but space leaves last equal to start and adds no line, which
                // keeps indentation between tags out of the tree.
                char const* last = p;
                while (last > start && IsSpace(last[-1])) --last;
                if (last > start) parent->textLines.push(Decode(start, last));
            }
        }
    }

private:
    // p is just after the '<'; leaves p after what the element used.
    void ParseElement(NUtilVector<NXMLTree*>& list, char const*& p, char const* end, int depth) {
        SkipSpace(p, end);
        if (p < end && (*p == '!' || *p == '?')) {
            SkipPastClose(p, end);
            return;
        }
        char const* const nameStart = p;
        while (p < end && !IsSpace(*p) && *p != '/' && *p != '>') ++p;
        if (p == nameStart) return;
        // The element joins the list before its attributes and content are read, so the list owns
        // it from here on whichever way the function returns.
        NXMLTree* const element = new NXMLTree(NString::FromBytes(nameStart, static_cast<int>(p - nameStart)));
        list.push(element);
        SkipSpace(p, end);

        // One attribute per pass. A name without '=' gets an empty value: <a b c="1"> gives b with
        // "" and c with "1". The loop ends when no name can be read, which is the case at '/', '>'
        // or the end of the range.
        for (;;) {
            SkipSpace(p, end);
            char const* const attributeStart = p;
            while (p < end && !IsSpace(*p) && *p != '/' && *p != '=' && *p != '>') ++p;
            char const* const attributeEnd = p;
            SkipSpace(p, end);
            char const* valueStart = p;
            char const* valueEnd = p;
            if (p < end && *p == '=') {
                ++p;
                SkipSpace(p, end);
                // A quoted value runs to the same kind of quote, so it may hold space, '/', '>'
                // and the other quote. An unquoted one stops at space, '/' or '>', so a value with
                // a slash in it has to be quoted.
                if (p < end && (*p == '"' || *p == '\'')) {
                    char const quote = *p++;
                    valueStart = p;
                    while (p < end && *p != quote) ++p;
                    valueEnd = p;
                    if (p < end) ++p;
                } else {
                    valueStart = p;
                    while (p < end && !IsSpace(*p) && *p != '/' && *p != '>') ++p;
                    valueEnd = p;
                }
            }
            if (attributeEnd == attributeStart) break;
            element->attributes.push(new NXMLAttribute(NString::FromBytes(attributeStart, static_cast<int>(attributeEnd - attributeStart)),
                                                       Decode(valueStart, valueEnd)));
        }

        SkipSpace(p, end);
        // The character is kept before SkipPastClose moves p, since a '/' here marks an element
        // without content or closing tag.
        char const c = p < end ? *p : '\0';
        SkipPastClose(p, end);
        if (c == '/') return;

        char const* const contentStart = p;
        char const* contentEnd = nullptr;
        if (!FindClosingTag(element->name, p, end, contentEnd)) {
            // No closing tag: the element keeps no content, and what follows is read as its siblings.
            p = contentStart;
            return;
        }
        // At the depth limit the content is dropped, but p is already past the closing tag, so the
        // skipped part is not taken for siblings. Top-level elements have depth 0, so those at
        // depth 255 are the deepest created and stay empty.
        if (contentEnd > contentStart && depth + 1 < NXMLFile::kMaxElementDepth) {
            ParseRange(element->children, contentStart, contentEnd, element, depth + 1);
        }
    }

    static void SkipPastClose(char const*& p, char const* end) {
        while (p < end && *p != '>') ++p;
        if (p < end) ++p;
    }

    // From p (after a start tag), finds the closing tag of name by counting tags; on a match, p moves
    // past it and contentEnd is its '<'.
    static bool FindClosingTag(NString const& name, char const*& p, char const* end, char const*& contentEnd) {
        // The count starts at 1 for the element itself. In the content of <a> reading
        // "<a/><a>x</a></a>", the first tag leaves it at 1, the second makes it 2, and the closing
        // tags bring it to 1 and then 0, so the outer closing tag is the one chosen.
        int depth = 1;
        char const* q = p;
        while (q < end) {
            if (*q != '<') {
                ++q;
                continue;
            }
            char const* const open = q++;
            SkipSpace(q, end);
            if (q < end && *q == '/') {
                ++q;
                SkipSpace(q, end);
                char const* const closeName = q;
                while (q < end && !IsSpace(*q) && *q != '>') ++q;
                int const n = static_cast<int>(q - closeName);
                --depth;
                // The name is compared when the count is back at zero, by length and exact bytes,
                // so case matters.
                if (n > 0 && depth == 0 && n == name.length && memcmp(closeName, name.text, static_cast<size_t>(n)) == 0) {
                    contentEnd = open;
                    SkipPastClose(q, end);
                    p = q;
                    return true;
                }
            } else {
                while (q < end && *q != '>') ++q;
                if (q < end) {
                    // A tag ending in "/>" has no closing tag to wait for, and a comment ending in
                    // "-->" opens nothing, so neither raises the count.
                    if (q[-1] != '/' && q[-1] != '-') ++depth;
                    ++q;
                }
            }
        }
        return false;
    }
};

// The end of a text handed to the parser: its length or its first zero byte, whichever comes first.
char const* TextEnd(char const* text, int length) {
    if (text == nullptr || length <= 0) return text;
    void const* const zero = memchr(text, '\0', static_cast<size_t>(length));
    return zero != nullptr ? static_cast<char const*>(zero) : text + length;
}

// Recurses with depth + 1 for children, and depth sets the number of tabs. The public writers
// raise a negative depth to 0 first, because the cast to size_t would turn it into a huge tab
// count.
void WriteElements(NUtilVector<NXMLTree*> const& list, std::string& out, int depth) {
    for (uint32_t i = 0; i < list.count; ++i) {
        NXMLTree const* const e = list[i];
        // A blank line separates top-level elements; a list written from a greater starting depth
        // gets none.
        if (depth == 0 && i > 0) out += "\r\n";
        out.append(static_cast<size_t>(depth), '\t');
        out += '<';
        out.append(e->name.text, static_cast<size_t>(e->name.length));
        for (uint32_t a = 0; a < e->attributes.count; ++a) {
            NXMLAttribute const* const attribute = e->attributes[a];
            // Attributes with an empty name or value are left out, so one that was read without a
            // value does not appear in the written text.
            if (attribute->name.length <= 0 || attribute->value.length <= 0) continue;
            out += ' ';
            out.append(attribute->name.text, static_cast<size_t>(attribute->name.length));
            out += "=\"";
            NXMLFile::AppendEscaped(attribute->value, true, out);
            out += '"';
        }
        if (e->children.count > 0 || e->textLines.count > 0) {
            out += ">\r\n";
            WriteElements(e->children, out, depth + 1);
            for (uint32_t t = 0; t < e->textLines.count; ++t) {
                if (e->textLines[t].length <= 0) continue;
                out.append(static_cast<size_t>(depth + 1), '\t');
                NXMLFile::AppendEscaped(e->textLines[t], false, out);
                out += "\r\n";
            }
            out.append(static_cast<size_t>(depth), '\t');
            out += "</";
            out.append(e->name.text, static_cast<size_t>(e->name.length));
        } else {
            out += " /";
        }
        out += ">\r\n";
    }
}

}  // namespace

NXMLFile::~NXMLFile() {
    Clear();
    elements.free();
}

// The old elements are gone even when the read fails. True means that the bytes were read, not
// that they held any elements, since the parser reports no errors.
bool NXMLFile::LoadXMLFile(char const* path, bool plainFile) {
    Clear();
    NCore* const core = NCore::GetInstance();
    if (core != nullptr && core->DoLogging()) {
        gTimer.Update();
        NLogger::GetInstance()->LogToFile("LoadXMLFile");
        NLogger::GetInstance()->LogToConsole("LoadXMLFile");
    }
    NDataFileBytes bytes;
    if (!bytes.Read(path, plainFile)) return false;
    ParseXMLElements(elements, bytes.data, bytes.size, nullptr);
    return true;
}

void NXMLFile::ParseXMLText(char const* text, int length) {
    Clear();
    ParseXMLElements(elements, text, length, nullptr);
}

void NXMLFile::Clear() {
    for (uint32_t i = 0; i < elements.count; ++i) delete elements[i];
    elements.setSize(0);
}

// The depth count starts at 0 here whatever the parent's own place in a tree. The parent just
// receives text runs; elements go to the list, which is not cleared first.
void NXMLFile::ParseXMLElements(NUtilVector<NXMLTree*>& list, char const* text, int length, NXMLTree* parent) {
    if (text == nullptr || length <= 0) return;
    XMLReader reader;
    reader.ParseRange(list, text, TextEnd(text, length), parent, 0);
}

void NXMLFile::WriteXMLElements(NUtilVector<NXMLTree*> const& list, FILE* file, int depth) {
    if (file == nullptr) return;
    std::string out;
    WriteElements(list, out, depth < 0 ? 0 : depth);
    if (!out.empty()) fwrite(out.data(), 1, out.size(), file);
}

void NXMLFile::WriteXMLElementsToString(NUtilVector<NXMLTree*> const& list, NString& out, int depth) {
    std::string text;
    WriteElements(list, text, depth < 0 ? 0 : depth);
    out += NString::FromBytes(text.data(), static_cast<int>(text.size()));
}

// On a hit *index moves just past the element, so repeated calls walk through duplicates. With
// elements a, b, a and a search for a from 0, the calls set it to 1 and then 3, and the third
// returns null. A miss moves a smaller *index up to the count.
NXMLTree* NXMLFile::FindElement(NString const& name, int* index) const {
    int const count = static_cast<int>(elements.count);
    int start = index != nullptr ? *index : 0;
    if (start < 0) start = 0;
    for (int i = start; i < count; ++i) {
        if (strcmp(elements[i]->name.text, name.text) == 0) {
            if (index != nullptr) *index = i + 1;
            return elements[i];
        }
    }
    if (index != nullptr && *index < count) *index = count;
    return nullptr;
}

void NXMLFile::AppendEscaped(NString const& text, bool quoteToo, std::string& out) {
    for (int i = 0; i < text.length; ++i) {
        char const c = text.text[i];
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            // A '"' would end an attribute value, which the writer puts in double quotes, but is
            // harmless in a text line. An apostrophe needs no escape in either place.
            case '"':
                if (quoteToo) out += "&quot;";
                else out += c;
                break;
            default: out += c; break;
        }
    }
}
