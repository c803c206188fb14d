#pragma once
// The localisation manager: string tables per language and section. So far it keeps the known
// languages, the table of contents of string files and the language folders, and answers every
// look-up with the placeholder text of a missing string; loading the tables comes with the
// localisation subsystem.

#include "NHashedString.h"
#include "NString.h"
#include "NUtilMap.h"
#include "NUtilVector.h"

class NLocMgr {
public:
    struct KnownLanguageEntry {
        NString key;    // the language folder name
        NString value;  // its display name
    };
    struct StringFileEntry {
        NString path;            // as given
        NHashedString baseName;  // file name without folder and extension
        bool startup;            // the base name is "Startup": loaded before the rest
    };

    NUtilMap<KnownLanguageEntry, NHashedString> knownLanguages;
    NUtilVector<StringFileEntry> tableOfContents;
    NString defaultPath;    // folder of the default language's string files
    NString localizedPath;  // folder of the chosen language's string files; empty for the default language
    bool testMode;          // every looked-up string has its letters masked

    static NLocMgr* GetInstance();  // created on first use
    static NLocMgr* PeekInstance(); // the manager or null; never creates
    static void DestroyInstance();

    void AddKnownLanguage(char const* key, char const* value);  // adds or replaces the entry of that key
    void AddStringFile(char const* path);                       // appends a table-of-contents entry
    void SetDefaultPath(char const* folder, bool startupOnly);
    void SetLocalizedPath(char const* folder, bool startupOnly);
    void GetTableOfContentsPaths(NUtilVector<NString>& out) const;  // every string file's path, in order
    // The text of file.section.key, or the placeholder "[String %s.%s.%s not found]".
    NString GetString(NHashedString file, NHashedString section, NHashedString key) const;

private:
    NLocMgr();
};
