// The engine's settings pages: the options column and the pages it opens (video, audio, mouse, game
// options, accessibility, brightness, about), their widgets, and what moving, accepting and cancelling each
// item writes to the configuration store.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "MenuTestSupport.h"
#include "NConfigSlider.h"
#include "NDefaultAboutMenu.h"
#include "NDefaultAccessibilityMenu.h"
#include "NDefaultAudioMenu.h"
#include "NDefaultBrightnessMenu.h"
#include "NDefaultCalibrationMaterial.h"
#include "NDefaultConfirmationMenu.h"
#include "NDefaultControlsTopMenu.h"
#include "NDefaultLanguageMenu.h"
#include "NDefaultGameOptionsMenu.h"
#include "NDefaultMessageBoxMenu.h"
#include "NDefaultMouseMenu.h"
#include "NDefaultOptionsMenu.h"
#include "NDefaultVideoMenu.h"
#include "NMenuLabel.h"
#include "NMatrix.h"
#include "NMenuPageLayout.h"
#include "NMenuUnderlay.h"
#include "NVec3.h"

namespace {

class SettingsMenusTest : public MenuTest {
protected:
    void SetUpGame() override {
        MenuTest::SetUpGame();
        game->screenModes.setSize(0);
        for (ScreenResolution mode : {ScreenResolution{640, 480}, ScreenResolution{800, 600}, ScreenResolution{1024, 768}}) game->screenModes.push(mode);
        Set("Video", "Fullscreen", "false");
        Set("Video", "WidthWindowed", "800");
        Set("Video", "HeightWindowed", "600");
        Set("Video", "VSync", "false");
    }
    std::vector<std::string> Ids(NGameMenu const* menu) {
        std::vector<std::string> ids;
        for (uint32_t i = 0; i < menu->buttons.count; ++i) {
            char const* const text = menu->buttons[i]->id.GetString();
            ids.push_back(std::string(text != nullptr ? text : "") + "@" + std::to_string(static_cast<int>(std::lround(menu->buttons[i]->anchorY))));
        }
        return ids;
    }
    void Settle() {
        for (int i = 0; i < 40 && !(mgr->IsIdle() && mgr->requests.count == 0); ++i) Frames(1);
        Frames(1);
    }
    void Open(NGameMenu* menu) {
        mgr->OpenMenu(menu, kMenuNavUp);
        Settle();
    }
    void Select(char const* id) {
        NGameMenu* const top = mgr->GetTopMenu();
        ASSERT_NE(top, nullptr);
        for (uint32_t i = 0; i < top->buttons.count; ++i) {
            if (top->buttons[i]->id == NHashedString(id)) top->SelectButton(static_cast<int>(i));
        }
    }
    void Choose(char const* id) {
        Select(id);
        Input("Accept");
        Settle();
    }
    void Step(char const* control) {
        Input(control);
        Settle();
    }
    template <class T>
    T* Top() {
        return dynamic_cast<T*>(mgr->GetTopMenu());
    }
    NConfigSlider* SliderOf(NGameMenu* menu, char const* key) {
        for (uint32_t i = 0; i < menu->buttons.count; ++i) {
            NConfigSlider* const slider = dynamic_cast<NConfigSlider*>(menu->buttons[i]);
            if (slider != nullptr && slider->key == NHashedString(key)) return slider;
        }
        return nullptr;
    }
    int IndexOf(NGameMenu* menu, NMenuButton* widget) {
        for (uint32_t i = 0; i < menu->buttons.count; ++i) {
            if (menu->buttons[i] == widget) return static_cast<int>(i);
        }
        return -1;
    }
    std::string Text(char const* section, char const* key) { return NGameMenu::GetMenuString(section, key).text; }
};

// A page list of three entries of the game's own.
class ThreePageOptionsMenu : public NDefaultOptionsMenu {
public:
    void GetSubMenuList(NUtilVector<NSubMenuDatum>& out) override {
        for (char const* id : {"One", "Two", "Three"}) {
            NSubMenuDatum datum;
            datum.id = NHashedString(id);
            out.push(datum);
        }
    }
};

TEST_F(SettingsMenusTest, TheOptionsColumnIsCentredWithBackLastAndAGameListKeepsTheSpacing) {
    // The pages top to bottom in list order, evenly spaced on the centre line, between the heading and
    // Back, which stands last in the list and at its place on every page.
    auto check = [&](NGameMenu* menu, std::vector<std::string> const& ids) {
        ASSERT_EQ(menu->buttons.count, ids.size() + 2);  // the pages, Back and the heading
        for (size_t i = 0; i < ids.size(); ++i) {
            NMenuButton const* const b = menu->buttons[static_cast<uint32_t>(i)];
            EXPECT_EQ(std::string(b->id.GetString()), ids[i]);
            EXPECT_FLOAT_EQ(b->anchorX, 512.0f) << ids[i];
            EXPECT_GT(b->top, NMenuPageLayout::kBandTop) << ids[i];
            if (i >= 2) {
                float const above = menu->buttons[static_cast<uint32_t>(i - 1)]->anchorY;
                EXPECT_NEAR(b->anchorY - above, above - menu->buttons[static_cast<uint32_t>(i - 2)]->anchorY, 0.01f) << ids[i];
            }
        }
        NMenuButton const* const back = menu->buttons[static_cast<uint32_t>(ids.size())];
        EXPECT_EQ(back->id, NHashedString("Back"));
        EXPECT_FLOAT_EQ(back->anchorX, 512.0f);
        EXPECT_FLOAT_EQ(back->anchorY, NMenuPageLayout::kBackY);
        EXPECT_FLOAT_EQ(menu->buttons[static_cast<uint32_t>(ids.size() + 1)]->anchorY, NMenuPageLayout::kHeadingY);
        ASSERT_EQ(menu->underlays.count, 2u);  // the column's panel and Back's
        NMenuUnderlay const* const panel = menu->underlays[0];
        EXPECT_GE(panel->top, NMenuPageLayout::kBandTop - 0.5f);
        EXPECT_LE(panel->top + panel->height, NMenuPageLayout::kBandBottom + 0.5f);
    };
    NGameMenu* const options = game->GetOptionsMenu();
    check(options, {"Game", "Video", "Audio", "Controls", "Language", "About"});
    delete options;

    ThreePageOptionsMenu three;
    EXPECT_TRUE(three.buttons.count == 0);  // nothing until Build
    three.Build();
    three.Build();  // a second call adds nothing
    check(&three, {"One", "Two", "Three"});
    EXPECT_FALSE(three.OpenSubMenu(NHashedString("One")));  // the base does not know it
    EXPECT_FALSE(three.OpenSubMenu(NHashedString()));
    EXPECT_EQ(mgr->requests.count, 0u);
}

TEST_F(SettingsMenusTest, EveryOptionsButtonOpensItsPageAndBackOrCancelLeaves) {
    struct Case {
        char const* id;
        bool (*isPage)(NGameMenu*);
    };
    Case const cases[] = {
        {"Game", [](NGameMenu* m) { return dynamic_cast<NDefaultGameOptionsMenu*>(m) != nullptr; }},
        {"Video", [](NGameMenu* m) { return dynamic_cast<NDefaultVideoMenu*>(m) != nullptr; }},
        {"Audio", [](NGameMenu* m) { return dynamic_cast<NDefaultAudioMenu*>(m) != nullptr; }},
        {"About", [](NGameMenu* m) { return dynamic_cast<NDefaultAboutMenu*>(m) != nullptr; }},
        {"Controls", [](NGameMenu* m) { return dynamic_cast<NDefaultControlsTopMenu*>(m) != nullptr; }},
        {"Language", [](NGameMenu* m) { return dynamic_cast<NDefaultLanguageMenu*>(m) != nullptr; }},
    };
    for (Case const& c : cases) {
        Open(game->GetOptionsMenu());
        NGameMenu* const options = mgr->GetTopMenu();
        Choose(c.id);
        EXPECT_EQ(mgr->menus.count, 2u) << c.id;
        EXPECT_NE(mgr->GetTopMenu(), options) << c.id;
        EXPECT_TRUE(c.isPage(mgr->GetTopMenu())) << c.id;
        mgr->CloseAll(kMenuNavDown);
        Settle();
    }
    // Accessibility is not listed, but a game's list that names it gets its page.
    Open(game->GetOptionsMenu());
    EXPECT_TRUE(static_cast<NDefaultOptionsMenu*>(mgr->GetTopMenu())->OpenSubMenu(NHashedString("Accessibility")));
    Settle();
    EXPECT_NE(Top<NDefaultAccessibilityMenu>(), nullptr);
    mgr->CloseAll(kMenuNavDown);
    Settle();

    for (char const* leave : {"Back", "Cancel"}) {
        Open(game->GetOptionsMenu());
        if (std::string(leave) == "Back") {
            Choose("Back");
        } else {
            Step("Cancel");
        }
        EXPECT_EQ(mgr->menus.count, 0u) << leave;
    }
}

TEST_F(SettingsMenusTest, ThePauseMenusOptionsButtonOpensTheOptions) {
    Open(game->GetPauseMenu());
    Choose("Options");
    EXPECT_NE(Top<NDefaultOptionsMenu>(), nullptr);
    EXPECT_EQ(Top<NDefaultOptionsMenu>()->buttons.count, 8u);  // six pages, Back, the heading
}

TEST_F(SettingsMenusTest, TheResolutionTextShowsTheAspectPair) {
    struct Case {
        int w, h;
        char const* text;
    };
    Case const cases[] = {
        {1920, 1080, "< Res: 1920x1080 (16:9) >"}, {1680, 1050, "< Res: 1680x1050 (16:10) >"}, {1366, 768, "< Res: 1366x768 (~16:9) >"},
        {1360, 768, "< Res: 1360x768 (~16:9) >"},  {1280, 1024, "< Res: 1280x1024 (5:4) >"},   {640, 480, "< Res: 640x480 (4:3) >"},
        {0, 0, "< Res: 0x0 (0:0) >"},
    };
    for (Case const& c : cases) EXPECT_EQ(std::string(NDefaultVideoMenu::BuildResolutionText(NString("Res"), c.w, c.h).text), c.text);
}

TEST_F(SettingsMenusTest, TheVideoMenuStartsFromTheConfigurationAndItsSpinnersWrap) {
    NDefaultVideoMenu video;
    // Back at its place on every page; the rows under the heading top to bottom, all of one text size.
    std::vector<std::string> const ids = Ids(&video);
    ASSERT_EQ(ids.size(), 7u);
    EXPECT_EQ(ids[0], "Back@700");
    char const* const rows[] = {"Spinner_AvailRes", "Spinner_Windowing", "Spinner_VSync", "Brightness", "ColorBlind"};
    for (uint32_t i = 1; i <= 5; ++i) {
        EXPECT_EQ(video.buttons[i]->id, NHashedString(rows[i - 1]));
        EXPECT_FLOAT_EQ(video.buttons[i]->height, video.buttons[1]->height) << rows[i - 1];
        if (i > 1) {
            EXPECT_GT(video.buttons[i]->anchorY, video.buttons[i - 1]->anchorY) << rows[i - 1];
        }
    }
    EXPECT_EQ(video.resolutionIndex, 1);  // 800 by 600
    EXPECT_TRUE(video.cancelDisabled);
    EXPECT_GE(video.underlays[0]->width, 960.0f);
    EXPECT_TRUE(video.buttons[4]->enabled);

    struct Case {
        char const* id;
        int step;
        int index, mode;
        bool vsync;
    };
    // Applied in order on one menu.
    Case const cases[] = {
        {"Spinner_AvailRes", 1, 2, 0, false}, {"Spinner_AvailRes", 1, 0, 0, false},   // past the last wraps to the first
        {"Spinner_AvailRes", -1, 2, 0, false},                                         // below the first to the last
        {"Spinner_Windowing", -1, 2, 1, false}, {"Spinner_Windowing", 1, 2, 0, false}, // 0 - 1 gives 1
        {"Spinner_VSync", -1, 2, 0, true},    {"Spinner_VSync", -1, 2, 0, false},      // either way toggles
    };
    for (Case const& c : cases) {
        for (uint32_t i = 0; i < video.buttons.count; ++i) {
            if (video.buttons[i]->id == NHashedString(c.id)) video.SelectButton(static_cast<int>(i));
        }
        video.StepSpinner(c.step);
        EXPECT_EQ(video.resolutionIndex, c.index) << c.id << c.step;
        EXPECT_EQ(video.windowingMode, c.mode) << c.id << c.step;
        EXPECT_EQ(video.verticalSync, c.vsync) << c.id << c.step;
    }
    EXPECT_NE(std::string(video.buttons[1]->text.text).find("1024x768 (4:3)"), std::string::npos);
    EXPECT_NE(std::string(video.buttons[3]->text.text).find(Text("VideoMenu", "Off")), std::string::npos);
    // Nothing reaches the configuration while the menu is open.
    EXPECT_EQ(config->GetInt(NHashedString("Video"), NHashedString("WidthWindowed")), 800);

    // The final pass applies the brightness in its high-performance technique too: the page stays open.
    Set(nullptr, "HighPerfMode", "true");
    NDefaultVideoMenu fast;
    EXPECT_TRUE(fast.buttons[4]->enabled);
}

TEST_F(SettingsMenusTest, LeavingTheVideoMenuAsksOnlyAfterAStepAndWritesOnlyOnYes) {
    NHashedString const video("Video");
    // Without a step Back and Cancel leave at once.
    for (char const* leave : {"Back", "Cancel"}) {
        Open(game->GetVideoMenu());
        if (std::string(leave) == "Back") Choose("Back"); else Step("Cancel");
        EXPECT_EQ(mgr->menus.count, 0u) << leave;
    }
    // A step on Back changes nothing, and steps that come back to where the page began change nothing:
    // both leave without asking.
    Open(game->GetVideoMenu());
    Step("NavLeft");
    Choose("Back");
    EXPECT_EQ(mgr->menus.count, 0u) << "a step on Back";
    Open(game->GetVideoMenu());
    Select("Spinner_VSync");
    Step("NavRight");
    Step("NavRight");
    Choose("Back");
    EXPECT_EQ(mgr->menus.count, 0u) << "vertical sync switched on and off again";
    // A real change asks.
    Open(game->GetVideoMenu());
    Select("Spinner_VSync");
    Step("NavRight");
    Choose("Back");
    ASSERT_NE(Top<NDefaultConfirmationMenu>(), nullptr);
    EXPECT_EQ(std::string(Top<NDefaultConfirmationMenu>()->message->text.text), Text("VideoMenu", "ConfirmChanges"));
    Choose("Cancel");  // stays with its choices
    ASSERT_NE(Top<NDefaultVideoMenu>(), nullptr);
    EXPECT_TRUE(Top<NDefaultVideoMenu>()->changed);

    // No drops the choices; a new menu shows the old settings.
    Select("Spinner_AvailRes");
    Step("NavRight");
    Select("Spinner_VSync");
    Choose("Spinner_VSync");  // Accept steps it
    Step("Cancel");
    Choose("No");
    EXPECT_EQ(mgr->menus.count, 0u);
    EXPECT_EQ(config->GetInt(video, NHashedString("WidthWindowed")), 800);
    EXPECT_FALSE(config->GetBool(video, NHashedString("VSync")));

    // Yes applies them all at once and closes the page.
    Open(game->GetVideoMenu());
    Select("Spinner_AvailRes");
    Step("NavRight");
    Choose("Spinner_AvailRes");  // Accept on the resolution does nothing
    EXPECT_EQ(Top<NDefaultVideoMenu>()->resolutionIndex, 2);
    Select("Spinner_VSync");
    Step("NavRight");
    Step("Cancel");
    Choose("Yes");
    EXPECT_EQ(mgr->menus.count, 0u);
    EXPECT_EQ(config->GetInt(video, NHashedString("WidthWindowed")), 1024);
    EXPECT_EQ(config->GetInt(video, NHashedString("HeightWindowed")), 768);
    EXPECT_TRUE(config->GetBool(video, NHashedString("VSync")));
    EXPECT_FALSE(config->GetBool(video, NHashedString("Fullscreen")));
}

// A display that refuses every new mode.
class RefusedVideoMenu : public NDefaultVideoMenu {
public:
    bool ModeTookEffect(VideoChoice const&) override { return false; }
};

TEST_F(SettingsMenusTest, AVideoModeTheDisplayRefusesIsUndoneAndTheMenuSaysSo) {
    NHashedString const video("Video");
    Open(new RefusedVideoMenu());
    Select("Spinner_Windowing");
    Step("NavRight");  // full screen
    Select("Spinner_AvailRes");
    Step("NavRight");
    Choose("Back");
    Choose("Yes");
    // The previous mode is in the configuration again and a message says why.
    EXPECT_FALSE(config->GetBool(video, NHashedString("Fullscreen")));
    EXPECT_EQ(config->GetInt(video, NHashedString("WidthWindowed")), 800);
    EXPECT_EQ(config->GetInt(video, NHashedString("HeightWindowed")), 600);
    EXPECT_EQ(game->GameWidth, 800);
    NDefaultMessageBoxMenu* const box = Top<NDefaultMessageBoxMenu>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::string(box->message->text.text), std::string(NGameMenu::GetMenuString("VideoMenu", "ModeRefused").ConvertEscapedNewlines().text));
    EXPECT_NE(LogText().find("was refused; returning to 800x600"), std::string::npos);
    // Dismissing the message returns to the page with its choices.
    Step("Accept");
    ASSERT_NE(Top<RefusedVideoMenu>(), nullptr);
    EXPECT_EQ(Top<RefusedVideoMenu>()->windowingMode, 1);
}

