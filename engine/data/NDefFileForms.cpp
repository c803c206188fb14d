/*
 * Converts definition files between XML text and the binary form, with an NDefFile tree as the
 * middle step. Towards binary, the text must pass the strict XML check and then the search for
 * text inside elements before a tree is built from it. Towards XML, the tree loader itself refuses
 * damaged bytes and supplies the reason. The two path-based functions only add file access around
 * the in-memory ones.
 */
#include "NDefFileForms.h"

#include <cstdio>
#include <cstring>

#include "NDataFileBytes.h"
#include "NDefFileNode.h"
#include "NStringMgr.h"
#include "NXMLFile.h"

namespace {

// The line of the first text held inside an element (the definition format keeps elements and their
// attributes only, so such text would vanish from the built file), or 0 when there is none. Runs on
// text that passed the strict check: markup is well formed and no text stands outside the elements.
int FindElementText(char const* text, int length) {
    char const* p = text;
    char const* const end = text + (length > 0 ? length : 0);
    if (end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
    int line = 1;
    auto advance = [&](char const* to) {
        for (; p < to && p < end; ++p) {
            // A carriage return directly before a line feed is not counted, so CR LF makes one
            // line; a lone CR counts as one.
            if (*p == '\n' || (*p == '\r' && (p + 1 >= end || p[1] != '\n'))) ++line;
        }
    };
    while (p < end) {
        if (*p == '<') {
            char const* close = p + 1;
            if (end - p >= 4 && std::memcmp(p, "<!--", 4) == 0) {
                close = p + 4;
                while (close + 2 < end && std::memcmp(close, "-->", 3) != 0) ++close;
                // Comments are skipped apart from tags because an apostrophe in one would be taken
                // for an opening quote and hide the markup after it. Going past the end is
                // harmless, as advance stops there.
                advance(close + 3);
                continue;
            }
            // Inside a quoted attribute value a > does not end the tag: in a="x>y" only the >
            // after the closing quote does. The other kind of quote is plain text there.
            char quote = 0;
            for (; close < end; ++close) {
                if (quote != 0) {
                    if (*close == quote) quote = 0;
                } else if (*close == '"' || *close == '\'') {
                    quote = *close;
                } else if (*close == '>') {
                    break;
                }
            }
            advance(close + 1);
        } else if (*p == ' ' || (*p >= '\t' && *p <= '\r')) {
            advance(p + 1);
        } else {
            return line;
        }
    }
    return 0;
}

}  // namespace

bool ConvertXMLTextToNDD(char const* text, int length, char const* label, std::vector<uint8_t>& out, NString& error) {
    char const* const name = label != nullptr ? label : "(text)";
    int line = 0;
    NString what;
    if (!NXMLFile::CheckXMLText(text, length, line, what)) {
        error = FormatString("%s:%d: %s", name, line, what.text);
        return false;
    }
    // Runs only after the strict check, since the scan relies on well-formed markup.
    line = FindElementText(text, length);
    if (line > 0) {
        error = FormatString("%s:%d: text inside an element is not supported (put the value in an attribute)", name, line);
        return false;
    }
    NDefFile root;
    root.LoadXMLFromText(text, length);
    root.WriteNDDToBuffer(out);
    return true;
}

bool ConvertXMLToNDD(char const* xmlPath, char const* nddPath, NString& error) {
    char const* const inName = xmlPath != nullptr ? xmlPath : "";
    char const* const outName = nddPath != nullptr ? nddPath : "";
    NDataFileBytes bytes;
    if (!bytes.ReadPlain(xmlPath)) {
        error = FormatString("%s: cannot be read (missing or empty)", inName);
        return false;
    }
    // The conversion finishes in memory before the output is opened, because opening with "wb"
    // empties an existing file; bad XML thus leaves the old output alone.
    std::vector<uint8_t> ndd;
    if (!ConvertXMLTextToNDD(bytes.data, bytes.size, inName, ndd, error)) return false;
    FILE* const file = outName[0] != '\0' ? fopen(outName, "wb") : nullptr;
    if (file == nullptr) {
        error = FormatString("%s: cannot be created", outName);
        return false;
    }
    bool ok = fwrite(ndd.data(), 1, ndd.size(), file) == ndd.size();
    // fclose flushes buffered bytes, so a write error may show up only here. It stands first in
    // the condition so that the file is closed even after a short write.
    ok = (fclose(file) == 0) && ok;
    if (!ok) {
        error = FormatString("%s: cannot be written", outName);
        // A partly written file is removed so that it cannot pass for a finished one.
        remove(outName);
    }
    return ok;
}

bool ConvertNDDBytesToXML(uint8_t const* bytes, size_t size, char const* label, int flags, NString& out, NString& error) {
    char const* const name = label != nullptr ? label : "(bytes)";
    NDefFile root;
    NString why;
    if (!root.LoadNDDFromMemory(bytes, size, name, &why)) {
        error = FormatString("%s: damaged definition file: %s", name, why.text);
        return false;
    }
    // Reached only after a successful load, so out is untouched on failure.
    root.WriteXML(out, flags);
    return true;
}

bool DumpNDDAsXML(char const* nddPath, int flags, NString& out, NString& error) {
    char const* const name = nddPath != nullptr ? nddPath : "";
    NDataFileBytes bytes;
    if (!bytes.ReadPlain(nddPath)) {
        error = FormatString("%s: cannot be read (missing or empty)", name);
        return false;
    }
    return ConvertNDDBytesToXML(reinterpret_cast<uint8_t const*>(bytes.data), static_cast<size_t>(bytes.size), name, flags, out, error);
}
