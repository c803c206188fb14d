// The hero's attacks as a player meets them in a new game: the Interact key swings the weapon in hand, the
// blade is held out on the side the hero faces and follows him while the swing strikes (standing,
// crouching and in the air), a foe in reach loses health once per swing, falls after enough swings and
// leaves its coin, and the blade is put away when the swing is over; the secondary weapon key throws the
// daggers taken in hand, which fly the way the hero faces and strike the foe they meet; a swing at a soft
// block breaks it and leaves a short sparkle where it stood.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CombatComponent.h"
#include "EquipmentComponent.h"
#include "NAnimComponent.h"
#include "NAttachmentComponent.h"
#include "NBasingComponent.h"
#include "NDataComponent.h"
#include "NDeleteComponent.h"
#include "NEntityFactory.h"
#include "NFacingComponent.h"
#include "NGameplayHooks.h"
#include "NHealthComponent.h"
#include "NNameComponent.h"
#include "NSpatialComponent.h"
#include "NewGameStart.h"
#include "PlayerWorld.h"
#include "World.h"
#include "WorldComponent.h"
#include "QuenorGameRunFixture.h"
#include "support/PushedKeys.h"
#include "support/WholeProgram.h"

namespace {

// The weapon's point in a standing swing, ahead of the hero's middle and a little above it.
constexpr float kSwingReach = 12.0f;
constexpr float kSwingHeight = -2.0f;
// Where a foe is put to meet the swing: its near side inside the blade's box, clear of the hero's body.
constexpr float kFoeDistance = 18.0f;

class QuenorGameAttack : public NewGamePlayTest {
protected:
    // Frames until done answers true, at most limit; whether it did.
    template <typename Condition>
    bool FramesUntil(Condition done, int limit) {
        for (int frame = 0; frame < limit; ++frame) {
            if (done()) return true;
            StepFrame();
        }
        return done();
    }

    NEntity* Hero() { return game->PlayerEntity; }
    NVec3 HeroAt() { return Hero()->GetComponent<NSpatialComponent>()->Game_Curr.Position; }
    int HeroFacing() { return Hero()->GetComponent<NFacingComponent>()->facing; }

    // A key held for some frames of the loop, then let go.
    void Hold(SDL_Scancode key, int frames) {
        ASSERT_TRUE(test_support::PushKey(key, true)) << SDL_GetError();
        Frames(frames);
        ASSERT_TRUE(test_support::PushKey(key, false)) << SDL_GetError();
        Frames(2);
    }

