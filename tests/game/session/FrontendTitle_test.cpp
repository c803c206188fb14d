// The title screen as a player meets it, on the virtual display with pushed keys: the logo and the prompt
// naming the start key (which follows a rebinding), a press sliding into the menu, Options with each of
// its pages, Exit asking first and quitting, Play starting the save-slot screen; demo mode's fall back
// to the prompt, the demo reset key's countdown back to the title, and a recorded demonstration that a
// key stops.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "AttractMode.h"
#include "CreditsMenu.h"
#include "DemoIdleMenu.h"
#include "NCachedControlString.h"
#include "NControlConfig.h"
#include "NCore.h"
#include "NDefaultAccessibilityMenu.h"
#include "NDefaultCalibrationMaterial.h"
#include "NDefaultConfirmationMenu.h"
#include "NDefaultControlsTopMenu.h"
#include "NDefaultLanguageMenu.h"
#include "NDefaultVideoMenu.h"
#include "NInputRecorder.h"
#include "NLogger.h"
#include "NMenuLabel.h"
#include "NMenuMgr.h"
#include "NStreamMgr.h"
#include "NSubPalMgr.h"
#include "NSubroutineMgr.h"
#include "NTexture.h"
#include "QuenorAudioMenu.h"
#include "QuenorCRTTopMenu.h"
#include "FontWatchedGame.h"
#include "QuenorGameOptionsMenu.h"
#include "QuenorGameRunFixture.h"
#include "QuenorOptionsMenu.h"
#include "QuenorTitleScreenMenu.h"
#include "SelectionMenus.h"
#include "WorldComponent.h"
#include "support/FontQueue.h"
#include "support/FrameReadBack.h"
#include "support/PushedKeys.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// The game, queueing one line of the test's in its in-game font every frame, at the top of the console
// picture, with the player's own fonts and glyph sets.
class WatchedGame : public FontWatchedGame {
public:
    std::string line;
    void Render() override {
        if (!line.empty() && GameInGameFont != nullptr) {
            NColor32 const white(255, 255, 255, 255);
            GameInGameFont->QueueString(line.c_str(), static_cast<int>(line.size()), white, white, false, 8.0f, 24.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, false);
        }
        FontWatchedGame::Render();
    }
};

// Lit pixels (any channel above a dim glow) in the rows [top, bottom) of the last frame.
int LitPixels(int top, int bottom) {
    std::vector<uint32_t> const frame = test_support::ReadBackFrameTopDown(kWidth, kHeight);
    int lit = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint32_t const p = frame[static_cast<size_t>(y * kWidth + x)];
            if (((p >> 16) & 0xFF) > 48 || ((p >> 8) & 0xFF) > 48 || (p & 0xFF) > 48) ++lit;
        }
    }
    return lit;
}

class FrontendTitleTest : public QuenorGameRunTest {
protected:
    void TearDown() override {
        test_support::StopWatchingPushedKeys();
        QuenorGameRunTest::TearDown();
    }

    // The game with its start-up splashes put away and the title screen opened as they would open it.
    void OpenTitle(std::string const& topLines, std::string const& video = test_support::kSmallWindowVideo) {
        watched = new WatchedGame();
        ASSERT_NO_FATAL_FAILURE(Start("DoLogging: false\r\n" + topLines + "\r\n" + video, watched));
        test_support::StartPushingKeys();
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        NMenuMgr::GetInstance()->DeleteAllMenus();
        game->ShowFirstScreen();
        ASSERT_TRUE(RunUntil([&] { return Title() != nullptr && Title()->IsSettled(); })) << "the title never settled";
    }

    void Passes(int count) {
        for (int i = 0; i < count; ++i) game->RunPass();
    }
    static NGameMenu* Top() { return NMenuMgr::GetInstance()->GetTopMenu(); }
    static QuenorTitleScreenMenu* Title() { return dynamic_cast<QuenorTitleScreenMenu*>(Top()); }
    // From the prompt into the settled menu view.
    void OpenMenuView() {
        Tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(RunUntil([&] { return Title() != nullptr && !Title()->pressStartView && Title()->IsSettled(); })) << "no menu view";
    }
    // Moves the selection to the widget of that id with the arrow keys.
    void SelectWithKeys(char const* id, SDL_Scancode key = SDL_SCANCODE_DOWN) {
        NHashedString const wanted(id);
        for (int i = 0; i < 8 && Top() != nullptr && Top()->GetSelectedId() != wanted; ++i) Tap(key);
        ASSERT_NE(Top(), nullptr);
        ASSERT_EQ(Top()->GetSelectedId(), wanted) << id;
    }
    bool PromptQueued(std::string const& text) const {
        return std::find(watched->queued.begin(), watched->queued.end(), text) != watched->queued.end();
    }

