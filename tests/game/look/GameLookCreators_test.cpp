// The game's render-path creators: the render-path-asset creator answers only the elements of its table,
// which the game leaves empty, so it declines every element the render path names.

#include <gtest/gtest.h>

#include "GameLookCreators.h"
#include "NDefFileNode.h"
#include "NRenderGroup.h"

namespace {

NRenderPathAsset* MakeGroup(NDefFileNode const&, NUtilVector<NRenderPathAsset*> const&) { return new NRenderGroup(kEnforce, NHashedString("Test Group")); }

TEST(GameLookCreators, EveryElementIsDeclinedUnlessItsMakerIsInTheTable) {
    NDefFileNode node;
    NUtilVector<NRenderPathAsset*> stack;
    for (char const* name : {"pass", "group", "postmaterial", "ScreenMaterial"}) {
        EXPECT_EQ(CreateGameRenderPathAsset(NHashedString(name), node, stack), nullptr) << name;
    }
    GameRenderPathAssetMakers().insert(&MakeGroup, NHashedString("testgroup"));
    NRenderPathAsset* const made = CreateGameRenderPathAsset(NHashedString("testgroup"), node, stack);
    EXPECT_NE(made, nullptr);
    delete made;
    GameRenderPathAssetMakers().remove(NHashedString("testgroup"));
    EXPECT_EQ(CreateGamePostMaterial(NHashedString("NFinalPassMaterial"), node), nullptr);
}

}  // namespace
