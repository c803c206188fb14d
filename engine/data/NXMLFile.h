#pragma once
// The engine's small XML reader and writer. The reader accepts a practical subset of XML and never
// fails: it skips what it does not handle (declarations, comments, document types and processing
// instructions, which end at their first '>'), keeps names exactly as written, drops text outside every
// element and keeps the trimmed text runs inside elements as text lines.
//
// Entity references: the reader decodes the five standard references (&amp; &lt; &gt; &quot; &apos;)
// and numeric ones (&#65; &#x41;) in attribute values and text lines; any other '&' stays as written.
// The writer escapes '&', '<', '>' and '"' in the same places, so whatever it writes reads back
// identical. (Without both halves, a value holding a double quote or a '<' would not survive a
// round trip: a '<' or '>' in a value also misleads the search for an element's closing tag.)
//
// CheckXMLText is a strict pass for tools: it names the first line where the text leaves the subset
// that this reader reads the way any XML reader would.

#include <cstdio>
#include <string>

#include "NString.h"
#include "NUtilVector.h"
#include "NXMLTree.h"

class NXMLFile {
public:
    // Elements nested deeper than this keep no content: it bounds the recursive parse and the trees'
    // recursive destruction far above what any data file nests.
    static constexpr int kMaxElementDepth = 256;

    NUtilVector<NXMLTree*> elements;  // the top-level elements, owned

    NXMLFile() {}
    ~NXMLFile();  // Clear, then frees the list
    NXMLFile(NXMLFile const&) = delete;
    NXMLFile& operator=(NXMLFile const&) = delete;

    // Clears, then reads the file (from the plain path when plainFile is set and a non-empty file is
    // there, else through the stream sources) and parses it. False, with no elements, when it is missing.
    bool LoadXMLFile(char const* path, bool plainFile);
    void ParseXMLText(char const* text, int length);  // clears, then parses the text into the elements
    void Clear();                                     // deletes every element

    // Parses the text (length bytes or up to its first zero byte), appending each top-level element to
    // list (owned by the caller from then on) and, with a parent, each text run to its text lines.
    static void ParseXMLElements(NUtilVector<NXMLTree*>& list, char const* text, int length, NXMLTree* parent);

    // Writes the elements as XML text: tab indentation by depth, CR LF line ends, children before text.
    static void WriteXMLElements(NUtilVector<NXMLTree*> const& list, FILE* file, int depth);
    static void WriteXMLElementsToString(NUtilVector<NXMLTree*> const& list, NString& out, int depth);  // appends the same text

    // The first top-level element at or after *index with that name; see NXMLTree::FindChild.
    NXMLTree* FindElement(NString const& name, int* index) const;

    // Strict check: true when the text is well-formed within the subset; otherwise false, line = the
    // first faulty line (from 1) and error = what is wrong there.
    static bool CheckXMLText(char const* text, int length, int& line, NString& error);

    // Escaping shared with the definition-file writer: appends text with '&', '<', '>' and, when
    // quoteToo is set, '"' written as entity references.
    static void AppendEscaped(NString const& text, bool quoteToo, std::string& out);
    // At p (a '&', before end): the byte length of a reference the reader decodes, its text appended to
    // out when out is given; 0 when the '&' starts none (out untouched).
    static int DecodeReference(char const* p, char const* end, std::string* out);
};
