// The game's own items, shop and listing templates as written in data/game: every item a vendor stocks
// or the player starts with has a salable definition and an icon whose cell lies on the icon sheet, the
// shop prices them as its rates say, and the templates have the parts the listings build from.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "ItemSaleData.h"
#include "NDefMgr.h"
#include "ItemsTestSupport.h"

namespace {

// The path starts from the engine's data folder, fixed when the test is compiled, and goes one
// level up into the game's.
std::string GameData(char const* file) { return std::string(VORK_ENGINE_DATA_DIR) + "/../game/" + file; }

// Load puts the real source files into the definition manager under their packaged names, and the
// item functions then find them there by short name through the resolver.
class ItemContent : public ItemsTest::Fixture {
protected:
    void SetUp() override {
        ItemsTest::Fixture::SetUp();
        // The game's resolver: an item's short name is the definition "QK_<name>.ndd".
        gDefFileNameResolver.functions.setSize(0);
        // "Axe" becomes "QK_Axe.ndd", the very name under which the tests load that item. If the
        // two differed, the item functions would not find the loaded definition.
        gDefFileNameResolver.functions.push([](NString name) { return NString("QK_") + name + ".ndd"; });
    }
    void TearDown() override {
        // The resolver list is global, so it is emptied again to keep the prefix out of other
        // fixtures' lookups.
        gDefFileNameResolver.functions.setSize(0);
        ItemsTest::Fixture::TearDown();
    }
    // The source file read as the build compiles it, cached under its packaged name.
    static NDefFileNode const* Load(char const* source, char const* packaged) {
        NDefFile file;
        // An expectation rather than an assertion, since a fatal one cannot be used in a function
        // that returns a value. After a failure the load therefore goes on.
        EXPECT_TRUE(file.LoadXML(GameData(source).c_str(), true)) << source;
        NDefMgr::GetInstance()->existenceCache.insert(true, NHashedString(packaged));
        NDefMgr::GetInstance()->files.insert(file, NHashedString(packaged));
        // The node comes from the manager, because the local file is gone once this function
        // returns.
        return NDefMgr::GetInstance()->GetDefFile(NHashedString(packaged));
    }
};

TEST_F(ItemContent, StockedAndStartingItemsAreSalableWithIconsOnTheSheet) {
    NDefFileNode const* const shop = Load("entities/Shopkeeper.ndd.xml", "entities/Shopkeeper.ndd");
    NDefFileNode const* const player = Load("entities/Player.ndd.xml", "entities/Player.ndd");
    NDefFileNode const* const atlas = Load("ItemIcon_Atlas.ndd.xml", "ItemIcon_Atlas.ndd");
    std::ifstream sheet(GameData("ItemIcons.bmp.txt"));
    std::string line;
    int width = 0, height = 0;
    // Skips blank lines and # comments, leaving the first other line in the variable; it must
    // start with the sheet's width and height.
    while (std::getline(sheet, line) && (line.empty() || line[0] == '#')) {}
    ASSERT_EQ(sscanf(line.c_str(), "%d %d", &width, &height), 2);
    std::vector<std::string> items;
    NDefFileNode const* const stock = shop->GetChildByName(NHashedString("Vendor"))->GetChildByName(NHashedString("Inventory"));
    // A vendor names its goods under "Entity", whereas the player's defaults below use
    // "Definition"; both hold the short item name.
    for (uint32_t i = 0; i < stock->children.count; ++i) items.push_back(stock->children[i].GetKeyValue(NHashedString("Entity")).text);
    NDefFileNode const* const defaults = player->GetChildByName(NHashedString("Equipment"))->GetChildByName(NHashedString("Defaults"));
    for (uint32_t i = 0; i < defaults->children.count; ++i) items.push_back(defaults->children[i].GetKeyValue(NHashedString("Definition")).text);
    // Keeps the loop below from passing on lists that came out empty or nearly so. An item found
    // in both lists counts twice and is checked twice.
    ASSERT_GE(items.size(), 6u);
    for (std::string const& item : items) {
        SCOPED_TRACE(item);
        std::string const file = "QK_" + item + ".ndd";
        Load((file + ".xml").c_str(), file.c_str());
        NString const name(item.c_str());
        EXPECT_TRUE(IsItemSalable(name));
        EXPECT_GT(GetItemBaseValue(name), 0.0f);
        NString const icon = GetItemIcon(name);
        bool found = false;
        // There is no early exit on a match, so if a name occurs more than once, each of its cells
        // must lie on the sheet.
        for (NDefFileNodeIter it(atlas, NHashedString("Icon")); it.IsValid(); it.Next()) {
            if (it.Get()->GetKeyValue(NHashedString("Name")) != icon) continue;
            found = true;
            // Cells are 24 pixels square and counted from zero, so a cell's far edge is one more
            // than its index, times 24: an X of 3 ends at 96 and needs a sheet at least that wide.
            EXPECT_LE((it.Get()->GetKeyValue(NHashedString("X")).ToInt() + 1) * 24, width);
            EXPECT_LE((it.Get()->GetKeyValue(NHashedString("Y")).ToInt() + 1) * 24, height);
        }
        EXPECT_TRUE(found) << icon.text;
    }
}

TEST_F(ItemContent, TheShopPricesItsGoodsByItsRatesAndTheTemplatesHaveTheirParts) {
    Load("entities/Shopkeeper.ndd.xml", "entities/Shopkeeper.ndd");
    // Prices start from the items' own definitions, so these are loaded before any price is asked.
    for (char const* item : {"Axe", "Potion", "Herb"}) {
        std::string const file = std::string("QK_") + item + ".ndd";
        Load((file + ".xml").c_str(), file.c_str());
    }
    // Building the shop from its real definition gives the vendor component the rates written
    // there, which the price checks pass on.
    NEntity* const shop = NEntityFactory::BuildEntity(EntityTest::Defs({"entities/Shopkeeper.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    VendorComponent* const vendor = shop->GetComponent<VendorComponent>();
    ASSERT_NE(vendor, nullptr);
    struct Case {
        char const* item;
        int buy, sell;
    } const cases[] = {{"Axe", 30, 15}, {"Potion", 11, 6}, {"Herb", 3, 2}};  // remedies are a tenth cheaper to buy
    for (Case const& c : cases) {
        // The axe is bought for 30 and sold for 15, exactly half. The remedies' reduction touches
        // the buying side alone, so a potion at 11 still sells for 6, more than half.
        EXPECT_EQ(VendorComponent::GetItemPrice(NString(c.item), VendorComponent::kModeBuy, vendor->rates, NHandle()), c.buy) << c.item;
        EXPECT_EQ(VendorComponent::GetItemPrice(NString(c.item), VendorComponent::kModeSell, vendor->rates, NHandle()), c.sell) << c.item;
    }
    struct Template {
        char const* file;
        std::vector<char const*> parts;
    } const templates[] = {
        {"Vendor.ndd.xml", {"Listing", "Description", "Buy", "NoBuy", "Sell", "NoSell", "NoSellWorthless", "EndOfList", "Empty"}},
        {"InventoryList.ndd.xml", {"Listing", "Description", "Equip", "Unequip", "General", "EndOfList", "Empty"}},
        {"Healer.ndd.xml", {"Healing"}},
    };
    for (Template const& t : templates) {
        NDefFileNode const* const root = Load(t.file, "template.ndd");
        // A child that does not exist comes back as a node marked dummy, not as a null pointer, so
        // the mark is what tells a missing part.
        for (char const* part : t.parts) EXPECT_FALSE(root->GetChildByName(NHashedString(part))->dummy) << t.file << " " << part;
        // Every template is cached under this one name, so the entry is removed before the next is
        // loaded; root must not be used after this.
        NDefMgr::GetInstance()->files.remove(NHashedString("template.ndd"));
    }
}

// Every item's title, article and description name a line of the kernel's strings, in the section the
// block names ("Items", or an item's own): a missing one reaches the shop's rows and descriptions as the
// resolver's "[Unable to resolve ...]".
TEST_F(ItemContent, EveryItemsTitleArticleAndDescriptionAreWrittenInTheStrings) {
    std::ifstream strings(GameData("QK_Strings.txt"));
    ASSERT_TRUE(strings.good());
    std::set<std::string> written;
    std::string line, section;
    while (std::getline(strings, line)) {
        // A file with CRLF line ends can leave the carriage return on the line. It would make a
        // blank line look filled, and a key with no text look written.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            // For "[Items]" the bracket is found at 6, so five characters from index 1 give
            // "Items". The section holds for the lines that follow until the next header.
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        std::size_t const colon = line.find(':');
        // The key ends at the first colon, so the text may contain more of them. A key followed by
        // nothing but blanks is not counted as written.
        if (colon != std::string::npos && line.find_first_not_of(' ', colon + 1) != std::string::npos) written.insert(section + "/" + line.substr(0, colon));
    }
    for (char const* item : {"Sword", "Dagger", "Axe", "LeatherArmour", "Potion", "Herb", "Bombs"}) {
        SCOPED_TRACE(item);
        std::string const file = std::string("QK_") + item + ".ndd";
        NDefFileNode const* const def = Load((file + ".xml").c_str(), file.c_str());
        NDefFileNode const* const title = def->GetChildByName(NHashedString("Title"));
        NDefFileNode const* const article = title->GetChildByName(NHashedString("Article"));
        NDefFileNode const* const desc = def->GetChildByName(NHashedString("Salable"))->GetChildByName(NHashedString("Desc"));
        for (NDefFileNode const* block : {title, article, desc}) {
            // A missing block ends the whole test here, since the lookups below would have no
            // names to work with.
            ASSERT_EQ(block->dummy, 0);
            std::string const section = block->GetKeyValue(NHashedString("Section")).text;
            std::string const key = block->GetKeyValue(NHashedString("Text")).text;
            // The set compares letter for letter, so a section or key that differs only in case
            // counts as missing.
            EXPECT_EQ(written.count(section + "/" + key), 1u) << "no line \"" << key << ": ...\" under [" << section << "]";
        }
    }
}

}  // namespace
