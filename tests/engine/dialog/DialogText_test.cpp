// Dialog texts: tokens in square brackets replaced by logic values (formats from data checked, hostile ones
// printed plainly with a warning), markup in braces replaced by inline images and the names of bound
// buttons, and the texts of dialog, option and description nodes. The engine's own string files and
// control bindings are used.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DialogTestSupport.h"
#include "NControlConfig.h"
#include "NEngineControls.h"
#include "NInputHandler.h"
#include "NInputTranslator.h"
#include "NLocMgr.h"
#include "NStreamMgr.h"
#include "support/TestFiles.h"

namespace {

// SetUp pushes this onto the control configuration's routine of default bindings, because the
// binding file it names is not in the temporary folder and "Accept" still needs a button for the
// markup test.
void EngineDefaults() { NEngineControls::SetUpDefaultControlBindings(); }

// Keeps one speaker and one bound listener ready without starting a conversation, so most tests
// call SubstituteText directly on the provider and compare the edited string. Tests that need a
// tree or another component build a second speaker and lend it the same consumer handle.
class DialogTextTest : public DialogTest::Fixture {
protected:
    void SetUp() override {
        // The base set-up comes first: Speaker and Listener below build entities, which need the
        // logic core and the installed dialog hooks.
        Fixture::SetUp();
        ASSERT_TRUE(temp.IsValid());
        NStreamMgr::GetInstance()->AddFolder(VORK_ENGINE_DATA_DIR);
        NLocMgr* const loc = NLocMgr::GetInstance();
        for (char const* file : {"Startup.txt", "General.txt", "Input.txt"}) loc->AddStringFile(file);
        loc->SetDefaultPath(true);
        loc->SetDefaultPath(false);
        NControlConfig* const controls = NControlConfig::GetInstance();
        // Has to be in place before LoadControlBindings runs, since no saved file supplies any
        // binding.
        controls->defaultBindingsRoutine.functions.push(&EngineDefaults);
        NEngineControls::CreateControls();
        NEngineControls::LoadControlBindings(temp.Join("none.bnd").c_str());
        speaker = Speaker("", "speaker.ndd");
        NDataComponent* const data = speaker->GetComponent<NDataComponent>();
        // One datum for each type the cases name. "s" and "img" carry brackets and braces of their
        // own, to show which of the two is processed again once the value is in the text.
        data->ReadDefinition(DefinitionOf(
                                 "<Data><Datum Name='n40' Type='Int' Value='40'/><Datum Name='n14' Type='Int' Value='14'/><Datum Name='n0' Type='Int' Value='0'/>"
                                 "<Datum Name='n4000' Type='Int' Value='4000'/><Datum Name='t' Type='Float' Value='3725'/><Datum Name='f' Type='Float' Value='2.5'/>"
                                 "<Datum Name='yes' Type='Bool' Value='true'/><Datum Name='s' Type='String' Value='a [n40] c'/>"
                                 "<Datum Name='h' Type='HashedString' Value='Named'/><Datum Name='v' Type='Vec2' Value='1 2'/>"
                                 "<Datum Name='img' Type='String' Value='{img:hud:heart_full}'/></Data>"),
                             false);
        provider = ProviderOf(speaker);
        // Without a listener SubstituteText leaves its text untouched, so every case would fail if
        // this binding were missing.
        provider->consumer = ConsumerOf(Listener())->GetHandle();
    }
    // The singletons go in the reverse of the order SetUp first asked for them; the base class
    // then destroys the entities, which ends the lifetime of speaker and provider too.
    void TearDown() override {
        NControlConfig::DestroyInstance();
        NInputTranslator::DestroyInstance();
        NInputHandler::DestroyInstance();
        NLocMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
        Fixture::TearDown();
    }
    // Returns the first element by value, because the file that holds it is gone when the function
    // returns. The text must have at least one element.
    static NDefFileNode DefinitionOf(char const* xml) {
        NDefFile file;
        file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
        return file.children[0];
    }
    // SubstituteText edits its argument in place, hence the local copy. The result is built from
    // the stored length, so a comparison does not stop early at a zero byte.
    std::string Substituted(char const* text) {
        NString s(text);
        provider->SubstituteText(s);
        return std::string(s.text, static_cast<size_t>(s.length));
    }
    // Lets the engine's own image parser produce the expected text, so that the tests do not
    // depend on how an inline image is encoded.
    static std::string Image(char const* tag) {
        NString const s = NString(tag).ParseInlineImages();
        return std::string(s.text, static_cast<size_t>(s.length));
    }

