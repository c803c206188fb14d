// The player leaving a room: walking across the area's edge into the room beyond starts the scroll, which
// holds play for 0.512 s while the cameras slide a room over and push the player a little way in; falling
// into a pit over no room kills the player without moving it to another room, and holds it there; a
// locked room holds the player inside its sides.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Cam2DComponent.h"
#include "DamageInstance.h"
#include "GameServices.h"
#include "NBasingComponent.h"
#include "NCollisionSpace.h"
#include "NConfigFile.h"
#include "NHealthComponent.h"
#include "PlayerTestSupport.h"
#include "SessionCounters.h"

using namespace PlayerTest;

namespace {

std::vector<std::string> OpenSides(std::vector<std::string> rows) {
    rows.resize(26, std::string(32, '#'));
    return rows;
}

std::vector<std::string> const kLeftRoom = OpenSides({
    "################################", "#...............................", "#...............................",
    "#...............................", "#...............................", "#...............................",
    "#...............................", "#...............................", "#...............................",
    "#...............................", "#...............................", "#...............................",
    "#...............................", "#...............................", "#...............................",
    "#...............................", "#...............................", "#...............................",
    "#...............................", "#...............................", "################################"});
std::vector<std::string> const kRightRoom = OpenSides({
    "################################", "...............................#", "...............................#",
    "...............................#", "...............................#", "...............................#",
    "...............................#", "...............................#", "...............................#",
    "...............................#", "...............................#", "...............................#",
    "...............................#", "...............................#", "...............................#",
    "...............................#", "...............................#", "...............................#",
    "...............................#", "...............................#", "################################"});

class PlayerRoomExits : public Rooms {};

TEST_F(PlayerRoomExits, WalkingOutOfTheRightEdgeScrollsIntoTheNextRoomFor0512Seconds) {
    RoomsInARow({kLeftRoom, kRightRoom});
    ASSERT_NE(Spawn(236.0f, 150.0f), nullptr);
    ASSERT_NEAR(mainCamera.GetPosition().x, 128.0f, 1e-3f) << "the camera shows the first room";
    int k = 0;
    while (!PlayerBase::IsTransitionRunning() && k++ < 60) Step({{"MoveRight", 1.0f}});
    ASSERT_TRUE(PlayerBase::IsTransitionRunning());
    EXPECT_EQ(CurrentRoom(), MakeRoomCoord(1, 0)) << "the world moved on to the room beyond";
    float const push = HalfWidth() + NCollisionSpace::kMargin;
    // The scroll has run its first step within the crossing step.
    EXPECT_NEAR(Position().x, push * kStep / 0.512f, 1e-3f) << "at the new room's left edge";
    EXPECT_NEAR(Position().y, RestOn(20), 1e-3f) << "on the floor where it crossed";
    EXPECT_TRUE(player->IsPlayBlocked());
    int scrolling = 1;
    float halfwayCamera = 0.0f;
    while (PlayerBase::IsTransitionRunning() && scrolling < 120) {
        Step({{"MoveRight", 1.0f}});
        ++scrolling;
        if (scrolling == 16) halfwayCamera = mainCamera.GetPosition().x;
        if (PlayerBase::IsTransitionRunning()) {
            float const u = static_cast<float>(scrolling) * kStep / 0.512f;
            ASSERT_NEAR(Position().x, push * u, 1e-3f) << "pushed in linearly, step " << scrolling;
        }
    }
    EXPECT_NEAR(scrolling * kStep, 0.512f, kStep) << "the scroll of a room's width";
    EXPECT_NEAR(Position().x, push, 1e-3f);
    EXPECT_NEAR(halfwayCamera, 128.0f - 256.0f * (1.0f - 16.0f * kStep / 0.512f), 1e-2f) << "the new room slides in";
    EXPECT_NEAR(mainCamera.GetPosition().x, 128.0f, 1e-3f) << "the camera ends on the new room";
    EXPECT_NEAR(secondCamera.GetPosition().x, 128.0f + 256.0f, 1e-3f) << "the old room's picture slid out";
    float const x = Position().x;
    Step({{"MoveRight", 1.0f}});
    EXPECT_NEAR(Position().x, x + Tuning().FootSpeed * kStep, 1e-3f) << "steered again";
}

// "TransitionSpeed" as the console may set it, unchecked: a huge value is held to the slowest scroll (two
// seconds) instead of holding play for good, a negative one cuts, a NaN one scrolls at the default.
TEST_F(PlayerRoomExits, AnyTransitionSpeedEndsTheScrollWithinTwoSeconds) {
    // A store of its own: an earlier lookup would have left an untyped entry that hides a registration.
    NConfigFile::DestroyInstance();
    NConfigFile* const config = NConfigFile::GetInstance();
    NHashedString const speed("TransitionSpeed");
    config->RegisterFloat(NHashedString(), speed, 1.0f, nullptr);
    struct Case {
        float value;
        float seconds;  // the scroll's length
    };
    Case const cases[] = {{1e30f, 2.048f}, {std::numeric_limits<float>::infinity(), 2.048f}, {-5.0f, 0.0f}, {std::nanf(""), 0.512f}, {2.0f, 1.024f}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.value);
        config->GetVariable(NHashedString(), speed)->value.f = c.value;
        RoomsInARow({kLeftRoom, kRightRoom});
        ASSERT_NE(Spawn(236.0f, 150.0f), nullptr);
        int k = 0;
        while (CurrentRoom() == MakeRoomCoord(0, 0) && k++ < 60) Step({{"MoveRight", 1.0f}});
        ASSERT_EQ(CurrentRoom(), MakeRoomCoord(1, 0));
        int steps = 1;
        while (PlayerBase::IsTransitionRunning() && steps < 600) {
            Step({{"MoveRight", 1.0f}});
            ++steps;
        }
        EXPECT_FALSE(PlayerBase::IsTransitionRunning()) << "the scroll never ended";
        EXPECT_LE(static_cast<float>(steps) * kStep, c.seconds + 2.0f * kStep);
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        NEntityFactory::DestroyEntity(player);
        player = nullptr;
        ThePlayer() = nullptr;
    }
    NConfigFile::DestroyInstance();
}

