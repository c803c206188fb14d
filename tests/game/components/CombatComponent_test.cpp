// The combat component: its attack states as the swings play out over time, its targets, its saved
// state, and a weapon's hits resolved between built entities: the direction and strength of the push,
// shields, allegiance, one blow per contact, and the wielder's recoil and bounce.

#include <gtest/gtest.h>

#include <string>

#include "CombatComponent.h"
#include "NAnimComponent.h"
#include "NBasingComponent.h"
#include "NDataComponent.h"
#include "NHealthComponent.h"
#include "NPhysicsComponent.h"
#include "NSerialDataPackage.h"
#include "NSpatialComponent.h"
#include "engine/entity/EntityTestSupport.h"

namespace {

// Checks the combat component by building small entities from XML text and calling the component
// straight, with no game loop running. The fixture turns each XML string into a definition and an
// entity; its helpers pose a wielder, a sword based on it and an enemy so that their boxes overlap
// around x = 100. A test then advances an animation or resolves hits by hand, and reads the
// outcome from the other components: health, shield and knockback on the struck entity, recoil and
// velocity on the wielder. Entities must be posed and linked before hits are resolved, since the
// results depend on position, facing and the basing links.
NDefinedComponent* CreateCombat(NEntity* entity, NHashedString word) {
    // A word other than "Combat" gets null, so this creator adds nothing for the blocks it does
    // not know.
    return word == NHashedString("Combat") ? entity->TryAddComponent<CombatComponent>() : nullptr;
}

class Combat : public EntityTest::Fixture {
protected:
    void SetUp() override {
        EntityTest::Fixture::SetUp();
        RegisterComponentCreator(&CreateCombat);
    }
    // Each call registers its XML under a fresh name (combat0.ndd, combat1.ndd and so on), so two
    // entities in one test never share a definition. Pass a GUID when a save has to name the
    // entity.
    NEntity* Make(std::string const& xml, unsigned int guid = kNoGUID) {
        std::string const name = "combat" + std::to_string(count++) + ".ndd";
        EntityTest::AddDefinition(name.c_str(), xml.c_str());
        return NEntityFactory::BuildEntity(EntityTest::Defs({name.c_str()}), NHashedString("NEntity"), NHandle(), guid);
    }
    // The extents are half sizes: a box at x = 100 spans 96 to 104, and one at 104 spans 100 to
    // 108, so the two overlap by 4.
    static std::string Box(float x, float y) {
        return "<Spatial><Position><Vector X=\"" + std::to_string(x) + "\" Y=\"" + std::to_string(y) +
               "\"/></Position></Spatial><Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"4\" Y=\"4\"/>"
               "</Extents></Primitive></Collision>";
    }
    // The player holding a sword at (100, 100): the sword is based on the wielder as a carried weapon is.
    NEntity* Wielder() {
        // The wielder stands at x = 92, left of the sword, and has no collision block of its own
        // for the sword to meet. The jump constants matter to the down-thrust bounce, and the two
        // swings outrank Idle by priority.
        return Make("<Allegiance Name=\"Player\"/><Health Max=\"10\" Default=\"10\" InvTime=\"0\"/><Basing/><Combat/>"
                    "<Anim><Sequence Name=\"Idle\"/><Sequence Name=\"DownThrust\" Duration=\"1\" Priority=\"2\"/>"
                    "<Sequence Name=\"AttackHigh\" Duration=\"1\" Priority=\"2\"/></Anim>"
                    "<Physics><Constants Default=\"true\" JumpTime=\"0.5\"><Jump Height=\"32\"/></Constants></Physics>"
                    "<Spatial><Position><Vector X=\"92\" Y=\"100\"/></Position></Spatial>");
    }
    // An empty facing string leaves the sword without a facing block, which makes the push depend
    // on where the other entity stands.
    NEntity* Sword(NEntity* wielder, char const* facing, std::string const& stats = "Damage=\"2\" Knockback=\"100\" Falloff=\"3\"") {
        NEntity* const sword = Make("<Combat Role=\"Weapon\" " + stats + "/><Attachment/><Basing/>" + facing + Box(100, 100));
        if (wielder != nullptr) {
            // The basing link is set from both ends by hand: the sword finds its wielder through
            // the parent, and the wielder lists the sword among its children.
            sword->GetComponent<NBasingComponent>()->BaseParent = wielder;
            wielder->GetComponent<NBasingComponent>()->BasedChildren.push(sword);
        }
        return sword;
    }
    // An empty health string builds an entity without a health component, which serves as a wall.
    NEntity* Enemy(char const* allegiance, std::string const& health, float x) {
        return Make(std::string("<Allegiance Name=\"") + allegiance + "\"/>" + health + Box(x, 100));
    }
    // GoogleTest makes a new fixture object for each test, so the numbering starts again at 0
    // every time.
    int count = 0;
};

TEST_F(Combat, AttackStatesFollowTheSwingsAsTheyPlayOut) {
    NEntity* const fighter = Make("<Combat/><Anim><Sequence Name=\"Idle\"/><Sequence Name=\"AttackHighWindup\" Duration=\"0.2\" Priority=\"1\"/>"
                                  "<Sequence Name=\"AttackHighCooldown\" Duration=\"0.3\" Priority=\"1\"/>"
                                  "<Sequence Name=\"UpThrust\" Duration=\"0.5\" Priority=\"1\"/></Anim>");
    CombatComponent* const combat = fighter->GetComponent<CombatComponent>();
    NAnimComponent* const anim = fighter->GetComponent<NAnimComponent>();
    ASSERT_NE(combat, nullptr);
    EXPECT_FALSE(combat->IsAttacking());
    anim->Play(NHashedString("AttackHighWindup"), true, -1.0f);
    struct Step {
        float at;
        bool attacking, cooldown;
    };
    // The wind-up plays 0.2 s, then the recovery 0.3 s, stepped at 0.05 s.
    Step const steps[] = {{0.05f, true, false}, {0.15f, true, false}, {0.25f, false, true}, {0.45f, false, true}, {0.6f, false, false}};
    float now = 0.0f;
    for (Step const& s : steps) {
        // The small tolerance absorbs the rounding of repeated 0.05 additions; without it a sum
        // just short of the target would cause one step too many.
        while (now < s.at - 1e-4f) {
            anim->UpdateSequences(0.05f);
            now += 0.05f;
            // The recovery is started by hand once the wind-up has run out, at about 0.2 s. The
            // narrow time window keeps it from starting again after it ends near 0.5 s, when the
            // wind-up is still not playing and the last row expects neither state.
            if (!anim->IsPlaying(NHashedString("AttackHighWindup")) && now > 0.19f && now < 0.21f) anim->Play(NHashedString("AttackHighCooldown"), true, -1.0f);
        }
        EXPECT_EQ(combat->IsAttacking(), s.attacking) << s.at;
        EXPECT_EQ(combat->IsInAttackCooldown(), s.cooldown) << s.at;
    }
    anim->Play(NHashedString("UpThrust"), true, -1.0f);
    EXPECT_TRUE(combat->IsAttacking());
    EXPECT_TRUE(combat->IsThrusting());
    EXPECT_TRUE(combat->IsUpThrusting());
    EXPECT_FALSE(combat->IsDownThrusting());
    // Without an animation there is no swing.
    EXPECT_FALSE(Make("<Combat/>")->GetComponent<CombatComponent>()->IsAttacking());
}

TEST_F(Combat, TheDefaultTargetIsTheFirstLiveHandleOfTheHighestBucket) {
    NEntity* const hud = Make("<Combat/>");
    CombatComponent* const combat = hud->GetComponent<CombatComponent>();
    NEntity* const boss = Make("<Spatial/>");
    NEntity* const minion = Make("<Spatial/>");
    NEntity* const second = Make("<Spatial/>");
    combat->AddDefTarget(minion->GetHandle(), 1.0f);
    // The boss and the second entity share the bucket of priority 5, the boss first; the minion is
    // alone in the bucket of priority 1.
    combat->AddDefTarget(boss->GetHandle(), 5.0f);
    combat->AddDefTarget(second->GetHandle(), 5.0f);
    EXPECT_EQ(combat->GetTargetEnemy().GetObject(), boss);
    NEntityFactory::DestroyEntity(boss);
    // Until the next fixed step prunes it, the dead first handle hides its bucket.
    EXPECT_EQ(combat->GetTargetEnemy().GetObject(), minion);
    // The fixed step drops the dead handle, so the second entity becomes the first of bucket 5 and
    // is preferred to the minion again.
    combat->Tick(kTickGroupFixedStep, 1.0f / 60.0f);
    EXPECT_EQ(combat->GetTargetEnemy().GetObject(), second);
    // A target set explicitly wins over the defaults, even though bucket 5 still holds a live
    // entity of higher priority than the minion.
    combat->SetTargetEnemy(minion->GetHandle());
    EXPECT_EQ(combat->GetTargetEnemy().GetObject(), minion);
}

TEST_F(Combat, DefinitionsAndSavesKeepStatsAndLiveTargetsOnly) {
    // The first row shows the defaults, a falloff of 1 and the unknown damage type, and a role
    // recognised whatever its letter case. The second shows that another role is no weapon and
    // that "Fire" matches "fire".
    struct Case {
        char const* block;
        bool weapon;
        float falloff;
        char const* type;
    } const cases[] = {
        {"<Combat Role=\"wEaPoN\"/>", true, 1.0f, "DAMAGE_TYPE_UNKNOWN"},
        {"<Combat Role=\"shield\" Falloff=\"4\" Type=\"Fire\"/>", false, 4.0f, "fire"},
    };
    for (Case const& c : cases) {
        CombatComponent* const combat = Make(c.block)->GetComponent<CombatComponent>();
        EXPECT_EQ(combat->bIsWeapon, c.weapon) << c.block;
        EXPECT_EQ(combat->falloff, c.falloff) << c.block;
        EXPECT_EQ(combat->type, NHashedString(c.type)) << c.block;
    }
    NEntity* const target = Make("<Spatial/>", 0x1234);
    NEntity* const gone = Make("<Spatial/>", 0x5678);
    CombatComponent* const combat = Make("<Combat/>")->GetComponent<CombatComponent>();
    combat->AddDefTarget(target->GetHandle(), 2.5f);
    combat->AddDefTarget(gone->GetHandle(), 7.0f);
    // The destroyed target had the higher priority, and no tick runs before the save, so leaving
    // it out is the work of the save itself and not of the pruning step.
    NEntityFactory::DestroyEntity(gone);
    NDefFileNode block;
    combat->WriteSerialData(block);
    NDefFileNode const* const list = block.GetChildByName(NHashedString("DefTargets"));
    ASSERT_EQ(list->children.count, 1u);
    // Targets are saved by GUID as eight hexadecimal digits padded with zeros, so 0x1234 becomes
    // 00001234.
    EXPECT_EQ(list->children[0].GetKeyValue(NHashedString("TargetGUID")), "00001234");
    CombatComponent* const restored = Make("<Combat/>")->GetComponent<CombatComponent>();
    // Reading the block into another component turns the GUID back into a handle to the entity
    // that is still alive.
    restored->ReadDefinition(block, true);
    EXPECT_EQ(restored->GetDefaultTarget().GetObject(), target);
    // With its only target gone, a save names none.
    NEntityFactory::DestroyEntity(target);
    NDefFileNode empty;
    restored->WriteSerialData(empty);
    EXPECT_TRUE(empty.GetChildByName(NHashedString("DefTargets"))->dummy);
}

TEST_F(Combat, AWeaponStrikesByFacingShieldAndAllegianceAndTheWielderAnswersForIt) {
    // Damage 2 takes health from 10 to 8, or a shield from 5 to 3 with health untouched, though
    // the push of 100 still applies. Without a facing the side is measured from the sword at 100,
    // not from the wielder at 92: an entity at 97 is pushed left. A blow that hurts nobody sends
    // the wielder back against its facing, -32 when facing right and 32 when facing left.
    struct Case {
        char const* name;
        char const* facing;        // the sword's facing block
        char const* allegiance;    // the other's
        char const* health;        // the other's health block
        float otherX;
        float health_after, shield_after;
        float pushed;              // the other's knockback speed
        float recoil;              // the wielder's
    } const cases[] = {
        {"facing right", "<Facing Facing=\"right\"/>", "Enemy", "<Health Max=\"10\" Default=\"10\" InvTime=\"0\"/>", 104, 8, 0, 100, 0},
        {"facing left", "<Facing Facing=\"left\"/>", "Enemy", "<Health Max=\"10\" Default=\"10\" InvTime=\"0\"/>", 104, 8, 0, -100, 0},
        {"no facing, other to the left", "", "Enemy", "<Health Max=\"10\" Default=\"10\" InvTime=\"0\"/>", 97, 8, 0, -100, 0},
        {"no facing, other to the right", "", "Enemy", "<Health Max=\"10\" Default=\"10\" InvTime=\"0\"/>", 103, 8, 0, 100, 0},
        {"a friend is not hurt and the wielder recoils", "<Facing Facing=\"right\"/>", "Player", "<Health Max=\"10\" Default=\"10\"/>", 104, 10, 0,
         0, -32},
        {"the shield takes the blow first", "<Facing Facing=\"right\"/>", "Enemy", "<Health Max=\"10\" Default=\"10\" InvTime=\"0\"/>", 104, 10, 3,
         100, 0},
        {"a wall without health makes the wielder recoil", "<Facing Facing=\"left\"/>", "Enemy", "", 104, 0, 0, 0, 32},
    };
    for (Case const& c : cases) {
        NEntity* const wielder = Wielder();
        NEntity* const sword = Sword(wielder, c.facing);
        NEntity* const other = Enemy(c.allegiance, c.health, c.otherX);
        NHealthComponent* const health = other->GetComponent<NHealthComponent>();
        // A row that expects some shield left is the sign to grant 5 beforehand; the other rows
        // start with none.
        if (health != nullptr && c.shield_after > 0) health->SetShield(5.0f);
        sword->GetComponent<CombatComponent>()->ResolveHits(NVec3());
        // The wall row has no health component, so its zeros for the other entity go unread and
        // the wielder's recoil alone is checked.
        if (health != nullptr) {
            EXPECT_EQ(health->Health, c.health_after) << c.name;
            EXPECT_EQ(health->Shield, c.shield_after) << c.name;
            EXPECT_EQ(health->KnockbackSpeed, c.pushed) << c.name;
        }
        EXPECT_EQ(wielder->GetComponent<NHealthComponent>()->KnockbackSpeed, c.recoil) << c.name;
        // Every row poses its entities at the same spot, so they are destroyed here lest the next
        // sword meet this row's boxes.
        NEntityFactory::DestroyEntity(sword);
        NEntityFactory::DestroyEntity(other);
        NEntityFactory::DestroyEntity(wielder);
    }
}

TEST_F(Combat, AContactIsStruckOnceUntilTheWeaponLeavesIt) {
    NEntity* const sword = Sword(Wielder(), "<Facing Facing=\"right\"/>", "Damage=\"1\"");
    NEntity* const enemy = Enemy("Enemy", "<Health Max=\"10\" Default=\"10\" InvTime=\"0\"/>", 104);
    CombatComponent* const combat = sword->GetComponent<CombatComponent>();
    NHealthComponent* const health = enemy->GetComponent<NHealthComponent>();
    // InvTime is 0, so invulnerability cannot explain the single loss: three calls in one unbroken
    // contact cost 1 point, from 10 to 9.
    for (int step = 0; step < 3; ++step) combat->ResolveHits(NVec3());
    EXPECT_EQ(health->Health, 9.0f);
    NSpatialComponent* const spatial = sword->GetComponent<NSpatialComponent>();
    spatial->Game_Curr.Position.x = 200.0f;
    // Resolving hits while the boxes are apart, 196 to 204 against 100 to 108, is what empties the
    // list of struck contacts. The return to x = 100 then counts as a new contact and costs
    // another point.
    combat->ResolveHits(NVec3());
    EXPECT_TRUE(combat->hitInterfaces.count == 0);
    spatial->Game_Curr.Position.x = 100.0f;
    combat->ResolveHits(NVec3());
    EXPECT_EQ(health->Health, 8.0f);
}

TEST_F(Combat, ADownThrustBouncesOffWhatItHitsAndAnUpThrustStops) {
    // Both rows share the facing, the pose and a downward speed of 40, so the wielder's playing
    // swing makes the difference. The down thrust replaces that speed with -128, upward, which
    // equals 2 x 32 / 0.5 from the jump height and time; the high attack leaves 40 as it was.
    struct Case {
        char const* swing;
        float vy;
    } const cases[] = {{"DownThrust", -128.0f}, {"AttackHigh", 40.0f}};
    for (Case const& c : cases) {
        NEntity* const wielder = Wielder();
        NEntity* const sword = Sword(wielder, "<Facing Facing=\"down\"/>");
        NEntity* const enemy = Enemy("Enemy", "<Health Max=\"10\" Default=\"10\" InvTime=\"0\"/>", 100);
        wielder->GetComponent<NAnimComponent>()->Play(NHashedString(c.swing), true, -1.0f);
        wielder->GetComponent<NSpatialComponent>()->Game_Curr.Velocity.y = 40.0f;
        sword->GetComponent<CombatComponent>()->ResolveHits(NVec3());
        EXPECT_FLOAT_EQ(wielder->GetComponent<NSpatialComponent>()->Game_Curr.Velocity.y, c.vy) << c.swing;
        // The bounce does not replace the blow: both swings deal the sword's 2 damage.
        EXPECT_EQ(enemy->GetComponent<NHealthComponent>()->Health, 8.0f) << c.swing;
        NEntityFactory::DestroyEntity(sword);
        NEntityFactory::DestroyEntity(enemy);
        NEntityFactory::DestroyEntity(wielder);
    }
}

}  // namespace