    // Away from the narrator who greets the new game, so that Interact swings instead of talking.
    void WalkAwayFromTheNarrator() {
        float const from = HeroAt().x;
        ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, true)) << SDL_GetError();
        bool const walked = FramesUntil([&] { return HeroAt().x >= from + 96.0f; }, 600);
        ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, false)) << SDL_GetError();
        ASSERT_TRUE(walked) << "the hero walks right from " << from << " to " << HeroAt().x;
        Frames(10);
    }

    void Face(int facing) {
        if (HeroFacing() == facing) return;
        ASSERT_NO_FATAL_FAILURE(Hold(facing == NFacingComponent::kLeft ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT, 1));
        ASSERT_EQ(HeroFacing(), facing);
    }

    // A City watchman built from its shipped definition and put into play beside the hero.
    NEntity* AddFoe() {
        NEntity* const foe = NEntityFactory::BuildEntity<NEntity>(NHashedString("City Watchman.ndd"), NHandle(), kNoGUID);
        if (foe == nullptr) return nullptr;
        NGameplayHooks::AddGameEntity(foe);
        return foe;
    }
    // The foe set down at x, standing, its feet level with the hero's.
    void PutAt(NEntity* foe, float x) {
        NSpatialComponent* const spatial = foe->GetComponent<NSpatialComponent>();
        spatial->Game_Curr.Position = NVec3(x, HeroAt().y + 2.0f, spatial->Game_Curr.Position.z);
        spatial->Game_Curr.Velocity = NVec3(0.0f, 0.0f, 0.0f);
        spatial->ResetInterpolation();
        spatial->NotifyPrimitivesMoved();
    }
    // The foe set down in front of the hero, on the side he faces.
    void PutInFront(NEntity* foe) { PutAt(foe, HeroAt().x + (HeroFacing() == NFacingComponent::kLeft ? -1.0f : 1.0f) * kFoeDistance); }

    // The entity the hero holds out as a weapon, or null.
    NEntity* Blade() {
        NBasingComponent* const basing = Hero()->GetComponent<NBasingComponent>();
        if (basing == nullptr) return nullptr;
        for (uint32_t i = 0; i < basing->BasedChildren.count; ++i) {
            NEntity* const child = basing->BasedChildren[i];
            CombatComponent* const combat = child != nullptr ? child->GetComponent<CombatComponent>() : nullptr;
            if (combat != nullptr && combat->bIsWeapon) return child;
        }
        return nullptr;
    }

    bool Swinging() { return CombatComponent::AttackPlaying(Hero()->GetComponent<NAnimComponent>()) ||
                             CombatComponent::AttackCooldownPlaying(Hero()->GetComponent<NAnimComponent>()); }

    // Interact pressed and let go, then the frames of the swing played out; every frame that shows the
    // blade checks that it is held out at (reach, height) from the hero on the side he faces, wherever he
    // has moved. Returns the frames with a blade.
    int Swing(float height = kSwingHeight, float reach = kSwingReach) {
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_E, true)) << SDL_GetError();
        StepFrame();
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_E, false)) << SDL_GetError();
        int shown = 0;
        for (int frame = 0; frame < 120 && (frame == 0 || Swinging()); ++frame) {
            if (NEntity* const blade = Blade()) {
                ++shown;
                float const side = HeroFacing() == NFacingComponent::kLeft ? -1.0f : 1.0f;
                NVec3 const at = blade->GetComponent<NSpatialComponent>()->Game_Curr.Position;
                EXPECT_NEAR(at.x, HeroAt().x + side * reach, 0.01f) << "the blade is held out on the side the hero faces";
                EXPECT_NEAR(at.y, HeroAt().y + height, 0.01f) << "and follows him";
                EXPECT_EQ(blade->GetComponent<NFacingComponent>()->facing, HeroFacing());
            }
            StepFrame();
        }
        EXPECT_FALSE(Swinging()) << "a swing ends";
        return shown;
    }

    int Datum(char const* name) {
        GenericData value;
        Hero()->GetComponent<NDataComponent>()->GetDatum(NHashedString(name), value);
        return value.GetInt();
    }
    // The thrown weapons in play: weapons of the game's list that no one holds.
    std::vector<NEntity*> Thrown() {
        std::vector<NEntity*> found;
        for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
            NEntity* const e = game->gameEntities[i];
            CombatComponent* const combat = e->GetComponent<CombatComponent>();
            NDeleteComponent* const deletion = e->GetComponent<NDeleteComponent>();
            if (combat != nullptr && combat->bIsWeapon && GetBasingParent(e) == nullptr && (deletion == nullptr || !deletion->IsDead())) found.push_back(e);
        }
        return found;
    }

    int LiveCoins() { return ::LiveCoins(*game); }
};

TEST_F(QuenorGameAttack, TheSwordStrikesAFoeOnTheSideTheHeroFacesOncePerSwingUntilItFallsAndDropsItsCoin) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    ASSERT_NO_FATAL_FAILURE(WalkAwayFromTheNarrator());
    int const coinsBefore = LiveCoins();

    for (int facing : {NFacingComponent::kRight, NFacingComponent::kLeft}) {
        SCOPED_TRACE(facing == NFacingComponent::kLeft ? "facing left" : "facing right");
        ASSERT_NO_FATAL_FAILURE(Face(facing));
        NEntity* const foe = AddFoe();
        ASSERT_NE(foe, nullptr);
        NHandle const foeHandle = foe->GetHandle();
        NHealthComponent* const life = foe->GetComponent<NHealthComponent>();
        ASSERT_NE(life, nullptr);
        float const full = life->Health;
        ASSERT_GT(full, 1.0f);

        PutInFront(foe);
        EXPECT_GT(Swing(), 0) << "the swing holds the blade out";
        EXPECT_EQ(life->Health, full - 1.0f) << "one swing of the sword costs the foe one point, not one a frame";
        EXPECT_EQ(Blade(), nullptr) << "the blade is put away after the swing";

        // More swings, each once the foe's short invulnerability is over, until it falls.
        for (int swing = 0; swing < 6 && Cast<NEntity>(foeHandle.GetObject()) != nullptr && life->Health > 0.0f; ++swing) {
            ASSERT_TRUE(FramesUntil([&] { return Cast<NEntity>(foeHandle.GetObject()) == nullptr || life->RemInvTime <= 0.0f; }, 120));
            if (Cast<NEntity>(foeHandle.GetObject()) == nullptr) break;
            PutInFront(foe);
            Swing();
        }
        NEntity* const left = Cast<NEntity>(foeHandle.GetObject());
        EXPECT_TRUE(left == nullptr || life->Health <= 0.0f) << "the foe is beaten";
        EXPECT_TRUE(FramesUntil([&] { return LiveCoins() > coinsBefore; }, 60)) << "and leaves its coin in the world";
        Frames(90);
    }
}

