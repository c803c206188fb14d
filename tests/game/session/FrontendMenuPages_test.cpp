// The option pages in the started program, at three common window sizes (the 4:3 one on the television,
// the others on the flat picture), with the real menu font and texts: the game's own (the game options,
// the audio page, the monitor's first page, its settings menu with and without the developer's Camera
// page, its save page, each tuner page, the selection menus with one page and with more) and the settings
// pages the game builds from the engine's (options, video, brightness, accessibility, language and its
// help, controls, bindings with each group shown, mouse, controllers and the controller set-up, the pause
// menu and its question before the title). The bindings of every group keep one text size and one frame;
// the monitor's lists keep one text size and are drawn at one row spacing.
// On every page each item lies on the screen and inside one of the page's panels, no two items overlap,
// the panels lie on the screen apart and no raw string key shows. On every settings page besides: a
// heading stands above the panels; each panel keeps a margin from the screen's edge; no text is crammed
// against its panel's frame; no two rows' highlight bars meet; the texts of one panel are of one size;
// Back stands at the same place and size as on every other page; every row that can be chosen is reached
// by Up and Down from the selection the page opens with (and sideways where the page leads between
// columns), and Back from every row; and, drawn over the game's picture (the monitor pages over the
// monitor's test picture), every text is readable against what lies behind it and every text the page
// draws itself stands in a panel. After the option pages have switched and reset the renderer as a new
// player does, the brightness page's picture keeps its colours through the brightness. With QUENOR_SAVE_SHOTS set
// the frames are kept in /tmp as "menu_<page>_<width>.ppm" to be looked at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CRTTunerMenu.h"
#include "NConfigFile.h"
#include "NFont.h"
#include "NDefaultConfirmationMenu.h"
#include "NDefaultLanguageHelpMenu.h"
#include "NGameMenu.h"
#include "NMenuButton.h"
#include "NMenuLabel.h"
#include "NConfigSlider.h"
#include "NMenuMgr.h"
#include "NDefaultControlsTopMenu.h"
#include "NDefaultControlGroupsMenu.h"
#include "NControlConfig.h"
#include "NControlGroup.h"
#include "NGlyphWizardMenu.h"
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
#include "QuenorOptionsMenu.h"
#include "QuenorTitleScreenMenu.h"
#include "SelectionMenus.h"
#include "support/FontQueue.h"
#include "support/FrameReadBack.h"
#include "support/MenuBoxes.h"
#include "support/PushedKeys.h"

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
    bool settings = true;       // a settings page: Back at its place, every row reachable, panels off the edges
    bool headed = true;         // a heading stands above the panels
    std::vector<int> centred;   // widgets (by index) whose bars stand centred on the page, as a column of buttons does
    bool tuner = false;         // shown over the monitor's test picture
    std::string family;         // pages of one family (a page showing each of its choices) keep one text size and one frame
    std::string rowFamily;      // pages whose rows keep one text size (the monitor's lists; a question with and without its warning)
    std::string spacingFamily;  // pages whose lists keep one row spacing as drawn (the monitor's lists)
};

// The drawn border of the game's menu panels, in menu units, and the least air between it and a text in
// the panel: a text closer to the edge is crammed against it, or cut.
constexpr float kPanelFrame = 16.0f;
constexpr float kPanelAir = 12.0f;
// The least contrast (as WCAG reckons it) of a text against what lies behind it, for large text, and the
// share of a text's box that may fall short of it (the anti-aliased edges of the picture behind).
constexpr double kReadableContrast = 3.0;
constexpr double kUnreadableShare = 0.05;
// Window pixels by which two lists' row spacings may differ: the layout floors each row to whole units.
constexpr float kSameSpacing = 1.5f;

Box Shrunk(Box const& b, float by) { return Box{b.left + by, b.top + by, b.right - by, b.bottom - by, b.what}; }

// A text widget: it shows a text (a slider shows pictures, and a heading is no list's).
bool ShowsText(NMenuButton const* w) {
    if (w->width <= 0.0f || w->height <= 0.0f || w->DraggableX() || w->text.text == nullptr) return false;
    for (char const* c = w->text.text; *c != 0; ++c) {
        if (*c != ' ' && *c != '\n') return true;
    }
    return false;
}

// The height of one of the widget's lines.
float LineHeight(NMenuButton const* w) {
    int lines = 1;
    for (char const* c = w->text.text; c != nullptr && *c != 0; ++c) lines += *c == '\n' ? 1 : 0;
    return w->height / static_cast<float>(lines);
}

// The widgets that Up and Down reach from the page's selection, and Left and Right where the page moves
// sideways (on a slider they change its value and on a spinner its choice, so they are not tried there).
std::set<int> Reached(NGameMenu* page, int from) {
    std::set<int> seen{from};
    std::vector<int> todo{from};
    while (!todo.empty()) {
        int const at = todo.back();
        todo.pop_back();
        for (MenuNavigation const direction : {kMenuNavUp, kMenuNavDown, kMenuNavLeft, kMenuNavRight}) {
            NMenuButton const* const w = page->buttons[static_cast<uint32_t>(at)];
            bool const sideways = direction == kMenuNavLeft || direction == kMenuNavRight;
            if (sideways && (w->DraggableX() || w->clickAction == NMenuButton::kClickHorizontal)) continue;
            page->selected = at;
            page->Navigate(direction);
            if (page->IsValidIndex(page->selected) && seen.insert(page->selected).second) todo.push_back(page->selected);
        }
    }
    return seen;
}

// The Back button of a page: the widget that shows the word.
NMenuButton const* FindBack(NGameMenu const* page) {
    for (uint32_t i = 0; i < page->buttons.count; ++i) {
        if (page->buttons[i]->Selectable() && test_support::WidgetName(page->buttons[i]->text.text) == "Back") return page->buttons[i];
    }
    return nullptr;
}

