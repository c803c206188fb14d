#pragma once
// The configuration store: every user setting of the engine and the game as a typed variable in a
// named section. Code registers the variables at start-up; the store reads and writes them as INI
// text ("Config.ini"), sets them from text (configuration lines, the console, menus), lists them for
// the console, and keeps further named copies of the sections, called contexts, for groups of settings
// such as display presets.
//
// The main context is the one named by the null hashed name; registration, lookups, loading and
// setting from text work on the current context, which is the main context unless SetCurrentContext
// changes it. A section may hold several entries with one name: lookups return the first, setting
// from text sets them all.
//
// A ConfigVariable pointer points into its section's vector and stays valid only until an entry is
// added to that section or the section list of its context changes: look variables up again instead of
// keeping pointers. Change callbacks run on the thread that changes the variable; the store takes no
// lock and belongs to the main thread.
//
// Files from outside are checked before they are believed: a file that is not text (a zero byte or
// another control byte, or larger than any configuration file) is refused as a whole, and a value
// of the wrong form for its variable takes the default, a value outside a variable's range the nearest
// end of it; each with a log line. Text a person types at the console goes through the same reading and
// range (SetVariableFromTypedText). Every file written goes through WriteFileAtomically.

#include "ConfigVariable.h"
#include "NHashedString.h"
#include "NString.h"
#include "NUtilMap.h"
#include "NUtilVector.h"
#include "NVec4.h"

class NConfigFile {
public:
    typedef NUtilVector<ConfigVariableSet> Context;  // a context's sections in creation order

    // Larger files are refused unread: the engine's own file is a few kilobytes.
    static constexpr int kMaxFileSize = 1 << 20;
    static constexpr char const* kDamagedSuffix = ".damaged";  // a refused file is kept under its name plus this

    NUtilMap<Context, NHashedString> contexts;           // each context's sections, by context name
    NHashedString currentContext;                        // initially the null name: the main context
    bool deferCallbacks;                                 // while set, change callbacks are queued
    NUtilVector<ConfigVariableCallback> deferredCallbacks;  // in queue order, duplicates kept
    // What the last file load corrected or refused, one text per problem (also written to the log).
    NUtilVector<NString> loadProblems;

    static NConfigFile* GetInstance();   // the store, created empty on first call
    static void DestroyInstance();       // frees the queue and every context and deletes the store

    // Registration: each appends a new entry to the section of the current context whose current
    // value and default are both the given default, then notifies its callback (queued while deferred).
    void RegisterInt(NHashedString const& section, NHashedString const& name, int defaultValue, ConfigVariableCallback callback);
    void RegisterFloat(NHashedString const& section, NHashedString const& name, float defaultValue, ConfigVariableCallback callback);
    void RegisterBool(NHashedString const& section, NHashedString const& name, bool defaultValue, ConfigVariableCallback callback);
    void RegisterHashedString(NHashedString const& section, NHashedString const& name, NHashedString const& defaultValue, ConfigVariableCallback callback);
    void RegisterVec4(NHashedString const& section, NHashedString const& name, NVec4 const& defaultValue, ConfigVariableCallback callback);
    // Marks the variable ranged and stores step, minimum and maximum; a file's or a typed value outside them is
    // held to the nearest end (each component of four numbers alike); nothing clamps values set from code.
    void SetVariableRange(NHashedString const& section, NHashedString const& name, float step, float minimum, float maximum);
    // Marks the variable ranged and gives the first word of its step, minimum, maximum, default and current value as floats.
    void GetVariableRange(NHashedString const& section, NHashedString const& name, float& step, float& minimum, float& maximum, float& defaultValue, float& current);

    // Lookups in the current context.
    ConfigVariable* GetVariable(NHashedString const& section, NHashedString const& name);  // first entry with the name; appends an untyped one when missing
    ConfigVariableSet* GetSection(NHashedString const& section);                           // created at the end of the list when missing
    bool IsVariableRegistered(NHashedString const& section, NHashedString const& name);    // typed (the lookup appends an untyped entry when missing)
    int GetVariableType(NHashedString const& section, NHashedString const& name);
    int GetInt(NHashedString const& section, NHashedString const& name);
    float GetFloat(NHashedString const& section, NHashedString const& name);
    bool GetBool(NHashedString const& section, NHashedString const& name);
    NHashedString GetHashedString(NHashedString const& section, NHashedString const& name);  // in its case-insensitive form
    NVec4 GetVec4(NHashedString const& section, NHashedString const& name);
    int GetDefaultInt(NHashedString const& section, NHashedString const& name);
    float GetDefaultFloat(NHashedString const& section, NHashedString const& name);
    bool GetDefaultBool(NHashedString const& section, NHashedString const& name);
    NHashedString GetDefaultHashedString(NHashedString const& section, NHashedString const& name);
    NVec4 GetDefaultVec4(NHashedString const& section, NHashedString const& name);
    int GetSectionCount();
    NHashedString GetSectionName(int index);  // the null name outside 0 to count - 1
    int GetVariableCount(NHashedString const& section);  // the section is created when missing
    NHashedString GetVariableName(NHashedString const& section, int index);  // the null name outside the entries

    // Callbacks.
    void NotifyChanged(ConfigVariable* variable);  // no callback: nothing; deferred: queued; else called now
    // Turning deferral off runs every queued callback in queue order (callbacks they raise meanwhile are
    // queued and run in the same pass), then empties the queue; then stores the flag.
    void SetDeferCallbacks(bool defer);

