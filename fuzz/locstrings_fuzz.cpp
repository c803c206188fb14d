// The localisation manager on arbitrary string files: the input is a default file, a translation of
// it and a key path, separated by zero bytes. The files are loaded as the game loads them (through a
// folder source, and from the user's language folder), then every key of both is looked up, masked,
// counted and exported: nothing may crash, read past a text or leave a count above its total.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "NHashedString.h"
#include "NINIFile.h"
#include "NLocMgr.h"
#include "NStreamMgr.h"

namespace {

std::string gFolder;

// The folder goes when the process ends, so replaying the corpus leaves nothing in /tmp.
struct FolderRemover {
    ~FolderRemover() {
        std::error_code ignored;
        if (!gFolder.empty()) std::filesystem::remove_all(gFolder, ignored);
    }
} gRemover;

bool WriteWhole(std::string const& path, char const* data, size_t size) {
    FILE* const file = fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool const ok = size == 0 || fwrite(data, 1, size, file) == size;
    return fclose(file) == 0 && ok;
}

// One folder for the whole run: the data files at its top, the known language below "Lang/", and the
// user's folders below "user/".
bool MakeFolders() {
    if (!gFolder.empty()) return true;
    char pattern[] = "/tmp/vork_locfuzz_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return false;
    gFolder = pattern;
    setenv("VORK_USER_DIR", (gFolder + "/user").c_str(), 1);
    std::string const lang = gFolder + "/Lang";
    return mkdir(lang.c_str(), 0700) == 0 || errno == EEXIST;
}

void Walk(NLocMgr* loc, NINIFile const* file) {
    if (file == nullptr) return;
    for (NUtilMapIter<NUtilMap<NString, NHashedString>, NHashedString> s(file->sections); s.valid(); s.next()) {
        for (NUtilMapIter<NString, NHashedString> k(s.node->value); k.valid(); k.next()) {
            NString const text = loc->GetString(NHashedString("Menus"), s.node->key, k.node->key);
            if (text.length < 0) abort();
            bool inLocalized = false;
            if (!loc->LookupRawString(NHashedString("Menus"), s.node->key, k.node->key, inLocalized)) abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size > 0x100000 || !MakeFolders()) return 0;
    char const* const text = reinterpret_cast<char const*>(data);
    char const* const end = text + size;
    char const* const firstZero = size > 0 ? static_cast<char const*>(memchr(text, 0, size)) : nullptr;
    char const* const second = firstZero != nullptr ? firstZero + 1 : end;
    char const* const secondZero = second < end ? static_cast<char const*>(memchr(second, 0, static_cast<size_t>(end - second))) : nullptr;
    char const* const third = secondZero != nullptr ? secondZero + 1 : end;
    size_t const defaultSize = static_cast<size_t>((firstZero != nullptr ? firstZero : end) - text);
    size_t const localizedSize = static_cast<size_t>((secondZero != nullptr ? secondZero : end) - second);
    std::string const keyPath(third, static_cast<size_t>(end - third));

    NLocMgr* const loc = NLocMgr::GetInstance();
    std::string const userLanguage = std::string(NLocMgr::GetUserLocalizationFolder().text) + "Fuzz";
    mkdir(userLanguage.c_str(), 0700);
    if (WriteWhole(gFolder + "/Menus.txt", text, defaultSize) && WriteWhole(gFolder + "/Lang/Menus.txt", second, localizedSize) &&
        WriteWhole(userLanguage + "/Menus.txt", second, localizedSize)) {
        NStreamMgr::GetInstance()->AddFolder(gFolder.c_str());
        loc->AddKnownLanguage("Known", "Lang/");
        loc->AddStringFile("Menus.txt");
        loc->SetDefaultPath(false);
        for (char const* language : {"Known", "Fuzz"}) {
            loc->SetLocalizedPath(language, false);
            loc->testMode = language[0] == 'F';
            if (loc->GetLocalizationFraction() < 0.0f || loc->GetLocalizationFraction() > 1.0f) abort();
            Walk(loc, loc->defaultFiles.count > 0 ? loc->defaultFiles.root->value : nullptr);
            Walk(loc, loc->localizedFiles.count > 0 ? loc->localizedFiles.root->value : nullptr);
            loc->GetStringFromKeyPath(keyPath.c_str());
        }
        NUtilVector<NLocKey> keys;
        keys.push(NLocKey(NHashedString("Menus"), NHashedString(), NHashedString(keyPath.c_str())));
        if (loc->GetStringsForLanguage(NString(keyPath.c_str(), static_cast<int>(strlen(keyPath.c_str()))), keys).count != 1) abort();
        NString const csv = loc->BuildExportCSV();
        if (csv.length < 25) abort();  // at least the header line
    }
    NLocMgr::DestroyInstance();
    NStreamMgr::DestroyInstance();
    NHashedStringTable::DestroyInstance();
    return 0;
}
