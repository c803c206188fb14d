// The credits: the file's kinds drawn apart in their order with the real fonts, two-column blocks as tall
// as their longer column, footers wrapping and pushing the text down, the start and end of the scroll by
// the screen's shape, a missing file, and Accept closing the menu.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "CreditsMenu.h"
#include "NDefMgr.h"
#include "NMenuButton.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"
#include "NMenuUnderlay.h"
#include "NStreamMgr.h"
#include "support/TestFiles.h"

namespace {

void AddDefinition(char const* name, char const* xml) {
    NDefMgr* const defs = NDefMgr::GetInstance();
    NHashedString const fileName(name);
    defs->existenceCache.insert(true, fileName);
    NDefFile file;
    file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
    defs->files.insert(file, fileName);
}

struct Line {
    std::string text;
    float x, y;
};

// The lines queued in a font, the shadows (queued first, one pixel down and right) left out.
std::vector<Line> Lines(NFont const* font) {
    std::vector<Line> lines;
    for (uint32_t i = 1; i < font->queue.count; i += 2) lines.push_back(Line{font->queue[i].text, font->queue[i].x, font->queue[i].y});
    return lines;
}

class CreditsTest : public ::testing::Test {
protected:
    void SetUp() override {
        NDefMgr::DestroyInstance();
        NMenuMgr::DestroyInstance();
        std::string const package = ProgramFolder() + "/Quenor.npk";
        mounted = PathExists(package) && NStreamMgr::GetInstance()->AddPackage(package.c_str());
    }
    void TearDown() override {
        NMenuMgr::DestroyInstance();
        NDefMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
    }
    // The menu's fonts as the running game makes them, without their materials (nothing is drawn here).
    static void GiveFonts(CreditsMenu& menu) {
        menu.regular = new CreditsFont();
        menu.bold = new CreditsBoldFont();
    }
    bool mounted = false;
};

TEST_F(CreditsTest, EachSectionDrawsHeadingCreditsColumnsAndFootersInThatOrder) {
    if (!mounted) GTEST_SKIP() << "Quenor.npk is not built";
    AddDefinition("Credits.ndd",
                  "<Credits><Section Text=\"Makers\">"
                  "<Footer Text=\"With thanks to everyone who played the early builds and told us what they found; the long line wraps at the menu's width and "
                  "pushes everything after it down by the height it takes.\"/>"
                  "<Credit Text=\"First credit\"/>"
                  "<TwoColumn><Left Text=\"L1\"/><Left Text=\"L2\"/><Left Text=\"L3\"/><Right Text=\"R1\"/></TwoColumn>"
                  "<Unknown Text=\"ignored\"/>"
                  "</Section><Section Text=\"Next\"><Credit/></Section></Credits>");
    CreditsMenu menu(false);
    GiveFonts(menu);
    ASSERT_EQ(menu.sections.count, 2u);
    float const top = 100.0f;
    menu.scroll = top;
    float const bottom = menu.DrawAndScroll(0.0f, -1.0e9f);
    std::vector<Line> const headings = Lines(menu.bold);
    std::vector<Line> const lines = Lines(menu.regular);
    ASSERT_EQ(headings.size(), 2u);
    // Every line stands where its kind puts it, the whole text moved by the shift that centres it.
    float const shift = menu.centring;
    EXPECT_EQ(shift, menu.MeasureCentring());
    EXPECT_EQ(headings[0].text, "Makers");
    EXPECT_EQ(headings[0].x, 24.0f + shift);
    EXPECT_EQ(headings[0].y, top);
    ASSERT_EQ(lines.size(), 6u) << "the missing Text of the second section's credit draws nothing";
    struct Expected {
        char const* text;
        float x, y;
    } const expected[] = {{"First credit", 48, top + 56}, {"L1", 48, top + 112}, {"L2", 48, top + 168}, {"L3", 48, top + 224}, {"R1", 448, top + 112}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(lines[i].text, expected[i].text);
        EXPECT_EQ(lines[i].x, expected[i].x + shift) << expected[i].text;
        EXPECT_EQ(lines[i].y, expected[i].y) << expected[i].text;
    }
    // Three left lines and one right: the footer starts 3 x 56 below the block's top.
    EXPECT_EQ(lines[5].text.compare(0, 11, "With thanks"), 0);
    EXPECT_EQ(lines[5].y, top + 280);
    // The footer wraps to more than one line and pushes the next section down by all of it.
    float width = 0.0f, height = 0.0f;
    NString footer(lines[5].text.c_str());
    menu.regular->LayoutString(footer.text, footer.charCount, &width, &height, false, 1.0f, 1.0f, 928.0f, 1000.0f, 1.0f);
    EXPECT_GT(height, 1.5f * static_cast<float>(menu.regular->GetLineHeight()));
    EXPECT_LE(width, 928.0f);
    EXPECT_FLOAT_EQ(headings[1].y, top + 280 + height + 56);
    // The empty credit still takes its line.
    EXPECT_FLOAT_EQ(bottom, headings[1].y + 56 + 56 + 56);
}

// The roll ends above Back's panel: no line shows over it, and a line rises into view above it, fully
// drawn once it is clear of the panel by the length of its fade.
TEST_F(CreditsTest, NoLineShowsOverBacksPanelAndEachRisesIntoViewAboveIt) {
    if (!mounted) GTEST_SKIP() << "Quenor.npk is not built";
    CreditsMenu menu(false);
    GiveFonts(menu);
    ASSERT_GT(menu.sections.count, 0u);
    menu.scroll = 100.0f;  // the first lines high on the screen, later ones down past its bottom
    menu.DrawAndScroll(0.0f, -1.0e9f);
    int over = 0, shown = 0;
    for (NFont const* font : {static_cast<NFont const*>(menu.regular), static_cast<NFont const*>(menu.bold)}) {
        for (uint32_t i = 1; i < font->queue.count; i += 2) {
            NFont::QueuedString const& line = font->queue[i];
            float const bottom = line.y + CreditsMenu::kLineHeight;
            if (bottom > NMenuPageLayout::kBackPanelTop) {
                ++over;
                EXPECT_EQ(line.topColor.a, 0) << "\"" << line.text << "\" shows over Back's panel at " << line.y;
            } else if (bottom <= NMenuPageLayout::kBackPanelTop - NMenuPageLayout::kPanelGap - CreditsMenu::kRollFade) {
                ++shown;
                EXPECT_EQ(line.topColor.a, 255) << "\"" << line.text << "\" is not fully drawn at " << line.y;
            }
        }
    }
    EXPECT_GT(over, 0) << "no line reached Back's panel: the check saw nothing";
    EXPECT_GT(shown, 0) << "no line stood above the fade";
}

// The shipped credits as a reader meets them: the game's own parts by name, each free font and library it
// is built with beside its licence, and no column line so wide in the real font that it runs into the
// next column (left from 48 to 448, right from 448 to the layout's 976) or a footer past the wrap width.
TEST_F(CreditsTest, TheShippedCreditsNameTheGamesPartsAndTheFreeSoftwareWithLinesThatFitTheirColumns) {
    if (!mounted) GTEST_SKIP() << "Quenor.npk is not built";
    CreditsMenu menu(false);
    GiveFonts(menu);
    ASSERT_GE(menu.sections.count, 3u);
    std::map<std::string, std::string> pairs;  // left line -> right line
    auto const width = [&](NString const& text) {
        float w = 0.0f, h = 0.0f;
        menu.regular->LayoutString(text.text, text.charCount, &w, &h, false, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f);
        return w;
    };
    for (uint32_t s = 0; s < menu.sections.count; ++s) {
        CreditsSection const& section = menu.sections[s];
        for (uint32_t b = 0; b < section.blocks.count; ++b) {
            CreditsTwoColumnBlock const& block = section.blocks[b];
            EXPECT_EQ(block.left.count, block.right.count) << section.heading.text << ": every part has its line beside it";
            for (uint32_t i = 0; i < block.left.count; ++i) {
                EXPECT_LT(width(block.left[i]), 400.0f) << block.left[i].text;
                if (i < block.right.count) pairs[block.left[i].text] = block.right[i].text;
            }
            for (uint32_t i = 0; i < block.right.count; ++i) EXPECT_LT(width(block.right[i]), 528.0f) << block.right[i].text;
        }
    }
    std::map<std::string, std::string> const expected = {
        {"Engine", "VORK"},
        {"Tools", "vorkpack"},
        {"DejaVu fonts", "Bitstream Vera licence"},
        {"X11 misc-fixed fonts", "public domain"},
        {"SDL 2", "zlib licence"},
        {"libpng", "libpng licence"},
        {"FreeType", "FreeType licence"},
    };
    for (auto const& e : expected) EXPECT_EQ(pairs[e.first], e.second) << e.first;
}

// The roll as a player meets it on opening the credits: nothing shows in the first frame, and in the next,
// as the roll first moves, its first line begins to show, rising out of the gap straight above Back's panel
// (as the page lays that panel out): no empty wait, and no line appearing anywhere higher. The roll ends
// above the screen by its shape.
TEST_F(CreditsTest, TheRollShowsAtOnceRisingOutOfBacksPanelAndEndsAboveTheScreenByItsShape) {
    if (!mounted) GTEST_SKIP() << "Quenor.npk is not built";
    CreditsMenu menu(false);
    GiveFonts(menu);
    ASSERT_GT(menu.sections.count, 0u);
    ASSERT_GT(menu.buttons.count, 0u);
    NMenuButton const* const back = menu.buttons[0];
    ASSERT_EQ(back->id, NHashedString("Back"));
    float panelTop = -1.0f;
    for (uint32_t i = 0; i < menu.underlays.count; ++i) {
        NMenuUnderlay const* const u = menu.underlays[i];
        if (back->top >= u->top && back->top + back->height <= u->top + u->height) panelTop = u->top;
    }
    ASSERT_GT(panelTop, 0.0f) << "Back stands in its panel";
    // The lines a frame queues, the shadows left out, each with the share of its colour shown.
    struct Shown {
        std::string text;
        float y, alpha;
    };
    auto const frame = [&menu](float dt) {
        menu.regular->queue.setSize(0);
        menu.bold->queue.setSize(0);
        menu.DrawAndScroll(dt, -1.0e9f);
        std::vector<Shown> shown;
        for (NFont const* font : {static_cast<NFont const*>(menu.regular), static_cast<NFont const*>(menu.bold)}) {
            for (uint32_t i = 1; i < font->queue.count; i += 2) {
                NFont::QueuedString const& line = font->queue[i];
                if (line.topColor.a > 0) shown.push_back(Shown{line.text, line.y, static_cast<float>(line.topColor.a) / 255.0f});
            }
        }
        return shown;
    };
    EXPECT_TRUE(frame(1.0f / 60.0f).empty()) << "a line shows before the roll has moved";
    std::vector<Shown> const next = frame(0.0f);
    ASSERT_EQ(next.size(), 1u) << "one line begins to show as the roll first moves";
    EXPECT_EQ(next[0].text, menu.sections[0].heading.text) << "the roll's first line";
    float const bottom = next[0].y + CreditsMenu::kLineHeight;
    EXPECT_LT(bottom, panelTop) << "it rises clear of Back's panel";
    EXPECT_GE(bottom, panelTop - NMenuPageLayout::kPanelGap - 2.0f) << "straight above Back's panel, not higher up";

    EXPECT_FLOAT_EQ(CreditsMenu::TopEdge(4.0f / 3.0f), 0.0f);
    EXPECT_FLOAT_EQ(CreditsMenu::TopEdge(16.0f / 9.0f), 0.0f);
    EXPECT_NEAR(CreditsMenu::TopEdge(1.25f), -25.6f, 1e-3f);
}

TEST_F(CreditsTest, WithoutTheFileNothingDrawsAndTheMenuClosesAfterItsEmptyScroll) {
    // No "Credits.ndd" in any source.
    NStreamMgr::DestroyInstance();
    NDefMgr::DestroyInstance();
    CreditsMenu menu(false);
    EXPECT_EQ(menu.sections.count, 0u);
    EXPECT_FLOAT_EQ(menu.scroll, 580.0f);
    float seconds = 0.0f;
    while (!menu.closing && seconds < 60.0f) {
        menu.DrawAndScroll(0.05f, 0.0f);
        seconds += 0.05f;
    }
    EXPECT_NEAR(seconds, 580.0f / 64.0f, 0.1f);  // within the two steps of 0.05 s that pass the top edge
}

TEST_F(CreditsTest, AcceptClosesTheCreditsAndTheyNeverSlideSideways) {
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    CreditsMenu* const menu = new CreditsMenu(true);
    float x = 50.0f;
    menu->OverrideXOffset(x);
    EXPECT_EQ(x, 0.0f);
    float backdrop = 0.3f;
    menu->OverrideBackdropOpacity(backdrop, true);
    EXPECT_EQ(backdrop, 1.0f);
    ASSERT_TRUE(mgr->OpenMenu(menu, 0));
    mgr->Update(0.0f);
    ASSERT_EQ(mgr->GetTopMenu(), menu);
    // Back, selected as the page opens, and the click target over the whole screen.
    ASSERT_EQ(menu->buttons.count, 2u);
    EXPECT_TRUE(menu->buttons[0]->id == NHashedString("Back"));
    EXPECT_EQ(menu->selected, 0);
    EXPECT_TRUE(menu->buttons[1]->id == NHashedString("SkipCredits"));
    mgr->SendMenuMessage(kMenuMsgAccept);
    for (int i = 0; i < 100 && mgr->GetTopMenu() != nullptr; ++i) mgr->Update(0.05f * static_cast<float>(i + 1));
    EXPECT_EQ(mgr->GetTopMenu(), nullptr);
}

}  // namespace
