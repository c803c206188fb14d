/*
 * Stores settings as named contexts, each holding sections of typed variables, and moves their
 * values between code, text and files. Registration appends a variable with its default and runs
 * its callback; getters and text setters then work on the current context, while file loads go
 * from LoadFileInto through LoadText and the INI parser to ApplyFileEntry. Values from files and
 * from typed console text share one strict check, CheckValue, which refuses a bad form and holds a
 * number to its range. Changes reach callbacks through NotifyChanged, at once or queued until
 * SetDeferCallbacks(false) drains the queue. Callbacks may add entries and so move the arrays,
 * which is why loops that notify find their section again on each round. A file that is refused is
 * kept aside before a new one is written in its place.
 */
#include "NConfigFile.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "NAtomicFile.h"
#include "NFileUtils.h"
#include "NINIParser.h"
#include "NLogger.h"
#include "NStreamMgr.h"
#include "NStringMgr.h"
#include "NTextUtils.h"

// Null until the first GetInstance and again after DestroyInstance, so a later GetInstance builds
// a new, empty store.
NConfigFile* NConfigFile::instance = nullptr;

namespace {

// A damaged or hostile file can hold any number of bad lines: the log names this many, then counts the rest.
constexpr uint32_t kMaxReportedProblems = 32;
// Values quoted in log lines are cut to this many bytes.
constexpr int kQuotedValueLength = 64;

// Compares against a fixed set instead of calling isspace, whose behaviour is undefined for
// negative char values and depends on the locale.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Needs a zero-terminated string: the terminator is not a blank, so it ends the loop. Text must
// not be null.
char const* SkipBlanks(char const* text) {
    while (IsBlank(*text)) ++text;
    return text;
}

// These words are tested before the variable's type is looked at, so they mean "reset" for name
// settings too: such a setting cannot be given the text "default" through the setters or a file.
bool IsResetText(char const* text) {
    NString const t(text);
    return t.EqualsNoCase("def") || t.EqualsNoCase("default");
}

// The registered text of a name, or "" when the value names nothing.
char const* NameText(NHashedString const& name) {
    char const* const text = name.GetString();
    return text != nullptr ? text : "";
}

// A name setting stores only the 32-bit value of its name, so the text has to come back through
// the name table. Getters and the file writer go this way, while DescribeVariable prints the
// stored name directly.
NHashedString CaseInsensitiveName(uint32_t value) { return NHashedStringTable::GetInstance()->MakeCaseInsensitive(NHashedString::FromValue(value)); }

char const* CaseInsensitiveText(uint32_t value) { return NameText(CaseInsensitiveName(value)); }

NVec4 Vec4Of(ConfigValue const& v) { return NVec4(v.v[0], v.v[1], v.v[2], v.v[3]); }

// atoi's reading (white space, an optional sign, digits), held to the int range instead of overflowing.
int32_t TextToInt(char const* text, char const** end) {
    errno = 0;
    char* stop = nullptr;
    // Reading into 64 bits first lets the two comparisons below see an overflow: "3000000000"
    // arrives whole and becomes INT32_MAX. Digits beyond even 64 bits are held by strtoll to its
    // own limits, which the same comparisons catch.
    long long const v = std::strtoll(text, &stop, 10);
    if (end != nullptr) *end = stop;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Accepts one whole number with blanks around it and nothing else: " 12 " gives 12, while "12abc",
// "1.5" and "" are refused. On refusal out keeps its old content.
bool ParseStrictInt(char const* text, int32_t& out) {
    char const* const start = SkipBlanks(text);
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would make
    // a good number look refused.
    errno = 0;
    char* stop = nullptr;
    long long const v = std::strtoll(start, &stop, 10);
    if (stop == start || errno == ERANGE || v > INT32_MAX || v < INT32_MIN) return false;
    if (*SkipBlanks(stop) != '\0') return false;
    out = static_cast<int32_t>(v);
    return true;
}

// One finite float at text; end is set past it. False when no number starts there.
bool ParseStrictFloatAt(char const* text, float& out, char const** end) {
    char const* const start = SkipBlanks(text);
    char* stop = nullptr;
    float const v = std::strtof(start, &stop);
    // strtof reads "inf" and "nan" as numbers and turns a value too large, such as "1e99", into
    // infinity. The finite test keeps these out of the store, where they would upset range
    // comparisons.
    if (stop == start || !std::isfinite(v)) return false;
    out = v;
    *end = stop;
    return true;
}

// Completes the sentence "is not a ..." in FormWarning. The words listed for yes or no are a
// subset of those ParseText takes, which also reads the single letters t, f, y and n.
char const* TypeDescription(int type) {
    switch (type) {
        case kConfigTypeInt: return "whole number";
        case kConfigTypeFloat: return "number";
        case kConfigTypeBool: return "yes or no word (true, false, yes, no, on, off, 1, 0)";
        case kConfigTypeVec4: return "list of up to four numbers";
        default: return "value";
    }
}

// A setting as a player finds it in the file: "Section.Name", or the name alone for the lines before the
// first section header.
NString SettingName(NHashedString const& section, NHashedString const& name) {
    // The empty section name stands for the lines before the first header, so "Volume" there is
    // shown as "Volume", and under "Sound" as "Sound.Volume".
    if (section == NHashedString()) return NString(NameText(name));
    return FormatString("%s.%s", NameText(section), NameText(name));
}

// The file keeps six decimals: a range's end it was given back (a slider at its end, a value clamped
// before) may read a rounding beyond it, which is no mistake of the player's.
constexpr double kWrittenPrecision = 1e-6;

// Holds one number to lo..hi; true when it was outside by more than the file's rounding.
bool ClampNumber(float& value, float lo, float hi) {
    // The value is put on the range's end even when the overshoot is too small to report, so a
    // false result does not mean it was left unchanged. With a lowest value of one third, the file
    // holds 0.333333; read back, that lies about 0.0000003 below the end, is set to the end and
    // returns false.
    if (value >= lo && value <= hi) return false;
    bool const below = value < lo;
    double const beyond = below ? static_cast<double>(lo) - value : static_cast<double>(value) - hi;
    value = below ? lo : hi;
    return beyond > kWrittenPrecision;
}

// Holds a value read from a file to the variable's range; true when it was outside (it is changed then)
// by more than the file's rounding. Four-number values are held component by component to the same range.
bool ClampToRange(ConfigVariable const& v, ConfigValue& value) {
    // The ends are floats for every type, including whole numbers. Types without a branch below,
    // the yes or no values and names, pass through untouched and count as inside.
    float const lo = v.minimum.f;
    float const hi = v.maximum.f;
    bool clamped = false;
    if (v.type == kConfigTypeFloat) {
        clamped = ClampNumber(value.f, lo, hi);
    } else if (v.type == kConfigTypeInt) {
        if (value.i < lo || value.i > hi) {
            // A whole number must land inside the range, so the lower end is rounded up and the
            // upper end down. With a range of 0.5 to 3.5, 0 becomes 1 and 9 becomes 3.
            double const bound = value.i < lo ? std::ceil(static_cast<double>(lo)) : std::floor(static_cast<double>(hi));
            // The ends may lie beyond what an int holds, and converting such a double to int is
            // undefined, so the bound is held to the int limits first.
            value.i = bound < INT32_MIN ? INT32_MIN : bound > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bound);
            clamped = true;
        }
    } else if (v.type == kConfigTypeVec4) {
        // ClampNumber stands before the || on purpose: the other way round, the first component
        // found outside would stop the rest from being held to the range.
        for (float& c : value.v) clamped = ClampNumber(c, lo, hi) || clamped;
    }
    return clamped;
}

// Used for range warnings only. Yes or no values and names give an empty text, which is not shown
// because ClampToRange does not report those types.
NString DescribeValue(int type, ConfigValue const& value) {
    switch (type) {
        case kConfigTypeInt: return FormatString("%d", value.i);
        case kConfigTypeFloat: return FormatString("%g", static_cast<double>(value.f));
        case kConfigTypeVec4:
            return FormatString("%g, %g, %g, %g", static_cast<double>(value.v[0]), static_cast<double>(value.v[1]), static_cast<double>(value.v[2]),
                                static_cast<double>(value.v[3]));
        default: return NString();
    }
}

// How a value from outside (a file's line, a console's word) is made fit for the variable, the same way
// whichever it came from: read strictly by the type, then held to the variable's range when it has one.
enum ValueCheck { kValueFits, kValueHeldToRange, kValueRefused };

ValueCheck CheckValue(ConfigVariable const& v, char const* text, ConfigValue& out, NString& before) {
    // ParseText writes out only on success, so after a refusal the caller's value is still as it
    // was.
    if (!NConfigFile::ParseText(v.type, text, out)) return kValueRefused;
    // A range counts only when its minimum is below its maximum. Equal or reversed ends mean the
    // value is taken as read, and before stays empty.
    if (!v.ranged || !(v.minimum.f < v.maximum.f)) return kValueFits;
    // A range the settings menus offer is also what the file and the console may set.
    before = DescribeValue(v.type, out);
    // The text for the warning has to be taken ahead of this call, which overwrites out. A value
    // moved by no more than the file's rounding comes back as kValueFits, although out now holds
    // the range's end.
    return ClampToRange(v, out) ? kValueHeldToRange : kValueFits;
}

NString RangeWarning(NHashedString const& section, NHashedString const& name, ConfigVariable const& v, NString const& before, ConfigValue const& after) {
    // Shows the value as read next to the one put in its place, for example "Video.Gamma = 9 is
    // outside 0.5 to 3; using 3".
    return FormatString("%s = %s is outside %g to %g; using %s", SettingName(section, name).text, before.text, static_cast<double>(v.minimum.f),
                        static_cast<double>(v.maximum.f), DescribeValue(v.type, after).text);
}

// The caller supplies the outcome because it differs: a file load puts the default in place of a
// refused value, while typed text leaves the variable alone.
NString FormWarning(NHashedString const& section, NHashedString const& name, ConfigVariable const& v, char const* text, char const* outcome) {
    return FormatString("%s = \"%.*s\" is not a %s; %s", SettingName(section, name).text, kQuotedValueLength, text, TypeDescription(v.type), outcome);
}

// Changes every entry with the name in the section, notifying each; whether there was one. Callbacks
// may add entries or sections, so the section is found again for every entry.
template <class Change>
bool ChangeEachNamed(NConfigFile& config, NHashedString const& section, NHashedString const& name, Change change) {
    bool matched = false;
    // The count is read again on each round, so entries a callback appends under the same name are
    // visited as well.
    for (uint32_t i = 0;; ++i) {
        // GetSection adds the section when it is missing, so the pointer is not null and an
        // unknown section simply gives no match.
        ConfigVariableSet* const set = config.GetSection(section);
        if (i >= set->variables.count) break;
        ConfigVariable& v = set->variables[i];
        if (v.name != name) continue;
        matched = true;
        change(v);
        // Must stay the last use of v in the round: the callback may add an entry, which can move
        // the array v refers to.
        config.NotifyChanged(&v);
    }
    return matched;
}

}  // namespace

