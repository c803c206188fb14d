#pragma once
// The developer's road from the title screen into a new game: CampaignMenu lists the campaign files,
// MapSelectMenu the maps of the chosen campaign, CharSelMenu the playable characters; choosing a character
// starts play. The three are one design, PagedSelectionMenu: a paged list of numbered rows with page
// buttons, a page label, a heading and Back. The buttons' positions in the menu's list are what the
// handler acts on:
//   0 Back, 1 previous page, 2 next page (labels, parked far below the screen, when one page holds every
//   entry), 3 the page label "page / pages", 4 the heading, 5 and on the rows of the current page.
// Row numbers count through all pages. Each page change rebuilds every widget; the selection keeps its
// position, so repeated Accepts on the next-page button keep paging. Texts are the "QuenorMenus" file's
// section of each menu. Main thread only.

#include "CampaignCatalog.h"
#include "NGameMenu.h"
#include "NString.h"
#include "NUtilVector.h"

// One playable character: Name is a key path into the string tables ("File.Key" or "File.Section.Key"),
// Definition the player definition file, MapDef the overworld player's definition file (empty when none).
struct CharacterEntry {
    NString Name;
    NString Definition;
    NString MapDef;
};

class PagedSelectionMenu : public NGameMenu {
public:
    static constexpr int kBackButton = 0;
    static constexpr int kPrevPageButton = 1;
    static constexpr int kNextPageButton = 2;
    static constexpr int kPageLabel = 3;
    static constexpr int kTitleLabel = 4;
    static constexpr int kFirstRow = 5;
    static constexpr float kHiddenOffset = 10000.0f;  // below the 768-unit screen: a single page shows no paging
    static constexpr float kRowWidthLimit = 928.0f;   // a row keeps within the layout's margins of 48
    static constexpr float kRowScale = 0.6f;    // one text size for every item of the page
    static constexpr float kFixedScale = 0.6f;

    int currentPage = 0;

    ~PagedSelectionMenu() override;
    void HandleMessage(MenuMessageType* kind, void* data) override;
    bool CanFadeBackgroundOut() override { return true; }  // the scene's backdrop may fade out with the menu

    int GetPageCount() const;  // at least 1
    int GetEntryIndex(int position) const;  // the entry of a row position, or -1 for no row
    void BuildPage(bool firstBuild);
    void NextPage();  // past the last page back to the first
    void PrevPage();  // before the first page to the last

protected:
    PagedSelectionMenu(char const* section, int pageSize);

    virtual int GetEntryCount() const = 0;
    virtual NString GetRowName(int index) const = 0;
    virtual bool LacksEntryData(int) const { return false; }  // marked with " [MISSING MAP ENTRY DATA]"
    virtual NString const* GetDetailText(int) const { return nullptr; }  // drawn under the list while the row is selected
    virtual void Choose(int index) = 0;

    NString GetText(char const* key) const;  // "QuenorMenus" of this menu's section

private:
    void AddEntryRow(int index);
    void AddPanels(bool withDetail);  // behind the list (and its detail line) and behind the paging row and Back
    void UpdatePageLabel();
    void DrawDetailText();

    char const* section;
    int pageSize;
};

class CampaignMenu : public PagedSelectionMenu {
public:
    static constexpr int kPageSize = 6;
    NUtilVector<CampaignCatalogEntry> entries;  // the campaign files found
    NUtilVector<NString> detailTexts;           // each campaign's "Name", read at construction

    CampaignMenu();

protected:
    int GetEntryCount() const override { return static_cast<int>(entries.count); }
    NString GetRowName(int index) const override;  // the campaign's "Name", read anew from its file
    bool LacksEntryData(int index) const override { return !entries[static_cast<uint32_t>(index)].hasEntryData; }
    NString const* GetDetailText(int index) const override { return &detailTexts[static_cast<uint32_t>(index)]; }
    void Choose(int index) override;  // a fresh game in that campaign, then its maps
};

class MapSelectMenu : public PagedSelectionMenu {
public:
    static constexpr int kPageSize = 6;
    NUtilVector<MapCatalogEntry> entries;
    NUtilVector<NString> detailTexts;  // the map names

    explicit MapSelectMenu(CampaignCatalogEntry const& campaign);

protected:
    int GetEntryCount() const override { return static_cast<int>(entries.count); }
    NString GetRowName(int index) const override { return entries[static_cast<uint32_t>(index)].mapName; }
    bool LacksEntryData(int index) const override { return !entries[static_cast<uint32_t>(index)].hasEntryData; }
    NString const* GetDetailText(int index) const override { return &detailTexts[static_cast<uint32_t>(index)]; }
    void Choose(int index) override;  // the map is remembered, then the characters
};

class CharSelMenu : public PagedSelectionMenu {
public:
    static constexpr int kPageSize = 4;
    NUtilVector<CharacterEntry> entries;

    explicit CharSelMenu(NUtilVector<CharacterEntry> const& characters);

    // Empties the list, then appends each "Characters" / "Character" of "_Tuning_Characters.ndd" that has
    // both "Name" and "Definition", in file order; a missing file gives an empty list.
    static void LoadCharacterList(NUtilVector<CharacterEntry>& out);

protected:
    int GetEntryCount() const override { return static_cast<int>(entries.count); }
    NString GetRowName(int index) const override;  // the text of the Name key path
    void Choose(int index) override;  // every menu closes and play starts as that character
};
