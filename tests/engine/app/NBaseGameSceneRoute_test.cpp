// The scene's route through the engine's render path, read back from a small window under the virtual
// display: while the pre-HUD pass would copy the scene unchanged (no anti-aliasing, the picture fully
// shown) the scene goes straight into the final pass's texture, and while the final pass would copy that
// texture pixel for pixel (unturned, no colour-blind work, neutral brightness, no bars) everything goes
// straight onto the window; either way the window shows the same pixels as when the passes copy. A fade
// or a brightness brings its pass back, and its pixels with it.

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "BaseGameFixture.h"
#include "NBaseGame.h"
#include "NFinalPassMaterial.h"
#include "NMatrix.h"
#include "NPostMaterialCreators.h"
#include "NPreHUDPassMaterial.h"
#include "NRenderAssetFactories.h"
#include "NRenderPassInterface.h"
#include "NRenderPathLoader.h"
#include "NRendererHost.h"
#include "NStreamMgr.h"
#include "NVec4.h"
#include "engine/render/FlatColourQuads.h"
#include "engine/render/GLTestFixture.h"
#include "support/TestFiles.h"

namespace {

// A quad over a rectangle of the target given by its clip-space corners.
NMatrix Rectangle(float x0, float y0, float x1, float y1) {
    return NMatrix(NVec4((x1 - x0) / 2, 0, 0, 0), NVec4(0, (y1 - y0) / 2, 0, 0), NVec4(0, 0, 1, 0), NVec4((x0 + x1) / 2, (y0 + y1) / 2, 0, 1));
}

// The engine's pre-HUD and final materials that never let themselves be left out: the copies the route
// must match.
class CopyingPreHUDMaterial : public NPreHUDPassMaterial {
public:
    CopyingPreHUDMaterial() : NPreHUDPassMaterial(kEnforce, 0) {}
    bool IsPassThrough() override { return false; }
    bool IsBlackOut() override { return false; }
};

class CopyingFinalMaterial : public NFinalPassMaterial {
public:
    CopyingFinalMaterial() : NFinalPassMaterial(kEnforce) {}
    bool IsPassThrough() override { return false; }
};

class SceneRouteTest : public GLTestFixture<BaseGameFixture<NBaseGame>> {
protected:
    SceneRouteTest() : GLTestFixture("vork_scene_route") {}

    void SetUpGame() override {
        std::string const package = ProgramFolder() + "/Engine.npk";
        if (access(package.c_str(), R_OK) != 0) GTEST_SKIP() << "Engine.npk is not built";
        RegisterConfigVars();
        Set("Video", "Fullscreen", "false");
        Set("Video", "WidthWindowed", "64");
        Set("Video", "HeightWindowed", "48");
        game->SetCurrentScreenRes();
        if (!OpenGLWindow("scene route", 64, 48)) return;
        NRendererHost host;
        host.getRenderWidth = []() { return NBaseGame::GetInstance()->GameWidth; };
        host.getRenderHeight = []() { return NBaseGame::GetInstance()->GameHeight; };
        host.getFadeOutLevel = []() { return NBaseGame::GetInstance()->fadeOutLevel; };
        host.getNewPreHUDPassMaterial = []() { return NBaseGame::GetInstance()->GetNewPreHUDPassMaterial(); };
        host.getBrightnessFactor = []() { return NBaseGame::GetInstance()->brightnessFactor; };
        NRendererHost::Install(host);
        NStreamMgr::GetInstance()->AddPackage(package.c_str());
        ClearRenderPathAssetCreators();
        ClearPostMaterialCreators();
        RegisterRenderAssetFactories();
        RegisterRenderPathAssetCreator(&CreateEngineRenderPathAsset);
        RegisterPostMaterialCreator(&CreateEnginePostMaterial);
        game->CreateRenderPasses();
        ASSERT_FALSE(game->startStopped);
        // The scene: red on the left half, blue on the right; over it in the HUD a half-transparent white
        // band across the middle.
        red = new ColorMaterial(NVec4(1.0f, 0.0f, 0.0f, 1.0f));
        blue = new ColorMaterial(NVec4(0.0f, 0.0f, 1.0f, 1.0f));
        white = new ColorMaterial(NVec4(1.0f, 1.0f, 1.0f, 0.5f));
        left = new PlacedQuad(Rectangle(-1.0f, -1.0f, 0.0f, 1.0f));
        right = new PlacedQuad(Rectangle(0.0f, -1.0f, 1.0f, 1.0f));
        band = new PlacedQuad(Rectangle(-1.0f, -0.25f, 1.0f, 0.25f));
        left->SetMaterial(red);
        right->SetMaterial(blue);
        band->SetMaterial(white);
        renderer->AddToRenderGroup(left, game->GetDefaultGroupName());
        renderer->AddToRenderGroup(right, game->GetDefaultGroupName());
        renderer->AddToRenderGroup(band, game->GetHUDGroupName());
        preHUDQuad = renderer->GetFirstInRenderGroup(game->GetPreHUDGroupName());
        ASSERT_NE(preHUDQuad, nullptr);
        preHUDPass = renderer->GetRenderPass<NRenderPassInterface>(game->GetPreHUDPassName());
        ASSERT_NE(preHUDPass, nullptr);
        finalQuad = renderer->GetFirstInRenderGroup(game->GetFinalGroupName());
        ASSERT_NE(finalQuad, nullptr);
        finalPass = renderer->GetRenderPass<NRenderPassInterface>(game->GetFinalPassName());
        ASSERT_NE(finalPass, nullptr);
    }