// What one file load is filling.
struct NConfigFile::LoadState {
    // The state lives on LoadText's stack and is handed through the parser as its user pointer, so
    // store and path are borrowed for the length of one parse.
    NConfigFile* store;
    NHashedString context;
    bool notify;        // the current context: changes reach the callbacks
    char const* path;   // names the text in log lines
    // Counts lines the parser delivered, including those with unknown names or refused values.
    // LoadText refuses the file when this stays 0.
    int entries;        // lines that were settings
};

// drainIndex is 0 whenever no drain is under way; SetDeferCallbacks relies on that to begin at the
// head of the queue.
NConfigFile::NConfigFile() : currentContext(), deferCallbacks(false), drainIndex(0) {}

NConfigFile::~NConfigFile() {}

NConfigFile* NConfigFile::GetInstance() {
    if (instance == nullptr) instance = new NConfigFile();
    return instance;
}

// Callbacks still waiting in the queue are dropped without being run. Pointers obtained from the
// store, to itself, its sections or its variables, are dead afterwards.
void NConfigFile::DestroyInstance() {
    if (instance == nullptr) return;
    instance->deferredCallbacks.setSize(0);
    instance->contexts.clear();
    delete instance;
    instance = nullptr;
}

// ---- Sections and lookups -------------------------------------------------------------------------

NConfigFile::Context* NConfigFile::GetContext(NHashedString const& name) { return &contexts[name]; }

