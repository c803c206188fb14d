// The status screen's item listing: one row per listed item with its count or the equipped glyph and the
// branch its state chooses, filled in from "InventoryList.ndd"; and a listing whose template or
// equipment is missing, which still lists what it can.

#include <gtest/gtest.h>

#include "BaseNode.h"
#include "ItemsTestSupport.h"
#include "NDialogProviderComponent.h"

namespace {

char const* const kTemplate =
    "<Listing><Option Icon=\"%icon\"/></Listing><Description><OptDesc Text=\"%desc\" NoLoc=\"true\"/></Description>"
    "<Equip><Action Text=\"equip Player [ItemEntName]\"/></Equip><Unequip><Action Text=\"unequip Player [ItemEntName]\"/></Unequip>"
    "<General><Action Text=\"look [ItemEntName]\"/></General><EndOfList><Option Text=\"Back\"/></EndOfList><Empty><Option Text=\"Nothing\"/></Empty>";

class InventoryListing : public ItemsTest::Fixture {
protected:
    void TearDown() override {
        for (BaseNode* node : built) delete node;
        ItemsTest::Fixture::TearDown();
    }
    // Each row as its text (the title is empty without the game's strings), its icon and its actions.
    std::vector<std::string> List(NEntity* holder, NHandle other = NHandle()) {
        NDialogProviderComponent* const provider = holder->GetComponent<NDialogProviderComponent>();
        BaseNode* const listing = EquipmentComponent::BuildInventoryListing(provider, other, NDefFileNode(), nullptr);
        built.push_back(listing);
        std::vector<std::string> rows;
        for (uint32_t i = 0; listing != nullptr && i < listing->children.count; ++i) {
            OptionNode* const option = dynamic_cast<OptionNode*>(listing->children[i]);
            if (option == nullptr) continue;
            std::string row(option->Text.text, static_cast<size_t>(option->Text.length));
            for (uint32_t k = 0; k < option->children.count; ++k) {
                if (ActionNode* const action = dynamic_cast<ActionNode*>(option->children[k])) row += std::string(" / ") + action->Text.text;
            }
            if (option->descriptions.children.count > 0) row += " +desc";
            rows.push_back(row);
        }
        return rows;
    }
    NEntity* Holder(char const* items) {
        return Make(std::string("<DialogProvider/><Equipment><Location Name=\"Primary\" Capacity=\"1\"/>") + items + "</Equipment>");
    }
    std::vector<BaseNode*> built;
};

TEST_F(InventoryListing, RowsShowCountsOrTheEquippedGlyphAndTakeTheirBranch) {
    EntityTest::AddDefinition("InventoryList.ndd", kTemplate);
    NEntity* const hero = Holder("<Defaults><Equipment Definition=\"Sword.ndd\"/></Defaults><Unequipped><Equipment Definition=\"Potion.ndd\"/>"
                                 "<Equipment Definition=\"Axe.ndd\"/><Equipment Definition=\"Potion.ndd\"/><Equipment Definition=\"Relic.ndd\"/></Unequipped>");
    std::string const glyph = NString(" <img>hud:equipped<img>").ParseInlineImages().text;
    std::vector<std::string> const rows = List(hero);
    // The relic is not for sale and is not listed; the equipped sword first, then the axe, then the potions.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].substr(0, 1), std::string(glyph.substr(0, 1))) << "the equipped glyph follows the empty title";
    EXPECT_NE(rows[0].find("/ unequip Player Sword.ndd +desc"), std::string::npos) << rows[0];
    EXPECT_EQ(rows[1], " \xC3\x97" "1 / equip Player Axe.ndd +desc");
    EXPECT_EQ(rows[2], " \xC3\x97" "2 / look Potion.ndd +desc");
    EXPECT_EQ(rows[3], "Back");
}

TEST_F(InventoryListing, MissingPartsGiveBareRowsOrTheEmptyListingNeverACrash) {
    NEntity* const hero = Holder("<Unequipped><Equipment Definition=\"Key.ndd\"/><Equipment Definition=\"Relic.ndd\"/></Unequipped>");
    // No template file: the key's row is bare, with neither description nor branch.
    EXPECT_EQ(List(hero), (std::vector<std::string>{" \xC3\x97" "1"}));
    // A template without a description: rows without one.
    EntityTest::AddDefinition("InventoryList.ndd", "<Listing><Option/></Listing><Description/><General><Action Text=\"look\"/></General>"
                                                   "<Empty><Option Text=\"Nothing\"/></Empty>");
    EXPECT_EQ(List(hero), (std::vector<std::string>{" \xC3\x97" "1 / look"}));
    // Only an item not for sale, or no equipment on either side: the empty listing.
    NEntity* const poor = Holder("<Unequipped><Equipment Definition=\"Relic.ndd\"/></Unequipped>");
    EXPECT_EQ(List(poor), (std::vector<std::string>{"Nothing"}));
    NEntity* const bare = Make("<DialogProvider/>");
    EXPECT_EQ(List(bare), (std::vector<std::string>{"Nothing"}));
    // The other side's equipment is listed when the provider has none.
    EXPECT_EQ(List(bare, hero->GetHandle()), (std::vector<std::string>{" \xC3\x97" "1 / look"}));
}

}  // namespace
