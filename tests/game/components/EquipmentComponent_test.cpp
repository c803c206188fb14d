// The equipment: equipping into slots of each capacity and without a slot, the item's events in their
// order, the sellback record, defaults, the item lists in their orders, and ten saves and restores with
// nothing duplicated or lost.

#include <gtest/gtest.h>

#include "ItemsTestSupport.h"
#include "NDataComponent.h"

namespace {

using EntityTest::Ran;
using ItemsTest::Rows;

class Equipment : public ItemsTest::Fixture {
protected:
    // The hero: a one-handed primary slot, a secondary slot of two, armour worn without a slot, a potion
    // carried and the sword given at a fresh start.
    NEntity* Hero() {
        return Make("<GUID GUID=\"700\"/><Data/><Equipment><Location Name=\"Primary\" Capacity=\"1\"/><Location Name=\"Secondary\" Capacity=\"2\"/>"
                    "<Slotless><Equipment Definition=\"Mail.ndd\"/></Slotless><Unequipped><Equipment Definition=\"Potion.ndd\"/></Unequipped>"
                    "<Defaults><Equipment Definition=\"Sword.ndd\"/></Defaults></Equipment>");
    }
    static EquipmentComponent* E(NEntity* e) { return e->GetComponent<EquipmentComponent>(); }
    static std::vector<std::string> Items(NUtilVector<NString> const& list) {
        std::vector<std::string> out;
        for (uint32_t i = 0; i < list.count; ++i) out.push_back(list[i].text);
        return out;
    }
    static std::vector<std::string> SlotlessOf(EquipmentComponent* e) {
        std::vector<std::string> out;
        for (NUtilSetIter<NString> it(e->Slotless); it.valid(); it.next()) out.push_back(it.node->key.text);
        return out;
    }
    static std::string Datum(NEntity* e, char const* name) {
        GenericData v;
        if (!e->GetComponent<NDataComponent>()->GetDatum(NHashedString(name), v)) return "-";
        return v.GetType() == GenericData::TYPE_BOOL ? (v.GetBool() ? "true" : "false") : v.GetString().text;
    }
};

TEST_F(Equipment, EquippingIntoAFullOneSlotReplacesItsItemWithTheEventsInOrder) {
    NEntity* const hero = Hero();
    EquipmentComponent* const e = E(hero);
    // The default ends equipped, taken out of the inventory it was put into.
    EXPECT_EQ(Items(e->GetSlot(NHashedString("primary")).Items), (std::vector<std::string>{"Sword.ndd"}));
    EXPECT_EQ(Items(e->Inventory), (std::vector<std::string>{"Potion.ndd"}));
    EXPECT_EQ(Ran(), (std::vector<std::string>{"sword removed", "sword equipped"}));
    Ran().clear();
    e->AddToInventory(NString("Axe.ndd"));
    e->Equip(NString("Axe.ndd"));
    EXPECT_EQ(Ran(), (std::vector<std::string>{"sword unequipped", "sword added", "axe removed", "axe equipped"}));
    EXPECT_EQ(Items(e->GetSlot(NHashedString("Primary")).Items), (std::vector<std::string>{"Axe.ndd"}));
    EXPECT_EQ(Items(e->Inventory), (std::vector<std::string>{"Potion.ndd", "Sword.ndd"}));
    EXPECT_EQ(Datum(hero, "HasItemForSellback"), "true");
    EXPECT_EQ(Datum(hero, "ItemForSellback"), "Sword.ndd");
}

TEST_F(Equipment, SlotsOfMoreThanOneFillBeforeTheOldestIsReplaced) {
    EquipmentComponent* const e = E(Hero());
    struct Step {
        char const* item;
        std::vector<std::string> slot;
    } const steps[] = {
        {"Dagger.ndd", {"Dagger.ndd"}},
        {"Dagger.ndd", {"Dagger.ndd", "Dagger.ndd"}},
        {"Dagger.ndd", {"Dagger.ndd", "Dagger.ndd"}},
    };
    for (Step const& s : steps) {
        e->Equip(NString(s.item));
        EXPECT_EQ(Items(e->GetSlot(NHashedString("Secondary")).Items), s.slot);
    }
    // The third replaced the oldest, which went to the inventory and came straight back out for the new one.
    EXPECT_EQ(e->CountInInventory(NString("dagger.NDD")), 0);
    // A slot the entity does not have holds nothing, and equipping a slotless item it wears already
    // takes it off and puts it on again, naming itself for the sellback.
    EXPECT_EQ(e->GetSlot(NHashedString("Head")).Items.count, 0u);
    NString replaced;
    EXPECT_TRUE(e->GetReplacedItem(NString("Mail.ndd"), replaced));
    EXPECT_EQ(replaced, "Mail.ndd");
    e->Equip(NString("Mail.ndd"));
    EXPECT_EQ(SlotlessOf(e), (std::vector<std::string>{"Mail.ndd"}));
    EXPECT_FALSE(e->IsInInventory(NString("Mail.ndd")));
    // A consumable is used, not worn: it stays carried and its events run.
    e->Equip(NString("Potion.ndd"));
    EXPECT_TRUE(e->IsInInventory(NString("Potion.ndd")));
    EXPECT_EQ(SlotlessOf(e), (std::vector<std::string>{"Mail.ndd"}));
}

TEST_F(Equipment, TenSavesAndRestoresNeitherDuplicateNorLoseAnything) {
    NEntity* hero = Hero();
    EquipmentComponent* e = E(hero);
    e->AddToInventory(NString("Axe.ndd"));
    e->Equip(NString("Axe.ndd"));      // the sword goes back to the inventory
    e->Unequip(NString("Mail.ndd"));   // the armour the definition puts on is carried instead
    e->AddToInventory(NString("Key.ndd"));
    e->AddToInventory(NString("Key.ndd"));
    std::vector<std::string> const primary = {"Axe.ndd"};
    std::vector<std::string> const inventory = {"Potion.ndd", "Sword.ndd", "Mail.ndd", "Key.ndd", "Key.ndd"};
    for (int cycle = 1; cycle <= 10; ++cycle) {
        SCOPED_TRACE(testing::Message() << "cycle " << cycle);
        hero = SaveAndRebuild(hero);
        e = E(hero);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(Items(e->GetSlot(NHashedString("Primary")).Items), primary);
        EXPECT_EQ(Items(e->Inventory), inventory);
        EXPECT_TRUE(SlotlessOf(e).empty());
        EXPECT_EQ(e->GetSlot(NHashedString("Secondary")).Capacity, 2);
    }
    // Put back on, the armour survives the cycles as worn.
    e->Equip(NString("Mail.ndd"));
    for (int cycle = 0; cycle < 10; ++cycle) hero = SaveAndRebuild(hero);
    e = E(hero);
    EXPECT_EQ(SlotlessOf(e), (std::vector<std::string>{"Mail.ndd"}));
    EXPECT_EQ(e->CountInInventory(NString("Mail.ndd")), 0);
    EXPECT_EQ(e->Inventory.count, 4u);
}

TEST_F(Equipment, TheListsStackTheInventoryAndOrderItForEachScreen) {
    EquipmentComponent* const e = E(Hero());
    for (char const* item : {"Potion.ndd", "Key.ndd", "Dagger.ndd", "Axe.ndd", "Pebble.ndd"}) e->AddToInventory(NString(item));
    NUtilVector<ItemListEntry> status, sell;
    e->BuildInventoryList(status);
    // Equipped first; then equippable before the rest, primary before secondary, dearer first.
    EXPECT_EQ(Rows(status), (std::vector<std::string>{"Sword.ndd (E)", "Mail.ndd (E)", "Axe.ndd", "Dagger.ndd", "Potion.ndd x2", "Key.ndd",
                                                      "Pebble.ndd"}));
    e->BuildSellList(sell);
    EXPECT_EQ(Rows(sell), (std::vector<std::string>{"Axe.ndd", "Dagger.ndd", "Potion.ndd x2", "Key.ndd", "Pebble.ndd", "Sword.ndd (E)",
                                                    "Mail.ndd (E)"}));
    ItemListEntry cheap, dear;
    cheap.Entity = NString("Key.ndd");
    dear.Entity = NString("Potion.ndd");
    EXPECT_EQ(EquipmentComponent::CompareListEntries(cheap, dear, EquipmentComponent::kOrderShop), -1) << "the shop lists the cheaper first";
    EXPECT_EQ(EquipmentComponent::CompareListEntries(cheap, dear, 7), 0);
}

}  // namespace