// A soft block of the room's own tiles stands on the floor ahead of the hero; he walks up to it and swings:
// the block is gone, and where it stood a sparkle plays, built from its own definition, for a moment.
TEST_F(QuenorGameAttack, ASwingAtASoftBlockBreaksItAndLeavesASparkleWhereItStood) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    ASSERT_NO_FATAL_FAILURE(WalkAwayFromTheNarrator());
    World& world = game->world;
    struct {
        int32_t x, y;
    } const room{game->GetWorldComponent()->CurLoc.RoomX, game->GetWorldComponent()->CurLoc.RoomY};
    // A cell of the room's swatch that collides as a soft block.
    int32_t const heroColumn = static_cast<int32_t>(std::floor(HeroAt().x / 8.0f));
    int32_t floorRow = static_cast<int32_t>(std::floor(HeroAt().y / 8.0f));
    while (floorRow < 26 && world.GetTileTypeAt(room.x, room.y, heroColumn, floorRow, world.currentRect) == PM_XTT_None) ++floorRow;
    ASSERT_LT(floorRow, 26) << "the hero stands on a floor";
    int32_t const swatch = world.FindTile(room.x, room.y, heroColumn, floorRow, world.currentRect).swatch;
    ASSERT_GE(swatch, 0);
    WorldSwatch const& cells = world.swatches[static_cast<uint32_t>(swatch)];
    int32_t softColumn = -1, softRow = -1;
    for (int32_t c = 0; c < 64 && softColumn < 0; ++c) {
        for (int32_t r = 0; r < static_cast<int32_t>(cells.countA) && softColumn < 0; ++r) {
            if (cells.CollisionType(c, r) == PM_XTT_Soft) softColumn = c, softRow = r;
        }
    }
    ASSERT_GE(softColumn, 0) << "the land's tiles have a soft block";
    // The block: the 2 by 2 tiles two blocks away on the side with more of the room, resting on the floor
    // (half a block up when the floor row is odd, as blocks keep to even tiles).
    bool const right = heroColumn < 16;
    ASSERT_NO_FATAL_FAILURE(Face(right ? NFacingComponent::kRight : NFacingComponent::kLeft));
    SDL_Scancode const towards = right ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT;
    int32_t const blockX = (heroColumn & ~1) + (right ? 4 : -4);
    int32_t const blockY = (floorRow - 2) & ~1;
    for (int32_t dx = 0; dx < 2; ++dx) {
        for (int32_t dy = 0; dy < 2; ++dy) world.GetRoom(room.x, room.y).Tile(WorldRoom::kCollisionLayer, blockX + dx, blockY + dy) = WorldTile(softColumn, softRow, WorldTile::kPlain, swatch, 0);
    }
    world.rebuildRequested = true;
    Frames(2);
    ASSERT_EQ(world.GetTileTypeAt(room.x, room.y, blockX, blockY, world.currentRect), PM_XTT_Soft);

    // Up to the block, until it stops him.
    ASSERT_TRUE(test_support::PushKey(towards, true)) << SDL_GetError();
    float last = -1.0f;
    FramesUntil([&] {
        bool const still = HeroAt().x == last;
        last = HeroAt().x;
        return still;
    }, 120);
    ASSERT_TRUE(test_support::PushKey(towards, false)) << SDL_GetError();
    Frames(2);
    if (right) EXPECT_LT(HeroAt().x, static_cast<float>(blockX * 8)) << "the block stops him";
    else EXPECT_GT(HeroAt().x, static_cast<float>(blockX * 8 + 16)) << "the block stops him";

    auto const sparkle = [&]() -> NEntity* {
        for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
            NEntity* const e = game->gameEntities[i];
            NNameComponent const* const name = e->GetComponent<NNameComponent>();
            NDeleteComponent const* const deletion = e->GetComponent<NDeleteComponent>();
            if (name != nullptr && name->name == NHashedString("Subdued Sparkle") && (deletion == nullptr || !deletion->IsDead())) return e;
        }
        return nullptr;
    };
    EXPECT_EQ(sparkle(), nullptr);
    EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_E, true)) << SDL_GetError();
    StepFrame();
    EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_E, false)) << SDL_GetError();
    ASSERT_TRUE(FramesUntil([&] { return sparkle() != nullptr; }, 30)) << "the broken block sparkles";
    EXPECT_EQ(world.GetTileTypeAt(room.x, room.y, blockX, blockY, world.currentRect), PM_XTT_None) << "the block is gone";
    EXPECT_EQ(world.GetTileTypeAt(room.x, room.y, blockX + 1, blockY + 1, world.currentRect), PM_XTT_None);
    NVec3 const at = sparkle()->GetComponent<NSpatialComponent>()->Game_Curr.Position;
    EXPECT_EQ(at.x, static_cast<float>(blockX * 8 + 8)) << "at the block's centre";
    EXPECT_EQ(at.y, static_cast<float>(blockY * 8 + 8));
    EXPECT_TRUE(FramesUntil([&] { return sparkle() == nullptr; }, 60)) << "and is gone in a moment";
}