TEST_F(SettingsMenusTest, SliderPagesWriteTheirVariablesAtOnceAndKeepThem) {
    struct Case {
        char const* page;
        char const* section;
        char const* key;
        char const* control;
        int presses;
        int direction;      // the sign of the change
        char const* shown;  // the value label afterwards, when the presses reach an end
    };
    Case const cases[] = {
        {"audio", "Audio", "Volume", "NavLeft", 2, -1, nullptr},
        {"audio", "Audio", "MusicVolume", "NavRight", 1, 1, nullptr},
        {"audio", "Audio", "SoundVolume", "NavLeft", 40, -1, "0.00"},    // stops at 0
        {"mouse", "Input", "MouseScalar", "NavRight", 0, 0, "+0.00"},    // the default shows its sign
        {"mouse", "Input", "MouseScalar", "NavLeft", 60, -1, "-5.00"},   // stops at -5
        {"brightness", "Video", "Brightness", "NavLeft", 60, -1, "-1.00"},
        {"accessibility", "Accessibility", "ScreenShake", "NavLeft", 60, -1, "+0.00"},
        {"accessibility", "Accessibility", "Flashing", "NavLeft", 1, -1, nullptr},
    };
    for (Case const& c : cases) {
        std::string const page = c.page;
        NHashedString const section(c.section);
        NHashedString const key(c.key);
        if (page == "mouse") config->ResetVariable(section, key);
        float const before = config->GetFloat(section, key);
        NGameMenu* const menu = page == "audio" ? game->GetAudioMenu()
                                : page == "mouse" ? game->GetMouseControlsMenu()
                                : page == "brightness" ? game->GetBrightnessMenu()
                                                      : game->GetAccessibilityMenu();
        Open(menu);
        EXPECT_EQ(menu->selected, 0) << c.key;  // Back first
        NConfigSlider* const slider = SliderOf(menu, c.key);
        ASSERT_NE(slider, nullptr) << c.key;
        menu->SelectButton(IndexOf(menu, slider));
        for (int i = 0; i < c.presses; ++i) Input(c.control);
        float const after = config->GetFloat(section, key);
        if (c.direction < 0) {
            EXPECT_LT(after, before) << c.key;
        } else if (c.direction > 0) {
            EXPECT_GT(after, before) << c.key;
        } else {
            EXPECT_FLOAT_EQ(after, before) << c.key;
        }
        EXPECT_NEAR(after, slider->GetValue(), 0.006f) << c.key;  // written at every step, as shown
        if (c.shown != nullptr) {
            EXPECT_EQ(std::string(slider->valueLabel->text.text), c.shown) << c.key;
        }
        // The panel is centred and wide.
        EXPECT_FLOAT_EQ(menu->underlays[0]->anchorX, 512.0f) << c.page;
        EXPECT_GE(menu->underlays[0]->width, 960.0f) << c.page;
        // Back closes and the value stays.
        menu->SelectButton(0);
        Step("Accept");
        EXPECT_EQ(mgr->menus.count, 0u) << c.key;
        EXPECT_FLOAT_EQ(config->GetFloat(section, key), after) << c.key;
    }
}