// The problems of one page on a screen of the given menu-unit rectangle; empty when it fits. The page is
// opened (as the menu manager opens it) to find its first selection.
std::vector<std::string> CheckPage(NGameMenu* page, Box const& screen, PageMaker const& maker) {
    std::vector<std::string> problems;
    std::vector<Box> panels;
    for (uint32_t i = 0; i < page->underlays.count; ++i) {
        NMenuUnderlay const* const u = page->underlays[i];
        Box const panel{u->left, u->top, u->left + u->width, u->top + u->height, "panel"};
        if (!Inside(panel, screen)) problems.push_back("a panel leaves the screen: " + Describe(panel));
        else if (maker.settings && !Inside(panel, Shrunk(screen, NMenuPageLayout::kScreenMargin))) {
            problems.push_back("a panel has no margin from the screen's edge: " + Describe(panel));
        }
        for (Box const& other : panels) {
            if (Overlap(panel, other)) problems.push_back("panels overlap: " + Describe(panel) + " and " + Describe(other));
        }
        panels.push_back(panel);
    }
    NMenuButton const* const heading = FindHeading(page);
    if (maker.headed && heading == nullptr) problems.push_back("has no heading");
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
    std::vector<Box> bars;
    std::vector<std::vector<float>> lineHeights(panels.size());  // of the texts in each panel
    for (uint32_t i = 0; i < page->buttons.count; ++i) {
        NMenuButton const* const w = page->buttons[i];
        if (w->width <= 0.0f || w->height <= 0.0f) continue;
        if (w->top > 2.0f * NMenuPageLayout::kLayoutHeight) continue;  // parked far below the screen: a page's unused paging
        Box const item = ItemBox(w);
        if (!Inside(item, screen)) problems.push_back("leaves the screen: " + Describe(item));
        if (test_support::IsMissingStringText(item.what)) problems.push_back("shows a raw string key: " + Describe(item));
        int panelOf = -1;
        for (size_t p = 0; p < panels.size(); ++p) {
            if (panelOf < 0 && Inside(item, panels[p])) panelOf = static_cast<int>(p);
        }
        bool meetsPanel = false;
        for (Box const& panel : panels) meetsPanel = meetsPanel || Overlap(item, panel);
        if (w == heading) {
            if (meetsPanel) problems.push_back("the heading runs into a panel: " + Describe(item));
        } else if (panelOf < 0) {
            problems.push_back("is in no panel: " + Describe(item));
        } else if (maker.settings) {
            if (!Inside(item, Shrunk(panels[static_cast<size_t>(panelOf)], kPanelFrame + kPanelAir))) {
                problems.push_back("is crammed against its panel's frame: " + Describe(item));
            }
            if (ShowsText(w)) lineHeights[static_cast<size_t>(panelOf)].push_back(LineHeight(w));
        }
        for (Box const& other : items) {
            if (Overlap(item, other)) problems.push_back("overlaps: " + Describe(item) + " and " + Describe(other));
        }
        items.push_back(item);
        // The highlight bar drawn behind a chosen text row reaches no other's: the rows stand apart. (A
        // slider shows its choice on its knob and track, and a label is never chosen.)
        if (maker.settings && w->Selectable() && !w->DraggableX() && NMenuPageLayout::ShowsBar(w)) {
            NMenuPageLayout::Bar const b = NMenuPageLayout::GetBar(w);
            Box const bar{b.left, b.top, b.right, b.bottom, item.what};
            for (Box const& other : bars) {
                if (Overlap(bar, other)) problems.push_back("its highlight bar meets another's: " + Describe(bar) + " and " + Describe(other));
            }
            bars.push_back(bar);
        }
    }
    for (size_t p = 0; p < lineHeights.size(); ++p) {
        std::vector<float> const& heights = lineHeights[p];
        if (heights.empty()) continue;
        auto const range = std::minmax_element(heights.begin(), heights.end());
        if (*range.second - *range.first > 0.5f) {
            problems.push_back("the texts of one panel are of different sizes (" + std::to_string(*range.first) + " to " + std::to_string(*range.second) +
                               " units a line): " + Describe(panels[p]));
        }
    }
    if (!maker.settings) return problems;

    // A slider row that cannot be changed now reads as off as a whole: its name and value as its slider.
    for (uint32_t i = 0; i < page->buttons.count; ++i) {
        NConfigSlider const* const slider = dynamic_cast<NConfigSlider const*>(page->buttons[i]);
        if (slider == nullptr || !slider->Disabled()) continue;
        for (NMenuButton const* const label : {slider->nameLabel, slider->valueLabel}) {
            if (label != nullptr && page->GetButtonColor(label).r != page->GetButtonColor(slider).r) {
                problems.push_back("a row that cannot be changed shows its label as a live one: " + Describe(ItemBox(label)));
            }
        }
    }

    // The names of the slider rows end at one x, a column read as one, as the tuner pages' do.
    NMenuButton const* firstName = nullptr;
    for (uint32_t i = 0; i < page->buttons.count; ++i) {
        NConfigSlider const* const slider = dynamic_cast<NConfigSlider const*>(page->buttons[i]);
        NMenuButton const* const name = slider != nullptr ? slider->nameLabel : nullptr;
        if (name == nullptr || !(name->width > 0.0f)) continue;
        if (firstName == nullptr) {
            firstName = name;
        } else if (std::fabs((name->left + name->width) - (firstName->left + firstName->width)) > 1.0f) {
            problems.push_back("the slider rows' names end ragged: " + Describe(ItemBox(name)) + " against " + Describe(ItemBox(firstName)));
        }
    }

    // Every row that can be chosen, reached from where the page opens, and Back from every row.
    MenuMessageType opened = kMenuMsgOpened;
    page->HandleMessage(&opened, nullptr);
    int const first = page->selected;
    NMenuButton const* const back = FindBack(page);
    if (!page->IsValidIndex(first)) {
        problems.push_back("opens with nothing selected");
        return problems;
    }
    if (back == nullptr) problems.push_back("has no Back");
    std::set<int> const reached = Reached(page, first);
    for (uint32_t i = 0; i < page->buttons.count; ++i) {
        if (page->buttons[i]->Selectable() && reached.count(static_cast<int>(i)) == 0) {
            problems.push_back("Up and Down never reach: " + Describe(ItemBox(page->buttons[i])));
        }
    }
    for (int const at : reached) {
        std::set<int> const onward = Reached(page, at);
        bool backReached = false;
        for (int const i : onward) backReached = backReached || page->buttons[static_cast<uint32_t>(i)] == back;
        if (back != nullptr && !backReached) problems.push_back("Back cannot be reached again from: " + Describe(ItemBox(page->buttons[static_cast<uint32_t>(at)])));
    }
    page->SelectButton(first);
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

// The question the pause menu asks before it returns to the title, with the game's warning under it (in
// play), or without it (on the save-slot screen, where no run has begun).
NGameMenu* ToTitleQuestion(bool warned = true) {
    QuenorGame* const game = QuenorGame::GetInstance();
    NGameMenu* const menu = game->GetConfirmationMenu(false);
    NString text = NGameMenu::GetMenuString("PauseMenu", "ConfirmReset");
    NString const extra = warned ? game->GetAdditionalDataForReset() : NString();
    if (extra.length > 0) text = text.ConvertEscapedNewlines() + "\n\n" + extra;
    if (auto* const question = dynamic_cast<NDefaultConfirmationMenu*>(menu)) question->SetMessage(text);
    return menu;
}

std::vector<PageMaker> GamePages() {
    QuenorGame* const game = QuenorGame::GetInstance();
    auto page = [](std::string name, std::function<NGameMenu*()> make, bool tuner = false) {
        PageMaker maker;
        maker.name = std::move(name);
        maker.make = std::move(make);
        maker.tuner = tuner;
        return maker;
    };
    auto other = [&](std::string name, std::function<NGameMenu*()> make, bool headed) {
        PageMaker maker = page(std::move(name), std::move(make));
        maker.settings = false;
        maker.headed = headed;
        return maker;
    };
    auto rows = [](PageMaker maker, char const* family) {
        maker.rowFamily = family;
        return maker;
    };
    auto list = [&rows](PageMaker maker, char const* family) {
        maker.spacingFamily = family;
        return rows(std::move(maker), family);
    };
    PageMaker audio = page("audio", [] { return static_cast<NGameMenu*>(new QuenorAudioMenu()); });
    audio.centred = {0, 1};  // Back and the Reverb spinner
    std::vector<PageMaker> pages = {
        page("game_options", [] { return static_cast<NGameMenu*>(new QuenorGameOptionsMenu()); }),
        audio,
        list(page("monitor", [] { return static_cast<NGameMenu*>(new QuenorCRTTopMenu()); }, true), "monitor"),
        list(page("monitor_settings", [] { return DetailedMenu(false); }, true), "monitor"),
        list(page("monitor_settings_dev", [] { return DetailedMenu(true); }, true), "monitor"),
        list(page("monitor_save", [] { return static_cast<NGameMenu*>(new QuenorCRTSaveMenu()); }, true), "monitor"),
        page("tuner_shape", [] { return TunerPage<CRTTunerMenu_Shape>(); }, true),
        page("tuner_color", [] { return TunerPage<CRTTunerMenu_Color>(); }, true),
        page("tuner_post", [] { return TunerPage<CRTTunerMenu_Post>(); }, true),
        page("tuner_lighting", [] { return TunerPage<CRTTunerMenu_Lighting>(); }, true),
        page("tuner_camera", [] { return TunerPage<CRTTunerMenu_Camera>(); }, true),
        other("campaigns", [] { return static_cast<NGameMenu*>(new CampaignMenu()); }, true),
        other("characters", [] { return CharacterPages(3); }, true),
        other("characters_paged", [] { return CharacterPages(6); }, true),
        // The settings pages a player reaches from the game's options and pause menus, as the game builds them.
        page("video", [game] { return game->GetVideoMenu(); }),
        page("brightness", [game] { return game->GetBrightnessMenu(); }),
        page("accessibility", [game] { return game->GetAccessibilityMenu(); }),
        page("language", [game] { return game->GetLanguageMenu(); }),
        page("language_help", [] { return static_cast<NGameMenu*>(new NDefaultLanguageHelpMenu()); }),
        page("controls", [game] { return game->GetTopLevelControlsMenu(); }),
        page("bindings", [game] { return game->GetControlGroupsMenu(); }),
        page("mouse", [game] { return game->GetMouseControlsMenu(); }),
        page("controllers", [game] { return game->GetJoysticksMenu(); }),
        page("controller_setup", [] { return static_cast<NGameMenu*>(new NGlyphWizardMenu()); }),
        page("options", [game] { return game->GetOptionsMenu(); }),
        other("pause", [game] { return game->GetPauseMenu(); }, false),
        rows(other("question_to_title", [] { return ToTitleQuestion(); }, false), "question_to_title"),
        rows(other("question_to_title_unwarned", [] { return ToTitleQuestion(false); }, false), "question_to_title"),
    };
    // The bindings page showing each group in turn.
    NControlConfig* const controls = NControlConfig::GetInstance();
    NControlGroup* group = nullptr;
    for (int i = 0; controls->GetControlGroupAt(i, group); ++i) {
        if (group == nullptr || group->hidden) continue;
        PageMaker maker = page(std::string("bindings_") + group->name.GetString(), [game, i] {
            auto* const menu = dynamic_cast<NDefaultControlGroupsMenu*>(game->GetControlGroupsMenu());
            if (menu != nullptr) {
                menu->selectedGroup = i;
                menu->Build(true);
            }
            return static_cast<NGameMenu*>(menu);
        });
        maker.family = "bindings";
        pages.push_back(maker);
    }
    return pages;
}

// WCAG's relative luminance of an sRGB colour.
double Luminance(uint32_t rgb) {
    auto channel = [](uint32_t c) {
        double const v = static_cast<double>(c & 0xFF) / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb >> 16) + 0.7152 * channel(rgb >> 8) + 0.0722 * channel(rgb);
}

double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

struct ScreenCase {
    int width, height;
    bool television;  // the simulated monitor on, else the flat picture
};

class FrontendMenuPagesRun : public QuenorGameRunTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // Frames of the menu manager and the renderer, then the window's pixels, the top row first. Without
    // menus the frames show no menu text: what lies behind the texts.
    std::vector<uint32_t> Draw(NMenuMgr* mgr, int frames, bool menus = true) {
        NRenderer* const renderer = NRenderer::GetInstance();
        for (int i = 0; i < frames; ++i) {
            clock += 0.1f;
            if (menus) mgr->Update(clock);
            if (menus) queuedBoxes = test_support::QueuedTextBoxes(game->GetDefaultMenuFont());
            game->UpdateCompositeFrames();
            game->Render();  // the last frame stays on the back buffer ("DelayPresentation")
        }
        return test_support::ReadBackFrameTopDown(renderer->backBufferWidth, renderer->backBufferHeight);
    }
    void SaveShot(std::vector<uint32_t> const& frame, std::string const& name) const {
        NRenderer const* const renderer = NRenderer::GetInstance();
        std::string text = "P6\n" + std::to_string(renderer->backBufferWidth) + " " + std::to_string(renderer->backBufferHeight) + "\n255\n";
        for (uint32_t p : frame) text.append({static_cast<char>(p >> 16), static_cast<char>((p >> 8) & 0xFF), static_cast<char>(p & 0xFF)});
        WriteFileBytes("/tmp/" + name + ".ppm", text);
    }
    // The texts of the open page that cannot be read against what lies behind them: each text's colour
    // against the picture without the texts, pixel by pixel over the text's box.
    std::vector<std::string> Unreadable(NGameMenu const* page, std::vector<uint32_t> const& behind) const {
        std::vector<std::string> problems;
        NRenderer const* const renderer = NRenderer::GetInstance();
        int const w = renderer->backBufferWidth;
        int const h = renderer->backBufferHeight;
        for (uint32_t i = 0; i < page->buttons.count; ++i) {
            NMenuButton const* const widget = page->buttons[i];
            if (!ShowsText(widget) || widget->top > NMenuPageLayout::kLayoutHeight) continue;
            NColor32 const c = page->GetButtonColor(widget);
            double const text = Luminance(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
            // The box in window pixels.
            int const x0 = std::max(0, static_cast<int>(std::ceil(widget->left / game->PixelToLayoutX - game->LayoutOffsetX)));
            int const y0 = std::max(0, static_cast<int>(std::ceil(widget->top / game->PixelToLayoutY - game->LayoutOffsetY)));
            int const x1 = std::min(w, static_cast<int>((widget->left + widget->width) / game->PixelToLayoutX - game->LayoutOffsetX));
            int const y1 = std::min(h, static_cast<int>((widget->top + widget->height) / game->PixelToLayoutY - game->LayoutOffsetY));
            int pixels = 0;
            int poor = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    ++pixels;
                    if (Contrast(text, Luminance(behind[static_cast<size_t>(y * w + x)])) < kReadableContrast) ++poor;
                }
            }
            if (pixels > 0 && poor > kUnreadableShare * pixels) {
                problems.push_back("hard to read against what lies behind it (" + std::to_string(100 * poor / pixels) + "% of its box): " +
                                   Describe(ItemBox(widget)));
            }
        }
        return problems;
    }

    // The texts of the page that the menu font was asked to draw and that stand in none of its panels: a
    // text a page draws itself (a footer, a help text) belongs in a panel as its widgets do. The heading
    // stands above them.
    std::vector<std::string> TextsOutsidePanels(NGameMenu const* page) const {
        std::vector<std::string> problems;
        NMenuButton const* const heading = FindHeading(page);
        std::string const headingText = heading != nullptr ? test_support::WidgetName(heading->text.text) : std::string();
        for (Box const& text : queuedBoxes) {
            if (text.what == headingText || text.what.find_first_not_of(' ') == std::string::npos || text.right <= text.left) continue;
            bool inPanel = false;
            for (uint32_t i = 0; i < page->underlays.count; ++i) {
                NMenuUnderlay const* const u = page->underlays[i];
                inPanel = inPanel || Inside(text, Shrunk(Box{u->left, u->top, u->left + u->width, u->top + u->height, "panel"}, kPanelFrame));
            }
            if (!inPanel) problems.push_back("a text it draws stands in no panel: " + Describe(text));
        }
        return problems;
    }

    // How far apart the rows of the page's list are drawn, in window pixels: the distances between the tops
    // of the successive lines the menu font drew in the last frame inside the list's panel (the panel round
    // the page's first row below Back).
    std::vector<float> DrawnRowSpacings(NGameMenu const* page) const {
        NMenuButton const* const back = FindBack(page);
        NMenuButton const* first = nullptr;
        for (uint32_t i = 0; i < page->buttons.count && first == nullptr; ++i) {
            if (page->buttons[i] != back && page->buttons[i]->Selectable() && ShowsText(page->buttons[i])) first = page->buttons[i];
        }
        std::vector<float> spacings;
        if (first == nullptr) return spacings;
        for (uint32_t i = 0; i < page->underlays.count; ++i) {
            NMenuUnderlay const* const u = page->underlays[i];
            Box const panel{u->left, u->top, u->left + u->width, u->top + u->height, "panel"};
            if (!Inside(ItemBox(first), panel)) continue;
            std::vector<float> tops;
            for (Box const& text : queuedBoxes) {
                if (text.right > text.left && Inside(text, panel)) tops.push_back(text.top);
            }
            std::sort(tops.begin(), tops.end());
            // A line drawn twice (its shadow) is one row.
            for (size_t t = 1; t < tops.size(); ++t) {
                if (tops[t] - tops[t - 1] > kSameRow) spacings.push_back((tops[t] - tops[t - 1]) / game->PixelToLayoutY);
            }
            break;
        }
        return spacings;
    }
    static constexpr float kSameRow = 4.0f;  // menu units: lines whose tops are nearer stand in one row

    // The grey of a panel's frame as drawn: the brightest pixel (the mean of its channels) across the panel's
    // top edge at its middle, from a pixel above the edge to well inside the frame.
    int FrameGrey(std::vector<uint32_t> const& frame, NMenuUnderlay const* panel) const {
        NRenderer const* const renderer = NRenderer::GetInstance();
        int const w = renderer->backBufferWidth;
        int const h = renderer->backBufferHeight;
        int const x = static_cast<int>((panel->left + panel->width * 0.5f) / game->PixelToLayoutX - game->LayoutOffsetX);
        int const top = static_cast<int>(panel->top / game->PixelToLayoutY - game->LayoutOffsetY);
        int grey = -1;
        for (int y = top - 1; y <= top + kFrameRows; ++y) {
            if (x < 0 || x >= w || y < 0 || y >= h) continue;
            uint32_t const p = frame[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            grey = std::max(grey, static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3);
        }
        return grey;
    }
    static constexpr int kFrameRows = 6;      // window pixels read down from a panel's top edge
    static constexpr int kSameFrameGrey = 12;  // two frames this close in grey are one look

    float clock = 0.0f;
    std::vector<Box> queuedBoxes;  // of the menu font, in the last frame drawn with the menus
};

