// Facing, allegiance and collect: the properties other systems ask of an entity, read, saved and
// restored as the definitions and saves give them.
#include "NFacingComponent.h"

#include "engine/entity/EntityTestSupport.h"
#include "NAllegianceComponent.h"
#include "NCollectComponent.h"
#include "NDeleteComponent.h"
#include "NSpatialComponent.h"

using namespace EntityTest;

namespace {

class FacingTest : public Fixture {
protected:
    // Registers the text under the given name and builds an entity from that one file. No GUID is
    // passed in, so an entity has one only if its definition carries a GUID element.
    NEntity* Make(char const* name, char const* xml) {
        AddDefinition(name, xml);
        return NEntityFactory::BuildEntity(Defs({name}), NHashedString("NEntity"), NHandle(), kNoGUID);
    }
    // Returns the first element by value because the parsed file is local and gone after the
    // return. The text must contain at least one element, as the index is not checked.
    static NDefFileNode Node(char const* xml) {
        NDefFile file;
        file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
        return file.children[0];
    }
};

TEST_F(FacingTest, DirectionsScalesAndFlips) {
    // The x scale is -1 exactly when the facing is flipped. Only left and right can flip: art
    // drawn facing right flips for left, and SourceFacesLeft reverses that, so right with
    // SourceFacesLeft gives -1. Up and down keep a scale of 1. The y axis grows downward, so up is
    // -1. Words match in any letter case.
    struct Case {
        char const* xml;
        int facing;
        float dx, dy, sx;
        bool flipped;
        int opposite;
    } const cases[] = {
        {"<Facing Facing=\"LEFT\"/>", NFacingComponent::kLeft, -1, 0, -1, true, NFacingComponent::kRight},
        {"<Facing Facing=\"right\"/>", NFacingComponent::kRight, 1, 0, 1, false, NFacingComponent::kLeft},
        {"<Facing Facing=\"right\" SourceFacesLeft=\"true\"/>", NFacingComponent::kRight, 1, 0, -1, true, NFacingComponent::kLeft},
        {"<Facing Facing=\"left\" SourceFacesLeft=\"true\"/>", NFacingComponent::kLeft, -1, 0, 1, false, NFacingComponent::kRight},
        {"<Facing Facing=\"up\" SourceFacesLeft=\"true\"/>", NFacingComponent::kUp, 0, -1, 1, false, NFacingComponent::kDown},
        {"<Facing Facing=\"Down\"/>", NFacingComponent::kDown, 0, 1, 1, false, NFacingComponent::kUp},
        {"<Facing Facing=\"sideways\"/>", NFacingComponent::kNone, 0, 0, 1, false, NFacingComponent::kNone},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.xml);
        // A new component for each row, because an unknown word keeps the earlier facing;
        // "sideways" gives none only because nothing was set before it.
        NFacingComponent facing;
        facing.ReadDefinition(Node(c.xml), false);
        EXPECT_EQ(facing.facing, c.facing);
        EXPECT_EQ(facing.GetFacingDirection().x, c.dx);
        EXPECT_EQ(facing.GetFacingDirection().y, c.dy);
        EXPECT_EQ(facing.GetFacingScale().x, c.sx);
        EXPECT_EQ(facing.GetFacingScale().y, 1.0f);
        EXPECT_EQ(facing.IsFlipped(), c.flipped);
        EXPECT_EQ(facing.GetOppositeFacing(), c.opposite);
    }
    // An unknown word leaves an earlier facing as it was.
    NFacingComponent facing;
    facing.ReadDefinition(Node("<Facing Facing=\"up\"/>"), false);
    facing.ReadDefinition(Node("<Facing Facing=\"north\"/>"), false);
    EXPECT_EQ(facing.facing, NFacingComponent::kUp);
}