// A plain search that adds nothing and returns null for an unknown section, unlike
// GetContextSection.
ConfigVariableSet* NConfigFile::FindSection(Context* context, NHashedString const& section) {
    for (uint32_t i = 0; i < context->count; ++i) {
        if ((*context)[i].name == section) return &(*context)[i];
    }
    return nullptr;
}

// Finds the section or appends an empty one, so the result is not null. Appending can move the
// context's other sections, which makes ConfigVariableSet pointers taken earlier unusable.
ConfigVariableSet* NConfigFile::GetContextSection(NHashedString const& context, NHashedString const& section) {
    Context* const c = GetContext(context);
    ConfigVariableSet* const found = FindSection(c, section);
    if (found != nullptr) return found;
    ConfigVariableSet added;
    added.name = section;
    c->push(added);
    // The address is taken from the array after the push, since the local copy dies here and the
    // push may have moved the storage.
    return &(*c)[c->count - 1];
}

ConfigVariableSet* NConfigFile::GetSection(NHashedString const& section) { return GetContextSection(currentContext, section); }

// Returns the first entry of that name, typed or not, and null when there is none. The section
// itself is still created by GetSection if it was missing.
ConfigVariable* NConfigFile::FindVariable(NHashedString const& section, NHashedString const& name) {
    ConfigVariableSet* const set = GetSection(section);
    for (uint32_t i = 0; i < set->variables.count; ++i) {
        if (set->variables[i].name == name) return &set->variables[i];
    }
    return nullptr;
}

// Looks without leaving a trace: no section or entry is added. Entries without a type, which
// GetVariable leaves behind for unknown names, are passed over in favour of a registered one
// further on.
ConfigVariable* NConfigFile::FindTypedVariable(NHashedString const& section, NHashedString const& name) {
    ConfigVariableSet* const set = FindSection(GetContext(currentContext), section);
    if (set == nullptr) return nullptr;
    for (uint32_t i = 0; i < set->variables.count; ++i) {
        ConfigVariable& v = set->variables[i];
        if (v.name == name && v.type != kConfigTypeNone) return &v;
    }
    return nullptr;
}

// Looking up an unknown name appends an entry without a type, so the getters below need no null
// check and hand back the value of a newly made ConfigVariable. The pointer holds only until
// something is added to the section.
ConfigVariable* NConfigFile::GetVariable(NHashedString const& section, NHashedString const& name) {
    ConfigVariable* const found = FindVariable(section, name);
    if (found != nullptr) return found;
    ConfigVariableSet* const set = GetSection(section);
    ConfigVariable added;
    added.name = name;
    set->variables.push(added);
    return &set->variables[set->variables.count - 1];
}

// A name nobody registered gets an untyped entry by this very question; the type test is what
// tells it from a registered one.
bool NConfigFile::IsVariableRegistered(NHashedString const& section, NHashedString const& name) { return GetVariable(section, name)->type != kConfigTypeNone; }
int NConfigFile::GetVariableType(NHashedString const& section, NHashedString const& name) { return GetVariable(section, name)->type; }
// The getters read the member their name calls for without checking the variable's type, so the
// caller must ask with the type the variable was registered with.
int NConfigFile::GetInt(NHashedString const& section, NHashedString const& name) { return GetVariable(section, name)->value.i; }
float NConfigFile::GetFloat(NHashedString const& section, NHashedString const& name) { return GetVariable(section, name)->value.f; }
bool NConfigFile::GetBool(NHashedString const& section, NHashedString const& name) { return GetVariable(section, name)->value.b != 0; }

NHashedString NConfigFile::GetHashedString(NHashedString const& section, NHashedString const& name) { return CaseInsensitiveName(GetVariable(section, name)->value.h); }
NVec4 NConfigFile::GetVec4(NHashedString const& section, NHashedString const& name) { return Vec4Of(GetVariable(section, name)->value); }

int NConfigFile::GetDefaultInt(NHashedString const& section, NHashedString const& name) { return GetVariable(section, name)->defaultValue.i; }
float NConfigFile::GetDefaultFloat(NHashedString const& section, NHashedString const& name) { return GetVariable(section, name)->defaultValue.f; }
bool NConfigFile::GetDefaultBool(NHashedString const& section, NHashedString const& name) { return GetVariable(section, name)->defaultValue.b != 0; }

NHashedString NConfigFile::GetDefaultHashedString(NHashedString const& section, NHashedString const& name) { return CaseInsensitiveName(GetVariable(section, name)->defaultValue.h); }
NVec4 NConfigFile::GetDefaultVec4(NHashedString const& section, NHashedString const& name) { return Vec4Of(GetVariable(section, name)->defaultValue); }

int NConfigFile::GetSectionCount() { return static_cast<int>(GetContext(currentContext)->count); }

NHashedString NConfigFile::GetSectionName(int index) {
    Context* const c = GetContext(currentContext);
    // The sign is tested before the cast, as a negative index would otherwise turn into a large
    // unsigned one. An index out of range gives the empty name.
    if (index < 0 || static_cast<uint32_t>(index) >= c->count) return NHashedString();
    return (*c)[static_cast<uint32_t>(index)].name;
}

// Includes entries without a type that lookups left behind, so it can exceed the number of
// registered settings.
int NConfigFile::GetVariableCount(NHashedString const& section) { return static_cast<int>(GetSection(section)->variables.count); }

NHashedString NConfigFile::GetVariableName(NHashedString const& section, int index) {
    ConfigVariableSet* const set = GetSection(section);
    if (index < 0 || static_cast<uint32_t>(index) >= set->variables.count) return NHashedString();
    return set->variables[static_cast<uint32_t>(index)].name;
}

// ---- Registration ---------------------------------------------------------------------------------

ConfigVariable* NConfigFile::Register(NHashedString const& section, NHashedString const& name, int type, ConfigValue const& defaultValue, ConfigVariableCallback callback) {
    // Appends a new entry to the current context without looking for an existing one, so a name
    // registered twice has two entries. The setters cope with this by changing each entry of the
    // name, and each keeps its own callback.
    ConfigVariable added;
    added.name = name;
    added.type = type;
    added.value = defaultValue;
    added.defaultValue = defaultValue;
    added.callback = callback;
    ConfigVariableSet* const set = GetSection(section);
    set->variables.push(added);
    ConfigVariable* const variable = &set->variables[set->variables.count - 1];
    // The callback runs, or is queued, at registration too, so the code behind it receives the
    // default without a separate first call.
    NotifyChanged(variable);
    return variable;
}

