// "attract play" typed in play takes the place of the session whatever holds it at that moment: a sequence
// of its play (the title card of a game continued from the save-slot screen, the room scroll, a door's fade,
// the level-complete outro, the next land's title card and the intro after it), each reached by the keys, or
// the pause menu opened by Escape and the options page opened from it. The line is typed at the console by
// the keys; the sequence ends with the session it ran in, the menus close, and the replay walks step for
// step as its recording did, with the same entities about it, the room drawn in full. Before, the sequence
// went on over the replay's session: the cards and the door's fade held the hero's keys, the scroll put the
// hero back where the old one stood, the outro travelled to the next land and its end respawned the hero
// behind a title card, and a card's fade was left over the room; and the pause menu (and a page over it)
// stood over the replay, holding it, until a key the replay does not record closed it.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DoorComponents.h"
#include "NDefaultPauseMenu.h"
#include "NDeleteComponent.h"
#include "NMenuMgr.h"
#include "NRenderPassInterface.h"
#include "NSubPalMgr.h"
#include "NTickableBase.h"
#include "QuenorTitleScreenMenu.h"
#include "RecordingReplay.h"
#include "ThreeSlot.h"
#include "support/FrameReadBack.h"

namespace replay_over_a_sequence {

// The recording's steps compared: past the recorder's wait and the rest of a title card typed over.
constexpr int kRecordedSteps = 100;

// The sequences of a session's play: none of them may run once the replay has taken the session's place.
char const* const kPlaySequences[] = {"Level Title Card", "Level Intro", "Level Complete Outro", "Room Transition", "Door Transition", "The Boss Intro"};

// Counts, at every step of a recording or a replay, the entities of the game's list still in play, whatever
// they are (the step trace follows the hero and the foes that fly or shoot).
class EntityTally : public NTickableBase {
public:
    explicit EntityTally(QuenorGame* counted) : NTickableBase(kTickGroupFixedStep), game(counted) { SetPriority(1 << 30); }
    void Tick(uint8_t, float) override {}
    void PostTick(uint8_t group, float) override {
        NInputRecorder const* const recorder = NInputRecorder::PeekInstance();
        if ((group & kTickGroupFixedStep) == 0 || recorder == nullptr || recorder->mode == NInputRecorder::kIdle || recorder->step == 0) return;
        if (counts.count(recorder->step) != 0) return;
        int live = 0;
        for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
            NDeleteComponent const* const deletion = game->gameEntities[i]->GetComponent<NDeleteComponent>();
            live += deletion == nullptr || !deletion->IsDead() ? 1 : 0;
        }
        counts[recorder->step] = live;
    }
    QuenorGame* game;
    std::map<int32_t, int> counts;
};

class ReplayOverASequence : public RecordingReplayTest {
protected:
    char const* FreshProgramVariable() const override { return "QUENOR_REPLAY_OVER_A_SEQUENCE_FROM"; }

    static std::string RunningPlaySequence() {
        for (char const* name : kPlaySequences) {
            if (road::Running(name)) return name;
        }
        return std::string();
    }

