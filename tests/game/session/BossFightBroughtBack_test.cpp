// A boss's fight as a save brings it back, and as a level restarted after a death goes on with it. The hero
// walks by the keys into the City's arenas (from the room before each, as the road's helpers walk there).
// Saved during the Magistrate's entrance, the same moment comes back by every way (the quick load,
// "forcerebuild", "attract play", a fresh program continuing the save) whole and alike: he stands where he
// was saved, the entrance that ran goes with its session and his own begins anew once the hero sees him
// (his banner's lines, his name and bar in the HUD from then on, his arena shut), his tune plays and not
// the land's, and he throws nothing while his entrance holds the fire and then his first throw at the same
// step after the restore by every way. "forceload" typed in play reads the save into the store and leaves
// the fight in play as it is: his entrance runs on to its end and he stands where he is. A recording begun
// during his entrance ("attract record", whose start is a save brought back) replays step for step. The
// Bellringer, the mini-boss, brought back by a quick load during his entrance makes his own entrance anew
// too. Before, the entrance under way went on over the session brought back, the HUD showed no bar until a
// blow landed and the land's tune played where the boss's had.
// And with game over switched off (the developer's "nogameover"), the hero who falls to the Magistrate's
// blows, walked into him by the keys, restarts the level in the arena, which stays shut under the boss's
// tune while the Magistrate lives; before, the restart opened the arena and played the land's tune. No blow
// of his lands while the restart's title card hides the scene and its intro fades it in, the hero's keys held.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BackgroundTune.h"
#include "CombatComponent.h"
#include "LayoutRegion.h"
#include "NGodModeComponent.h"
#include "NHealthComponent.h"
#include "NNameComponent.h"
#include "NSpatialComponent.h"
#include "NTickableBase.h"
#include "RecordingReplay.h"
#include "RestoreWays.h"
#include "TitleComponent.h"
#include "support/LoopBudget.h"

namespace boss_fight_brought_back {

using restore_ways::Way;

// The frames of a pass while a fight is watched, a slow machine's: four fixed steps of 1/60 s at full speed,
// so that an entrance's 8.85 s of the frame's clock take fewer passes. What the steps do does not hang on
// the frames' lengths (the recordings' replays at every pace hold them to it).
constexpr float kWatchedFrame = 1.0f / 15.0f;
// Passes of kWatchedFrame that outlast a boss's entrance and the throw after it.
constexpr int kEntrancePasses = 15 * 14;
// The recording begun during the entrance: its steps run past the entrance's hold on the fire.
constexpr int kRecordedSteps = 160;

// Looks at the game after every fixed step from its making (after every other tickable of the step),
// with the count of the steps run: a pass of the loop may run several.
class StepWatch : public NTickableBase {
public:
    explicit StepWatch(std::function<void(int)> look) : NTickableBase(kTickGroupFixedStep), watch(std::move(look)) { SetPriority(1 << 30); }
    void Tick(uint8_t, float) override {}
    void PostTick(uint8_t group, float step) override {
        if ((group & kTickGroupFixedStep) == 0 || !(step > 0.0f)) return;
        watch(++steps);
    }
    std::function<void(int)> watch;
    int steps = 0;
};

class BossFightBroughtBack : public RecordingReplayTest {
protected:
    // The loop's frames last kWatchedFrame while it lives.
    struct WatchedFrames {
        QuenorGame* game;
        float was;
        explicit WatchedFrames(QuenorGame* g) : game(g), was(g->fixedEngineFrameTime) { game->fixedEngineFrameTime = kWatchedFrame; }
        ~WatchedFrames() { game->fixedEngineFrameTime = was; }
    };

    char const* FreshProgramVariable() const override { return "QUENOR_BOSS_FIGHT_REPLAY_FROM"; }