void NConfigFile::RegisterInt(NHashedString const& section, NHashedString const& name, int defaultValue, ConfigVariableCallback callback) {
    ConfigValue v;
    v.i = defaultValue;
    Register(section, name, kConfigTypeInt, v, callback);
}

void NConfigFile::RegisterFloat(NHashedString const& section, NHashedString const& name, float defaultValue, ConfigVariableCallback callback) {
    ConfigValue v;
    v.f = defaultValue;
    Register(section, name, kConfigTypeFloat, v, callback);
}

void NConfigFile::RegisterBool(NHashedString const& section, NHashedString const& name, bool defaultValue, ConfigVariableCallback callback) {
    ConfigValue v;
    // Stored as exactly 1 or 0, the same two values that reading from text produces.
    v.b = defaultValue ? 1 : 0;
    Register(section, name, kConfigTypeBool, v, callback);
}

void NConfigFile::RegisterHashedString(NHashedString const& section, NHashedString const& name, NHashedString const& defaultValue, ConfigVariableCallback callback) {
    ConfigValue v;
    // Keeps the name's value alone, not its text.
    v.h = defaultValue.value;
    Register(section, name, kConfigTypeHashedString, v, callback);
}

void NConfigFile::RegisterVec4(NHashedString const& section, NHashedString const& name, NVec4 const& defaultValue, ConfigVariableCallback callback) {
    ConfigValue v;
    v.v[0] = defaultValue.x;
    v.v[1] = defaultValue.y;
    v.v[2] = defaultValue.z;
    v.v[3] = defaultValue.w;
    Register(section, name, kConfigTypeVec4, v, callback);
}

// Records the range on the first entry of the name. The present value is not touched: the range
// takes effect when a value later arrives from a file, through SetVariableFromTypedText or through
// HoldToRange. SetVariableFromText does not look at it.
void NConfigFile::SetVariableRange(NHashedString const& section, NHashedString const& name, float step, float minimum, float maximum) {
    ConfigVariable* const v = GetVariable(section, name);
    v->ranged = true;
    v->step.f = step;
    v->minimum.f = minimum;
    v->maximum.f = maximum;
}

void NConfigFile::GetVariableRange(NHashedString const& section, NHashedString const& name, float& step, float& minimum, float& maximum, float& defaultValue, float& current) {
    ConfigVariable* const v = GetVariable(section, name);
    // Asking for a range marks the variable as ranged too. The checks also demand a minimum below
    // the maximum, so the mark alone does not restrict a variable whose ends are equal.
    v->ranged = true;
    step = v->step.f;
    minimum = v->minimum.f;
    maximum = v->maximum.f;
    defaultValue = v->defaultValue.f;
    current = v->value.f;
}

// ---- Callbacks ------------------------------------------------------------------------------------

void NConfigFile::NotifyChanged(ConfigVariable* variable) {
    if (variable == nullptr || variable->callback == nullptr) return;
    // Queued callbacks are not merged: three changes to one variable queue its callback three
    // times. A callback takes no arguments, so when it finally runs it finds the values of that
    // moment, not those at the time of the change.
    if (deferCallbacks) deferredCallbacks.push(variable->callback);
    else variable->callback();
}

// Only the step from deferring to not deferring runs the queue. deferCallbacks stays true during
// the drain, so changes made by a callback join the end of the queue and run in the same loop,
// which reads the count afresh.
void NConfigFile::SetDeferCallbacks(bool defer) {
    if (deferCallbacks && !defer) {
        // The index lives in the store so that a callback which itself turns deferral off (applying the
        // video options does) carries on from here instead of running the queue from the start again.
        while (drainIndex < deferredCallbacks.count) {
            // Copied out of the array because the callback may queue more entries and so move the
            // storage.
            ConfigVariableCallback const callback = deferredCallbacks[drainIndex];
            // Advanced before the call so that a nested drain starts behind the running callback.
            // With A, B and C queued and A turning deferral off, the nested call runs B and C,
            // empties the queue and sets the index to 0; back in the outer loop 0 < 0 fails and
            // nothing runs twice.
            ++drainIndex;
            if (callback != nullptr) callback();
        }
        deferredCallbacks.setSize(0);
        deferredCallbacks.checkDeallocate();
        drainIndex = 0;
    }
    deferCallbacks = defer;
}

// ---- Setting from text ----------------------------------------------------------------------------

ConfigValue NConfigFile::ConvertText(int type, char const* text) {
    // The lenient reading: it reports no failure and takes what it can, so "12abc" gives 12 for a
    // whole number. It ignores ranges as well; ParseText is the strict counterpart.
    ConfigValue v;
    if (text == nullptr) text = "";
    switch (type) {
        case kConfigTypeInt:
            v.i = TextToInt(text, nullptr);
            break;
        case kConfigTypeFloat:
            v.f = std::strtof(text, nullptr);
            break;
        case kConfigTypeBool:
            v.b = StringToBool(text) ? 1 : 0;
            break;
        case kConfigTypeHashedString:
            v.h = NHashedString(text).value;
            break;
        case kConfigTypeVec4:
            // Components after the first that fails stay 0.
            std::sscanf(text, "%f,%f,%f,%f", &v.v[0], &v.v[1], &v.v[2], &v.v[3]);
            break;
        default:
            break;
    }
    return v;
}

