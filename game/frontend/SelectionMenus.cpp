/*
 * Builds three chained list menus on one paged base and ends by starting play. Each derived
 * constructor fills its entries and then calls BuildPage, which creates the fixed widgets first
 * and the rows of the current page after them. HandleMessage turns an Accept on a position into
 * paging, closing, or a call to the derived Choose. Each Choose hands its result to the front-end
 * services and opens the next menu, until the last one closes them all and enters the campaign.
 * The widgets' order in the button list is shared state between building and handling, so the two
 * must change together.
 */
#include "SelectionMenus.h"

#include <cstdio>

#include "FrontEndServices.h"
#include "NBaseGame.h"
#include "NDefFileNode.h"
#include "NDefMgr.h"
#include "NFont.h"
#include "NLocMgr.h"
#include "NMenuButton.h"
#include "NMenuLabel.h"
#include "NMenuMgr.h"
#include "NMenuUnderlay.h"
#include "NSerialResource.h"

namespace {

// Every item of a page shares one text size, the heading a larger one.
constexpr float kTitleScale = 1.2f;
constexpr float kDetailScale = 0.5f;
constexpr float kLeftEdge = 48.0f;
constexpr float kFirstRowY = 150.0f;  // below the heading's highlight bar
// Rows stand far enough apart that their highlight bars (half a line taller than the text) never meet.
constexpr float kRowSpacing = NMenuButton::kLineUnits * PagedSelectionMenu::kRowScale * 1.5f + 8.0f;
constexpr float kPagingY = 640.0f;
constexpr float kDetailY = 520.0f;     // between the last row and the paging row
constexpr float kDetailWrap = 768.0f;
// The panels: one behind the list (and the detail line under it), one behind the paging row and Back, both
// across the layout with this much room at its sides, hugging their widgets above and below.
constexpr float kPanelSide = 16.0f;
constexpr float kSelectionPanelMargin = 24.0f;
// The lower edge the list's panel needs when a detail line is drawn: the line's top, its scaled
// height and the usual margin.
constexpr float kDetailBottom = kDetailY + NMenuButton::kLineUnits * kDetailScale + kSelectionPanelMargin;
char const* const kMissingEntryData = " [MISSING MAP ENTRY DATA]";

NFont* SelectionMenuFont() {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? game->GetDefaultMenuFont() : nullptr;
}

// Both kinds come back as NMenuButton, so callers place them in the same button list, where labels
// still take up a position.
NMenuButton* MakeWidget(bool selectable, NString const& text, int alignment, float x, float y, float scale) {
    NMenuButton* const widget = selectable ? new NMenuButton() : new NMenuLabel();
    widget->SetFont(SelectionMenuFont());
    widget->SetTextScale(scale);
    widget->SetText(text);
    widget->SetPosition(alignment, x, y);
    return widget;
}

// The "Name" of a campaign file's "Campaign" node; empty when the file or the key is missing.
NString CampaignName(NString const& fileName) {
    static NHashedString const campaignName("Campaign"), nameKey("Name");
    NDefFileNode* const root = NDefMgr::GetInstance()->GetDefFile(NHashedString(fileName.text));
    if (root == nullptr) return NString();
    return root->GetChildByName(campaignName)->GetKeyValue(nameKey);
}

// A fresh game in the save store for the next step of the choice.
void StartFreshGame() {
    // The store is emptied even when there is no game to start. Each step of the choice runs this
    // again, so going back and choosing differently does not build on the data of the earlier
    // choice.
    NSerialResource::GetInstance()->Clear();
    if (NBaseGame* const game = NBaseGame::GetInstance()) game->StartGame();
}

}  // namespace

// ---- The paged list ------------------------------------------------------------------------------------

PagedSelectionMenu::PagedSelectionMenu(char const* menuSection, int rowsPerPage) : section(menuSection), pageSize(rowsPerPage) {}

PagedSelectionMenu::~PagedSelectionMenu() = default;

NString PagedSelectionMenu::GetText(char const* key) const {
    return NLocMgr::GetInstance()->GetString(NHashedString("QuenorMenus"), NHashedString(section), NHashedString(key));
}

int PagedSelectionMenu::GetPageCount() const {
    int const count = GetEntryCount();
    // Rounds up: 13 entries at 6 a page give 2 full pages and 1 partial, so 3. An empty list still
    // counts as one page, which keeps the wrap in NextPage and PrevPage within range.
    int const pages = count / pageSize + (count % pageSize > 0 ? 1 : 0);
    return pages > 0 ? pages : 1;
}

