// The lands' own music as a player hears it: in an ordinary room of each of the four lands the background
// tune on the game's music stream is the main tune the land drew (its "Main" set's), whichever way play came
// into the land. A new game from the title by the keys and the slot continued, once the title card fades;
// every way a save made in each land is brought back after play went on into another land (the quick load,
// "forcerebuild", "attract play", a fresh program continuing the save); "forceload" typed in play, which
// leaves the land in play as it is; the title's developer start into each later land; and the command line's
// quick start into each land; each land reached by the exit of the one before. Walked out of a shop or a
// challenge room of each land, which play their own tunes, the hero hears the land's main tune again. (The
// road's tests hear it after a boss falls.) Before, every ordinary room was silent: the travel kept the
// map's tune where no room load read it. A level restarted after a death (game over switched off) plays its
// room's tune again once its title card fades.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BackgroundTune.h"
#include "DamageInstance.h"
#include "DoorPair.h"
#include "NEntityFactory.h"
#include "NGodModeComponent.h"
#include "NHealthComponent.h"
#include "NNameComponent.h"
#include "NSpatialComponent.h"
#include "RestoreWays.h"
#include "RoadTravel.h"
#include "Staging_Common.h"
#include "TitleKeys.h"

namespace land_music {

using background_tune::MainTuneOf;
using background_tune::Playing;

// Passes of 1/60 s that outlast the background music's breath before a new tune starts (0.35 s).
constexpr int kBreathPasses = 30;
// Passes of at least a millisecond each that outlast the start-up's hold on game time (5 s at the most).
constexpr int kStartUpPasses = 6000;

// The music's breath played out in game time: game time stands still while the program's start-up still
// hitches (up to 5 s of the clock after it starts), the breath with it, so passes taken then count for
// nothing; on a loaded machine the breath's passes fell there and no tune had started yet. False when the
// start-up never settled.
bool Breathe(QuenorGame& game) {
    for (int pass = 0; pass < kStartUpPasses && !game.throttlingDone; ++pass) {
        game.RunPass();
        SDL_Delay(1);
    }
    for (int pass = 0; pass < kBreathPasses; ++pass) game.RunPass();
    return game.throttlingDone;
}
// The fixed seed of the tests' sessions: the same four lands, their doors and their tunes, on every run.
constexpr char kSeed[] = "FixedSeed: 20261213\r\n";

// A tune file of the land's "Main" set: what an ordinary room of a land plays.
bool IsMainTune(std::string const& file) { return file.size() > 9 && file.compare(file.size() - 9, 9, "_Main.nm2") == 0; }

class LandMusic : public RoadTravelTest {
protected:
    // A new game with the developer's console commands on, in the first land after its opening.
    void NewDevGame() { ASSERT_NO_FATAL_FAILURE(NewGame(0, "DevMode: true\r\n")); }

    // Passes of the loop, one fixed step each.
    void Passes(int count) {
        for (int i = 0; i < count; ++i) game->RunPass();
    }

    // Into the start room of the land of that index as the world enters a map, its region built whole, and
    // play on for the music's breath.
    void IntoLand(int index) {
        ASSERT_TRUE(TravelToMap(*game, index)) << "into " << road::kLands[index].map;
        game->SpawnPendingEntityInstances(false);
        ASSERT_TRUE(Breathe(*game)) << "the start-up settles";
    }

    // On to the next land as the land's exit leads there: the level-complete outro (which leaves the land's
    // saved state behind), the next land's title card with its hold cut short, and its intro.
    void OnToTheNextLandByItsExit() {
        Staging::StartLevelComplete(NHashedString(), 0);
        ASSERT_TRUE(RunUntil([] { return road::Running("Level Title Card"); }, 200)) << "the outro leads to the title card";
        auto* const card = static_cast<Staging_LevelTitleCard*>(NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString("Level Title Card")));
        card->elapsedTime = std::fmax(card->elapsedTime, Staging_LevelTitleCard::kFadeOutStart);
        ASSERT_TRUE(RunUntil([] { return !road::Running("Level Title Card") && !road::Running("Level Intro"); }, 600)) << "the land's opening ends";
    }