// The strict reading: the whole text must fit the type. The result is built in a local and copied
// to out at the end, so a text that fails halfway, such as "1,2,x", leaves out unchanged.
bool NConfigFile::ParseText(int type, char const* text, ConfigValue& out) {
    if (text == nullptr) return false;
    ConfigValue v;
    switch (type) {
        case kConfigTypeInt:
            if (!ParseStrictInt(text, v.i)) return false;
            break;
        case kConfigTypeFloat: {
            char const* end = nullptr;
            if (!ParseStrictFloatAt(text, v.f, &end) || *SkipBlanks(end) != '\0') return false;
            break;
        }
        case kConfigTypeBool: {
            // Only the words a player is told of: any other number or word ("17", "yes please") is more
            // likely a slip than a choice, so it takes the default with a warning rather than reading as true.
            static char const* const kTrueWords[] = {"true", "t", "yes", "y", "on", "1"};
            static char const* const kFalseWords[] = {"false", "f", "no", "n", "off", "0"};
            NString const word = NString::FromText(text).Trim();
            bool yes = false;
            bool no = false;
            for (char const* w : kTrueWords) yes = yes || word.EqualsNoCase(w);
            for (char const* w : kFalseWords) no = no || word.EqualsNoCase(w);
            if (!yes && !no) return false;
            v.b = yes ? 1 : 0;
            break;
        }
        case kConfigTypeHashedString:
            // Any text makes a name, even an empty one, so this type is not refused here.
            v.h = NHashedString(text).value;
            break;
        case kConfigTypeVec4: {
            char const* cursor = text;
            // Takes one to four numbers parted by commas. For "1, 2" the first round reads 1 and
            // steps over the comma, the second reads 2, meets the end and stops; the components
            // not given keep what a new ConfigValue holds. "1,2," is refused, as no number follows
            // the last comma.
            for (int i = 0;; ++i) {
                // Reached only after a comma behind the fourth number. The test must come before
                // the read, which would otherwise write past the four components.
                if (i == 4) return false;
                char const* end = nullptr;
                if (!ParseStrictFloatAt(cursor, v.v[i], &end)) return false;
                cursor = SkipBlanks(end);
                if (*cursor == '\0') break;
                if (*cursor != ',') return false;
                ++cursor;
            }
            break;
        }
        default:
            return false;
    }
    out = v;
    return true;
}

// Sets each entry of the name with the lenient reading and no range check. The result says whether
// the name exists, not whether the text made sense.
bool NConfigFile::SetVariableFromText(NHashedString const& section, NHashedString const& name, char const* text) {
    if (text == nullptr) text = "";
    if (IsResetText(text)) return ResetVariable(section, name);
    return ChangeEachNamed(*this, section, name, [text](ConfigVariable& v) {
        // The comparison relies on the type constants lying together between int and vec4. An
        // entry outside them keeps its value but still counts as a match.
        if (v.type >= kConfigTypeInt && v.type <= kConfigTypeVec4) v.value = NConfigFile::ConvertText(v.type, text);
    });
}

// The result and problem together tell the outcome: false with an empty problem means there is no
// such setting, false with a text that the value was refused, true with a text that it was set but
// held to its range.
bool NConfigFile::SetVariableFromTypedText(NHashedString const& section, NHashedString const& name, char const* text, NString* problem) {
    if (problem != nullptr) *problem = NString();
    if (text == nullptr) text = "";
    if (IsResetText(text)) return ResetVariable(section, name);
    ConfigVariable* const first = FindTypedVariable(section, name);
    if (first == nullptr) return false;
    // Checked against the first entry: the entries of one name are one setting with one type and range.
    ConfigValue value;
    NString before;
    NString warning;
    ValueCheck const check = first->type >= kConfigTypeInt && first->type <= kConfigTypeVec4 ? CheckValue(*first, text, value, before) : kValueRefused;
    if (check == kValueRefused) warning = FormWarning(section, name, *first, text, "it is not changed");
    else if (check == kValueHeldToRange) warning = RangeWarning(section, name, *first, before, value);
    if (warning.length > 0) {
        LogWarning(warning);
        if (problem != nullptr) *problem = warning;
    }
    if (check == kValueRefused) return false;
    // Copied, like the value, because the callbacks run by ChangeEachNamed may add entries and
    // leave first pointing at moved storage.
    int const type = first->type;
    return ChangeEachNamed(*this, section, name, [&value, type](ConfigVariable& v) {
        if (v.type == type) v.value = value;
    });
}

// For values that reach the program as numbers instead of text. True means the value lay outside
// by more than the file's rounding and a warning was logged; a smaller overshoot is still
// corrected in value but returns false.
bool NConfigFile::HoldToRange(NHashedString const& section, NHashedString const& name, ConfigValue& value, NString* problem) {
    if (problem != nullptr) *problem = NString();
    ConfigVariable* const v = FindTypedVariable(section, name);
    if (v == nullptr || !v->ranged || !(v->minimum.f < v->maximum.f)) return false;
    // Has to be described before ClampToRange overwrites it, or the warning would name the
    // corrected value twice.
    NString const before = DescribeValue(v->type, value);
    if (!ClampToRange(*v, value)) return false;
    NString const warning = RangeWarning(section, name, *v, before, value);
    LogWarning(warning);
    if (problem != nullptr) *problem = warning;
    return true;
}

// Writes straight into a named context without running callbacks. A reset word changes nothing
// here and returns false, just like an unknown name.
bool NConfigFile::SetContextVariableFromText(NHashedString const& context, NHashedString const& section, NHashedString const& name, char const* text) {
    if (text == nullptr) text = "";
    if (IsResetText(text)) return false;
    // One lookup is enough for the whole loop: no callback runs in it, so nothing can move the
    // section's entries.
    ConfigVariableSet* const set = GetContextSection(context, section);
    bool matched = false;
    for (uint32_t i = 0; i < set->variables.count; ++i) {
        ConfigVariable& v = set->variables[i];
        if (v.name != name) continue;
        matched = true;
        if (v.type >= kConfigTypeInt && v.type <= kConfigTypeVec4) v.value = ConvertText(v.type, text);
    }
    return matched;
}

bool NConfigFile::ResetVariable(NHashedString const& section, NHashedString const& name) {
    // Returns false when the name has no entry; otherwise each entry takes its own default and
    // notifies, even if it already held that value.
    return ChangeEachNamed(*this, section, name, [](ConfigVariable& v) { v.ResetToDefault(); });
}

void NConfigFile::ResetSection(NHashedString const& section) {
    for (uint32_t i = 0;; ++i) {
        ConfigVariableSet* const set = GetSection(section);
        if (i >= set->variables.count) break;
        // A copy, because ResetVariable takes the name by reference and a callback it runs may
        // move the array the original sits in. Where a name has two entries, both are reset and
        // notified on each of the two rounds.
        NHashedString const name = set->variables[i].name;
        ResetVariable(section, name);
    }
}

// ---- Files ----------------------------------------------------------------------------------------

