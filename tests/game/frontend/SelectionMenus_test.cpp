// The paged selection menus' pages as the handler meets them: which widgets are live, where the paging
// widgets stand, the page label, row numbers that count through every page, paging that wraps both ways,
// the rows of the campaign and map lists with their missing-data mark, and the character list's reader.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "NDefMgr.h"
#include "NMenuButton.h"
#include "NMenuLabel.h"
#include "NStreamMgr.h"
#include "SelectionMenus.h"
#include "engine/entity/EntityTestSupport.h"
#include "support/TestFiles.h"

namespace {

// Builds character lists of a chosen length and drives the paged menus the way the handler does,
// then checks the buttons they leave behind. The helpers read a button by its position, and a page
// is turned by selecting a paging button and sending one accept message. PagedSelectionMenu's
// constants give the fixed places of the back, paging and label widgets, with the rows following
// from kFirstRow. The tests that read definitions or catalogue files reset the shared managers
// before and after, so that no test sees another's data. Generated names count from 1, so index 4
// is Hero5.
NUtilVector<CharacterEntry> Characters(int count) {
    NUtilVector<CharacterEntry> list;
    for (int i = 0; i < count; ++i) {
        CharacterEntry entry;
        entry.Name = NString(("Heroes.Hero" + std::to_string(i + 1)).c_str());
        entry.Definition = NString(("Hero" + std::to_string(i + 1) + ".ndd").c_str());
        list.push(entry);
    }
    return list;
}

bool Live(NGameMenu const& menu, int position) { return menu.buttons[static_cast<uint32_t>(position)]->Selectable(); }
std::string Text(NGameMenu const& menu, int position) { return menu.buttons[static_cast<uint32_t>(position)]->text.text; }
// The number a row's text begins with ("7. ...").
int RowNumber(NGameMenu const& menu, int position) { return std::atoi(Text(menu, position).c_str()); }

// The message carries only its kind, so the menu acts on whichever button is selected; the
// selection therefore has to be set before the message is sent.
void Accept(NGameMenu& menu, int position) {
    menu.selected = position;
    MenuMessageType kind = kMenuMsgAccept;
    menu.HandleMessage(&kind, nullptr);
}

TEST(SelectionMenus, OnePageParksThePagingWidgetsBelowTheScreenAndMorePagesMakeThemLive) {
    struct Case {
        int characters;
        bool paged;
        uint32_t rows;
        char const* label;
    } const cases[] = {{0, false, 0, "1 / 1"}, {4, false, 4, "1 / 1"}, {5, true, 4, "1 / 2"}, {9, true, 4, "1 / 3"}};
    // Four rows fit on a page, and the page count is the list's length divided by four, rounded
    // up, but at least one: 0 and 4 characters give "1 / 1", 5 give "1 / 2" and 9 give "1 / 3".
    // The rows field counts the first page only.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.characters);
        CharSelMenu menu(Characters(c.characters));
        // A wrong count ends the test here, because the checks below index the buttons by
        // position.
        ASSERT_EQ(menu.buttons.count, PagedSelectionMenu::kFirstRow + c.rows);
        EXPECT_TRUE(Live(menu, PagedSelectionMenu::kBackButton));
        EXPECT_EQ(Live(menu, PagedSelectionMenu::kPrevPageButton), c.paged);
        EXPECT_EQ(Live(menu, PagedSelectionMenu::kNextPageButton), c.paged);
        EXPECT_FALSE(Live(menu, PagedSelectionMenu::kPageLabel));
        EXPECT_FALSE(Live(menu, PagedSelectionMenu::kTitleLabel));
        EXPECT_EQ(Text(menu, PagedSelectionMenu::kPageLabel), c.label);
        float const labelY = menu.buttons[PagedSelectionMenu::kPageLabel]->anchorY;
        // Y grows downwards, so an anchor beyond 768 puts the label out of sight below the screen.
        if (c.paged) EXPECT_LT(labelY, 768.0f);
        else EXPECT_GT(labelY, 768.0f) << "a single page shows no paging";
    }
}

TEST(SelectionMenus, PagingWrapsBothWaysAndRowNumbersCountThroughEveryPage) {
    CharSelMenu menu(Characters(9));  // pages of 4, 4 and 1
    Accept(menu, PagedSelectionMenu::kNextPageButton);
    EXPECT_EQ(menu.currentPage, 1);
    EXPECT_EQ(Text(menu, PagedSelectionMenu::kPageLabel), "2 / 3");
    EXPECT_EQ(RowNumber(menu, PagedSelectionMenu::kFirstRow), 5);
    EXPECT_EQ(menu.selected, PagedSelectionMenu::kNextPageButton) << "the selection stays to page again";
    Accept(menu, PagedSelectionMenu::kNextPageButton);
    ASSERT_EQ(menu.buttons.count, PagedSelectionMenu::kFirstRow + 1u) << "the last page holds one row";
    EXPECT_EQ(RowNumber(menu, PagedSelectionMenu::kFirstRow), 9);
    // The index counts through the whole list: two full pages of four come first, so the first row
    // here is 2 * 4 + 0 = 8. A position past the last row has no entry and gives -1.
    EXPECT_EQ(menu.GetEntryIndex(PagedSelectionMenu::kFirstRow), 8);
    EXPECT_EQ(menu.GetEntryIndex(PagedSelectionMenu::kFirstRow + 1), -1);
    Accept(menu, PagedSelectionMenu::kNextPageButton);
    EXPECT_EQ(menu.currentPage, 0) << "past the last page comes the first";
    Accept(menu, PagedSelectionMenu::kPrevPageButton);
    EXPECT_EQ(menu.currentPage, 2) << "before the first page comes the last";
    EXPECT_EQ(Text(menu, PagedSelectionMenu::kPageLabel), "3 / 3");
}

