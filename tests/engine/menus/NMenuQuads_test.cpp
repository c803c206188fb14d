// The shared quads of the menu pieces in the started program: the first widget or panel makes its kind's
// quad and material, each one adds a hidden instance to its group, the last one gone takes the quad and
// material with it, and the next one builds them again, asking the game for the panel material anew.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "NBaseGame.h"
#include "NCore.h"
#include "NHUDMaterials.h"
#include "NMenuButton.h"
#include "NMenuUnderlay.h"
#include "NMesh.h"
#include "NRenderGroup.h"
#include "NRenderableInst.h"
#include "NRenderer.h"
#include "support/LoadedLibraries.h"
#include "support/TestFiles.h"

namespace {

class CountingGame : public NBaseGame {
public:
    int underlayMaterials = 0;
    NMaterialInterface* GetMeshUnderlayMaterial() override {
        ++underlayMaterials;
        return NBaseGame::GetMeshUnderlayMaterial();
    }
};

uint32_t GroupCount(NHashedString const& name) {
    NRenderGroup* const group = NRenderer::GetInstance()->GetRenderGroup(name);
    return group != nullptr ? group->renderables.count : 0u;
}

TEST(MenuQuads, TheSharedQuadsLiveWhileTheirPiecesDoAndAreBuiltAgainAfter) {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (the test command provides a virtual one)";
    ScopedUserDir userDir("vork_menu_quads");
    ScopedEnvVar headless("VORK_HEADLESS", "1");
    ScopedEnvVar audio("SDL_AUDIODRIVER", "dummy");
    char folder[4096];
    ASSERT_NE(getcwd(folder, sizeof(folder)), nullptr);
    std::string const config = "[Video]\r\nFullscreen: false\r\nWidthWindowed: 320\r\nHeightWindowed: 240\r\n";
    ASSERT_TRUE(WriteFileBytes(userDir.Join("Halvane/VORK Base Game/Config/Config.ini"), config));
    NCore* const previous = NCore::PeekInstance();
    CountingGame* const game = new CountingGame();
    NCore::SetInstance(game);
    game->preinit();
    game->init();
    game->postinit();
    ASSERT_TRUE(NRenderer::GetInstance()->initialised);
    test_support::KeepLoadedLibraries();
    NHashedString const panels = game->GetMenuUnderlayGroupName();
    NHashedString const highlights = game->GetDefaultTitleScreenGroupName();
    uint32_t const panelsBefore = GroupCount(panels);
    uint32_t const highlightsBefore = GroupCount(highlights);
    int const materialsBefore = game->underlayMaterials;
    ASSERT_EQ(NMenuUnderlay::liveCount, 0);  // no menu is open yet: the splash comes first

    for (int round = 0; round < 2; ++round) {
        NMenuUnderlay* const a = new NMenuUnderlay();
        NMenuUnderlay* const b = new NMenuUnderlay();
        ASSERT_NE(NMenuUnderlay::GetSharedQuad(), nullptr);
        EXPECT_NE(NMenuUnderlay::GetSharedQuad()->vertexStreams, nullptr);
        EXPECT_NE(NMenuUnderlay::GetSharedQuad()->material, nullptr);
        EXPECT_EQ(game->underlayMaterials, materialsBefore + round + 1);  // once per quad, not per panel
        EXPECT_EQ(GroupCount(panels), panelsBefore + 2);
        ASSERT_NE(a->instance, nullptr);
        EXPECT_FALSE(a->instance->IsVisible());
        a->SetVisible(true);
        EXPECT_TRUE(a->instance->IsVisible());
        EXPECT_EQ(a->instance->GetParentInformant(), a);

        NMenuButton* const button = new NMenuButton();
        ASSERT_NE(NMenuButton::GetSharedQuad(), nullptr);
        EXPECT_NE(Cast<NMenuQuadMaterial>(NMenuButton::GetSharedQuad()->material), nullptr);
        EXPECT_EQ(GroupCount(highlights), highlightsBefore + 1);
        ASSERT_NE(button->background, nullptr);
        EXPECT_FALSE(button->background->IsVisible());
        button->SetBackgroundVisible(true);
        EXPECT_TRUE(button->background->IsVisible());

        delete a;
        EXPECT_NE(NMenuUnderlay::GetSharedQuad(), nullptr);  // b still uses it
        delete b;
        EXPECT_EQ(NMenuUnderlay::GetSharedQuad(), nullptr);
        EXPECT_EQ(GroupCount(panels), panelsBefore);
        delete button;
        EXPECT_EQ(NMenuButton::GetSharedQuad(), nullptr);
        EXPECT_EQ(GroupCount(highlights), highlightsBefore);
    }

    game->Exit();
    EXPECT_FALSE(game->PumpEvents());
    game->Shutdown();
    delete game;
    NCore::SetInstance(previous);
    NCore::SetQuitting(false);
    ASSERT_EQ(chdir(folder), 0);
}

}  // namespace
