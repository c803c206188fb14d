/*
 * Checks the text that names a control's binding, asked for directly through
 * GetControlDisplayString and through a cached string that rebuilds itself only when needed. The
 * fixture builds one group with a bound and an unbound control in process-wide singletons, and the
 * tests then change the active category, the controller buttons, the language or the demo override
 * and read the text again. The expected text comes from a placeholder that names the binding, so
 * no real string table is needed. The flag passed to GetString tells whether that read rebuilt the
 * text, and it is checked as closely as the text.
 */
#include "NCachedControlString.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "NControlConfig.h"
#include "NInputHandler.h"
#include "NLangMgr.h"
#include "NINIFile.h"
#include "NLocMgr.h"

namespace {

NHashedString const kGroup("Gameplay");
NHashedString const kJump("Jump");
NHashedString const kUnbound("Unbound");

// With an empty "Input" string file the localisation answers with its placeholder, which names the
// section (the binding's name) and the key (its family): enough to see which binding a text was made for.
std::string Placeholder(NDefinedInput const& b) {
    // GetName returns the binding's name and fills in the family through its argument, so it has
    // to run before family is read.
    NHashedString family;
    NHashedString const name = b.GetName(family);
    return std::string("[String Input.") + name.GetString() + "." + family.GetString() + " not found]";
}

// The override list takes plain function pointers, which cannot capture, so the category the demo
// function answers with lives in a global. TearDown sets it back to 0.
int32_t gOverride = 0;
int32_t DemoCategory() { return gOverride; }

class NCachedControlStringTest : public ::testing::Test {
protected:
    void SetUp() override {
        NLocMgr::GetInstance()->defaultFiles.insert(new NINIFile(), NHashedString("Input"));
        config = NControlConfig::GetInstance();
        // Group, then controls, then inputs: each step refers by name to what an earlier one
        // added.
        config->AddControlGroup(kGroup, false, true, false, false);
        config->AddNamedControl(kGroup, kJump, false);
        config->AddNamedControl(kGroup, kUnbound, false);
        // The order of these three matters to the expectations: the key comes first, so it is what
        // a category without a binding falls back to, and padA comes before padB, so it is shown
        // while neither button has been pressed.
        config->AddDefinedInput(kGroup, kJump, key);
        config->AddDefinedInput(kGroup, kJump, padA);
        config->AddDefinedInput(kGroup, kJump, padB);
        config->activeCategory = NDefinedInput::kCategoryKeyboardMouse;
    }

    void TearDown() override {
        // This list is a global and outlives the configuration; a function left in it would choose
        // the category for the tests that follow.
        gDisplayCategoryOverride.functions.setSize(0);
        gOverride = 0;
        NControlConfig::DestroyInstance();
        NInputHandler::DestroyInstance();
        NLangMgr::DestroyInstance();
        NLocMgr::DestroyInstance();
    }

    // One fixed-step update with the controller buttons as given (a controller counts as open).
    void PressPad(int button, float time) {
        // The previous state has no button down and the current one has just the given button, so
        // the update sees a fresh press on each call, even for the same button twice. Button B
        // (index 1) gives 0, 1, 0, ... against zeros.
        NInputHandler* const h = NInputHandler::GetInstance();
        h->openControllerIndex = 0;
        h->previous.padButtons.setSize(15);
        h->current.padButtons.setSize(15);
        for (uint32_t i = 0; i < 15; ++i) {
            h->previous.padButtons[i] = 0;
            h->current.padButtons[i] = static_cast<uint8_t>(static_cast<int>(i) == button ? 1 : 0);
        }
        // Both states must be filled before this call, which compares them, stamps the pressed
        // binding with the time and makes the controller the active category.
        config->Update(NControlConfig::kPassFixedStep, 1.0f / 60.0f, time);
    }