// The text size of a page's rows (of every text widget in its panels) and its panels, for comparing the
// pages of one family.
struct PageFrame {
    std::string page;
    float smallest = 0.0f, largest = 0.0f;
    std::vector<Box> panels;
};

PageFrame FrameOf(NGameMenu const* page, std::string const& name) {
    PageFrame frame;
    frame.page = name;
    NMenuButton const* const heading = FindHeading(page);
    bool any = false;
    for (uint32_t i = 0; i < page->buttons.count; ++i) {
        NMenuButton const* const w = page->buttons[i];
        if (w == heading || !ShowsText(w) || w->top > NMenuPageLayout::kLayoutHeight || test_support::WidgetName(w->text.text) == "Back") continue;
        float const line = LineHeight(w);
        frame.smallest = any ? std::min(frame.smallest, line) : line;
        frame.largest = any ? std::max(frame.largest, line) : line;
        any = true;
    }
    for (uint32_t i = 0; i < page->underlays.count; ++i) {
        NMenuUnderlay const* const u = page->underlays[i];
        frame.panels.push_back(Box{u->left, u->top, u->left + u->width, u->top + u->height, "panel"});
    }
    return frame;
}

TEST_P(FrontendMenuPagesRun, EveryGamePageFitsTheScreenAndItsPanelsWithoutOverlaps) {
    int const w = GetParam().width;
    int const h = GetParam().height;
    std::string const picture = GetParam().television ? "[CRT]\r\nSim: true\r\n" : "[CRT]\r\nSim: false\r\n";
    std::string const fast = GetParam().television ? "HighPerfMode: false\r\n" : "HighPerfMode: true\r\n";
    ASSERT_NO_FATAL_FAILURE(Start("DoLogging: false\r\nQuickStart: true\r\n" + fast + "[Video]\r\nFullscreen: false\r\nWidthWindowed: " +
                                  std::to_string(w) + "\r\nHeightWindowed: " + std::to_string(h) + "\r\nDelayPresentation: true\r\n" + picture));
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
    Box standardBack{0.0f, 0.0f, 0.0f, 0.0f, ""};
    std::string standardPage;
    std::map<std::string, PageFrame> familyFrames;  // the first page of each family
    std::map<std::string, PageFrame> rowFrames;     // the first page of each family of one row size
    std::map<std::string, std::pair<std::string, float>> rowSpacings;  // the first page of each family of one row spacing, and its spacing
    int standardFrameGrey = -1;  // of Back's panel on the first settings page
    std::string frameGreyPage;
    for (PageMaker const& maker : GamePages()) {
        SCOPED_TRACE(maker.name);
        NGameMenu* const page = maker.make();
        ASSERT_NE(page, nullptr) << maker.name;
        for (std::string const& problem : CheckPage(page, screen, maker)) ADD_FAILURE() << w << "x" << h << ", " << maker.name << ": " << problem;
        // The pages of one family (the bindings of each group) keep one text size and one frame: the page
        // does not change its size with the choice it shows.
        if (!maker.family.empty()) {
            PageFrame const frame = FrameOf(page, maker.name);
            auto const first = familyFrames.emplace(maker.family, frame);
            PageFrame const& other = first.first->second;
            if (!first.second) {
                if (std::fabs(frame.smallest - other.smallest) > 0.5f || std::fabs(frame.largest - other.largest) > 0.5f) {
                    ADD_FAILURE() << w << "x" << h << ", " << maker.name << ": its texts are " << frame.smallest << " to " << frame.largest << " units a line, on "
                                  << other.page << " " << other.smallest << " to " << other.largest;
                }
                bool samePanels = frame.panels.size() == other.panels.size();
                for (size_t p = 0; samePanels && p < frame.panels.size(); ++p) {
                    samePanels = std::fabs(frame.panels[p].left - other.panels[p].left) <= test_support::kMenuSlack &&
                                 std::fabs(frame.panels[p].right - other.panels[p].right) <= test_support::kMenuSlack &&
                                 std::fabs(frame.panels[p].top - other.panels[p].top) <= test_support::kMenuSlack &&
                                 std::fabs(frame.panels[p].bottom - other.panels[p].bottom) <= test_support::kMenuSlack;
                }
                if (!samePanels) ADD_FAILURE() << w << "x" << h << ", " << maker.name << ": its panels stand otherwise than on " << other.page;
            }
        }
        // The monitor's lists keep one row size from page to page, and the question before the title one
        // text size with its warning and without.
        if (!maker.rowFamily.empty()) {
            PageFrame const frame = FrameOf(page, maker.name);
            auto const first = rowFrames.emplace(maker.rowFamily, frame);
            PageFrame const& other = first.first->second;
            if (!first.second && (std::fabs(frame.smallest - other.smallest) > 0.5f || std::fabs(frame.largest - other.largest) > 0.5f)) {
                ADD_FAILURE() << w << "x" << h << ", " << maker.name << ": its rows are " << frame.smallest << " to " << frame.largest << " units a line, on "
                              << other.page << " " << other.smallest << " to " << other.largest;
            }
        }
        // Back at one place and size on every settings page.
        if (NMenuButton const* const back = maker.settings ? FindBack(page) : nullptr) {
            Box const box = ItemBox(back);
            if (standardPage.empty()) {
                standardBack = box;
                standardPage = maker.name;
            } else if (std::fabs(box.left - standardBack.left) > test_support::kMenuSlack || std::fabs(box.top - standardBack.top) > test_support::kMenuSlack ||
                       std::fabs(box.right - standardBack.right) > test_support::kMenuSlack ||
                       std::fabs(box.bottom - standardBack.bottom) > test_support::kMenuSlack) {
                ADD_FAILURE() << w << "x" << h << ", " << maker.name << ": Back stands at " << Describe(box) << ", on " << standardPage << " at "
                              << Describe(standardBack);
            }
        }
        // Drawn over the game's picture, the monitor pages over the monitor's test picture: every text
        // readable against what lies behind it.
        game->SetTunerScreenVisible(maker.tuner);
        ASSERT_TRUE(mgr->OpenMenu(page, kMenuNavUp)) << maker.name;
        std::vector<uint32_t> const frame = Draw(mgr, 4);
        // The monitor's lists keep one row spacing from page to page, as drawn.
        if (!maker.spacingFamily.empty()) {
            std::vector<float> const spacings = DrawnRowSpacings(page);
            if (spacings.empty()) ADD_FAILURE() << w << "x" << h << ", " << maker.name << ": no two rows of its list were drawn";
            for (float const spacing : spacings) {
                auto const first = rowSpacings.emplace(maker.spacingFamily, std::make_pair(maker.name, spacing));
                if (std::fabs(spacing - first.first->second.second) > kSameSpacing) {
                    ADD_FAILURE() << w << "x" << h << ", " << maker.name << ": its rows are drawn " << spacing << " pixels apart, on "
                                  << first.first->second.first << " " << first.first->second.second;
                }
            }
        }
        if (maker.settings) {
            for (std::string const& problem : TextsOutsidePanels(page)) ADD_FAILURE() << w << "x" << h << ", " << maker.name << ": " << problem;
            // One frame on every settings page: Back's panel, which every page has at one place, drawn in
            // the same grey whether the page dims the picture behind it or leaves it as it is.
            NMenuButton const* const back = FindBack(page);
            for (uint32_t i = 0; back != nullptr && i < page->underlays.count; ++i) {
                NMenuUnderlay const* const u = page->underlays[i];
                if (!Inside(ItemBox(back), Box{u->left, u->top, u->left + u->width, u->top + u->height, "panel"})) continue;
                int const grey = FrameGrey(frame, u);
                if (standardFrameGrey < 0) {
                    standardFrameGrey = grey;
                    frameGreyPage = maker.name;
                } else if (std::abs(grey - standardFrameGrey) > kSameFrameGrey) {
                    ADD_FAILURE() << w << "x" << h << ", " << maker.name << ": its panels' frame is grey " << grey << ", on " << frameGreyPage << " "
                                  << standardFrameGrey;
                }
            }
        }
        std::vector<uint32_t> const behind = Draw(mgr, 1, false);
        for (std::string const& problem : Unreadable(page, behind)) ADD_FAILURE() << w << "x" << h << ", " << maker.name << ": " << problem;
        if (keep) {
            // The selection on the page's second selectable widget, to show how a chosen item looks.
            for (uint32_t i = 1, seen = 0; i < page->buttons.count; ++i) {
                if (!page->buttons[i]->Selectable()) continue;
                if (++seen == 1) page->SelectButton(static_cast<int>(i));
                break;
            }
            SaveShot(Draw(mgr, 2), "menu_" + maker.name + "_" + std::to_string(w));
        }
        mgr->DeleteAllMenus();
        game->SetTunerScreenVisible(false);  // the monitor's first page shows it for the pages above it
    }
}

