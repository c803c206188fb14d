/*
 * Feeds render-path XML to the loader and checks the passes, groups and quads it leaves on the
 * renderer, plus the log lines for elements it refuses. The base fixture gives a renderer
 * singleton a bare root pass, and its Build helper parses text and hands it to BuildRenderPath;
 * the tests then look the results up by name. The derived fixture adds a logging core and a
 * temporary folder, so that messages and whole files can be tested too. Renderer, creators, colour
 * reader and core are process-wide, so what SetUp installs TearDown takes away. Builds within one
 * test add to the same tree.
 */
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
#include "NStreamMgr.h"
#include "NTexMgr.h"
#include "TechniqueFilesTest.h"
#include "support/TestFiles.h"

namespace {

// The configuration variables a file's colour may name.
bool ReadTestColor(NHashedString const& section, NHashedString const& name, NColor32& out) {
    // The dotted text "Video.BackgroundColor" reaches the reader split into section and name.
    // Returning false for any other pair is what sends "NoSuchVariable" to the opaque black
    // fallback.
    if (section == NHashedString("Video") && name == NHashedString("BackgroundColor")) {
        // The alpha of 40 differs from the 255 that six-digit hex text gets, so a test can tell
        // that the variable's own alpha is kept.
        out = NColor32(10, 20, 30, 40);
        return true;
    }
    return false;
}

class RenderPathLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Emptied first so that the engine's creator is the sole one, whatever was registered
        // before; the tests on unaccepted elements depend on that.
        ClearRenderPathAssetCreators();
        RegisterRenderPathAssetCreator(&CreateEngineRenderPathAsset);
        SetRenderPathColorReader(&ReadTestColor);
        // A root pass as Init makes it, without a GL context.
        renderer = NRenderer::GetInstance();
        // Passes without an anchor or an enclosing pass are appended here, so it has to exist
        // before the first Build.
        renderer->rootPass = new NRenderPass_Subpasses(kEnforce, NHashedString("__VORK_Root_Pass"));
    }
    void TearDown() override {
        ClearRenderPathAssetCreators();
        SetRenderPathColorReader(nullptr);
        // Destroying the singleton gives the next test a new renderer, which the exact counts of
        // subpasses and passes rely on.
        NRenderer::DestroyInstance();
    }
    // The parsed file lives only for this call, so the tests inspect passes whose source nodes are
    // already gone. Nothing is reset between calls: a second Build meets the passes of the first.
    void Build(char const* xml) {
        NDefFile file;
        file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
        BuildRenderPath(file);
    }
    // Borrowed from the singleton; TearDown releases it through DestroyInstance, so no test
    // deletes it.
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
    // "Screen" is just the name of the pass. Without a Target key no render target is looked up
    // and the pointer stays null.
    EXPECT_EQ(screen->target, nullptr);
    ASSERT_EQ(renderer->rootPass->subpasses.count, 1u);  // the group is no pass
    EXPECT_EQ(renderer->rootPass->subpasses[0], screen);
    NRenderPass_Clear* const clear = renderer->GetRenderPass<NRenderPass_Clear>("Final Clear");
    NRenderPass_SetViewport* const viewport = renderer->GetRenderPass<NRenderPass_SetViewport>("Final Viewport");
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(viewport, nullptr);
    ASSERT_EQ(screen->subpasses.count, 2u);
    // Subpasses keep the order of the text, so the clear comes before the viewport.
    EXPECT_EQ(screen->subpasses[0], clear);
    EXPECT_EQ(screen->subpasses[1], viewport);
    EXPECT_EQ(clear->parent, screen);
    EXPECT_TRUE(clear->clearColor);
    EXPECT_TRUE(clear->clearDepth);
    // Six hex digits leave alpha at 255: FF, 80, 00 become 255, 128, 0.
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
    // A group outside every draw pass is still made and can be found by name, though no pass lists
    // it.
    ASSERT_NE(renderer->GetRenderGroup("Loose Group"), nullptr);
    EXPECT_FALSE(renderer->GetRenderGroup("Loose Group")->visible);
}

TEST_F(RenderPathLoaderTest, ClearColoursComeFromHexTextOrAConfigurationVariable) {
    struct Case {
        char const* text;
        NColor32 color;
    };
    // Hex text is read as two digits per channel. "#FF8" gives red 255, and the single 8 left over
    // counts as nothing, so green is 0. In "#zz8000" the unreadable pair makes red 0 while 80
    // still gives green 128. A missing alpha pair means 255, a missing colour pair 0.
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
        // Without this the next round would find "C" by name and reuse it, and a key left unset
        // could show the previous row's value.
        renderer->DestroyRenderPass("C");
    }
    Build("<clear Name=\"Nothing\"/>");
    NRenderPass_Clear* const nothing = renderer->GetRenderPass<NRenderPass_Clear>("Nothing");
    ASSERT_NE(nothing, nullptr);
    EXPECT_FALSE(nothing->clearColor);
    EXPECT_FALSE(nothing->clearDepth);
}

