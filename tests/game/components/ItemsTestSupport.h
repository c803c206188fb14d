#pragma once
// Shared set-up of the item tests: the item definitions of a small shop written as XML, the components of
// the items side made by their words (the game's factory sits above this library), and a save and
// rebuild of an entity through its GUID.

#include <string>
#include <vector>

#include "CombatComponent.h"
#include "EquipmentComponent.h"
#include "VendorComponent.h"
#include "engine/entity/EntityTestSupport.h"

namespace ItemsTest {

inline NDefinedComponent* CreateItemsComponent(NEntity* entity, NHashedString word) {
    if (word == NHashedString("Equipment")) return entity->TryAddComponent<EquipmentComponent>();
    if (word == NHashedString("Vendor")) return entity->TryAddComponent<VendorComponent>();
    if (word == NHashedString("Combat")) return entity->TryAddComponent<CombatComponent>();
    return nullptr;
}

// Item definitions: two primary weapons, a sub-weapon, armour without a slot, a potion that is used up,
// a key that cannot be equipped, a worthless pebble and a relic that is not for sale.
inline void AddItems() {
    using EntityTest::AddDefinition;
    AddDefinition("Sword.ndd",
                  "<Title Section=\"Items\" Text=\"Sword\"/><Salable Salable=\"true\" Equippable=\"true\" Location=\"Primary\" BaseValue=\"10\">"
                  "<Icon Name=\"items:sword\"/></Salable>"
                  "<Equipment><Event Name=\"OnEquipped\"><Action Text=\"sword equipped\"/></Event>"
                  "<Event Name=\"OnUnequipped\"><Action Text=\"sword unequipped\"/></Event>"
                  "<Event Name=\"OnAddedToInventory\"><Action Text=\"sword added\"/></Event>"
                  "<Event Name=\"OnRemovedFromInventory\"><Action Text=\"sword removed\"/></Event></Equipment>");
    AddDefinition("Axe.ndd",
                  "<Salable Salable=\"true\" Equippable=\"true\" Location=\"Primary\" BaseValue=\"20\"/>"
                  "<Equipment><Event Name=\"OnEquipped\"><Action Text=\"axe equipped\"/></Event>"
                  "<Event Name=\"onremovedfrominventory\"><Action Text=\"axe removed\"/></Event></Equipment>");
    AddDefinition("Dagger.ndd", "<Salable Salable=\"true\" Equippable=\"true\" Location=\"Secondary\" BaseValue=\"6\"/>");
    AddDefinition("Mail.ndd", "<Salable Salable=\"true\" Equippable=\"true\" BaseValue=\"30\"/>");
    AddDefinition("Potion.ndd", "<Salable Salable=\"true\" Consumable=\"true\" BaseValue=\"4\"/>");
    AddDefinition("Key.ndd", "<Salable Salable=\"true\" BaseValue=\"2\"/>");
    AddDefinition("Pebble.ndd", "<Salable Salable=\"true\" BaseValue=\"0\"/>");
    AddDefinition("Relic.ndd", "<Salable BaseValue=\"50\"/>");
}

class Fixture : public EntityTest::Fixture {
protected:
    void SetUp() override {
        EntityTest::Fixture::SetUp();
        RegisterComponentCreator(&CreateItemsComponent);
        AddItems();
    }
    NEntity* Make(std::string const& xml) {
        std::string const name = "items" + std::to_string(count++) + ".ndd";
        EntityTest::AddDefinition(name.c_str(), xml.c_str());
        return Build(name);
    }
    static NEntity* Build(std::string const& definition) {
        return NEntityFactory::BuildEntity(EntityTest::Defs({definition.c_str()}), NHashedString("NEntity"), NHandle(), kNoGUID);
    }
    // Saves the entity as it goes and builds it again from its definition: its state returns through its GUID.
    static NEntity* SaveAndRebuild(NEntity* entity) {
        NUtilVector<NHashedString> const definitions = entity->defFiles;
        NEntityFactory::DestroyEntity(entity);
        return NEntityFactory::BuildEntity(definitions, NHashedString("NEntity"), NHandle(), kNoGUID);
    }
    int count = 0;
};

// The items of a list in order, as "name" or "name xN" or "name (E)".
inline std::vector<std::string> Rows(NUtilVector<ItemListEntry> const& list) {
    std::vector<std::string> rows;
    for (uint32_t i = 0; i < list.count; ++i) {
        std::string row = list[i].Entity.text;
        if (list[i].Equipped) row += " (E)";
        else if (list[i].Count != 1) row += " x" + std::to_string(list[i].Count);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace ItemsTest