int PagedSelectionMenu::GetEntryIndex(int position) const {
    if (position < kFirstRow) return -1;
    // On the second page of a 6-row menu, position 7 gives 1 * 6 + 7 - 5 = 8, the ninth entry. A
    // position past the last entry gives -1, so callers can index the entries with any other
    // result.
    int const index = currentPage * pageSize + position - kFirstRow;
    return index < GetEntryCount() ? index : -1;
}

void PagedSelectionMenu::BuildPage(bool firstBuild) {
    ClearButtons();
    bool const paged = GetEntryCount() > pageSize;
    // The paging widgets are added even for a single page, only moved out of sight, so that the
    // rows keep starting at kFirstRow.
    float const hide = paged ? 0.0f : kHiddenOffset;
    // The order of these five calls must match the constants from kBackButton to kTitleLabel,
    // because positions, not widget pointers, decide what an Accept does.
    AddButton(MakeWidget(true, GetText("Back"), 6, kLeftEdge, 720.0f, kFixedScale));
    AddButton(MakeWidget(paged, GetText("PrevPage"), 4, kLeftEdge, kPagingY + hide, kFixedScale));
    AddButton(MakeWidget(paged, GetText("NextPage"), 5, 1024.0f - kLeftEdge, kPagingY + hide, kFixedScale));
    AddButton(MakeWidget(false, NString("1 / 1"), 0, 512.0f, kPagingY + hide, kFixedScale));
    AddButton(MakeWidget(false, GetText("Select"), 2, 512.0f, 32.0f, kTitleScale));
    int const first = currentPage * pageSize;
    int const end = first + pageSize < GetEntryCount() ? first + pageSize : GetEntryCount();
    for (int index = first; index < end; ++index) AddEntryRow(index);
    // The test for an empty page comes first because the derived GetDetailText indexes its vector
    // directly and has no element 0 to give for an empty list.
    AddPanels(first < end && GetDetailText(first) != nullptr);
    // The constructors pass true and skip this; page changes and a reveal pass false.
    if (!firstBuild) ShowBackgrounds(true);
}

// The panels are sized from the widgets in place, so this runs after the page's last row is added,
// and the panels of the previous page are dropped first.
void PagedSelectionMenu::AddPanels(bool withDetail) {
    ClearUnderlays();
    auto const across = [](NMenuUnderlay* panel, float bottom) {
        if (panel == nullptr) return;
        // The bottom edge can only extend a panel. One with top 100 and height 200 ends at 300: a
        // bottom of 500 makes its height 400, while a bottom of 0 leaves it at 200.
        float const height = bottom > panel->top + panel->height ? bottom - panel->top : panel->height;
        // The top is read before the resize, so the panel goes back to the height on the screen it
        // had whatever SetSize does.
        float const top = panel->top;
        panel->SetSize(1024.0f - 2.0f * kPanelSide, height);
        panel->SetPosition(1, kPanelSide, top);
    };
    NUtilVector<NMenuButton*> rows;
    for (uint32_t i = kFirstRow; i < buttons.count; ++i) rows.push(buttons[i]);
    if (rows.count > 0) across(AddUnderlayForButtons(rows, NVec2(kSelectionPanelMargin, kSelectionPanelMargin)), withDetail ? kDetailBottom : 0.0f);
    NUtilVector<NMenuButton*> bottom;
    bottom.push(buttons[kBackButton]);
    // Hidden paging widgets are left out, as their parked positions would stretch the panel far
    // below the screen.
    if (GetEntryCount() > pageSize) {
        for (int i : {kPrevPageButton, kNextPageButton, kPageLabel}) bottom.push(buttons[static_cast<uint32_t>(i)]);
    }
    across(AddUnderlayForButtons(bottom, NVec2(kSelectionPanelMargin, kSelectionPanelMargin)), 0.0f);
}

