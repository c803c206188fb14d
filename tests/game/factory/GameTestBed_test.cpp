// The test bed the game's component tests stand on: the player built through the game's registries
// lands on the trial room's floor, and an entity saved and built again keeps its saved state.
#include "game/factory/GameTestBed.h"

#include "NDataComponent.h"

namespace {

class TestBed : public GameTest::Bed {};

TEST_F(TestBed, ThePlayerLandsOnTheTrialRoomsFloor) {
    ASSERT_NE(Spawn(86.0f, 150.0f), nullptr);
    Steps(90);
    EXPECT_TRUE(Grounded());
    EXPECT_NEAR(Position().y, RestOn(24), 0.5f);
    // The player's own words went to the game's factory like every other game word.
    EXPECT_NE(player->GetComponent<ClimbComponent>(), nullptr);
}

TEST_F(TestBed, ARestoredEntityKeepsWhatItSaved) {
    NEntity* box = Build("<GUID GUID=\"5150\"/><Data><Datum Name=\"Hits\" Type=\"int\" Value=\"0\"/></Data>", 100.0f, 40.0f);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->GetComponent<NDataComponent>()->SetDatum(NHashedString("Hits"), GenericData(int32_t(3))));
    box = Restore(box);
    ASSERT_NE(box, nullptr);
    GenericData hits;
    ASSERT_TRUE(box->GetComponent<NDataComponent>()->GetDatum(NHashedString("Hits"), hits));
    EXPECT_EQ(hits.GetInt(), 3);
}

}  // namespace