    WatchedGame* watched = nullptr;
};

TEST_F(FrontendTitleTest, ThePromptAndTheLogoThenAPressSlidesIntoTheMenuAndPlayOpensTheSaveSlotScreen) {
    ASSERT_NO_FATAL_FAILURE(OpenTitle(""));
    QuenorTitleScreenMenu* title = Title();
    EXPECT_TRUE(title->pressStartView);
    Passes(2);
    EXPECT_TRUE(PromptQueued("Press Enter")) << (watched->queued.empty() ? std::string("nothing queued") : watched->queued[0]);
    EXPECT_EQ(NSubPalMgr::GetInstance()->GetFadeLevel(), 0.0f) << "the palette faded in";
    // The logo stands in the upper part of the picture: hiding it darkens those rows.
    int const withLogo = LitPixels(kHeight / 8, kHeight / 2);
    title->ShowLogo(false);
    Passes(2);
    int const withoutLogo = LitPixels(kHeight / 8, kHeight / 2);
    title->ShowLogo(true);
    EXPECT_GT(withLogo, withoutLogo + kWidth * kHeight / 40) << withLogo << " lit with the logo, " << withoutLogo << " without";

    // A press slides into the menu view; the prompt is gone.
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(title->pressStartView);
    EXPECT_TRUE(RunUntil([&] { return title->IsSettled(); }, 200));
    Passes(2);
    EXPECT_FALSE(PromptQueued("Press Enter"));
    ASSERT_EQ(title->buttons.count, 3u);
    EXPECT_EQ(title->GetSelectedId(), NHashedString("PlayGame"));

    // Play: the title closes and the save-slot screen runs.
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(RunUntil([&] { return NMenuMgr::GetInstance()->IsEmpty(); }, 300)) << "the title stayed open";
    EXPECT_TRUE(NSubroutineMgr::GetInstance()->IsSubroutineRunning(NHashedString("Three Slot")));
    EXPECT_NE(game->ActiveThreeSlot, nullptr) << "the game keeps the running save-slot screen";
}

// Escape on the save-slot screen opens the pause menu there; its Title Screen asks before it goes, in words
// that fit where no run has begun: nothing of a run ends or is counted lost. Yes goes back to the title.
TEST_F(FrontendTitleTest, OnTheSaveSlotScreenTheQuestionBeforeTheTitleSpeaksOfNoRun) {
    ASSERT_NO_FATAL_FAILURE(OpenTitle(""));
    ASSERT_NO_FATAL_FAILURE(OpenMenuView());
    ASSERT_NO_FATAL_FAILURE(SelectWithKeys("PlayGame"));
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([&] { return NMenuMgr::GetInstance()->IsEmpty() && game->ActiveThreeSlot != nullptr; }, 300)) << "no save-slot screen";
    Passes(10);
    Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(RunUntil([&] { return Top() != nullptr && NMenuMgr::GetInstance()->IsIdle(); }, 300)) << "Escape opened no menu";
    ASSERT_NO_FATAL_FAILURE(SelectWithKeys("Title"));
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<NDefaultConfirmationMenu*>(Top()) != nullptr && NMenuMgr::GetInstance()->IsIdle(); }, 300)) << "no question";
    std::string asked;
    for (uint32_t i = 0; i < Top()->buttons.count; ++i) {
        if (!Top()->buttons[i]->Selectable()) asked += test_support::WidgetName(Top()->buttons[i]->text.text) + " ";
    }
    EXPECT_NE(asked.find("Return to the title screen?"), std::string::npos) << asked;
    for (char const* untrue : {"run ends", "lost", "streak"}) EXPECT_EQ(asked.find(untrue), std::string::npos) << "no run has begun, yet the question says: " << asked;
    ASSERT_NO_FATAL_FAILURE(SelectWithKeys("Yes", SDL_SCANCODE_LEFT));
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(RunUntil([&] { return Title() != nullptr; }, 600)) << "Yes did not lead back to the title";
}

// Pixels of the rows [top, bottom) that are neither dark nor near white: drawn colour other than text.
int MidTones(std::vector<uint32_t> const& frame, int width, int top, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t const p = frame[static_cast<size_t>(y * width + x)];
            int const hi = std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF});
            if (hi > 48 && hi < 200) ++count;
        }
    }
    return count;
}