    // Setting from text in the current context: "def" or "default" (any case) resets; otherwise every
    // entry with the name is converted from the text by its type and notified. True when any entry matched.
    bool SetVariableFromText(NHashedString const& section, NHashedString const& name, char const* text);
    // Setting from text a person typed (the console and the command line), read as the configuration file's
    // values are: "def" or "default" resets; otherwise a text that is no value of the variable's type (a
    // word where a number belongs, NaN, infinity, a number beyond the type) changes nothing, and a value
    // outside the variable's range is held to its nearest end. Either is logged as a warning naming the
    // setting, and the same text goes to problem (emptied otherwise). True when the variable took a value.
    bool SetVariableFromTypedText(NHashedString const& section, NHashedString const& name, char const* text, NString* problem);
    // Holds a value meant for the variable to its range as a file's value is held; when it was outside,
    // logs the same warning, puts it in problem (emptied otherwise) and answers true.
    bool HoldToRange(NHashedString const& section, NHashedString const& name, ConfigValue& value, NString* problem);
    bool ResetVariable(NHashedString const& section, NHashedString const& name);  // every entry with the name reset and notified
    void ResetSection(NHashedString const& section);                             // ResetVariable for each entry in order

    // Files. Loading reads into the current context and writes the file from the current values when it
    // is missing or refused as a whole; a refused file (damaged, too large, not a regular file) is first
    // kept beside as "<name>.damaged" (or "<name>.damaged.2" and on, when an earlier one is kept there), and
    // when it cannot be kept it is never overwritten in this run.
    // Saving writes the main context; false when it failed. Problems are logged as warnings.
    void LoadFromFile(char const* path);
    bool SaveToFile(char const* path);
    // Loads configuration text from memory into the current context as LoadFromFile does after reading;
    // false when the text was refused as a whole (nothing applied). path only names the text in log lines.
    bool LoadFromText(char const* text, int length, char const* path);
    void WriteContextText(NHashedString const& context, NString& out);  // appends the INI text SaveContextToFile writes

    // Listing for the console.
    void DescribeVariable(NHashedString const& section, NHashedString const& name, NString& out, bool withSection);
    void ListSection(NHashedString const& section, NUtilVector<NString>& out);  // appends each entry's listing, no section prefix
    void ListSections(NUtilVector<NString>& out);                             // appends "    <name>" per section
    void ListChanged(NUtilVector<NString>& out);                              // appends the listing, with prefix, of every changed entry

    // Contexts.
    void SetCurrentContext(NHashedString const& name);
    NHashedString GetCurrentContext() const;
    Context* GetContext(NHashedString const& name);  // created empty when missing
    ConfigVariableSet* GetContextSection(NHashedString const& context, NHashedString const& section);  // created when missing
    // As SetVariableFromText in the named context, except that "def" and "default" do nothing (false) and nothing is notified.
    bool SetContextVariableFromText(NHashedString const& context, NHashedString const& section, NHashedString const& name, char const* text);
    void LoadContextFromFile(NHashedString const& context, char const* path);      // writes the context when the file cannot be opened
    void LoadContextFromResource(NHashedString const& context, char const* path);  // through the stream sources; nothing when not found
    // Overlays a file onto the context as LoadContextFromFile does, but never writes, moves or replaces
    // the file: 1 when it was read and used, 0 when there is no file at the path, -1 when it could not be
    // read or was refused (logged). For files the player keeps several of, where a damaged one must
    // stay for the player to see.
    int ReadContextFile(NHashedString const& context, char const* path);
    bool SaveContextToFile(NHashedString const& context, char const* path);        // false when it failed
    // For each named section of the source: replaces the target's first section of that name with a
    // copy (or appends one), resets it when asked, and notifies its entries when the target is the main context.
    void CopySections(NHashedString const& from, NHashedString const& to, NUtilVector<NHashedString> const& sections, bool reset);
    void CopyContext(NHashedString const& from, NHashedString const& to);  // the target's sections become a copy of the source's
    void RemoveContext(NHashedString const& name);

    // The conversion of a text for a variable of the type, as setting from text stores it (neutral
    // values for text that does not convert). Words the type does not use are 0.
    static ConfigValue ConvertText(int type, char const* text);
    // The strict reading used for files: false when the whole text is not a value of the type (or is
    // not finite); out is then left alone.
    static bool ParseText(int type, char const* text, ConfigValue& out);

private:
    NConfigFile();
    ~NConfigFile();
    NConfigFile(NConfigFile const&) = delete;
    NConfigFile& operator=(NConfigFile const&) = delete;

    struct LoadState;
    static void ParseEntry(char const* section, char const* key, char const* value, void* user);

    ConfigVariable* Register(NHashedString const& section, NHashedString const& name, int type, ConfigValue const& defaultValue, ConfigVariableCallback callback);
    ConfigVariableSet* FindSection(Context* context, NHashedString const& section);
    ConfigVariable* FindVariable(NHashedString const& section, NHashedString const& name);  // first entry or null; creates no entry
    ConfigVariable* FindTypedVariable(NHashedString const& section, NHashedString const& name);  // first registered entry or null; creates nothing
    // Loads text into a context; notify says whether changes reach the callbacks (the current context) or not.
    bool LoadText(NHashedString const& context, bool notify, char const* text, int length, char const* path);
    void ApplyFileEntry(LoadState& state, NHashedString const& section, NHashedString const& name, char const* text);
    void Problem(NString const& text);
    void FlushProblems();

    // Moves a refused file aside to "<path>.damaged", or the first free numbered name after it (a file kept
    // before is never replaced); false (and the path remembered in refusedFilePath, so that no save
    // replaces it) when it could not be moved.
    bool KeepRefusedFile(char const* path);
    void LoadFileInto(NHashedString const& context, bool notify, char const* path);

    static NConfigFile* instance;
    NString refusedFilePath;  // a refused file that could not be kept aside: never written over in this run
    uint32_t drainIndex;  // next queued callback to run while deferral is being turned off
};