TEST_F(SettingsMenusTest, TheGameOptionsPageAsksOnlyWhenChanged) {
    Open(game->GetGameOptionsMenu());
    EXPECT_TRUE(Top<NDefaultGameOptionsMenu>()->cancelDisabled);
    Step("Cancel");
    EXPECT_EQ(mgr->menus.count, 0u);

    for (char const* answer : {"Cancel", "Yes", "No"}) {
        Open(game->GetGameOptionsMenu());
        Top<NDefaultGameOptionsMenu>()->changed = true;
        Step("Cancel");
        ASSERT_NE(Top<NDefaultConfirmationMenu>(), nullptr) << answer;
        Choose(answer);
        if (std::string(answer) == "Cancel") {
            ASSERT_NE(Top<NDefaultGameOptionsMenu>(), nullptr);
            EXPECT_TRUE(Top<NDefaultGameOptionsMenu>()->changed);
            mgr->CloseAll(kMenuNavDown);
            Settle();
        } else {
            EXPECT_EQ(mgr->menus.count, 0u) << answer;
        }
    }
}

TEST_F(SettingsMenusTest, TheColourModeSpinnerWrapsThroughTheConfiguration) {
    NHashedString const access("Accessibility");
    Open(game->GetAccessibilityMenu());
    NDefaultAccessibilityMenu* const menu = Top<NDefaultAccessibilityMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(std::string(menu->buttons[0]->text.text), Text("BrightnessMenu", "Back"));
    EXPECT_EQ(menu->buttons.count, 15u);  // Back, four rows of three, the spinner, the heading
    struct Case {
        char const* control;
        int mode;
        char const* key;
    };
    Case const cases[] = {{"NavLeft", 4, "Mode4"}, {"NavRight", 0, "Mode0"}, {"Accept", 1, "Mode1"}, {"NavRight", 2, "Mode2"}};
    Select("Spinner_Mode");
    for (Case const& c : cases) {
        Input(c.control);
        EXPECT_EQ(menu->mode, c.mode) << c.control;
        EXPECT_EQ(config->GetInt(access, NHashedString("ColorBlindType")), c.mode) << c.control;
        EXPECT_EQ(std::string(menu->buttons[13]->text.text), "< " + Text("AccessibilityMenu", "Mode") + ": " + Text("AccessibilityMenu", c.key) + " >");
    }
    // Left or right elsewhere leaves the mode alone.
    menu->SelectButton(0);
    Input("NavLeft");
    EXPECT_EQ(config->GetInt(access, NHashedString("ColorBlindType")), 2);
    mgr->CloseAll(kMenuNavDown);
    Settle();

    // Without post-processing the colour settings are greyed and skipped; shake and flashing stay.
    Set(nullptr, "HighPerfMode", "true");
    NDefaultAccessibilityMenu fast;
    EXPECT_FALSE(fast.buttons[13]->enabled);
    EXPECT_FALSE(SliderOf(&fast, "ColorBlindCorrection")->enabled);
    EXPECT_FALSE(SliderOf(&fast, "ColorBlindSimulation")->enabled);
    EXPECT_TRUE(SliderOf(&fast, "ScreenShake")->enabled);
    EXPECT_TRUE(SliderOf(&fast, "Flashing")->enabled);
    EXPECT_FLOAT_EQ(fast.underlays[0]->anchorX, 512.0f);
    EXPECT_GE(fast.underlays[0]->width, 960.0f);
}