TEST_F(QuenorGameAttack, ASwingWithNothingInReachHurtsNoFoeBehindTheHero) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    ASSERT_NO_FATAL_FAILURE(WalkAwayFromTheNarrator());
    ASSERT_NO_FATAL_FAILURE(Face(NFacingComponent::kRight));
    NEntity* const foe = AddFoe();
    ASSERT_NE(foe, nullptr);
    NHealthComponent* const life = foe->GetComponent<NHealthComponent>();
    float const full = life->Health;
    // The foe stands behind the hero: a swing to the front passes it by.
    ASSERT_NO_FATAL_FAILURE(Face(NFacingComponent::kLeft));
    PutInFront(foe);
    ASSERT_NO_FATAL_FAILURE(Face(NFacingComponent::kRight));
    EXPECT_GT(Swing(), 0);
    EXPECT_EQ(life->Health, full) << "the blade strikes only on the side the hero faces";
}

// Every stance of the swing holds the blade out where that swing reaches and strikes what is there: the
// sword standing and crouching, the heavier axe, a swing in the air that follows the hero's jump, and,
// once the hero has learnt them, the thrusts up and down.
TEST_F(QuenorGameAttack, EveryStanceOfTheSwingStrikesWhereItReaches) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    ASSERT_NO_FATAL_FAILURE(WalkAwayFromTheNarrator());
    ASSERT_NO_FATAL_FAILURE(Face(NFacingComponent::kRight));
    struct Case {
        char const* what;
        char const* weapon;
        SDL_Scancode held;  // held through the swing; SDL_SCANCODE_UNKNOWN for none
        SDL_Scancode also;  // a second key held with it
        bool thrusts;       // the hero has learnt the thrusts
        float reach, height;  // of the weapon's point, from the hero's middle
        float damage;       // to a foe in reach; below 0: no foe (the hero leaves the ground)
    };
    constexpr SDL_Scancode kNone = SDL_SCANCODE_UNKNOWN;
    Case const cases[] = {
        {"sword standing", "Sword", kNone, kNone, false, 12.0f, -2.0f, 1.0f},
        {"sword crouching", "Sword", SDL_SCANCODE_DOWN, kNone, false, 12.0f, 5.0f, 1.0f},
        {"axe standing", "Axe", kNone, kNone, false, 12.0f, -2.0f, 2.0f},
        {"sword in the air", "Sword", SDL_SCANCODE_X, kNone, false, 12.0f, -2.0f, -1.0f},
        {"stab up", "Sword", SDL_SCANCODE_UP, kNone, true, 0.0f, -16.0f, -1.0f},
        {"thrust up in the air", "Sword", SDL_SCANCODE_X, SDL_SCANCODE_UP, true, 0.0f, -16.0f, -1.0f},
        {"thrust down in the air", "Sword", SDL_SCANCODE_X, SDL_SCANCODE_DOWN, true, 0.0f, 14.0f, -1.0f},
    };
    NDataComponent* const data = Hero()->GetComponent<NDataComponent>();
    EquipmentComponent* const equipment = Hero()->GetComponent<EquipmentComponent>();
    ASSERT_NE(equipment, nullptr);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        if (!equipment->IsEquipped(NString(c.weapon), nullptr)) equipment->Equip(NString(c.weapon));
        ASSERT_TRUE(equipment->IsEquipped(NString(c.weapon), nullptr));
        NEntity* foe = nullptr;
        NHealthComponent* life = nullptr;
        if (c.damage >= 0.0f) {
            foe = AddFoe();
            ASSERT_NE(foe, nullptr);
            life = foe->GetComponent<NHealthComponent>();
            life->SetMaxHealth(10.0f);
            life->SetHealth(10.0f);
        }
        data->CreateDatum(NHashedString("CanDoDirStab"));
        data->SetDatum(NHashedString("CanDoDirStab"), GenericData(c.thrusts));
        for (SDL_Scancode key : {c.held, c.also}) {
            if (key != kNone) ASSERT_TRUE(test_support::PushKey(key, true)) << SDL_GetError();
        }
        if (c.held != kNone) Frames(c.held == SDL_SCANCODE_X ? 3 : 6);
        if (foe != nullptr) PutInFront(foe);
        EXPECT_GT(Swing(c.height, c.reach), 0);
        for (SDL_Scancode key : {c.held, c.also}) {
            if (key != kNone) ASSERT_TRUE(test_support::PushKey(key, false)) << SDL_GetError();
        }
        if (foe != nullptr) {
            EXPECT_EQ(life->Health, 10.0f - c.damage) << "the weapon's blow, once";
            foe->GetComponent<NDeleteComponent>()->MarkDeleted(false);
        }
        EXPECT_EQ(Blade(), nullptr);
        Frames(60);  // down again, and out of the crouch
    }
}

