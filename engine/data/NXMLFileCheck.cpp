// NXMLFile::CheckXMLText: the strict pass that tools run before converting XML data. It accepts the
// XML that the lenient reader reads the way a conforming reader would, and names the first line of
// anything else: constructs the reader would cut short or miscount, unbalanced tags, undecodable '&'.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "NXMLFile.h"

namespace {

// The range from '\t' to '\r' is the codes 9 to 13. Plain comparisons keep the answer free of the
// locale, and the bytes of multi-byte UTF-8 characters fall outside it whether char is signed or
// not.
bool IsCheckedSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// One forward pass over the text. Each handler gets the position of a construct and returns the
// position after it; a failure goes through Fail, which clears ok and so ends the loop in Run. The
// open stack holds the elements still waiting for their closing tag.
class Checker {
public:
    Checker(char const* text, char const* end) : begin(text), end(end) {}

    bool Run(int& line, NString& error) {
        char const* p = begin;
        // A leading byte-order mark is no text: editors write it and the reader drops it with the other outside text.
        if (StartsWith(p, "\xEF\xBB\xBF")) p += 3;
        while (p < end && ok) {
            if (*p == '<') {
                p = Tag(p);
            } else if (*p == '&') {
                p = Reference(p);
            } else {
                if (open.empty() && !IsCheckedSpace(*p)) Fail(p, "text outside any element");
                ++p;
            }
        }
        // Tested after the loop, so a mistake before the zero byte is named first, and ahead of
        // the unclosed elements, which the cut itself may have caused.
        if (ok && zeroAt != nullptr) Fail(zeroAt, "a zero byte ends the text here");
        if (ok && !open.empty()) {
            // The innermost open element is named: for "<a><b>" the report is about b, at the line
            // of its '<'.
            Fail(open.back().at, "element <" + open.back().name + "> is never closed");
        }
        if (!ok) {
            line = failLine;
            error = NString::FromBytes(message.data(), static_cast<int>(message.size()));
        }
        return ok;
    }

    // Equal to end when the text was cut at a zero byte, null otherwise; it must be set before
    // Run.
    char const* zeroAt = nullptr;

private:
    // The position points into the checked text, at the '<' of the start tag, so an entry is valid
    // only as long as that text.
    struct Open {
        std::string name;
        char const* at;
    };

    char const* const begin;
    char const* const end;
    std::vector<Open> open;
    bool ok = true;
    std::string message;
    int failLine = 0;

    int LineOf(char const* at) const {
        int line = 1;
        for (char const* q = begin; q < at && q < end; ++q) {
            if (*q == '\n' || (*q == '\r' && (q + 1 >= end || q[1] != '\n'))) ++line;
        }
        return line;
    }

    // The first failure wins; a later call changes nothing, so line and message stay a pair.
    void Fail(char const* at, std::string const& what) {
        if (!ok) return;
        ok = false;
        failLine = LineOf(at);
        message = what;
    }

    // Needs p at or before end, because the distance is turned unsigned. Comparing it first keeps
    // memcmp inside the text.
    bool StartsWith(char const* p, char const* literal) const {
        size_t const n = strlen(literal);
        return static_cast<size_t>(end - p) >= n && memcmp(p, literal, n) == 0;
    }

    // At a '&' in text or a value: the position after a reference the reader decodes, or a failure.
    char const* Reference(char const* p) {
        // The output is null because only the length matters here: a positive answer is the number
        // of bytes to step over.
        int const n = NXMLFile::DecodeReference(p, end, nullptr);
        if (n > 0) return p + n;
        Fail(p, "'&' does not start a known entity reference (write &amp;)");
        return p + 1;
    }

    // Comments and CDATA sections also begin with '!', so they must be told apart before the
    // general declaration branch, which would take the first '>' as the end.
    char const* Tag(char const* p) {
        char const* const lt = p;
        ++p;
        if (StartsWith(p, "!--")) {
            // The search starts behind the opening dashes, so those cannot double as the closing
            // ones: "<!-->" fails at its '>'.
            char const* close = p + 3;
            while (close < end && !StartsWith(close, "-->")) {
                if (*close == '>') {
                    Fail(close, "'>' inside a comment (the reader ends the comment there)");
                    return end;
                }
                ++close;
            }
            if (close >= end) {
                Fail(lt, "comment is never closed");
                return end;
            }
            return close + 3;
        }
        if (StartsWith(p, "![CDATA[")) {
            Fail(lt, "CDATA sections are not supported (escape the text instead)");
            return end;
        }
        if (p < end && (*p == '?' || *p == '!')) {
            if (!open.empty()) {
                Fail(lt, "declarations and processing instructions belong outside the elements");
                return end;
            }
            // The first '>' ends the declaration. A DOCTYPE with an internal subset such as
            // "[<!ELEMENT a ANY>]>" therefore ends early, and Run then refuses the ']' as text
            // outside any element.
            char const* close = p;
            while (close < end && *close != '>') ++close;
            if (close >= end) {
                Fail(lt, "declaration is never closed");
                return end;
            }
            if (*p == '?' && close[-1] != '?') {
                Fail(close, "'>' inside a processing instruction (the reader ends it there)");
                return end;
            }
            return close + 1;
        }
        if (p < end && *p == '/') return ClosingTag(lt, p + 1);
        return StartTag(lt, p);
    }

