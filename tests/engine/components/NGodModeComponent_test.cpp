// The god-mode switches: off at first, set by a definition's keys (any spelling of the truth words),
// left alone by keys a definition does not give.

#include <gtest/gtest.h>

#include "NDefFileNode.h"
#include "NGodModeComponent.h"

namespace {

TEST(GodModeComponent, TheThreeSwitchesAreOffUntilADefinitionSetsThem) {
    NGodModeComponent god;
    EXPECT_FALSE(god.bEnabled);
    EXPECT_FALSE(god.bInfiniteLivesEnabled);
    EXPECT_FALSE(god.bNoGameOverEnabled);

    NDefFileNode node;
    node.SetKeyValueText(NHashedString("bEnabled"), "Yes");
    node.SetKeyValueText(NHashedString("bNoGameOverEnabled"), "1");
    god.ReadDefinition(node, false);
    EXPECT_TRUE(god.bEnabled);
    EXPECT_FALSE(god.bInfiniteLivesEnabled);
    EXPECT_TRUE(god.bNoGameOverEnabled);

    NDefFileNode other;
    other.SetKeyValueText(NHashedString("bInfiniteLivesEnabled"), "true");
    god.ReadDefinition(other, false);
    EXPECT_TRUE(god.bEnabled);  // not named: kept
    EXPECT_TRUE(god.bInfiniteLivesEnabled);
}

}  // namespace