void NConfigFile::Problem(NString const& text) {
    // The first 32 problems are stored as they are. The next one is replaced by the closing line,
    // which brings the count to 33, so later ones match neither branch and are dropped.
    if (loadProblems.count < kMaxReportedProblems) {
        loadProblems.push(text);
    } else if (loadProblems.count == kMaxReportedProblems) {
        loadProblems.push(NString("Further problems in the configuration file are not listed"));
    }
}

void NConfigFile::FlushProblems() {
    // The list is not emptied here; the next load does that, so the problems of the last load stay
    // in loadProblems until then.
    for (uint32_t i = 0; i < loadProblems.count; ++i) LogWarning(loadProblems[i]);
}

void NConfigFile::ParseEntry(char const* section, char const* key, char const* value, void* user) {
    LoadState& state = *static_cast<LoadState*>(user);
    ++state.entries;
    // The parser passes a null section for lines ahead of the first header; these go to the
    // section with the empty name.
    NHashedString const sectionName = section != nullptr ? NHashedString(section) : NHashedString();
    state.store->ApplyFileEntry(state, sectionName, NHashedString(key), value);
}

void NConfigFile::ApplyFileEntry(LoadState& state, NHashedString const& section, NHashedString const& name, char const* text) {
    if (IsResetText(text)) {
        // ResetVariable works on the current context. That is the one being loaded here, because
        // callers in this class pass notify as true only together with currentContext. In a quiet
        // load a "default" line leaves the entry as it is.
        if (state.notify) ResetVariable(section, name);
        return;
    }
    // A name that has no entry is skipped without a warning and is not added, so settings must be
    // registered, or copied into the context, before the file is loaded.
    for (uint32_t i = 0;; ++i) {
        ConfigVariableSet* const set = GetContextSection(state.context, section);
        if (i >= set->variables.count) break;
        ConfigVariable& v = set->variables[i];
        if (v.name != name) continue;
        if (v.type >= kConfigTypeInt && v.type <= kConfigTypeVec4) {
            ConfigValue parsed;
            NString before;
            ValueCheck const check = CheckValue(v, text, parsed, before);
            if (check == kValueRefused) {
                Problem(FormatString("Config file \"%s\": %s", state.path, FormWarning(section, name, v, text, "using the default").text));
                // A refused value sets the default instead of keeping the present value, so the
                // outcome does not depend on what was set before the load.
                parsed = v.defaultValue;
            } else if (check == kValueHeldToRange) {
                Problem(FormatString("Config file \"%s\": %s", state.path, RangeWarning(section, name, v, before, parsed).text));
            }
            v.value = parsed;
        }
        // Last in the round for the same reason as in ChangeEachNamed: v may be stale once the
        // callback has run.
        if (state.notify) NotifyChanged(&v);
    }
}

// Returns true when the text was used, which takes at least one setting line. The whole text is
// scanned before any of it is parsed, so damage near the end still prevents the first line from
// being applied.
bool NConfigFile::LoadText(NHashedString const& context, bool notify, char const* text, int length, char const* path) {
    loadProblems.setSize(0);
    if (path == nullptr) path = "";
    // Null text or a negative length is treated as an empty file, which ends below as one that
    // holds no settings.
    if (text == nullptr || length < 0) length = 0;
    // Anything but text (a zero byte, a control byte other than tab and line ends) is a damaged file:
    // believing part of it could set values from garbage, so none of it is used.
    for (int i = 0; i < length; ++i) {
        // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and
        // fall under the control-byte test. As it is they pass, so UTF-8 text is accepted.
        unsigned char const c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) {
            Problem(FormatString("Config file \"%s\" is damaged (byte %d is not text); it is not used", path, i));
            FlushProblems();
            return false;
        }
    }
    LoadState state;
    state.store = this;
    state.context = context;
    state.notify = notify;
    state.path = path;
    state.entries = 0;
    if (length > 0) {
        NINIParser parser;
        parser.Parse(text, length, &NConfigFile::ParseEntry, &state);
    }
    // Also catches an empty file. LoadFileInto then keeps the file aside and writes one from the
    // current settings.
    if (state.entries == 0) {
        Problem(FormatString("Config file \"%s\" holds no settings; it is not used", path));
        FlushProblems();
        return false;
    }
    FlushProblems();
    return true;
}

bool NConfigFile::LoadFromText(char const* text, int length, char const* path) {
    // Refused before the byte scan. The problem list is cleared here because LoadText, which
    // normally does so, is not reached.
    if (length > kMaxFileSize) {
        loadProblems.setSize(0);
        Problem(FormatString("Config file \"%s\" is damaged (%d bytes, more than any configuration file); it is not used", path != nullptr ? path : "", length));
        FlushProblems();
        return false;
    }
    return LoadText(currentContext, true, text, length, path);
}

