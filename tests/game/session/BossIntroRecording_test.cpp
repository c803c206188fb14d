// A shooting foe's entrance during a recording replays as it was recorded. A recording ("attract record",
// god mode on) walks the hero by keys from the room before the City's mini-boss arena into it, where the
// Bellringer comes to life and makes its entrance once the hero sees it, then stands the hero in its throws
// while he swings at it. It is replayed ("attract play") at 144 frames a second, at 7 (several fixed steps a
// frame) and at frames of uneven lengths, each after other play in the same program and again in a fresh
// program: at every step the hero, the Bellringer and every clapper it throws stand where they stood and
// have the health they had. Before, the entrance decided on the frame's clock when the Bellringer was seen
// (by the camera as drawn), when the steps' view turned to it and when its hold on the shooters' fire
// ended: the clapper it threw at step 217 of the recording was not yet thrown at that step in any replay,
// at any pace, in the same program or a fresh one, and the fight went otherwise from there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "BulletComponent.h"
#include "LayoutRegion.h"
#include "NGodModeComponent.h"
#include "NSpatialComponent.h"
#include "RecordingReplay.h"

namespace boss_intro_recording {

// The Bellringer's trace entries: its last definition is its arena lock's.
constexpr char kMiniboss[] = "Event Lock Miniboss.ndd";
constexpr char kShot[] = "Bullet.ndd";

class BossIntroRecording : public RecordingReplayTest {
protected:
    // Set in the fresh program's process (see RecordingReplayTest).
    char const* FreshProgramVariable() const override { return "QUENOR_BOSS_INTRO_REPLAY_FROM"; }

    // Right into the arena; once a shooting foe is in play there, toward it, to stand within the sword's
    // reach of it.
    int WalkDirection(int) override {
        constexpr float kReach = 12.0f;
        NEntity* foe = CastRelated<NEntity>(shooter.GetObject());
        for (NEntity* const e : foe == nullptr ? Foes() : std::vector<NEntity*>()) {
            if (e->GetComponent<BulletComponent>() != nullptr) foe = e;
        }
        if (foe == nullptr) return 1;
        shooter = foe->GetHandle();
        float const dx = foe->GetComponent<NSpatialComponent>()->Game_Curr.Position.x - game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position.x;
        return dx > kReach ? 1 : (dx < -kReach ? -1 : 0);
    }

    NHandle shooter;

