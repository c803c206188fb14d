// Every page of the engine in the started program, laid out with the menu font and the strings the
// start-up loaded, at three common window sizes: each widget's highlight bar (the quad drawn behind it,
// its rectangle grown by a quarter on every side) lies on the screen and inside one of the page's panels
// (a settings page's heading above them all, clear of them), no two bars overlap, and every panel lies on
// the screen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "NConfigFile.h"
#include "NControlConfig.h"
#include "NControlGroup.h"
#include "NDefaultBindingMenu.h"
#include "NDefaultConfirmationMenu.h"
#include "NDefaultControlGroupsMenu.h"
#include "NDefaultLanguageHelpMenu.h"
#include "NDefaultMessageBoxMenu.h"
#include "NDefaultTextEntryMenu.h"
#include "NFont.h"
#include "NGameMenu.h"
#include "NGlyphWizardMenu.h"
#include "NMenuButton.h"
#include "NMenuPageLayout.h"
#include "NMenuUnderlay.h"
#include "NNamedControl.h"
#include "support/MenuBoxes.h"
#include "engine/app/WholeProgramRun.h"

namespace {

using test_support::Describe;
using test_support::Inside;
using test_support::Overlap;
using Box = test_support::MenuBox;

// The highlight quad behind a widget: its rectangle grown by a quarter of its size on every side.
Box Bar(NMenuButton const* w) {
    // Example: a widget at left 100 with width 200 gets a bar from 50 to 350, one and a half times
    // as wide. The widget's text goes along as the box's name, so a reported problem can be traced
    // to it.
    return Box{w->left - 0.25f * w->width, w->top - 0.25f * w->height, w->left + 1.25f * w->width, w->top + 1.25f * w->height,
               test_support::WidgetName(w->text.text)};
}

// Unlike a widget's bar, a panel is tested at its own rectangle, without any growth.
Box PanelBox(NMenuUnderlay const* u) { return Box{u->left, u->top, u->left + u->width, u->top + u->height, "panel"}; }

// A widget shows a bar when it has something to show and wants one.
bool ShowsBar(NMenuButton const* w) { return w != nullptr && w->WantsBackground() && w->width > 0.0f && w->height > 0.0f; }

// The problems of one page on a screen of the given menu-unit rectangle; empty when it fits.
std::vector<std::string> CheckPage(NGameMenu const* page, Box const& screen) {
    // Problems are gathered instead of stopping at the first, so one run reports everything wrong
    // with the page.
    std::vector<std::string> problems;
    // The panels are collected before the widgets are looked at, because each bar is tested
    // against the whole set.
    std::vector<Box> panels;
    for (uint32_t i = 0; i < page->underlays.count; ++i) {
        Box const panel = PanelBox(page->underlays[i]);
        if (!Inside(panel, screen)) problems.push_back("a panel leaves the screen: " + Describe(panel));
        panels.push_back(panel);
    }
    std::vector<Box> bars;
    for (uint32_t i = 0; i < page->buttons.count; ++i) {
        NMenuButton const* const w = page->buttons[i];
        // This also drops null entries, so Bar below can read the widget without a check of its
        // own.
        if (!ShowsBar(w)) continue;
        Box const bar = Bar(w);
        if (!Inside(bar, screen)) problems.push_back("leaves the screen: " + Describe(bar));
        // A settings page's heading stands above its panels, clear of them.
        if (!w->Selectable() && w->anchorY == NMenuPageLayout::kHeadingY) {
            // A heading is meant to be outside the panels, so it takes this branch and skips the
            // test for lying in one; even a partial overlap with a panel counts as a problem here.
            for (Box const& panel : panels) {
                if (Overlap(bar, panel)) problems.push_back("the heading runs into a panel: " + Describe(bar));
            }
            // The heading joins the bars so that widgets later in the page's order are still
            // tested against it.
            bars.push_back(bar);
            continue;
        }
        bool inPanel = false;
        // One panel must hold the whole bar; a bar that straddles two neighbouring panels counts
        // as being in none.
        for (Box const& panel : panels) inPanel = inPanel || Inside(bar, panel);
        if (!inPanel) problems.push_back("is in no panel: " + Describe(bar));
        // Only bars met earlier are compared, and this one is added afterwards, so it is never
        // compared with itself and no pair is reported twice.
        for (Box const& other : bars) {
            if (Overlap(bar, other)) problems.push_back("overlaps: " + Describe(bar) + " and " + Describe(other));
        }
        bars.push_back(bar);
    }
    return problems;
}

// A page is kept as a recipe, not as an object, so that it can be built afresh for each window
// size; the name identifies it in failure messages.
struct PageMaker {
    std::string name;
    std::function<NGameMenu*(NBaseGame*)> make;
};

// A std::string must not be built from a null pointer, so a name without text becomes an empty
// string.
std::string Name(NHashedString const& name) { return name.GetString() != nullptr ? name.GetString() : std::string(); }

// Escaped newlines are converted first, so that the message is laid out with its real line breaks.
NString MenuText(char const* section, char const* key) { return NGameMenu::GetMenuString(section, key).ConvertEscapedNewlines(); }

// The message is set only if the game hands out the default confirmation page; another class is
// returned as it came. The caller owns the result.
NGameMenu* Question(NBaseGame* game, bool withCancel, char const* section, char const* key) {
    NGameMenu* const menu = game->GetConfirmationMenu(withCancel);
    if (auto* const question = dynamic_cast<NDefaultConfirmationMenu*>(menu)) question->SetMessage(MenuText(section, key));
    return menu;
}

// The caller owns the returned box and has to delete it.
NGameMenu* Message(NString const& text) {
    NDefaultMessageBoxMenu* const box = new NDefaultMessageBoxMenu();
    box->SetMessage(text);
    return box;
}

// Every page the engine builds, with every variant that changes its widgets: each question and message
// the engine asks or shows, each control group's bindings, and a binding prompt for every control.
std::vector<PageMaker> EnginePages() {
    // The lambdas run when a page is made, not when this list is built, so their texts are looked
    // up at that moment.
    std::vector<PageMaker> pages = {
        {"title", [](NBaseGame* g) { return g->GetTitleScreenMenu(false); }},
        {"pause", [](NBaseGame* g) { return g->GetPauseMenu(); }},
        {"options", [](NBaseGame* g) { return g->GetOptionsMenu(); }},
        {"game options", [](NBaseGame* g) { return g->GetGameOptionsMenu(); }},
        {"video", [](NBaseGame* g) { return g->GetVideoMenu(); }},
        {"brightness", [](NBaseGame* g) { return g->GetBrightnessMenu(); }},
        {"audio", [](NBaseGame* g) { return g->GetAudioMenu(); }},
        {"accessibility", [](NBaseGame* g) { return g->GetAccessibilityMenu(); }},
        {"controls", [](NBaseGame* g) { return g->GetTopLevelControlsMenu(); }},
        {"mouse", [](NBaseGame* g) { return g->GetMouseControlsMenu(); }},
        {"joysticks", [](NBaseGame* g) { return g->GetJoysticksMenu(); }},
        {"controller wizard", [](NBaseGame*) { return static_cast<NGameMenu*>(new NGlyphWizardMenu()); }},
        {"language", [](NBaseGame* g) { return g->GetLanguageMenu(); }},
        {"language help", [](NBaseGame*) { return static_cast<NGameMenu*>(new NDefaultLanguageHelpMenu()); }},
        {"about", [](NBaseGame* g) { return g->GetAboutMenu(); }},
        {"text entry", [](NBaseGame* g) { return g->GetTextEntryMenu(false); }},
        {"text entry with cancel", [](NBaseGame* g) { return g->GetTextEntryMenu(true); }},
        {"question: quit", [](NBaseGame* g) { return Question(g, false, "TitleMenu", "ConfirmExit"); }},
        {"question: to the title", [](NBaseGame* g) { return Question(g, false, "PauseMenu", "ConfirmReset"); }},
        {"question: keep changes", [](NBaseGame* g) { return Question(g, true, "GameOptionsMenu", "ConfirmChanges"); }},
        {"question: video", [](NBaseGame* g) { return Question(g, true, "VideoMenu", "ConfirmChanges"); }},
        {"question: clear controls", [](NBaseGame* g) { return Question(g, false, "ControlGroupsMenu", "ConfirmClearControls"); }},
        {"question: reset controls", [](NBaseGame* g) { return Question(g, false, "ControlGroupsMenu", "ConfirmResetControls"); }},
        {"message: mode refused", [](NBaseGame*) { return Message(MenuText("VideoMenu", "ModeRefused")); }},
        {"message: export failed", [](NBaseGame*) { return Message(MenuText("LanguageMenu", "ExportFailed")); }},
        {"message: exported",
         [](NBaseGame*) {
             // The placeholder is filled with a long sample path, so the box is tested with a
             // message of realistic length.
             return Message(MenuText("LanguageMenu", "Exported").Replace(NString("%s"), NString("/home/player/.local/share/Halvane/VORK Base Game/Localization/English/")));
         }},
    };
    NControlConfig* const controls = NControlConfig::GetInstance();
    NControlGroup* group = nullptr;
    // Skipped groups still advance i, so it stays the group's index in the control configuration,
    // which selectedGroup expects below.
    for (int i = 0; controls->GetControlGroupAt(i, group); ++i) {
        if (group == nullptr || group->hidden) continue;
        // The name is copied because the lambdas run after this loop has moved group on to other
        // entries.
        NHashedString const groupName = group->name;
        pages.push_back({std::string("bindings of ") + Name(groupName), [i](NBaseGame* g) {
                             auto* const menu = dynamic_cast<NDefaultControlGroupsMenu*>(g->GetControlGroupsMenu());
                             if (menu != nullptr) {
                                 // The page has to be rebuilt after the selection changes, so that
                                 // the widgets checked are those of group i.
                                 menu->selectedGroup = i;
                                 menu->Build(true);
                             }
                             // If the cast failed this is null, and the test stops with this
                             // page's name.
                             return static_cast<NGameMenu*>(menu);
                         }});
        NNamedControl* control = nullptr;
        for (int k = 0; controls->GetNamedControlAt(groupName, k, control); ++k) {
            if (control == nullptr || control->hidden) continue;
            // Copied for the same reason as the group's name: the lambda outlives the loop's
            // control pointer.
            NHashedString const controlName = control->name;
            pages.push_back({std::string("binding prompt for ") + Name(controlName),
                             [groupName, controlName](NBaseGame* g) { return g->GetControlBindingsMenu(groupName, controlName); }});
        }
    }
    return pages;
}

struct ScreenSize {
    int width, height;
};

// Starts the program once, then for each window size switches the resolution, converts the
// window's corners to menu units and builds, checks and deletes every page in turn.
TEST(MenuPageLayout, EveryEnginePageFitsTheScreenAndItsPanelsWithoutOverlapsAtCommonSizes) {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (the test command provides a virtual one)";
    WholeProgramRun run("vork_menu_layout");
    ASSERT_NO_FATAL_FAILURE(run.Start(std::string("QuickStart: true\r\n\r\n") + test_support::kSmallWindowVideo));
    NBaseGame* const game = run.game;
    ASSERT_NE(game->GetDefaultMenuFont(), nullptr);
    // ShowsBar passes over widgets without a size, so a font with no line height could let pages
    // pass with little or nothing measured.
    ASSERT_GT(game->GetDefaultMenuFont()->GetLineHeight(), 0) << "the engine font's glyph table did not load";
    std::vector<PageMaker> const pages = EnginePages();
    // The fixed list holds 26 pages, so more than 30 proves that the control configuration
    // contributed at least five.
    ASSERT_GT(pages.size(), 30u);

    NConfigFile* const config = NConfigFile::GetInstance();
    NHashedString const video("Video");
    // One 4:3 window and two 16:9 ones.
    for (ScreenSize const size : {ScreenSize{800, 600}, ScreenSize{1280, 720}, ScreenSize{1920, 1080}}) {
        // The size goes in through the configuration variables, and SetCurrentScreenRes then
        // applies it; the assertions below confirm that it took effect before anything is
        // measured.
        config->SetVariableFromText(video, NHashedString("WidthWindowed"), std::to_string(size.width).c_str());
        config->SetVariableFromText(video, NHashedString("HeightWindowed"), std::to_string(size.height).c_str());
        game->SetCurrentScreenRes();
        ASSERT_EQ(game->GameWidth, size.width);
        ASSERT_EQ(game->GameHeight, size.height);
        // The corners start as window pixels and are converted in place. This has to follow the
        // change of resolution, or the screen box would belong to the previous size.
        NVec2 topLeft(0.0f, 0.0f);
        NVec2 bottomRight(static_cast<float>(size.width), static_cast<float>(size.height));
        NGameMenu::ScreenToMenu(topLeft);
        NGameMenu::ScreenToMenu(bottomRight);
        Box const screen{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, "screen"};
        for (PageMaker const& maker : pages) {
            // Made anew for each size, so that the layout is computed under the current
            // resolution.
            NGameMenu* const page = maker.make(game);
            ASSERT_NE(page, nullptr) << maker.name;
            for (std::string const& problem : CheckPage(page, screen)) {
                // A non-fatal failure, so the remaining problems, pages and sizes are still
                // reported.
                ADD_FAILURE() << size.width << "x" << size.height << ", " << maker.name << ": " << problem;
            }
            delete page;
        }
    }
}

}  // namespace
