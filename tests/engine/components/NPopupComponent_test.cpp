// Popup messages: the fade of one message over its five seconds, messages strictly one after another,
// and the text placed in the centred 4:3 area on a wide screen, in the game's default font.

#include "NPopupComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "NEntityFactory.h"
#include "NFont.h"
#include "NPopupBackdrop.h"
#include "NRenderableComponent.h"
#include "NRendererHost.h"

namespace {

NFont* sFont = nullptr;

TEST(PopupComponentTest, AMessageFadesInStaysAndFadesOutAndTheNextWaitsForIt) {
    NPopupComponent popup;
    EXPECT_FLOAT_EQ(popup.GetOpacity(), 0.0f);
    popup.AddMessage(NString("first"));
    popup.AddMessage(NString("second"));
    struct Step {
        float dt, opacity;
    };
    Step const steps[] = {{0.0f, 0.0f}, {0.25f, 0.5f}, {0.25f, 1.0f}, {3.0f, 1.0f}, {1.25f, 0.5f}, {0.25f, 0.0f}};
    for (Step const& s : steps) {
        popup.Update(s.dt);
        EXPECT_NEAR(popup.GetOpacity(), s.opacity, 1e-5f);
    }
    ASSERT_EQ(popup.queue.count, 2u);
    popup.Update(0.01f);  // below 0: the first goes, the second starts with its full time
    ASSERT_EQ(popup.queue.count, 1u);
    EXPECT_STREQ(popup.queue[0].text.text, "second");
    EXPECT_FLOAT_EQ(popup.queue[0].remaining, 5.0f);
}

TEST(PopupComponentTest, AStepThatIsNoNumberCountsAsNoTimeAndTheMessageStillGoes) {
    NPopupComponent popup;
    popup.AddMessage(NString("first"));
    popup.Update(1.0f);
    popup.Update(std::nanf(""));
    ASSERT_EQ(popup.queue.count, 1u);
    EXPECT_FLOAT_EQ(popup.queue[0].remaining, 4.0f);
    EXPECT_FLOAT_EQ(popup.GetOpacity(), 1.0f);
    popup.Update(4.01f);
    EXPECT_EQ(popup.queue.count, 0u);
}

TEST(PopupComponentTest, OnAWideScreenTheTextStartsInsideTheCentred4By3Area) {
    NFont font;
    std::string table = "font";
    table.append(4, '\0');
    table.append(4, '\0');                    // no glyphs
    table += static_cast<char>(16);           // line height 16
    table.append(55, '\0');
    ASSERT_TRUE(font.LoadFontDataFromBytes(reinterpret_cast<uint8_t const*>(table.data()), static_cast<int64_t>(table.size()), "t.uv"));
    sFont = &font;
    NRendererHost host;
    host.getRenderWidth = []() { return 1920; };
    host.getRenderHeight = []() { return 768; };
    host.getDefaultFont = []() { return sFont; };
    NRendererHost::Install(host);

    NPopupComponent popup;
    popup.Draw();
    EXPECT_FALSE(popup.backdropVisible);  // nothing to show: no band
    EXPECT_EQ(font.queue.count, 0u);
    popup.AddMessage(NString("Hello"));
    popup.Update(1.0f);
    popup.Draw();
    ASSERT_EQ(font.queue.count, 2u);  // the shadow, then the text
    // s = 768 / 768 x 0.5; the 4:3 area is 1024 wide, starting at 448; one line is 8.
    EXPECT_FLOAT_EQ(font.queue[1].x, 448.0f + 8.0f);
    EXPECT_FLOAT_EQ(font.queue[1].y, 768.0f - 8.0f - 8.0f);
    EXPECT_FLOAT_EQ(font.queue[0].x, 448.0f + 8.0f + 2.0f);
    EXPECT_EQ(font.queue[1].topColor.a, 255);
    EXPECT_TRUE(popup.backdropVisible);
    EXPECT_FLOAT_EQ(popup.backdropWidthFraction, 1024.0f / 1920.0f);
    EXPECT_FLOAT_EQ(popup.backdropHeightFraction, (8.0f + 16.0f) / 768.0f);
    NRendererHost::Install(NRendererHost());
    sFont = nullptr;
}

NEntity* sBackdrop = nullptr;

// The popup finds the "Popup Backdrop" entity, shows its band while it lives and lends the band its
// opacity; a backdrop destroyed before the popup is no longer touched, and without one the popup still works.
TEST(PopupComponentTest, TheBackdropIsShownWhileThePopupLivesAndABackdropGoneFirstIsLeftAlone) {
    NEntityFactory::GameHooks hooks = {};
    hooks.findNamedEntity = [](NHashedString name) { return name == NHashedString("Popup Backdrop") ? sBackdrop : nullptr; };
    NEntityFactory::SetGameHooks(hooks);
    NPopupBackdrop* const backdrop = new NPopupBackdrop(kEnforce);
    sBackdrop = backdrop;
    NRenderableInterface* const quad = backdrop->GetComponent<NRenderableComponent>()->GetRenderable(NHashedString());
    ASSERT_NE(quad, nullptr);
    EXPECT_FALSE(quad->IsVisible());
    {
        NPopupComponent popup;
        EXPECT_TRUE(quad->IsVisible());
        EXPECT_EQ(popup.GetBackdropMaterial()->GetParentInformant(), &popup);
    }
    EXPECT_FALSE(quad->IsVisible());
    {
        NPopupComponent popup;
        popup.AddMessage(NString("Hello"));
        delete backdrop;  // gone before the popup
        sBackdrop = nullptr;
        EXPECT_EQ(popup.GetBackdropQuad(), nullptr);
        popup.Update(1.0f);
        popup.Draw();
    }
    NPopupComponent alone;  // no backdrop entity at all
    alone.AddMessage(NString("Hello"));
    alone.Draw();
    EXPECT_EQ(alone.GetBackdropQuad(), nullptr);
    NEntityFactory::SetGameHooks(NEntityFactory::GameHooks{});
}

}  // namespace
