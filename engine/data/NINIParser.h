#pragma once
// The engine's parser for INI-like text: "[Section]" headers, "key: value" or "key = value" lines and
// ';' comment lines. It turns the text into a stream of (section, key, value) entries handed to a
// callback, in text order. The configuration file, the INI form of definition files, NINIFile and the
// header lines of HTTP replies all read through it.
//
// Lines, section names, keys and values of any length arrive whole: the parser copies each item into
// a small scratch buffer, and an item that does not fit gets a buffer of its own for as long as it is
// needed, so the scratch sizes limit nothing but the allocation-free common case.

#include "NString.h"
#include "NUtilMap.h"

// Receives one entry. section is null for entries before the first header; the texts live only
// during the call.
typedef void (*NINIParserCallback)(char const* section, char const* key, char const* value, void* user);

class NINIParser {
public:
    // Scratch sizes (terminator included) that cover the lines of the engine's own files without allocating.
    static constexpr int kLineScratchSize = 320;
    static constexpr int kSectionScratchSize = 64;
    static constexpr int kKeyScratchSize = 64;
    static constexpr int kValueScratchSize = 256;

    NINIParser();   // allocates the four scratch buffers
    ~NINIParser();  // frees them
    NINIParser(NINIParser const&) = delete;
    NINIParser& operator=(NINIParser const&) = delete;

    // Calls the callback once per entry. The text ends at length bytes or its first zero byte; null
    // text or a length of 0 or less parses nothing.
    void Parse(char const* text, int length, NINIParserCallback callback, void* user);

    // Parses into section text -> (key text -> value text); entries before the first header go under
    // the empty section text. A repeated key keeps its last value.
    void ParseToStringMap(char const* text, int length, NUtilMap<NUtilMap<NString, NString>, NString>& out);

private:
    // One item's storage: the fixed scratch, or an owned buffer while the item is too long for it.
    struct Scratch {
        char* fixed = nullptr;
        int fixedSize = 0;
        char* large = nullptr;
        int largeSize = 0;
        char* current = nullptr;

        void Allocate(int size);
        void Free();
        char* Set(char const* bytes, int count);  // copies count bytes and a terminator; returns the text
    };

    Scratch line;
    Scratch section;
    Scratch key;
    Scratch value;
};