// The anchor is built by an earlier, separate text, which shows that a later one can hook into a
// tree that already stands.
TEST_F(RenderPathLoaderTest, AnchoredPassesGoIntoTheirAnchorAtTheirLocation) {
    Build("<pass Name=\"Engine\"><pass Name=\"A\"/><pass Name=\"B\"/></pass>");
    struct Case {
        char const* location;
        uint32_t index;
    };
    // Engine holds A at 0 and B at 1. "start" puts Game at 0, and "END" at 2, so case does not
    // matter. "1" lands between A and B, "-1" and "99" both end up behind B at 2, and "soon",
    // which is no number, falls to 0.
    Case const cases[] = {{"start", 0}, {"END", 2}, {"1", 1}, {"-1", 2}, {"99", 2}, {"soon", 0}};
    for (Case const& c : cases) {
        std::string const xml = std::string("<pass Name=\"Game\" Anchor=\"Engine\" Location=\"") + c.location + "\"/>";
        Build(xml.c_str());
        NRenderPass_Subpasses* const engine = renderer->GetRenderPass<NRenderPass_Subpasses>("Engine");
        NRenderPass_Subpasses* const game = renderer->GetRenderPass<NRenderPass_Subpasses>("Game");
        ASSERT_NE(game, nullptr) << c.location;
        // A, B and this round's Game. A count of 3 in every round also shows that destroying the
        // pass took it out of its parent's list.
        ASSERT_EQ(engine->subpasses.count, 3u) << c.location;
        EXPECT_EQ(engine->subpasses[c.index], game) << c.location;
        EXPECT_TRUE(game->anchored);
        EXPECT_EQ(game->parent, engine);
        EXPECT_EQ(renderer->rootPass->subpasses.count, 1u) << c.location;  // not appended to the root as well
        renderer->DestroyRenderPass("Game");
    }
    // An anchor that does not exist makes nothing: no pass, and nothing joins the root.
    Build("<pass Name=\"Stray\" Anchor=\"Nowhere\"/>");
    // Asking for the base class would find a pass of any kind, so null means that nothing bears
    // the name.
    EXPECT_EQ(renderer->GetRenderPass<NRenderPassInterface>("Stray"), nullptr);
    EXPECT_EQ(renderer->rootPass->subpasses.count, 1u);
}

TEST_F(RenderPathLoaderTest, LoadingTwiceReusesNamedPassesAndAPassOfAnotherClassIsNotMade) {
    Build("<clear Name=\"Shared\" Color=\"#010203\"/>");
    // The name "Shared" already belongs to a clear pass, so the draw cannot be made under it. Its
    // child is not lost: Inner joins the nearest parent that exists, here the root.
    Build("<clear Name=\"Shared\" Visible=\"no\"/><draw Name=\"Shared\"><clear Name=\"Inner\"/></draw>");
    NRenderPass_Clear* const shared = renderer->GetRenderPass<NRenderPass_Clear>("Shared");
    ASSERT_NE(shared, nullptr);
    EXPECT_FALSE(shared->visible);
    EXPECT_EQ(shared->color, NColor32(1, 2, 3, 255));  // keys not given again stay
    EXPECT_EQ(renderer->rootPass->subpasses.count, 2u);  // "Shared" once, and "Inner" whose draw was not made
}

TEST_F(RenderPathLoaderTest, AMissingFileBuildsNothing) {
    EXPECT_FALSE(LoadRenderPath("No Such Render Path.ndd"));
    EXPECT_EQ(renderer->rootPass->subpasses.count, 0u);
    // The root pass was constructed directly and is not counted in this list, so zero is right
    // even though a root exists.
    EXPECT_EQ(renderer->passes.count, 0u);
}

