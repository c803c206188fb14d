// The god-mode switches: off at first, read from the "EZNode" child of a definition or saved block (any
// spelling of the truth words), left alone by keys a block does not give, and always saved all three.

#include <gtest/gtest.h>

#include "NDefFileNode.h"
#include "NGodModeComponent.h"

namespace {

NDefFileNode BlockWith(std::initializer_list<std::pair<char const*, char const*>> keys) {
    NDefFileNode block;
    NDefFileNode& ez = block.GetChildForOutput(NHashedString("EZNode"));
    for (auto const& key : keys) ez.SetKeyValueText(NHashedString(key.first), key.second);
    return block;
}

TEST(GodModeComponent, TheThreeSwitchesAreOffUntilABlockSetsThem) {
    NGodModeComponent god;
    EXPECT_FALSE(god.bEnabled);
    EXPECT_FALSE(god.bInfiniteLivesEnabled);
    EXPECT_FALSE(god.bNoGameOverEnabled);

    god.ReadDefinition(BlockWith({{"bEnabled", "Yes"}, {"bNoGameOverEnabled", "1"}}), false);
    EXPECT_TRUE(god.bEnabled);
    EXPECT_FALSE(god.bInfiniteLivesEnabled);
    EXPECT_TRUE(god.bNoGameOverEnabled);

    god.ReadDefinition(BlockWith({{"bInfiniteLivesEnabled", "true"}}), true);
    EXPECT_TRUE(god.bEnabled);  // not named: kept
    EXPECT_TRUE(god.bInfiniteLivesEnabled);

    NDefFileNode plain;  // keys on the block itself, not in its "EZNode", are no switches
    plain.SetKeyValueText(NHashedString("bEnabled"), "false");
    god.ReadDefinition(plain, false);
    EXPECT_TRUE(god.bEnabled);
}

TEST(GodModeComponent, AFreshComponentSavesAllThreeFalseAndASavedBlockRestoresThem) {
    NGodModeComponent fresh;
    NDefFileNode saved;
    fresh.WriteSerialData(saved);
    NDefFileNode const* const ez = saved.GetChildByName(NHashedString("EZNode"));
    ASSERT_EQ(ez->dummy, 0);
    EXPECT_STREQ(ez->GetKeyValue(NHashedString("bEnabled")).text, "false");
    EXPECT_STREQ(ez->GetKeyValue(NHashedString("bInfiniteLivesEnabled")).text, "false");
    EXPECT_STREQ(ez->GetKeyValue(NHashedString("bNoGameOverEnabled")).text, "false");

    NGodModeComponent cheater;
    cheater.bEnabled = true;
    cheater.bNoGameOverEnabled = true;
    NDefFileNode block;
    cheater.WriteSerialData(block);
    NGodModeComponent restored;
    restored.ReadDefinition(block, true);
    EXPECT_TRUE(restored.bEnabled);
    EXPECT_FALSE(restored.bInfiniteLivesEnabled);
    EXPECT_TRUE(restored.bNoGameOverEnabled);
}

}  // namespace