void PagedSelectionMenu::AddEntryRow(int index) {
    char number[16];
    // The number counts from 1 across pages, so index 6 reads "7. ". Even the largest 32-bit index
    // fits the buffer.
    std::snprintf(number, sizeof number, "%d. ", index + 1);
    NString text = NString(number) + GetRowName(index);
    if (LacksEntryData(index)) text += kMissingEntryData;
    // The row is found from the buttons already present: with the five fixed widgets in place the
    // first row gets 0 and stands at kFirstRowY. Adding a row before them would give a negative
    // row.
    int const row = static_cast<int>(buttons.count) - kFirstRow;
    NMenuButton* const widget = MakeWidget(true, text, 4, kLeftEdge, kFirstRowY + static_cast<float>(row) * kRowSpacing, kRowScale);
    // A long name is drawn smaller so that the whole row, mark included, stays on the screen.
    widget->SetWidthLimit(kRowWidthLimit);
    AddButton(widget);
    // An empty list never gets here and keeps the label's initial "1 / 1", which agrees with
    // GetPageCount.
    UpdatePageLabel();
}

void PagedSelectionMenu::UpdatePageLabel() {
    if (!IsValidIndex(kPageLabel)) return;
    char label[32];
    std::snprintf(label, sizeof label, "%d / %d", currentPage + 1, GetPageCount());
    buttons[kPageLabel]->SetText(NString(label));
}

void PagedSelectionMenu::NextPage() {
    // With 3 pages, page 2 goes to 0 because 2 + 1 is not below 3. The page must change before
    // BuildPage, which reads it to pick the rows.
    currentPage = currentPage + 1 < GetPageCount() ? currentPage + 1 : 0;
    BuildPage(false);
}

void PagedSelectionMenu::PrevPage() {
    currentPage = currentPage > 0 ? currentPage - 1 : GetPageCount() - 1;
    BuildPage(false);
}

// The text is queued anew on each update message and is not a widget, so it follows the selection
// without a rebuild. Back, the paging buttons and the labels map to index -1 and draw nothing.
void PagedSelectionMenu::DrawDetailText() {
    int const index = GetEntryIndex(selected);
    NString const* const detail = index >= 0 ? GetDetailText(index) : nullptr;
    NFont* const font = SelectionMenuFont();
    if (detail == nullptr || detail->length <= 0 || font == nullptr) return;
    NMenuMgr* const menus = NMenuMgr::GetInstance();
    // Dividing by the font's pixel height makes the line's size the same in layout units whichever
    // font is loaded.
    float const scale = NMenuButton::kLineUnits / NMenuButton::FontPixelHeight(font) * kDetailScale;
    NFontParams params(detail->text);
    params.scaleX = params.scaleY = scale;
    params.wrapWidth = kDetailWrap;
    params.maxHeight = kDetailWrap;
    float width = 0.0f, height = 0.0f;
    font->MeasureString(params, &width, &height);
    // Centres the measured width: a text 400 wide starts at 512 - 200 = 312. Measuring uses the
    // same scale and wrap width as drawing, or the centre would be off.
    float x = 512.0f - width * 0.5f;
    menus->ApplyXOffset(x);
    NColor32 const tint = menus->GetMenuColor();
    font->QueueShadowedString(detail->text, detail->length, tint, tint, false, x, kDetailY, scale, scale, kDetailWrap, kDetailWrap, 1.0f,
                              NMenuButton::kShadowOffset, NMenuButton::kShadowOffset);
}

void PagedSelectionMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr) return;
    switch (*kind) {
        case kMenuMsgAccept:
            if (selected == kNextPageButton) NextPage();
            else if (selected == kPrevPageButton) PrevPage();
            else if (selected == kBackButton) NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
            else if (GetEntryIndex(selected) >= 0) Choose(GetEntryIndex(selected));
            break;
        case kMenuMsgOpened:
            // With an empty list there is no first row, and the selection is left as it was.
            if (IsValidIndex(kFirstRow)) SelectButton(kFirstRow);
            break;
        case kMenuMsgRevealed:
            // Coming back from the next menu rebuilds the page that was current.
            BuildPage(false);
            break;
        case kMenuMsgUpdate:
            DrawDetailText();
            break;
        default:
            break;
    }
}

// ---- Campaigns -----------------------------------------------------------------------------------------

CampaignMenu::CampaignMenu() : PagedSelectionMenu("CampaignMenu", kPageSize) {
    ListCampaignFiles(entries);
    // Kept parallel to the entries, one text each, because GetDetailText returns a pointer into
    // this vector and so cannot return a temporary.
    for (uint32_t i = 0; i < entries.count; ++i) detailTexts.push(CampaignName(entries[i].fileName));
    // Called here and not in the base constructor, where the virtual GetEntryCount and GetRowName
    // would not yet reach this class. The entries and detail texts must be complete by now.
    BuildPage(true);
}