// While the room is locked (a fight the player may not walk away from) the player walking into the
// area's side stops a body's half-width inside it and no room move starts; unlocked, the same walk
// crosses into the room beyond.
TEST_F(PlayerRoomExits, ALockedRoomHoldsThePlayerInsideItsSide) {
    GameServices services;
    services.getWorldEntity = &WorldEntityLink;
    SetGameServices(services);
    EventLockComponent* const lock = TheWorldEntity()->AddComponent<EventLockComponent>();
    for (bool const locked : {true, false}) {
        SCOPED_TRACE(locked ? "locked" : "open");
        RoomsInARow({kLeftRoom, kRightRoom});
        ASSERT_NE(Spawn(200.0f, 150.0f), nullptr);
        while (lock->IsLocked() != locked) lock->AdjustLockCounter(locked);
        int k = 0;
        while (!PlayerBase::IsTransitionRunning() && k++ < 90) Step({{"MoveRight", 1.0f}});
        if (locked) {
            EXPECT_FALSE(PlayerBase::IsTransitionRunning());
            EXPECT_EQ(CurrentRoom(), MakeRoomCoord(0, 0));
            EXPECT_NEAR(Position().x, 256.0f - HalfWidth() - NCollisionSpace::kMargin, 1e-3f) << "held inside the side";
            EXPECT_NEAR(Position().y, RestOn(20), 1e-3f);
        } else {
            EXPECT_TRUE(PlayerBase::IsTransitionRunning()) << "crossed";
            EXPECT_EQ(CurrentRoom(), MakeRoomCoord(1, 0));
        }
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        NEntityFactory::DestroyEntity(player);
        player = nullptr;
        ThePlayer() = nullptr;
    }
    SetGameServices(GameServices());
}