// With "DemoMode" on, prompts name the buttons of a pad: the title's prompt draws the pad's button between
// its words from the game's own pixel sheet (a grey disc with a white letter), not a blank square, and so
// does a door's prompt. The frames are kept for viewing (VORK_TEST_SCREENSHOTS).
TEST_F(FrontendTitleTest, InDemoModeTheTitleAndDoorPromptsShowThePadsButtonsFromThePixelSheet) {
    ASSERT_NO_FATAL_FAILURE(OpenTitle("DemoMode: true"));
    Passes(2);
    bool withButton = false;
    for (std::string const& text : watched->queued) withButton = withButton || (text.rfind("Press ", 0) == 0 && text.find('\x7F') != std::string::npos);
    EXPECT_TRUE(withButton) << (watched->queued.empty() ? std::string("nothing queued") : watched->queued[0]);
    std::vector<uint32_t> const frame = test_support::ReadBackFrameTopDown(kWidth, kHeight);
    test_support::SaveFrameForViewing("demo_title_prompt", kWidth, kHeight);
    // The console's palette turns the button's grey fill into its own mid grey; the words are white.
    EXPECT_GT(MidTones(frame, kWidth, kHeight / 2, kHeight), 20) << "the button's grey fill";

    // A door's prompt names the pad's button for entering it, as the door builds it, and draws it too:
    // the line's rows near the top of the picture light up with the button.
    NCachedControlString door;
    door.group = NHashedString("Gameplay");
    door.control = NHashedString("Enter");
    NString const& prompt = door.GetString(nullptr);
    ASSERT_GT(prompt.length, 0);
    EXPECT_EQ(prompt.text[0], '\x7F') << "a button, not a key's name";
    int const before = LitPixels(20, 40);
    watched->line.assign(prompt.text, static_cast<size_t>(prompt.length));
    Passes(2);
    test_support::SaveFrameForViewing("demo_door_prompt", kWidth, kHeight);
    EXPECT_GT(LitPixels(20, 40), before + 20) << "the door's button is drawn";
    watched->line.clear();
}

// Every button of the three pad sheets and every stat icon, drawn in the in-game font as a string table
// names them, at 1280 by 720 (the console picture three times over): in the band of the line each sheet
// lights its glyphs in its own several colours (through the console's palette), where a missing sheet
// would leave blank squares. The frames are kept for viewing (VORK_TEST_SCREENSHOTS).
TEST_F(FrontendTitleTest, EveryPadButtonAndStatIconDrawsFromItsOwnSheet) {
    ASSERT_NO_FATAL_FAILURE(OpenTitle("", "[Video]\r\nFullscreen: false\r\nWidthWindowed: 1280\r\nHeightWindowed: 720\r\nDelayPresentation: true\r\n"));
    constexpr int kW = 1280, kH = 720;
    // The line's 10 console rows from y 24, three window rows each.
    constexpr int kBandTop = 3 * 24, kBandBottom = 3 * 34;
    char const* const pad[] = {"a", "b", "x", "y", "dp_up", "dp_down", "dp_left", "dp_right", "lsy-", "lsy+", "lsx-", "lsx+",
                               "rsy-", "rsy+", "rsx-", "rsx+", "lsb", "rsb", "lb", "rb", "lt", "rt", "back", "start"};
    auto const lineOf = [](char const* family, std::vector<char const*> const& names) {
        std::string tags;
        for (char const* name : names) tags += std::string("<img>") + family + ":" + name + ":no<img>";
        NString const parsed = NString(tags.c_str()).ParseInlineImages();
        return std::string(parsed.text, static_cast<size_t>(parsed.length));  // the escapes hold zero bytes
    };
    // The lit pixels of the band and the number of its colours that light at least a glyph's worth of them.
    struct Band {
        int lit = 0;
        int colours = 0;
    };
    auto const bandOf = [&](std::vector<uint32_t> const& frame) {
        std::map<uint32_t, int> counts;
        Band band;
        for (int y = kBandTop; y < kBandBottom; ++y) {
            for (int x = 0; x < kW; ++x) {
                uint32_t const p = frame[static_cast<size_t>(y * kW + x)];
                if (std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF}) <= 48) continue;
                ++band.lit;
                ++counts[p];
            }
        }
        for (auto const& entry : counts) band.colours += entry.second >= 9 * 4 ? 1 : 0;
        return band;
    };
    std::vector<char const*> const padNames(std::begin(pad), std::end(pad));
    // The PlayStation sheet's wide back and start run past the picture's edge; its own buttons come first.
    std::vector<char const*> psNames = {"touchpad", "home"};
    psNames.insert(psNames.end(), padNames.begin(), padNames.end() - 2);
    struct Sheet {
        char const* name;
        std::string line;
        int glyphs;
        int colours;  // at least: grey, white and the two stick rings; the stats red, green, blue and gold
    } const sheets[] = {
        {"xbox_pixel", lineOf("Xbox", padNames), 24, 4},  // Input.txt writes the family "Xbox"
        {"ps_pixel", lineOf("ps", psNames), 24, 4},
        {"gen_pixel", lineOf("gen", padNames), 24, 4},
        {"stat_glyphs", lineOf("stat", {"heart", "speed", "jump", "weapon", "shield", "time", "streak", "level"}), 8, 4},
    };
    Passes(2);
    Band const without = bandOf(test_support::ReadBackFrameTopDown(kW, kH));
    EXPECT_EQ(without.lit, 0) << "the band is dark without the line";
    for (Sheet const& sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        watched->line = sheet.line;
        Passes(2);
        Band const with = bandOf(test_support::ReadBackFrameTopDown(kW, kH));
        test_support::SaveFrameForViewing(sheet.name, kW, kH);
        // Each glyph lights a good part of its 10 by 10 cell, nine window pixels to a texel.
        EXPECT_GT(with.lit, sheet.glyphs * 25 * 9);
        EXPECT_GE(with.colours, sheet.colours);
    }
    watched->line.clear();
}

