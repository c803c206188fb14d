/*
 * Checks a store of typed settings grouped by section and by context: registering, looking up,
 * converting text, holding values to ranges, loading, saving, deferring callbacks and copying
 * presets. The fixture gives a test a new store, a temporary folder and zeroed call counters, and
 * destroys the singletons afterwards, so entries do not carry over. Settings are registered first,
 * since a load drops keys it does not know; text or files then go in, and the result is read back
 * through getters, raw entries, saved bytes or callback counts. Callbacks are plain function
 * pointers without captures, so what they record lives in file globals.
 */
#include "NConfigFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <iterator>
#include <string>

#include "NAtomicFile.h"
#include "NStreamMgr.h"
#include "support/TestFiles.h"

namespace {

// Counts calls of the test callbacks.
int sCallsA = 0;
int sCallsB = 0;
void CallbackA() { ++sCallsA; }
void CallbackB() { ++sCallsB; }

// One empty name plays three parts below: the section of settings without a header, the main
// context, and the answer for an index out of range.
NHashedString const kNone;

// Tests may keep pointers from the store only until they add entries to the same section or
// destroy the singleton. A test that restarts the store must fetch `config` again.
class ConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        sCallsA = 0;
        sCallsB = 0;
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, which
        // therefore must not rely on `config` being set.
        ASSERT_TRUE(temp.IsValid());
        folder = temp.Path();
        path = temp.Join("Config.ini");
        config = NConfigFile::GetInstance();
    }
    void TearDown() override {
        // Cleared here and not in the test, because a fatal assertion can leave a test early and
        // the hook would then make saves fail in the tests after it.
        SetAtomicFileFaultHook(nullptr);
        NConfigFile::DestroyInstance();
        NStreamMgr::DestroyInstance();
    }
    // The length is passed explicitly, so the text reaches the store whole and not just up to a
    // first zero byte.
    bool Load(std::string const& text) { return config->LoadFromText(text.data(), static_cast<int>(text.size()), "test"); }
    // Writes one context in the saved form, without touching the disk. With no argument it is the
    // main context, so a test can compare the exact bytes a save would give.
    std::string Text(NHashedString const& context = NHashedString()) {
        NString out;
        config->WriteContextText(context, out);
        return std::string(out.text, out.length);
    }
    TempFolder temp{"vork_config"};
    std::string folder;
    // Only a name at first: nothing exists there until a test writes it or the store does, which
    // the tests for missing files depend on.
    std::string path;
    NConfigFile* config = nullptr;
};

// One setting of each type, two of them with a callback, so the count of two shows that a null
// callback is accepted and that registering counts as a change.
TEST_F(ConfigFileTest, RegistrationStoresDefaultTypeAndCallbackAndNotifies) {
    config->RegisterInt("S", "I", 640, &CallbackA);
    config->RegisterFloat("S", "F", 1.5f, nullptr);
    config->RegisterBool("S", "B", true, &CallbackA);
    config->RegisterHashedString("S", "H", NHashedString("Hello"), nullptr);
    config->RegisterVec4("S", "V", NVec4(1, 2, 3, 4), nullptr);
    EXPECT_EQ(sCallsA, 2);  // registration notifies
    EXPECT_EQ(config->GetInt("S", "I"), 640);
    EXPECT_EQ(config->GetDefaultInt("S", "I"), 640);
    EXPECT_FLOAT_EQ(config->GetFloat("S", "F"), 1.5f);
    EXPECT_TRUE(config->GetBool("S", "B"));
    // Hashed strings compare without case, so "Hello" as registered equals "hello" here.
    EXPECT_EQ(config->GetHashedString("S", "H"), NHashedString("hello"));
    EXPECT_EQ(config->GetVec4("S", "V"), NVec4(1, 2, 3, 4));
    EXPECT_EQ(config->GetVariableType("S", "V"), kConfigTypeVec4);
    ConfigVariable* const b = config->GetVariable("S", "B");
    // Comparing the whole word, not just `value.b`, also shows that the bytes behind the bool are
    // zero.
    EXPECT_EQ(b->value.words[0], 1u);  // a bool is the first byte of word 0
    EXPECT_FALSE(b->ranged);
    EXPECT_EQ(config->GetVariableCount("S"), 5);
    EXPECT_EQ(config->GetVariableName("S", 4), NHashedString("V"));
    // Five entries have the indices 0 to 4, so 5 is the first one past the end; it gives the empty
    // name, as a negative index does.
    EXPECT_EQ(config->GetVariableName("S", 5), kNone);
    EXPECT_EQ(config->GetVariableName("S", -1), kNone);
}

TEST_F(ConfigFileTest, ALookupOfAnUnregisteredNameAppendsAnUntypedEntryThatHidesALaterRegistration) {
    // Even this question goes through the appending lookup: the answer is false, yet the section
    // holds one entry afterwards.
    EXPECT_FALSE(config->IsVariableRegistered("S", "X"));
    EXPECT_EQ(config->GetVariableCount("S"), 1);
    // Registering does not take over the untyped entry; it adds a second one of the same name
    // behind it, at index 1.
    config->RegisterInt("S", "X", 7, nullptr);
    EXPECT_EQ(config->GetVariableType("S", "X"), kConfigTypeNone);  // the first entry wins
    // The getter stops at the first entry of the name, the untyped one, so it gives 0 and not the
    // registered 7.
    EXPECT_EQ(config->GetInt("S", "X"), 0);
    EXPECT_TRUE(config->SetVariableFromText("S", "X", "9"));  // but setting from text reaches both
    // Read by index, because a lookup by name would stop at entry 0 again.
    EXPECT_EQ(config->GetSection("S")->variables[1].value.i, 9);
    // The untyped entry is no setting: it is not saved.
    EXPECT_EQ(Text(), "[S]\r\nX: 9\r\n");
}

TEST_F(ConfigFileTest, SectionsAreCreatedInFirstUseOrderAndOutOfRangeIndicesGiveTheNullName) {
    config->GetSection("B");
    config->GetSection("A");
    // Asking again for a known name finds the section made before, so the count stays at two and B
    // keeps index 0.
    config->GetSection("B");
    EXPECT_EQ(config->GetSectionCount(), 2);
    EXPECT_EQ(config->GetSectionName(0), NHashedString("B"));
    EXPECT_EQ(config->GetSectionName(1), NHashedString("A"));
    EXPECT_EQ(config->GetSectionName(2), kNone);
    EXPECT_EQ(config->GetSectionName(-1), kNone);
}