    // The background music plays the main tune the land of that index drew.
    void ExpectTheLandsMainTune(int index) {
        std::string const main = MainTuneOf(*game, static_cast<uint32_t>(index));
        EXPECT_TRUE(IsMainTune(main)) << road::kLands[index].map << " drew " << main << " as its main tune";
        EXPECT_EQ(Playing(*game), main) << "in " << road::kLands[index].map << ", room " << Place()->CurLoc.RoomX << "," << Place()->CurLoc.RoomY;
    }

    // The kind of the region that holds the room, -1 outside every region.
    int KindOfRoom(RoomCell room) const {
        for (uint32_t i = 0; i < game->world.activeRegions.count; ++i) {
            MapRegion const& region = game->world.activeRegions[i];
            if (region.bounds.Contains(room.x, room.y)) return region.kind;
        }
        return -1;
    }

    // Whether a region of the kind plays a tune of its own: the shops, inns, outposts, challenge and
    // treasure rooms that doors lead to.
    static bool HasOwnTune(int kind) { return kind >= RegionKind::Shop && kind <= RegionKind::Treasure; }

    // The first door pair of the land in play that leads from an ordinary room into a challenge room, or
    // into one of the other rooms with a tune of their own (which all play the shop's); -1 when none does.
    int PairInto(bool challenge) const {
        for (uint32_t i = 0; i < game->world.doorPairs.count; ++i) {
            DoorPair const& pair = game->world.doorPairs[i];
            int const kind = KindOfRoom(pair.roomB);
            bool const wanted = challenge ? kind == RegionKind::Challenge : HasOwnTune(kind) && kind != RegionKind::Challenge;
            if (wanted && !HasOwnTune(KindOfRoom(pair.roomA))) return static_cast<int>(i);
        }
        return -1;
    }

    NEntity* Named(std::string const& name) const { return NamedGameEntity(*game, name); }

    // The hero set in the door, Up tapped for about 40 ms (three passes), and the door's fade played out in
    // the room beyond, with the music's breath after it.
    void UpThroughTheDoor(std::string const& door) {
        NEntity* const at = Named(door);
        ASSERT_NE(at, nullptr) << door << " stands in the room";
        World::Links const& links = World::GetLinks();
        ASSERT_NE(links.placePlayerAt, nullptr);
        ASSERT_TRUE(links.placePlayerAt(at->GetHandle()));
        Passes(20);
        ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_UP, true)) << SDL_GetError();
        Passes(3);
        ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_UP, false)) << SDL_GetError();
        ASSERT_TRUE(road::Running("Door Transition")) << "Up in " << door << " goes through it";
        ASSERT_TRUE(RunUntil([] { return !road::Running("Door Transition"); }, 200)) << "the door's fade ends";
        ASSERT_TRUE(Breathe(*game)) << "the start-up settles";
    }
};

// ---- By the keys from the title ----

class LandMusicFromTheTitle : public TitleKeysTest {
protected:
    // The main tune of the first land plays in its first room.
    void ExpectTheFirstLandsMainTune() {
        ASSERT_TRUE(Breathe(*game)) << "the start-up settles";
        std::string const main = MainTuneOf(*game, 0);
        EXPECT_TRUE(IsMainTune(main)) << "the first land drew " << main;
        EXPECT_EQ(Playing(*game), main);
    }
    bool MenusSettled() { return RunUntil(&MenusAtRest, 600); }
};