TEST(SelectionMenus, RowsStandInOrderWithoutTheirHighlightBarsMeeting) {
    CharSelMenu menu(Characters(4));
    for (int k = 1; k < 4; ++k) {
        NMenuButton const* const above = menu.buttons[PagedSelectionMenu::kFirstRow + k - 1];
        NMenuButton const* const below = menu.buttons[PagedSelectionMenu::kFirstRow + k];
        // Two neighbouring bars each take a quarter of the text's height from the gap between
        // them, so the anchors have to be at least 1 + 1/4 + 1/4 = 1.5 heights apart.
        float const textHeight = NMenuButton::kLineUnits * PagedSelectionMenu::kRowScale;
        // Each bar reaches a quarter of the text's height past it on both sides.
        EXPECT_GE(below->anchorY - above->anchorY, textHeight * 1.5f) << k;
        EXPECT_EQ(below->anchorX, above->anchorX);
    }
}

TEST(SelectionMenus, CharacterListKeepsOnlyCharactersWithANameAndADefinition) {
    NDefMgr::DestroyInstance();
    // The list starts with two entries so that a count of 0 afterwards proves the reader emptied
    // it.
    NUtilVector<CharacterEntry> list = Characters(2);
    CharSelMenu::LoadCharacterList(list);
    EXPECT_EQ(list.count, 0u) << "no character file: no characters, and the old list is gone";

    EntityTest::AddDefinition("_Tuning_Characters.ndd",
                              "<Characters>"
                              "<Character Name=\"Heroes.Knight\" Definition=\"Knight.ndd\" MapDef=\"KnightMap.ndd\"/>"
                              "<Character Name=\"Heroes.Nameless\"/>"
                              "<Character Definition=\"Ghost.ndd\"/>"
                              "<Character Name=\"Heroes.Sailor\" Definition=\"Sailor.ndd\"/>"
                              "</Characters>");
    // Of the four elements the second lacks a definition and the third a name. The other two close
    // up in file order, so the sailor lands at index 1.
    CharSelMenu::LoadCharacterList(list);
    ASSERT_EQ(list.count, 2u);
    EXPECT_STREQ(list[0].Name.text, "Heroes.Knight");
    EXPECT_STREQ(list[0].Definition.text, "Knight.ndd");
    EXPECT_STREQ(list[0].MapDef.text, "KnightMap.ndd");
    EXPECT_STREQ(list[1].Definition.text, "Sailor.ndd");
    EXPECT_STREQ(list[1].MapDef.text, "") << "no map player given";
    NDefMgr::DestroyInstance();
}

// The catalogue's campaigns and maps as rows: a campaign or map without entry data is marked.
TEST(SelectionMenus, CampaignAndMapRowsNameTheirEntriesAndMarkMissingEntryData) {
    TempFolder folder("quenor_selection");
    ASSERT_TRUE(folder.IsValid());
    NDefMgr::DestroyInstance();
    NStreamMgr::DestroyInstance();
    // The fixtures are kept as XML, so each is converted and saved under the .qdd name by which
    // the catalogue lists it.
    for (char const* name : {"Alpha", "Beta"}) {
        NDefFile file;
        ASSERT_TRUE(file.LoadXML((std::string(VORK_FIXTURES_DIR) + "/campaigns/" + name + ".qdd.xml").c_str(), true));
        ASSERT_TRUE(file.SaveNDD(folder.Join(std::string(name) + ".qdd").c_str()));
    }
    NStreamMgr::GetInstance()->AddFolder(folder.Path().c_str());

    CampaignMenu campaigns;
    ASSERT_EQ(campaigns.entries.count, 2u);
    ASSERT_EQ(campaigns.buttons.count, PagedSelectionMenu::kFirstRow + 2u);
    EXPECT_FALSE(Live(campaigns, PagedSelectionMenu::kNextPageButton));
    for (uint32_t i = 0; i < campaigns.entries.count; ++i) {
        // The expected text is picked by file name, so the test does not depend on the order in
        // which the folder's files are found; only the row number follows the index.
        bool const alpha = std::strcmp(campaigns.entries[i].fileName.text, "Alpha.qdd") == 0;
        std::string const row = Text(campaigns, PagedSelectionMenu::kFirstRow + static_cast<int>(i));
        EXPECT_EQ(row, std::to_string(i + 1) + (alpha ? ". Alpha Trail" : ". Beta Hollow [MISSING MAP ENTRY DATA]"));
        // The detail text is the bare name, without the row's number or its missing-data mark.
        EXPECT_STREQ(campaigns.detailTexts[i].text, alpha ? "Alpha Trail" : "Beta Hollow");
    }

    // The entry is filled in by hand, and the menu gets the three maps from the file it names. The
    // mark is decided map by map: the campaign has entry data, yet two of its maps are marked.
    CampaignCatalogEntry alpha;
    alpha.fileName = "Alpha.qdd";
    alpha.hasEntryData = true;
    MapSelectMenu maps(alpha);
    ASSERT_EQ(maps.buttons.count, PagedSelectionMenu::kFirstRow + 3u);
    EXPECT_EQ(Text(maps, PagedSelectionMenu::kFirstRow), "1. Meadow");
    EXPECT_EQ(Text(maps, PagedSelectionMenu::kFirstRow + 1), "2. Cellar [MISSING MAP ENTRY DATA]");
    EXPECT_EQ(Text(maps, PagedSelectionMenu::kFirstRow + 2), "3. Tower [MISSING MAP ENTRY DATA]");
    EXPECT_STREQ(maps.detailTexts[2].text, "Tower");
    NDefMgr::DestroyInstance();
    NStreamMgr::DestroyInstance();
}

}  // namespace
