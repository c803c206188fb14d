// Items picked up and carried hard-attached, thrown along the thrower's forward axis, stowed out of the
// world and the game's list, and held again in front of the carrier.
#include "NPickupComponent.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "NBasingComponent.h"
#include "NGameplayHooks.h"
#include "NPhysicsComponent.h"
#include "NPlainEntity.h"
#include "NShadowComponent.h"
#include "NSpatialComponent.h"
#include "engine/entity/EntityTestSupport.h"

using namespace EntityTest;

namespace {

// The hooks installed in SetUp capture nothing, so they reach the game's list through this
// function. The list outlives a single test, which is why SetUp empties it.
std::vector<NEntity*>& GameList() {
    static std::vector<NEntity*> list;
    return list;
}

class PickupTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        GameList().clear();
        // The braces leave every hook that is not assigned below empty.
        NGameplayHooks hooks{};
        hooks.addGameEntity = [](NEntity* e) { GameList().push_back(e); };
        // The erase-remove pair takes out every occurrence of the entity and does nothing when it
        // is not listed.
        hooks.removeGameEntity = [](NEntity* e) { GameList().erase(std::remove(GameList().begin(), GameList().end(), e), GameList().end()); };
        NGameplayHooks::Set(hooks);
        AddDefinition("item.ndd", "<Pickup/><Spatial/><Basing/><Physics/><Shadow/>");
        AddDefinition("carrier.ndd", "<Spatial><Position><Vector X=\"5\" Y=\"6\" Z=\"7\"/></Position></Spatial><Basing/>");
        // The item is an NPlainEntity because stowing is checked through GetSuppressTick, which
        // the test reaches by a cast to that class. A plain NEntity is enough for the carrier.
        item = NEntityFactory::BuildEntity(Defs({"item.ndd"}), NHashedString("NPlainEntity"), NHandle(), kNoGUID);
        carrier = NEntityFactory::BuildEntity(Defs({"carrier.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
        ASSERT_TRUE(item && carrier);
        ASSERT_NE(Cast<NPlainEntity>(item), nullptr);
        pickup = item->GetComponent<NPickupComponent>();
        // The item is listed by hand, so that Stow has an entry to take out and InGame() starts
        // out true.
        GameList().push_back(item);
    }
    void TearDown() override {
        // The hooks are cleared before the base teardown, so nothing destroyed there calls back
        // into this test's list.
        NGameplayHooks::Set(NGameplayHooks{});
        Fixture::TearDown();
    }
    NBasingComponent* Basing(NEntity* e) { return e->GetComponent<NBasingComponent>(); }
    NSpatialComponent* Spatial(NEntity* e) { return e->GetComponent<NSpatialComponent>(); }
    // Counts the entries instead of stopping at the first, so a child listed twice gives 2.
    // Without a base it looks at the carrier's children.
    int Listed(NEntity* child, NEntity* base = nullptr) {
        NUtilVector<NEntity*> const& children = Basing(base != nullptr ? base : carrier)->BasedChildren;
        int n = 0;
        for (uint32_t i = 0; i < children.count; ++i) n += children[i] == child ? 1 : 0;
        return n;
    }
    bool InGame() { return std::find(GameList().begin(), GameList().end(), item) != GameList().end(); }
    NEntity* item = nullptr;
    NEntity* carrier = nullptr;
    NPickupComponent* pickup = nullptr;
};

TEST_F(PickupTest, APickedUpItemIsCarriedHardAttachedAboveItsCarrierWithItsPhysicsOff) {
    // Switched on first, so that the false value checked below can only come from the pickup.
    item->GetComponent<NShadowComponent>()->bShadowEnabled = true;
    pickup->Pickup(carrier);
    pickup->Pickup(carrier);
    EXPECT_EQ(Basing(item)->BaseParent, carrier);
    EXPECT_TRUE(Basing(item)->bHardAttached);
    EXPECT_FLOAT_EQ(Basing(item)->HardAttachOffset.z, NPickupComponent::kCarryHeight);
    EXPECT_EQ(Listed(item), 1);  // picked up twice, listed once
    EXPECT_TRUE(item->GetComponent<NPhysicsComponent>()->bPhysicsDisabled);
    EXPECT_FALSE(item->GetComponent<NShadowComponent>()->bShadowEnabled);
}

TEST_F(PickupTest, AnItemLyingOnAPlatformLeavesItWhenPickedUp) {
    AddDefinition("platform.ndd", "<Spatial/><Basing/>");
    NEntity* const platform = NEntityFactory::BuildEntity(Defs({"platform.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    Basing(item)->BaseOn(platform->GetHandle());
    ASSERT_EQ(Basing(item)->BaseParent, platform);
    pickup->Pickup(carrier);
    EXPECT_EQ(Basing(item)->BaseParent, carrier);
    // A base link has two ends, the item's BaseParent and the base's BasedChildren. Both must
    // change together, or the platform would go on listing an item that is carried elsewhere.
    EXPECT_EQ(Listed(item, platform), 0);
}

TEST_F(PickupTest, AThrowLaunchesTheItemAlongTheThrowersForwardAxisWithALift) {
    pickup->Pickup(carrier);
    // A known starting place: the throw lifts the item by 0.1, so z goes from 3 to 3.1.
    Spatial(item)->Game_Curr.Position = NVec3(1.0f, 2.0f, 3.0f);
    item->GetComponent<NShadowComponent>()->bShadowEnabled = true;
    pickup->Throw(carrier, 10.0f);
    NSpatialComponent* const s = Spatial(item);
    // An unrotated thrower faces +X. The strength of 10 is multiplied by 3 along that axis and by
    // 1.5 upward, which gives 30 and 15.
    EXPECT_FLOAT_EQ(s->Game_Curr.Velocity.x, 30.0f);
    EXPECT_FLOAT_EQ(s->Game_Curr.Velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(s->Game_Curr.Velocity.z, 15.0f);
    EXPECT_FLOAT_EQ(s->Game_Curr.Position.z, 3.1f);
    EXPECT_FLOAT_EQ(s->Game_Prev.Position.z, 3.1f);  // no interpolation from the carried place
    EXPECT_EQ(Basing(item)->BaseParent, nullptr);
    EXPECT_FALSE(Basing(item)->bHardAttached);
    EXPECT_EQ(Listed(item), 0);
    EXPECT_FALSE(item->GetComponent<NPhysicsComponent>()->bPhysicsDisabled);
    EXPECT_EQ(item->GetComponent<NPhysicsComponent>()->BouncesRemaining, 1);
    EXPECT_FALSE(item->GetComponent<NShadowComponent>()->bShadowEnabled);  // a thrown item casts none either

    // A thrower turned a quarter about z throws along y.
    Spatial(carrier)->Game_Curr.Rotation = NQuaternion(NVec3(0.0f, 0.0f, 1.0f), 1.5707964f);
    // The item is no longer carried here, and the throw still sets its velocity: strength 2 gives
    // 6 along the new axis and 3 upward. Only the size of y is checked, not its sign.
    pickup->Throw(carrier, 2.0f);
    EXPECT_NEAR(std::fabs(s->Game_Curr.Velocity.y), 6.0f, 1e-4f);
    EXPECT_NEAR(s->Game_Curr.Velocity.x, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(s->Game_Curr.Velocity.z, 3.0f);
}

TEST_F(PickupTest, AStowedItemLeavesTheWorldAndTheGameUntilItIsHeldAgainInFrontOfTheCarrier) {
    pickup->Pickup(carrier);
    // Stowing undoes the base link at both ends, moves the item to the stowed depth, stops its
    // ticks and takes it off the game's list through the hook.
    pickup->Stow(carrier);
    EXPECT_EQ(Basing(item)->BaseParent, nullptr);
    EXPECT_EQ(Listed(item), 0);
    EXPECT_FLOAT_EQ(Spatial(item)->Game_Curr.Position.z, NPickupComponent::kStowedDepth);
    EXPECT_TRUE(Cast<NPlainEntity>(item)->GetSuppressTick());
    EXPECT_FALSE(InGame());

    // Hold reverses each part of the stow and then attaches the item as Pickup does.
    pickup->Hold(carrier);
    EXPECT_TRUE(InGame());
    EXPECT_FALSE(Cast<NPlainEntity>(item)->GetSuppressTick());
    // The item is put one unit along the carrier's forward axis: (5, 6, 7) becomes (6, 6, 7).
    // Nothing ticks between Hold and this read, so the carry height does not show in z.
    NVec3 const p = Spatial(item)->Game_Curr.Position;
    EXPECT_FLOAT_EQ(p.x, 6.0f);
    EXPECT_FLOAT_EQ(p.y, 6.0f);
    EXPECT_FLOAT_EQ(p.z, 7.0f);
    EXPECT_EQ(Basing(item)->BaseParent, carrier);
    EXPECT_TRUE(Basing(item)->bHardAttached);
    EXPECT_EQ(Listed(item), 1);
}

TEST_F(PickupTest, WithoutTheNeededComponentsNothingChanges) {
    // This entity has a place but no basing component, so it has no list of children for an item
    // to join.
    AddDefinition("bare.ndd", "<Spatial/>");
    NEntity* const bare = NEntityFactory::BuildEntity(Defs({"bare.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    pickup->Pickup(bare);
    pickup->Pickup(nullptr);
    pickup->Pickup(item);  // never its own carrier
    EXPECT_EQ(Basing(item)->BaseParent, nullptr);
    pickup->Hold(bare);
    // The bare entity stands at the origin, so a hold that went through would have put the item at
    // x = 1.
    EXPECT_FLOAT_EQ(Spatial(item)->Game_Curr.Position.x, 0.0f);
    pickup->Throw(nullptr, 5.0f);
    // Strength 5 would have given 15 along x had the missing thrower not stopped the throw.
    EXPECT_FLOAT_EQ(Spatial(item)->Game_Curr.Velocity.x, 0.0f);
    NDefFileNode block;
    pickup->WriteSerialData(block);
    // Both counts are unsigned, so their sum is zero only if the block got neither keys nor
    // children.
    EXPECT_EQ(block.keys.count + block.children.count, 0u);
}

}  // namespace