    // Into the arena of that kind by the keys, from the room before it, until its foe's entrance sees him.
    void WalkIntoTheArena(int kind) {
        MapRegion const* const arena = Region(kind);
        ASSERT_NE(arena, nullptr) << "the City has the arena";
        RoomRect const box = arena->bounds;
        ASSERT_NO_FATAL_FAILURE(MoveToRoom(box.minX - 1, box.minY));
        ASSERT_TRUE(WalkIntoNextArea(RowTop(box.minY))) << "the path leads into the arena";
        ASSERT_TRUE(WalkOnUntilTheFoeIsSeen()) << "walking in brings the foe to life and into view";
    }

    // The living foe of that name in the game's list, or null.
    NEntity* Foe(char const* name) const {
        for (NEntity* const e : Foes()) {
            NNameComponent const* const named = e->GetComponent<NNameComponent>();
            if (named != nullptr && named->name.GetString() != nullptr && std::string(named->name.GetString()) == name) return e;
        }
        return nullptr;
    }
    static NVec3 At(NEntity* e) { return e->GetComponent<NSpatialComponent>()->Game_Curr.Position; }

    // The shots in play: the shooters' embers, which carry their bounce count.
    size_t Shots() const {
        static NHashedString const bounces("Bounces");
        size_t shots = 0;
        for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
            NEntity* const e = game->gameEntities[i];
            NDataComponent* const data = e->GetComponent<NDataComponent>();
            GenericData value;
            shots += data != nullptr && data->GetDatum(bounces, value) && e->GetComponent<NNameComponent>() == nullptr ? 1 : 0;
        }
        return shots;
    }

    // Whether the HUD's strip writes a line of the foe's title (the banner's line is in quotes, no part of it).
    bool HUDWritesTitleOf(NEntity* foe) const {
        std::string const title = foe->GetComponent<TitleComponent>()->GetTitleText().text;
        for (std::string const& text : watched->queued) {
            if (text.size() >= 3 && title.find(text) != std::string::npos) return true;
        }
        return false;
    }
    bool Targets(NEntity* foe) const {
        CombatComponent* const combat = game->PlayerEntity->GetComponent<CombatComponent>();
        return combat != nullptr && combat->GetTargetEnemy() == foe->GetHandle();
    }
    std::string BossTune() const { return std::string(game->world.currentMap.bossMusic.text) + ".nm2"; }

    // What a player meets of the fight from the moment a save came back, walking on toward the boss: where he
    // stood, the steps until his entrance saw the hero (and how far into it it was then), what the entrance
    // showed, and his first throw.
    struct Met {
        NVec3 at;
        int seenStep = -1;
        float seenAt = -1.0f;
        bool banner = false, targeted = false, titled = false, lockedThrough = true, heldFire = true;
        int firstShot = -1;
        NVec3 bossAtShot;
        std::string tuneAtShot;
    };
    void MeetTheBossBroughtBack(char const* name, std::string const& shot, Met& met) {
        NEntity* const boss = Foe(name);
        ASSERT_NE(boss, nullptr) << name << " is brought back alive";
        NHandle const handle = boss->GetHandle();
        met.at = At(boss);
        WatchedFrames const frames(game);
        // The step his entrance sees the hero, and the step of his first throw.
        StepWatch const steps([&](int step) {
            NEntity* const still = CastRelated<NEntity>(handle.GetObject());
            Staging_BossIntro const* const intro = RunningIntro();
            if (met.seenStep < 0 && intro != nullptr && intro->seen) {
                met.seenStep = step;
                met.seenAt = intro->elapsedTime;
            }
            if (met.firstShot >= 0 || still == nullptr || Shots() == 0) return;
            met.heldFire = intro == nullptr || !intro->HoldsFire();
            met.firstShot = step;
            met.bossAtShot = At(still);
        });
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, true));
        bool const threw = RunUntil([&] {
            NEntity* const still = CastRelated<NEntity>(handle.GetObject());
            if (still == nullptr) return true;
            Staging_BossIntro* const intro = RunningIntro();
            if (intro != nullptr && intro->seen) {
                bool const banner = test_support::HoldsText(watched->queued, intro->quoteLine.text);
                // The first frame that shows it, for a person to look at.
                if (banner && !met.banner) test_support::SaveFrameForViewing(shot.c_str(), NRenderer::GetInstance()->backBufferWidth, NRenderer::GetInstance()->backBufferHeight);
                met.banner = met.banner || banner;
                met.targeted = met.targeted || Targets(still);
                met.titled = met.titled || HUDWritesTitleOf(still);
            }
            met.lockedThrough = met.lockedThrough && EventLockOn();
            if (met.firstShot < 0) return false;
            met.tuneAtShot = background_tune::Playing(*game);
            return true;
        }, kEntrancePasses);
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, false));
        game->RunPass();
        ASSERT_TRUE(threw && met.firstShot >= 0) << name << " threw nothing after the save came back";
    }
};