TEST_F(FrontendTitleTest, ThePromptFollowsARebindingOfTheStartControl) {
    ASSERT_NO_FATAL_FAILURE(OpenTitle(""));
    Passes(2);
    ASSERT_TRUE(PromptQueued("Press Enter"));
    NUtilVector<NDefinedInput> keys;
    keys.push(NDefinedInput::Button(NDefinedInput::kButtonKey, SDL_SCANCODE_SPACE));
    NControlConfig::GetInstance()->SetControlBindings(NHashedString("VisOnly"), NHashedString("PressStart"), keys);
    Passes(2);
    EXPECT_TRUE(PromptQueued("Press Space")) << (watched->queued.empty() ? std::string("nothing queued") : watched->queued[0]);
}

TEST_F(FrontendTitleTest, OptionsOpensTheOptionsMenuAndEachEntryItsPage) {
    ASSERT_NO_FATAL_FAILURE(OpenTitle(""));
    ASSERT_NO_FATAL_FAILURE(OpenMenuView());
    ASSERT_NO_FATAL_FAILURE(SelectWithKeys("Options"));
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<QuenorOptionsMenu*>(Top()) != nullptr && NMenuMgr::GetInstance()->IsIdle(); }, 300)) << "no options menu";
    struct Page {
        char const* id;
        bool (*is)(NGameMenu*);
    } const pages[] = {
        {"CRT", [](NGameMenu* m) { return dynamic_cast<QuenorCRTTopMenu*>(m) != nullptr; }},
        {"Video", [](NGameMenu* m) { return dynamic_cast<NDefaultVideoMenu*>(m) != nullptr; }},
        {"Audio", [](NGameMenu* m) { return dynamic_cast<QuenorAudioMenu*>(m) != nullptr; }},
        {"Controls", [](NGameMenu* m) { return dynamic_cast<NDefaultControlsTopMenu*>(m) != nullptr; }},
        {"Language", [](NGameMenu* m) { return dynamic_cast<NDefaultLanguageMenu*>(m) != nullptr; }},
        {"Game", [](NGameMenu* m) { return dynamic_cast<QuenorGameOptionsMenu*>(m) != nullptr; }},
        {"Credits", [](NGameMenu* m) { return dynamic_cast<CreditsMenu*>(m) != nullptr; }},
    };
    for (Page const& page : pages) {
        SCOPED_TRACE(page.id);
        ASSERT_NO_FATAL_FAILURE(SelectWithKeys(page.id));
        Tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(RunUntil([&] { return page.is(Top()) && NMenuMgr::GetInstance()->IsIdle(); }, 300))
            << "the page did not open; on top: " << (Top() != nullptr ? typeid(*Top()).name() : "nothing");
        // The roll closes itself once its last line has gone by: then it is no longer there to leave.
        bool rolledOut = false;
        if (auto* const credits = dynamic_cast<CreditsMenu*>(Top())) {
            // The rolling text brought up the screen at once rather than after its seconds of scrolling.
            credits->scroll = 40.0f;
            Passes(2);
            test_support::SaveFrameForViewing("credits", kWidth, kHeight);
            EXPECT_GT(LitPixels(0, kHeight), kWidth * 4) << "the credits' lines show";
            // They stand in the middle of the 4:3 window: over the whole roll, as much dark left of their
            // first column as right of their last (once 24 units against 85).
            int first = kWidth, last = -1;
            for (int page = 0; page < 8 && !rolledOut; ++page) {
                credits->scroll = 40.0f - 700.0f * static_cast<float>(page);
                Passes(2);
                std::vector<uint32_t> const frame = test_support::ReadBackFrameTopDown(kWidth, kHeight);
                for (int y = 0; y < kHeight; ++y) {
                    for (int x = 0; x < kWidth; ++x) {
                        uint32_t const p = frame[static_cast<size_t>(y * kWidth + x)];
                        if (((p >> 16) & 0xFF) <= 96 && ((p >> 8) & 0xFF) <= 96 && (p & 0xFF) <= 96) continue;
                        first = std::min(first, x);
                        last = std::max(last, x);
                    }
                }
                // Once closing, the menu is freed when its transition ends, however few frames a loaded
                // machine gives it: no page is set on it after that.
                rolledOut = Top() != credits || credits->closing;
            }
            EXPECT_NEAR(first, kWidth - 1 - last, 2) << "margins of " << first << " and " << kWidth - 1 - last << " pixels";
        }
        if (!rolledOut) Tap(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(RunUntil([&] { return dynamic_cast<QuenorOptionsMenu*>(Top()) != nullptr && NMenuMgr::GetInstance()->IsIdle(); }, 300))
            << "Cancel did not come back to the options";
    }
    // Back returns to the title's menu view.
    ASSERT_NO_FATAL_FAILURE(SelectWithKeys("Back"));
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([&] { return Title() != nullptr && NMenuMgr::GetInstance()->IsIdle(); }, 300));
    EXPECT_FALSE(Title()->pressStartView);
}

