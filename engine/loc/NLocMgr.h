#pragma once
// The localisation manager: turns a key (string file, section, key) into display text. It keeps the
// table of contents of string files, the default-language (English) copy of each file from the data
// packages, and at most one other language whose files replace the default texts key by key. It knows
// the languages there are, measures how complete the current one is, answers texts of a language that
// is not current (for the language menu), masks every text in its test mode and exports the default
// texts for translators. Main thread only.
//
// A language is found under its prefix in the packages when the language list names it, else as a
// folder of the user's localisation folder. A language name is never allowed to leave that folder:
// names holding "/", "\" or ".." are refused with a log line.

#include <cstdint>

#include "NHashedString.h"
#include "NString.h"
#include "NUtilMap.h"
#include "NUtilVector.h"

class NINIFile;

// A text key: string file, section and key names (all three the null name when new).
struct NLocKey {
    NHashedString file;
    NHashedString section;
    NHashedString key;

    NLocKey() {}
    NLocKey(NHashedString f, NHashedString s, NHashedString k) : file(f), section(s), key(k) {}
};

class NLocMgr {
public:
    struct TOCEntry {
        NString path;        // the file name as added ("Menus.txt")
        NHashedString name;  // the path without its last four bytes, hashed without case ("Menus")
        bool startup;        // the name is exactly "Startup" (case-sensitive): loaded in the first pass
        TOCEntry() : startup(false) {}
    };
    struct KnownLanguageEntry {
        NString name;    // the language name as the language list gives it
        NString prefix;  // folder in the data packages under which its string files lie
    };
    struct LocalizationPercentEntry {
        int32_t total;  // keys of the default file, all sections together
        int32_t found;  // how many of them the localized file also has
        LocalizationPercentEntry() : total(0), found(0) {}
    };

    // The pseudo-language that switches the test mode on.
    static constexpr char const* kTestLanguage = "xxx";
    // The default texts' own language: a setting of this name (any case) is the default texts.
    static constexpr char const* kDefaultLanguageName = "English";
    // The export's file, written into the English folder of the user's localisation folder.
    static constexpr char const* kExportFileName = "table.csv";
    // The folder of the user's localisation folder the exports go to.
    static constexpr char const* kExportFolderName = "English";

    bool testMode;                 // found texts are masked with "X"
    bool localizedPathSet;         // the current language is not empty
    NString currentLanguage;       // empty: default texts only
    NUtilVector<TOCEntry> tableOfContents;
    NUtilMap<NINIFile*, NHashedString> defaultFiles;    // owned
    NUtilMap<NINIFile*, NHashedString> localizedFiles;  // owned
    NUtilMap<LocalizationPercentEntry, NHashedString> completionCounts;
    NUtilMap<KnownLanguageEntry, NHashedString> knownLanguages;

    static NLocMgr* GetInstance();   // created on first use
    static NLocMgr* PeekInstance();  // the manager or null; never creates
    static void DestroyInstance();   // deletes every loaded file and forgets everything

    void AddStringFile(char const* path);                              // appends a table-of-contents entry; loads nothing
    void AddKnownLanguage(char const* name, char const* prefix);       // sets (or overwrites) the entry of that name
    void SetDefaultPath(bool startupOnly);                             // loads the default files of the startup entry, or of all others
    // Makes the language current and loads its files (the startup entry only, or every entry). The empty
    // name drops the localized language. A refused name (see above) changes nothing and returns false.
    bool SetLocalizedPath(char const* language, bool startupOnly);
    void ClearLocalizedFiles();  // deletes the localized files and empties the completion counts
    // Applies a value of the "Language" setting: "xxx" (any case) drops the language and masks texts;
    // anything else, the empty text included, becomes the language with the mask off. False, with nothing
    // changed, when refused: a name that would leave the folders, or one IsKnownLanguage does not know.
    bool ApplyLanguageSetting(char const* value);
    // Whether there is such a language to switch to: the empty name and kDefaultLanguageName (the default
    // texts), the test language, a language of the list (any case), or a folder of that very name in the
    // user's localisation folder. A name holding "/", "\" or ".." is none.
    bool IsKnownLanguage(char const* name) const;

    // The text, or "[String %s.%s.%s not found]" / "[File %s for string %s.%s not found]".
    NString GetString(NHashedString file, NHashedString section, NHashedString key) const;
    NString GetStringFromKeyPath(char const* keyPath) const;  // "File.Key", "File.Section.Key"
    // Whether the key exists (localized or default copy); no placeholder, no masking.
    bool LookupRawString(NHashedString file, NHashedString section, NHashedString key, bool& inLocalized) const;
    // One text per key in a language that need not be current: its file, else the default, else empty.
    // Reads the language's files each time (for menus, not per frame). A refused name gives default texts.
    NUtilVector<NString> GetStringsForLanguage(NString const& language, NUtilVector<NLocKey> const& keys);
    void GetLanguageList(NUtilVector<NString>& out) const;    // known languages, then user folders; never English
    void GetStringFileList(NUtilVector<NString>& out) const;  // the table of contents' paths, in order
    float GetLocalizationFraction() const;                    // found / total over every counted file; 0 without counts

    // Writes every distinct default text as a CSV row into the English folder of the user's localisation
    // folder, the most reused texts first. fileName must be a plain file name; anything else is refused.
    // False (with a log line) when the name is refused or the file cannot be written.
    bool ExportCSV(char const* fileName = kExportFileName);
    NString BuildExportCSV() const;  // the whole table text that ExportCSV writes
    void ImportCSV();                // translations are installed as language folders; nothing to import

    // The user's localisation folder ("<user data>/Localization/", created when missing), for what is
    // written there or shown to the player as the place of the translations; empty without one. Looking
    // for languages (IsKnownLanguage, the list, loading one) only reads it, and makes no folder.
    static NString GetUserLocalizationFolder();
    static bool IsSafeLanguageName(char const* name);  // no "/", "\" or ".."; the empty name is safe
    static bool IsPlainFileName(char const* name);     // one file name: no folder part, not "." or ".."

private:
    NLocMgr();
    ~NLocMgr();
    NLocMgr(NLocMgr const&) = delete;
    NLocMgr& operator=(NLocMgr const&) = delete;

    // Loads one file of the table of contents in a language, recording its completion counts when asked; the
    // caller owns the result (empty when the file is missing).
    NINIFile* LoadStringFile(NString const& language, TOCEntry const& entry, bool recordCompletion);
    // The user's localisation folder's path, nothing made on the disk; empty without a user folder.
    static NString FindUserLocalizationFolder();
};