TEST_F(ConfigFileTest, RangesAreStoredAsFloatsAndReadingOneMarksTheVariableRanged) {
    config->RegisterFloat("Video", "Brightness", 0.25f, nullptr);
    config->SetVariableRange("Video", "Brightness", 0.05f, -1.0f, 1.0f);
    ConfigVariable* const v = config->GetVariable("Video", "Brightness");
    EXPECT_TRUE(v->ranged);
    // A range is kept in full-size values, but only word 0 carries the float; the words behind it
    // stay zero.
    EXPECT_EQ(v->step.words[1], 0u);
    float step, lo, hi, def, cur;
    config->RegisterInt("Video", "Plain", 3, nullptr);
    config->GetVariableRange("Video", "Brightness", step, lo, hi, def, cur);
    EXPECT_FLOAT_EQ(step, 0.05f);
    EXPECT_FLOAT_EQ(lo, -1.0f);
    EXPECT_FLOAT_EQ(hi, 1.0f);
    EXPECT_FLOAT_EQ(def, 0.25f);
    EXPECT_FLOAT_EQ(cur, 0.25f);
    // "Plain" was given no range, so both ends come back as 0. The query still sets `ranged`, so
    // the flag alone does not prove that a range was set; loading has to tell an all-zero range
    // apart.
    config->GetVariableRange("Video", "Plain", step, lo, hi, def, cur);
    EXPECT_TRUE(config->GetVariable("Video", "Plain")->ranged);
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 0.0f);
}

TEST_F(ConfigFileTest, SaveWritesSectionsInCreationOrderWithCRLFAndSixDecimals) {
    config->RegisterInt("S", "W", 640, nullptr);
    config->RegisterFloat("S", "G", 1.0f, nullptr);
    config->RegisterVec4("U", "T", NVec4(1, 1, 1, 1), nullptr);
    // The sections are separated by an empty line, with none after the last one. The vector's
    // components are joined by a comma and a space, unlike in the console form.
    EXPECT_EQ(Text(), "[S]\r\nW: 640\r\nG: 1.000000\r\n\r\n[U]\r\nT: 1.000000, 1.000000, 1.000000, 1.000000\r\n");
    ASSERT_TRUE(config->SaveToFile(path.c_str()));
    EXPECT_EQ(ReadFileBytes(path), Text());
}

// The empty line belongs to the header after it: it is written before a header that has text above
// it, not after each section.
TEST_F(ConfigFileTest, TheNullSectionComesWithoutHeaderAtItsPlaceInTheOrder) {
    config->RegisterBool(kNone, "B", false, nullptr);
    config->RegisterHashedString(kNone, "L", NHashedString("English"), nullptr);
    config->RegisterInt("S", "I", -3, nullptr);
    EXPECT_EQ(Text(), "B: false\r\nL: English\r\n\r\n[S]\r\nI: -3\r\n");
    // The order is fixed when a section is first used, so trying the opposite order takes a new
    // store.
    NConfigFile::DestroyInstance();
    config = NConfigFile::GetInstance();
    // Created after another section, its lines follow that section's directly.
    config->RegisterInt("S", "I", 1, nullptr);
    config->RegisterBool(kNone, "B", true, nullptr);
    config->GetSection("Empty");
    EXPECT_EQ(Text(), "[S]\r\nI: 1\r\nB: true\r\n\r\n[Empty]\r\n");
}

TEST_F(ConfigFileTest, LoadingMatchesNamesWithoutCaseAndNotifiesOnce) {
    config->RegisterBool("Video", "B", false, &CallbackA);
    // Registering already called the callback once; without this reset the count after the load
    // would be 2.
    sCallsA = 0;
    EXPECT_TRUE(Load("[video]\r\nb: TRUE\r\n"));
    EXPECT_TRUE(config->GetBool("Video", "B"));
    EXPECT_EQ(sCallsA, 1);
    EXPECT_EQ(config->loadProblems.count, 0u);
}

// In the main context the words "def" and "default", in either case, stand for the registered
// default. A named context does not take them, neither from a call nor from a file.
TEST_F(ConfigFileTest, DefResetsAndNotifiesButNotInANamedContext) {
    config->RegisterBool("S", "B", true, &CallbackA);
    for (char const* text : {"def", "DEFAULT"}) {
        // Written straight into the entry, so nothing is notified and the value differs from the
        // default; only a real reset can bring back true.
        config->GetVariable("S", "B")->value.b = 0;
        sCallsA = 0;
        EXPECT_TRUE(Load(std::string("[S]\nB: ") + text + "\n"));
        EXPECT_TRUE(config->GetBool("S", "B")) << text;
        EXPECT_EQ(sCallsA, 1) << text;
    }
    NHashedString const preset("Preset");
    config->CopyContext(kNone, preset);
    // The copy starts out equal to the default, true. Setting it to 0 makes a wrongly applied
    // reset visible.
    config->GetContextSection(preset, "S")->variables[0].value.b = 0;
    EXPECT_FALSE(config->SetContextVariableFromText(preset, "S", "B", "default"));
    WriteFileBytes(path, "[S]\r\nB: def\r\n");
    sCallsA = 0;
    config->LoadContextFromFile(preset, path.c_str());
    EXPECT_EQ(config->GetContextSection(preset, "S")->variables[0].value.b, 0);
    EXPECT_EQ(sCallsA, 0);
}

// ConvertText is the lenient reading, used when a setting is set from text: it takes the leading
// part that fits and gives zero for the rest. "  42abc" becomes 42, and "1,x,3" stops at the x and
// becomes 1, 0, 0, 0. ParseText, tested further down, refuses such input instead.
TEST_F(ConfigFileTest, TextConversionFollowsEachType) {
    struct Case {
        int type;
        char const* text;
        uint32_t w0, w1, w2, w3;
    };
    // Gives the bit pattern of a float, so that the expected values of all types can stand in one
    // table and be compared exactly as words.
    auto f = [](float x) {
        ConfigValue v;
        v.f = x;
        return v.words[0];
    };
    Case const cases[] = {
        {kConfigTypeInt, "  42abc", 42, 0, 0, 0},
        {kConfigTypeInt, "-7", static_cast<uint32_t>(-7), 0, 0, 0},
        {kConfigTypeInt, "abc", 0, 0, 0, 0},
        {kConfigTypeInt, "99999999999", static_cast<uint32_t>(INT_MAX), 0, 0, 0},  // held to the int range, not wrapped
        {kConfigTypeFloat, "2.5x", f(2.5f), 0, 0, 0},
        {kConfigTypeFloat, "x", 0, 0, 0, 0},
        {kConfigTypeBool, "Yes", 1, 0, 0, 0},
        {kConfigTypeBool, "off", 0, 0, 0, 0},
        {kConfigTypeBool, "2", 1, 0, 0, 0},
        {kConfigTypeBool, "maybe", 0, 0, 0, 0},
        {kConfigTypeVec4, "1, 2", f(1), f(2), 0, 0},
        {kConfigTypeVec4, "1,2,3,4", f(1), f(2), f(3), f(4)},
        {kConfigTypeVec4, "x", 0, 0, 0, 0},
        {kConfigTypeVec4, "1,x,3", f(1), 0, 0, 0},
    };
    for (Case const& c : cases) {
        // All four words are compared, which also proves that a type narrower than four words
        // leaves the others zero.
        ConfigValue const v = NConfigFile::ConvertText(c.type, c.text);
        EXPECT_EQ(v.words[0], c.w0) << c.text;
        EXPECT_EQ(v.words[1], c.w1) << c.text;
        EXPECT_EQ(v.words[2], c.w2) << c.text;
        EXPECT_EQ(v.words[3], c.w3) << c.text;
    }
    // Kept out of the table because the expected word is a hash computed by NHashedString; "Mixed"
    // and "mixed" must give the same one.
    EXPECT_EQ(NConfigFile::ConvertText(kConfigTypeHashedString, "Mixed").h, NHashedString("mixed").value);
}