INSTANTIATE_TEST_SUITE_P(CommonSizes, FrontendMenuPagesRun,
                         ::testing::Values(ScreenCase{1280, 720, false}, ScreenCase{1920, 1080, false}, ScreenCase{1024, 768, true}),
                         [](::testing::TestParamInfo<ScreenCase> const& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + (info.param.television ? "_television" : "");
                         });

// The game, keeping what its menu font was asked to draw in the last frame (the font empties its queue as
// it draws): each text with its place and colour.
class MenuFontWatchedGame : public QuenorGame {
public:
    struct Queued {
        std::string text;
        float x, y;
        NColor32 color;
    };
    std::vector<Queued> queued;
    void Render() override {
        queued.clear();
        if (NFont const* const font = GetDefaultMenuFont()) {
            for (uint32_t i = 0; i < font->queue.count; ++i) {
                NFont::QueuedString const& q = font->queue[i];
                queued.push_back(Queued{test_support::TextBytes(q.text), q.x, q.y, q.topColor});
            }
        }
        QuenorGame::Render();
    }
};

// The three looks a row has on every settings page, and the text that is no row.
enum RowLook { kLookChosen, kLookSelectable, kLookOff, kLookText, kLookCount };
char const* const kLookNames[kLookCount] = {"chosen", "can be chosen", "cannot be chosen", "a text that is no row"};
// The least contrast (as WCAG reckons it, between two greys) between two looks of a row: below it a
// player takes one for the other.
constexpr double kLooksApart = 1.8;
// Channel levels within which two drawings of one look count as the same.
constexpr int kSameLook = 2;

