// The dialog box laid out with a font of 6-pixel characters and 8-pixel lines: the "Dialog" panel's height
// from its text and options, the option lines and their window, pages, the option description beside the
// item icon, and the panels' opening animation on the 8-pixel grid, as the backdrop receives them.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "NRenderableInst.h"

namespace {

using DialogTest::Fixture;
using DialogTest::kLineHeight;

class DialogBoxTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        listener = Listener();
        consumer = ConsumerOf(listener);
    }
    // The rectangle the backdrop received for a panel, back in view pixels.
    DialogPlacement Rect(char const* panel) const {
        DialogPlacement const f = backdrop->placements[NHashedString(panel)];
        return DialogPlacement(f.width * 256.0f, f.height * 208.0f, f.x * 256.0f, f.y * 208.0f);
    }
    // The queued strings that start with the text, with their places.
    std::vector<NFont::QueuedString> QueuedStarting(char const* text) const {
        std::vector<NFont::QueuedString> out;
        for (uint32_t i = 0; i < font.queue.count; ++i) {
            if (std::string(font.queue[i].text).rfind(text, 0) == 0) out.push_back(font.queue[i]);
        }
        return out;
    }
    static std::string Options(int n) {
        std::string xml;
        for (int i = 0; i < n; ++i) xml += "<Option Text='Choice " + std::to_string(i) + "' NoLoc='True'/>";
        return xml;
    }

    NEntity* listener = nullptr;
    NDialogConsumerComponent* consumer = nullptr;
};