// A range binds values read by a load, not those set by a call: 5 stays 5 here although the range
// ends at 1. The load of such a value is tested further down.
TEST_F(ConfigFileTest, SettingFromTextStoresOutOfRangeValuesUnchanged) {
    config->RegisterFloat("S", "F", 0.5f, &CallbackA);
    config->SetVariableRange("S", "F", 0.1f, 0.0f, 1.0f);
    sCallsA = 0;
    EXPECT_TRUE(config->SetVariableFromText("S", "F", "5"));
    EXPECT_FLOAT_EQ(config->GetFloat("S", "F"), 5.0f);
    EXPECT_EQ(sCallsA, 1);
    // An unknown name is reported by the return value, for setting as well as for resetting.
    EXPECT_FALSE(config->SetVariableFromText("S", "Missing", "1"));
    EXPECT_FALSE(config->ResetVariable("S", "Missing"));
}

// Registering a name twice makes two entries, each with its own default and callback. A set writes
// to both and notifies both; a reset gives each its own default back, here 1 and 2.
TEST_F(ConfigFileTest, SettingFromTextReachesEveryEntryOfTheName) {
    config->RegisterInt("S", "N", 1, &CallbackA);
    config->RegisterInt("S", "N", 2, &CallbackB);
    sCallsA = sCallsB = 0;
    EXPECT_TRUE(config->SetVariableFromText("S", "N", "5"));
    EXPECT_EQ(config->GetSection("S")->variables[0].value.i, 5);
    EXPECT_EQ(config->GetSection("S")->variables[1].value.i, 5);
    EXPECT_EQ(sCallsA, 1);
    EXPECT_EQ(sCallsB, 1);
    EXPECT_TRUE(config->ResetVariable("S", "N"));
    EXPECT_EQ(config->GetSection("S")->variables[0].value.i, 1);
    EXPECT_EQ(config->GetSection("S")->variables[1].value.i, 2);
}

// A callback that adds entries while the store walks the section: the walk must not read moved memory.
void GrowSection() {
    // Looking up the unregistered names "0" to "7" appends eight entries the first time, which can
    // move the section's storage. A second call finds them all and adds nothing.
    NConfigFile* const c = NConfigFile::GetInstance();
    for (int i = 0; i < 8; ++i) c->GetVariable("S", NHashedString(std::to_string(i).c_str()));
    ++sCallsA;
}

TEST_F(ConfigFileTest, CallbacksThatGrowTheSectionDuringASetAreSafe) {
    config->RegisterInt("S", "N", 1, nullptr);
    // The callback is attached after registering, since registering would call it at once and put
    // "0" to "7" between the two entries named N. The second N has to end up at index 1, where the
    // lines below look for it.
    config->GetVariable("S", "N")->callback = &GrowSection;
    config->RegisterInt("S", "N", 2, nullptr);
    // Reached by index, because a lookup of "N" gives the first entry.
    config->GetSection("S")->variables[1].callback = &GrowSection;
    EXPECT_TRUE(config->SetVariableFromText("S", "N", "3"));
    EXPECT_EQ(sCallsA, 2);
    // The first callback has grown the section from 2 to 10 entries by the time the second N is
    // handled; its value of 3 shows that the walk still reached the right entry.
    EXPECT_EQ(config->GetSection("S")->variables[1].value.i, 3);
    // The reset walks the same section with the same callbacks, now over the untyped entries as
    // well, and must still give the second N its own default.
    config->ResetSection("S");
    EXPECT_EQ(config->GetSection("S")->variables[1].value.i, 2);
}

TEST_F(ConfigFileTest, DeferredCallbacksRunOnceEachInQueueOrderWhenDeferralEnds) {
    // Turned on before registering, so that the notifications raised by registering are queued
    // instead of run.
    config->SetDeferCallbacks(true);
    config->RegisterInt("S", "A", 0, &CallbackA);
    config->RegisterInt("S", "B", 0, &CallbackA);  // shared callback: queued twice
    config->RegisterInt("S", "C", 0, &CallbackB);
    EXPECT_EQ(sCallsA + sCallsB, 0);
    // The queue holds one place for each notification and does not merge equal callbacks: A and B
    // share one function and still take two places.
    ASSERT_EQ(config->deferredCallbacks.count, 3u);
    config->SetDeferCallbacks(true);  // turning it on again only stores the flag
    EXPECT_EQ(config->deferredCallbacks.count, 3u);
    // Turning deferral off is what empties the queue: CallbackA runs for A and for B, CallbackB
    // for C.
    config->SetDeferCallbacks(false);
    EXPECT_EQ(sCallsA, 2);
    EXPECT_EQ(sCallsB, 1);
    EXPECT_EQ(config->deferredCallbacks.count, 0u);
    config->SetVariableFromText("S", "C", "1");  // no longer deferred
    EXPECT_EQ(sCallsB, 2);
}

// A queued callback that raises a notification and itself ends deferral, as applying video options does.
std::string sOrder;
// Run from within the emptying of the queue. The notification for Y is queued behind X and the
// first Y, as deferral still holds at that moment; the nested end of deferral then runs what is
// left of the queue, without R itself.
void RaiseAndEndDeferral() {
    sOrder += "R";
    NConfigFile* const c = NConfigFile::GetInstance();
    ConfigVariable::NotifyChanged(c->GetVariable("S", "Y"));
    c->SetDeferCallbacks(true);
    c->SetDeferCallbacks(false);
}
void MarkX() { sOrder += "x"; }
void MarkY() { sOrder += "y"; }

