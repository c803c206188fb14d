#include "NDefFileForms.h"

#include <cstdio>

#include "NDataFileBytes.h"
#include "NDefFileNode.h"
#include "NStringMgr.h"
#include "NXMLFile.h"

bool ConvertXMLTextToNDD(char const* text, int length, char const* label, std::vector<uint8_t>& out, NString& error) {
    char const* const name = label != nullptr ? label : "(text)";
    int line = 0;
    NString what;
    if (!NXMLFile::CheckXMLText(text, length, line, what)) {
        error = FormatString("%s:%d: %s", name, line, what.text);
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
    std::vector<uint8_t> ndd;
    if (!ConvertXMLTextToNDD(bytes.data, bytes.size, inName, ndd, error)) return false;
    FILE* const file = outName[0] != '\0' ? fopen(outName, "wb") : nullptr;
    if (file == nullptr) {
        error = FormatString("%s: cannot be created", outName);
        return false;
    }
    bool ok = fwrite(ndd.data(), 1, ndd.size(), file) == ndd.size();
    ok = (fclose(file) == 0) && ok;
    if (!ok) {
        error = FormatString("%s: cannot be written", outName);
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