// A new game in slot 1: silent under the title card, the first land's main tune once the card fades. Then
// back to the title through the pause menu and slot 1 continued: the same tune once its card fades.
TEST_F(LandMusicFromTheTitle, ANewGameAndTheSlotContinuedPlayTheFirstLandsMainTuneOnceTheTitleCardFades) {
    ASSERT_NO_FATAL_FAILURE(OpenTitle(std::string("DoLogging: false\r\nFixedEngineFPS: 60\r\nFixedGameFPS: 60\r\nMinGameFPS: 0\r\n") + kSeed + "\r\n"));
    ASSERT_NO_FATAL_FAILURE(OpenSaveSlots());
    ASSERT_EQ(Screen()->selectedSlot, 0);
    ASSERT_NO_FATAL_FAILURE(PlaySelectedSlot(false));
    ASSERT_NE(Running("Level Title Card"), nullptr);
    ASSERT_TRUE(Breathe(*game)) << "the start-up settles";
    EXPECT_EQ(Playing(*game), "") << "the card holds the music back";
    ASSERT_TRUE(RunUntil([] { return Running("Level Title Card") == nullptr && Running("Level Intro") == nullptr; })) << "the level's opening ends";
    {
        SCOPED_TRACE("a new game");
        ExpectTheFirstLandsMainTune();
    }

    // Escape, the pause menu's Title, Yes to its question: the title; then slot 1 continued.
    Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(MenusSettled());
    ASSERT_TRUE(SelectByKeys(SDL_SCANCODE_DOWN, "Title")) << "the pause menu offers the title";
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(MenusSettled());
    ASSERT_TRUE(SelectByKeys(SDL_SCANCODE_LEFT, "Yes")) << "the question before the title";
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([] { return Title() != nullptr && Title()->IsSettled(); })) << "Yes leads to the title";
    EXPECT_EQ(Playing(*game), "") << "the land's tune ends with play";
    ASSERT_NO_FATAL_FAILURE(OpenSaveSlots());
    for (int i = 0; i < ThreeSlot::kSlotCount && Screen()->selectedSlot != 0; ++i) Tap(SDL_SCANCODE_UP);
    ASSERT_EQ(Screen()->selectedSlot, 0);
    ASSERT_TRUE(Screen()->SlotHasData(0)) << "slot 1 holds the game to continue";
    ASSERT_NO_FATAL_FAILURE(PlaySelectedSlot(true));
    {
        SCOPED_TRACE("slot 1 continued");
        ExpectTheFirstLandsMainTune();
    }
}

// ---- Saves brought back ----

// In each land a save is made and play goes on into the next land, whose own main tune plays; each way of
// bringing the save back then gives the saved land's main tune again. "forceload" typed in play reads the
// save into the store and leaves the land in play as it is: its tune plays on, in the next room too.
TEST_F(LandMusic, EachLandsMainTunePlaysAgainAfterEveryWayOfBringingBackASaveMadeThere) {
    ASSERT_NO_FATAL_FAILURE(NewDevGame());
    for (int land = 0; land < road::kLandCount; ++land) {
        SCOPED_TRACE(road::kLands[land].map);
        int const next = (land + 1) % road::kLandCount;
        // The land before's "forceload" left play in this land already.
        if (Place()->CurLoc.Map != NHashedString(road::kLands[land].map)) ASSERT_NO_FATAL_FAILURE(IntoLand(land));
        ASSERT_NO_FATAL_FAILURE(ExpectTheLandsMainTune(land));
        for (restore_ways::WayCase const& c : restore_ways::kWays) {
            SCOPED_TRACE(c.name);
            ASSERT_NO_FATAL_FAILURE(restore_ways::Save(*game, c.way));
            ASSERT_NO_FATAL_FAILURE(IntoLand(next));
            ASSERT_NO_FATAL_FAILURE(ExpectTheLandsMainTune(next));
            ASSERT_NO_FATAL_FAILURE(restore_ways::Restore(*game, c.way));
            ASSERT_EQ(Place()->CurLoc.Map, NHashedString(road::kLands[land].map)) << "the save's land";
            ASSERT_TRUE(Breathe(*game)) << "the start-up settles";
            ASSERT_NO_FATAL_FAILURE(ExpectTheLandsMainTune(land));
        }
        SCOPED_TRACE("forceload");
        game->ExecuteConsoleLine("forcesave");
        ASSERT_NO_FATAL_FAILURE(IntoLand(next));
        game->ExecuteConsoleLine("forceload");
        ASSERT_TRUE(Breathe(*game)) << "the start-up settles";
        ASSERT_NO_FATAL_FAILURE(ExpectTheLandsMainTune(next));
        RoomCoord const start = Place()->CurLoc.Room();
        ASSERT_NO_FATAL_FAILURE(MoveToRoom(RoomCoordX(start) + 1, RoomCoordY(start)));
        ASSERT_TRUE(Breathe(*game)) << "the start-up settles";
        ASSERT_NO_FATAL_FAILURE(ExpectTheLandsMainTune(next));
    }
}

// ---- A life lost ----