TEST_F(ConfigFileTest, ACallbackEndingDeferralCarriesOnWithTheQueueInsteadOfRerunningIt) {
    // The fixture resets only the two counters, so this string has to be cleared by the test that
    // uses it.
    sOrder.clear();
    config->SetDeferCallbacks(true);
    config->RegisterInt("S", "R", 0, &RaiseAndEndDeferral);
    config->RegisterInt("S", "X", 0, &MarkX);
    config->RegisterInt("S", "Y", 0, &MarkY);
    config->SetDeferCallbacks(false);
    // The queue is R, X, Y. R adds a second Y and ends deferral, which runs X, Y, Y; the outer
    // call then finds nothing left. Running Y at once would give "Ryxy", and starting the queue
    // over would repeat the R.
    EXPECT_EQ(sOrder, "Rxyy");
    EXPECT_FALSE(config->deferCallbacks);
    EXPECT_EQ(config->deferredCallbacks.count, 0u);
}

// The load creates the section but not the key in it, so the saved text has the header alone. It
// comes after [S], which registration had created first, although the file names it before.
TEST_F(ConfigFileTest, AnUnknownSectionWithALineIsKeptAsAnEmptySection) {
    config->RegisterInt("S", "I", 1, nullptr);
    EXPECT_TRUE(Load("[Extra]\r\na: 1\r\n[S]\r\nI: 2\r\n"));
    EXPECT_EQ(config->GetInt("S", "I"), 2);
    EXPECT_EQ(Text(), "[S]\r\nI: 2\r\n\r\n[Extra]\r\n");
}

TEST_F(ConfigFileTest, ALaterLineOverridesAnEarlierOneAndUnknownKeysAreIgnored) {
    config->RegisterInt("S", "I", 1, nullptr);
    // Both ":" and "=" separate a name from its value, and a bare line feed ends a line as well as
    // CRLF does.
    EXPECT_TRUE(Load("[S]\nI: 2\nNope: 4\nI = 3\n"));
    EXPECT_EQ(config->GetInt("S", "I"), 3);
    // Unlike a lookup by name, a load does not append an entry for a key it does not know, so
    // "Nope" leaves the count at 1.
    EXPECT_EQ(config->GetVariableCount("S"), 1);
}

TEST_F(ConfigFileTest, FileValuesOfTheWrongFormTakeTheDefaultWithAProblemLine) {
    config->RegisterInt("S", "I", 640, nullptr);
    config->RegisterFloat("S", "F", 0.5f, nullptr);
    config->RegisterBool("S", "B", true, nullptr);
    config->RegisterVec4("S", "V", NVec4(1, 2, 3, 4), nullptr);
    config->RegisterHashedString("S", "H", NHashedString("x"), nullptr);
    // Four of the five values have the wrong form. None is used in part: 1280.5 does not become
    // 1280, and "1, two" does not replace just the first component. A hashed string takes any
    // text, so H raises no problem.
    EXPECT_TRUE(Load("[S]\nI: 1280.5\nF: loud\nB: maybe\nV: 1, two\nH: any text\n"));
    EXPECT_EQ(config->GetInt("S", "I"), 640);
    EXPECT_FLOAT_EQ(config->GetFloat("S", "F"), 0.5f);
    EXPECT_TRUE(config->GetBool("S", "B"));
    EXPECT_EQ(config->GetVec4("S", "V"), NVec4(1, 2, 3, 4));
    EXPECT_EQ(config->GetHashedString("S", "H"), NHashedString("any text"));
    ASSERT_EQ(config->loadProblems.count, 4u);
    EXPECT_NE(config->loadProblems[0].Find("S.I"), -1);
    EXPECT_NE(config->loadProblems[0].Find("1280.5"), -1);
    // Another value for a variable that already holds a changed one also falls back to the default.
    config->GetVariable("S", "F")->value.f = 0.9f;
    // The fallback is the registered 0.5, not the 0.9 the variable holds just before the load.
    EXPECT_TRUE(Load("[S]\nF: nan\n"));
    EXPECT_FLOAT_EQ(config->GetFloat("S", "F"), 0.5f);
}

TEST_F(ConfigFileTest, ProblemLinesNameASettingWithoutASectionByItsNameAlone) {
    config->RegisterFloat(kNone, "TransitionSpeed", 1.0f, nullptr);
    config->SetVariableRange(kNone, "TransitionSpeed", 0.1f, 0.0f, 4.0f);
    config->RegisterBool(kNone, "ShowPlayTime", false, nullptr);
    // Two different kinds of mistake: 1e30 is a proper float, only too large, so it is held to the
    // range's end of 4; 17 is no form of a bool, so the default false is used.
    EXPECT_TRUE(Load("TransitionSpeed: 1e30\nShowPlayTime: 17\n"));
    ASSERT_EQ(config->loadProblems.count, 2u);
    for (uint32_t i = 0; i < config->loadProblems.count; ++i) {
        NString const& line = config->loadProblems[i];
        EXPECT_EQ(line.Find("NULL"), -1) << line.text;
        // The quote, colon and space in front of the name are part of the search, so that a
        // section name or a dot before the setting would make it fail.
        EXPECT_NE(line.Find(i == 0 ? "\": TransitionSpeed = 1e+30 is outside 0 to 4; using 4" : "\": ShowPlayTime = \"17\""), -1) << line.text;
    }
    EXPECT_FLOAT_EQ(config->GetFloat(kNone, "TransitionSpeed"), 4.0f);
    EXPECT_FALSE(config->GetBool(kNone, "ShowPlayTime"));
}

// ParseText reads a value from a file and reports whether the whole text fits the type. It refuses
// what ConvertText would bend into shape: "6x", an int beyond the int range, or 1e99, which no
// float can hold. Blanks around a value are allowed, and a vector may have fewer than four
// components but no trailing comma.
TEST_F(ConfigFileTest, StrictReadingOfFileValues) {
    struct Case {
        int type;
        char const* text;
        bool valid;
    };
    Case const cases[] = {
        {kConfigTypeInt, "640", true},         {kConfigTypeInt, " -3 ", true},       {kConfigTypeInt, "", false},
        {kConfigTypeInt, "6x", false},         {kConfigTypeInt, "99999999999", false}, {kConfigTypeFloat, "0.25", true},
        {kConfigTypeFloat, "1e3", true},       {kConfigTypeFloat, "inf", false},     {kConfigTypeFloat, "nan", false},
        {kConfigTypeFloat, "1e99", false},     {kConfigTypeFloat, "0.5.1", false},   {kConfigTypeBool, "TRUE", true},
        {kConfigTypeBool, "n", true},          {kConfigTypeBool, "0", true},         {kConfigTypeBool, "tru", false},
        // Only the listed words and 1 or 0: any other number or a longer phrase is a slip, not a yes.
        {kConfigTypeBool, "1", true},          {kConfigTypeBool, " On ", true},      {kConfigTypeBool, "17", false},
        {kConfigTypeBool, "-1", false},        {kConfigTypeBool, "yes please", false}, {kConfigTypeBool, "maybe", false},
        {kConfigTypeVec4, "1", true},          {kConfigTypeVec4, "1, 2, 3, 4", true}, {kConfigTypeVec4, "1,2,3,4,5", false},
        {kConfigTypeVec4, "1,", false},        {kConfigTypeVec4, "1 2", false},      {kConfigTypeHashedString, "", true},
        {kConfigTypeNone, "1", false},
    };
    for (Case const& c : cases) {
        ConfigValue v;
        // A marker in the output shows whether a refused text has written anything; callers can
        // keep their old value when ParseText gives false.
        v.words[0] = 0xDEADBEEF;
        EXPECT_EQ(NConfigFile::ParseText(c.type, c.text, v), c.valid) << c.type << " " << c.text;
        if (!c.valid) {
            EXPECT_EQ(v.words[0], 0xDEADBEEFu) << c.text;  // left alone
        }
    }
}

