// The vendor: its rates and stock from definitions, prices for buying, selling and healing, the stock a
// purchase takes and saves, and the shop and healer listings built from their templates, with parts of
// the templates or the parties missing.

#include <gtest/gtest.h>

#include "BaseNode.h"
#include "ItemsTestSupport.h"
#include "NDataComponent.h"
#include "NDialogProviderComponent.h"

namespace {

using ItemsTest::Rows;

class Vendor : public ItemsTest::Fixture {
protected:
    static VendorComponent* V(NEntity* e) { return e->GetComponent<VendorComponent>(); }
    NEntity* Buyer(int coins, std::string const& more = "") {
        return Make("<Data><Datum Name=\"Coins\" Type=\"Int\" Value=\"" + std::to_string(coins) + "\"/>" + more + "</Data><Equipment><Location Name=\"Primary\" Capacity=\"1\"/></Equipment>");
    }
};

TEST_F(Vendor, RatesComposeAndPricesRoundHalfUpWithinTheirBounds) {
    NEntity* const shop = Make("<Vendor><Traits><Rate Type=\"global\" BuyRate=\"1.5\" SellRate=\"0.5\"/><Rate Type=\"Item\" Specifier=\"sword.ndd\" "
                               "BuyRate=\"0.8\" SellRate=\"1\"/><Rate Type=\"Item\" BuyRate=\"9\" SellRate=\"9\"/><Rate Type=\"Global\" BuyRate=\"9\"/>"
                               "<Rate Type=\"Dynamic\" Specifier=\"Charm\" BuyRate=\"0.5\" SellRate=\"1\"/><Rate Type=\"Odd\" Specifier=\"x\" BuyRate=\"9\" "
                               "SellRate=\"9\"/></Traits></Vendor>");
    VendorRateTable const& rates = V(shop)->rates;
    EXPECT_EQ(rates.Global.BuyRate, 1.5f) << "a rate without a selling rate is skipped";
    EXPECT_EQ(rates.ItemRates.count, 1u) << "an item rate needs its specifier";
    NEntity* const plain = Buyer(0);
    NEntity* const charmed = Buyer(0, "<Datum Name=\"Charm\" Type=\"Int\" Value=\"2\"/>");
    NEntity* const uncharmed = Buyer(0, "<Datum Name=\"Charm\" Type=\"Int\" Value=\"0\"/>");
    struct Case {
        char const* item;
        int mode;
        NEntity* consumer;
        int price;
    } const cases[] = {
        {"Sword.ndd", 1, plain, 12},     // 1.5 x 0.8 x 10
        {"Sword.ndd", 2, plain, 5},      // 0.5 x 10
        {"Sword.ndd", 1, charmed, 3},    // 1.5 x 0.8 x 0.25 x 10
        {"Sword.ndd", 1, uncharmed, 12},
        {"Axe.ndd", 1, plain, 30},
        {"Pebble.ndd", 1, plain, 0},     // worth nothing: free in every mode
        {"Nothing.ndd", 2, plain, 0},
        {"Axe.ndd", 5, plain, 20},       // no mode: no rate
    };
    for (Case const& c : cases) EXPECT_EQ(VendorComponent::GetItemPrice(NString(c.item), c.mode, rates, c.consumer->GetHandle()), c.price) << c.item << c.mode;

    // Selling never pays more than buying costs; a tiny value costs at least 1; a huge rate stops at the cap.
    VendorRateTable generous;
    generous.Global.SellRate = 2.0f;
    EXPECT_EQ(VendorComponent::GetItemPrice(NString("Sword.ndd"), 2, generous, NHandle()), 10);
    EntityTest::AddDefinition("Crumb.ndd", "<Salable BaseValue=\"0.2\"/>");
    EXPECT_EQ(VendorComponent::GetItemPrice(NString("Crumb.ndd"), 1, generous, NHandle()), 1);
    VendorRateTable greedy, negative;
    greedy.Global.BuyRate = 1e30f;
    negative.Global.BuyRate = -3.0f;
    EXPECT_EQ(VendorComponent::GetItemPrice(NString("Sword.ndd"), 1, greedy, NHandle()), VendorComponent::kMaxPrice);
    EXPECT_EQ(VendorComponent::GetItemPrice(NString("Sword.ndd"), 1, negative, NHandle()), 1);
    // A heal costs the vendor's heal rate under the global and dynamic rates.
    NEntity* const healer = Make("<Data><Datum Name=\"HealRate\" Type=\"Float\" Value=\"3.4\"/></Data><Vendor/>");
    EXPECT_EQ(V(healer)->GetHealCost(1, V(healer)->rates, plain->GetHandle()), 3);
    EXPECT_EQ(V(Make("<Vendor/>"))->GetHealCost(1, rates, plain->GetHandle()), 0);
}

TEST_F(Vendor, StockAddsUpAndOnlyItsChangesAreSavedAndRestored) {
    char const* const xml = "<GUID GUID=\"800\"/><Vendor><Inventory><Item Entity=\"Potion.ndd\" Stock=\"2\"/><Item Entity=\"potion.NDD\" Stock=\"3\"/>"
                            "<Item Entity=\"Sword.ndd\" Stock=\"1\"/><Item Entity=\"Key.ndd\" Stock=\"-1\"/><Item Entity=\"Axe.ndd\"/></Inventory></Vendor>";
    NEntity* shop = Make(xml);
    EXPECT_EQ(Rows(V(shop)->stock), (std::vector<std::string>{"Potion.ndd x5", "Sword.ndd", "Key.ndd x-1"}));
    V(shop)->RemoveOneFromStock(NString("Sword.ndd"));
    V(shop)->RemoveOneFromStock(NString("Sword.ndd"));
    V(shop)->RemoveOneFromStock(NString("Key.ndd"));
    V(shop)->RemoveOneFromStock(NString("POTION.ndd"));  // the exact name only
    NDefFileNode block;
    V(shop)->WriteSerialData(block);
    NDefFileNode const* const deltas = block.GetChildByName(NHashedString("StockDeltas"));
    ASSERT_EQ(deltas->children.count, 1u);
    EXPECT_EQ(deltas->children[0].GetKeyValue(NHashedString("Stock")), "0");
    for (int cycle = 0; cycle < 3; ++cycle) shop = SaveAndRebuild(shop);
    EXPECT_EQ(Rows(V(shop)->stock), (std::vector<std::string>{"Potion.ndd x5", "Sword.ndd x0", "Key.ndd x-1"}));
    EXPECT_TRUE(V(shop)->stock[1].Changed);
}

// The option texts a listing offers, in order (the collection's children).
std::vector<std::string> Options(BaseNode* listing) {
    std::vector<std::string> texts;
    if (listing == nullptr) return texts;
    for (uint32_t i = 0; i < listing->children.count; ++i) {
        if (OptionNode* const option = dynamic_cast<OptionNode*>(listing->children[i])) texts.push_back(std::string(option->Text.text, static_cast<size_t>(option->Text.length)));
        else texts.push_back("?");
    }
    return texts;
}

class Listing : public Vendor {
protected:
    NEntity* shop = nullptr;
    NDialogProviderComponent* provider = nullptr;
    void SetUp() override {
        Vendor::SetUp();
        shop = Make("<DialogProvider/><Data><Datum Name=\"HealRate\" Type=\"Int\" Value=\"7\"/></Data><Vendor><Inventory>"
                    "<Item Entity=\"Sword.ndd\" Stock=\"1\"/><Item Entity=\"Potion.ndd\" Stock=\"-1\"/><Item Entity=\"Relic.ndd\" Stock=\"1\"/>"
                    "<Item Entity=\"Key.ndd\" Stock=\"0\"/></Inventory></Vendor>");
        provider = shop->GetComponent<NDialogProviderComponent>();
    }
    void TearDown() override {
        for (BaseNode* node : built) delete node;
        Vendor::TearDown();
    }
    BaseNode* List(char const* which, NEntity* consumer) {
        NDefFileNode callback;
        callback.name = NHashedString("Callback");
        NDefFileNode& list = callback.GetChildForOutput(NHashedString("List"));
        list.SetKeyValueText(NHashedString("Name"), which);
        BaseNode* const node = VendorComponent::BuildShopListing(provider, consumer != nullptr ? consumer->GetHandle() : NHandle(), callback, nullptr);
        built.push_back(node);
        return node;
    }
    std::vector<BaseNode*> built;
};

TEST_F(Listing, TheVendorRegistersItsCallbacksAndListsWhatIsForSale) {
    EntityTest::AddDefinition("Vendor.ndd", "<Listing><Option/></Listing><Description><OptDesc Text=\"%desc\" NoLoc=\"true\" Icon=\"%icon\"/></Description>"
                                            "<Buy><Action Text=\"buy [ItemEntName] [ActItemCost]\"/></Buy><NoBuy/><EndOfList><Option Text=\"Done\"/></EndOfList>"
                                            "<Empty><Option Text=\"Nothing\"/></Empty>");
    EXPECT_EQ(provider->callbacks[NHashedString("VendorInventory")].functions.count, 1u);
    EXPECT_EQ(provider->callbacks[NHashedString("HealerRestCostOption")].functions.count, 1u);
    NEntity* const buyer = Buyer(10);
    // The sold-out key and the relic not for sale are left out; the potion's stock is unlimited. The
    // titles come from the game's strings, which this test has none of, so the potion's is empty.
    std::vector<std::string> const rows = Options(List("BUY", buyer));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2], "Done");
    // Equippable goods first; each row padded to 24 characters, the coin and four digits ending it; the
    // limited sword shows how many are left, the unlimited potion no count.
    for (std::string const& row : {rows[0], rows[1]}) EXPECT_EQ(NString(row.c_str(), static_cast<int>(row.size())).CountCharacters(), 24) << row;
    EXPECT_NE(rows[0].find("\xC3\x97" "1"), std::string::npos) << rows[0];
    EXPECT_NE(rows[0].find("0010"), std::string::npos) << rows[0];
    EXPECT_EQ(rows[1].find("\xC3\x97"), std::string::npos) << rows[1];
    EXPECT_NE(rows[1].find("0004"), std::string::npos) << rows[1];
    // A list that is neither buy nor sell, and a buyer with nothing to sell, get the empty listing.
    EXPECT_EQ(Options(List("steal", buyer)), (std::vector<std::string>{"Nothing"}));
    EXPECT_EQ(Options(List("sell", buyer)), (std::vector<std::string>{"Nothing"}));
    EXPECT_EQ(Options(List("sell", nullptr)), (std::vector<std::string>{"Nothing"}));
}