TEST_F(SettingsMenusTest, TheAboutPageOpensTheSiteAndStaysAndBackCloses) {
    Open(game->GetAboutMenu());
    NGameMenu* const about = mgr->GetTopMenu();
    EXPECT_EQ(about->selected, 0);
    Step("NavUp");
    EXPECT_EQ(about->GetSelectedId(), NHashedString("SiteButton"));  // the label above Back is skipped
    Step("Accept");
    EXPECT_EQ(mgr->GetTopMenu(), about);
    EXPECT_NE(LogText().find(NDefaultAboutMenu::kSiteAddress), std::string::npos);
    Step("NavUp");
    EXPECT_EQ(about->selected, 0);  // wrapping from the top comes back to Back
    Step("Accept");
    EXPECT_EQ(mgr->menus.count, 0u);
}

TEST_F(SettingsMenusTest, TheCalibrationFrameAndPlacementFollowTheScaleOffsetAndScreenShape) {
    // The frame behind the picture: centred 0.35 half-heights above the middle, the picture (0.4 of the
    // height) and 24 units above and below it tall.
    struct FrameCase {
        float imageAspect;
        float width;
    };
    for (FrameCase const c : {FrameCase{1.0f, 467.2f}, FrameCase{0.0f, 160.0f}, FrameCase{4.0f / 3.0f, 569.6f}}) {
        NMenuUnderlay* const frame = NDefaultCalibrationMaterial::CreateFrame(c.imageAspect);
        EXPECT_NEAR(frame->anchorY, 249.6f, 0.001f) << c.imageAspect;
        EXPECT_NEAR(frame->height, 355.2f, 0.001f) << c.imageAspect;
        EXPECT_NEAR(frame->width, c.width, 0.01f) << c.imageAspect;
        delete frame;
    }
    // Both pages hand the frame to the menu after their settings panel, and Back's panel after it; without
    // a GL device there is no picture and the frame is the empty one.
    NDefaultBrightnessMenu brightness;
    NDefaultAccessibilityMenu access;
    EXPECT_EQ(brightness.calibrationImage, nullptr);
    for (NGameMenu* menu : {static_cast<NGameMenu*>(&brightness), static_cast<NGameMenu*>(&access)}) {
        ASSERT_EQ(menu->underlays.count, 3u);
        EXPECT_NEAR(menu->underlays[1]->anchorY, 249.6f, 0.001f);
        EXPECT_NEAR(menu->underlays[1]->width, 160.0f, 0.01f);
    }

    // The picture's placement: a point of the quad's corner (1, 1) lands at (r * s + x', s + o).
    auto corner = [](NMatrix const& m) {
        NVec3 const scale = m.GetScale();
        NVec3 const move = m.GetTranslation();
        return std::vector<float>{scale.x + move.x, scale.y + move.y};
    };
    struct PlaceCase {
        float screen, image, scroll;
        float x, y;
    };
    PlaceCase const cases[] = {
        {16.0f / 9.0f, 16.0f / 9.0f, 0.0f, 0.4f, 0.75f},            // as wide as the screen: 0.4 of it
        {16.0f / 9.0f, 1.0f, 0.2f, 0.4f * 9.0f / 16.0f + 0.15f, 0.75f},  // the slide is 3/4 of the scroll
        {4.0f / 3.0f, 4.0f / 3.0f, 0.0f, 0.4f, 0.75f},
        {1.0f, 1.0f, 0.0f, 0.3f, 0.5625f},                           // narrower than 4:3 shrinks by 3/4
        {16.0f / 9.0f, 0.0f, 0.0f, 0.0f, 0.75f},                     // no picture: no width
    };
    for (PlaceCase const& c : cases) {
        std::vector<float> const p = corner(NDefaultCalibrationMaterial::Placement(c.screen, c.image, 0.4f, 0.35f, c.scroll));
        EXPECT_NEAR(p[0], c.x, 0.0001f) << c.screen << " " << c.image;
        EXPECT_NEAR(p[1], c.y, 0.0001f) << c.screen << " " << c.image;
    }
}

}  // namespace
