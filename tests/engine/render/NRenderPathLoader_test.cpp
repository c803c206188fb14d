#include "NRenderPathLoader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "NDefFileNode.h"
#include "NRenderGroup.h"
#include "NRenderPass_Clear.h"
#include "NRenderPass_DrawGroups.h"
#include "NRenderPass_SetTarget.h"
#include "NRenderPass_SetViewport.h"
#include "NRenderer.h"

namespace {

// The configuration variables a file's colour may name.
bool ReadTestColor(NHashedString const& section, NHashedString const& name, NColor32& out) {
    if (section == NHashedString("Video") && name == NHashedString("BackgroundColor")) {
        out = NColor32(10, 20, 30, 40);
        return true;
    }
    return false;
}

class RenderPathLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearRenderPathAssetCreators();
        RegisterRenderPathAssetCreator(&CreateEngineRenderPathAsset);
        SetRenderPathColorReader(&ReadTestColor);
        // A root pass as Init makes it, without a GL context.
        renderer = NRenderer::GetInstance();
        renderer->rootPass = new NRenderPass_Subpasses(kEnforce, NHashedString("__VORK_Root_Pass"));
    }
    void TearDown() override {
        ClearRenderPathAssetCreators();
        SetRenderPathColorReader(nullptr);
        NRenderer::DestroyInstance();
    }
    void Build(char const* xml) {
        NDefFile file;
        file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
        BuildRenderPath(file);
    }
    NRenderer* renderer = nullptr;
};

TEST_F(RenderPathLoaderTest, TopLevelPassesJoinTheRootAndNestedElementsJoinTheirParents) {
    Build(
        "<settarget Name=\"Screen\">"
        "  <clear Name=\"Final Clear\" Color=\"#FF8000\" Depth=\"1\"/>"
        "  <setviewport Name=\"Final Viewport\" X=\"25%\" Y=\"0.1\" W=\"50%\">"
        "    <draw Name=\"Final Draw\"><unknown><group Name=\"Final Group\"/></unknown></draw>"
        "  </setviewport>"
        "</settarget>"
        "<group Name=\"Loose Group\" Visible=\"false\"/>");
    NRenderPass_SetTarget* const screen = renderer->GetRenderPass<NRenderPass_SetTarget>("Screen");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->target, nullptr);
    ASSERT_EQ(renderer->rootPass->subpasses.count, 1u);  // the group is no pass
    EXPECT_EQ(renderer->rootPass->subpasses[0], screen);
    NRenderPass_Clear* const clear = renderer->GetRenderPass<NRenderPass_Clear>("Final Clear");
    NRenderPass_SetViewport* const viewport = renderer->GetRenderPass<NRenderPass_SetViewport>("Final Viewport");
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(viewport, nullptr);
    ASSERT_EQ(screen->subpasses.count, 2u);
    EXPECT_EQ(screen->subpasses[0], clear);
    EXPECT_EQ(screen->subpasses[1], viewport);
    EXPECT_EQ(clear->parent, screen);
    EXPECT_TRUE(clear->clearColor);
    EXPECT_TRUE(clear->clearDepth);
    EXPECT_EQ(clear->color, NColor32(255, 128, 0, 255));
    EXPECT_FLOAT_EQ(viewport->viewport.X, 0.25f);
    EXPECT_FLOAT_EQ(viewport->viewport.Y, 0.1f);
    EXPECT_FLOAT_EQ(viewport->viewport.W, 0.5f);
    EXPECT_FLOAT_EQ(viewport->viewport.H, 1.0f);  // missing keys keep the whole target
    // An element no creator accepts is transparent: the group still joins the draw pass.
    NRenderPass_DrawGroups* const draw = renderer->GetRenderPass<NRenderPass_DrawGroups>("Final Draw");
    ASSERT_NE(draw, nullptr);
    ASSERT_EQ(draw->groups.count, 1u);
    EXPECT_EQ(draw->groups[0], renderer->GetRenderGroup("Final Group"));
    ASSERT_NE(renderer->GetRenderGroup("Loose Group"), nullptr);
    EXPECT_FALSE(renderer->GetRenderGroup("Loose Group")->visible);
}

