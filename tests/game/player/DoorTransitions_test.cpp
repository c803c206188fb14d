// The door and instant transitions over time, as the player sees them: the fade level of the picture at
// each moment, the one load of the destination (while the picture is dark for a door, at once for the
// instant move), and what is left when they end or are cut short.

#include "DoorTransitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NSubPalMgr.h"
#include "NSubroutineMgr.h"
#include "PlayerWorld.h"
#include "WorldComponent.h"

namespace {

// One call of the load link as it arrived. The fade level is sampled inside the call, so a test
// can tell afterwards how dark the picture was at that very moment.
struct Load {
    std::string map;
    RoomCoord room;
    NHashedString checkpoint;
    bool early, forceRoom, other;
    float fadeAtLoad;
};

// The links are plain function pointers and carry no state of their own, so what they record lives
// in function statics that the tests read back.
std::vector<Load>& Loads() {
    static std::vector<Load> loads;
    return loads;
}
int& RoomEnds() {
    static int ends = 0;
    return ends;
}

// A null map text is stored as an empty string, because a std::string must not be built from a
// null pointer. The four flags that a door must leave unset are folded into one, so a single check
// covers them.
void LoadLink(NString map, RoomCoord room, NHashedString checkpoint, TravelRequest const& r) {
    bool const other = r.bToStartRoom || r.bRegenerateMaps || r.bForceMapReload || r.bSelectMap;
    Loads().push_back(Load{map.text != nullptr ? map.text : "", room, checkpoint, r.bEarlyBuildOnly, r.bForceRoomReload, other,
                           NSubPalMgr::GetInstance()->GetFadeLevel()});
}
void EndLink() { ++RoomEnds(); }

class RoomTransitions : public ::testing::Test {
protected:
    // The records are static and outlive a test, so they are emptied before the links that fill
    // them go in.
    void SetUp() override {
        Loads().clear();
        RoomEnds() = 0;
        PlayerGameLinks links;
        links.loadPrimaryRoom = &LoadLink;
        links.endRoomScroll = &EndLink;
        SetPlayerGameLinks(links);
        NSubPalMgr::GetInstance()->SetFadeLevel(0.0f);
    }
    // Empty links go back so that nothing run later records here, and both singletons are
    // destroyed so that neither a fade level nor a queued subroutine reaches the next test.
    void TearDown() override {
        SetPlayerGameLinks(PlayerGameLinks());
        NSubroutineMgr::DestroyInstance();
        NSubPalMgr::DestroyInstance();
    }
    static float Fade() { return NSubPalMgr::GetInstance()->GetFadeLevel(); }
};

constexpr float kStep = 1.0f / 60.0f;

// Runs a whole door in fixed steps. Its 1.55 s take about 93 steps of 1/60 s, and the load is
// expected at the half, 0.775 s, which falls between steps 46 and 47.
TEST_F(RoomTransitions, ADoorFadesOutLoadsInTheDarkOnceAndFadesBackIn) {
    DoorTransition door(NHashedString("Hive"), MakeRoomCoord(3, -2), NHashedString("Gate"));
    // A level other than 0 before Init, so that the check after it proves Init resets the picture.
    NSubPalMgr::GetInstance()->SetFadeLevel(0.8f);
    door.Init();
    EXPECT_FLOAT_EQ(Fade(), 0.0f) << "the door starts from the normal picture";
    EXPECT_FLOAT_EQ(door.GetTimeLimit(), 1.55f);
    int steps = 0, loadStep = -1;
    float previous = 0.0f, loadTime = -1.0f;
    while (door.Update(0.0f, kStep)) {
        ++steps;
        // Catches only the first step that finds a load. At this point previous still holds the
        // time of the step before, so the two comparisons with 0.775 pin the load to the step that
        // crosses it.
        if (loadStep < 0 && !Loads().empty()) {
            loadStep = steps;
            loadTime = door.elapsedTime;
            EXPECT_LT(previous, 0.775f);
        }
        previous = door.elapsedTime;
        // About twice the steps a door needs, so a door that fails to end stops the test instead
        // of hanging it.
        ASSERT_LT(steps, 200) << "the door never ended";
    }
    // A load that never came leaves loadTime at -1 and fails here.
    EXPECT_GE(loadTime, 0.775f) << "loaded in the step that first reached 0.775 s";
    EXPECT_FLOAT_EQ(Loads().at(0).fadeAtLoad, 1.0f) << "while the picture is black";
    EXPECT_FLOAT_EQ(Fade(), 0.0f) << "faded back in by the end";
    // The door has travelled already, so this end must not load a second time; the count below is
    // taken after it for that reason.
    door.Deinit(false);
    ASSERT_EQ(Loads().size(), 1u) << "the destination loads exactly once";
    Load const& load = Loads()[0];
    EXPECT_EQ(load.map, "Hive");
    EXPECT_EQ(load.room, MakeRoomCoord(3, -2));
    EXPECT_EQ(load.checkpoint, NHashedString("Gate"));
    EXPECT_TRUE(load.early && load.forceRoom && !load.other) << "early-build entities only, the room reloaded even when unchanged";
    EXPECT_FLOAT_EQ(Fade(), 0.0f);
    EXPECT_EQ(RoomEnds(), 1) << "the room's held-back entities are built at the end";
}

TEST_F(RoomTransitions, TheFadeFollowsTheDoorsTimeline) {
    struct {
        float t, level;
    } const points[] = {{0.0f, 0.0f}, {0.325f, 0.5f}, {0.65f, 1.0f}, {0.7f, 1.0f}, {0.89f, 1.0f}, {1.225f, 0.5f}, {1.55f, 0.0f}, {2.0f, 0.0f}};
    for (auto const& p : points) {
        SCOPED_TRACE(p.t);
        EXPECT_NEAR(DoorTransition::FadeLevelAt(p.t), p.level, 1e-5f);
        DoorTransition door(NHashedString(), MakeRoomCoord(0, 0), NHashedString());
        door.Init();
        // Time 0 checks what Init alone leaves. Each other point is reached in one long update, so
        // the level has to come from the elapsed time and not from the number of steps.
        if (p.t > 0.0f) door.Update(0.0f, p.t);
        EXPECT_NEAR(Fade(), p.level, 1e-5f) << "the picture as the player sees it";
    }
}

TEST_F(RoomTransitions, ADoorCutShortStillTravelsAndLeavesThePictureNormal) {
    DoorTransition door(NHashedString("Catacombs"), MakeRoomCoord(1, 1), NHashedString("Stair"));
    door.Init();
    for (int i = 0; i < 18; ++i) door.Update(0.0f, kStep);  // 0.3 s
    EXPECT_TRUE(Loads().empty());
    EXPECT_GT(Fade(), 0.4f);
    door.Deinit(true);
    ASSERT_EQ(Loads().size(), 1u);
    EXPECT_EQ(Loads()[0].map, "Catacombs");
    EXPECT_FLOAT_EQ(Fade(), 0.0f);
    EXPECT_EQ(RoomEnds(), 1);
}

// The fade starts at 0.25 rather than 0, so that a reset to the normal picture would show up as a
// change.
TEST_F(RoomTransitions, AnInstantMoveTravelsAsItEndsWithoutTouchingThePicture) {
    NSubPalMgr::GetInstance()->SetFadeLevel(0.25f);
    NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
    NHashedString const name("Instant Transition");
    subroutines->DeferSubroutine(new InstantTransition(NHashedString("City"), MakeRoomCoord(0, 4), NHashedString("Dock")), name, 0);
    EXPECT_TRUE(Loads().empty()) << "queued, it waits for the next pass";
    subroutines->FlushDeferredSubroutines();
    EXPECT_FALSE(subroutines->IsSubroutineRunning(name)) << "it ends at once";
    ASSERT_EQ(Loads().size(), 1u);
    EXPECT_EQ(Loads()[0].map, "City");
    EXPECT_EQ(Loads()[0].room, MakeRoomCoord(0, 4));
    EXPECT_TRUE(Loads()[0].early && Loads()[0].forceRoom);
    EXPECT_EQ(RoomEnds(), 1);
    EXPECT_FLOAT_EQ(Fade(), 0.25f) << "no fade";

    // Driven by hand: it travels in its end, right after its first update.
    InstantTransition move(NHashedString("City"), MakeRoomCoord(2, 2), NHashedString());
    // One load is already recorded from the queued move above. The count staying at 1 after Update
    // and reaching 2 after Deinit shows which of the two calls travels.
    move.Init();
    EXPECT_FALSE(move.Update(0.0f, kStep));
    EXPECT_EQ(Loads().size(), 1u);
    move.Deinit(false);
    EXPECT_EQ(Loads().size(), 2u);
}

}  // namespace