    // Into the land's exit by the keys, from the end room's right edge: the level-complete outro runs.
    void WalkOutOfTheLand() {
        MapRegion const* const outro = Region(RegionKind::Outro);
        ASSERT_NE(outro, nullptr) << "the land has its end area";
        MoveToRoom(outro->bounds.minX, outro->bounds.minY);
        for (int pass = 0; pass < 10; ++pass) game->RunPass();
        ASSERT_TRUE(WalkOutRight(RowTop(outro->bounds.minY), [] { return road::Running("Level Complete Outro"); })) << "the land's exit leads out of it";
    }
    // On from the outro to the next land's title card.
    void OnToTheTitleCard() {
        ASSERT_NO_FATAL_FAILURE(WalkOutOfTheLand());
        ASSERT_TRUE(RunUntil([] { return road::Running("Level Title Card"); }, 120)) << "the outro leads to the next land's title card";
        // A little way into the card, its texts up.
        for (int pass = 0; pass < 20; ++pass) game->RunPass();
        ASSERT_TRUE(road::Running("Level Title Card"));
    }
    // On from the card to the intro that fades the next land in (the card's hold is time a test need not wait out).
    void OnToTheIntro() {
        ASSERT_NO_FATAL_FAILURE(OnToTheTitleCard());
        auto* const card = static_cast<Staging_LevelTitleCard*>(NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString("Level Title Card")));
        card->elapsedTime = std::fmax(card->elapsedTime, Staging_LevelTitleCard::kFadeOutStart);
        ASSERT_TRUE(RunUntil([] { return road::Running("Level Intro"); }, 120)) << "the card leads to the intro";
    }
    // Across the start room area's right edge by the keys: the room scroll runs.
    void WalkIntoTheScroll() {
        RoomCoord const here = Place()->CurLoc.Room();
        StandBeforeTheRightEdge(RoomCoordX(here), RoomCoordY(here));
        ASSERT_TRUE(WalkOutRight(RowTop(RoomCoordY(here)), [] { return road::Running("Room Transition"); })) << "the walk right crosses into the next room";
    }
    // Into the first door of the land by the keys: the hero set down at it in its room, and Up; on until the
    // fade has loaded the room beyond, whose entities it builds as it ends.
    void GoThroughADoor() {
        ASSERT_GT(game->world.doorPairs.count, 0u) << "the land has doors";
        DoorPair const pair = game->world.doorPairs[0];
        MoveToRoom(pair.roomA.x, pair.roomA.y);
        for (int pass = 0; pass < 4; ++pass) game->RunPass();
        NEntity* const door = NamedGameEntity(*game, "_AUTO_DOOR_0_SideA");
        ASSERT_NE(door, nullptr) << "the room holds the pair's street door";
        NVec3 const at = door->GetComponent<NSpatialComponent>()->Game_Curr.Position;
        Put(at.x, at.y);
        DoorComponent const* const finder = game->PlayerEntity->GetComponent<DoorComponent>();
        ASSERT_TRUE(RunUntil([&] { return finder->CurrentTarget == door->GetHandle(); }, 30)) << "the hero stands in the door";
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_UP, true));
        bool const fading = RunUntil([] { return road::Running("Door Transition"); }, 10);
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_UP, false));
        ASSERT_TRUE(fading) << "Up at the door starts its fade";
        RoomCoord const before = Place()->CurLoc.Room();
        ASSERT_TRUE(RunUntil([&] { return Place()->CurLoc.Room() != before; }, 90)) << "the door leads to another room";
        ASSERT_TRUE(road::Running("Door Transition")) << "the fade goes on in the room beyond";
    }
    static QuenorTitleScreenMenu* Title() { return dynamic_cast<QuenorTitleScreenMenu*>(NMenuMgr::GetInstance()->GetTopMenu()); }
    static ThreeSlot* Slots() { return static_cast<ThreeSlot*>(NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString(ThreeSlot::kSubroutineName))); }

    // The game left for the title by the pause menu, and the first slot's game continued from the title's
    // save-slot screen, all by the keys: its land opens with the title card, the room's entities held back
    // until the intro after it.
    void ContinueTheFirstSlot() {
        ASSERT_NO_FATAL_FAILURE(BackToTheTitleByThePauseMenu());
        // The title after play opens on its menu, Play selected.
        ASSERT_FALSE(Title()->pressStartView);
        ASSERT_EQ(Title()->GetSelectedId(), NHashedString("PlayGame"));
        Tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(RunUntil([] { return Slots() != nullptr && Slots()->elapsedTime > ThreeSlot::kFadeInEnd; })) << "Play opened no save-slot screen";
        Tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(RunUntil([] { return road::Running("Level Title Card"); })) << "the first slot's game opens with its title card";
        for (int pass = 0; pass < 20; ++pass) game->RunPass();
    }
    // Escape, and the pause menu up over play.
    void OpenThePauseMenu() {
        Tap(SDL_SCANCODE_ESCAPE);
        NMenuMgr* const menus = NMenuMgr::GetInstance();
        ASSERT_TRUE(RunUntil([&] { return dynamic_cast<NDefaultPauseMenu*>(menus->GetTopMenu()) != nullptr && menus->IsIdle(); }, 120)) << "Escape opens the pause menu";
    }

    // The Options page opened from the pause menu, by the keys.
    void OpenOptionsOverThePauseMenu() {
        ASSERT_NO_FATAL_FAILURE(OpenThePauseMenu());
        ASSERT_TRUE(SelectByKeys(SDL_SCANCODE_DOWN, "Options")) << "the pause menu offers the options";
        Tap(SDL_SCANCODE_RETURN);
        NMenuMgr* const menus = NMenuMgr::GetInstance();
        ASSERT_TRUE(RunUntil([&] { return menus->GetTopMenu() != nullptr && dynamic_cast<NDefaultPauseMenu*>(menus->GetTopMenu()) == nullptr && menus->IsIdle(); }, 120))
            << "Options opens its page over the pause menu";
    }
};