TEST_F(RenderPathLoaderTest, ClearColoursComeFromHexTextOrAConfigurationVariable) {
    struct Case {
        char const* text;
        NColor32 color;
    };
    Case const cases[] = {
        {"#FF8000", NColor32(255, 128, 0, 255)},   {"#FF800080", NColor32(255, 128, 0, 128)},
        {"#FF8", NColor32(255, 0, 0, 255)},        {"#F", NColor32(0, 0, 0, 255)},
        {"#zz8000", NColor32(0, 128, 0, 255)},     {"Video.BackgroundColor", NColor32(10, 20, 30, 40)},
        {"NoSuchVariable", NColor32(0, 0, 0, 255)},
    };
    for (Case const& c : cases) {
        std::string const xml = std::string("<clear Name=\"C\" Color=\"") + c.text + "\"/>";
        Build(xml.c_str());
        NRenderPass_Clear* const clear = renderer->GetRenderPass<NRenderPass_Clear>("C");
        ASSERT_NE(clear, nullptr) << c.text;
        EXPECT_TRUE(clear->clearColor) << c.text;
        EXPECT_FALSE(clear->clearDepth) << c.text;
        EXPECT_EQ(clear->color, c.color) << c.text;
        renderer->DestroyRenderPass("C");
    }
    Build("<clear Name=\"Nothing\"/>");
    NRenderPass_Clear* const nothing = renderer->GetRenderPass<NRenderPass_Clear>("Nothing");
    ASSERT_NE(nothing, nullptr);
    EXPECT_FALSE(nothing->clearColor);
    EXPECT_FALSE(nothing->clearDepth);
}

TEST_F(RenderPathLoaderTest, AnchoredPassesGoIntoTheirAnchorAtTheirLocation) {
    Build("<pass Name=\"Engine\"><pass Name=\"A\"/><pass Name=\"B\"/></pass>");
    struct Case {
        char const* location;
        uint32_t index;
    };
    Case const cases[] = {{"start", 0}, {"END", 2}, {"1", 1}, {"-1", 2}, {"99", 2}, {"soon", 0}};
    for (Case const& c : cases) {
        std::string const xml = std::string("<pass Name=\"Game\" Anchor=\"Engine\" Location=\"") + c.location + "\"/>";
        Build(xml.c_str());
        NRenderPass_Subpasses* const engine = renderer->GetRenderPass<NRenderPass_Subpasses>("Engine");
        NRenderPass_Subpasses* const game = renderer->GetRenderPass<NRenderPass_Subpasses>("Game");
        ASSERT_NE(game, nullptr) << c.location;
        ASSERT_EQ(engine->subpasses.count, 3u) << c.location;
        EXPECT_EQ(engine->subpasses[c.index], game) << c.location;
        EXPECT_TRUE(game->anchored);
        EXPECT_EQ(game->parent, engine);
        EXPECT_EQ(renderer->rootPass->subpasses.count, 1u) << c.location;  // not appended to the root as well
        renderer->DestroyRenderPass("Game");
    }
    // An anchor that does not exist makes nothing: no pass, and nothing joins the root.
    Build("<pass Name=\"Stray\" Anchor=\"Nowhere\"/>");
    EXPECT_EQ(renderer->GetRenderPass<NRenderPassInterface>("Stray"), nullptr);
    EXPECT_EQ(renderer->rootPass->subpasses.count, 1u);
}

TEST_F(RenderPathLoaderTest, LoadingTwiceReusesNamedPassesAndAPassOfAnotherClassIsNotMade) {
    Build("<clear Name=\"Shared\" Color=\"#010203\"/>");
    Build("<clear Name=\"Shared\" Visible=\"no\"/><draw Name=\"Shared\"><clear Name=\"Inner\"/></draw>");
    NRenderPass_Clear* const shared = renderer->GetRenderPass<NRenderPass_Clear>("Shared");
    ASSERT_NE(shared, nullptr);
    EXPECT_FALSE(shared->visible);
    EXPECT_EQ(shared->color, NColor32(1, 2, 3, 255));  // keys not given again stay
    EXPECT_EQ(renderer->rootPass->subpasses.count, 2u);  // "Shared" once, and "Inner" whose draw was not made
}

TEST_F(RenderPathLoaderTest, AMissingFileBuildsNothing) {
    LoadRenderPath("No Such Render Path.ndd");
    EXPECT_EQ(renderer->rootPass->subpasses.count, 0u);
    EXPECT_EQ(renderer->passes.count, 0u);
}

TEST(RenderPathValues, PercentagesAndPlainNumbersReadAlike) {
    EXPECT_FLOAT_EQ(ReadRenderPathFloat("25%"), 0.25f);
    EXPECT_FLOAT_EQ(ReadRenderPathFloat("0.25"), 0.25f);
    EXPECT_FLOAT_EQ(ReadRenderPathFloat("garbage"), 0.0f);
    EXPECT_FLOAT_EQ(ReadRenderPathFloat(""), 0.0f);
    EXPECT_FLOAT_EQ(ReadRenderPathFloat(nullptr), 0.0f);
}

}  // namespace
