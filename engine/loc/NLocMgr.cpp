#include "NLocMgr.h"

#include <cstring>

#include "NStringMgr.h"

namespace {

NLocMgr* sInstance = nullptr;

char const* TextOf(NHashedString name) {
    char const* text = name.GetString();
    return text != nullptr ? text : "";
}

// The file's name without its folders and extension.
NString BaseName(char const* path) {
    char const* start = path;
    for (char const* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') start = p + 1;
    }
    char const* dot = strrchr(start, '.');
    int const length = dot != nullptr ? static_cast<int>(dot - start) : static_cast<int>(strlen(start));
    return NString::FromBytes(start, length);
}

}  // namespace

NLocMgr::NLocMgr() : testMode(false) {}

NLocMgr* NLocMgr::GetInstance() {
    if (sInstance == nullptr) sInstance = new NLocMgr();
    return sInstance;
}

NLocMgr* NLocMgr::PeekInstance() { return sInstance; }

void NLocMgr::DestroyInstance() {
    delete sInstance;
    sInstance = nullptr;
}

void NLocMgr::AddKnownLanguage(char const* key, char const* value) {
    if (key == nullptr) return;
    KnownLanguageEntry entry;
    entry.key = key;
    entry.value = value;
    knownLanguages.insert(entry, NHashedString(key));
}

void NLocMgr::AddStringFile(char const* path) {
    if (path == nullptr) return;
    StringFileEntry entry;
    entry.path = path;
    NString const base = BaseName(path);
    entry.baseName = NHashedString(base.text);
    entry.startup = base.EqualsNoCase("Startup");
    tableOfContents.push(entry);
}

void NLocMgr::SetDefaultPath(char const* folder, bool) { defaultPath = folder; }

void NLocMgr::SetLocalizedPath(char const* folder, bool) { localizedPath = folder; }

void NLocMgr::GetTableOfContentsPaths(NUtilVector<NString>& out) const {
    out.setSize(0);
    for (uint32_t i = 0; i < tableOfContents.count; ++i) out.push(tableOfContents[i].path);
}

NString NLocMgr::GetString(NHashedString file, NHashedString section, NHashedString key) const {
    return FormatString("[String %s.%s.%s not found]", TextOf(file), TextOf(section), TextOf(key));
}