TEST_F(FacingTest, FacingIsSavedAsThePlainKeyAndNoneSavesNothing) {
    // The Facing element has no key, so the component starts at none and there is no value to save
    // when the entity is destroyed.
    NEntity* entity = Make("walker.ndd", "<GUID GUID=\"70\"/><Facing/>");
    ASSERT_NE(entity, nullptr);
    NEntityFactory::DestroyEntity(entity);
    bool found = false;
    EXPECT_NE(NSerialResource::GetInstance()->GetPackage(0x70, &found, NHashedString()).GetChildByName(NHashedString("Facing"))->dummy, 0u);
    // Same definition and GUID again, so whatever was stored for 0x70 is applied to the new
    // entity; here that leaves the facing at none.
    entity = NEntityFactory::BuildEntity(Defs({"walker.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->GetComponent<NFacingComponent>()->facing, NFacingComponent::kNone);
    entity->GetComponent<NFacingComponent>()->facing = NFacingComponent::kDown;
    NEntityFactory::DestroyEntity(entity);
    NDefFileNode const* const block =
        NSerialResource::GetInstance()->GetPackage(0x70, &found, NHashedString()).GetChildByName(NHashedString("Facing"));
    // Saved as the lower-case word under the same key that a definition uses.
    EXPECT_EQ(block->GetKeyValue(NHashedString("Facing")), NString("down"));
    entity = NEntityFactory::BuildEntity(Defs({"walker.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(entity, nullptr);
    // The definition still names no direction, so down can only have come from the save.
    EXPECT_EQ(entity->GetComponent<NFacingComponent>()->facing, NFacingComponent::kDown);
}

// FaceToward compares x positions only. It chooses right when the target's x is greater than its
// own and left otherwise, and it changes nothing when the target has no spatial component.
TEST_F(FacingTest, FaceTowardNeedsBothPlaces) {
    NEntity* const me = Make("me.ndd", "<Facing Facing=\"up\"/><Spatial/>");
    NEntity* const east = Make("east.ndd", "<Spatial/>");
    NEntity* const nowhere = Make("nowhere.ndd", "<Name Name=\"Ghost\"/>");
    NFacingComponent* const facing = me->GetComponent<NFacingComponent>();
    facing->FaceToward(nowhere->GetHandle());
    EXPECT_EQ(facing->facing, NFacingComponent::kUp);
    // This entity stays at x 0, so 5 is greater and the result is right.
    east->GetComponent<NSpatialComponent>()->Game_Curr.Position.x = 5.0f;
    facing->FaceToward(east->GetHandle());
    EXPECT_EQ(facing->facing, NFacingComponent::kRight);
    east->GetComponent<NSpatialComponent>()->Game_Curr.Position.x = 0.0f;  // not greater: left
    facing->FaceToward(east->GetHandle());
    EXPECT_EQ(facing->facing, NFacingComponent::kLeft);
}

// The one uneven pair is player and passive: row 1, column 4 is 0, so the player does not count a
// passive side as an enemy, while row 4, column 1 is 1, so the passive side is hostile to the
// player. Callers must therefore ask from the correct side.
TEST_F(FacingTest, AllegianceTableIsNotSymmetric) {
    // Row: this side, column: the other; 1 hostile.
    int const expected[5][5] = {{0, 1, 1, 1, 1}, {1, 0, 1, 1, 0}, {1, 1, 0, 1, 0}, {1, 1, 1, 0, 1}, {1, 1, 0, 1, 0}};
    NAllegianceComponent sides[5];
    for (int i = 0; i < 5; ++i) sides[i].allegiance = i;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            SCOPED_TRACE(testing::Message() << i << " against " << j);
            EXPECT_EQ(sides[i].IsEnemyOf(&sides[j]), expected[i][j] != 0);
            // For valid sides, friend is the exact opposite of enemy, so every pair is one or the
            // other.
            EXPECT_EQ(sides[i].IsFriendOf(&sides[j]), expected[i][j] == 0);
        }
    }
    // With no other component to compare, the answer is friend rather than enemy.
    EXPECT_FALSE(sides[1].IsEnemyOf(nullptr));
    EXPECT_TRUE(sides[1].IsFriendOf(nullptr));
    NAllegianceComponent damaged;
    damaged.allegiance = 77;  // from a damaged save: hostile to nobody, and no read outside the table
    EXPECT_FALSE(damaged.IsEnemyOf(&sides[1]));
    // The bad number is tried as the column as well as the row, since either index could leave the
    // table.
    EXPECT_FALSE(sides[1].IsEnemyOf(&damaged));
}

TEST_F(FacingTest, AllegianceNamesAndItsSavedNumber) {
    // Names match in any letter case, and "Passive" and "PassiveEnemy" both mean side 4. An
    // unknown name such as "Alien" leaves the side unchanged, which is why the loop sets enemy (2)
    // again before each row.
    struct Case {
        char const* name;
        int side;
    } const cases[] = {{"none", 0}, {"PLAYER", 1}, {"Enemy", 2}, {"environmental", 3}, {"Passive", 4}, {"PassiveEnemy", 4}, {"Alien", 2}};
    NAllegianceComponent component;
    component.allegiance = NAllegianceComponent::kEnemy;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        component.allegiance = NAllegianceComponent::kEnemy;
        component.SetAllegiance(NHashedString(c.name));
        EXPECT_EQ(component.allegiance, c.side);
    }
    NEntity* entity = Make("passive.ndd", "<GUID GUID=\"71\"/><Allegiance Name=\"PassiveEnemy\"/>");
    ASSERT_NE(entity, nullptr);
    NEntityFactory::DestroyEntity(entity);
    bool found = false;
    NDefFileNode const* const block =
        NSerialResource::GetInstance()->GetPackage(0x71, &found, NHashedString()).GetChildByName(NHashedString("Allegiance"));
    // The side is saved as its number, not its name, inside a child node called EZNode.
    // Renumbering the sides would change the meaning of existing saves.
    EXPECT_EQ(block->GetChildByName(NHashedString("EZNode"))->GetKeyValue(NHashedString("MyAllegiance")), NString("4"));
    NAllegianceComponent restored;
    // Passing true reads the node as saved data, so the number 4 in the child is used instead of a
    // Name key.
    restored.ReadDefinition(*block, true);
    EXPECT_EQ(restored.allegiance, NAllegianceComponent::kPassive);
}

// Collect takes the collectable first and the collector second. On success it marks the first
// entity dead and permanently deleted and leaves the collector alone.
TEST_F(FacingTest, CollectablesTouchingCollectorsAreDeletedForGood) {
    NEntity* const gem = Make("gem.ndd", "<Collect Role=\"collectable\"/><Delete/>");
    NEntity* const hero = Make("hero.ndd", "<Collect Role=\"Collector\"/><Delete/>");
    // Two Collect elements in one definition add up, giving the entity both roles.
    NEntity* const both1 = Make("both1.ndd", "<Collect Role=\"collectable\"/><Collect Role=\"collector\"/><Delete/>");
    NEntity* const both2 = Make("both2.ndd", "<Collect Role=\"collectable\"/><Collect Role=\"collector\"/><Delete/>");
    NEntity* const ghost = Make("ghost.ndd", "<Collect Role=\"collectable\"/>");  // no delete component
    EXPECT_FALSE(NCollectComponent::Collect(hero, gem));  // the wrong order does nothing
    EXPECT_FALSE(gem->GetComponent<NDeleteComponent>()->IsDead());
    EXPECT_TRUE(NCollectComponent::Collect(gem, hero));
    EXPECT_TRUE(gem->GetComponent<NDeleteComponent>()->IsDead());
    EXPECT_TRUE(gem->GetComponent<NDeleteComponent>()->IsPermanent());
    EXPECT_FALSE(hero->GetComponent<NDeleteComponent>()->IsDead());
    EXPECT_TRUE(NCollectComponent::Collect(both1, both2));
    // The second call succeeds although both1 was already marked dead by the first, so two such
    // entities remove each other whichever pair is handled first.
    EXPECT_TRUE(NCollectComponent::Collect(both2, both1));
    EXPECT_TRUE(both1->GetComponent<NDeleteComponent>()->IsDead());
    EXPECT_TRUE(both2->GetComponent<NDeleteComponent>()->IsDead());
    // The roles fit here, but without a delete component the ghost cannot be removed, so nothing
    // counts as collected. A null collectable is refused in the same way.
    EXPECT_FALSE(NCollectComponent::Collect(ghost, hero));
    EXPECT_FALSE(NCollectComponent::Collect(nullptr, hero));
}

}  // namespace