    void TearDownGame() override {
        for (PlacedQuad* quad : {left, right, band}) {
            if (quad != nullptr) renderer->RemoveFromAllRenderGroups(quad);
            delete quad;
        }
        delete red;
        delete blue;
        delete white;
        if (renderer != nullptr) CloseRenderPathWindow();
        ClearPostMaterialCreators();
        SetRenderPathResSensMakers(nullptr, nullptr);
        NRendererHost::Install(NRendererHost());
        NStreamMgr::DestroyInstance();
    }

    std::vector<uint8_t> Draw() {
        game->RouteScene();
        Frame();
        return test_support::ReadBackBuffer(0, 0, 64, 48);
    }

    ColorMaterial* red = nullptr;
    ColorMaterial* blue = nullptr;
    ColorMaterial* white = nullptr;
    PlacedQuad* left = nullptr;
    PlacedQuad* right = nullptr;
    PlacedQuad* band = nullptr;
    NRenderableInterface* preHUDQuad = nullptr;
    NRenderPassInterface* preHUDPass = nullptr;
    NRenderableInterface* finalQuad = nullptr;
    NRenderPassInterface* finalPass = nullptr;
    ScopedEnvVar headless{"VORK_HEADLESS", "1"};
};

// A pixel of a read-back window as red, green, blue.
std::vector<int> At(std::vector<uint8_t> const& pixels, int x, int y) {
    size_t const i = (static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
}

TEST_F(SceneRouteTest, ScenesThePassesWouldCopyUnchangedGoStraightOnWithTheSamePixels) {
    std::vector<uint8_t> const direct = Draw();
    EXPECT_FALSE(preHUDPass->visible);  // nothing for either pass to change: both left out
    EXPECT_FALSE(finalPass->visible);
    EXPECT_EQ(At(direct, 10, 5), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(At(direct, 54, 42), (std::vector<int>{0, 0, 255}));
    std::vector<int> const banded = At(direct, 10, 24);  // white at half over red
    EXPECT_EQ(banded[0], 255);
    EXPECT_NEAR(banded[1], 128, 2);

    // Each pass made to copy, alone and together: the same pixels.
    NMaterialInterface* const enginePreHUD = preHUDQuad->material;
    NMaterialInterface* const engineFinal = finalQuad->material;
    CopyingPreHUDMaterial copyingPreHUD;
    CopyingFinalMaterial copyingFinal;
    copyingFinal.sourceTexture = Cast<NPostMaterial>(engineFinal)->sourceTexture;
    struct Case {
        bool preHUDCopies;
        bool finalCopies;
    };
    Case const cases[] = {{true, false}, {false, true}, {true, true}};
    for (Case const& c : cases) {
        preHUDQuad->material = c.preHUDCopies ? static_cast<NMaterialInterface*>(&copyingPreHUD) : enginePreHUD;
        finalQuad->material = c.finalCopies ? static_cast<NMaterialInterface*>(&copyingFinal) : engineFinal;
        std::vector<uint8_t> const copied = Draw();
        EXPECT_EQ(preHUDPass->visible, c.preHUDCopies);
        EXPECT_EQ(finalPass->visible, c.finalCopies);
        EXPECT_TRUE(direct == copied) << "pre-HUD pass copying " << c.preHUDCopies << ", final pass copying " << c.finalCopies;
    }
    preHUDQuad->material = enginePreHUD;
    finalQuad->material = engineFinal;

    // A fade changes the scene's pixels and a brightness the window's: each brings its pass back.
    game->fadeOutLevel = 0.5f;
    std::vector<uint8_t> const faded = Draw();
    EXPECT_TRUE(preHUDPass->visible);
    EXPECT_FALSE(finalPass->visible);
    EXPECT_NEAR(At(faded, 10, 5)[0], 128, 2);
    game->fadeOutLevel = 1.0f;
    game->brightnessFactor = 2.0f;
    std::vector<uint8_t> const darker = Draw();
    EXPECT_FALSE(preHUDPass->visible);
    EXPECT_TRUE(finalPass->visible);
    EXPECT_NEAR(At(darker, 10, 24)[1], 64, 3);  // (128 / 255) squared
    game->brightnessFactor = 1.0f;
    Draw();
    EXPECT_FALSE(preHUDPass->visible);
    EXPECT_FALSE(finalPass->visible);
}

// At the start of a fade from black the pre-HUD pass would write black over everything: the scene and the
// pass are left out and a clear to black stands in, with the same pixels as the pass drawing (the HUD band
// over black). A fade that leaves a channel step of the scene showing brings both back.
TEST_F(SceneRouteTest, AFadeAtBlackLeavesTheSceneOutForAClearWithTheSamePixels) {
    NRenderPassInterface* const blackout = renderer->GetRenderPass<NRenderPassInterface>(NHashedString("__VORK_PreHUD_Blackout_Clear"));
    ASSERT_NE(blackout, nullptr);
    NRenderPassInterface* const scene = renderer->GetRenderPass<NRenderPassInterface>(game->GetPreHUDRTSetterName());
    ASSERT_NE(scene, nullptr);
    NMaterialInterface* const enginePreHUD = preHUDQuad->material;
    CopyingPreHUDMaterial copyingPreHUD;
    struct Case {
        float fade;
        bool blackOut;
    };
    // 0.0019 of full red is 0.48 of a channel step, black after rounding; 0.0021 is 0.54, no longer certain to be.
    Case const cases[] = {{0.0f, true}, {0.0019f, true}, {-0.5f, true}, {0.0021f, false}, {0.5f, false}};
    for (Case const& c : cases) {
        game->fadeOutLevel = c.fade;
        preHUDQuad->material = &copyingPreHUD;
        std::vector<uint8_t> const drawn = Draw();
        EXPECT_FALSE(blackout->visible) << c.fade;
        EXPECT_TRUE(scene->visible) << c.fade;
        preHUDQuad->material = enginePreHUD;
        std::vector<uint8_t> const routed = Draw();
        EXPECT_EQ(blackout->visible, c.blackOut) << c.fade;
        EXPECT_EQ(scene->visible, !c.blackOut) << c.fade;
        EXPECT_EQ(preHUDPass->visible, !c.blackOut) << c.fade;
        EXPECT_TRUE(drawn == routed) << c.fade;
        if (c.blackOut) {
            EXPECT_EQ(At(routed, 10, 5), (std::vector<int>{0, 0, 0})) << c.fade;
            EXPECT_NEAR(At(routed, 10, 24)[0], 128, 2) << c.fade;  // white at half over black
        }
    }
    game->fadeOutLevel = 1.0f;
    Draw();
    EXPECT_FALSE(blackout->visible);
    EXPECT_TRUE(scene->visible);
    EXPECT_FALSE(preHUDPass->visible);
}

}  // namespace