TEST_F(ReplayOverASequence, AttractPlayTypedDuringASequenceOfPlayOrUnderThePauseMenuReplaysAsRecorded) {
    ASSERT_NO_FATAL_FAILURE(NewGame(0, "DevMode: true\r\n"));
    ASSERT_TRUE(RunUntil([&] { return game->throttlingDone; }, 6000)) << "the start-up settles";
    for (int pass = 0; pass < 30; ++pass) game->RunPass();

    Recorded recorded;
    std::map<int32_t, int> recordedCounts;
    {
        EntityTally const tally(game);
        ASSERT_NO_FATAL_FAILURE(Record("walk", kRecordedSteps, -1, recorded));
        recordedCounts = tally.counts;
    }

    struct Case {
        char const* name;
        char const* held;  // the sequence running as the line is typed; none for the pause menu
        std::function<void()> reach;
    };
    std::vector<Case> const cases = {
        {"the title card of a game continued", "Level Title Card", [&] { ContinueTheFirstSlot(); }},
        {"the room scroll", "Room Transition", [&] { WalkIntoTheScroll(); }},
        {"a door's fade", "Door Transition", [&] { GoThroughADoor(); }},
        {"the level-complete outro", "Level Complete Outro", [&] { WalkOutOfTheLand(); }},
        {"the next land's title card", "Level Title Card", [&] { OnToTheTitleCard(); }},
        {"the intro after the title card", "Level Intro", [&] { OnToTheIntro(); }},
        {"the pause menu", nullptr, [&] { OpenThePauseMenu(); }},
        {"the options page over the pause menu", nullptr, [&] { OpenOptionsOverThePauseMenu(); }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.reach());
        if (c.held != nullptr) ASSERT_TRUE(road::Running(c.held)) << "reached while it runs";
        ASSERT_NO_FATAL_FAILURE(TypeAtTheConsole("attract play walk", SDL_SCANCODE_GRAVE));
        ASSERT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kPlaying);
        EXPECT_EQ(RunningPlaySequence(), "") << "a sequence of the session replaced runs on";
        ASSERT_TRUE(RunUntil([] { return NMenuMgr::GetInstance()->IsEmpty(); }, 120)) << "the menus close as the replay takes the game's place";

        EntityTally const tally(game);
        Recorded const replayed = Run({1.0f / 60.0f}, kRecordedSteps, false);
        ExpectReplayedAsRecorded(recorded.trace, replayed.trace, kRecordedSteps);
        std::string parted;
        for (auto const& [step, count] : recordedCounts) {
            auto const found = tally.counts.find(step);
            if (found != tally.counts.end() && found->second == count) continue;
            parted = "at replayed step " + std::to_string(step) + ": " + std::to_string(count) + " recorded, " +
                     (found != tally.counts.end() ? std::to_string(found->second) : std::string("none counted"));
            break;
        }
        EXPECT_EQ(parted, "") << "the entities in play";
        EXPECT_EQ(Place()->CurLoc.Map, NHashedString(road::kLands[0].map)) << "the replay stays in the land it was recorded in";
        EXPECT_EQ(NSubPalMgr::GetInstance()->GetFadeLevel(), 0.0f) << "the picture is faded";
        NRenderPassInterface const* const roomView = NRenderer::GetInstance()->GetRenderPass<NRenderPassInterface>(NHashedString("Room View"));
        ASSERT_NE(roomView, nullptr);
        EXPECT_TRUE(roomView->visible) << "the room view is hidden";
        EXPECT_GT(RoomViewDrawnShare(), 0.5) << "the room is drawn, not a blank screen";
        // The replay's last frame, for a person to look at.
        test_support::SaveFrameForViewing(("replay_over_" + std::to_string(&c - &cases[0])).c_str(), NRenderer::GetInstance()->backBufferWidth,
                                          NRenderer::GetInstance()->backBufferHeight);
        game->ExecuteConsoleLine("attract stop walk");
    }
}

}  // namespace replay_over_a_sequence