// Options, Video, Accessibility by keys: the page shows the game's own calibration picture (its lantern's
// gold among the steps), not the engine's; the Brightness page, where the picture path offers it, loads the
// same picture. The frame is kept for viewing (VORK_TEST_SCREENSHOTS).
TEST_F(FrontendTitleTest, TheAccessibilityPageShowsTheGamesOwnCalibrationPicture) {
    ASSERT_NO_FATAL_FAILURE(OpenTitle(""));
    ASSERT_NO_FATAL_FAILURE(OpenMenuView());
    ASSERT_NO_FATAL_FAILURE(SelectWithKeys("Options"));
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<QuenorOptionsMenu*>(Top()) != nullptr && NMenuMgr::GetInstance()->IsIdle(); }, 300));
    ASSERT_NO_FATAL_FAILURE(SelectWithKeys("Video"));
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<NDefaultVideoMenu*>(Top()) != nullptr && NMenuMgr::GetInstance()->IsIdle(); }, 300));
    ASSERT_NO_FATAL_FAILURE(SelectWithKeys("ColorBlind"));
    Tap(SDL_SCANCODE_RETURN);
    NDefaultAccessibilityMenu* page = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (page = dynamic_cast<NDefaultAccessibilityMenu*>(Top())) != nullptr && NMenuMgr::GetInstance()->IsIdle(); }, 300));
    Passes(30);
    ASSERT_NE(page->calibrationImage, nullptr);
    auto* const material = dynamic_cast<NDefaultCalibrationMaterial*>(page->calibrationImage->GetMaterial());
    ASSERT_NE(material, nullptr);
    ASSERT_NE(material->calibrationTexture, nullptr);
    EXPECT_EQ(material->calibrationTexture->width, 128) << "the game's picture, not the engine's 64 by 48";
    EXPECT_EQ(material->calibrationTexture->height, 96);
    std::vector<uint32_t> const frame = test_support::ReadBackFrameTopDown(kWidth, kHeight);
    test_support::SaveFrameForViewing("accessibility_page", kWidth, kHeight);
    int gold = 0;
    for (uint32_t p : frame) {
        int const r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        gold += r > 160 && g > 90 && g < r && b < 60 ? 1 : 0;
    }
    EXPECT_GT(gold, 10) << "the lantern shows";
}

