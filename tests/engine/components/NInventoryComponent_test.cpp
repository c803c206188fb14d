// The inventory's cycling and ownership of its items, and the surface overrides of contacts.
#include "NInventoryComponent.h"

#include "engine/entity/EntityTestSupport.h"
#include "NBasingComponent.h"
#include "NPickupComponent.h"
#include "NSpatialComponent.h"
#include "NStringMgr.h"
#include "NSurfaceOverrideComponent.h"

using namespace EntityTest;

namespace {

class InventoryTest : public Fixture {
protected:
    NEntity* holder = nullptr;
    NInventoryComponent* inventory = nullptr;
    NEntity* a = nullptr;
    NEntity* b = nullptr;

    void SetUp() override {
        Fixture::SetUp();
        AddDefinition("holder.ndd", "<Inventory/><Spatial/><Basing/>");
        AddDefinition("item.ndd", "<Pickup/><Render/><Spatial/><Basing/>");
        holder = NEntityFactory::BuildEntity(Defs({"holder.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
        a = NEntityFactory::BuildEntity(Defs({"item.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
        b = NEntityFactory::BuildEntity(Defs({"item.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
        ASSERT_NE(holder, nullptr);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        inventory = holder->GetComponent<NInventoryComponent>();
        ASSERT_NE(inventory, nullptr);
    }

    // Puts A and then B away from an empty inventory (the hand stays empty each time).
    void StoreAB() {
        NUtilVector<NEntity*> hand;
        hand.push(a);
        EXPECT_EQ(inventory->NextItem(hand), 1);
        hand[0] = b;
        EXPECT_EQ(inventory->NextItem(hand), 2);
        EXPECT_EQ(inventory->selected, -1);
    }

    // Stowing parks an item far out of the room, unbased; holding brings it back in front of the holder.
    static bool Stowed(NEntity* item) {
        return item->GetComponent<NSpatialComponent>()->Game_Curr.Position.z == NPickupComponent::kStowedDepth && item->GetComponent<NBasingComponent>()->BaseParent == nullptr;
    }
};

TEST_F(InventoryTest, CyclingForwardPassesThroughAnEmptyHand) {
    StoreAB();
    EXPECT_TRUE(Stowed(a));
    EXPECT_TRUE(Stowed(b));
    NUtilVector<NEntity*> hand;
    inventory->NextItem(hand);  // empty hand: A comes out
    EXPECT_EQ(inventory->selected, 0);
    EXPECT_FALSE(Stowed(a));
    EXPECT_EQ(a->GetComponent<NBasingComponent>()->BaseParent, holder);
    ASSERT_EQ(inventory->GetItemCount(), 1);
    EXPECT_EQ(inventory->GetItem(0), b);

    hand.push(a);
    inventory->NextItem(hand);  // A back at index 0, B out
    EXPECT_EQ(inventory->selected, 1);
    EXPECT_TRUE(Stowed(a));
    EXPECT_FALSE(Stowed(b));
    EXPECT_EQ(inventory->GetItem(0), a);

    hand[0] = b;
    EXPECT_EQ(inventory->NextItem(hand), 2);  // B back at index 1; past the end: empty hand
    EXPECT_EQ(inventory->selected, -1);
    EXPECT_EQ(inventory->GetItem(0), a);
    EXPECT_EQ(inventory->GetItem(1), b);
}

TEST_F(InventoryTest, CyclingBackwardFromAnEmptyHandBringsOutTheLast) {
    StoreAB();
    NUtilVector<NEntity*> hand;
    inventory->PreviousItem(hand);
    EXPECT_EQ(inventory->selected, 1);
    EXPECT_FALSE(Stowed(b));
    EXPECT_EQ(inventory->GetItemCount(), 1);
    // Back again with B in hand: B returns to index 1, the selection goes to A.
    hand.push(b);
    inventory->PreviousItem(hand);
    EXPECT_EQ(inventory->selected, 0);
    EXPECT_FALSE(Stowed(a));
    EXPECT_EQ(inventory->GetItem(0), b);
}

TEST_F(InventoryTest, OverCapacityCyclingWrapsInsteadOfEmptyingTheHand) {
    inventory->capacity = 1;
    NUtilVector<NEntity*> hand;
    hand.push(a);
    EXPECT_EQ(inventory->NextItem(hand), 1);  // within capacity: the hand stays empty
    EXPECT_EQ(inventory->selected, -1);
    hand[0] = b;
    inventory->NextItem(hand);  // above capacity the selection lands on the stored items: B comes out again
    EXPECT_EQ(inventory->selected, 1);
    EXPECT_FALSE(Stowed(b));
    inventory->NextItem(hand);  // B back at 1; past the end with two stored: wraps to A instead of an empty hand
    EXPECT_EQ(inventory->selected, 0);
    EXPECT_FALSE(Stowed(a));
    EXPECT_TRUE(Stowed(b));
    hand[0] = a;
    inventory->PreviousItem(hand);  // A back at 0; below the start: wraps to the last, B
    EXPECT_EQ(inventory->selected, 1);
    EXPECT_FALSE(Stowed(b));
}

TEST_F(InventoryTest, EmptyInventoryAndEmptyHandDoNothing) {
    NUtilVector<NEntity*> hand;
    EXPECT_EQ(inventory->NextItem(hand), 0);
    hand.push(nullptr);
    EXPECT_EQ(inventory->PreviousItem(hand), 0);
    EXPECT_EQ(inventory->selected, -1);
}

TEST_F(InventoryTest, DescribesEachSlot) {
    StoreAB();
    inventory->capacity = 3;
    NString const expected = FormatString("\n0 [0x%08x]\n1 [0x%08x]\n2 [Empty]", a->GetHandle().GetValue(), b->GetHandle().GetValue());
    EXPECT_EQ(inventory->DescribeSlots(), expected);
}

TEST_F(InventoryTest, DestroyingTheHolderDestroysEachStoredItemOnce) {
    StoreAB();
    EXPECT_EQ(NEntityFactory::GetLiveEntityCount(), 3u);
    NEntityFactory::DestroyEntity(holder);
    EXPECT_EQ(NEntityFactory::GetLiveEntityCount(), 0u);
}

TEST_F(InventoryTest, AnItemDestroyedElsewhereIsNeitherUsedNorDestroyedAgain) {
    StoreAB();
    NEntityFactory::DestroyEntity(a);  // a logic command removes it while stored
    NUtilVector<NEntity*> hand;
    inventory->NextItem(hand);  // the list no longer holds A: B comes out
    EXPECT_FALSE(Stowed(b));
    EXPECT_EQ(inventory->GetItemCount(), 0);
    hand.push(b);
    inventory->NextItem(hand);
    NEntityFactory::DestroyEntity(holder);  // B once; A not again (ASan would report it)
    EXPECT_EQ(NEntityFactory::GetLiveEntityCount(), 0u);
}

TEST_F(InventoryTest, ItemsHoldingEachOtherAreDestroyedOnce) {
    // Two holders that each keep the other: destroying one reaches the other, which reaches back.
    AddDefinition("pair.ndd", "<Inventory/><Pickup/>");
    NEntity* const first = NEntityFactory::BuildEntity(Defs({"pair.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    NEntity* const second = NEntityFactory::BuildEntity(Defs({"pair.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    NUtilVector<NEntity*> hand;
    hand.push(second);
    first->GetComponent<NInventoryComponent>()->NextItem(hand);
    hand[0] = first;
    second->GetComponent<NInventoryComponent>()->NextItem(hand);
    uint32_t const before = NEntityFactory::GetLiveEntityCount();
    NEntityFactory::DestroyEntity(first);
    EXPECT_EQ(NEntityFactory::GetLiveEntityCount(), before - 2);
}

TEST(SurfaceOverrideTest, OverridesApplyOnceAndSkipIncompletePairs) {
    NDefFile file;
    char const* const xml =
        "<SurfaceOverride>"
        "<Override In=\"PM_XTT_Ice\" Out=\"PM_XTT_Solid\"/>"
        "<Override In=\"pm_xtt_solid\" Out=\"PM_XTT_Water\"/>"
        "<Override In=\"PM_XTT_Lava\"/>"
        "<Override In=\"PM_XTT_Mud\" Out=\"PM_XTT_Sand\"/>"
        "<Override In=\"PM_XTT_Mud\" Out=\"PM_XTT_Grass\"/>"
        "</SurfaceOverride>";
    file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
    NSurfaceOverrideComponent component;
    component.ReadDefinition(file.children[0], false);
    struct Case {
        char const* in;
        char const* out;
    } const cases[] = {
        {"PM_XTT_Ice", "PM_XTT_Solid"},   // not turned further into water
        {"PM_XTT_Solid", "PM_XTT_Water"},
        {"PM_XTT_Lava", "PM_XTT_Lava"},   // a pair without Out is skipped
        {"PM_XTT_Mud", "PM_XTT_Grass"},   // a later pair replaces an earlier one
        {"PM_XTT_Stone", "PM_XTT_Stone"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.in);
        NHashedString surface(c.in);
        component.ApplySurfaceOverride(surface);
        EXPECT_EQ(surface, NHashedString(c.out));
    }
}

NHashedString gSeen;
void RecordSurface(NHashedString& surface) { gSeen = surface; }

TEST(SurfaceOverrideTest, CallbacksSeeTheReplacedSurface) {
    NSurfaceOverrideComponent component;
    component.overrides.insert(NHashedString("B"), NHashedString("A"));
    component.callbacks.push(nullptr);
    component.callbacks.push(&RecordSurface);
    NHashedString surface("A");
    component.ApplySurfaceOverride(surface);
    EXPECT_EQ(gSeen, NHashedString("B"));
}

}  // namespace