namespace {

// Reads a whole regular file of at most maxSize bytes. Returns 1 when read, 0 when there is nothing at
// the path, -1 when it is refused (not a regular file, larger) or could not be read.
int ReadWholeFile(char const* path, int maxSize, NUtilVector<char>& out) {
    NFileRefusal refusal = kFileOpened;
    long size = -1;
    FILE* const file = OpenRegularFile(path, maxSize, &size, &refusal);
    if (file == nullptr) return refusal == kFileMissing ? 0 : -1;
    out.setSize(static_cast<uint32_t>(size));
    // For an empty file the read is skipped and counts as done, so the result is 1 with no bytes.
    // A read that comes up short counts as a failure, and the partial bytes are thrown away so the
    // caller cannot parse half a file.
    bool const read = size == 0 || std::fread(out.data, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
    std::fclose(file);
    if (!read) out.setSize(0);
    return read ? 1 : -1;
}

}  // namespace

bool NConfigFile::KeepRefusedFile(char const* path) {
    // A file refused in an earlier run may still be kept there; it stays, and this one gets a name of its own.
    NString kept;
    int error = 0;
    if (KeepFileAside(path, kDamagedSuffix, &kept, &error)) {
        LogWarning(FormatString("Config file \"%s\" is kept as \"%s\"", path, kept.text));
        return true;
    }
    // Remembered so that SaveContextToFile refuses this path; otherwise the next save would
    // overwrite the one copy of the player's file.
    refusedFilePath = NString(path);
    // An error of 0 means no system call failed but each candidate name was already in use.
    NString const why = error != 0 ? NString(strerror(error)) : FormatString("\"%s%s\" and every numbered name after it are taken", path, kDamagedSuffix);
    LogFailure(FormatString("Config file \"%s\" could not be kept aside (%s); it is left as it is and settings are not saved to it", path, why.text));
    return false;
}

void NConfigFile::LoadFileInto(NHashedString const& context, bool notify, char const* path) {
    NUtilVector<char> bytes;
    // Three outcomes follow: a missing file is created, a file that was read and used is left
    // alone, and a refused one is kept aside and then replaced.
    int const read = ReadWholeFile(path, kMaxFileSize, bytes);
    // A missing configuration file is created from the current values.
    bool used = read == 0;
    if (read < 0) {
        loadProblems.setSize(0);
        Problem(FormatString("Config file \"%s\" cannot be read, is not a regular file or is larger than any configuration file; it is not used", path));
        FlushProblems();
    } else if (read > 0) {
        used = LoadText(context, notify, bytes.data, static_cast<int>(bytes.count), path);
    }
    // A file that was read stays as it is until the settings are saved: a start that fails before then
    // leaves it byte for byte.
    if (read > 0 && used) return;
    // Must come before the save, which writes to the same path. If the file cannot be kept aside,
    // nothing is written at all.
    if (read != 0 && !KeepRefusedFile(path)) return;
    bool const written = notify ? SaveToFile(path) : SaveContextToFile(context, path);
    // Reported only when a refused file was replaced; creating a missing one is the normal first
    // start and passes without a warning.
    if (read != 0 && written) LogWarning(FormatString("Config file \"%s\" written anew from the current settings", path));
}

void NConfigFile::LoadFromFile(char const* path) {
    if (path == nullptr) return;
    // Loads into the current context, with callbacks for the values it sets.
    LoadFileInto(currentContext, true, path);
}

void NConfigFile::LoadContextFromFile(NHashedString const& context, char const* path) {
    if (path == nullptr) return;
    // Loads without callbacks, so code that depends on these values is not told of the change.
    LoadFileInto(context, false, path);
}

// Returns 1 when the file was used, 0 when there is no path or no file, and -1 when it was
// refused. Unlike LoadContextFromFile it does not create, move or write a file.
int NConfigFile::ReadContextFile(NHashedString const& context, char const* path) {
    if (path == nullptr || path[0] == '\0') return 0;
    NUtilVector<char> bytes;
    int const read = ReadWholeFile(path, kMaxFileSize, bytes);
    if (read == 0) return 0;
    if (read < 0) {
        loadProblems.setSize(0);
        Problem(FormatString("Config file \"%s\" cannot be read, is not a regular file or is larger than any configuration file; it is not used", path));
        FlushProblems();
        return -1;
    }
    return LoadText(context, false, bytes.data, static_cast<int>(bytes.count), path) ? 1 : -1;
}

void NConfigFile::LoadContextFromResource(NHashedString const& context, char const* path) {
    if (path == nullptr) return;
    NStreamMgr* const streams = NStreamMgr::GetInstance();
    int const size = streams->GetFileSize(path, NStreamMgr::kLookInSources);
    if (size < 0) return;
    // Checked ahead of ReadFile so that no buffer is made for an oversized resource.
    if (size > kMaxFileSize) {
        loadProblems.setSize(0);
        Problem(FormatString("Config file \"%s\" is larger than any configuration file; it is not used", path));
        FlushProblems();
        return;
    }
    char* buffer = nullptr;
    int read = -1;
    if (!streams->ReadFile(path, &buffer, &read, NStreamMgr::kLookInSources, true)) return;
    LoadText(context, false, buffer, read, path);
    // The buffer belongs to this method once ReadFile succeeds, and LoadText does not keep it, so
    // it is freed whether or not the text was used.
    delete[] buffer;
}

// Writes each typed variable, changed or not, in stored order, so the file also shows a player the
// settings still at their defaults.
void NConfigFile::WriteContextText(NHashedString const& context, NString& out) {
    Context* const c = GetContext(context);
    for (uint32_t s = 0; s < c->count; ++s) {
        ConfigVariableSet const& set = (*c)[s];
        // A blank line parts a section from the one before, hence none at the top of the file. The
        // section with the empty name has no header line.
        if (set.name != NHashedString()) out += FormatString("%s[%s]\r\n", s == 0 ? "" : "\r\n", NameText(set.name));
        for (uint32_t i = 0; i < set.variables.count; ++i) {
            ConfigVariable const& v = set.variables[i];
            char const* const name = NameText(v.name);
            switch (v.type) {
                case kConfigTypeInt:
                    out += FormatString("%s: %d\r\n", name, v.value.i);
                    break;
                case kConfigTypeFloat:
                    // %f writes six decimals, the precision ClampNumber allows for when the value
                    // is read back: 0.12345678 is saved as 0.123457.
                    out += FormatString("%s: %f\r\n", name, static_cast<double>(v.value.f));
                    break;
                case kConfigTypeBool:
                    out += FormatString("%s: %s\r\n", name, v.value.b != 0 ? "true" : "false");
                    break;
                case kConfigTypeHashedString:
                    out += FormatString("%s: %s\r\n", name, CaseInsensitiveText(v.value.h));
                    break;
                case kConfigTypeVec4:
                    out += FormatString("%s: %f, %f, %f, %f\r\n", name, static_cast<double>(v.value.v[0]), static_cast<double>(v.value.v[1]),
                                        static_cast<double>(v.value.v[2]), static_cast<double>(v.value.v[3]));
                    break;
                default:
                    break;  // untyped lookups are not settings
            }
        }
    }
}

bool NConfigFile::SaveContextToFile(NHashedString const& context, char const* path) {
    if (path == nullptr) return false;
    // Compares the path text as given, so the protection holds for saves that use the same
    // spelling as the load.
    if (refusedFilePath.length > 0 && refusedFilePath == path) {
        LogFailure(FormatString("Config file \"%s\" not saved: the refused file there could not be kept", path));
        return false;
    }
    NString text;
    // The full text is built in memory before the file is touched, and the atomic write then
    // replaces the old file as a whole.
    WriteContextText(context, text);
    return WriteFileAtomically(NString(path), text);
}

// Saves the context with the empty name, whichever context is current.
bool NConfigFile::SaveToFile(char const* path) { return SaveContextToFile(NHashedString(), path); }

// ---- Listing --------------------------------------------------------------------------------------

void NConfigFile::DescribeVariable(NHashedString const& section, NHashedString const& name, NString& out, bool withSection) {
    // Replaces what out held. A changed value is marked with a star and followed by its default,
    // for example "Sound.Volume: 0.500000* (default: 1.000000)"; an entry without a type yields
    // the prefix alone.
    out = withSection ? FormatString("%s.", NameText(section)) : NString("    ");
    ConfigVariable const& v = *GetVariable(section, name);
    char const* const n = NameText(v.name);
    bool const changed = v.Changed();
    switch (v.type) {
        case kConfigTypeInt:
            out += FormatString("%s: %d", n, v.value.i);
            if (changed) out += FormatString("* (default: %d)", v.defaultValue.i);
            break;
        case kConfigTypeFloat:
            out += FormatString("%s: %f", n, static_cast<double>(v.value.f));
            if (changed) out += FormatString("* (default: %f)", static_cast<double>(v.defaultValue.f));
            break;
        case kConfigTypeBool:
            out += FormatString("%s: %s", n, v.value.b != 0 ? "true" : "false");
            if (changed) out += FormatString("* (default: %s)", v.defaultValue.b != 0 ? "true" : "false");
            break;
        case kConfigTypeHashedString:
            out += FormatString("%s: %s", n, NameText(NHashedString::FromValue(v.value.h)));
            if (changed) out += FormatString("* (default: %s)", NameText(NHashedString::FromValue(v.defaultValue.h)));
            break;
        case kConfigTypeVec4:
            out += FormatString("%s: %f,%f,%f,%f", n, static_cast<double>(v.value.v[0]), static_cast<double>(v.value.v[1]),
                                static_cast<double>(v.value.v[2]), static_cast<double>(v.value.v[3]));
            if (changed) {
                out += FormatString("* (default: %f,%f,%f,%f)", static_cast<double>(v.defaultValue.v[0]), static_cast<double>(v.defaultValue.v[1]),
                                    static_cast<double>(v.defaultValue.v[2]), static_cast<double>(v.defaultValue.v[3]));
            }
            break;
        default:
            break;
    }
}

// Appends to out without clearing it, one line for each entry in stored order. An unknown section
// adds no lines.
void NConfigFile::ListSection(NHashedString const& section, NUtilVector<NString>& out) {
    for (uint32_t i = 0;; ++i) {
        ConfigVariableSet* const set = GetSection(section);
        if (i >= set->variables.count) break;
        NHashedString const name = set->variables[i].name;
        NString line;
        DescribeVariable(section, name, line, false);
        out.push(line);
    }
}

void NConfigFile::ListSections(NUtilVector<NString>& out) {
    Context* const c = GetContext(currentContext);
    for (uint32_t s = 0; s < c->count; ++s) out.push(FormatString("    %s", NameText((*c)[s].name)));
}

// Walks the current context and appends the entries whose Changed() is true, with the section in
// front because the lines come from different sections.
void NConfigFile::ListChanged(NUtilVector<NString>& out) {
    for (uint32_t s = 0;; ++s) {
        Context* const c = GetContext(currentContext);
        if (s >= c->count) break;
        NHashedString const section = (*c)[s].name;
        for (uint32_t i = 0;; ++i) {
            ConfigVariableSet* const set = GetSection(section);
            if (i >= set->variables.count) break;
            if (!set->variables[i].Changed()) continue;
            NHashedString const name = set->variables[i].name;
            NString line;
            DescribeVariable(section, name, line, true);
            out.push(line);
        }
    }
}

// ---- Contexts -------------------------------------------------------------------------------------

void NConfigFile::SetCurrentContext(NHashedString const& name) { currentContext = name; }

NHashedString NConfigFile::GetCurrentContext() const { return currentContext; }

void NConfigFile::CopySections(NHashedString const& from, NHashedString const& to, NUtilVector<NHashedString> const& sections, bool reset) {
    // Both contexts are looked up once before the loop starts, so that they are in the table
    // before a pointer into either is held.
    GetContext(from);
    GetContext(to);
    for (uint32_t n = 0; n < sections.count; ++n) {
        NHashedString const sectionName = sections[n];
        for (uint32_t s = 0;; ++s) {
            Context* const source = GetContext(from);
            if (s >= source->count) break;
            if ((*source)[s].name != sectionName) continue;
            // A copy first: source and target may be one context, and appending moves its sections.
            ConfigVariableSet const copy = (*source)[s];
            Context* const target = GetContext(to);
            ConfigVariableSet* set = FindSection(target, sectionName);
            if (set != nullptr) {
                // The target's variables are replaced as a whole, not merged by name: entries only
                // the target had are gone, and types, ranges and callbacks come along with the
                // values.
                set->variables = copy.variables;
            } else {
                target->push(copy);
                set = &(*target)[target->count - 1];
            }
            // Resetting happens on the target after the copy, so the source keeps its values. With
            // from and to the same, the call amounts to resetting those sections in place.
            if (reset) {
                for (uint32_t i = 0; i < set->variables.count; ++i) set->variables[i].ResetToDefault();
            }
            // Callbacks run only when the target is the context with the empty name, and only
            // after the section is complete, so they do not see it half copied or not yet reset.
            if (to == NHashedString()) {
                for (uint32_t i = 0;; ++i) {
                    // FindSection with the target is used instead of GetSection, which would look
                    // in the current context. A callback may also have removed the section, hence
                    // the null test.
                    ConfigVariableSet* const notified = FindSection(GetContext(to), sectionName);
                    if (notified == nullptr || i >= notified->variables.count) break;
                    NotifyChanged(&notified->variables[i]);
                }
            }
        }
    }
}

// Replaces the target's whole content, so sections only it had are lost, and runs no callbacks.
void NConfigFile::CopyContext(NHashedString const& from, NHashedString const& to) {
    if (from == to) return;
    // Copied by value first: looking up the target may add it to the table and move the source
    // that a pointer would refer to.
    Context const copy = *GetContext(from);
    *GetContext(to) = copy;
}

// Pointers to the context's sections and variables are no longer valid after this, and
// currentContext is not changed even if it names the removed context.
void NConfigFile::RemoveContext(NHashedString const& name) { contexts.remove(name); }