TEST_F(BossFightBroughtBack, ASaveMadeDuringTheMagistratesEntranceComesBackWholeAndAlikeByEveryWay) {
    ASSERT_NO_FATAL_FAILURE(NewGame(0, "DevMode: true\r\n"));
    ASSERT_TRUE(RunUntil([&] { return game->throttlingDone; }, 6000)) << "the start-up settles, and the music's breath with it";

    // The Bellringer's entrance first: brought back by a quick load, he makes his own.
    ASSERT_NO_FATAL_FAILURE(WalkIntoTheArena(RegionKind::Miniboss));
    ASSERT_TRUE(RunUntil([] { return RunningIntro() != nullptr && RunningIntro()->elapsedTime > 1.0f; }, 120)) << "a second into his entrance";
    ASSERT_NO_FATAL_FAILURE(restore_ways::SaveAndRestore(*game, Way::QuickLoad));
    NEntity* const bellringer = Foe("City Bellringer");
    ASSERT_NE(bellringer, nullptr);
    ASSERT_TRUE(RunUntil([] { return RunningIntro() != nullptr && RunningIntro()->seen; }, 60)) << "the Bellringer brought back makes his entrance";
    EXPECT_LT(RunningIntro()->elapsedTime, 0.1f) << "his own, from its start";
    EXPECT_TRUE(Targets(bellringer)) << "the HUD's bar is his";
    // On to the Magistrate's arena, the Bellringer's entrance not waited out.
    NSubroutineMgr::GetInstance()->StopSubroutine(NHashedString(Staging_BossIntro::kName));

    // The Magistrate's entrance, a second into it: every way's save of the same moment.
    ASSERT_NO_FATAL_FAILURE(WalkIntoTheArena(RegionKind::Boss));
    ASSERT_TRUE(RunUntil([] { return RunningIntro() != nullptr && RunningIntro()->elapsedTime > 1.0f; }, 120)) << "a second into his entrance";
    NEntity* const magistrate = Foe("City Magistrate");
    ASSERT_NE(magistrate, nullptr);
    ASSERT_EQ(background_tune::Playing(*game), BossTune()) << "his tune plays";
    NVec3 const saved = At(magistrate);
    ASSERT_TRUE(game->QuickSave());
    game->ExecuteConsoleLine("forcesave");
    // The recording's start is the save it makes brought back: walking on, by the recorder's steps.
    Recorded recorded;
    ASSERT_NO_FATAL_FAILURE(Record("restored", kRecordedSteps, -1, recorded));
    ASSERT_FALSE(recorded.introduced.empty()) << "the recording ran through an entrance";

    // "forceload" in the middle of his entrance: the fight in play goes on as it is.
    ASSERT_NO_FATAL_FAILURE(restore_ways::Restore(*game, Way::QuickLoad));
    ASSERT_TRUE(RunUntil([] { return RunningIntro() != nullptr && RunningIntro()->elapsedTime > 1.0f; }, 300));
    Staging_BossIntro const* const entrance = RunningIntro();
    NEntity* const standing = Foe("City Magistrate");
    ASSERT_NE(standing, nullptr);
    NVec3 const before = At(standing);
    float const into = entrance->elapsedTime;
    game->ExecuteConsoleLine("forceload");
    EXPECT_EQ(Foe("City Magistrate"), standing) << "the Magistrate in play is left in play";
    EXPECT_NEAR(At(standing).x, before.x, 0.01f) << "where he stands";
    EXPECT_TRUE(RunUntil([&] { return RunningIntro() != entrance || entrance->elapsedTime > into + 0.5f; }, 60));
    ASSERT_EQ(RunningIntro(), entrance) << "his entrance runs on";
    EXPECT_TRUE(Targets(standing));
    EXPECT_EQ(background_tune::Playing(*game), BossTune());

    // Each way in turn, "attract play" last: from it on the session is kept in the scratch profile, which
    // holds neither the quick save nor the test save.
    std::vector<restore_ways::WayCase> ways;
    for (restore_ways::WayCase const& c : restore_ways::kWays) {
        if (c.way != Way::AttractPlay) ways.push_back(c);
    }
    for (restore_ways::WayCase const& c : restore_ways::kWays) {
        if (c.way == Way::AttractPlay) ways.push_back(c);
    }
    std::vector<Met> mets;
    for (restore_ways::WayCase const& c : ways) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(restore_ways::Restore(*game, c.way));
        Met met;
        ASSERT_NO_FATAL_FAILURE(MeetTheBossBroughtBack("City Magistrate", std::string("brought_back_") + std::to_string(mets.size()), met));
        EXPECT_NEAR(met.at.x, saved.x, 0.01f) << "he stands where he was saved";
        EXPECT_NEAR(met.at.y, saved.y, 0.01f) << "he stands where he was saved";
        EXPECT_GE(met.seenStep, 0) << "his entrance sees the hero";
        EXPECT_LT(met.seenAt, 0.1f) << "the entrance is his own, from its start";
        EXPECT_TRUE(met.banner) << "his banner writes his title";
        EXPECT_TRUE(met.targeted) << "the HUD's bar is his once his entrance sees the hero";
        EXPECT_TRUE(met.titled) << "the HUD writes his title";
        EXPECT_TRUE(met.lockedThrough) << "his arena stays shut";
        EXPECT_TRUE(met.heldFire) << "he threw while his entrance held the fire";
        EXPECT_EQ(met.tuneAtShot, BossTune()) << "his tune plays, not the land's";
        mets.push_back(met);
    }
    for (size_t i = 1; i < mets.size(); ++i) {
        SCOPED_TRACE(ways[i].name);
        EXPECT_EQ(mets[i].seenStep, mets[0].seenStep) << "his entrance sees the hero at the same step as after the " << ways[0].name;
        EXPECT_EQ(mets[i].firstShot, mets[0].firstShot) << "his first throw comes at the same step as after the " << ways[0].name;
        EXPECT_EQ(mets[i].bossAtShot.x, mets[0].bossAtShot.x) << "and from the same place";
    }

    // The recording replayed after all that play, at frames of uneven lengths: step for step.
    game->ExecuteConsoleLine("attract play restored");
    ASSERT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kPlaying);
    Recorded const replayed = Run(recording_replay::Paces().back().frames, kRecordedSteps, false);
    game->ExecuteConsoleLine("attract stop restored");
    ExpectReplayedAsRecorded(recorded.trace, replayed.trace, kRecordedSteps);
    // And his entrance holds the fire to the same step.
    int lastHeld = -1, lastHeldReplayed = -1;
    for (auto const& [step, holding] : recorded.holding) lastHeld = holding > 0 && step <= kRecordedSteps ? step : lastHeld;
    for (auto const& [step, holding] : replayed.holding) lastHeldReplayed = holding > 0 && step <= kRecordedSteps ? step : lastHeldReplayed;
    EXPECT_GT(lastHeld, 0) << "the Magistrate held his fire in the recording";
    EXPECT_LT(lastHeld, kRecordedSteps) << "the recording runs past the hold";
    EXPECT_EQ(lastHeldReplayed, lastHeld) << "the last step the Magistrate held his fire";
}

