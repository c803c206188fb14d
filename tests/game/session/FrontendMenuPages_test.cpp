// The option pages in the started program, at three common window sizes, with the real menu font and
// texts: the game's own (the game options, the audio page, the monitor's first page, its settings menu
// with and without the developer's Camera page, its save page, each tuner page, the selection menus with
// one page and with more) and the settings pages the game builds from the engine's (options, video,
// brightness, accessibility, language and its help, controls, the pause menu and its question before the
// title). On every page each item lies on the screen and inside one of the page's panels, no two items
// overlap, the panels lie on the screen apart, a heading stands above them and no raw string key shows.
// Each page is drawn over the game's picture; with QUENOR_SAVE_SHOTS set the frames are kept in /tmp as
// "menu_<page>_<width>.ppm" to be looked at.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "CRTTunerMenu.h"
#include "NConfigFile.h"
#include "NFont.h"
#include "NDefaultConfirmationMenu.h"
#include "NDefaultLanguageHelpMenu.h"
#include "NGameMenu.h"
#include "NMenuButton.h"
#include "NMenuLabel.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"
#include "NMenuUnderlay.h"
#include "NRenderer.h"
#include "NSubroutineMgr.h"
#include "QuenorAudioMenu.h"
#include "QuenorCRTMenu.h"
#include "QuenorCRTSaveMenu.h"
#include "QuenorCRTTopMenu.h"
#include "QuenorGameOptionsMenu.h"
#include "QuenorGameRunFixture.h"
#include "SelectionMenus.h"
#include "support/FontQueue.h"
#include "support/FrameReadBack.h"
#include "support/MenuBoxes.h"

namespace {

using test_support::Describe;
using test_support::Inside;
using test_support::Overlap;
using Box = test_support::MenuBox;

// What a widget shows: its text's (or slider's) rectangle. The game's menus mark the selected item by its
// bright text and draw nothing behind the others, so the rectangles are what may not meet.
Box ItemBox(NMenuButton const* w) {
    return Box{w->left, w->top, w->left + w->width, w->top + w->height, test_support::WidgetName(w->text.text)};
}

// The heading: the label standing highest on the page, above every panel.
NMenuButton const* FindHeading(NGameMenu const* page) {
    NMenuButton const* heading = nullptr;
    for (uint32_t i = 0; i < page->buttons.count; ++i) {
        NMenuButton const* const w = page->buttons[i];
        if (w->Selectable() || w->width <= 0.0f || w->top > 120.0f) continue;
        if (heading == nullptr || w->top < heading->top) heading = w;
    }
    return heading;
}

struct PageMaker {
    std::string name;
    std::function<NGameMenu*()> make;
    bool heading = true;        // the game's own pages stand under a heading; the engine's settings pages have none
    std::vector<int> centred;   // widgets (by index) whose bars stand centred on the page, as a column of buttons does
};

// The problems of one page on a screen of the given menu-unit rectangle; empty when it fits.
std::vector<std::string> CheckPage(NGameMenu const* page, Box const& screen, PageMaker const& maker) {
    std::vector<std::string> problems;
    std::vector<Box> panels;
    for (uint32_t i = 0; i < page->underlays.count; ++i) {
        NMenuUnderlay const* const u = page->underlays[i];
        Box const panel{u->left, u->top, u->left + u->width, u->top + u->height, "panel"};
        if (!Inside(panel, screen)) problems.push_back("a panel leaves the screen: " + Describe(panel));
        for (Box const& other : panels) {
            if (Overlap(panel, other)) problems.push_back("panels overlap: " + Describe(panel) + " and " + Describe(other));
        }
        panels.push_back(panel);
    }
    NMenuButton const* const heading = maker.heading ? FindHeading(page) : nullptr;
    if (maker.heading && heading == nullptr) problems.push_back("has no heading");
    for (int const index : maker.centred) {
        NMenuButton const* const w = index >= 0 && static_cast<uint32_t>(index) < page->buttons.count ? page->buttons[static_cast<uint32_t>(index)] : nullptr;
        if (w == nullptr) continue;
        float const centre = w->left + w->width * 0.5f;
        if (std::fabs(centre - NMenuPageLayout::kLayoutWidth * 0.5f) > 1.0f) problems.push_back("is not centred on the page: " + Describe(ItemBox(w)));
    }
    // A text that wraps itself is not broken by hand as well: a single line break inside a paragraph
    // would start a short line after every wrapped one.
    if (auto const* const help = dynamic_cast<NDefaultLanguageHelpMenu const*>(page)) {
        std::string const text = help->helpText.text != nullptr ? help->helpText.text : "";
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) {
            bool const paragraph = (at + 1 < text.size() && text[at + 1] == '\n') || (at > 0 && text[at - 1] == '\n');
            if (!paragraph) {
                problems.push_back("the help text breaks its lines by hand and wraps them as well");
                break;
            }
        }
    }
    std::vector<Box> items;
    for (uint32_t i = 0; i < page->buttons.count; ++i) {
        NMenuButton const* const w = page->buttons[i];
        if (w->width <= 0.0f || w->height <= 0.0f) continue;
        if (w->top > 2.0f * NMenuPageLayout::kLayoutHeight) continue;  // parked far below the screen: a page's unused paging
        Box const item = ItemBox(w);
        if (!Inside(item, screen)) problems.push_back("leaves the screen: " + Describe(item));
        if (test_support::IsMissingStringText(item.what)) problems.push_back("shows a raw string key: " + Describe(item));
        bool inPanel = false;
        for (Box const& panel : panels) inPanel = inPanel || Inside(item, panel);
        bool meetsPanel = false;
        for (Box const& panel : panels) meetsPanel = meetsPanel || Overlap(item, panel);
        if (w == heading) {
            if (meetsPanel) problems.push_back("the heading runs into a panel: " + Describe(item));
        } else if (!inPanel) {
            problems.push_back("is in no panel: " + Describe(item));
        }
        for (Box const& other : items) {
            if (Overlap(item, other)) problems.push_back("overlaps: " + Describe(item) + " and " + Describe(other));
        }
        items.push_back(item);
    }
    return problems;
}