// The loader with logging on, so a refused element's log line can be read from standard output, and a
// folder of compiled render-path files added as a stream source.
class RenderPathRefusalTest : public RenderPathLoaderTest {
protected:
    void SetUp() override {
        RenderPathLoaderTest::SetUp();
        ASSERT_TRUE(folder.IsValid());
        ASSERT_TRUE(userDir.IsValid());
        // Dropped before the core is swapped here, and again after it is swapped back in TearDown,
        // so that no logger made under one core carries on under the other.
        NLogger::DestroyInstance();
        previousCore = NCore::PeekInstance();
        NCore::SetInstance(&core);
        NStreamMgr::GetInstance()->AddFolder(folder.Path().c_str());
    }
    void TearDown() override {
        // Taken out of the stream manager while the directory still exists; the TempFolder member
        // is destroyed only after TearDown.
        NStreamMgr::GetInstance()->RemoveFolder((folder.Path() + "/").c_str());
        RenderPathLoaderTest::TearDown();
        // Comes after the base TearDown, so the renderer is gone before the texture manager is.
        NTexMgr::DestroyInstance();
        NCore::SetInstance(previousCore);
        NLogger::DestroyInstance();
    }
    // Builds the text and returns what was logged meanwhile.
    std::string BuildLogged(char const* xml) {
        // Capture spans this one build, so a message from an earlier row cannot satisfy the search
        // for the current one.
        testing::internal::CaptureStdout();
        Build(xml);
        return testing::internal::GetCapturedStdout();
    }
    TempFolder folder{"vork_render_paths"};
    ScopedUserDir userDir{"vork_render_paths_user"};
    // Installed as the NCore singleton but owned by the fixture, so TearDown must put the previous
    // core back before this member dies.
    SwitchableLoggingCore core;
    NCore* previousCore = nullptr;
};

TEST_F(RenderPathRefusalTest, AnElementNamingSomethingMissingOrMalformedMakesNothingAndSaysWhy) {
    struct Case {
        char const* xml;
        char const* logged;
    };
    // The rows share one renderer and nothing is cleaned up between them, so each zero count below
    // covers the earlier rows as well. A size of 50% by 50% passes the check for mixed units and
    // is refused for a different reason, the lack of a maker.
    Case const cases[] = {
        {"<pass Name=\"Stray\" Anchor=\"Nowhere\" />", "<pass Name=\"Stray\"> anchors to \"Nowhere\", which is no pass"},
        {"<settarget Name=\"Lost\" Target=\"No Such Target\" />", "<settarget Name=\"Lost\"> targets \"No Such Target\", which is no render target"},
        {"<rendertarget Name=\"Mixed\" Width=\"50%\" Height=\"64\" />", "<rendertarget Name=\"Mixed\"> mixes a relative and an absolute size"},
        {"<rendertarget Name=\"Flat\" Width=\"0\" Height=\"16\" />", "<rendertarget Name=\"Flat\"> has no area"},
        {"<rendertarget Name=\"Negative\" Width=\"16\" Height=\"-16\" />", "<rendertarget Name=\"Negative\"> has no area"},
        {"<rendertarget Name=\"Relative\" Width=\"50%\" Height=\"50%\" />", "<rendertarget Name=\"Relative\"> has a screen-relative size and no maker"},
        {"<postquad Name=\"Loose\" Width=\"8\" Height=\"8\" />", "<postquad Name=\"Loose\"> lies outside every pass"},
        {"<settarget><postquad Name=\"Mixed Quad\" Width=\"8\" Height=\"50%\" /></settarget>", "<postquad Name=\"Mixed Quad\"> mixes a relative"},
        {"<settarget><draw><group Name=\"G\"><postquad Width=\"8\" Height=\"8\"><postmaterial Name=\"P\" Class=\"NoSuchClass\" /></postquad></group></draw></settarget>",
         "<postmaterial Name=\"P\"> names the class \"NoSuchClass\", which no creator makes"},
    };
    for (Case const& c : cases) {
        std::string const output = BuildLogged(c.xml);
        EXPECT_NE(output.find(c.logged), std::string::npos) << c.xml << "\n" << output;
        EXPECT_NE(output.find("; nothing made"), std::string::npos) << output;
        // Nothing named by the refused element exists, and no target or post material was made.
        for (char const* name : {"Stray", "Lost", "Mixed", "Flat", "Negative", "Relative"}) {
            // Covers the names of the first six rows. The quads of the later rows are judged by
            // their log lines and by the mesh count after the loop.
            EXPECT_EQ(renderer->GetRenderPass<NRenderPassInterface>(NHashedString(name)), nullptr) << c.xml;
            EXPECT_EQ(NTexMgr::GetInstance()->FindTexture(NHashedString(name)), nullptr) << c.xml;
        }
        EXPECT_EQ(renderer->renderTargets.count, 0u) << c.xml;
        EXPECT_EQ(renderer->postMaterials.count, 0u) << c.xml;
    }
    // The quad of the last case was made at its fixed size; the mixed one was refused.
    EXPECT_EQ(renderer->meshes.count, 1u);
}