// With game over switched off (the developer's "nogameover"), the hero walks by the keys into a watchman
// until its blows end his life: the death silences the land's tune under its fanfare, and the level restarts
// from its title card in the same room, whose tune comes back as the card fades (before, the death had
// forgotten it and the restarted level stayed silent).
TEST_F(LandMusic, ALevelRestartedAfterADeathPlaysTheRoomsTuneOnceItsTitleCardFades) {
    ASSERT_NO_FATAL_FAILURE(NewDevGame());
    ASSERT_TRUE(Breathe(*game)) << "the start-up settles";
    ASSERT_NO_FATAL_FAILURE(ExpectTheLandsMainTune(0));
    game->ExecuteConsoleLine("nogameover");
    NGodModeComponent const* const god = game->PlayerEntity->GetComponent<NGodModeComponent>();
    ASSERT_TRUE(god != nullptr && god->bNoGameOverEnabled) << "the switch is on";

    // A watchman beside the hero, as the street's stand; toward it by the arrow keys, with a jump now and then.
    NEntity* const foe = NEntityFactory::BuildEntity<NEntity>(NHashedString("City Watchman.ndd"), NHandle(), kNoGUID);
    ASSERT_NE(foe, nullptr);
    game->gameEntities.push(foe);
    NSpatialComponent* const body = foe->GetComponent<NSpatialComponent>();
    body->Game_Curr.Position = game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position + NVec3(40.0f, -4.0f, 0.0f);
    body->ResetInterpolation();
    NHandle const watchman = foe->GetHandle();
    int pass = 0;
    bool const died = RunUntil([&] {
        NEntity* const standing = Cast<NEntity>(watchman.GetObject());
        float const dx = standing != nullptr ? standing->GetComponent<NSpatialComponent>()->Game_Curr.Position.x -
                                                   game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position.x
                                             : 0.0f;
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, dx > 0.0f));
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_LEFT, dx < 0.0f));
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_X, ++pass % 50 < 8));
        return road::Running("Death and Dying");
    }, 60 * 60);
    for (SDL_Scancode const key : {SDL_SCANCODE_RIGHT, SDL_SCANCODE_LEFT, SDL_SCANCODE_X}) EXPECT_TRUE(test_support::PushKey(key, false));
    ASSERT_TRUE(died) << "the watchman's blows end the hero's life";
    RoomCoord const room = Place()->CurLoc.Room();
    EXPECT_EQ(Playing(*game), "") << "the death silences the land's tune";

    ASSERT_TRUE(RunUntil([] { return road::Running("Level Title Card"); }, 300)) << "the level restarts from its title card";
    ASSERT_TRUE(Breathe(*game)) << "the start-up settles";
    EXPECT_EQ(Playing(*game), "") << "the card holds the music back";
    ASSERT_TRUE(RunUntil([] { return !road::Running("Level Title Card") && !road::Running("Level Intro"); }, 600)) << "the level's opening ends";
    ASSERT_TRUE(Breathe(*game)) << "the start-up settles";
    EXPECT_EQ(Place()->CurLoc.Room(), room) << "the level restarts where the hero fell";
    ASSERT_NO_FATAL_FAILURE(ExpectTheLandsMainTune(0));
}

// ---- The developer's starts ----

// The title's developer start into each later land: its main tune plays in its first room.
TEST_F(LandMusic, TheDevelopersStartIntoEachLaterLandPlaysItsMainTune) {
    ASSERT_NO_FATAL_FAILURE(NewDevGame());
    float menuClock = 0.0f;
    for (int land = 1; land < road::kLandCount; ++land) {
        SCOPED_TRACE(road::kLands[land].map);
        ASSERT_NO_FATAL_FAILURE(ChooseDeveloperStart(*game, "QP_Quenor Prefabs.qdd", road::kLands[land].map, menuClock));
        ASSERT_TRUE(Breathe(*game)) << "the start-up settles";
        ASSERT_NO_FATAL_FAILURE(ExpectTheLandsMainTune(land));
    }
}

// The command line's quick start into each land ("useprefab"): its main tune plays in its first room.
class LandMusicQuickStart : public LandMusic, public ::testing::WithParamInterface<int> {};

TEST_P(LandMusicQuickStart, IntoTheLandPlaysItsMainTune) {
    int const land = GetParam();
    QuenorGame* const made = new QuenorGame();
    made->commandLine = NString((std::string("QuickStart \"QP_Quenor Prefabs.qdd\" ") + road::kLands[land].map + " 20 0 useprefab").c_str());
    ASSERT_NO_FATAL_FAILURE(Start("DevMode: true\r\nQuickStart: true\r\n" + road::Settings(), made));
    ASSERT_NE(game->PlayerEntity, nullptr) << "play starts";
    ASSERT_EQ(Place()->CurLoc.Map, NHashedString(road::kLands[land].map));
    ASSERT_TRUE(Breathe(*game)) << "the start-up settles";
    ASSERT_NO_FATAL_FAILURE(ExpectTheLandsMainTune(land));
}