template <typename Page>
NGameMenu* TunerPage() {
    Page* const page = new Page();
    page->BuildPage();
    return page;
}

NGameMenu* DetailedMenu(bool devMode) {
    NConfigFile::GetInstance()->SetVariableFromText(NHashedString(), NHashedString("DevMode"), devMode ? "true" : "false");
    return new QuenorCRTMenu();
}

// Characters named by texts the game ships, enough of them for two pages.
NGameMenu* CharacterPages(int count) {
    char const* const names[] = {"QuenorMenus.GameOptions.Preset1", "QuenorMenus.GameOptions.Preset2", "QuenorMenus.GameOptions.Preset3",
                                 "QuenorMenus.GameOptions.User1", "QuenorMenus.GameOptions.User2", "QuenorMenus.GameOptions.User3"};
    NUtilVector<CharacterEntry> list;
    for (int i = 0; i < count; ++i) {
        CharacterEntry entry;
        entry.Name = names[i % 6];
        entry.Definition = "entities/Player.ndd";
        list.push(entry);
    }
    return new CharSelMenu(list);
}

// The question the pause menu asks before it returns to the title, with the game's warning under it.
NGameMenu* ToTitleQuestion() {
    QuenorGame* const game = QuenorGame::GetInstance();
    NGameMenu* const menu = game->GetConfirmationMenu(false);
    NString text = NGameMenu::GetMenuString("PauseMenu", "ConfirmReset");
    NString const extra = game->GetAdditionalDataForReset();
    if (extra.length > 0) text = text.ConvertEscapedNewlines() + "\n\n" + extra;
    if (auto* const question = dynamic_cast<NDefaultConfirmationMenu*>(menu)) question->SetMessage(text);
    return menu;
}

std::vector<PageMaker> GamePages() {
    return {
        {"game_options", [] { return static_cast<NGameMenu*>(new QuenorGameOptionsMenu()); }},
        {"audio", [] { return static_cast<NGameMenu*>(new QuenorAudioMenu()); }, true, {0, 1}},  // Back and the Reverb spinner
        {"monitor", [] { return static_cast<NGameMenu*>(new QuenorCRTTopMenu()); }},
        {"monitor_settings", [] { return DetailedMenu(false); }},
        {"monitor_settings_dev", [] { return DetailedMenu(true); }},
        {"monitor_save", [] { return static_cast<NGameMenu*>(new QuenorCRTSaveMenu()); }},
        {"tuner_shape", [] { return TunerPage<CRTTunerMenu_Shape>(); }},
        {"tuner_color", [] { return TunerPage<CRTTunerMenu_Color>(); }},
        {"tuner_post", [] { return TunerPage<CRTTunerMenu_Post>(); }},
        {"tuner_lighting", [] { return TunerPage<CRTTunerMenu_Lighting>(); }},
        {"tuner_camera", [] { return TunerPage<CRTTunerMenu_Camera>(); }},
        {"campaigns", [] { return static_cast<NGameMenu*>(new CampaignMenu()); }},
        {"characters", [] { return CharacterPages(3); }},
        {"characters_paged", [] { return CharacterPages(6); }},
        // The settings pages a player reaches from the game's options and pause menus, as the game builds them.
        {"video", [] { return QuenorGame::GetInstance()->GetVideoMenu(); }, false},
        {"brightness", [] { return QuenorGame::GetInstance()->GetBrightnessMenu(); }, false},
        {"accessibility", [] { return QuenorGame::GetInstance()->GetAccessibilityMenu(); }, false},
        {"language", [] { return QuenorGame::GetInstance()->GetLanguageMenu(); }, false},
        {"language_help", [] { return static_cast<NGameMenu*>(new NDefaultLanguageHelpMenu()); }, false},
        {"controls", [] { return QuenorGame::GetInstance()->GetTopLevelControlsMenu(); }, false},
        {"options", [] { return QuenorGame::GetInstance()->GetOptionsMenu(); }},
        {"pause", [] { return QuenorGame::GetInstance()->GetPauseMenu(); }, false},
        {"question_to_title", [] { return ToTitleQuestion(); }, false},
    };
}