TEST_F(RenderPathRefusalTest, APassThatWouldContainItselfIsLeftOutAndTheTreeStaysFinite) {
    // The inner A resolves by name to the outer A, which already holds B. Adding it to B would
    // close the ring A, B, A, and a walk down the subpasses would not end.
    std::string output = BuildLogged("<pass Name=\"A\"><pass Name=\"B\"><pass Name=\"A\" /></pass></pass>");
    NRenderPass_Subpasses* const a = renderer->GetRenderPass<NRenderPass_Subpasses>("A");
    NRenderPass_Subpasses* const b = renderer->GetRenderPass<NRenderPass_Subpasses>("B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->subpasses.count, 1u);
    EXPECT_EQ(a->subpasses[0], b);
    EXPECT_EQ(b->subpasses.count, 0u);
    EXPECT_NE(output.find("<pass Name=\"A\"> would be placed below itself"), std::string::npos) << output;

    // Anchored into itself, or into a pass below it: refused, the tree unchanged.
    struct Case {
        char const* xml;
        char const* logged;
    };
    // The first row anchors A to itself and the second to its own child B. In the third, C is
    // legally placed in B, which puts it below A, so the A nested in C would again close a ring.
    Case const cases[] = {
        {"<pass Name=\"A\" Anchor=\"A\" />", "<pass Name=\"A\"> would contain its own anchor"},
        {"<pass Name=\"A\" Anchor=\"B\" Location=\"start\" />", "<pass Name=\"A\"> would contain its own anchor"},
        {"<pass Name=\"C\" Anchor=\"B\"><pass Name=\"A\" /></pass>", "a pass would be placed below itself"},
    };
    for (Case const& c : cases) {
        output = BuildLogged(c.xml);
        EXPECT_NE(output.find(c.logged), std::string::npos) << c.xml << "\n" << output;
        ASSERT_EQ(a->subpasses.count, 1u) << c.xml;
        EXPECT_EQ(a->subpasses[0], b) << c.xml;
    }
    // The last case's C went into B, without A below it.
    NRenderPass_Subpasses* const c = renderer->GetRenderPass<NRenderPass_Subpasses>("C");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(b->subpasses.count, 1u);
    EXPECT_EQ(b->subpasses[0], c);
    EXPECT_EQ(c->subpasses.count, 0u);
    // A refused anchor must not detach the pass from where it already is, so A remains under the
    // root and is not added a second time.
    EXPECT_EQ(renderer->rootPass->subpasses.count, 1u);  // A, once
}

TEST_F(RenderPathRefusalTest, ALoadedFilesRefusalNamesTheFileAndADamagedFileBuildsNothing) {
    NDefFile source;
    char const xml[] = "<settarget Name=\"Lost\" Target=\"Elsewhere\" />";
    source.LoadXMLFromText(xml, static_cast<int>(sizeof(xml) - 1));
    // Saved in the compiled form that LoadRenderPath reads. The bare file name below is found
    // because SetUp added this folder as a stream source.
    ASSERT_TRUE(source.SaveNDD(folder.Join("Broken.ndd").c_str()));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(LoadRenderPath("Broken.ndd"));  // read: its refused element is the file's own fault
    std::string const output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("RenderPath Broken.ndd: <settarget Name=\"Lost\"> targets \"Elsewhere\""), std::string::npos) << output;

    // The same file cut short, and bytes that are no definition file: refused whole.
    std::string const whole = ReadFileBytes(folder.Join("Broken.ndd"));
    // Guards the subtraction below from wrapping around. With at least 9 bytes, cutting 5 still
    // leaves 4 or more in the damaged file.
    ASSERT_GT(whole.size(), 8u);
    ASSERT_TRUE(WriteFileBytes(folder.Join("Cut.ndd"), whole.substr(0, whole.size() - 5)));
    // This text would be valid input for Build, but a file on disk has to be in the compiled form,
    // so it is refused.
    ASSERT_TRUE(WriteFileBytes(folder.Join("Garbage.ndd"), "<settarget Name=\"X\" />"));
    EXPECT_FALSE(LoadRenderPath("Cut.ndd"));
    EXPECT_FALSE(LoadRenderPath("Garbage.ndd"));
    // Holds for all three loads together, including the one that returned true: its only element
    // was refused.
    EXPECT_EQ(renderer->passes.count, 0u);
    EXPECT_EQ(renderer->rootPass->subpasses.count, 0u);
}

// A percent sign divides the number by 100, so "25%" and "0.25" agree. Unreadable, empty and null
// text all read as 0. No fixture is needed because the function is called without a renderer.
TEST(RenderPathValues, PercentagesAndPlainNumbersReadAlike) {
    EXPECT_FLOAT_EQ(ReadRenderPathFloat("25%"), 0.25f);
    EXPECT_FLOAT_EQ(ReadRenderPathFloat("0.25"), 0.25f);
    EXPECT_FLOAT_EQ(ReadRenderPathFloat("garbage"), 0.0f);
    EXPECT_FLOAT_EQ(ReadRenderPathFloat(""), 0.0f);
    EXPECT_FLOAT_EQ(ReadRenderPathFloat(nullptr), 0.0f);
}

}  // namespace