// Daggers taken in hand give the hero ten to throw; each press of the secondary weapon key throws one the
// way he faces, and it strikes the foe it meets once.
TEST_F(QuenorGameAttack, ThrownDaggersFlyTheWayTheHeroFacesAndStrikeTheFoeTheyMeet) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    ASSERT_NO_FATAL_FAILURE(WalkAwayFromTheNarrator());
    EquipmentComponent* const equipment = Hero()->GetComponent<EquipmentComponent>();
    ASSERT_NE(equipment, nullptr);
    ASSERT_EQ(Datum("Ammo"), 0);
    equipment->Equip(NString("Dagger"));
    ASSERT_EQ(Datum("Ammo"), 10) << "the daggers come with ten to throw";

    int ammo = 10;
    for (int facing : {NFacingComponent::kRight, NFacingComponent::kLeft}) {
        SCOPED_TRACE(facing == NFacingComponent::kLeft ? "facing left" : "facing right");
        ASSERT_NO_FATAL_FAILURE(Face(facing));
        float const side = facing == NFacingComponent::kLeft ? -1.0f : 1.0f;
        NEntity* const foe = AddFoe();
        ASSERT_NE(foe, nullptr);
        NHandle const foeHandle = foe->GetHandle();
        NHealthComponent* const life = foe->GetComponent<NHealthComponent>();
        life->SetMaxHealth(10.0f);
        life->SetHealth(10.0f);
        float const from = HeroAt().x;
        ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_C, true)) << SDL_GetError();
        StepFrame();
        ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_C, false)) << SDL_GetError();
        ASSERT_TRUE(FramesUntil([&] { return !Thrown().empty(); }, 60)) << "a dagger leaves the hero's hand";
        EXPECT_EQ(Datum("Ammo"), --ammo) << "a throw takes one";
        NEntity* const dagger = Thrown()[0];
        NHandle const daggerHandle = dagger->GetHandle();
        float const released = dagger->GetComponent<NSpatialComponent>()->Game_Curr.Position.x;
        EXPECT_GT((released - from) * side, 0.0f) << "it leaves on the side the hero faces";
        Frames(6);
        ASSERT_NE(Cast<NEntity>(daggerHandle.GetObject()), nullptr);
        float const flown = dagger->GetComponent<NSpatialComponent>()->Game_Curr.Position.x;
        EXPECT_GT((flown - released) * side, 10.0f) << "and flies that way";

        // A foe standing further along its way is struck once as it passes.
        PutAt(foe, flown + side * 30.0f);
        ASSERT_TRUE(FramesUntil([&] { return life->Health < 10.0f; }, 40)) << "the dagger reaches the foe";
        Frames(40);
        EXPECT_EQ(life->Health, 9.0f) << "one blow per dagger";
        EXPECT_EQ(Cast<NEntity>(daggerHandle.GetObject()), nullptr) << "a thrown dagger does not stay in the room";
        if (Cast<NEntity>(foeHandle.GetObject()) != nullptr) foe->GetComponent<NDeleteComponent>()->MarkDeleted(false);
    }
}