// The developer start, by keys: with "DevMode" on, "Developer start" lists both shipped campaigns (the
// game's and the generator's test campaign) by their names with their entry data, then the chosen
// campaign's four lands, then the characters; the character starts play in the chosen campaign, in the
// chosen land, with the hero in its rooms.
TEST_F(FrontendTitleTest, TheDeveloperStartLeadsThroughCampaignMapAndCharacterIntoTheChosenLand) {
    ASSERT_NO_FATAL_FAILURE(OpenTitle("DevMode: true\r\nFixedSeed: 20261213"));
    ASSERT_NO_FATAL_FAILURE(OpenMenuView());
    ASSERT_NO_FATAL_FAILURE(SelectWithKeys("Debug"));
    Tap(SDL_SCANCODE_RETURN);
    CampaignMenu* campaigns = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (campaigns = dynamic_cast<CampaignMenu*>(Top())) != nullptr && NMenuMgr::GetInstance()->IsIdle(); }, 300))
        << "two campaigns ship, so the campaign choice opens";
    ASSERT_EQ(campaigns->entries.count, 2u);
    int test = -1;
    for (uint32_t i = 0; i < campaigns->entries.count; ++i) {
        EXPECT_TRUE(campaigns->entries[i].hasEntryData) << campaigns->entries[i].fileName.text;
        if (std::string(campaigns->entries[i].fileName.text) == "GenTest_Generator Test.qdd") test = static_cast<int>(i);
    }
    ASSERT_GE(test, 0);
    EXPECT_EQ(std::string(campaigns->detailTexts[static_cast<uint32_t>(test)].text), "Generator test") << "listed by its name";
    // The rows follow the five fixed widgets; Down walks them from the first.
    for (int i = 0; i < test; ++i) Tap(SDL_SCANCODE_DOWN);
    ASSERT_EQ(campaigns->selected, 5 + test);
    Tap(SDL_SCANCODE_RETURN);
    MapSelectMenu* maps = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (maps = dynamic_cast<MapSelectMenu*>(Top())) != nullptr && NMenuMgr::GetInstance()->IsIdle(); }, 300));
    ASSERT_EQ(maps->entries.count, 4u);
    EXPECT_STREQ(maps->entries[2].mapName.text, "Catacombs");
    for (uint32_t i = 0; i < maps->entries.count; ++i) EXPECT_TRUE(maps->entries[i].hasEntryData) << maps->entries[i].mapName.text;
    Tap(SDL_SCANCODE_DOWN);
    Tap(SDL_SCANCODE_DOWN);
    ASSERT_EQ(maps->selected, 5 + 2);
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<CharSelMenu*>(Top()) != nullptr && NMenuMgr::GetInstance()->IsIdle(); }, 300));
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([&] { return NMenuMgr::GetInstance()->IsEmpty() && game->PlayerEntity != nullptr; }, 300)) << "play starts";
    WorldComponent const* const place = game->GetWorldComponent();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->CurLoc.Campaign, NHashedString("GenTest_Generator Test.qdd"));
    EXPECT_EQ(place->CurLoc.Map, NHashedString("Catacombs")) << "the chosen land, not the first";
    EXPECT_EQ(game->world.currentMap.campaignName, NHashedString("Catacombs"));
    EXPECT_TRUE(game->world.underwater) << "the land's own water";
    EXPECT_TRUE(game->world.HasRoom(MakeRoomCoord(place->CurLoc.RoomX, place->CurLoc.RoomY))) << "the hero stands in a room of the land";
    EXPECT_EQ(game->SelectedMapName.length, 0) << "the choice is used once";
    // A second of play, in which the land comes into view.
    ASSERT_TRUE(RunSteps(60)) << "game time stood still";
    test_support::SaveFrameForViewing("developer_start", kWidth, kHeight);
    EXPECT_GT(LitPixels(kHeight / 4, kHeight), kWidth * 8) << "the land's stone is drawn round the hero";
    EXPECT_EQ(GetLoggedFailureCount(), 0);
}

TEST_F(FrontendTitleTest, ExitAsksFirstAndYesQuits) {
    ASSERT_NO_FATAL_FAILURE(OpenTitle(""));
    ASSERT_NO_FATAL_FAILURE(OpenMenuView());
    ASSERT_NO_FATAL_FAILURE(SelectWithKeys("Exit"));
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<NDefaultConfirmationMenu*>(Top()) != nullptr && NMenuMgr::GetInstance()->IsIdle(); }, 300));
    // No leaves the title as it was.
    NDefaultConfirmationMenu* question = dynamic_cast<NDefaultConfirmationMenu*>(Top());
    EXPECT_STREQ(question->message->text.text, "Leave Ferrowyn for now?");
    ASSERT_NO_FATAL_FAILURE(SelectWithKeys("No", SDL_SCANCODE_RIGHT));
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([&] { return Title() != nullptr && NMenuMgr::GetInstance()->IsIdle(); }, 300));
    EXPECT_FALSE(NCore::IsQuitting());
    // Yes quits.
    ASSERT_NO_FATAL_FAILURE(SelectWithKeys("Exit"));
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<NDefaultConfirmationMenu*>(Top()) != nullptr && NMenuMgr::GetInstance()->IsIdle(); }, 300));
    ASSERT_NO_FATAL_FAILURE(SelectWithKeys("Yes", SDL_SCANCODE_LEFT));
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(RunUntil([&] { return NCore::IsQuitting(); }, 300)) << "Yes did not quit";
}