TEST_F(ConfigFileTest, FileValuesOutsideARangeAreHeldToItWithAProblemLine) {
    config->RegisterFloat("Audio", "Volume", 0.7f, &CallbackA);
    config->SetVariableRange("Audio", "Volume", 0.05f, 0.0f, 1.0f);
    config->RegisterInt("Audio", "Level", 2, nullptr);
    // The ends are no whole numbers on purpose: an int must stay inside the range, so they are
    // taken inwards, 0.5 up to 1 and 4.5 down to 4.
    config->SetVariableRange("Audio", "Level", 1.0f, 0.5f, 4.5f);
    config->RegisterFloat("Audio", "Free", 0.0f, nullptr);  // no range: anything goes
    sCallsA = 0;
    // Volume goes from 3 to 1 and Level from -9 to 1, which makes the two problem lines; Free has
    // no range and keeps 300.
    EXPECT_TRUE(Load("[Audio]\nVolume: 3\nLevel: -9\nFree: 300\n"));
    EXPECT_FLOAT_EQ(config->GetFloat("Audio", "Volume"), 1.0f);
    EXPECT_EQ(config->GetInt("Audio", "Level"), 1);
    EXPECT_FLOAT_EQ(config->GetFloat("Audio", "Free"), 300.0f);
    EXPECT_EQ(sCallsA, 1);
    EXPECT_EQ(config->loadProblems.count, 2u);
    EXPECT_TRUE(Load("[Audio]\nVolume: -0.5\nLevel: 99\n"));
    EXPECT_FLOAT_EQ(config->GetFloat("Audio", "Volume"), 0.0f);
    EXPECT_EQ(config->GetInt("Audio", "Level"), 4);
    // Four numbers (colours) are held component by component, the warning naming the setting.
    config->RegisterVec4("CRT", "PersColor", NVec4(1.0f, 0.95f, 0.9f, 0.0f), nullptr);
    config->SetVariableRange("CRT", "PersColor", 0.02f, 0.0f, 1.0f);
    // 1e38 still fits in a float, so the text is valid and goes on to the range check: 1e38
    // becomes 1, -1e38 becomes 0, and the two components inside the range stay. The whole vector
    // gives one problem line, not one for each component.
    EXPECT_TRUE(Load("[CRT]\nPersColor: 1e38, 0.5, -1e38, 1\n"));
    EXPECT_EQ(config->GetVec4("CRT", "PersColor"), NVec4(1.0f, 0.5f, 0.0f, 1.0f));
    ASSERT_EQ(config->loadProblems.count, 1u);
    EXPECT_NE(config->loadProblems[0].Find("CRT.PersColor"), -1) << config->loadProblems[0].text;
    EXPECT_NE(config->loadProblems[0].Find("using 1, 0.5, 0, 1"), -1) << config->loadProblems[0].text;
    EXPECT_TRUE(Load("[CRT]\nPersColor: 0.25, 0.5, 0.75, 1\n"));
    // The list describes the latest load only: the line from the load before is gone.
    EXPECT_EQ(config->loadProblems.count, 0u);
    // A range's end written back with the file's six decimals reads a rounding beyond it: held to it again,
    // but no mistake to warn of at every start.
    config->RegisterFloat("NTSC", "Tint", 5.1831856f, nullptr);
    config->SetVariableRange("NTSC", "Tint", 0.02f, 4.6831856f, 5.6831856f);
    // This is 5.6831856 rounded to six decimals, about 0.0000004 above the end.
    EXPECT_TRUE(Load("[NTSC]\nTint: 5.683186\n"));
    EXPECT_FLOAT_EQ(config->GetFloat("NTSC", "Tint"), 5.6831856f);
    EXPECT_EQ(config->loadProblems.count, 0u);
    // About 0.000014 above the end, more than rounding to six decimals can cause, so here the
    // warning is due.
    EXPECT_TRUE(Load("[NTSC]\nTint: 5.6832\n"));
    EXPECT_EQ(config->loadProblems.count, 1u);
    // A range that was only asked for (all zeros) does not hold values.
    float s, lo, hi, d, c;
    // The query marks Free as ranged with 0 for both ends. If that counted as a range, the 12
    // below would be held to 0.
    config->GetVariableRange("Audio", "Free", s, lo, hi, d, c);
    EXPECT_TRUE(Load("[Audio]\nFree: 12\n"));
    EXPECT_FLOAT_EQ(config->GetFloat("Audio", "Free"), 12.0f);
}

TEST_F(ConfigFileTest, AMissingFileIsCreatedFromTheCurrentValues) {
    config->RegisterInt("S", "W", 640, nullptr);
    ASSERT_FALSE(PathExists(path));
    config->LoadFromFile(path.c_str());
    EXPECT_EQ(ReadFileBytes(path), "[S]\r\nW: 640\r\n");
}

// A file that is read is written only when the settings are saved: a start that fails after reading it
// (no display, say) leaves it byte for byte, short, out of order and with values held to their ranges.
TEST_F(ConfigFileTest, AFileThatIsReadIsNotWrittenBackByTheLoad) {
    config->RegisterInt("S", "W", 640, nullptr);
    config->RegisterBool("S", "B", false, nullptr);
    config->SetVariableRange("S", "W", 1.0f, 1.0f, 4096.0f);
    // A rewrite would show in several ways: CRLF for the bare line feeds, W ahead of B, 4096 in
    // place of 100000, and the note gone.
    std::string const bytes = "[S]\nB: true\nW: 100000\n; the player's own note\n";
    WriteFileBytes(path, bytes);
    config->LoadFromFile(path.c_str());
    EXPECT_TRUE(config->GetBool("S", "B"));
    EXPECT_EQ(ReadFileBytes(path), bytes);
}