    TempFolder temp{"vork_dialogtext"};
    NEntity* speaker = nullptr;
    NDialogProviderComponent* provider = nullptr;
};

// Covers tokens whose value or format is accepted, and those left standing or replaced by a "not
// found" mark.
TEST_F(DialogTextTest, TokensBecomeTheirValuesByType) {
    struct Case {
        char const* text;
        std::string expected;
    };
    // Worked values: 3725 seconds are 1 x 3600 + 2 x 60 + 5, so "1:02:05"; "%%%d" is a literal
    // percent sign followed by one conversion, so "%40"; "2.50e+00" already has 8 characters, so
    // the width of 5 adds nothing. Roman numerals give empty text for 0 and 4000. A Vec2 gets the
    // same mark as a name with no datum, and a bracket that is never closed stays as written.
    Case const cases[] = {
        {"[n40]", "40"},
        {"You have [n40] coins.", "You have 40 coins."},
        {"[n40:%03d]", "040"},
        {"[n40:%%%d]", "%40"},
        {"[n14:ROMAN]", "XIV"},
        {"[n14:roman]", "XIV"},
        {"[n0:roman]", ""},
        {"[n4000:roman]", ""},
        {"[t:time]", "1:02:05"},  // the engine's "Hours", "Minutes" and "Seconds" with 1, 2 and 5
        {"[f]", "2.500000"},
        {"[f:%.1f]", "2.5"},
        {"[f:%5.2e]", "2.50e+00"},
        {"[yes]", "true"},
        {"[yes:%d]", "true"},
        {"[s]", "a [n40] c"},  // a value's own brackets are not substituted again
        {"[h]", "Named"},
        {"[h:roman]", "Named"},
        {"[v]", "['v' not found]"},
        {"[Self]", "['Self' not found]"},
        {"[n40] and [n14]", "40 and 14"},
        {"no token", "no token"},
        {"[n40", "[n40"},
        {"[n40] [n14", "40 [n14"},
        {"][n40]", "]40"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Substituted(c.text), c.expected);
    }
}

// A format written in data would reach a printf-style call, where a wrong or additional conversion
// reads arguments that were never passed. A refused format must therefore still print the value,
// in its default form, and log a warning.
TEST_F(DialogTextTest, AFormatFromDataIsUsedOnlyAsOneConversionOfTheValuesType) {
    struct Case {
        char const* text;
        std::string expected;
        bool warned;
    };
    // Matching the type loosely is not enough: "%x" and "%ld" also take integers and are refused,
    // and "%*d" would consume a second argument. "time" is refused for an Int and "roman" for a
    // Float. The huge width yields 62 spaces plus "40", 64 characters in all, and the precision of
    // 500 is cut down likewise. Plain text around the single conversion, as in "(%i)", is allowed.
    Case const cases[] = {
        {"[n40:%s]", "40", true},
        {"[n40:%s%s%s%s%s%s]", "40", true},
        {"[n40:%n]", "40", true},
        {"[n40:%d %d]", "40", true},
        {"[n40:%f]", "40", true},
        {"[n40:%x]", "40", true},
        {"[n40:%*d]", "40", true},
        {"[n40:%1$d]", "40", true},
        {"[n40:%ld]", "40", true},
        {"[n40:%]", "40", true},
        {"[n40:words]", "40", true},
        {"[n40:time]", "40", true},
        {"[f:%d]", "2.500000", true},
        {"[f:%p]", "2.500000", true},
        {"[f:roman]", "2.500000", true},
        {"[n40:%999999d]", std::string(62, ' ') + "40", false},  // a width from data is capped, not refused
        {"[f:%.500f]", "2.5000000000000000", false},
        {"[n40:(%i)]", "(40)", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        // Captured anew for each case, so a warning counts only for its own format. A format may
        // appear just once among the refused rows, because a repeated one stays silent.
        testing::internal::CaptureStderr();
        EXPECT_EQ(Substituted(c.text), c.expected);
        std::string const log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find("is printed plainly") != std::string::npos, c.warned) << log;
    }
    // One warning for a format, however often the text is substituted (descriptions are, every frame).
    testing::internal::CaptureStderr();
    // Repeats the first row of the table, whose warning has already been given.
    Substituted("[n40:%s]");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// With an empty consumer handle even the unusable format "%s" is left in the text.
TEST_F(DialogTextTest, TokensWaitWhileNobodyListens) {
    provider->consumer = NHandle();
    EXPECT_EQ(Substituted("[n40] [f:%s]"), "[n40] [f:%s]");
}

// The keyword is matched without regard to case. A speaker lacking a loc proxy gives the same mark
// as a missing datum.
TEST_F(DialogTextTest, LocTokensAskTheStringSourceThroughTheLocProxy) {
    EXPECT_EQ(Substituted("[Greeting:loc]"), "['Greeting' not found]");  // no loc proxy on the speaker
    NEntity* const proxied = Build("proxied.ndd", "<LocProxy/><DialogProvider/>");
    NDialogProviderComponent* const p = ProviderOf(proxied);
    // A new provider has no listener yet, and without one the token would come back unreplaced.
    p->consumer = provider->consumer;
    NString text("[Greeting:LOC]");
    p->SubstituteText(text);
    EXPECT_EQ(text, NString("NULL.Greeting"));  // the section the proxy keeps for the key, then the key
}

TEST_F(DialogTextTest, MarkupBecomesImagesAndTheNamesOfBoundButtons) {
    bool device = false;
    NString const accept = NControlConfig::GetInstance()->GetControlDisplayString(device, NHashedString("Menus"), NHashedString("Accept"));
    // An empty name would let the "Press" cases pass even if the markup were simply dropped.
    ASSERT_GT(accept.length, 0);
    // The display string may hold image tags itself, so the expected text goes through the same
    // parser as the shown one.
    std::string const acceptText(accept.ParseInlineImages().text, static_cast<size_t>(accept.ParseInlineImages().length));
    struct Case {
        char const* text;
        std::string expected;
    };
    // Names in braces ignore case. Closed markup that names nothing known vanishes, while an
    // opening brace without its partner stays. The last row fixes the order: brackets are replaced
    // first, so the braces of the value of "img" are still turned into an image.
    Case const cases[] = {
        {"{img:hud:heart_full}", Image("<img>hud:heart_full<img>")},
        {"Life: {IMG:hud:heart_full}!", "Life: " + Image("<img>hud:heart_full<img>") + "!"},
        {"Press {Menus:Accept}.", "Press " + acceptText + "."},
        {"Press {menus:accept}.", "Press " + acceptText + "."},
        {"a{nocolon}b", "ab"},
        {"a{Nope:Nothing}b", "ab"},
        {"a{img}b", "ab"},
        {"{img:nofamily}", Image("<img>:<img>")},
        {"open { only", "open { only"},
        {"{} {Menus:Accept", " {Menus:Accept"},
        {"[img]", Image("<img>hud:heart_full<img>")},  // markup a value brings is processed
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Substituted(c.text), c.expected);
    }
}

TEST_F(DialogTextTest, NodeTextsAreLiteralLocalisedOrOneSpace) {
    struct Case {
        char const* xml;
        std::string expected;
    };
    // A Section without a File goes to the test's resolver, which joins section and key with a
    // dot; with a File the text comes from the string files loaded in SetUp. A missing Text gives
    // one space, but with NoLoc set it is taken literally and gives an empty string.
    Case const cases[] = {
        {"<OptDesc Text='Plain' NoLoc='yes'/>", "Plain"},         // a description's NoLoc is a boolean
        {"<OptDesc Text='Plain' NoLoc='True'/>", "Plain"},
        {"<OptDesc Text='Key' Section='Sec'/>", "Sec.Key"},       // the game's string source
        {"<OptDesc Text='Hours' Section='DialogHints' File='General'/>", "%d:"},  // a named string file
        {"<OptDesc/>", " "},
        {"<OptDesc NoLoc='yes'/>", ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.xml);
        NDefFileNode const node = DefinitionOf(c.xml);
        EXPECT_EQ(std::string(provider->GetNodeText(node).text), c.expected);
    }
    // On dialogs and options NoLoc is a true-flag: "yes" does not make the text literal.
    EXPECT_EQ(NDialogProviderComponent::NodeText(NString("Hi"), NString(""), NString(""), false), NString(".Hi"));
    // Three dialogs, one for each outcome: a localised key with an empty section, a literal empty
    // text, and no text at all. Each AdvanceDialog below moves on by one.
    NEntity* const speaking = Speaker("<Tree><Dialog Text='Hi' NoLoc='yes'/><Dialog NoLoc='True'/><Dialog/></Tree>", "nodes.ndd");
    NDialogProviderComponent* const p = ProviderOf(speaking);
    p->consumer = provider->consumer;
    p->StartDialog();
    EXPECT_EQ(p->bodyText, NString(".Hi"));
    bool resumed = false;
    StackedTemplate restored;
    p->AdvanceDialog(-1, false, resumed, restored, false, false);
    EXPECT_EQ(p->bodyText, NString(""));
    p->AdvanceDialog(-1, false, resumed, restored, false, false);
    EXPECT_EQ(p->bodyText, NString(" "));
}

TEST_F(DialogTextTest, ShownTextsTurnEscapedLineBreaksAndImageTagsIntoTheRealThing) {
    // The doubled backslash leaves a backslash and an "n" in the XML, and the entities read back
    // as image tags, so the provider has to convert both.
    NEntity* const speaking = Speaker("<Tree><Dialog Text='One\\nTwo &lt;img&gt;hud:heart_full&lt;img&gt; [n40]' NoLoc='True'/></Tree>", "shown.ndd");
    NDialogProviderComponent* const p = ProviderOf(speaking);
    p->consumer = provider->consumer;
    NDataComponent* const data = speaking->GetComponent<NDataComponent>();
    // This speaker starts with "coins" only; the fixture's "n40" belongs to another entity. The
    // value has to be there before StartDialog, which builds the body text.
    data->CreateDatum(NHashedString("n40"));
    data->SetDatum(NHashedString("n40"), GenericData(static_cast<int32_t>(40)));
    p->StartDialog();
    EXPECT_EQ(std::string(p->bodyText.text, static_cast<size_t>(p->bodyText.length)), "One\nTwo " + Image("<img>hud:heart_full<img>") + " 40");
}

}  // namespace