TEST_F(FrontendTitleTest, DemoModeOffersOnlyPlayFallsBackToThePromptCountsDownToTheTitleOnItsResetKeyAndPlaysAtOnce) {
    ASSERT_NO_FATAL_FAILURE(OpenTitle("DemoMode: true"));
    ASSERT_NO_FATAL_FAILURE(OpenMenuView());
    QuenorTitleScreenMenu* const title = Title();
    ASSERT_EQ(title->buttons.count, 1u);
    EXPECT_EQ(title->GetSelectedId(), NHashedString("PlayGame"));
    // Some seconds before 20.1 s without a choice (a margin no slow frame on a loaded machine eats), then past it.
    title->demoIdleTime = QuenorTitleScreenMenu::kDemoIdleSeconds - 3.0f;
    Passes(2);
    EXPECT_FALSE(title->pressStartView);
    title->demoIdleTime = QuenorTitleScreenMenu::kDemoIdleSeconds - 0.01f;
    EXPECT_TRUE(RunUntil([&] { return title->pressStartView; }, 200)) << "the menu view stayed";

    // The reset key (Ctrl+R) asks for the countdown prompt without Resume, 5.99 s.
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_LCTRL, true));
    game->RunPass();
    Tap(SDL_SCANCODE_R);
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_LCTRL, false));
    DemoIdleMenu* prompt = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (prompt = dynamic_cast<DemoIdleMenu*>(Top())) != nullptr; }, 300)) << "no countdown prompt";
    EXPECT_EQ(prompt->buttons.count, 1u) << "no Resume";
    EXPECT_LE(prompt->countdown, 5.99f);
    Passes(1);
    std::string const line = prompt->countdownLabel->text.text;
    ASSERT_EQ(line.rfind("Back to the title in ", 0), 0u) << line;
    EXPECT_EQ(std::atoi(line.c_str() + 21), static_cast<int>(prompt->countdown)) << line;
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(dynamic_cast<DemoIdleMenu*>(Top()), prompt) << "Cancel does not close it";
    prompt->countdown = 0.2f;
    ASSERT_TRUE(RunUntil([&] { return Title() != nullptr && NMenuMgr::GetInstance()->menus.count == 1; }, 300)) << "no title after the countdown";
    EXPECT_TRUE(Title()->pressStartView);

    // Play starts a game at once, in the scratch profile, as the title closes.
    ASSERT_TRUE(RunUntil([&] { return Title() != nullptr && Title()->IsSettled(); }));
    ASSERT_NO_FATAL_FAILURE(OpenMenuView());
    game->CurrentProfile = NHashedString("slot2");
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(RunUntil([&] { return NMenuMgr::GetInstance()->IsEmpty(); }, 300)) << "the title stayed open";
    EXPECT_EQ(game->CurrentProfile, NHashedString("etc"));
    EXPECT_FALSE(NSubroutineMgr::GetInstance()->IsSubroutineRunning(NHashedString("Three Slot"))) << "no save-slot screen in demo mode";
}