NString CampaignMenu::GetRowName(int index) const { return CampaignName(entries[static_cast<uint32_t>(index)].fileName); }

void CampaignMenu::Choose(int index) {
    CampaignCatalogEntry const& campaign = entries[static_cast<uint32_t>(index)];
    StartFreshGame();
    FrontEndServices const& links = GetFrontEndServices();
    if (links.setCampaignFileName != nullptr) links.setCampaignFileName(campaign.fileName);
    // A map chosen in another campaign before Back was pressed is no choice in this one.
    if (links.setSelectedMapName != nullptr) links.setSelectedMapName(NString());
    NMenuMgr::GetInstance()->OpenOrDelete(new MapSelectMenu(campaign), kMenuNavUp);
}

// ---- Maps ----------------------------------------------------------------------------------------------

MapSelectMenu::MapSelectMenu(CampaignCatalogEntry const& campaign) : PagedSelectionMenu("MapSelectMenu", kPageSize) {
    ListCampaignMaps(campaign, entries);
    for (uint32_t i = 0; i < entries.count; ++i) detailTexts.push(entries[i].mapName);
    BuildPage(true);
}

void MapSelectMenu::Choose(int index) {
    StartFreshGame();
    FrontEndServices const& links = GetFrontEndServices();
    if (links.setSelectedMapName != nullptr) links.setSelectedMapName(entries[static_cast<uint32_t>(index)].mapName);
    NUtilVector<CharacterEntry> characters;
    // A missing characters file leaves the list empty, and the next menu then offers only Back.
    CharSelMenu::LoadCharacterList(characters);
    NMenuMgr::GetInstance()->OpenOrDelete(new CharSelMenu(characters), kMenuNavUp);
}

// ---- Characters ----------------------------------------------------------------------------------------

CharSelMenu::CharSelMenu(NUtilVector<CharacterEntry> const& characters) : PagedSelectionMenu("CharSelMenu", kPageSize), entries(characters) {
    BuildPage(true);
}

void CharSelMenu::LoadCharacterList(NUtilVector<CharacterEntry>& out) {
    static NHashedString const fileName("_Tuning_Characters.ndd"), charactersName("Characters"), characterName("Character"), nameKey("Name"),
        definitionKey("Definition"), mapDefKey("MapDef");
    out.free();
    NDefFileNode* const root = NDefMgr::GetInstance()->GetDefFile(fileName);
    if (root == nullptr) return;
    NDefFileNode const* const characters = root->GetChildByName(charactersName);
    for (NDefFileNodeIter it(characters, characterName); it.IsValid(); it.Next()) {
        NDefFileNode const* const node = it.Get();
        // A node without a name or a definition is skipped and takes no row number. MapDef is not
        // checked, so a character without one is still listed.
        if (!node->keys.contains(nameKey) || !node->keys.contains(definitionKey)) continue;
        CharacterEntry entry;
        entry.Name = node->GetKeyValue(nameKey);
        entry.Definition = node->GetKeyValue(definitionKey);
        entry.MapDef = node->GetKeyValue(mapDefKey);
        out.push(entry);
    }
}

NString CharSelMenu::GetRowName(int index) const { return NLocMgr::GetInstance()->GetStringFromKeyPath(entries[static_cast<uint32_t>(index)].Name.text); }

void CharSelMenu::Choose(int index) {
    CharacterEntry const character = entries[static_cast<uint32_t>(index)];  // the menu goes with the close
    NMenuMgr::GetInstance()->CloseAll(kMenuNavUp);
    NBaseGame* const game = NBaseGame::GetInstance();
    // The running game is reset before the store is cleared and started afresh, and the player
    // definitions are handed over only after both.
    if (game != nullptr) game->ResetGame(false);
    StartFreshGame();
    FrontEndServices const& links = GetFrontEndServices();
    if (links.setPlayerDefinitions != nullptr) links.setPlayerDefinitions(character.Definition, character.MapDef);
    // This must come last: it takes no arguments and relies on the campaign, map and player
    // definitions handed over in the steps before it.
    if (links.enterSelectedCampaign != nullptr) links.enterSelectedCampaign();
}
