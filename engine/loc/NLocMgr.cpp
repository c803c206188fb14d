/*
 * Turns file, section and key names into text by asking the localized copy of a string file first
 * and the default copy second. The table of contents has to be filled before either path is set,
 * because both loaders walk it to decide what to read. Default files have to be loaded before
 * localized ones if completion is to be counted. Both file maps own their INI files, so replacing,
 * clearing or destroying has to delete them. The export reads only the default files and regroups
 * their texts into one CSV table.
 */
#include "NLocMgr.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "NAtomicFile.h"
#include "NCore.h"
#include "NFileUtils.h"
#include "NINIFile.h"
#include "NLogger.h"
#include "NPath.h"
#include "NSort.h"
#include "NStringMgr.h"

namespace {

NLocMgr* sLocMgr = nullptr;

typedef NUtilMap<NString, NHashedString> KeyMap;
typedef NUtilMap<KeyMap, NHashedString> SectionMap;

// Dropping ".txt": the name of a string file is its path without the last four bytes.
constexpr int kExtensionLength = 4;

// A name without text gives the empty string, so the result can go straight into a %s or strlen.
char const* TextOf(NHashedString name) {
    char const* const text = name.GetString();
    return text != nullptr ? text : "";
}

bool Logging() {
    NCore* const core = NCore::PeekInstance();
    return core != nullptr && core->DoLogging();
}

// The maps hold raw pointers, so each file is deleted by hand before the map is emptied.
void DeleteFiles(NUtilMap<NINIFile*, NHashedString>& files) {
    for (NUtilMap<NINIFile*, NHashedString>::Iter it(files); it.valid(); it.next()) delete it.node->value;
    files.clear();
}

NINIFile const* FindFile(NUtilMap<NINIFile*, NHashedString> const& files, NHashedString name) {
    auto const* const node = files.find(name);
    return node != nullptr ? node->value : nullptr;
}

// Bytes that test mode leaves as they are: control bytes, the space, and a few bytes that some code
// pages leave undefined. Everything else, each byte of a multi-byte character too, becomes one "X".
bool KeepsUnderMask(unsigned char c) {
    return c <= 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// Writes one byte for each byte read, so the length and the spacing stay: "Play 2" becomes "XXXX
// X".
NString Masked(NString const& text) {
    if (text.length <= 0) return text;
    char* const bytes = new char[static_cast<size_t>(text.length)];
    for (int i = 0; i < text.length; ++i) {
        unsigned char const c = static_cast<unsigned char>(text.text[i]);
        bytes[i] = KeepsUnderMask(c) ? static_cast<char>(c) : 'X';
    }
    NString const result = NString::FromBytes(bytes, text.length);
    delete[] bytes;
    return result;
}

// Counts the default file's keys and how many of them the localized file has.
NLocMgr::LocalizationPercentEntry CountCompletion(NINIFile const& defaults, NINIFile const& localized) {
    NLocMgr::LocalizationPercentEntry counts;
    for (SectionMap::Iter s(defaults.sections); s.valid(); s.next()) {
        // Only the default file's keys count. If it has 4 keys and the localized file has 3 of
        // them plus 2 of its own, the result is total 4, found 3. A section the localized file
        // lacks adds to the total alone.
        auto const* const other = localized.sections.find(s.node->key);
        for (KeyMap::Iter k(s.node->value); k.valid(); k.next()) {
            ++counts.total;
            if (other != nullptr && other->value.contains(k.node->key)) ++counts.found;
        }
    }
    return counts;
}

// ---- Export -----------------------------------------------------------------------------------------

// Texts grouped by their letters, digits and underscores in lower case; inside a group by exact text.
typedef NUtilMap<NUtilVector<NLocKey>, NString> ExactTexts;
typedef NUtilMap<ExactTexts, NHashedString> ExportGroups;

struct ExportOrder {
    NHashedString key;
    int32_t size;        // keys over all exact texts of the group
    char const* letters; // the sanitised text registered for the key
};

// Bigger groups sort first, then longer letters, then alphabetical order without case. A group of
// 5 keys precedes one of 2 whatever their letters are.
int CompareExportOrder(ExportOrder const* a, ExportOrder const* b, void*) {
    if (a->size != b->size) return a->size > b->size ? -1 : 1;
    size_t const lengthA = strlen(a->letters);
    size_t const lengthB = strlen(b->letters);
    if (lengthA != lengthB) return lengthA > lengthB ? -1 : 1;
    return strcasecmp(a->letters, b->letters);
}

void AppendCSVField(std::string& out, NString const& text) {
    size_t const length = text.length > 0 ? static_cast<size_t>(text.length) : 0;
    // A comma or a quote in the text makes the whole field quoted, and each inner quote is
    // doubled: Say "Hi" is written as "Say ""Hi""". Other texts go out as they are.
    bool const quote = memchr(text.text, ',', length) != nullptr || memchr(text.text, '"', length) != nullptr;
    if (!quote) {
        out.append(text.text, length);
        return;
    }
    out += '"';
    for (size_t i = 0; i < length; ++i) {
        if (text.text[i] == '"') out += '"';
        out += text.text[i];
    }
    out += '"';
}

}  // namespace

// ---- Life -----------------------------------------------------------------------------------------

NLocMgr::NLocMgr() : testMode(false), localizedPathSet(false) {}

NLocMgr::~NLocMgr() {
    DeleteFiles(defaultFiles);
    DeleteFiles(localizedFiles);
}

NLocMgr* NLocMgr::GetInstance() {
    if (sLocMgr == nullptr) sLocMgr = new NLocMgr();
    return sLocMgr;
}

NLocMgr* NLocMgr::PeekInstance() { return sLocMgr; }

// Pointers taken from GetInstance earlier dangle after this. A later GetInstance makes a new
// manager whose table of contents and language list are empty and have to be filled again.
void NLocMgr::DestroyInstance() {
    delete sLocMgr;
    sLocMgr = nullptr;
}

// ---- Table of contents and languages --------------------------------------------------------------

void NLocMgr::AddStringFile(char const* path) {
    if (path == nullptr) return;
    TOCEntry entry;
    entry.path = NString::FromText(path);
    // "Menus.txt" has 9 bytes, so 5 remain and the name is "Menus". The ending itself is not
    // compared, and a path of four bytes or fewer gets the empty name.
    int const nameLength = entry.path.length > kExtensionLength ? entry.path.length - kExtensionLength : 0;
    NString const name = NString::FromBytes(entry.path.text, nameLength);
    entry.name = NHashedString(name.text);
    entry.startup = strcmp(name.text, "Startup") == 0;
    tableOfContents.push(entry);
}

void NLocMgr::AddKnownLanguage(char const* name, char const* prefix) {
    if (name == nullptr) return;
    KnownLanguageEntry entry;
    entry.name = NString::FromText(name);
    entry.prefix = NString::FromText(prefix);
    knownLanguages.insert(entry, NHashedString(name));
}

bool NLocMgr::IsKnownLanguage(char const* name) const {
    if (name == nullptr || name[0] == '\0') return true;
    if (strcasecmp(name, kTestLanguage) == 0 || strcasecmp(name, kDefaultLanguageName) == 0) return true;
    // This has to come before the folder test at the end, which joins the name to a path on the
    // disk.
    if (!IsSafeLanguageName(name)) return false;
    // Compared as text, in any case: the list is keyed by each name as it was added.
    for (NUtilMap<KnownLanguageEntry, NHashedString>::Iter it(knownLanguages); it.valid(); it.next()) {
        if (it.node->value.name.EqualsNoCase(name)) return true;
    }
    NString const folder = FindUserLocalizationFolder();
    return folder.length > 0 && IsDirectory((folder + name).text);
}

// ".." is refused anywhere in the name, so "a..b" fails as well. Null counts as the empty name and
// passes.
bool NLocMgr::IsSafeLanguageName(char const* name) {
    if (name == nullptr) return true;
    return strchr(name, '/') == nullptr && strchr(name, '\\') == nullptr && strstr(name, "..") == nullptr;
}

// Unlike the language name test, this refuses null and the empty name, and it accepts dots inside
// a name: "a..b" passes, while ".." alone does not.
bool NLocMgr::IsPlainFileName(char const* name) {
    if (name == nullptr || name[0] == '\0') return false;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
    return strchr(name, '/') == nullptr && strchr(name, '\\') == nullptr;
}

NString NLocMgr::GetUserLocalizationFolder() {
    NCore* const core = NCore::GetInstance();
    if (core == nullptr) return NString();
    return GetUserDataPath(core->GetLocalAppDataPathName(), core->GetLocalizationFolderName(), true);
}

NString NLocMgr::FindUserLocalizationFolder() {
    NCore* const core = NCore::GetInstance();
    if (core == nullptr) return NString();
    return FindUserDataPath(core->GetLocalAppDataPathName(), core->GetLocalizationFolderName());
}

// ---- Loading --------------------------------------------------------------------------------------

void NLocMgr::SetDefaultPath(bool startupOnly) {
    LogLine("SetDefaultPath");
    bool const logging = Logging();
    for (uint32_t i = 0; i < tableOfContents.count; ++i) {
        TOCEntry const& entry = tableOfContents[i];
        // The flag selects one kind of entry or the other, so loading every default file takes two
        // calls, one with true and one with false. SetLocalizedPath differs: there false loads the
        // startup entry too.
        if (entry.startup != startupOnly) continue;
        if (logging) LogLine("    Default INI Load");
        NINIFile* const file = new NINIFile();
        // A file no source holds stays empty: its keys then show their placeholders.
        file->Load(entry.path.text, false, false, false);
        if (logging) LogLine("    Default string insert");
        auto* const existing = defaultFiles.find(entry.name);
        if (existing != nullptr) {
            // Loading an entry again replaces its copy. The old file is deleted here because the
            // map would only drop the pointer, and any pointer to it kept elsewhere becomes
            // invalid.
            delete existing->value;
            existing->value = file;
        } else {
            defaultFiles.insert(file, entry.name);
        }
    }
}

// The result is never null. A refused name, a path not allowed in the user's folder or a missing
// folder all give an empty file, so callers can store it unchecked and lookups fall through to the
// default texts.
NINIFile* NLocMgr::LoadStringFile(NString const& language, TOCEntry const& entry, bool recordCompletion) {
    NINIFile* const file = new NINIFile();
    if (!IsSafeLanguageName(language.text)) {
        LogLine(FormatString("Localization: the language name \"%s\" is refused: it would leave the localisation folders", language.text));
        return file;
    }
    auto const* const known = knownLanguages.find(NHashedString(language.text));
    if (known != nullptr) {
        // Prefix and path are joined with nothing between them, so a prefix that names a folder
        // has to bring its own trailing slash.
        NString const path = known->value.prefix + entry.path;
        file->Load(path.text, false, false, false);
    } else if (!IsPlainFileName(entry.path.text)) {
        // A user's language folder holds plain file names only; a path would lead out of it.
        LogLine(FormatString("Localization: the string file \"%s\" is not looked for in the user's language folder", entry.path.text));
    } else {
        NString const folder = FindUserLocalizationFolder();
        if (folder.length > 0) {
            NString const path = folder + language + "/" + entry.path;
            file->Load(path.text, true, false, false);
        }
    }
    if (recordCompletion) {
        // Completion is measured against the default copy already in memory. If that file is not
        // loaded yet, no count is recorded and the file is left out of the overall fraction.
        NINIFile const* const defaults = FindFile(defaultFiles, entry.name);
        if (defaults != nullptr) completionCounts.insert(CountCompletion(*defaults, *file), entry.name);
    }
    return file;
}

// The counts describe the files being deleted, so both go together. The current language's name is
// not touched; SetLocalizedPath sets it right after this call.
void NLocMgr::ClearLocalizedFiles() {
    DeleteFiles(localizedFiles);
    completionCounts.clear();
}

bool NLocMgr::SetLocalizedPath(char const* language, bool startupOnly) {
    if (language == nullptr) language = "";
    // The check comes before anything is cleared, so a refused name leaves the current language
    // and its files in place.
    if (!IsSafeLanguageName(language)) {
        LogLine(FormatString("Localization: the language name \"%s\" is refused: it would leave the localisation folders", language));
        return false;
    }
    LogLine("SetLocalizedPath");
    // Every localized file goes, even when only the startup entry is loaded next. Until a call
    // with startupOnly false follows, the other files' keys show their default texts.
    ClearLocalizedFiles();
    currentLanguage = NString::FromText(language);
    localizedPathSet = currentLanguage.length > 0;
    // With the empty name the work is done: no localized files remain, and each lookup falls to
    // the default copy.
    if (!localizedPathSet) return true;
    for (uint32_t i = 0; i < tableOfContents.count; ++i) {
        TOCEntry const& entry = tableOfContents[i];
        if (startupOnly && !entry.startup) continue;
        NINIFile* const file = LoadStringFile(currentLanguage, entry, true);
        auto* const existing = localizedFiles.find(entry.name);
        // The map was emptied above, so a file found here comes from an earlier table entry with
        // the same name. The later entry wins.
        if (existing != nullptr) {
            delete existing->value;
            existing->value = file;
        } else {
            localizedFiles.insert(file, entry.name);
        }
    }
    return true;
}

bool NLocMgr::ApplyLanguageSetting(char const* value) {
    if (value == nullptr) value = "";
    if (strcasecmp(value, kTestLanguage) == 0) {
        // The empty name always passes the name check, so the result needs no test. Dropping the
        // language means the masked texts are the default ones.
        SetLocalizedPath("", false);
        testMode = true;
        return true;
    }
    // An unsafe name skips this branch on purpose: SetLocalizedPath below refuses it and logs the
    // real reason instead of reporting an unknown language.
    if (IsSafeLanguageName(value) && !IsKnownLanguage(value)) {
        LogLine(FormatString("Localization: there is no language \"%s\"", value));
        return false;
    }
    if (!SetLocalizedPath(value, false)) return false;
    // The mask comes off only after the switch has succeeded, so a refused value leaves test mode
    // as it was.
    testMode = false;
    return true;
}

// ---- Lookup ---------------------------------------------------------------------------------------

NString NLocMgr::GetString(NHashedString file, NHashedString section, NHashedString key) const {
    NString result;
    bool found = false;
    NINIFile const* const localized = FindFile(localizedFiles, file);
    // The fallback works key by key: a localized file that lacks this key does not hide the
    // default text.
    if (localized != nullptr && localized->GetValue(section, key, result)) {
        found = true;
    } else {
        NINIFile const* const defaults = FindFile(defaultFiles, file);
        // The two placeholders tell the cases apart: the first means no default copy of the file
        // is loaded, the second that the copy is there but lacks the key.
        if (defaults == nullptr) {
            result = FormatString("[File %s for string %s.%s not found]", TextOf(file), TextOf(section), TextOf(key));
        } else if (defaults->GetValue(section, key, result)) {
            found = true;
        } else {
            result = FormatString("[String %s.%s.%s not found]", TextOf(file), TextOf(section), TextOf(key));
        }
    }
    // Placeholders are left unmasked, so a missing key can still be read in test mode.
    if (found && testMode) result = Masked(result);
    result.DetectEncoding();
    return result;
}

NString NLocMgr::GetStringFromKeyPath(char const* keyPath) const {
    NUtilVector<NString> parts;
    NString::FromText(keyPath).Split(NString("."), parts);
    if (parts.count == 0) return GetString(NHashedString(), NHashedString(), NHashedString());
    NHashedString const file(parts[0].text);
    // "Menus.Main.Play" gives file Menus, section Main and key Play, while "Menus.Play" leaves the
    // section as the null name. The key is the last part, so "A.B.C.D" looks up A, B and D, and a
    // single part serves as both file and key.
    NHashedString const section = parts.count >= 3 ? NHashedString(parts[1].text) : NHashedString();
    NHashedString const key(parts[parts.count - 1].text);
    return GetString(file, section, key);
}

// Searches in the same order as GetString. inLocalized is false both for a default hit and for a
// miss, so the return value has to be read first.
bool NLocMgr::LookupRawString(NHashedString file, NHashedString section, NHashedString key, bool& inLocalized) const {
    inLocalized = false;
    NINIFile const* const localized = FindFile(localizedFiles, file);
    if (localized != nullptr && localized->HasValue(section, key)) {
        inLocalized = true;
        return true;
    }
    NINIFile const* const defaults = FindFile(defaultFiles, file);
    return defaults != nullptr && defaults->HasValue(section, key);
}

NUtilVector<NString> NLocMgr::GetStringsForLanguage(NString const& language, NUtilVector<NLocKey> const& keys) {
    // One temporary file per distinct file name, in the order of first appearance.
    NUtilVector<NHashedString> names;
    NUtilVector<NINIFile*> files;
    for (uint32_t i = 0; i < keys.count; ++i) {
        // Names and files grow in step, so a name's index is also its file's index. Three keys
        // from one file cause a single load.
        if (names.contains(keys[i].file)) continue;
        TOCEntry entry;
        entry.path = NString(keys[i].file) + ".txt";
        entry.name = keys[i].file;
        names.push(entry.name);
        // The current language's completion figures stay its own: a glance at another language's texts
        // must not change what "locstats" reports.
        files.push(LoadStringFile(language, entry, false));
    }
    NUtilVector<NString> texts;
    for (uint32_t i = 0; i < keys.count; ++i) {
        NLocKey const& k = keys[i];
        NString text;
        // The search cannot fail, because the loop above added the file name of every key.
        NINIFile const* const file = files[static_cast<uint32_t>(names.findFirst(k.file))];
        if (!file->GetValue(k.section, k.key, text)) {
            NINIFile const* const defaults = FindFile(defaultFiles, k.file);
            // A key missing from both copies still adds an empty text, so the results keep the
            // same indices as the keys.
            if (defaults == nullptr || !defaults->GetValue(k.section, k.key, text)) text = NString();
        }
        text.DetectEncoding();
        texts.push(text);
    }
    for (uint32_t i = 0; i < files.count; ++i) delete files[i];
    return texts;
}

void NLocMgr::GetLanguageList(NUtilVector<NString>& out) const {
    out.setSize(0);
    for (NUtilMap<KnownLanguageEntry, NHashedString>::Iter it(knownLanguages); it.valid(); it.next()) out.push(it.node->value.name);
    NString const folder = FindUserLocalizationFolder();
    if (folder.length <= 0) return;
    // Only the folder's own sub-folders: a nested folder's name holds "/", which no language name may.
    NUtilVector<NString> folders;
    GlobDirectories(folder.text, "*", &folders, false, "");
    for (uint32_t i = 0; i < folders.count; ++i) {
        NString const& name = folders[i];
        if (name.length <= 0 || !IsSafeLanguageName(name.text)) continue;
        // A folder named like a listed language is already in the output. The English folder is
        // where exports are written, so it is not offered as a translation.
        if (knownLanguages.contains(NHashedString(name.text)) || name.EqualsNoCase(kExportFolderName)) continue;
        out.push(name);
    }
}

void NLocMgr::GetStringFileList(NUtilVector<NString>& out) const {
    out.setSize(0);
    for (uint32_t i = 0; i < tableOfContents.count; ++i) out.push(tableOfContents[i].path);
}

// Keys are summed over all files before dividing, so large files weigh more: 10 of 10 and 0 of 90
// give 0.1, not 0.5.
float NLocMgr::GetLocalizationFraction() const {
    int64_t total = 0;
    int64_t found = 0;
    for (NUtilMap<LocalizationPercentEntry, NHashedString>::Iter it(completionCounts); it.valid(); it.next()) {
        total += it.node->value.total;
        found += it.node->value.found;
    }
    if (total <= 0) return 0.0f;
    return static_cast<float>(static_cast<double>(found) / static_cast<double>(total));
}

// ---- Export ---------------------------------------------------------------------------------------

NString NLocMgr::BuildExportCSV() const {
    ExportGroups groups;
    for (NUtilMap<NINIFile*, NHashedString>::Iter f(defaultFiles); f.valid(); f.next()) {
        for (SectionMap::Iter s(f.node->value->sections); s.valid(); s.next()) {
            for (KeyMap::Iter k(s.node->value); k.valid(); k.next()) {
                NString const& text = k.node->value;
                // Texts that differ only in case or punctuation meet in one group. "Play!" under
                // two keys and "PLAY" under one both reduce to "play": that group has size 3 and
                // gives two rows.
                NString const letters = text.KeepIdentifierChars().ToLower();
                groups[NHashedString(letters.text)][text].push(NLocKey(f.node->key, s.node->key, k.node->key));
            }
        }
    }

    NUtilVector<ExportOrder> order;
    for (ExportGroups::Iter g(groups); g.valid(); g.next()) {
        ExportOrder o;
        o.key = g.node->key;
        o.size = 0;
        for (ExactTexts::Iter t(g.node->value); t.valid(); t.next()) o.size += static_cast<int32_t>(t.node->value.count);
        // The pointer comes from the name itself, because the letters string built in the loop
        // above no longer exists here and the sort still needs the text.
        o.letters = TextOf(g.node->key);
        order.push(o);
    }
    if (order.count >= 2) QuickSort(order.data, order.count, &CompareExportOrder, nullptr);

    std::string csv("Entry,English,Translated\r\n");
    int row = 0;
    for (uint32_t i = 0; i < order.count; ++i) {
        // The find cannot return null: each key in the order was taken from this same map, which
        // has not changed since.
        ExactTexts const& texts = groups.find(order[i].key)->value;
        for (ExactTexts::Iter t(texts); t.valid(); t.next()) {
            // Rows are numbered across all groups, one for each exact text. The third column stays
            // empty for the translation, so the first row may read 1,Play, and then the line end.
            ++row;
            // The text goes in as bytes: it is never a format.
            csv += std::to_string(row);
            csv += ',';
            AppendCSVField(csv, t.node->key);
            csv += ",\r\n";
        }
    }
    return NString::FromBytes(csv.data(), static_cast<int>(csv.size()));
}

bool NLocMgr::ExportCSV(char const* fileName) {
    // The name is checked before any folder is made, so a refused name leaves the disk untouched.
    if (!IsPlainFileName(fileName)) {
        LogLine(FormatString("exportcsv: \"%s\" is not a plain file name; nothing is written", fileName != nullptr ? fileName : ""));
        return false;
    }
    NString const folder = GetUserLocalizationFolder();
    if (folder.length <= 0) {
        LogLine("exportcsv: there is no user folder to write the string table into");
        return false;
    }
    NString const english = folder + kExportFolderName;
    // The result is not looked at here: if the folder could not be made, the write below fails and
    // reports it.
    MakeDirectory(english.text);
    NString const target = english + "/" + fileName;
    if (!WriteFileAtomically(target, BuildExportCSV())) {
        LogLine(FormatString("exportcsv: %s could not be written", target.text));
        return false;
    }
    return true;
}

void NLocMgr::ImportCSV() {}
