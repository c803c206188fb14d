/*
 * Keeps an INI text as a map of sections, each holding a map of keys to string values. Loading
 * clears the map, stores the two case rules and lets NINIParser report entries one at a time to
 * StoreEntry, which files them under hashed names. Writing walks the maps into one text, which
 * WriteText appends to a string and Save puts on disk.
 */
#include "NINIFile.h"
#include "NAtomicFile.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "NDataFileBytes.h"
#include "NINIParser.h"

namespace {

// The parser passes back the NINIFile as user. Both case rules are read from it for each entry, so
// they have to be set before Parse is called. An entry without a section goes under the null name.
void StoreEntry(char const* section, char const* key, char const* value, void* user) {
    NINIFile* const file = static_cast<NINIFile*>(user);
    NHashedString const sectionName = section != nullptr ? NHashedString(section, file->caseSensitiveSections) : gNullHashedString;
    NHashedString const keyName(key, file->caseSensitiveKeys);
    file->sections[sectionName].insert(NString::FromText(value), keyName);
}

}  // namespace

NINIFile::NINIFile() : caseSensitiveSections(false), caseSensitiveKeys(false) {}

bool NINIFile::Load(char const* path, bool plainFile, bool caseSensitiveSectionNames, bool caseSensitiveKeyNames) {
    Clear();
    caseSensitiveSections = caseSensitiveSectionNames;
    caseSensitiveKeys = caseSensitiveKeyNames;
    NDataFileBytes bytes;
    // The old content is already gone at this point, so a failed load leaves an empty file with
    // the new case rules.
    if (!(plainFile ? bytes.ReadPlain(path) : bytes.ReadFromSources(path))) return false;
    NINIParser parser;
    parser.Parse(bytes.data, bytes.size, StoreEntry, this);
    return true;
}

void NINIFile::LoadFromMemory(char const* text, int length, bool caseSensitiveSectionNames, bool caseSensitiveKeyNames) {
    Clear();
    caseSensitiveSections = caseSensitiveSectionNames;
    caseSensitiveKeys = caseSensitiveKeyNames;
    NINIParser parser;
    parser.Parse(text, length, StoreEntry, this);
}

// When the section or key is absent, out is left untouched, so a caller can fill it with a default
// beforehand.
bool NINIFile::GetValue(NHashedString const& section, NHashedString const& key, NString& out) const {
    auto const* s = sections.find(section);
    if (s == nullptr) return false;
    auto const* k = s->value.find(key);
    if (k == nullptr) return false;
    out = k->value;
    return true;
}

bool NINIFile::HasValue(NHashedString const& section, NHashedString const& key) const {
    auto const* s = sections.find(section);
    return s != nullptr && s->value.contains(key);
}

// Creates the section when it is absent. The case rules are not applied here; the names are used
// as the caller built them.
void NINIFile::SetValue(NHashedString const& section, NHashedString const& key, NString const& value) {
    sections[section].insert(value, key);
}

namespace {

void AppendIniName(std::string& out, NHashedString const& name) {
    char const* const text = name.GetString();
    if (text != nullptr) out += text;
}

// A blank line separates sections but does not precede the first. Section a with x = 1 followed by
// b with y = 2 gives "[a]", "x: 1", a blank line, "[b]" and "y: 2", each line ending in CR LF.
void BuildText(NINIFile const& file, std::string& out) {
    bool first = true;
    for (NUtilMapIter<NUtilMap<NString, NHashedString>, NHashedString> s(file.sections); s.valid(); s.next()) {
        if (s.node->key != gNullHashedString) {
            if (!first) out += "\r\n";
            out += '[';
            AppendIniName(out, s.node->key);
            out += "]\r\n";
        }
        first = false;
        for (NUtilMapIter<NString, NHashedString> k(s.node->value); k.valid(); k.next()) {
            AppendIniName(out, k.node->key);
            out += ": ";
            // The value is appended by its stored length, not up to a terminating zero.
            out.append(k.node->value.text, static_cast<size_t>(k.node->value.length));
            out += "\r\n";
        }
    }
}

}  // namespace

void NINIFile::WriteText(NString& out) const {
    std::string text;
    BuildText(*this, text);
    out += NString::FromBytes(text.data(), static_cast<int>(text.size()));
}

bool NINIFile::Save(char const* path) const {
    if (path == nullptr || path[0] == '\0') return false;
    std::string text;
    BuildText(*this, text);
    return WriteFileAtomically(path, text.data(), text.size());
}

// The case rules survive; only the sections are dropped.
void NINIFile::Clear() {
    sections.clear();
}