TEST_F(BossFightBroughtBack, ALevelRestartedInTheMagistratesArenaGoesOnShutUnderHisTune) {
    ASSERT_NO_FATAL_FAILURE(NewGame(0, "DevMode: true\r\n"));
    ASSERT_TRUE(RunUntil([&] { return game->throttlingDone; }, 6000)) << "the start-up settles, and the music's breath with it";
    ASSERT_NO_FATAL_FAILURE(WalkIntoTheArena(RegionKind::Boss));
    WatchedFrames const frames(game);
    ASSERT_TRUE(RunUntil([] { return RunningIntro() == nullptr; }, kEntrancePasses)) << "his entrance ends";
    NEntity* const magistrate = Foe("City Magistrate");
    ASSERT_NE(magistrate, nullptr);
    NHandle const handle = magistrate->GetHandle();
    ASSERT_TRUE(EventLockOn()) << "he shuts his arena";
    ASSERT_EQ(background_tune::Playing(*game), BossTune()) << "under his tune";
    game->ExecuteConsoleLine("nogameover");
    NGodModeComponent const* const god = game->PlayerEntity->GetComponent<NGodModeComponent>();
    ASSERT_TRUE(god != nullptr && god->bNoGameOverEnabled) << "the switch is on";

    // Into him by the arrow keys, with a jump now and then, until his blows end the hero's life.
    int pass = 0;
    bool const died = RunUntil([&] {
        NEntity* const standing = CastRelated<NEntity>(handle.GetObject());
        float const dx = standing != nullptr ? At(standing).x - At(game->PlayerEntity).x : 0.0f;
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, dx > 0.0f));
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_LEFT, dx < 0.0f));
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_X, ++pass % 12 < 2));
        return road::Running("Death and Dying");
    }, 15 * 60);
    for (SDL_Scancode const key : {SDL_SCANCODE_RIGHT, SDL_SCANCODE_LEFT, SDL_SCANCODE_X}) EXPECT_TRUE(test_support::PushKey(key, false));
    ASSERT_TRUE(died) << "the Magistrate's blows end the hero's life";
    ASSERT_TRUE(RunUntil([] { return road::Running("Level Title Card"); }, 75)) << "the level restarts from its title card";
    // The card hides the scene and the intro fades it back in, the hero's keys held through both, next to the
    // Magistrate alive: no blow of his lands then. Before, he struck the unseen hero from 6 to 4.
    NHealthComponent const* const health = game->PlayerEntity->GetComponent<NHealthComponent>();
    float const refilled = health->Health;
    float lowest = refilled;
    ASSERT_TRUE(RunUntil([&] {
        lowest = std::min(lowest, health->Health);
        return !road::Running("Level Title Card") && !road::Running("Level Intro");
    }, 150)) << "the level's opening ends";
    EXPECT_EQ(refilled, health->MaxHealth) << "the restart gives the hero his health back";
    EXPECT_EQ(lowest, refilled) << "a blow landed while the level's opening hid the scene or held the hero";
    game->RunPass();
    test_support::SaveFrameForViewing("restarted_in_the_arena", NRenderer::GetInstance()->backBufferWidth, NRenderer::GetInstance()->backBufferHeight);

    // Play goes on in the arena, the Magistrate alive in it, for a few seconds.
    constexpr int kBreath = 8;  // passes that outlast the music's breath
    int locked = 0, his = 0, passes = 0;
    for (test_support::LoopBudget budget(*game, 45); budget.Left(); budget.Count(), ++passes) {
        game->RunPass();
        NEntity* const standing = CastRelated<NEntity>(handle.GetObject());
        ASSERT_NE(standing, nullptr) << "the Magistrate lives on";
        ASSERT_GT(standing->GetComponent<NHealthComponent>()->Health, 0.0f);
        locked += EventLockOn() ? 1 : 0;
        // Past the music's breath.
        his += passes >= kBreath && background_tune::Playing(*game) == BossTune() ? 1 : 0;
    }
    EXPECT_EQ(locked, passes) << "his arena stays shut while he lives";
    EXPECT_EQ(his, passes - kBreath) << "his tune plays while he lives, not the land's " << background_tune::Playing(*game);
    EXPECT_TRUE(Targets(CastRelated<NEntity>(handle.GetObject()))) << "the HUD's bar is still his";
}

}  // namespace boss_fight_brought_back
