// The recorded journey replayed: one whole journey with the starting hero, played by keys alone, from the
// title through a new game in slot 1, the four lands with their mini-bosses and bosses, to the ending, its
// closing title and the title screen. It is replayed in four parts, one per land, each from the start its
// recording was made from (the new game for the first; the land's opening with the hero as the land before
// left him for the others). Each part must reach its land's exit with the hero alive and in the state the
// recording left him in; the last goes on to the ending and the title, and slot 1 must hold the finished
// journey. No failure may be logged on the way.

#include <set>
#include <string>

#include "CreditsMenu.h"
#include "Journey.h"
#include "LayoutRegion.h"
#include "NNameComponent.h"
#include "QuenorTitleScreenMenu.h"
#include "SaveSlotSummary.h"
#include "Staging_BossIntro.h"
#include "Staging_Ending.h"
#include "support/FontQueue.h"

namespace {

constexpr int kPartPasses = 60 * 60 * 30;  // a generous bound on one land's part: 30 minutes of play

class JourneyReplay : public JourneyRun {
protected:
    // The land's part played from its recording until the recording runs out; the bosses whose intros
    // started on the way, and the lowest health the hero had.
    void ReplayLand(int land) {
        if (std::FILE* const file = std::fopen(journey::RecordingPath(land + 1).c_str(), "rb")) {
            std::fclose(file);
        } else {
            GTEST_SKIP() << "no recording of " << journey::kMaps[land] << " yet: " << journey::RecordingPath(land + 1);
        }
        ResetLoggedFailureCount();
        ASSERT_NO_FATAL_FAILURE(StartLand(land));
        NInputRecorder* const recorder = NInputRecorder::GetInstance();
        ASSERT_TRUE(recorder->LoadFromFile(journey::RecordingPath(land + 1).c_str())) << journey::RecordingPath(land + 1);
        ASSERT_GT(recorder->events.count, 0u);
        recorder->TogglePlayback();
        recorder->countdown = 0;
        ASSERT_EQ(recorder->mode, NInputRecorder::kPlaying);
        std::set<std::string> bosses;
        lowest = 1e9f;
        bool const ranOut = PassUntil(
            [&] {
                if (auto* const intro = dynamic_cast<Staging_BossIntro*>(playthrough::Running(playthrough::kBossIntro))) {
                    NEntity* const boss = CastRelated<NEntity>(intro->boss.GetObject());
                    NNameComponent* const name = boss != nullptr ? boss->GetComponent<NNameComponent>() : nullptr;
                    if (name != nullptr && name->name.GetString() != nullptr) bosses.insert(name->name.GetString());
                }
                if (ThePlayer() != nullptr) lowest = std::min(lowest, ThePlayer()->GetComponent<NHealthComponent>()->Health);
                return !recorder->playing || AtExit() || (ThePlayer() != nullptr && ThePlayer()->IsDying());
            },
            kPartPasses);
        ASSERT_TRUE(ranOut) << "the part did not end within " << kPartPasses / 3600 << " minutes";
        ASSERT_TRUE(PassUntil([this] { return AtExit(); }, 30)) << journey::kMaps[land] << ": the recording ended away from the land's exit";
        EXPECT_TRUE(HeroAlive()) << "the hero reached the exit of " << journey::kMaps[land] << " alive";
        EXPECT_GT(lowest, 0.0f);
        // Both of the land's arena foes met on the way.
        EXPECT_EQ(bosses.size(), 2u) << journey::kMaps[land] << ": the mini-boss's and the boss's intros";
        HeroState leaving;
        ASSERT_TRUE(leaving.Read(journey::ExitStatePath(land + 1)));
        EXPECT_EQ(Hero().Text(), leaving.Text()) << "the hero leaves " << journey::kMaps[land] << " as the recording left him";
        recorder->TogglePlayback();  // stops it
    }

    float lowest = 0.0f;
};

TEST_F(JourneyReplay, TheCityIsCrossedPastTheBellringerAndTheMagistrate) {
    ASSERT_NO_FATAL_FAILURE(ReplayLand(0));
    EXPECT_EQ(GetLoggedFailureCount(), 0) << "a failure was logged on the way";
}

TEST_F(JourneyReplay, TheWildernessIsCrossedPastTheThornstagAndTheOldOak) {
    ASSERT_NO_FATAL_FAILURE(ReplayLand(1));
    EXPECT_EQ(GetLoggedFailureCount(), 0) << "a failure was logged on the way";
}

TEST_F(JourneyReplay, TheCatacombsAreCrossedPastTheBoneKnightAndTheLich) {
    ASSERT_NO_FATAL_FAILURE(ReplayLand(2));
    EXPECT_EQ(GetLoggedFailureCount(), 0) << "a failure was logged on the way";
}

// The last land's exit leads to the ending: its cards, "THE END", the credits over the title (Enter ends
// them, as a player ends them) and the title screen, with slot 1 saved as a finished round.
TEST_F(JourneyReplay, TheHiveIsCrossedPastTheWardenAndTheQueenToTheEndingAndTheTitle) {
    ASSERT_NO_FATAL_FAILURE(ReplayLand(3));
    if (IsSkipped()) return;
    ASSERT_TRUE(PassUntil([] { return playthrough::Running("Ending Sequence") != nullptr; }, 600)) << "the last land's exit starts the ending";
    // The ending's pictures, then its closing title written on the screen.
    bool theEnd = false;
    ASSERT_TRUE(PassUntil(
        [&] {
            theEnd = theEnd || test_support::HoldsText(watched->queued, "THE END");
            return playthrough::Running("Ending Sequence") == nullptr;
        },
        60 * 60 * 3))
        << "the ending ends";
    EXPECT_TRUE(theEnd) << "the ending closes with \"THE END\"";
    NMenuMgr* const menus = NMenuMgr::GetInstance();
    ASSERT_TRUE(PassUntil([&] { return dynamic_cast<CreditsMenu*>(menus->GetTopMenu()) != nullptr && menus->IsIdle(); }, 600)) << "the credits roll over the title";
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(PassUntil([&] { return playthrough::Title() != nullptr && menus->IsIdle(); }, 600)) << "Enter ends the credits on the title screen";
    SaveSlotSummary slot;
    GetFrontEndServices().readSaveSlotSummary(slot, NHashedString("slot1"));
    EXPECT_TRUE(slot.bValid) << "slot 1 holds the finished journey";
    EXPECT_EQ(slot.Streak, 1) << "the finished campaign counts as a success";
    EXPECT_EQ(GetLoggedFailureCount(), 0) << "a failure was logged on the way";
}

}  // namespace
