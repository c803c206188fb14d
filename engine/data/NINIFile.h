#pragma once
// A section -> key -> value store over INI text, read with NINIParser and written back as INI text.
// Section and key names are hashed (case-sensitively or not, as the load asked); values stay text.
// Entries before the first section header live under the null hashed name and are written back
// without a header.

#include "NHashedString.h"
#include "NString.h"
#include "NUtilMap.h"

class NINIFile {
public:
    NUtilMap<NUtilMap<NString, NHashedString>, NHashedString> sections;  // section -> (key -> value text)
    bool caseSensitiveSections;  // how section names are hashed on loading
    bool caseSensitiveKeys;      // how key names are hashed on loading

    NINIFile();

    // Empties the store, keeps the flags and parses the file: from the plain path when plainFile is
    // set (the file must exist and hold at least one byte), else through the stream sources. Returns
    // false, with the store empty, when the file is missing.
    bool Load(char const* path, bool plainFile, bool caseSensitiveSections, bool caseSensitiveKeys);
    // Empties the store, keeps the flags and parses the text (length bytes or up to its first zero).
    void LoadFromMemory(char const* text, int length, bool caseSensitiveSections, bool caseSensitiveKeys);

    bool GetValue(NHashedString const& section, NHashedString const& key, NString& out) const;  // false and out untouched when missing
    bool HasValue(NHashedString const& section, NHashedString const& key) const;
    void SetValue(NHashedString const& section, NHashedString const& key, NString const& value);  // creates section and key when missing

    bool Save(char const* path) const;  // replaces the file atomically with the INI text; false (file untouched) on failure
    void WriteText(NString& out) const; // appends the INI text that Save writes
    void Clear();                       // empties the store
};