// The brightness page's picture seen at the neutral brightness and then brighter: inside the box round its
// saturated colours (the lantern and the colour bars; the menus are grey, and the dimmed scene behind them
// may shimmer) each channel of each pixel is the final pass's power of what it was, within rounding.
void ExpectThePictureThroughThePower(std::vector<uint32_t> const& neutral, std::vector<uint32_t> const& brighter, int width, int height, float power) {
    ASSERT_EQ(neutral.size(), brighter.size());
    ASSERT_EQ(neutral.size(), static_cast<size_t>(width) * static_cast<size_t>(height));
    constexpr int kRounding = 2;
    constexpr int kSaturated = 150;
    auto channel = [](uint32_t c, int shift) { return static_cast<int>(c >> shift & 0xFF); };
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t const c = neutral[static_cast<size_t>(y) * width + x];
            int const r = channel(c, 16), g = channel(c, 8), b = channel(c, 0);
            if (std::max({r, g, b}) - std::min({r, g, b}) <= kSaturated) continue;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    ASSERT_GT(right - left, width / 10) << "no coloured picture on the page";
    ASSERT_GT(bottom - top, height / 10) << "no coloured picture on the page";
    int wrong = 0;
    std::string firstWrong;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            uint32_t const was = neutral[static_cast<size_t>(y) * width + x];
            uint32_t const is = brighter[static_cast<size_t>(y) * width + x];
            bool off = false;
            for (int shift : {16, 8, 0}) {
                int const expected = static_cast<int>(std::lround(255.0 * std::pow(channel(was, shift) / 255.0, static_cast<double>(power))));
                off = off || std::abs(channel(is, shift) - expected) > kRounding;
            }
            if (!off || wrong++ > 0) continue;
            char text[96];
            std::snprintf(text, sizeof(text), "(%d, %d): (%d, %d, %d) drawn as (%d, %d, %d)", x, y, channel(was, 16), channel(was, 8), channel(was, 0),
                          channel(is, 16), channel(is, 8), channel(is, 0));
            firstWrong = text;
        }
    }
    EXPECT_EQ(wrong, 0) << wrong << " of the picture's " << (right - left + 1) * (bottom - top + 1) << " pixels are off their brightened colour, the first at "
                        << firstWrong;
}

