/*
 * Reads the text in one forward pass by mutual recursion: ReadContent walks what lies between tags
 * and hands each start tag to ReadElement, which fills a child and calls ReadContent on that child
 * for its body. The cursor is passed down and returned, so an outer level resumes where the inner
 * one stopped. One Reader is shared by all levels, and its stop flag unwinds them.
 */
#include "NSXMLElement.h"

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The end of a tag name or an unquoted attribute value.
bool EndsName(char c) { return c == '\0' || IsBlank(c) || c == '/' || c == '>'; }

// Steps past the next '>' (or stops at the terminator).
char const* SkipPastClose(char const* cursor) {
    cursor = NSXMLElement::SkipTo(cursor, '>');
    return *cursor == '>' ? cursor + 1 : cursor;
}

NString Span(char const* begin, char const* end) { return NString::FromBytes(begin, static_cast<int>(end - begin)); }

}  // namespace

char const* NSXMLElement::SkipBlanks(char const* cursor) {
    while (IsBlank(*cursor)) ++cursor;
    return cursor;
}

char const* NSXMLElement::SkipTo(char const* cursor, char wanted) {
    while (*cursor != '\0' && *cursor != wanted) ++cursor;
    return cursor;
}

void NSXMLElement::Parse(char const* text) {
    if (text == nullptr) return;
    Reader reader;
    ReadContent(reader, text, true, 0);
}

char const* NSXMLElement::ReadContent(Reader& reader, char const* cursor, bool topLevel, int depth) {
    while (*cursor != '\0' && !reader.stopped) {
        if (*cursor == '<') {
            char const next = cursor[1];
            if (next == '!' || next == '/' || next == '?') {
                // Declarations, comments and document types are skipped; an end tag also ends this content.
                cursor = SkipPastClose(cursor + 1);
                // Whatever its name, an end tag closes one level: in <a><b></a> the </a> ends b,
                // and a then runs to the end of the text.
                if (next == '/') return cursor;
                continue;
            }
            cursor = ReadElement(reader, cursor + 1, depth);
            continue;
        }
        if (topLevel) return cursor;
        cursor = SkipBlanks(cursor);
        char const* const start = cursor;
        cursor = SkipTo(cursor, '<');
        Text = Span(start, cursor);
    }
    return cursor;
}

char const* NSXMLElement::ReadElement(Reader& reader, char const* cursor, int depth) {
    cursor = SkipBlanks(cursor);
    char const* const nameStart = cursor;
    while (!EndsName(*cursor)) ++cursor;
    NString const name = Span(nameStart, cursor);
    cursor = SkipBlanks(cursor);
    // The '<' is already behind the cursor, so the caller's loop still advances.
    if (name.length == 0) return cursor;
    // Tested before the child is created, so an element that is too deep leaves no entry.
    // Top-level elements have depth 0.
    if (depth >= kMaxDepth) {
        reader.stopped = true;
        return cursor;
    }

    // The element goes straight into its place: a repeated tag replaces the earlier one's contents, as if
    // it had been read apart and stored over it.
    NSXMLElement& element = Children[name];
    element.Children.clear();
    element.Attributes.clear();
    element.Text = NString();

    for (;;) {
        cursor = SkipBlanks(cursor);
        char const* const attributeStart = cursor;
        while (!EndsName(*cursor) && *cursor != '=') ++cursor;
        NString const attribute = Span(attributeStart, cursor);
        cursor = SkipBlanks(cursor);
        NString value;
        if (*cursor == '=') {
            cursor = SkipBlanks(cursor + 1);
            if (*cursor == '\'' || *cursor == '"') {
                char const quote = *cursor;
                char const* const valueStart = cursor + 1;
                cursor = SkipTo(valueStart, quote);
                value = Span(valueStart, cursor);
                if (*cursor == quote) ++cursor;
            } else {
                char const* const valueStart = cursor;
                while (!EndsName(*cursor)) ++cursor;
                value = Span(valueStart, cursor);
            }
        }
        // A name without a value ends the list: in <a b c="1"> neither b nor c is stored.
        if (attribute.length == 0 || value.length == 0) break;
        element.Attributes.insert(value, attribute);
    }

    // Kept before the cursor moves on: a '/' here means the element closed itself and has no
    // content to read.
    char const noted = *cursor;
    cursor = SkipPastClose(cursor);
    if (noted != '/') cursor = element.ReadContent(reader, cursor, false, depth + 1);
    return cursor;
}