TEST_F(DialogBoxTest, TheDialogPanelIsAsTallAsItsTextAndOptionLinesPlusItsMargins) {
    std::string longText;
    for (int i = 0; i < 80; ++i) longText += "word ";
    struct Case {
        char const* what;
        std::string format;
        std::string tree;
        float height;      // of the drawn panel
        int optionLines;   // option strings queued once shown
    };
    Case const cases[] = {
        {"two lines in a panel of no height", "", "<Dialog Text='Line one\\nLine two' NoLoc='True'/>", 2 * kLineHeight + 32, 0},
        {"two lines and three options", "<Format><Panel Name='Dialog' H='200'/></Format>", Options(3) + "<Dialog Text='Line one\\nLine two' NoLoc='True'/>",
         6 * kLineHeight + 32, 3},
        {"two lines and nine options: five listed", "<Format><Panel Name='Dialog' H='200'/></Format>",
         Options(9) + "<Dialog Text='Line one\\nLine two' NoLoc='True'/>", 8 * kLineHeight + 32, 5},
        {"one space and three options: the options start on the first line", "<Format><Panel Name='Dialog' H='200'/></Format>",
         Options(3) + "<Dialog Text=' ' NoLoc='True'/>", 3 * kLineHeight + 32, 3},
        // Without a height a panel holds 5.5 lines of text: five lines show, the rest is the next page.
        {"a long text in a panel of no height", "", "<Dialog Text='" + longText + "' NoLoc='True'/>", 5 * kLineHeight + 32, 0},
        // A word wider than the panel never fits a line: it is shown cut, not paged for ever.
        {"one word wider than the panel", "", "<Dialog Text='" + std::string(60, 'x') + "' NoLoc='True'/>", 5 * kLineHeight + 32, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::string const xml = c.format + "<Tree>" + c.tree + "</Tree>";
        NEntity* const speaker = Speaker(xml.c_str(), "box.ndd");
        Talk(speaker, listener);
        Settle(consumer);
        Step(consumer, 1.0f / 60.0f);
        EXPECT_FLOAT_EQ(Rect("Dialog").height, c.height);
        EXPECT_FLOAT_EQ(Rect("Dialog").width, 240.0f);
        EXPECT_FLOAT_EQ(Rect("Dialog").x, 8.0f);
        EXPECT_FLOAT_EQ(Rect("Dialog").y, 8.0f);
        EXPECT_EQ(QueuedStarting("Choice").size(), static_cast<size_t>(c.optionLines));
        consumer->FinishConversation();
        NEntityFactory::DestroyEntity(speaker);
    }
}

TEST_F(DialogBoxTest, OptionLinesFollowTheTextWithTheMarkerOnTheSelectedOne) {
    Talk(Speaker(("<Format><Panel Name='Dialog' H='200'/></Format><Tree>" + Options(3) + "<Dialog Text='Pick one' NoLoc='True'/></Tree>").c_str()), listener);
    Settle(consumer);
    consumer->MoveSelection(1);
    Step(consumer, 1.0f / 60.0f);
    std::vector<NFont::QueuedString> const options = QueuedStarting("Choice");
    ASSERT_EQ(options.size(), 3u);
    // Text at (8 + 16, 8 + 16 + 32); one line of text, a blank line, then the options; the marker "» " is
    // two characters wide.
    std::vector<NFont::QueuedString> const text = QueuedStarting("Pick one");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_FLOAT_EQ(text[0].x, 24.0f);
    EXPECT_FLOAT_EQ(text[0].y, 56.0f);
    for (int j = 0; j < 3; ++j) {
        EXPECT_FLOAT_EQ(options[j].x, 24.0f + 12.0f);
        EXPECT_FLOAT_EQ(options[j].y, 56.0f + kLineHeight + (j + 1) * kLineHeight);
    }
    std::vector<NFont::QueuedString> const marker = QueuedStarting("\xC2\xBB");
    ASSERT_EQ(marker.size(), 1u);
    EXPECT_FLOAT_EQ(marker[0].x, 24.0f);
    EXPECT_FLOAT_EQ(marker[0].y, options[1].y);
}

TEST_F(DialogBoxTest, OptionLinesCountFromTheFirstPageWhileTheOptionsWaitForTheLast) {
    std::string longText;
    for (int i = 0; i < 80; ++i) longText += "word ";
    Talk(Speaker(("<Tree>" + Options(3) + "<Dialog Text='" + longText + "' NoLoc='True'/></Tree>").c_str()), listener);
    Settle(consumer);
    Step(consumer, 1.0f / 60.0f);
    ASSERT_GT(consumer->remainder.length, 0);
    // Five lines of text and four of options (a blank one and three): 72 of the 76 pixels a panel of no
    // height may fit, then the margins.
    EXPECT_FLOAT_EQ(Rect("Dialog").height, 9 * kLineHeight + 32);
    EXPECT_EQ(QueuedStarting("Choice").size(), 0u);
}

TEST_F(DialogBoxTest, APageOfTheSameSizeShowsItsTextOnTheNextFrame) {
    Talk(Speaker("<Tree><Dialog Text='First' NoLoc='True'/><Dialog Text='Other' NoLoc='True'/></Tree>"), listener);
    Settle(consumer);
    Step(consumer, 1.0f / 60.0f);
    EXPECT_EQ(QueuedStarting("First").size(), 1u);
    ASSERT_TRUE(consumer->Advance(true));
    Step(consumer, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(consumer->transitionDuration, 0.0f);
    EXPECT_EQ(QueuedStarting("Other").size(), 0u);  // the new text waits for the (empty) move
    Step(consumer, 1.0f / 60.0f);
    EXPECT_EQ(QueuedStarting("O").size(), 1u);  // and then reveals
}

TEST_F(DialogBoxTest, ABoxOpensFromTheLargestPanelsCentreLineAtTwoHundredFortyPixelsASecond) {
    // A "Dialog" panel of six lines (240 by 80) and a 48 by 48 portrait frame: h = 80, every edge moves
    // 40 pixels, so the opening takes a sixth of a second.
    Talk(Speaker("<Format><Panel Name='Dialog' H='200'/><Panel Name='Portrait' UsageHint='Portrait' W='48' H='48' X='8' Y='120'/></Format>"
                 "<Tree><Dialog Text='1\\n2\\n3\\n4\\n5\\n6' NoLoc='True'/></Tree>"),
         listener);
    Step(consumer, 0.001f);
    EXPECT_NEAR(consumer->transitionDuration, 1.0f / 6.0f, 1e-5f);
    DialogPlacement const line = Rect("Dialog");
    EXPECT_FLOAT_EQ(line.width, 160.0f);
    EXPECT_FLOAT_EQ(line.height, 0.0f);
    EXPECT_FLOAT_EQ(line.x, 48.0f);
    EXPECT_FLOAT_EQ(line.y, 48.0f);
    EXPECT_FLOAT_EQ(Rect("Portrait").width, 0.0f);  // the smaller panel appears later
    EXPECT_TRUE(backdrop->GetPanel(NHashedString("Dialog"))->IsVisible());
    // A quarter of the way: every edge 10 pixels on, snapped to the 8-pixel grid (left 38 to 40, right 218
    // to 216, top 38 to 40, bottom 58 to 56).
    Step(consumer, 1.0f / 24.0f - 0.001f);
    DialogPlacement const quarter = Rect("Dialog");
    EXPECT_FLOAT_EQ(quarter.x, 40.0f);
    EXPECT_FLOAT_EQ(quarter.y, 40.0f);
    EXPECT_FLOAT_EQ(quarter.width, 176.0f);
    EXPECT_FLOAT_EQ(quarter.height, 16.0f);
    for (int i = 0; i < 20; ++i) Step(consumer, 1.0f / 60.0f);
    DialogPlacement const open = Rect("Dialog");
    EXPECT_FLOAT_EQ(open.width, 240.0f);
    EXPECT_FLOAT_EQ(open.height, 80.0f);
    EXPECT_FLOAT_EQ(open.x, 8.0f);
    EXPECT_FLOAT_EQ(open.y, 8.0f);
    DialogPlacement const portrait = Rect("Portrait");
    EXPECT_FLOAT_EQ(portrait.width, 48.0f);
    EXPECT_FLOAT_EQ(portrait.height, 48.0f);
    EXPECT_FLOAT_EQ(portrait.y, 120.0f);
}

TEST_F(DialogBoxTest, AnOptionDescriptionSitsBesideTheIconAndGoesOnBelowItWhenLonger) {
    std::string const longDescription = "Bread baked this very morning in the old stone oven down by the mill, still warm and smelling of the fields";
    std::string const xml =
        "<Format><Panel Name='Dialog' H='200'/><Panel Name='ItemDesc' UsageHint='ItemDesc' W='200' H='100' X='8' Y='100'/></Format><Tree>"
        "<Option Text='Short' NoLoc='True'><OptDesc Text='Fresh bread.' NoLoc='yes' Icon='bread'/></Option>"
        "<Option Text='Long' NoLoc='True'><OptDesc Text='" +
        longDescription +
        "' NoLoc='yes' Icon='bread'/></Option>"
        "<Option Text='Plain' NoLoc='True'><OptDesc Text='" +
        longDescription +
        "' NoLoc='yes'/></Option>"
        "<Dialog Text='Buy?' NoLoc='True'/></Tree>";
    Talk(Speaker(xml.c_str()), listener);
    Settle(consumer);
    Step(consumer, 1.0f / 60.0f);
    // Beside the 24-pixel icon cell: x = 8 + 16 + 24, at the panel's first text line.
    std::vector<NFont::QueuedString> const shortOne = QueuedStarting("Fresh");
    ASSERT_EQ(shortOne.size(), 1u);
    EXPECT_FLOAT_EQ(shortOne[0].x, 48.0f);
    EXPECT_FLOAT_EQ(shortOne[0].y, 100.0f + 16 + 32);
    EXPECT_FLOAT_EQ(shortOne[0].wrapWidth, 200.0f - 32 - 24);
    consumer->MoveSelection(1);
    Step(consumer, 1.0f / 60.0f);
    // 144 pixels hold 24 characters: three lines beside the icon, the rest below it at full width.
    std::vector<NFont::QueuedString> const beside = QueuedStarting("Bread baked");
    ASSERT_EQ(beside.size(), 1u);
    EXPECT_FLOAT_EQ(beside[0].x, 48.0f);
    EXPECT_FLOAT_EQ(beside[0].maxHeight, 24.0f);
    // Only the three lines beside the icon are queued there: every queued text is drawn whole.
    EXPECT_EQ(std::string(beside[0].text), longDescription.substr(0, longDescription.find("still warm")));
    std::vector<NFont::QueuedString> const below = QueuedStarting("still warm");
    ASSERT_EQ(below.size(), 1u);
    EXPECT_FLOAT_EQ(below[0].x, 24.0f);
    EXPECT_FLOAT_EQ(below[0].y, 148.0f + 24.0f);
    EXPECT_FLOAT_EQ(below[0].wrapWidth, 168.0f);
    // A description that names no icon is not set beside an empty cell: it takes the panel's full width.
    consumer->MoveSelection(1);
    Step(consumer, 1.0f / 60.0f);
    std::vector<NFont::QueuedString> const plain = QueuedStarting("Bread baked");
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_FLOAT_EQ(plain[0].x, 24.0f);
    EXPECT_FLOAT_EQ(plain[0].wrapWidth, 168.0f);
    EXPECT_EQ(std::string(plain[0].text), longDescription);
    EXPECT_EQ(QueuedStarting("still warm").size(), 0u);
}

TEST_F(DialogBoxTest, AWindowOfFiveOptionsMarksTheOptionsItLeavesOutAboveAndBelow) {
    Talk(Speaker(("<Format><Panel Name='Dialog' H='200'/></Format><Tree>" + Options(7) + "<Dialog Text='Pick one' NoLoc='True'/></Tree>").c_str()),
         listener);
    Settle(consumer);
    // The marks stand in the selection marker's column of the first or last option line.
    float const markX = 8.0f + 16.0f;
    float const firstLine = 56.0f + 2 * kLineHeight;
    float const lastLine = 56.0f + 6 * kLineHeight;
    struct Case {
        int selected, firstVisible;
        bool above, below;
    } const cases[] = {{0, 0, false, true}, {3, 1, true, true}, {6, 2, true, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.selected);
        while (consumer->selected != c.selected) ASSERT_TRUE(consumer->MoveSelection(1));
        Step(consumer, 1.0f / 60.0f);
        EXPECT_EQ(consumer->firstVisible, c.firstVisible);
        std::vector<NFont::QueuedString> const above = QueuedStarting("\xE2\x96\xB2");
        std::vector<NFont::QueuedString> const below = QueuedStarting("\xE2\x96\xBC");
        ASSERT_EQ(above.size(), c.above ? 1u : 0u);
        ASSERT_EQ(below.size(), c.below ? 1u : 0u);
        if (c.above) {
            EXPECT_FLOAT_EQ(above[0].x, markX);
            EXPECT_FLOAT_EQ(above[0].y, firstLine);
        }
        if (c.below) {
            EXPECT_FLOAT_EQ(below[0].x, markX);
            EXPECT_FLOAT_EQ(below[0].y, lastLine);
        }
    }
    // Five options or fewer are all listed: no mark.
    consumer->FinishConversation();
    Talk(Speaker(("<Format><Panel Name='Dialog' H='200'/></Format><Tree>" + Options(5) + "<Dialog Text='Pick one' NoLoc='True'/></Tree>").c_str(), "five.ndd"),
         listener);
    Settle(consumer);
    Step(consumer, 1.0f / 60.0f);
    EXPECT_EQ(QueuedStarting("\xE2\x96\xBC").size() + QueuedStarting("\xE2\x96\xB2").size(), 0u);
}

// The rectangles the backdrop keeps solid under a see-through fill: every queued text of a panel (the
// dialog text as the whole page, the option lines with their marker, the Accept prompt, a description and
// its icon's cell) lies inside them, padded, and they leave the panel's frame and margins see-through.
TEST_F(DialogBoxTest, EveryTextOfAPanelLiesWhereItsFillIsSolidAndTheMarginsStaySeeThrough) {
    std::string const xml =
        "<Format><Panel Name='Dialog' H='200'/><Panel Name='ItemDesc' UsageHint='ItemDesc' W='200' H='100' X='8' Y='100'/></Format><Tree>"
        "<Option Text='Short' NoLoc='True'><OptDesc Text='Fresh bread, baked this morning in the old stone oven by the mill.' NoLoc='yes' Icon='bread'/></Option>"
        "<Option Text='Longer choice' NoLoc='True'/>"
        "<Dialog Text='Which one\nwill it be?' NoLoc='True'/></Tree>";
    Talk(Speaker(xml.c_str()), listener);
    Settle(consumer);
    Step(consumer, 1.0f / 60.0f);
    ASSERT_GT(font.queue.count, 4u);
    auto const holds = [this](char const* panel, float left, float top, float right, float bottom) {
        auto* const areas = backdrop->textAreas.find(NHashedString(panel));
        if (areas == nullptr) return false;
        for (int i = 0; i < areas->value.count; ++i) {
            DialogPlacement const& a = areas->value.areas[i];
            if (left >= a.x && top >= a.y && right <= a.x + a.width && bottom <= a.y + a.height) return true;
        }
        return false;
    };
    for (uint32_t i = 0; i < font.queue.count; ++i) {
        NFont::QueuedString const& q = font.queue[i];
        int const length = static_cast<int>(std::strlen(q.text));
        std::vector<char> copy(q.text, q.text + length);
        copy.resize(static_cast<size_t>(length) + 1 + kInlineImagePayloadSize, 0);
        float w = 0.0f, h = 0.0f;
        font.LayoutString(copy.data(), length, &w, &h, false, 1.0f, 1.0f, q.wrapWidth, q.maxHeight, 1.0f);
        float const top = q.y - 32.0f;  // font coordinates begin above the view's HUD strip
        char const* const panel = top >= 100.0f ? "ItemDesc" : "Dialog";
        EXPECT_TRUE(holds(panel, q.x - 1.0f, top - 1.0f, q.x + w + 1.0f, top + h + 1.0f)) << q.text << " in " << panel;
    }
    EXPECT_TRUE(holds("ItemDesc", 8.0f + 16.0f, 100.0f + 16.0f, 8.0f + 16.0f + 24.0f, 100.0f + 16.0f + 24.0f)) << "the icon's cell";
    for (char const* panel : {"Dialog", "ItemDesc"}) {
        DialogPlacement const r = Rect(panel);
        auto* const areas = backdrop->textAreas.find(NHashedString(panel));
        ASSERT_NE(areas, nullptr);
        for (int i = 0; i < areas->value.count; ++i) {
            DialogPlacement const& a = areas->value.areas[i];
            EXPECT_GE(a.x, r.x + 8.0f) << panel;
            EXPECT_GE(a.y, r.y + 8.0f) << panel;
            EXPECT_LE(a.x + a.width, r.x + r.width - 2.0f) << panel;
            EXPECT_LE(a.y + a.height, r.y + r.height - 2.0f) << panel;
        }
    }
}

TEST_F(DialogBoxTest, TextsStayHiddenWhileThePanelsMoveAndAnUnchangedDescriptionStaysThroughAPage) {
    Talk(Speaker("<Format><Panel Name='ItemDesc' UsageHint='ItemDesc' W='200' H='60' X='8' Y='140'/></Format>"
                 "<Tree><Dialog Text='Short' NoLoc='True'><OptDesc Text='Same' NoLoc='yes'/></Dialog>"
                 "<Dialog Text='A somewhat longer text\\nover two lines' NoLoc='True'><OptDesc Text='Same' NoLoc='yes'/></Dialog></Tree>"),
         listener);
    Step(consumer, 0.001f);
    EXPECT_EQ(QueuedStarting("Same").size(), 0u);  // opening: nothing drawn yet
    Settle(consumer);
    Step(consumer, 1.0f / 60.0f);
    EXPECT_EQ(QueuedStarting("Same").size(), 1u);
    ASSERT_TRUE(consumer->Advance(true));
    Step(consumer, 1.0f / 60.0f);
    EXPECT_GT(consumer->transitionDuration, 0.0f);
    EXPECT_GT(consumer->transitionTimer, 0.0f);
    EXPECT_EQ(QueuedStarting("Same").size(), 1u);   // the unchanged description stays
    EXPECT_EQ(QueuedStarting("Short").size(), 0u);  // the dialog text does not
    EXPECT_EQ(QueuedStarting("A some").size(), 0u);
}

TEST_F(DialogBoxTest, ClosingShrinksThePanelsAndThenHidesThem) {
    Talk(Speaker("<Tree><Dialog Text='Bye' NoLoc='True'/></Tree>"), listener);
    Settle(consumer);
    Step(consumer, 1.0f / 60.0f);
    DialogPlacement const open = Rect("Dialog");
    EXPECT_FLOAT_EQ(open.height, kLineHeight + 32);
    EXPECT_FALSE(consumer->Advance(true));
    Step(consumer, 0.001f);
    EXPECT_TRUE(backdrop->GetPanel(NHashedString("Dialog"))->IsVisible());
    // It collapses by its own smaller side (40): to a 200-pixel line at its centre, in 20 / 240 s.
    EXPECT_NEAR(consumer->transitionDuration, 20.0f / 240.0f, 1e-5f);
    for (int i = 0; i < 10; ++i) Step(consumer, 1.0f / 60.0f);
    EXPECT_FALSE(consumer->IsShown());
    EXPECT_FALSE(backdrop->IsAnyPanelVisible());
}

}  // namespace