TEST_F(FrontendTitleTest, ARecordedDemonstrationStartsFromTheIdlePromptAndAKeyStopsIt) {
    // A demonstration of this test's own: a recording whose events lie ten seconds in, so that it
    // plays until a key stops it.
    std::string const folder = userDir.Join("demo/");
    ASSERT_TRUE(WriteFileBytes(folder + "keep.txt", ""));
    NUtilVector<RecEvent> events;
    events.push(RecEvent(0, 0.0f, 600));
    events.push(RecEvent(0, 0.0f, 601));
    std::vector<uint8_t> const bytes = NInputRecorder::EncodeFile(1.0f / 60.0f, events);
    ASSERT_TRUE(WriteFileBytes(folder + "TestDemo.nir", std::string(bytes.begin(), bytes.end())));
    ASSERT_NO_FATAL_FAILURE(OpenTitle("DemoMode: true"));
    NStreamMgr::GetInstance()->AddFolder(folder.c_str());
    QuenorTitleScreenMenu::AttractRecordings.setSize(0);
    QuenorTitleScreenMenu::AttractRecordings.push(NString("TestDemo"));
    QuenorTitleScreenMenu::AttractCursor = 0;

    // Left on the prompt, the title plays the demonstration.
    Title()->timeSinceCreation = QuenorTitleScreenMenu::kAttractAfterSeconds - 0.1f;
    auto attract = [] { return dynamic_cast<AttractMode*>(NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString(AttractMode::kName))); };
    ASSERT_TRUE(RunUntil([&] { return attract() != nullptr; }, 300)) << "no demonstration from the idle prompt";
    EXPECT_TRUE(RunUntil([&] { return NMenuMgr::GetInstance()->IsEmpty(); }, 300)) << "the title stays over the demonstration";
    EXPECT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kPlaying);
    // A press during the fade in is ignored; after it, it stops the demonstration at once.
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_NE(attract(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return attract() != nullptr && attract()->elapsedTime >= 1.0f; }, 600));
    EXPECT_LT(attract()->timeLimit, 0.0f) << "the recording has not run out";
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(RunUntil([&] { return attract() == nullptr; }, 10)) << "the key did not stop it";
    EXPECT_NE(NInputRecorder::GetInstance()->mode, NInputRecorder::kPlaying) << "the replay stopped with it";
    ASSERT_TRUE(RunUntil([&] { return Title() != nullptr && NMenuMgr::GetInstance()->IsIdle(); }, 300)) << "no title after the demonstration";
    EXPECT_TRUE(Title()->pressStartView);
    QuenorTitleScreenMenu::AttractRecordings.setSize(0);
}

// Keys typed at the console over a demonstration are the console's: Enter runs the line and leaves the
// showing going; once the console is closed, Enter ends it.
TEST_F(FrontendTitleTest, EnterAtTheConsoleOverADemonstrationRunsTheLineAndLeavesTheShowingGoing) {
    std::string const folder = userDir.Join("demo/");
    NUtilVector<RecEvent> events;
    events.push(RecEvent(0, 0.0f, 600));
    events.push(RecEvent(0, 0.0f, 601));
    std::vector<uint8_t> const bytes = NInputRecorder::EncodeFile(1.0f / 60.0f, events);
    ASSERT_TRUE(WriteFileBytes(folder + "TestDemo.nir", std::string(bytes.begin(), bytes.end())));
    ASSERT_NO_FATAL_FAILURE(OpenTitle(""));
    NStreamMgr::GetInstance()->AddFolder(folder.c_str());
    NSubroutineMgr::GetInstance()->AddSubroutine(new AttractMode(NString("TestDemo")), NHashedString(AttractMode::kName), 0);
    auto attract = [] { return dynamic_cast<AttractMode*>(NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString(AttractMode::kName))); };
    ASSERT_TRUE(RunUntil([&] { return attract() != nullptr && attract()->elapsedTime >= 1.0f; }, 600)) << "past the fade in";
    ASSERT_NO_FATAL_FAILURE(TypeAtTheConsole("version", SDL_SCANCODE_GRAVE));
    EXPECT_NE(ConsoleLine().find("0."), std::string::npos) << "the line ran: " << ConsoleLine();
    RunUntil([] { return false; }, 30);
    EXPECT_NE(attract(), nullptr) << "Enter at the console ended the demonstration";
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(RunUntil([&] { return attract() == nullptr; }, 10)) << "Enter with the console closed did not end it";
}

TEST_F(FrontendTitleTest, ADemonstrationWithoutItsRecordingEndsByItselfAndReturnsToTheTitle) {
    ASSERT_NO_FATAL_FAILURE(OpenTitle(""));
    NSubroutineMgr::GetInstance()->AddSubroutine(new AttractMode(NString("NoSuchDemo")), NHashedString(AttractMode::kName), 0);
    auto running = [] { return NSubroutineMgr::GetInstance()->IsSubroutineRunning(NHashedString(AttractMode::kName)); };
    ASSERT_TRUE(RunUntil(running, 100));
    EXPECT_TRUE(RunUntil([&] { return !running(); }, 1200)) << "the empty demonstration never ended";
    ASSERT_TRUE(RunUntil([&] { return Title() != nullptr; }, 300));
    EXPECT_TRUE(Title()->pressStartView);
}

}  // namespace
