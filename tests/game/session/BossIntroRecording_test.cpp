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
};

TEST_F(BossIntroRecording, AShootingMinibossEntranceDuringARecordingReplaysAsRecordedAtAnyPace) {
    constexpr int kSteps = 540;
    constexpr int kSwingFrom = 120;  // the hero swings once the entrance has begun
    if (char const* const from = std::getenv(FreshProgramVariable())) {
        ASSERT_NO_FATAL_FAILURE(ReplayInAFreshProgram(from, "bellringer", kSteps));
        return;
    }
    ASSERT_NO_FATAL_FAILURE(NewGame(0, "DevMode: true\r\n"));
    game->ExecuteConsoleLine("god");
    NGodModeComponent const* const god = game->PlayerEntity->GetComponent<NGodModeComponent>();
    ASSERT_TRUE(god != nullptr && god->bEnabled) << "god mode on: the hero stands in the throws";
    MapRegion const* const arena = Region(RegionKind::Miniboss);
    ASSERT_NE(arena, nullptr) << "the City has its mini-boss arena";
    ASSERT_NO_FATAL_FAILURE(StandBeforeTheRightEdge(arena->bounds.minX - 1, arena->bounds.minY));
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

}  // namespace boss_intro_recording