// The settings pages walked by keys, as a player walks them, from the title: on each page opened from the
// options menu the heading names the page as the options menu lists it; on every page Down, pressed from
// the selection the page opens with, visits every row that can be chosen and comes round to it again
// (on the bindings page Right leads into the controls' column, and Down through it); Escape leads back.
// At every step each row is drawn in one of three looks, the same on every page and plainly apart: the
// chosen row (and the labels that name it or show its value), the rows that can be chosen, and the rows
// that cannot be chosen now; a text that is no row (a heading, a line of help) never outshines a row
// that can be chosen. One game, on the television so that every monitor page can be chosen, in a small
// window.
class FrontendMenuWalk : public QuenorGameRunTest {
protected:
    void TearDown() override {
        test_support::StopWatchingPushedKeys();
        QuenorGameRunTest::TearDown();
    }
    // The look a widget should have now; kLookCount for a widget that draws no text.
    static RowLook LookOf(NGameMenu const* page, NMenuButton const* w) {
        NMenuButton const* row = w;
        if (auto const* const label = dynamic_cast<NMenuLabel const*>(w); label != nullptr && label->follows != nullptr) row = label->follows;
        int index = -1;
        for (uint32_t i = 0; i < page->buttons.count; ++i) index = page->buttons[i] == row ? static_cast<int>(i) : index;
        if (row->Selectable()) return index == page->selected ? kLookChosen : kLookSelectable;
        if (row->Disabled()) return kLookOff;
        return kLookText;
    }
    // Each text of the page read from the font's queue of the last frame, its colour held against the look
    // its row should have.
    void CheckLooks(char const* name) {
        NGameMenu const* const page = Top();
        if (page == nullptr) return;
        auto const& queued = static_cast<MenuFontWatchedGame*>(game)->queued;
        for (uint32_t i = 0; i < page->buttons.count; ++i) {
            NMenuButton const* const w = page->buttons[i];
            if (!ShowsText(w) || w->top > NMenuPageLayout::kLayoutHeight) continue;
            std::string const text = test_support::TextBytes(w->text.text);
            MenuFontWatchedGame::Queued const* drawn = nullptr;
            for (auto const& q : queued) {
                if (q.text == text && std::fabs(q.x - w->left) < 0.5f && std::fabs(q.y - w->top) < 0.5f) drawn = &q;
            }
            if (drawn == nullptr) continue;  // not drawn this frame (a page's spare paging)
            RowLook const look = LookOf(page, w);
            int const grey = drawn->color.r;
            if (drawn->color.g != grey || drawn->color.b != grey) {
                ADD_FAILURE() << name << ": \"" << test_support::WidgetName(w->text.text) << "\" is drawn in a colour, not a grey";
                continue;
            }
            if (seen[look] < 0) {
                seen[look] = grey;
                seenOn[look] = std::string(name) + ", \"" + test_support::WidgetName(w->text.text) + "\"";
            } else if (std::abs(seen[look] - grey) > kSameLook && look != kLookText) {
                ADD_FAILURE() << name << ": \"" << test_support::WidgetName(w->text.text) << "\" (" << kLookNames[look] << ") is grey " << grey << ", on "
                              << seenOn[look] << " " << seen[look];
            }
            if (look == kLookText) brightestText = std::max(brightestText, grey);
        }
        // The texts the page draws itself, not as widgets (the language help's paragraph): no row, so never
        // brighter than one. A widget's own drawing (a text, its shadow, a slider's track and knob) starts
        // inside its box.
        for (auto const& q : queued) {
            bool widget = false;
            for (uint32_t i = 0; i < page->buttons.count && !widget; ++i) {
                NMenuButton const* const w = page->buttons[i];
                widget = w->width > 0.0f && q.x >= w->left - 0.5f && q.x <= w->left + w->width + 0.5f && q.y >= w->top - 0.5f &&
                         q.y <= w->top + w->height + 0.5f;
            }
            if (widget || q.text.find_first_not_of(" \n") == std::string::npos || q.color.a == 0) continue;
            int const grey = std::max({static_cast<int>(q.color.r), static_cast<int>(q.color.g), static_cast<int>(q.color.b)});
            if (grey > brightestText) {
                brightestText = grey;
                seenOn[kLookText] = std::string(name) + ", \"" + test_support::WidgetName(q.text.c_str()) + "\"";
            }
        }
    }
    // After the walk: every look was met, each plainly apart from the others, and no text outshines a row.
    void CheckLooksApart() {
        for (int look : {kLookChosen, kLookSelectable, kLookOff}) ASSERT_GE(seen[look], 0) << "no row of the walk was " << kLookNames[look];
        auto grey = [](int level) { return Luminance(uint32_t(level) << 16 | uint32_t(level) << 8 | uint32_t(level)); };
        for (auto const& pair : {std::pair<int, int>{kLookChosen, kLookSelectable}, std::pair<int, int>{kLookSelectable, kLookOff}, std::pair<int, int>{kLookChosen, kLookOff}}) {
            double const apart = Contrast(grey(seen[pair.first]), grey(seen[pair.second]));
            EXPECT_GE(apart, kLooksApart) << "a row that is " << kLookNames[pair.first] << " (grey " << seen[pair.first] << ", " << seenOn[pair.first]
                                          << ") is too like one that " << kLookNames[pair.second] << " (grey " << seen[pair.second] << ", " << seenOn[pair.second] << ")";
        }
        EXPECT_LE(brightestText, seen[kLookSelectable] + kSameLook) << "a text that is no row (as " << seenOn[kLookText]
                                                                   << ") is drawn brighter than a row that can be chosen";
    }
    int seen[kLookCount] = {-1, -1, -1, -1};
    std::string seenOn[kLookCount];
    int brightestText = 0;
    static NGameMenu* Top() { return NMenuMgr::GetInstance()->GetTopMenu(); }
    // The game started with the settings on a new user folder; at the title Enter brings in the menu and
    // Options is chosen and opened by keys.
    void StartAndOpenTheOptions(std::string const& settings) {
        ASSERT_NO_FATAL_FAILURE(Start(settings, new MenuFontWatchedGame()));
    test_support::StartPushingKeys();
    NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
    NMenuMgr::GetInstance()->DeleteAllMenus();
    game->ShowFirstScreen();
    auto title = [] { return dynamic_cast<QuenorTitleScreenMenu*>(Top()); };
    ASSERT_TRUE(RunUntil([&] { return title() != nullptr && title()->IsSettled(); })) << "the title never settled";
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([&] { return title() != nullptr && !title()->pressStartView && title()->IsSettled(); })) << "no menu view";
    ASSERT_NO_FATAL_FAILURE(SelectByKeys("Options"));
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(Settle());
    }
    bool Settle() {
        return RunUntil([] { return NMenuMgr::GetInstance()->IsIdle() && NMenuMgr::GetInstance()->requests.count == 0; }, 300);
    }
    // Down (or the key given) until the widget of that id is selected.
    void SelectByKeys(char const* id, SDL_Scancode key = SDL_SCANCODE_DOWN) {
        NHashedString const wanted(id);
        for (int i = 0; i < 16 && Top() != nullptr && Top()->GetSelectedId() != wanted; ++i) Tap(key);
        ASSERT_NE(Top(), nullptr);
        ASSERT_EQ(Top()->GetSelectedId(), wanted) << id;
    }
    // Down to the widget of that index, then Enter: the page it opened, or null.
    NGameMenu* OpenIndexByKeys(int index) {
        for (int i = 0; i < 16 && Top() != nullptr && Top()->selected != index; ++i) Tap(SDL_SCANCODE_DOWN);
        NGameMenu* const from = Top();
        if (from == nullptr || from->selected != index) return nullptr;
        Tap(SDL_SCANCODE_RETURN);
        if (!Settle() || Top() == from) return nullptr;
        return Top();
    }
    NGameMenu* OpenByKeys(char const* id) {
        NGameMenu* const from = Top();
        if (from == nullptr) return nullptr;
        for (uint32_t i = 0; i < from->buttons.count; ++i) {
            if (from->buttons[i]->id == NHashedString(id)) return OpenIndexByKeys(static_cast<int>(i));
        }
        return nullptr;
    }
    static std::string HeadingOf(NGameMenu const* page) {
        for (uint32_t i = 0; i < page->buttons.count; ++i) {
            NMenuButton const* const w = page->buttons[i];
            if (!w->Selectable() && w->anchorY == NMenuPageLayout::kHeadingY) return test_support::WidgetName(w->text.text);
        }
        return std::string();
    }
    // Down from the selection the page opened with until it comes round again (and, on the bindings page,
    // Down, Right and Down through the controls' column): every widget that can be chosen is visited.
    void WalkRows(char const* name, bool sideways = false) {
        SCOPED_TRACE(name);
        NGameMenu* const page = Top();
        ASSERT_NE(page, nullptr);
        int const first = page->selected;
        ASSERT_TRUE(page->IsValidIndex(first)) << "the page opens with nothing selected";
        std::set<int> visited{first};
        int selectable = 0;
        for (uint32_t i = 0; i < page->buttons.count; ++i) selectable += page->buttons[i]->Selectable() ? 1 : 0;
        int presses = 0;
        CheckLooks(name);
        do {
            Tap(SDL_SCANCODE_DOWN);
            visited.insert(page->selected);
            CheckLooks(name);
        } while (page->selected != first && ++presses <= selectable);
        EXPECT_EQ(page->selected, first) << "Down does not come round to where the page opened";
        if (sideways) {
            Tap(SDL_SCANCODE_DOWN);
            Tap(SDL_SCANCODE_RIGHT);
            visited.insert(page->selected);
            CheckLooks(name);
            for (int i = 0; i <= selectable && page->selected != first; ++i) {
                Tap(SDL_SCANCODE_DOWN);
                visited.insert(page->selected);
                CheckLooks(name);
            }
        }
        for (uint32_t i = 0; i < page->buttons.count; ++i) {
            if (page->buttons[i]->Selectable() && visited.count(static_cast<int>(i)) == 0) {
                ADD_FAILURE() << name << ": the keys never reach \"" << test_support::WidgetName(page->buttons[i]->text.text) << "\"";
            }
        }
    }
    // Escape, and the page below on top again.
    void Leave(NGameMenu const* below) {
        Tap(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(Settle());
        ASSERT_EQ(Top(), below);
    }
};

