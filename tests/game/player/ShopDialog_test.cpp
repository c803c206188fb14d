// A purchase, a sale and a heal made the way the player makes them: a vendor's conversation reaches its
// listing, the player picks a row, and the row's actions run the trade commands through the logic core;
// the coins, the stock, the inventory and the health are checked afterwards.

#include <gtest/gtest.h>

#include <string>

#include "BaseNode.h"
#include "GameActions.h"
#include "NDataComponent.h"
#include "NDefMgr.h"
#include "NDialogProviderComponent.h"
#include "NHealthComponent.h"
#include "engine/logic/LogicTestSupport.h"
#include "game/components/ItemsTestSupport.h"

namespace {

class ShopDialog : public LogicTest::Fixture {
protected:
    NEntity* hero = nullptr;
    void SetUp() override {
        LogicTest::Fixture::SetUp();
        RegisterComponentCreator(&ItemsTest::CreateItemsComponent);
        NLogicCore::RegisterActionHandler(&DispatchGameAction);
        // Sentences name items by their short names, as the game's own resolver turns them into files.
        gDefFileNameResolver.functions.setSize(0);
        gDefFileNameResolver.functions.push([](NString name) { return name + ".ndd"; });
        ItemsTest::AddItems();
        EntityTest::AddDefinition("Vendor.ndd", "<Listing><Option/></Listing><Description><OptDesc Text=\"%desc\" NoLoc=\"true\"/></Description>"
                                                "<Buy><Action Text=\"buy [ItemEntName] [ActItemCost]\"/></Buy>"
                                                "<NoBuy><Dialog Text=\"costs %costcmpt have %coins end\" NoLoc=\"true\"/></NoBuy>"
                                                "<Sell><Action Text=\"sell [ItemEntName] [ActItemCost]\"/></Sell><NoSell/><NoSellWorthless/>"
                                                "<EndOfList><Option Text=\"Leave\" NoLoc=\"true\"/></EndOfList><Empty/>");
        EntityTest::AddDefinition("Healer.ndd", "<Healing><Option Text=\"Rest\" NoLoc=\"true\"><Query><Condition><Expression Text=\"Coins ge [ActHealCost]\"/></Condition><True>"
                                                "<Action Text=\"sub Other Coins [ActHealCost]\"/><Action Text=\"heal Other max\"/></True>"
                                                "<False><Dialog Text=\"costs %costcmpt have %coins end\" NoLoc=\"true\"/></False></Query>"
                                                "</Option></Healing>");
        hero = Build("hero.ndd", "<Data><Datum Name=\"Coins\" Type=\"Int\" Value=\"25\"/></Data><Health Max=\"10\" Default=\"3\"/>"
                                 "<Equipment><Location Name=\"Primary\" Capacity=\"1\"/><Unequipped><Equipment Definition=\"Key\"/>"
                                 "<Equipment Definition=\"Key\"/></Unequipped></Equipment>");
    }
    void TearDown() override {
        gDefFileNameResolver.functions.setSize(0);
        LogicTest::Fixture::TearDown();
    }
    NEntity* Vendor(char const* name, char const* tree) {
        std::string const xml = std::string("<DialogProvider><Tree>") + tree + "</Tree></DialogProvider><Data><Datum Name=\"HealRate\" Type=\"Int\" "
                                "Value=\"7\"/></Data><Vendor><Inventory><Item Entity=\"Sword\" Stock=\"1\"/><Item Entity=\"Potion\" Stock=\"-1\"/>"
                                "</Inventory></Vendor>";
        return Build(name, xml.c_str());
    }
    // Opens the conversation with the hero and takes the option whose text starts with the given text
    // (the titles are empty without the game's strings, so rows are told apart by their counts and prices).
    bool Choose(NEntity* vendor, std::string const& containing) {
        NDialogProviderComponent* const p = vendor->GetComponent<NDialogProviderComponent>();
        p->consumer = hero->GetHandle();
        p->StartDialog();
        for (uint32_t i = 0; i < p->options.count; ++i) {
            std::string const text(p->options[i].text.text, static_cast<size_t>(p->options[i].text.length));
            if (text.find(containing) == std::string::npos) continue;
            bool resumed = false;
            StackedTemplate restored;
            p->AdvanceDialog(static_cast<int>(i), false, resumed, restored, false, false);
            return true;
        }
        return false;
    }
    // The conversation's current text holds the first part and ends with the second.
    static bool Says(NEntity* vendor, std::string const& holds, std::string const& ends) {
        NString const& body = vendor->GetComponent<NDialogProviderComponent>()->bodyText;
        std::string const text(body.text != nullptr ? body.text : "", static_cast<size_t>(body.length));
        return text.find(holds) != std::string::npos && text.size() >= ends.size() && text.compare(text.size() - ends.size(), ends.size(), ends) == 0;
    }
    int Coins() {
        GenericData v;
        hero->GetComponent<NDataComponent>()->GetDatum(NHashedString("Coins"), v);
        return v.GetInt();
    }
    EquipmentComponent* Gear() { return hero->GetComponent<EquipmentComponent>(); }
};

TEST_F(ShopDialog, APurchaseTakesTheCoinsAndTheStockAndASoldOutRowIsGone) {
    NEntity* const shop = Vendor("shop.ndd", "<Callback Name=\"VendorInventory\" Dynamic=\"true\"><List Name=\"buy\"/></Callback><Dialog Text=\"Wares\" NoLoc=\"True\"/>");
    ASSERT_TRUE(Choose(shop, "0010")) << "the sword's row";
    EXPECT_EQ(Coins(), 15);
    EXPECT_EQ(Gear()->CountInInventory(NString("Sword")), 1);
    EXPECT_EQ(shop->GetComponent<VendorComponent>()->StockOf(NString("Sword")), 0);
    EXPECT_FALSE(Choose(shop, "0010")) << "sold out: no row";
    // A potion is used up when bought: paid for, not carried, and the unlimited stock stays.
    ASSERT_TRUE(Choose(shop, "0004"));
    EXPECT_EQ(Coins(), 11);
    EXPECT_EQ(Gear()->CountInInventory(NString("Potion")), 0);
    EXPECT_EQ(shop->GetComponent<VendorComponent>()->StockOf(NString("Potion")), -1);
}

TEST_F(ShopDialog, ASalePaysForTheOneHeld) {
    NEntity* const shop = Vendor("buyer.ndd", "<Callback Name=\"VendorInventory\" Dynamic=\"true\"><List Name=\"sell\"/></Callback><Dialog Text=\"Sell?\" NoLoc=\"True\"/>");
    ASSERT_TRUE(Choose(shop, "\xC3\x97" "2")) << "the two keys' row";
    EXPECT_EQ(Coins(), 27);
    EXPECT_EQ(Gear()->CountInInventory(NString("Key")), 1);
    EXPECT_EQ(shop->GetComponent<VendorComponent>()->StockOf(NString("Key")), 0) << "a sale does not stock the vendor";
}

TEST_F(ShopDialog, AHealCostsItsPriceOnlyWhenTheCoinsSuffice) {
    NEntity* const healer = Vendor("inn.ndd", "<Callback Name=\"HealerRestCostOption\" Dynamic=\"true\"/><Dialog Text=\"Rest?\" NoLoc=\"True\"/>");
    NHealthComponent* const health = hero->GetComponent<NHealthComponent>();
    ASSERT_TRUE(Choose(healer, "Rest"));
    EXPECT_EQ(Coins(), 18);
    EXPECT_EQ(health->Health, 10.0f);
    hero->GetComponent<NDataComponent>()->SetDatum(NHashedString("Coins"), GenericData(static_cast<int32_t>(6)));
    health->SetHealth(2.0f);
    ASSERT_TRUE(Choose(healer, "Rest"));
    EXPECT_EQ(Coins(), 6) << "six coins do not pay for a seven-coin rest";
    EXPECT_EQ(health->Health, 2.0f);
    EXPECT_TRUE(Says(healer, "7 have ", "6 end")) << "the refusal says the price and the coins held";
}

// A row the purse cannot pay for buys nothing and says why: its price and the coins held.
TEST_F(ShopDialog, ARowTooDearSaysItsPriceAndTheCoinsHeld) {
    NEntity* const shop = Vendor("dear.ndd", "<Callback Name=\"VendorInventory\" Dynamic=\"true\"><List Name=\"buy\"/></Callback><Dialog Text=\"Wares\" NoLoc=\"True\"/>");
    hero->GetComponent<NDataComponent>()->SetDatum(NHashedString("Coins"), GenericData(static_cast<int32_t>(3)));
    ASSERT_TRUE(Choose(shop, "0010")) << "the sword's row";
    EXPECT_EQ(Coins(), 3);
    EXPECT_EQ(Gear()->CountInInventory(NString("Sword")), 0);
    EXPECT_TRUE(Says(shop, "10 have ", "3 end"));
}

}  // namespace
