// The road from the title into play, met as a player meets it on the virtual display with pushed keys: the
// title's prompt, Play, the save-slot screen, a new game in slot 1 that runs the level title card and hands
// play over in the campaign's start room, where the arrow keys move the player; then the program quits, and
// a second start of it (the test's program run again as its own process, since one process cannot start
// the game twice) finds slot 1 on the save-slot screen, asks before it deletes slot 2,
// deletes only that slot on a yes, and continues slot 1 into the same room.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "NPhysicsComponent.h"
#include "NPlayerProfile.h"
#include "NSavedGame.h"
#include "NSerialResource.h"
#include "NSpatialComponent.h"
#include "NSubroutineMgr.h"
#include "Player.h"
#include "ThreeSlot.h"
#include "TitleKeys.h"
#include "WorldComponent.h"
#include "support/PushedKeys.h"
#include "support/SecondRun.h"

namespace {

// Set in the second run's process: the user folder the first run left.
constexpr char kSecondRunFrom[] = "QUENOR_SECOND_RUN_FROM";
// Left in that folder by a second run that passed.
constexpr char kSecondRunPassed[] = "second_run_passed";

bool SlotSaved(char const* slot) {
    return NSerialResource::GetInstance()->HasSavedGame(NPlayerProfile(NHashedString(slot)), NSavedGame(NHashedString(ThreeSlot::kDefaultSave)));
}

// Where play stands: the campaign, map and room of the world component.
struct Place {
    NHashedString campaign, map;
    RoomCoord room;
};

class FrontendNewGameRun : public TitleKeysTest {
protected:
    // The second run: this test's program again, as its own process, given the user folder the first run
    // left. Its failures show in its own output; the answer is whether it passed.
    static int RunAgainFrom(std::string const& folder) { return test_support::RunThisTestAgain(kSecondRunFrom, folder); }

    void SecondRun(char const* from);

    // The player in play: it exists in the campaign's start room and, when asked, lands and walks right
    // under the right arrow.
    Place CheckPlayerInPlay(bool walk) {
        Player* const player = Cast<Player>(game->PlayerEntity);
        WorldComponent* const world = game->GetWorldComponent();
        EXPECT_NE(player, nullptr) << "no player entity";
        EXPECT_NE(world, nullptr);
        if (player == nullptr || world == nullptr) return Place();
        Place const here{world->CurLoc.Campaign, world->CurLoc.Map, world->CurLoc.Room()};
        EXPECT_EQ(here.campaign, NHashedString(game->PrefabFileName.text)) << "a new game begins in the default campaign";
        EXPECT_EQ(here.room, game->world.currentMap.startRoom);
        if (!walk) return here;
        NPhysicsComponent* const physics = player->GetComponent<NPhysicsComponent>();
        NSpatialComponent* const spatial = player->GetComponent<NSpatialComponent>();
        EXPECT_TRUE(RunUntil([&] { return physics->bGrounded; }, 600)) << "the player never landed";
        float const x0 = spatial->Game_Curr.Position.x;
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, true));
        bool const walked = RunUntil([&] { return spatial->Game_Curr.Position.x > x0 + 8.0f; }, 600);
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, false));
        game->RunPass();
        EXPECT_TRUE(walked) << "the right arrow did not move the player from x " << x0 << " (at " << spatial->Game_Curr.Position.x << ")";
        return here;
    }

};