TEST_F(FrontendMenuWalk, EverySettingsPageIsHeadedAsListedAndEveryRowIsReachedByDown) {
    ASSERT_NO_FATAL_FAILURE(StartAndOpenTheOptions(std::string("DoLogging: false\r\nQuickStart: true\r\nHighPerfMode: false\r\n\r\n") +
                                                   test_support::kSmallWindowVideo + "\r\n[CRT]\r\nSim: true\r\n"));
    NGameMenu* const options = Top();
    ASSERT_NE(dynamic_cast<QuenorOptionsMenu*>(options), nullptr);
    ASSERT_NO_FATAL_FAILURE(WalkRows("options"));

    // Each page the options menu lists, headed as it is listed; the pages under it.
    struct Entry {
        char const* id;
        std::function<void(NGameMenu*)> inside;  // the pages under this one, walked the same way
    };
    auto sub = [&](char const* name, char const* id, bool sideways = false, std::function<void(NGameMenu*)> deeper = nullptr) {
        NGameMenu* const from = Top();
        NGameMenu* const page = OpenByKeys(id);
        ASSERT_NE(page, nullptr) << name << " did not open";
        ASSERT_NO_FATAL_FAILURE(WalkRows(name, sideways));
        if (deeper) deeper(page);
        ASSERT_NO_FATAL_FAILURE(Leave(from));
    };
    auto tuner = [&](char const* name, char const* id) { sub(name, id); };
    Entry const entries[] = {
        {"CRT",
         [&](NGameMenu*) {
             sub("monitor settings", "EditButton", false, [&](NGameMenu*) {
                 tuner("shape", "TunerButton_Shape");
                 tuner("colour", "TunerButton_Color");
                 tuner("glow", "TunerButton_Post");
                 tuner("lighting", "TunerButton_Lighting");
                 tuner("save", "SaveButton");
             });
         }},
        {"Video",
         [&](NGameMenu*) {
             sub("brightness", "Brightness");
             sub("accessibility", "ColorBlind");
         }},
        {"Audio", nullptr},
        {"Controls",
         [&](NGameMenu* controls) {
             for (int index : {NDefaultControlsTopMenu::kBindings, NDefaultControlsTopMenu::kMouse, NDefaultControlsTopMenu::kJoysticks}) {
                 char const* const name = index == NDefaultControlsTopMenu::kBindings ? "bindings" : index == NDefaultControlsTopMenu::kMouse ? "mouse" : "controllers";
                 NGameMenu* const page = OpenIndexByKeys(index);
                 ASSERT_NE(page, nullptr) << name << " did not open";
                 ASSERT_NO_FATAL_FAILURE(WalkRows(name, index == NDefaultControlsTopMenu::kBindings));
                 // Each group shown in turn, chosen by Down and Enter from Back: the controls of a group
                 // that may not be rebound are rows that cannot be chosen.
                 if (auto* const bindings = dynamic_cast<NDefaultControlGroupsMenu*>(page)) {
                     ASSERT_EQ(bindings->selected, NDefaultControlGroupsMenu::kBack);
                     for (uint32_t g = 0; g < bindings->groupButtons.count; ++g) {
                         Tap(SDL_SCANCODE_DOWN);
                         Tap(SDL_SCANCODE_RETURN);
                         CheckLooks((std::string("bindings of ") + test_support::WidgetName(bindings->GetSelectedButton()->text.text)).c_str());
                     }
                 }
                 ASSERT_NO_FATAL_FAILURE(Leave(controls));
             }
         }},
        {"Language", [&](NGameMenu*) { sub("language help", "Help"); }},
        {"Game", nullptr},
    };
    for (Entry const& entry : entries) {
        SCOPED_TRACE(entry.id);
        ASSERT_NO_FATAL_FAILURE(SelectByKeys(entry.id));
        std::string const listed = test_support::WidgetName(options->GetSelectedButton()->text.text);
        NGameMenu* const page = OpenByKeys(entry.id);
        ASSERT_NE(page, nullptr) << "the page did not open";
        EXPECT_EQ(HeadingOf(page), listed) << "the page is headed otherwise than the options menu lists it";
        ASSERT_NO_FATAL_FAILURE(WalkRows(entry.id));
        if (entry.inside) entry.inside(page);
        ASSERT_NO_FATAL_FAILURE(Leave(options));
    }
    CheckLooksApart();
}

}  // namespace

