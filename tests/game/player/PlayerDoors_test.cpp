// Ways between rooms as the player meets them: standing in a door and pressing Enter carries it to the
// room and entity the door leads to. The room's locks, the play time and the background music follow the
// player's respawn and death.
#include <gtest/gtest.h>

#include <string>

#include "BGMusicComponent.h"
#include "ClimbComponent.h"
#include "DoorComponents.h"
#include "GameActions.h"
#include "GameServices.h"
#include "NBaseGame.h"
#include "NCore.h"
#include "NRenderableComponent.h"
#include "NSubroutineMgr.h"
#include "PlayerTestSupport.h"
#include "SessionCounters.h"
#include "TeleportComponent.h"

using namespace PlayerTest;

namespace {

// One function per component type, all with the same signature, so the table below can hold them
// as plain pointers.
template <class T>
NDefinedComponent* Make(NEntity* entity) {
    return entity->TryAddComponent<T>();
}

// The game's words for the components these tests build, as the game's factory knows them.
NDefinedComponent* CreateWayComponent(NEntity* entity, NHashedString word) {
    struct Entry {
        char const* word;
        NDefinedComponent* (*make)(NEntity*);
    } static const entries[] = {
        {"Door", &Make<DoorComponent>},           {"Teleport", &Make<TeleportComponent>},       {"TeleportEntry", &Make<TeleportEntryComponent>},
        {"EventLock", &Make<EventLockComponent>}, {"PlayTime", &Make<PlayTimeComponent>},
        {"BGMusic", &Make<BGMusicComponent>},     {"NewGamePlus", &Make<NewGamePlusComponent>},
    };
    // Both sides are folded to one case before they are compared, so "door" in a definition finds
    // the entry "Door".
    NHashedString const wanted = NHashedStringTable::GetInstance()->MakeCaseInsensitive(word);
    for (Entry const& e : entries) {
        // A known word without an entity gives null, as an unknown word does, and nothing is
        // built.
        if (NHashedStringTable::GetInstance()->MakeCaseInsensitive(NHashedString(e.word)) == wanted) return entity != nullptr ? e.make(entity) : nullptr;
    }
    return nullptr;
}

// Read through SessionLink at each call, so a test can set the session entity after the services
// have been registered.
NEntity* gSession = nullptr;
NEntity* SessionLink() { return gSession; }

// Puts a game object in the core's place so that room changes have a list of entities to work on,
// and links the global services to the test's world, player and session. A door press then runs
// the whole way: event, teleport action, transition, room load through RoomBuilder, arrival.
class PlayerDoors : public Rooms {
protected:
    NBaseGame* game = nullptr;
    NCore* previous = nullptr;
    int made = 0;
    void SetUp() override {
        Rooms::SetUp();
        RegisterComponentCreator(&CreateWayComponent);
        NLogicCore::RegisterActionHandler(&DispatchGameAction);
        // Remembered before the test's game takes the place, so that TearDown can put it back.
        previous = NCore::PeekInstance();
        game = new NBaseGame();
        NCore::SetInstance(game);
        gSession = nullptr;
        GameServices services;
        services.getWorldEntity = &WorldEntityLink;
        services.getWorld = &WorldLink;
        services.getPlayerEntity = &PlayerHandleLink;
        services.getSessionEventEntity = &SessionLink;
        SetGameServices(services);
    }
    void TearDown() override {
        game->gameEntities.setSize(0);
        // The former core goes back before the game is deleted, so the global instance does not
        // point at a deleted object.
        NCore::SetInstance(previous);
        delete game;
        SetGameServices(GameServices());
        gSession = nullptr;
        Rooms::TearDown();
    }
    // An entity of the room from definition text, one of the game's entities.
    NEntity* Put(std::string const& xml) {
        // The counter makes a new definition name for each call: thing0.ndd, thing1.ndd and so on.
        std::string const name = "thing" + std::to_string(made++) + ".ndd";
        EntityTest::AddDefinition(name.c_str(), xml.c_str());
        NEntity* const entity = NEntityFactory::BuildEntity(EntityTest::Defs({name.c_str()}), NHashedString("NEntity"), NHandle(), kNoGUID);
        // Being in this list is what makes the entity one of the room's, to be cleared when the
        // player leaves through a door.
        if (entity != nullptr) game->gameEntities.push(entity);
        return entity;
    }
    // A door standing on the floor (row 20) of room (0, 0) at x, leading to the entity "Arrival" of room (1, 0),
    // which that room's load builds at x 60.
    NEntity* PutDoorToArrival(float x) {
        // Only stored here; it runs when a room is loaded, so "Arrival" does not exist while the
        // player is still at the door. It stands one pixel above the resting height, so the test
        // can tell being set down on the floor from merely being placed at the entity.
        RoomBuilder() = [this](RoomCoord) { Put(At(60.0f, RestOn(20) - 1.0f) + "<Name Name=\"Arrival\"/>"); };
        // The door itself only answers being used: its event runs the "teleport" action, and the
        // Teleport block beside it names the room and the entity.
        return Put(At(x, RestOn(20)) +
                   "<Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\" Filter=\"80000\"><Extents><Vector X=\"8\" Y=\"12\"/></Extents></Primitive>"
                   "</Collision><Door><Event Name=\"OnFrobbed\"><Action Text=\"teleport\"/></Event></Door><Teleport MapX=\"1\" MapY=\"0\" Entity=\"Arrival\"/>");
    }
    static std::string At(float x, float y) {
        return "<Spatial><Position><Vector X=\"" + std::to_string(x) + "\" Y=\"" + std::to_string(y) + "\"/></Position></Spatial>";
    }
};

TEST_F(PlayerDoors, EnterInADoorCarriesThePlayerToTheRoomAndEntityItLeadsTo) {
    RoomsInARow({OpenRoom(), OpenRoom()});
    ASSERT_NE(Spawn(100.0f, 150.0f), nullptr);
    ASSERT_NE(player->GetComponent<DoorComponent>(), nullptr) << "the player's definition gives it a door seeker";
    NEntity* const door = PutDoorToArrival(100.0f);
    ASSERT_NE(door, nullptr);
    // Steps without a control let the player's seeker find the door before Enter is pressed.
    Steps(3);
    EXPECT_EQ(CurrentRoom(), MakeRoomCoord(0, 0));
    EXPECT_NE(player->GetComponent<DoorComponent>()->CurrentTarget, NHandle()) << "standing in the door";
    // One step already starts the transition, clears the old room's entities and hides the player,
    // while the room itself stays the same until later.
    Step({{"Enter", 1.0f}});
    NHashedString const doorTransition("Door Transition");
    EXPECT_TRUE(NSubroutineMgr::GetInstance()->IsSubroutineRunning(doorTransition));
    EXPECT_EQ(game->gameEntities.count, 0u) << "the room's entities went with the step through the door";
    EXPECT_FALSE(player->GetComponent<NRenderableComponent>()->visible) << "the player is hidden while the picture fades";
    EXPECT_EQ(CurrentRoom(), MakeRoomCoord(0, 0)) << "the new room loads only once the picture is dark";
    Steps(50);
    EXPECT_EQ(CurrentRoom(), MakeRoomCoord(1, 0)) << "the world moved to the door's room";
    EXPECT_NEAR(Position().x, 60.0f, 1e-3f) << "at the arrival entity";
    EXPECT_NEAR(Position().y, RestOn(20), 1e-3f) << "set down on the floor below it";
    // The press, the 50 steps and these 45 make 96, which at sixty steps a second is 1.6 s, just
    // past the 1.55 s of the transition.
    Steps(45);
    EXPECT_FALSE(NSubroutineMgr::GetInstance()->IsSubroutineRunning(doorTransition)) << "the door takes 1.55 s";
    EXPECT_TRUE(player->GetComponent<NRenderableComponent>()->visible);
    EXPECT_TRUE(Grounded());
    // Play goes on for two steps to show that the arrival does not set off another passage.
    Steps(2);
    EXPECT_EQ(CurrentRoom(), MakeRoomCoord(1, 0));
    EXPECT_EQ(player->GetComponent<DoorComponent>()->CurrentTarget, NHandle()) << "no door where it arrived";
}

// Up at a door goes through it, even where a ladder stands in reach of the same spot: the press is the
// door's, and the hero does not take hold of the ladder with it. Held on, Up climbs only once off the door.
TEST_F(PlayerDoors, UpAtADoorGoesThroughItAndDoesNotTakeHoldOfALadderThere) {
    std::string const ladder = "#.........HH...................#";  // columns 10 and 11, x 80 to 96
    std::map<int, std::string> rows;
    // Rows 10 to 19 carry the ladder down to the floor at row 20. The player and the door both
    // stand at x 88, the middle of its two columns.
    for (int row = 10; row < 20; ++row) rows[row] = ladder;
    RoomsInARow({OpenRoom(rows), OpenRoom()});
    ASSERT_NE(Spawn(88.0f, 150.0f), nullptr);
    NEntity* const door = PutDoorToArrival(88.0f);
    ASSERT_NE(door, nullptr);
    Steps(3);
    ClimbComponent* const climb = player->GetComponent<ClimbComponent>();
    // This and the next check make sure that both ladder and door could take the press; otherwise
    // the test would pass without any contest between them.
    ASSERT_TRUE(climb->TouchesLadder(0, false)) << "the ladder is in reach of the door";
    ASSERT_NE(player->GetComponent<DoorComponent>()->CurrentTarget, NHandle()) << "standing in the door";
    Step({{"Enter", 1.0f}});
    EXPECT_TRUE(NSubroutineMgr::GetInstance()->IsSubroutineRunning(NHashedString("Door Transition"))) << "Up went through the door";
    EXPECT_FALSE(climb->IsClimbing()) << "and took no hold of the ladder";
    // Enter stays held through the whole transition and a little beyond it, so the hold also
    // reaches the new room, where there is no ladder to take.
    Steps(100, {{"Enter", 1.0f}});
    EXPECT_EQ(CurrentRoom(), MakeRoomCoord(1, 0));
    EXPECT_FALSE(climb->IsClimbing()) << "no ladder at the arrival";
}

TEST_F(PlayerDoors, AwayFromTheDoorEnterGoesNowhere) {
    RoomsInARow({OpenRoom(), OpenRoom()});
    // The player is 100 away from the door's centre, far outside the door's half width of 8.
    ASSERT_NE(Spawn(200.0f, 150.0f), nullptr);
    PutDoorToArrival(100.0f);
    Steps(3);
    Step({{"Enter", 1.0f}});
    EXPECT_EQ(CurrentRoom(), MakeRoomCoord(0, 0));
    EXPECT_NEAR(Position().x, 200.0f, 1e-3f);
}

TEST_F(PlayerDoors, ARespawnReleasesEveryLockAndCarriesThePlayTimeAndADeathSilencesTheMusic) {
    RoomsInARow({OpenRoom()});
    ASSERT_NE(Spawn(128.0f, 150.0f), nullptr);
    EventLockComponent* const lock = TheWorldEntity()->AddComponent<EventLockComponent>();
    // The clock lives on the session entity, not on the player, so the respawn has to reach it
    // through the service.
    gSession = Put("<PlayTime/>");
    PlayTimeComponent* const clock = gSession->GetComponent<PlayTimeComponent>();
    NUtilVector<NString> words;
    // The first word is the command itself and the second its argument.
    words.push(NString("eventlock"));
    words.push(NString("true"));
    DispatchGameAction(NHashedString("eventlock"), words, NHandle(), NHandle());
    // Locked twice on purpose: a respawn that took off a single lock would leave 1, so the 0 below
    // proves that all are released.
    DispatchGameAction(NHashedString("eventlock"), words, NHandle(), NHandle());
    EXPECT_EQ(lock->LockCounter, 2);
    // Cleared after the locking, so a request seen afterwards comes from the respawn.
    world.rebuildRequested = false;
    player->Respawn(false, 31.5f);
    EXPECT_EQ(lock->LockCounter, 0);
    EXPECT_TRUE(world.rebuildRequested) << "the room opens again";
    EXPECT_FLOAT_EQ(clock->PlayTime, 31.5f);
    // A negative time means that none is carried, so the clock must still show 31.5 from the
    // respawn before.
    player->Respawn(false, -1.0f);
    EXPECT_FLOAT_EQ(clock->PlayTime, 31.5f) << "no time carried: the clock keeps its own";

    NUtilVector<NString> plus;
    plus.push(NString("incngp"));
    DispatchGameAction(NHashedString("incngp"), plus, NHandle(), NHandle());
    EXPECT_EQ(player->GetComponent<NewGamePlusComponent>()->PotentialLevel, 1);

    BGMusicComponent* const music = player->GetComponent<BGMusicComponent>();
    ASSERT_NE(music, nullptr);
    music->SetTune(NString("cave"));
    // Both a tune and an override are set, so the empty current tune below shows that death
    // silences the two together and does not just fall back from "boss" to "cave".
    music->SetOverrideTune(NString("boss"), false);
    // Calls the player's depletion handler directly, so no damage has to be dealt.
    Player::OnDepleted(player, NHandle(), 6.0f, false, NHashedString());
    EXPECT_FALSE(music->Enabled);
    EXPECT_EQ(music->GetCurrentTune(), NString());
}

}  // namespace