TEST_F(ConfigFileTest, AFileThatIsNotTextIsRefusedWholeAndWrittenAnew) {
    config->RegisterInt("S", "W", 640, &CallbackA);
    config->RegisterBool("S", "B", false, nullptr);
    // The first text needs its length of 24 spelled out: built from the literal alone, the string
    // would end at the zero byte after 17 characters and lose what the case is about.
    std::string const garbage[] = {
        std::string("[S]\r\nW: 1280\r\nB: \0true\r\n", 24),       // a zero byte
        "[S]\r\nW: 1280\r\n\x01\x02\x03\xff\xfe garbage",           // control bytes
        "",                                                          // emptied
        "just some words\r\nno settings at all\r\n",                 // no line is a setting
    };
    // Each refused file is kept, byte for byte, beside those refused before it: the first as ".damaged",
    // the later ones under the next numbered names, none of them replaced.
    auto const keptName = [this](size_t k) { return k == 0 ? path + ".damaged" : path + ".damaged." + std::to_string(k + 1); };
    // The path is not cleaned between rounds, so the kept files pile up: ".damaged", then
    // ".damaged.2" up to ".damaged.4" for the fourth text.
    for (size_t k = 0; k < std::size(garbage); ++k) {
        WriteFileBytes(path, garbage[k]);
        sCallsA = 0;
        config->LoadFromFile(path.c_str());
        // The first two texts hold a well-formed "W: 1280" ahead of the damage. That W stays 640
        // and no callback runs shows that the lines before the damage are not applied either.
        EXPECT_EQ(config->GetInt("S", "W"), 640);
        EXPECT_EQ(sCallsA, 0);
        EXPECT_GE(config->loadProblems.count, 1u);
        EXPECT_EQ(ReadFileBytes(path), "[S]\r\nW: 640\r\nB: false\r\n");
        // Checks the files of earlier rounds again as well, so a later one that overwrote an older
        // one would be noticed.
        for (size_t earlier = 0; earlier <= k; ++earlier) EXPECT_EQ(ReadFileBytes(keptName(earlier)), garbage[earlier]) << k;
    }
}

// Something that is no file where the configuration belongs: read without blocking (a FIFO), refused,
// kept aside under the ".damaged" name as it is, and a regular file written in its place.
TEST_F(ConfigFileTest, AFIFOOrAFolderInPlaceOfTheFileIsKeptAsideUnread) {
    config->RegisterInt("S", "W", 640, nullptr);
    for (bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        // Clears what the round before left behind; otherwise ".damaged" would be taken and the
        // folder would not be kept under the plain name. The error code form does not throw when
        // there is nothing to remove.
        std::filesystem::remove_all(path + ".damaged", ignored);
        // Nobody writes to this FIFO, so an ordinary blocking open for reading would hang the test
        // instead of failing it.
        if (fifo) ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        else ASSERT_TRUE(std::filesystem::create_directory(path));
        config->LoadFromFile(path.c_str());
        EXPECT_EQ(ReadFileBytes(path), "[S]\r\nW: 640\r\n");
        struct stat info;
        // Only the kind of the kept item is checked, with lstat, because opening the FIFO to read
        // it would block.
        ASSERT_EQ(lstat((path + ".damaged").c_str(), &info), 0);
        EXPECT_TRUE(fifo ? S_ISFIFO(info.st_mode) : S_ISDIR(info.st_mode));
    }
}

TEST_F(ConfigFileTest, AnOversizedFileIsRefusedUnreadAndWrittenAnew) {
    config->RegisterInt("S", "W", 640, nullptr);
    std::string big = "[S]\r\nW: 1280\r\n";
    // The filler alone is as long as the limit, so the 14 bytes in front put the file over it,
    // whatever the limit is. The W line is well formed: reading it would give 1280.
    big += std::string(NConfigFile::kMaxFileSize, ';');
    WriteFileBytes(path, big);
    config->LoadFromFile(path.c_str());
    EXPECT_EQ(config->GetInt("S", "W"), 640);
    EXPECT_EQ(ReadFileBytes(path), "[S]\r\nW: 640\r\n");
    EXPECT_EQ(ReadFileBytes(path + ".damaged"), big);
    // The same limit holds for text handed over in memory, reported there by the return value.
    EXPECT_FALSE(config->LoadFromText(big.data(), static_cast<int>(big.size()), "memory"));
}

TEST_F(ConfigFileTest, ATruncatedFileKeepsItsWholeLinesAndDefaultsTheRest) {
    config->RegisterInt("Video", "WidthWindowed", 640, nullptr);
    config->RegisterBool("Video", "Fullscreen", true, nullptr);
    config->RegisterInt("Video", "FXAA", 0, nullptr);
    std::string const full = "[Video]\r\nWidthWindowed: 1280\r\nFullscreen: false\r\nFXAA: 2\r\n";
    // The full text has 58 bytes. 49 cuts off just the FXAA line, 42 ends right after "Fullscreen:
    // " with no value, and 12 ends inside the first name, at "Wid".
    for (size_t cut : {full.size() - 9, full.size() - 16, static_cast<size_t>(12)}) {
        // A new store for each cut, or the 1280 read from a longer cut would still be there for
        // the shorter one.
        NConfigFile::DestroyInstance();
        config = NConfigFile::GetInstance();
        config->RegisterInt("Video", "WidthWindowed", 640, nullptr);
        config->RegisterBool("Video", "Fullscreen", true, nullptr);
        config->RegisterInt("Video", "FXAA", 0, nullptr);
        WriteFileBytes(path, full.substr(0, cut));
        config->LoadFromFile(path.c_str());
        SCOPED_TRACE(full.substr(0, cut));
        EXPECT_EQ(config->GetInt("Video", "FXAA"), 0);
        if (cut > 30) {
            EXPECT_EQ(config->GetInt("Video", "WidthWindowed"), 1280);
        }
    }
}