    NControlConfig* config = nullptr;
    NDefinedInput const key = NDefinedInput::Button(NDefinedInput::kButtonKey, SDL_SCANCODE_SPACE);
    NDefinedInput const padA = NDefinedInput::Button(NDefinedInput::kButtonController, SDL_CONTROLLER_BUTTON_A);
    NDefinedInput const padB = NDefinedInput::Button(NDefinedInput::kButtonController, SDL_CONTROLLER_BUTTON_B);
};

TEST_F(NCachedControlStringTest, FollowsTheActiveCategoryAndBracketsOnlyKeys) {
    NCachedControlString cached;
    cached.group = kGroup;
    cached.control = kJump;
    cached.brackets = true;

    // The first read has nothing cached, so it reports a change; the second finds the same
    // category and binding and reports none.
    bool changed = false;
    EXPECT_EQ(std::string(cached.GetString(&changed).text), "[" + Placeholder(key) + "]");
    EXPECT_TRUE(changed);
    cached.GetString(&changed);
    EXPECT_FALSE(changed);

    config->activeCategory = NDefinedInput::kCategoryController;
    EXPECT_EQ(std::string(cached.GetString(&changed).text), Placeholder(padA));  // the first controller button; never bracketed
    EXPECT_TRUE(changed);

    // Going back to a category shown earlier is a change again: the cache holds the last text, not
    // one per category.
    config->activeCategory = NDefinedInput::kCategoryKeyboardMouse;
    EXPECT_EQ(std::string(cached.GetString(&changed).text), "[" + Placeholder(key) + "]");
    EXPECT_TRUE(changed);
    cached.GetString(nullptr);  // no report asked for
}

TEST_F(NCachedControlStringTest, ShowsTheControllerButtonPressedLast) {
    NCachedControlString cached;
    cached.group = kGroup;
    cached.control = kJump;
    // B is pressed first although A stands first in the list, so padB can only be shown because of
    // its later press time.
    PressPad(SDL_CONTROLLER_BUTTON_B, 2.0f);
    EXPECT_EQ(config->activeCategory, NDefinedInput::kCategoryController);
    EXPECT_EQ(std::string(cached.GetString(nullptr).text), Placeholder(padB));
    // The category stays on the controller here, so the change must be noticed from the binding
    // alone.
    PressPad(SDL_CONTROLLER_BUTTON_A, 3.0f);
    bool changed = false;
    EXPECT_EQ(std::string(cached.GetString(&changed).text), Placeholder(padA));
    EXPECT_TRUE(changed);
}

TEST_F(NCachedControlStringTest, LanguageChangeRebuildsEvenForTheSameBinding) {
    NCachedControlString first;
    first.group = kGroup;
    first.control = kJump;
    NCachedControlString second;
    second.group = kGroup;
    second.control = kJump;
    bool changed = false;
    // Both strings are filled first, and the repeated read shows the cache has settled, so a later
    // change can only come from the notification.
    first.GetString(&changed);
    second.GetString(&changed);
    first.GetString(&changed);
    EXPECT_FALSE(changed);
    NLangMgr::GetInstance()->NotifyLanguageChanged();
    first.GetString(&changed);
    EXPECT_TRUE(changed);
    // One notification must reach both strings: the rebuild of the first does not use it up for
    // the second.
    second.GetString(&changed);
    EXPECT_TRUE(changed);
}

TEST_F(NCachedControlStringTest, DisplayStringMarksDeviceInputs) {
    struct Case {
        int32_t category;
        bool device;
        NDefinedInput shown;
    };
    Case const cases[] = {
        {NDefinedInput::kCategoryKeyboardMouse, false, key},
        {NDefinedInput::kCategoryController, true, padA},
        {NDefinedInput::kCategoryJoystick, false, key},  // no joystick binding: the first binding
    };
    for (Case const& c : cases) {
        config->activeCategory = c.category;
        // Reset for each row, so that the true from the controller row cannot carry over into the
        // joystick row.
        bool isDevice = false;
        NString const text = config->GetControlDisplayString(isDevice, kGroup, kJump);
        EXPECT_EQ(isDevice, c.device) << c.category;
        EXPECT_EQ(std::string(text.text), Placeholder(c.shown)) << c.category;
    }
}

TEST_F(NCachedControlStringTest, DemoModeChoosesTheShownCategoryButNotTheCacheTest) {
    gDisplayCategoryOverride.functions.push(&DemoCategory);
    gOverride = NDefinedInput::kCategoryController;
    bool isDevice = false;
    EXPECT_EQ(std::string(config->GetControlDisplayString(isDevice, kGroup, kJump).text), Placeholder(padA));
    EXPECT_TRUE(isDevice);

    // The active category is still keyboard and mouse from SetUp, yet the first read builds the
    // controller text, because the override decides what is shown. The second read compares the
    // active category, finds it unchanged and keeps that text.
    NCachedControlString cached;
    cached.group = kGroup;
    cached.control = kJump;
    bool changed = false;
    EXPECT_EQ(std::string(cached.GetString(&changed).text), Placeholder(padA));
    // The demo category changes, the active one does not: the cached text stays.
    gOverride = NDefinedInput::kCategoryKeyboardMouse;
    EXPECT_EQ(std::string(cached.GetString(&changed).text), Placeholder(padA));
    EXPECT_FALSE(changed);
}

TEST_F(NCachedControlStringTest, MissingOrUnboundControlsShowNothing) {
    struct Case {
        NHashedString group;
        NHashedString control;
    };
    // In order: a known control with no inputs, an unknown control in a known group, and a known
    // control name in an unknown group.
    Case const cases[] = {{kGroup, kUnbound}, {kGroup, NHashedString("Nothing")}, {NHashedString("NoGroup"), kJump}};
    for (Case const& c : cases) {
        bool isDevice = false;
        EXPECT_EQ(config->GetControlDisplayString(isDevice, c.group, c.control).length, 0);
        EXPECT_FALSE(isDevice);
        NCachedControlString cached;
        cached.group = c.group;
        cached.control = c.control;
        // With brackets on, an empty text must stay at length 0 and not become "[]" with length 2.
        cached.brackets = true;
        // Starts as true, so the false expected below proves that GetString writes the flag even
        // when there is nothing to show.
        bool changed = true;
        EXPECT_EQ(cached.GetString(&changed).length, 0);
        EXPECT_FALSE(changed);
    }
}

}  // namespace