TEST_F(FrontendNewGameRun, ANewGameInSlotOneReachesTheFirstRoomAndASecondRunContinuesItAfterDeletingOnlySlotTwo) {
    if (char const* const folder = std::getenv(kSecondRunFrom)) {
        ASSERT_NO_FATAL_FAILURE(SecondRun(folder));
        return;
    }
    ASSERT_NO_FATAL_FAILURE(OpenTitle());
    ASSERT_NO_FATAL_FAILURE(OpenSaveSlots());
    for (int slot = 0; slot < ThreeSlot::kSlotCount; ++slot) EXPECT_FALSE(Screen()->SlotHasData(slot)) << "a fresh user folder, slot " << slot + 1;
    ASSERT_EQ(Screen()->selectedSlot, 0);
    ASSERT_NO_FATAL_FAILURE(PlaySelectedSlot(true));
    EXPECT_EQ(game->CurrentProfile, NHashedString("slot1"));
    Place const first = CheckPlayerInPlay(true);
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(SlotSaved("slot1"));
    // Two more slots hold the same save, so that the deletion below has neighbours to leave whole.
    NSerialResource* store = NSerialResource::GetInstance();
    for (char const* slot : {"slot2", "slot3"}) {
        NPlayerProfile const profile{NHashedString(slot)};
        ASSERT_TRUE(store->Save(profile, store->CreateSavedGame(profile, NHashedString(ThreeSlot::kDefaultSave)))) << slot;
    }

    // Quit, as a closed window makes it; then the second run, which must find the same room.
    Stop();
    ScopedEnvVar const room{"QUENOR_FIRST_ROOM", (std::to_string(RoomCoordX(first.room)) + " " + std::to_string(RoomCoordY(first.room))).c_str()};
    EXPECT_EQ(RunAgainFrom(userDir.Path()), 0) << "the second run failed (its output is above)";
    EXPECT_TRUE(PathExists(userDir.Join(kSecondRunPassed))) << "the second run did not pass through its checks";
}

// The second run: slot 1 found, slot 2 deleted after a question, slot 1 continued into the first run's room.
void FrontendNewGameRun::SecondRun(char const* from) {
    std::error_code error;
    std::filesystem::copy(from, userDir.Path(), std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, error);
    ASSERT_FALSE(error) << error.message();
    ASSERT_NO_FATAL_FAILURE(OpenTitle());
    ASSERT_NO_FATAL_FAILURE(OpenSaveSlots());
    for (int slot = 0; slot < ThreeSlot::kSlotCount; ++slot) EXPECT_TRUE(Screen()->SlotHasData(slot)) << "slot " << slot + 1 << " kept over the restart";

    // Slot 2's deletion asks first; Cancel keeps it.
    Tap(SDL_SCANCODE_DOWN);
    ASSERT_EQ(Screen()->selectedSlot, 1);
    Tap(SDL_SCANCODE_C);
    EXPECT_TRUE(Screen()->confirmingDelete) << "the delete control asks first";
    EXPECT_TRUE(SlotSaved("slot2")) << "nothing is deleted before the answer";
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(Screen()->confirmingDelete);
    EXPECT_TRUE(SlotSaved("slot2")) << "Cancel keeps the slot";
    // Asked again and accepted, only slot 2 goes.
    Tap(SDL_SCANCODE_C);
    ASSERT_TRUE(Screen()->confirmingDelete);
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(Screen()->confirmingDelete);
    EXPECT_FALSE(Screen()->chosen) << "the answer does not also start play";
    EXPECT_FALSE(SlotSaved("slot2"));
    EXPECT_FALSE(Screen()->SlotHasData(1));
    EXPECT_TRUE(SlotSaved("slot1"));
    EXPECT_TRUE(SlotSaved("slot3"));
    EXPECT_TRUE(Screen()->SlotHasData(0));
    EXPECT_TRUE(Screen()->SlotHasData(2));

    // Slot 1 continues into the room the first run began in.
    Tap(SDL_SCANCODE_UP);
    ASSERT_EQ(Screen()->selectedSlot, 0);
    // (The walk was the first run's: this run stops once the level's opening has begun.)
    ASSERT_NO_FATAL_FAILURE(PlaySelectedSlot(false));
    EXPECT_EQ(game->CurrentProfile, NHashedString("slot1"));
    Place const again = CheckPlayerInPlay(false);
    char const* const firstRoom = std::getenv("QUENOR_FIRST_ROOM");
    ASSERT_NE(firstRoom, nullptr);
    EXPECT_EQ(std::to_string(RoomCoordX(again.room)) + " " + std::to_string(RoomCoordY(again.room)), firstRoom) << "the room the first run began in";
    EXPECT_TRUE(SlotSaved("slot3")) << "continuing slot 1 leaves slot 3 whole";
    EXPECT_FALSE(SlotSaved("slot2")) << "the deleted slot stays deleted";
    // A filter that matched nothing would pass too: the first run looks for this mark.
    if (!HasFailure()) EXPECT_TRUE(WriteFileBytes(std::string(from) + "/" + kSecondRunPassed, "passed"));
}

}  // namespace