TEST_F(ConfigFileTest, SavedFileReadsBackTheSameValues) {
    config->RegisterInt("S", "I", 1, nullptr);
    config->RegisterFloat("S", "F", 0.5f, nullptr);
    config->RegisterBool("S", "B", false, nullptr);
    config->RegisterHashedString("T", "H", NHashedString("a"), nullptr);
    config->RegisterVec4("T", "V", NVec4(0, 0, 0, 1), nullptr);
    // Each value is moved off its default, so a setting that fails to read back shows its default
    // and is caught.
    config->SetVariableFromText("S", "I", "-12");
    // The fractions here and in the vector are exact in binary and need at most three decimals, so
    // the six decimals of the file lose nothing.
    config->SetVariableFromText("S", "F", "0.125");
    config->SetVariableFromText("S", "B", "on");
    config->SetVariableFromText("T", "H", "Spanish");
    config->SetVariableFromText("T", "V", "0.25, 0.5, 0.75, 1");
    ASSERT_TRUE(config->SaveToFile(path.c_str()));
    std::string const saved = ReadFileBytes(path);
    NConfigFile::DestroyInstance();
    config = NConfigFile::GetInstance();
    // The same settings in the same order: a load fills only registered settings, and the final
    // comparison of the whole text depends on the order.
    config->RegisterInt("S", "I", 1, nullptr);
    config->RegisterFloat("S", "F", 0.5f, nullptr);
    config->RegisterBool("S", "B", false, nullptr);
    config->RegisterHashedString("T", "H", NHashedString("a"), nullptr);
    config->RegisterVec4("T", "V", NVec4(0, 0, 0, 1), nullptr);
    config->LoadFromFile(path.c_str());
    EXPECT_EQ(config->loadProblems.count, 0u);
    EXPECT_EQ(config->GetInt("S", "I"), -12);
    EXPECT_FLOAT_EQ(config->GetFloat("S", "F"), 0.125f);
    EXPECT_TRUE(config->GetBool("S", "B"));
    EXPECT_EQ(config->GetHashedString("T", "H"), NHashedString("spanish"));
    EXPECT_EQ(config->GetVec4("T", "V"), NVec4(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(Text(), saved);
}

bool sFailRename = false;
// The hook is asked before a step of the atomic write, by name; false makes that step fail. Steps
// other than "rename" pass, so the new content is written before the save breaks off.
bool FailRename(char const* step) { return !(sFailRename && std::string(step) == "rename"); }

TEST_F(ConfigFileTest, AFailedSaveLeavesThePreviousFileWhole) {
    config->RegisterInt("S", "W", 640, nullptr);
    ASSERT_TRUE(config->SaveToFile(path.c_str()));
    config->SetVariableFromText("S", "W", "800");
    sFailRename = true;
    SetAtomicFileFaultHook(FailRename);
    EXPECT_FALSE(config->SaveToFile(path.c_str()));
    // The old value 640 is still in the file, although the store already holds 800, and the check
    // after it shows that no temporary file is left behind.
    EXPECT_EQ(ReadFileBytes(path), "[S]\r\nW: 640\r\n");
    EXPECT_FALSE(AnyPathStartsWith(GetAtomicTempPrefix(path.c_str()).text));
    // Switched off so that the next two saves fail because of their paths, a null one and one in a
    // folder that does not exist, and not because of the hook.
    sFailRename = false;
    EXPECT_FALSE(config->SaveToFile(nullptr));
    EXPECT_FALSE(config->SaveToFile((folder + "/missing/Config.ini").c_str()));
}

// The console form differs from the saved one: vector components are joined by a bare comma, and a
// changed value gets a star and its default. The last argument of DescribeVariable picks the
// prefix, "S." when true and four blanks when false.
TEST_F(ConfigFileTest, DescribeAndListWriteTheConsoleForms) {
    config->RegisterInt("S", "I", 1, nullptr);
    config->RegisterFloat("S", "F", 1.0f, nullptr);
    config->RegisterBool("S", "B", false, nullptr);
    config->RegisterHashedString("S", "H", NHashedString("Alpha"), nullptr);
    config->RegisterVec4("S", "V", NVec4(1, 2, 3, 4), nullptr);
    NString out;
    config->DescribeVariable("S", "I", out, true);
    EXPECT_EQ(out, "S.I: 1");
    config->DescribeVariable("S", "V", out, false);
    EXPECT_EQ(out, "    V: 1.000000,2.000000,3.000000,4.000000");
    // An unknown name gives the indent alone, and the lookup behind it leaves an untyped entry in
    // the section, which the count of six further down includes.
    config->DescribeVariable("S", "Nobody", out, false);
    EXPECT_EQ(out, "    ");
    config->SetVariableFromText("S", "I", "2");
    config->SetVariableFromText("S", "B", "yes");
    config->SetVariableFromText("S", "H", "beta");
    config->SetVariableFromText("S", "V", "0,0,0,0");
    config->GetVariable("S", "F")->value.f = 1.000001f;  // within the tolerance: not changed
    NUtilVector<NString> lines;
    config->ListChanged(lines);
    ASSERT_EQ(lines.count, 4u);
    EXPECT_EQ(lines[0], "S.I: 2* (default: 1)");
    EXPECT_EQ(lines[1], "S.B: true* (default: false)");
    // The default prints as "Alpha", as it was registered: comparing ignores case, but the text
    // keeps it.
    EXPECT_EQ(lines[2], "S.H: beta* (default: Alpha)");
    EXPECT_EQ(lines[3], "S.V: 0.000000,0.000000,0.000000,0.000000* (default: 1.000000,2.000000,3.000000,4.000000)");
    config->GetVariable("S", "F")->value.f = 1.1f;
    lines.setSize(0);
    config->ListChanged(lines);
    EXPECT_EQ(lines[1], "S.F: 1.100000* (default: 1.000000)");
    lines.setSize(0);
    config->ListSections(lines);
    ASSERT_EQ(lines.count, 1u);
    EXPECT_EQ(lines[0], "    S");
    lines.setSize(0);
    config->ListSection("S", lines);
    ASSERT_EQ(lines.count, 6u);  // the lookup of "Nobody" above added an untyped entry
    EXPECT_EQ(lines[1], "    F: 1.100000* (default: 1.000000)");
}

TEST_F(ConfigFileTest, CopySectionsReplacesOrAppendsResetsAndNotifiesTheMainContext) {
    config->RegisterFloat("CRT", "Curve", 0.5f, &CallbackA);
    config->RegisterFloat("CRT", "Glow", 0.1f, &CallbackA);
    config->RegisterFloat("Other", "X", 1.0f, nullptr);
    NHashedString const preset("Preset1");
    NUtilVector<NHashedString> sections;
    sections.push("CRT");
    // No such section exists in the source. The copy skips it without creating it, so the preset
    // ends up with one section and the main context with two.
    sections.push("Missing");
    config->SetVariableFromText("CRT", "Curve", "0.9");
    // The preset takes the current 0.9, not the default 0.5. "Other" is not in the list and stays
    // behind.
    config->CopySections(kNone, preset, sections, false);
    ASSERT_EQ(config->GetContext(preset)->count, 1u);
    EXPECT_FLOAT_EQ(config->GetContextSection(preset, "CRT")->variables[0].value.f, 0.9f);
    // Change the preset, copy it back with reset: the main context is replaced, reset and notified.
    config->SetContextVariableFromText(preset, "CRT", "Glow", "0.3");
    sCallsA = 0;
    // Copying into the main context notifies for both settings of the section, Curve and Glow,
    // although only Glow differs.
    config->CopySections(preset, kNone, sections, false);
    EXPECT_FLOAT_EQ(config->GetFloat("CRT", "Glow"), 0.3f);
    EXPECT_EQ(sCallsA, 2);
    // With the last argument true the copied settings go back to their defaults, so Curve is 0.5
    // and not the preset's 0.9.
    config->CopySections(preset, kNone, sections, true);
    EXPECT_FLOAT_EQ(config->GetFloat("CRT", "Curve"), 0.5f);
    EXPECT_FLOAT_EQ(config->GetFloat("CRT", "Glow"), 0.1f);
    EXPECT_EQ(config->GetSectionCount(), 2);  // replaced in place, nothing appended
    // Copying a context onto itself keeps its sections.
    config->CopySections(preset, preset, sections, false);
    EXPECT_EQ(config->GetContext(preset)->count, 1u);
}

TEST_F(ConfigFileTest, ContextsSaveLoadCopyAndRemove) {
    config->RegisterFloat("CRT", "Curve", 0.5f, &CallbackA);
    NHashedString const user("User1");
    config->CopyContext(kNone, user);
    config->SetContextVariableFromText(user, "CRT", "Curve", "0.75");
    ASSERT_TRUE(config->SaveContextToFile(user, path.c_str()));
    EXPECT_EQ(ReadFileBytes(path), "[CRT]\r\nCurve: 0.750000\r\n");
    config->RemoveContext(user);
    // Asking for a removed context gives an empty one, not a null pointer.
    EXPECT_EQ(config->GetContext(user)->count, 0u);
    // The copy has to come before the load: it supplies the entries that the file's lines are
    // matched against, here with the main context's 0.5.
    config->CopyContext(kNone, user);
    sCallsA = 0;
    config->LoadContextFromFile(user, path.c_str());
    EXPECT_FLOAT_EQ(config->GetContextSection(user, "CRT")->variables[0].value.f, 0.75f);
    EXPECT_FLOAT_EQ(config->GetFloat("CRT", "Curve"), 0.5f);
    EXPECT_EQ(sCallsA, 0);
    // A missing preset file is written from the context.
    std::string const other = folder + "/User2.ini";
    // LoadContextFromFile creates a file that does not exist, from the context's own 0.75 and not
    // from the main context's 0.5.
    config->LoadContextFromFile(user, other.c_str());
    EXPECT_EQ(ReadFileBytes(other), "[CRT]\r\nCurve: 0.750000\r\n");
    // The current context redirects lookups and setting from text.
    config->SetCurrentContext(user);
    EXPECT_EQ(config->GetCurrentContext(), user);
    EXPECT_FLOAT_EQ(config->GetFloat("CRT", "Curve"), 0.75f);
    config->SetCurrentContext(kNone);
    EXPECT_FLOAT_EQ(config->GetFloat("CRT", "Curve"), 0.5f);
}

// ReadContextFile is the read-only counterpart of LoadContextFromFile. Its result tells three
// outcomes apart: 1 for read, 0 for no file there, -1 for refused.
TEST_F(ConfigFileTest, ReadingAContextFileNeverWritesMovesOrReplacesTheFile) {
    config->RegisterFloat("CRT", "Curve", 0.5f, &CallbackA);
    NHashedString const user("User1");
    config->CopyContext(kNone, user);
    sCallsA = 0;
    // Missing: nothing read and nothing created.
    EXPECT_EQ(config->ReadContextFile(user, path.c_str()), 0);
    EXPECT_FALSE(PathExists(path));
    // Read: the context takes the value, the main context and the callbacks are left alone.
    WriteFileBytes(path, "[CRT]\r\nCurve: 0.25\r\n");
    EXPECT_EQ(config->ReadContextFile(user, path.c_str()), 1);
    EXPECT_FLOAT_EQ(config->GetContextSection(user, "CRT")->variables[0].value.f, 0.25f);
    EXPECT_FLOAT_EQ(config->GetFloat("CRT", "Curve"), 0.5f);
    EXPECT_EQ(sCallsA, 0);
    // Damaged, empty or not a file: refused and reported, the context unchanged, the file where it was.
    struct Case {
        char const* what;
        std::string bytes;
    };
    // The zero byte is added as a character, since inside the literal it would end the string. The
    // 0.75 in front of it is well formed, so the 0.25 that stays shows that nothing of a refused
    // file is applied.
    Case const cases[] = {{"a zero byte", std::string("[CRT]\r\nCurve: 0.75") + '\0' + "\r\n"}, {"no settings", ""}, {"garbage", "\x01\x02\x03"}};
    for (Case const& c : cases) {
        WriteFileBytes(path, c.bytes);
        EXPECT_EQ(config->ReadContextFile(user, path.c_str()), -1) << c.what;
        EXPECT_FALSE(config->loadProblems.count == 0) << c.what;
        EXPECT_FLOAT_EQ(config->GetContextSection(user, "CRT")->variables[0].value.f, 0.25f) << c.what;
        EXPECT_EQ(ReadFileBytes(path), c.bytes) << c.what;
        // LoadFromFile would have moved the file to this name and written a new one; reading alone
        // must do neither.
        EXPECT_FALSE(PathExists(path + ".damaged")) << c.what;
    }
    // A folder can take the name only after the file is gone. It counts as refused, -1, and not as
    // absent, 0.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_EQ(config->ReadContextFile(user, path.c_str()), -1);
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(ConfigFileTest, BuiltInPresetsLoadThroughTheStreamSources) {
    config->RegisterFloat("CRT", "Curve", 0.5f, nullptr);
    NHashedString const preset("Builtin");
    config->CopyContext(kNone, preset);
    WriteFileBytes(folder + "/Soft.nps", "[CRT]\r\nCurve: 0.25\r\n");
    // The folder becomes a source of the stream manager, so the preset is then found by its bare
    // file name. The fixture destroys the manager after the test, and the source with it.
    NStreamMgr::GetInstance()->AddFolder(folder.c_str());
    config->LoadContextFromResource(preset, "Soft.nps");
    EXPECT_FLOAT_EQ(config->GetContextSection(preset, "CRT")->variables[0].value.f, 0.25f);
    // A resource that is not found leaves the context as it is, and unlike LoadContextFromFile
    // this call does not create the file.
    config->LoadContextFromResource(preset, "Nowhere.nps");  // nothing, and nothing written
    EXPECT_FALSE(PathExists(folder + "/Nowhere.nps"));
}

}  // namespace