    // God mode on, and the hero set down in the room before the City's mini-boss arena, a few steps from its
    // edge.
    void StandBeforeTheArena() {
        ASSERT_NO_FATAL_FAILURE(NewGame(0, "DevMode: true\r\n"));
        game->ExecuteConsoleLine("god");
        NGodModeComponent const* const god = game->PlayerEntity->GetComponent<NGodModeComponent>();
        ASSERT_TRUE(god != nullptr && god->bEnabled) << "god mode on: the hero stands in the throws";
        MapRegion const* const arena = Region(RegionKind::Miniboss);
        ASSERT_NE(arena, nullptr) << "the City has its mini-boss arena";
        ASSERT_NO_FATAL_FAILURE(StandBeforeTheRightEdge(arena->bounds.minX - 1, arena->bounds.minY));
    }
};

TEST_F(BossIntroRecording, AShootingMinibossEntranceDuringARecordingReplaysAsRecordedAtAnyPace) {
    constexpr int kSteps = 540;
    constexpr int kSwingFrom = 120;  // the hero swings once the entrance has begun
    if (char const* const from = std::getenv(FreshProgramVariable())) {
        ASSERT_NO_FATAL_FAILURE(ReplayInAFreshProgram(from, "bellringer", kSteps));
        return;
    }
    ASSERT_NO_FATAL_FAILURE(StandBeforeTheArena());
    Recorded recorded;
    ASSERT_NO_FATAL_FAILURE(Record("bellringer", kSteps, kSwingFrom, recorded));

    // What the recording went through: the entrance, the Bellringer holding its fire and then throwing,
    // and the hero's blows landing.
    ASSERT_FALSE(recorded.introduced.empty()) << "the Bellringer made its entrance while the recording ran";
    int const introEnd = *recorded.introduced.rbegin();
    int lastHeld = -1, shotsAfter = 0;
    for (auto const& [step, held] : recorded.holding) lastHeld = held > 0 ? step : lastHeld;
    for (auto const& [step, seen] : recorded.trace) shotsAfter += step > lastHeld ? RecorderStepTrace::Count(seen, kShot) : 0;
    double first = -1.0;
    for (auto const& [step, seen] : recorded.trace) first = first < 0.0 ? recording_replay::HealthIn(seen, kMiniboss) : first;
    double const last = recording_replay::HealthIn(recorded.trace.rbegin()->second, kMiniboss);
    EXPECT_LT(introEnd, kSteps - 300) << "the recording runs on well past the entrance";
    EXPECT_GT(lastHeld, *recorded.introduced.begin()) << "the Bellringer held its fire during its entrance";
    EXPECT_GT(shotsAfter, 0) << "the Bellringer threw once its entrance was over";
    EXPECT_GT(first, 0.0) << "the Bellringer was made";
    EXPECT_LT(last, first) << "the hero's blows landed on the Bellringer";

    ASSERT_NO_FATAL_FAILURE(ExpectReplaysAsRecorded("bellringer", kSteps, recorded.trace));
}

// The pause menu opened and closed by Escape while the recording runs: on the way to the arena and in the
// midst of the Bellringer's entrance (the menu open four seconds), each time with the walk's arrow let go
// and the menu's choice moved by Down and Up, and once more while the Bellringer throws after its entrance,
// by taps of one frame. Each replay, which holds no pause, runs step for step as recorded. Before, the frame
// that closed the menu ran one fixed step of no length (the entrance's clock and the shooters' timers stood)
// that the recorder counted as a step of the recording: the replay ran that step in full and was one step
// ahead from there, the hero apart from the step after the first pause. And the arrow let go in a pause went
// unrecorded: the replay walked on where the hero had stood.
TEST_F(BossIntroRecording, APauseBeforeDuringAndAfterTheEntranceReplaysAsRecordedAtAnyPace) {
    constexpr int kSteps = 360;
    constexpr int kSwingFrom = 120;
    constexpr int kIntoTheEntrance = 30;   // steps of the entrance run before the pause in its midst
    constexpr int kAfterTheEntrance = 40;  // steps after the entrance's end before the last pause
    if (char const* const from = std::getenv(FreshProgramVariable())) {
        ASSERT_NO_FATAL_FAILURE(ReplayInAFreshProgram(from, "bellpause", kSteps));
        return;
    }
    ASSERT_NO_FATAL_FAILURE(StandBeforeTheArena());
    int entranceSteps = 0, stepsAfter = -1;
    pauses = {
        {[](int32_t step) { return step == 30; }, 1.5f, 0.04f, true},
        {[&](int32_t) { return road::Running("The Boss Intro") && ++entranceSteps > kIntoTheEntrance; }, 4.0f, 0.04f, true},
        {[&](int32_t) {
             if (stepsAfter < 0 && !road::Running("The Boss Intro")) stepsAfter = 0;
             return stepsAfter >= 0 && ++stepsAfter > kAfterTheEntrance;
         },
         1.5f, 0.0f},  // taps of one frame
    };
    Recorded recorded;
    ASSERT_NO_FATAL_FAILURE(Record("bellpause", kSteps, kSwingFrom, recorded));
    pauses.clear();

    // The pauses fell where they were meant to: before the entrance, in it, and after it while the
    // Bellringer threw.
    ASSERT_EQ(recorded.pausedAt.size(), 3u) << "the recording held three pauses";
    ASSERT_FALSE(recorded.introduced.empty()) << "the Bellringer made its entrance while the recording ran";
    int const introBegin = *recorded.introduced.begin(), introEnd = *recorded.introduced.rbegin();
    EXPECT_LT(recorded.pausedAt[0], introBegin);
    EXPECT_GT(recorded.pausedAt[1], introBegin);
    EXPECT_LT(recorded.pausedAt[1], introEnd);
    EXPECT_GT(recorded.pausedAt[2], introEnd);
    int shotsAfterPause = 0;
    for (auto const& [step, seen] : recorded.trace) shotsAfterPause += step > recorded.pausedAt[2] ? RecorderStepTrace::Count(seen, kShot) : 0;
    EXPECT_GT(shotsAfterPause, 0) << "the Bellringer threw after the last pause";

    ASSERT_NO_FATAL_FAILURE(ExpectReplaysAsRecorded("bellpause", kSteps, recorded.trace));
}

}  // namespace boss_intro_recording