INSTANTIATE_TEST_SUITE_P(Lands, LandMusicQuickStart, ::testing::Range(0, road::kLandCount));

// ---- Side rooms ----

// The lands one after another, each reached by the exit of the one before; in each the hero goes by Up
// through the door of an ordinary room into its first room that plays the shop's tune (a shop, an inn, an
// outpost or a treasure room) and its first challenge room, where the land has one so reached: each plays
// the tune the land drew for it; walked out through the door again (the challenge room's foes beaten first,
// which bar it), the ordinary room plays the land's main tune.
TEST_F(LandMusic, WalkingOutOfAShopOrAChallengeRoomBringsBackTheLandsMainTune) {
    ASSERT_NO_FATAL_FAILURE(NewGame(0));
    int visited[2] = {0, 0};  // the lands whose room under the shop's tune, whose challenge room was walked out of
    for (int land = 0; land < road::kLandCount; ++land) {
        SCOPED_TRACE(road::kLands[land].map);
        if (land > 0) ASSERT_NO_FATAL_FAILURE(OnToTheNextLandByItsExit());
        ASSERT_EQ(Place()->CurLoc.Map, NHashedString(road::kLands[land].map));
        ASSERT_NO_FATAL_FAILURE(ExpectTheLandsMainTune(land));
        CampaignMap const& map = game->world.currentMap;
        struct SideRoom {
            bool challenge;
            char const* name;
            NString const& tune;
        } const rooms[] = {{false, "a room under the shop's tune", map.shopMusic}, {true, "the challenge room", map.challengeMusic}};
        for (int r = 0; r < 2; ++r) {
            SideRoom const& room = rooms[r];
            SCOPED_TRACE(room.name);
            int const pair = PairInto(room.challenge);
            if (pair < 0) continue;
            DoorPair const doors = game->world.doorPairs[static_cast<uint32_t>(pair)];
            std::string const number = std::to_string(pair);
            ASSERT_NO_FATAL_FAILURE(MoveToRoom(doors.roomA.x, doors.roomA.y));
            ASSERT_TRUE(Breathe(*game)) << "the start-up settles";
            ASSERT_NO_FATAL_FAILURE(ExpectTheLandsMainTune(land));
            ASSERT_NO_FATAL_FAILURE(UpThroughTheDoor("_AUTO_DOOR_" + number + "_SideA"));
            int const kind = KindOfRoom(RoomCell{Place()->CurLoc.RoomX, Place()->CurLoc.RoomY});
            ASSERT_TRUE(room.challenge ? kind == RegionKind::Challenge : HasOwnTune(kind)) << "the hero stands in " << room.name << ", not a room of kind " << kind;
            EXPECT_EQ(Playing(*game), std::string(room.tune.text) + ".nm2") << room.name << "'s own tune";
            // The room's foes bar its door; they fall to blows dealt in code (the claim here is the music).
            for (NEntity* const foe : Foes()) {
                DamageInstance blow;
                blow.Causer = game->PlayerEntity->GetHandle();
                foe->GetComponent<NHealthComponent>()->Kill(blow);
            }
            ASSERT_TRUE(RunUntil([&] { return Foes().empty() && !EventLockOn(); }, 300)) << "the room's foes fall and its door opens";
            ASSERT_NO_FATAL_FAILURE(UpThroughTheDoor("_AUTO_DOOR_" + number + "_SideB"));
            ASSERT_EQ(Place()->CurLoc.RoomX, doors.roomA.x);
            ASSERT_EQ(Place()->CurLoc.RoomY, doors.roomA.y);
            ASSERT_NO_FATAL_FAILURE(ExpectTheLandsMainTune(land));
            ++visited[r];
        }
    }
    EXPECT_GE(visited[0], 2) << "lands whose room under the shop's tune was walked out of";
    EXPECT_GE(visited[1], 2) << "lands whose challenge room was walked out of";
}

}  // namespace land_music