    static bool IsNameStop(char c) {
        return IsCheckedSpace(c) || c == '/' || c == '>' || c == '=' || c == '<' || c == '"' || c == '\'' || c == '&';
    }

    char const* ClosingTag(char const* lt, char const* p) {
        char const* const nameStart = p;
        while (p < end && !IsNameStop(*p)) ++p;
        std::string const name(nameStart, p);
        while (p < end && IsCheckedSpace(*p)) ++p;
        // White space may follow the name but not precede it: "</a >" passes, while "</ a>" leaves
        // the name empty.
        if (name.empty() || p >= end || *p != '>') {
            Fail(lt, "malformed closing tag");
            return end;
        }
        if (open.empty()) {
            Fail(lt, "closing tag </" + name + "> has no open element");
            return end;
        }
        if (open.back().name != name) {
            Fail(lt, "closing tag </" + name + "> does not match <" + open.back().name + "> of line " + std::to_string(LineOf(open.back().at)));
            return end;
        }
        open.pop_back();
        return p + 1;
    }

    char const* StartTag(char const* lt, char const* p) {
        if (p < end && IsCheckedSpace(*p)) {
            Fail(lt, "white space after '<'");
            return end;
        }
        char const* const nameStart = p;
        while (p < end && !IsNameStop(*p)) ++p;
        std::string const name(nameStart, p);
        if (name.empty()) {
            Fail(lt, "'<' does not start a tag (write &lt;)");
            return end;
        }
        std::vector<std::string> seen;
        for (;;) {
            // Marks where the tag name or the last value ended. If no white space follows, p is
            // still here and a new attribute is refused, as in b="1"c="2".
            char const* const beforeSpace = p;
            while (p < end && IsCheckedSpace(*p)) ++p;
            if (p >= end) {
                Fail(lt, "tag <" + name + " is never closed");
                return end;
            }
            if (*p == '>') break;
            if (*p == '/') {
                if (p + 1 >= end || p[1] != '>') {
                    Fail(p, "'/' in a tag must be directly followed by '>'");
                    return end;
                }
                return p + 2;  // self-closing: nothing opens
            }
            if (p == beforeSpace) {
                Fail(p, "attributes must be separated by white space");
                return end;
            }
            char const* const attributeStart = p;
            while (p < end && !IsNameStop(*p)) ++p;
            std::string const attribute(attributeStart, p);
            if (attribute.empty()) {
                Fail(p, "malformed attribute in <" + name + ">");
                return end;
            }
            for (std::string const& s : seen) {
                if (s == attribute) {
                    Fail(attributeStart, "attribute " + attribute + " given twice");
                    return end;
                }
            }
            seen.push_back(attribute);
            while (p < end && IsCheckedSpace(*p)) ++p;
            if (p >= end || *p != '=') continue;  // a bare attribute holds the empty value
            ++p;
            while (p < end && IsCheckedSpace(*p)) ++p;
            if (p >= end || (*p != '"' && *p != '\'')) {
                Fail(p, "attribute value of " + attribute + " must be quoted");
                return end;
            }
            char const quote = *p++;
            while (p < end && *p != quote) {
                if (*p == '<' || *p == '>') {
                    Fail(p, std::string("'") + *p + "' inside an attribute value (write " + (*p == '<' ? "&lt;" : "&gt;") + ")");
                    return end;
                }
                if (*p == '&') {
                    p = Reference(p);
                    // After a failure Reference still returns a position inside the value, so ok
                    // has to be tested to leave the loop.
                    if (!ok) return end;
                    continue;
                }
                ++p;
            }
            if (p >= end) {
                Fail(attributeStart, "attribute value of " + attribute + " is never closed");
                return end;
            }
            ++p;
        }
        // At least the tag name precedes p, so p[-1] lies inside the tag. A quoted value ending in
        // '-' passes, because its quote stands before the '>'.
        if (p[-1] == '-') {
            // The closing-tag search takes "->" for the end of a comment and would not count this tag.
            Fail(p, "a start tag must not end in \"->\"");
            return end;
        }
        if (static_cast<int>(open.size()) + 1 >= NXMLFile::kMaxElementDepth) {
            Fail(lt, "elements nested deeper than " + std::to_string(NXMLFile::kMaxElementDepth));
            return end;
        }
        open.push_back(Open{name, lt});
        return p + 1;
    }
};

}  // namespace

bool NXMLFile::CheckXMLText(char const* text, int length, int& line, NString& error) {
    line = 0;
    error = "";
    if (text == nullptr || length <= 0) return true;
    // The pass stops at the first zero byte, which zeroAt hands to Run for the report. Without
    // one, length alone bounds the text and no terminator is needed.
    char const* const zero = static_cast<char const*>(memchr(text, '\0', static_cast<size_t>(length)));
    Checker checker(text, zero != nullptr ? zero : text + length);
    checker.zeroAt = zero;
    return checker.Run(line, error);
}