class FrontendMenuPagesRun : public QuenorGameRunTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // Frames of the menu manager and the renderer, then the window's pixels, the top row first.
    std::vector<uint32_t> Draw(NMenuMgr* mgr) {
        NRenderer* const renderer = NRenderer::GetInstance();
        for (int i = 0; i < 10; ++i) {
            clock += 0.1f;
            mgr->Update(clock);
            game->UpdateCompositeFrames();
            game->RouteScene();
            renderer->BeginScene();
            renderer->RenderFrame();
            renderer->EndScene();
        }
        return test_support::ReadBackFrameTopDown(renderer->backBufferWidth, renderer->backBufferHeight);
    }
    void SaveShot(std::vector<uint32_t> const& frame, std::string const& name) const {
        NRenderer const* const renderer = NRenderer::GetInstance();
        std::string text = "P6\n" + std::to_string(renderer->backBufferWidth) + " " + std::to_string(renderer->backBufferHeight) + "\n255\n";
        for (uint32_t p : frame) text.append({static_cast<char>(p >> 16), static_cast<char>((p >> 8) & 0xFF), static_cast<char>(p & 0xFF)});
        WriteFileBytes("/tmp/" + name + ".ppm", text);
    }

    float clock = 0.0f;
};

TEST_P(FrontendMenuPagesRun, EveryGamePageFitsTheScreenAndItsPanelsWithoutOverlaps) {
    int const w = GetParam().first;
    int const h = GetParam().second;
    ASSERT_NO_FATAL_FAILURE(Start("DoLogging: false\r\nQuickStart: true\r\n[Video]\r\nFullscreen: false\r\nWidthWindowed: " + std::to_string(w) +
                                  "\r\nHeightWindowed: " + std::to_string(h) + "\r\nDelayPresentation: true\r\n"));
    ASSERT_EQ(game->GameWidth, w);
    ASSERT_EQ(game->GameHeight, h);
    ASSERT_NE(game->GetDefaultMenuFont(), nullptr);
    ASSERT_GT(game->GetDefaultMenuFont()->GetLineHeight(), 0);
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    mgr->DeleteAllMenus();
    NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
    game->fadeOutLevel = 1.0f;
    game->SetUpScreenGroups();

    NVec2 topLeft(0.0f, 0.0f);
    NVec2 bottomRight(static_cast<float>(w), static_cast<float>(h));
    NGameMenu::ScreenToMenu(topLeft);
    NGameMenu::ScreenToMenu(bottomRight);
    Box const screen{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, "screen"};
    bool const keep = getenv("QUENOR_SAVE_SHOTS") != nullptr;
    for (PageMaker const& maker : GamePages()) {
        NGameMenu* const page = maker.make();
        ASSERT_NE(page, nullptr) << maker.name;
        for (std::string const& problem : CheckPage(page, screen, maker)) ADD_FAILURE() << w << "x" << h << ", " << maker.name << ": " << problem;
        if (keep) {
            ASSERT_TRUE(mgr->OpenMenu(page, kMenuNavUp)) << maker.name;
            // The selection on the page's second selectable widget, to show how a chosen item looks.
            for (uint32_t i = 1, seen = 0; i < page->buttons.count; ++i) {
                if (!page->buttons[i]->Selectable()) continue;
                if (++seen == 1) page->SelectButton(static_cast<int>(i));
                break;
            }
            SaveShot(Draw(mgr), "menu_" + maker.name + "_" + std::to_string(w));
            mgr->DeleteAllMenus();
            game->SetTunerScreenVisible(false);  // the save page shows it for the first page beneath it
            Draw(mgr);
        } else {
            delete page;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CommonSizes, FrontendMenuPagesRun, ::testing::Values(std::make_pair(1280, 720), std::make_pair(1920, 1080), std::make_pair(1024, 768)),
                         [](::testing::TestParamInfo<std::pair<int, int>> const& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
