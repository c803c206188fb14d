#pragma once
// A small, forgiving reader for the short XML texts the engine's web services return. Parsing fills a tree
// of elements: each keeps its child elements by tag name (one per name: a repeated tag keeps only its last
// occurrence), its attributes by name and one text. Names are case-sensitive. There is no validation, no
// entity decoding (references stay as written), no CDATA and no error reporting: what cannot be read is
// skipped to its '>' or ends the reading, and end tags are not matched against the open element.
//
// The element on which parsing starts stands for the document: its children are the top-level elements,
// read only while each '<' directly follows the previous '>' (a blank or any other text at the top level
// ends the parse). An element's text is its last run of text, leading blanks dropped and trailing ones
// kept, so text then a child then a line break leaves the text empty.
//
// Readers walk the result with the maps' subscript, which yields an empty element or text for a missing
// name, so a chain of look-ups never fails, it only comes out empty.

#include "NString.h"
#include "NUtilMap.h"

class NSXMLElement {
public:
    // Elements nested deeper than this end the reading: a hostile reply cannot exhaust the stack.
    static constexpr int kMaxDepth = 256;

    NUtilMap<NSXMLElement, NString> Children;  // child elements by tag name
    NUtilMap<NString, NString> Attributes;     // attribute values by name
    NString Text;                              // the element's text

    // Reads the zero-terminated text into this element (created empty by the caller). Null reads nothing.
    void Parse(char const* text);

    static char const* SkipBlanks(char const* cursor);        // past bytes 9-13 and 32
    static char const* SkipTo(char const* cursor, char wanted);  // to the next wanted byte, or to the terminator

private:
    struct Reader {
        bool stopped = false;  // the depth limit was reached: read nothing more
    };

    char const* ReadContent(Reader& reader, char const* cursor, bool topLevel, int depth);  // returns the cursor after the content
    char const* ReadElement(Reader& reader, char const* cursor, int depth);                // cursor just after '<'; reads a child of this element
};