TEST_F(Listing, RowsTakeTheBranchTheirPriceAndStateChoose) {
    EntityTest::AddDefinition("Vendor.ndd", "<Listing><Option/></Listing><Description><OptDesc Text=\"about\" NoLoc=\"true\"/></Description>"
                                            "<Buy><Action Text=\"buy [ItemEntName] [ActItemCost]\"/></Buy><NoBuy><Action Text=\"poor\"/></NoBuy>"
                                            "<Sell><Action Text=\"sell [ItemEntName] [ActItemCost]\"/></Sell><NoSell><Action Text=\"worn\"/></NoSell>"
                                            "<NoSellWorthless><Action Text=\"worthless\"/></NoSellWorthless>");
    auto const actions = [](BaseNode* listing) {
        std::vector<std::string> out;
        for (uint32_t i = 0; listing != nullptr && i < listing->children.count; ++i) {
            BaseNode* const option = listing->children[i];
            std::string texts;
            for (uint32_t k = 0; k < option->children.count; ++k) {
                if (ActionNode* const action = dynamic_cast<ActionNode*>(option->children[k])) texts += action->Text.text;
            }
            out.push_back(texts);
        }
        return out;
    };
    // Ten coins buy the sword at exactly its price; nine do not. Equippable goods come first.
    EXPECT_EQ(actions(List("buy", Buyer(10))), (std::vector<std::string>{"buy Sword.ndd 10", "buy Potion.ndd 4"}));
    EXPECT_EQ(actions(List("buy", Buyer(9))), (std::vector<std::string>{"poor", "buy Potion.ndd 4"}));
    NEntity* const seller = Buyer(0);
    EquipmentComponent* const e = seller->GetComponent<EquipmentComponent>();
    e->Equip(NString("Axe.ndd"));
    e->AddToInventory(NString("Key.ndd"));
    e->AddToInventory(NString("Pebble.ndd"));
    EXPECT_EQ(actions(List("Sell", seller)), (std::vector<std::string>{"sell Key.ndd 2", "worthless", "worn"}));
}

TEST_F(Listing, AHealerPricesItsHealAndMissingTemplatesGiveBareRows) {
    EntityTest::AddDefinition("Healer.ndd", "<Healing><Option Text=\"Rest\" NoLoc=\"true\"><Action Text=\"heal [ActHealCost]\"/></Option></Healing>");
    NDefFileNode callback;
    BaseNode* const heal = VendorComponent::BuildHealerOption(provider, Buyer(3)->GetHandle(), callback, nullptr);
    built.push_back(heal);
    std::vector<std::string> const rows = Options(heal);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].rfind("Rest", 0), 0u);
    EXPECT_NE(rows[0].find("0007"), std::string::npos);
    ASSERT_EQ(heal->children[0]->children.count, 1u);
    EXPECT_EQ(std::string(dynamic_cast<ActionNode*>(heal->children[0]->children[0])->Text.text), "heal 7");
    // No "Vendor.ndd" at all: rows without description or branch, never a crash.
    EXPECT_EQ(Options(List("buy", Buyer(100))).size(), 2u);
}

}  // namespace