// Bombs bought in a bag of three: the Bomb key lobs one ahead of the hero; it lands, and a second after the
// throw it bursts, striking a foe beside it once for two points and throwing it away, and is gone. A
// crouching hero sets one down at his feet instead.
TEST_F(QuenorGameAttack, AThrownBombBurstsBesideAFoeAndStrikesItOnce) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    ASSERT_NO_FATAL_FAILURE(WalkAwayFromTheNarrator());
    ASSERT_NO_FATAL_FAILURE(Face(NFacingComponent::kRight));
    EquipmentComponent* const equipment = Hero()->GetComponent<EquipmentComponent>();
    ASSERT_NE(equipment, nullptr);
    ASSERT_EQ(Datum("Bombs"), 0);
    equipment->Equip(NString("Bombs"));
    ASSERT_EQ(Datum("Bombs"), 3) << "a bag holds three";

    auto bombs = [&] {
        std::vector<NEntity*> found;
        for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
            NEntity* const e = game->gameEntities[i];
            NNameComponent* const name = e->GetComponent<NNameComponent>();
            NDeleteComponent* const deletion = e->GetComponent<NDeleteComponent>();
            bool const isBomb = e->defFiles.count > 0 && e->defFiles[0] == NHashedString("QK_Bomb.ndd");
            if (isBomb && name == nullptr && (deletion == nullptr || !deletion->IsDead())) found.push_back(e);
        }
        return found;
    };
    float const from = HeroAt().x;
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_Q, true)) << SDL_GetError();
    StepFrame();
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_Q, false)) << SDL_GetError();
    ASSERT_TRUE(FramesUntil([&] { return !bombs().empty(); }, 60)) << "a bomb leaves the hero's hand";
    EXPECT_EQ(Datum("Bombs"), 2) << "a throw takes one";
    NEntity* const bomb = bombs()[0];
    NHandle const bombHandle = bomb->GetHandle();
    NSpatialComponent* const bombAt = bomb->GetComponent<NSpatialComponent>();
    Frames(30);  // half a second: landed
    ASSERT_NE(Cast<NEntity>(bombHandle.GetObject()), nullptr) << "the fuse still burns";
    EXPECT_GT(bombAt->Game_Curr.Position.x, from + 8.0f) << "lobbed ahead of the hero";
    EXPECT_NEAR(bombAt->Game_Curr.Velocity.y, 0.0f, 1.0f) << "and resting on the floor";
    Frames(20);  // the fuse nearly burnt down
    ASSERT_NE(Cast<NEntity>(bombHandle.GetObject()), nullptr);

    NEntity* const foe = AddFoe();
    ASSERT_NE(foe, nullptr);
    NHealthComponent* const life = foe->GetComponent<NHealthComponent>();
    life->SetMaxHealth(10.0f);
    life->SetHealth(10.0f);
    // Beside it on the far side from the hero (who stands out of its reach), so the burst throws it away.
    float const bombX = bombAt->Game_Curr.Position.x;
    PutAt(foe, bombX + 8.0f);
    NSpatialComponent* const at = foe->GetComponent<NSpatialComponent>();
    float const heroHealth = Hero()->GetComponent<NHealthComponent>()->Health;
    ASSERT_TRUE(FramesUntil([&] { return life->Health < 10.0f; }, 30)) << "the bomb bursts";
    Frames(40);
    EXPECT_EQ(life->Health, 8.0f) << "one blow of two points";
    EXPECT_GT(at->Game_Curr.Position.x, bombX + 8.0f) << "thrown away from the burst";
    EXPECT_EQ(Cast<NEntity>(bombHandle.GetObject()), nullptr) << "the burst bomb is gone";
    EXPECT_EQ(Hero()->GetComponent<NHealthComponent>()->Health, heroHealth) << "the hero, out of its reach, is unhurt";

    // Crouching, the Bomb key sets one down at the hero's feet.
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_DOWN, true)) << SDL_GetError();
    Frames(6);
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_Q, true)) << SDL_GetError();
    StepFrame();
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_Q, false)) << SDL_GetError();
    ASSERT_TRUE(FramesUntil([&] { return !bombs().empty(); }, 60)) << "a bomb is set down";
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_DOWN, false)) << SDL_GetError();
    EXPECT_EQ(Datum("Bombs"), 1);
    Frames(20);
    ASSERT_FALSE(bombs().empty());
    EXPECT_NEAR(bombs()[0]->GetComponent<NSpatialComponent>()->Game_Curr.Position.x, HeroAt().x, 8.0f) << "at the hero's feet";
}

}  // namespace