// A blow that throws the player against the area's side (held there while he is thrown, whether or not the
// room is locked) throws him back off it, a touch's whole push the other way, and he stays in the room; one
// that throws him away from the side, or leaves him short of it, carries him as far as it would anywhere.
TEST_F(PlayerRoomExits, ABlowThatThrowsThePlayerAgainstTheHeldSideThrowsHimBackOffIt) {
    GameServices services;
    services.getWorldEntity = &WorldEntityLink;
    SetGameServices(services);
    EventLockComponent* const lock = TheWorldEntity()->AddComponent<EventLockComponent>();
    EntityTest::AddDefinition("pusher.ndd", "<Allegiance Name=\"Enemy\"/>");
    struct Case {
        char const* name;
        float x;          // where the player stands
        float direction;  // of the push
        bool locked;
        bool thrownBack;
    };
    float const inside = 256.0f - 8.0f;
    Case const cases[] = {
        {"against the side", inside, 1.0f, false, true},
        {"against the side of a locked room", inside, 1.0f, true, true},
        {"from a little way off the side", 236.0f, 1.0f, false, true},
        {"away from the side", inside, -1.0f, false, false},
        {"in the middle of the room", 128.0f, 1.0f, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        RoomsInARow({kLeftRoom, kRightRoom});
        ASSERT_NE(Spawn(c.x, 150.0f), nullptr);
        while (lock->IsLocked() != c.locked) lock->AdjustLockCounter(c.locked);
        Steps(10);
        float const from = Position().x;
        NEntity* const pusher = NEntityFactory::BuildEntity(EntityTest::Defs({"pusher.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
        ASSERT_NE(pusher, nullptr);
        DamageInstance blow;
        blow.Causer = blow.Instigator = pusher->GetHandle();
        blow.Target = player->GetHandle();
        blow.Damage = 1.0f;
        blow.Knockback = PlayerBase::kContactKnockback;
        blow.Falloff = PlayerBase::kContactFalloff;
        blow.Direction = NVec3(c.direction, 0.0f, 0.0f);
        NHealthComponent* const health = player->GetComponent<NHealthComponent>();
        health->ApplyDamage(blow);
        ASSERT_TRUE(blow.Applied);
        float least = from, most = from;
        for (int k = 0; k < 90; ++k) {
            Step();
            least = std::fmin(least, Position().x);
            most = std::fmax(most, Position().x);
        }
        EXPECT_FALSE(PlayerBase::IsTransitionRunning());
        EXPECT_EQ(CurrentRoom(), MakeRoomCoord(0, 0)) << "held in the room while thrown";
        EXPECT_LE(most, 256.0f) << "never past the side";
        EXPECT_FALSE(health->IsKnockedBack()) << "the push has run out";
        if (c.thrownBack) {
            EXPECT_GE(most, 256.0f - HalfWidth() - 0.1f) << "thrown against the side";
            // Clear of a foe of his size that has walked up to the side behind him.
            EXPECT_LE(Position().x, 256.0f - 24.0f) << "thrown back off the side";
        } else if (c.direction < 0.0f) {
            EXPECT_LE(Position().x, from - 16.0f) << "thrown away from the side";
        } else {
            EXPECT_GE(Position().x, from + 16.0f) << "thrown on as anywhere";
            EXPECT_EQ(least, from) << "never thrown back";
        }
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        NEntityFactory::DestroyEntity(pusher);
        NEntityFactory::DestroyEntity(player);
        player = nullptr;
        ThePlayer() = nullptr;
    }
    while (lock->IsLocked()) lock->AdjustLockCounter(false);
    SetGameServices(GameServices());
}

int gCarriedCalls = 0;
void CountCarried(NEntity*, NEntity*) { ++gCarriedCalls; }

TEST_F(PlayerRoomExits, APlatformCarryingThePlayerOverTheEdgeLosesItAtOnceAndTheRoomStays) {
    RoomsInARow({kLeftRoom, kRightRoom});
    ASSERT_NE(Spawn(250.0f, 150.0f, "<Basing Role=\"child\"/>"), nullptr);
    EntityTest::AddDefinition("raft.ndd", "<Spatial/><Basing Role=\"parent\"/>");
    NEntity* const raft = NEntityFactory::BuildEntity(EntityTest::Defs({"raft.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(raft, nullptr);
    NBasingComponent* const basing = player->GetComponent<NBasingComponent>();
    ASSERT_NE(basing, nullptr);
    // The set-up puts its own callback in place of whatever the list held.
    gCarriedCalls = 0;
    basing->CarriedCallbacks.push(&CountCarried);
    player->SetUpComponentHooks();
    basing->BaseOn(raft->GetHandle());
    ASSERT_EQ(basing->BaseParent, raft);

    // The raft has carried the player 12 pixels right, past the room's right edge, between the player's own
    // steps; the carry ends by telling the carried entity, as the raft's motion does.
    player->GetComponent<NSpatialComponent>()->Game_Curr.Position.x += 12.0f;
    basing->NotifyCarried();
    EXPECT_EQ(gCarriedCalls, 0);
    EXPECT_EQ(basing->BaseParent, nullptr) << "the crossing is seen as the player is carried, and the raft lets go";
    EXPECT_EQ(raft->GetComponent<NBasingComponent>()->BasedChildren.count, 0u);
    EXPECT_EQ(Position().x, 250.0f) << "the carry is undone";
    EXPECT_FALSE(PlayerBase::IsTransitionRunning());
    EXPECT_EQ(CurrentRoom(), MakeRoomCoord(0, 0));
}

TEST_F(PlayerRoomExits, FallingIntoAPitOverNoRoomKillsWithoutARoomMoveAndHolds) {
    std::vector<std::string> pit = kLeftRoom;
    for (int row = 20; row < 26; ++row) pit[row] = "##############....##############";
    pit[1] = pit[2] = std::string("#") + std::string(30, '.') + "#";
    for (int row = 3; row < 20; ++row) pit[row] = pit[1];
    RoomsInARow({pit});
    ASSERT_NE(Spawn(100.0f, 150.0f), nullptr);
    int k = 0;
    while (!player->IsDying() && k++ < 240) Step({{"MoveRight", 0.5f}});
    ASSERT_TRUE(player->IsDying()) << "fell out of the room into nothing";
    EXPECT_EQ(CurrentRoom(), MakeRoomCoord(0, 0));
    EXPECT_FALSE(PlayerBase::IsTransitionRunning());
    NVec3 const where = Position();
    Steps(30, {{"MoveLeft", 1.0f}});
    EXPECT_EQ(Position().x, where.x) << "held where it died";
    EXPECT_GE(Position().x, 0.0f);
    EXPECT_LE(Position().x, 256.0f);
}

// A ladder up through the ceiling of room (0, 0) into room (0, -1), where it goes on up to a floor with a
// ladder's top in it: a climb that crosses the area's top edge.
std::vector<std::string> const kShaftBottom = OpenSides({
    "###############HH###############", "#..............HH..............#", "#..............HH..............#",
    "#..............HH..............#", "#..............HH..............#", "#..............HH..............#",
    "#..............HH..............#", "#..............HH..............#", "#..............HH..............#",
    "#..............HH..............#", "#..............HH..............#", "#..............HH..............#",
    "#..............HH..............#", "#..............HH..............#", "#..............HH..............#",
    "#..............HH..............#", "#..............HH..............#", "#..............HH..............#",
    "#..............HH..............#", "#..............HH..............#", "################################"});
std::vector<std::string> ShaftTop() {
    std::vector<std::string> rows(26, "#..............HH..............#");
    rows[0] = std::string(32, '#');
    for (int row = 1; row < 12; ++row) rows[row] = "#..............................#";
    rows[12] = "#######........HH.......########";
    rows[25] = "###############HH###############";
    return rows;
}

// A blow taken on a ladder just below the top edge (the hero stunned and knocked back, Up held on through
// it) ends in the room above: the crossing is not held back, so the hero never hangs above the room it
// leaves, out of sight. Once the scroll is over the hero is in the room above, on its floor or ladder.
TEST_F(PlayerRoomExits, AClimbOverTheTopEdgeWhileHurtEndsInTheRoomAbove) {
    for (float const blowAt : {6.0f, 2.0f}) {
        SCOPED_TRACE(blowAt);
        WorldTest::RoomFromText(world, 0, 0, kShaftBottom);
        WorldTest::RoomFromText(world, 0, -1, ShaftTop());
        world.currentRect = RoomRect(0, 0, 1, 1);
        Area(0.0f, 208.0f, 0.0f, 256.0f);
        world.rebuildRequested = true;
        world.UpdateTileEdits();
        TheWorldEntity()->GetComponent<WorldComponent>()->CurLoc = WorldLocation();
        ASSERT_NE(Spawn(128.0f, 150.0f), nullptr);
        int k = 0;
        while (Position().y > blowAt && k++ < 600) Step({{"Enter", 1.0f}});
        ASSERT_LE(Position().y, blowAt) << "climbed to the top of the shaft";
        EntityTest::AddDefinition("foe.ndd", "<Allegiance Name=\"Enemy\"/>");
        NEntity* const foe = NEntityFactory::BuildEntity(EntityTest::Defs({"foe.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
        ASSERT_NE(foe, nullptr);
        DamageInstance blow;
        blow.Causer = blow.Instigator = foe->GetHandle();
        blow.Target = player->GetHandle();
        blow.Damage = 1.0f;
        blow.Knockback = 96.0f;
        blow.Direction = NVec3(-1.0f, 0.0f, 0.0f);
        player->GetComponent<NHealthComponent>()->ApplyDamage(blow);
        ASSERT_TRUE(blow.Applied);
        // Up held on through the hurt: the crossing starts the scroll into the room above.
        for (k = 0; k < 240 && CurrentRoom() != MakeRoomCoord(0, -1); ++k) {
            Step({{"Enter", 1.0f}});
            float const y = Position().y;
            ASSERT_TRUE(y >= 0.0f && y <= 208.0f) << "the hero hangs out of the room at step " << k << ", y " << y;
        }
        EXPECT_EQ(CurrentRoom(), MakeRoomCoord(0, -1)) << "the climb ends in the room above";
        for (k = 0; k < 240 && PlayerBase::IsTransitionRunning(); ++k) Step({{"Enter", 1.0f}});
        Steps(240, {{"Enter", 1.0f}});
        EXPECT_EQ(CurrentRoom(), MakeRoomCoord(0, -1));
        EXPECT_GT(Position().y, 0.0f) << "inside the room above";
        EXPECT_LT(Position().y, 208.0f) << "inside the room above";
        EXPECT_TRUE(Grounded() || player->GetComponent<ClimbComponent>()->IsClimbing()) << "standing or climbing in the room above";
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        NEntityFactory::DestroyEntity(player);
        NEntityFactory::DestroyEntity(foe);
        player = nullptr;
        ThePlayer() = nullptr;
    }
}

}  // namespace