// The brightness page's picture after the pages have switched and reset the renderer as a player does on a
// new user folder: the monitor switched on with the Arcade preset, the overscan raised and saved as "My
// settings 1", resolutions looked at without applying them, vertical sync switched off and applied with
// Yes; then the brightness raised. The final pass must give every pixel of the picture as the unbrightened
// frame showed it, through the brightness's power and nothing else: no colour-blind matrix, no other pass.
TEST_F(FrontendMenuWalk, TheBrightnessPagesPictureKeepsItsColoursAfterThePagesResetTheRenderer) {
    constexpr int kWidth = 640;
    constexpr int kHeight = 480;
    ASSERT_NO_FATAL_FAILURE(StartAndOpenTheOptions(std::string("DoLogging: false\r\nQuickStart: true\r\n\r\n[Video]\r\nFullscreen: false\r\nWidthWindowed: ") +
                                                   std::to_string(kWidth) + "\r\nHeightWindowed: " + std::to_string(kHeight) +
                                                   "\r\nDelayPresentation: true\r\n"));
    NGameMenu* const options = Top();

    // The monitor on, with the Arcade preset; the overscan raised and saved as the first of the player's own.
    NGameMenu* const monitor = OpenByKeys("CRT");
    ASSERT_NE(monitor, nullptr);
    ASSERT_NO_FATAL_FAILURE(SelectByKeys("SpinnerButton_CRT_SIM", SDL_SCANCODE_UP));
    NConfigFile* const config = NConfigFile::GetInstance();
    auto monitorOn = [config] { return config->GetBool(NHashedString("CRT"), NHashedString("Sim")) && !config->GetBool(NHashedString(), NHashedString("HighPerfMode")); };
    for (int i = 0; i < 3 && !monitorOn(); ++i) Tap(SDL_SCANCODE_RIGHT);
    ASSERT_TRUE(monitorOn());
    Tap(SDL_SCANCODE_DOWN);
    Tap(SDL_SCANCODE_RIGHT);
    Tap(SDL_SCANCODE_RIGHT);
    ASSERT_TRUE(Settle());
    NGameMenu* const settings = OpenByKeys("EditButton");
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(OpenByKeys("TunerButton_Shape"), nullptr);
    float const overscan = config->GetFloat(NHashedString("CRT"), NHashedString("Overscan"));
    for (int i = 0; i < 16 && Top()->selected != Top()->buttons.findFirst(static_cast<CRTTunerMenu*>(Top())->GetRowSlider(1)); ++i) Tap(SDL_SCANCODE_DOWN);
    for (int i = 0; i < 3; ++i) Tap(SDL_SCANCODE_RIGHT);
    ASSERT_GT(config->GetFloat(NHashedString("CRT"), NHashedString("Overscan")), overscan);
    ASSERT_NO_FATAL_FAILURE(Leave(settings));
    ASSERT_NE(OpenByKeys("SaveButton"), nullptr);
    ASSERT_NO_FATAL_FAILURE(SelectByKeys("User1", SDL_SCANCODE_UP));
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Top(), settings);
    ASSERT_NO_FATAL_FAILURE(Leave(monitor));
    ASSERT_NO_FATAL_FAILURE(Leave(options));

    // Resolutions looked at and left, vertical sync off, applied with Yes.
    NGameMenu* video = OpenByKeys("Video");
    ASSERT_NE(video, nullptr);
    ASSERT_NO_FATAL_FAILURE(SelectByKeys("Spinner_AvailRes", SDL_SCANCODE_UP));
    for (SDL_Scancode key : {SDL_SCANCODE_RIGHT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_LEFT, SDL_SCANCODE_LEFT}) Tap(key);
    ASSERT_NO_FATAL_FAILURE(SelectByKeys("Spinner_VSync"));
    Tap(SDL_SCANCODE_RIGHT);
    Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(Settle());
    ASSERT_NE(dynamic_cast<NDefaultConfirmationMenu*>(Top()), nullptr);
    ASSERT_NO_FATAL_FAILURE(SelectByKeys("Yes", SDL_SCANCODE_LEFT));
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Top(), options);
    ASSERT_FALSE(config->GetBool(NHashedString("Video"), NHashedString("VSync")));

    // The brightness page: the picture at the neutral brightness, then three steps brighter.
    video = OpenByKeys("Video");
    ASSERT_NE(video, nullptr);
    ASSERT_NE(OpenByKeys("Brightness"), nullptr);
    Tap(SDL_SCANCODE_UP);
    ASSERT_NE(dynamic_cast<NConfigSlider*>(Top()->GetSelectedButton()), nullptr) << "Up from Back chooses no slider";
    game->RunPass();
    std::vector<uint32_t> const neutral = test_support::ReadBackFrameTopDown(kWidth, kHeight);
    for (int i = 0; i < 3; ++i) Tap(SDL_SCANCODE_RIGHT);
    ASSERT_TRUE(Settle());
    float const brightness = config->GetFloat(NHashedString("Video"), NHashedString("Brightness"));
    ASSERT_NEAR(brightness, 0.15f, 1e-4f);
    game->RunPass();
    std::vector<uint32_t> const brighter = test_support::ReadBackFrameTopDown(kWidth, kHeight);
    {
        SCOPED_TRACE("after the video options were applied");
        ExpectThePictureThroughThePower(neutral, brighter, kWidth, kHeight, std::pow(2.0f, -brightness));
    }

    // A colour-vision mode chosen on the accessibility page and taken back; the brightness page again.
    ASSERT_NO_FATAL_FAILURE(Leave(video));
    ASSERT_NE(OpenByKeys("ColorBlind"), nullptr);
    ASSERT_NO_FATAL_FAILURE(SelectByKeys("Spinner_Mode"));
    Tap(SDL_SCANCODE_RIGHT);
    ASSERT_EQ(config->GetInt(NHashedString("Accessibility"), NHashedString("ColorBlindType")), 1);
    Tap(SDL_SCANCODE_LEFT);
    ASSERT_EQ(config->GetInt(NHashedString("Accessibility"), NHashedString("ColorBlindType")), 0);
    ASSERT_NO_FATAL_FAILURE(Leave(video));
    ASSERT_NE(OpenByKeys("Brightness"), nullptr);
    game->RunPass();
    SCOPED_TRACE("after a colour-vision mode was set and cleared");
    ExpectThePictureThroughThePower(neutral, test_support::ReadBackFrameTopDown(kWidth, kHeight), kWidth, kHeight, std::pow(2.0f, -brightness));
}
