/*
 * Lists the languages, previews a sample sentence of the selected one and switches the game to the
 * one accepted. The constructor fills a map from widget id to language name, which both the
 * preview and the choice use to tell language rows from Help and Back. Update messages drive the
 * preview, and it does its work only when the selection has moved. Choosing a language closes all
 * menus, this one included, so nothing may touch the menu's members after that.
 */
#include "NDefaultLanguageMenu.h"

#include <strings.h>

#include <cmath>

#include "NBaseGame.h"
#include "NConfigFile.h"
#include "NDefaultLanguageHelpMenu.h"
#include "NLangMgr.h"
#include "NLocMgr.h"
#include "NMenuLabel.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"
#include "NMenuUnderlay.h"

namespace {

// Looks up a single Startup string in the given language, which need not be the current one. Gives
// an empty string when the manager returns no texts.
NString FetchInLanguage(NString const& language, char const* key) {
    NUtilVector<NLocKey> keys;
    keys.push(NLocKey(NHashedString("Startup"), NHashedString(), NHashedString(key)));
    NUtilVector<NString> const texts = NLocMgr::GetInstance()->GetStringsForLanguage(language, keys);
    return texts.count > 0 ? texts[0] : NString();
}

}  // namespace

NDefaultLanguageMenu::NDefaultLanguageMenu() : sampleLabel(nullptr), sampleUnderlay(nullptr), shownIndex(kNothingShown) {
    NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
    NUtilVector<NString> list;
    NLocMgr::GetInstance()->GetLanguageList(list);
    // A provisional start, as the rows are moved into place below and only their spacing counts.
    // Three listed languages give 8 * -18.2 + 320 = 174.4, and each later row lies 36.4 further
    // down.
    float y = (static_cast<float>(list.count) + 5.0f) * -kRowHeight * 0.5f + 384.0f - 64.0f;

    NUtilVector<NMenuButton*> languageButtons;
    languageButtons.push(NMenuPageLayout::AddTextButton(this, NString("English"), 0, 512.0f, y, kTextScale, "LANG_English"));
    // The map's insert takes the value first and the key second.
    languages.insert(NString(), NHashedString("LANG_English"));
    sampleLabel = new NMenuLabel();
    sampleLabel->SetFont(game != nullptr ? game->GetDefaultMenuFont() : nullptr);
    sampleLabel->SetTextScale(kTextScale);
    sampleLabel->SetWidthLimit(NMenuPageLayout::kMaximumWidth);  // a longer sample is drawn smaller, inside its panel
    // The sample panel is as tall as the tallest sample, so that it keeps its place from language to
    // language.
    float sampleHeight = NMenuButton::kLineUnits * kTextScale;
    for (uint32_t i = 0; i < list.count; ++i) {
        y += kRowHeight;
        NString const id = NString("LANG_") + list[i];
        languageButtons.push(NMenuPageLayout::AddTextButton(this, FetchInLanguage(list[i], "Autoglottonym"), 0, 512.0f, y, kTextScale, id.text));
        languages.insert(list[i], NHashedString(id.text));
        // The visible label doubles as the measuring tool: each sample is set in turn, the
        // greatest height is kept, and the label is emptied after the loop. Its font, scale and
        // width limit must be set before this, as they decide the height.
        sampleLabel->SetText(FetchInLanguage(list[i], "SplashText").ConvertEscapedNewlines());
        if (sampleLabel->height > sampleHeight) sampleHeight = sampleLabel->height;
    }
    sampleLabel->SetText(NString());
    AddButton(sampleLabel);
    NMenuButton* const help = NMenuPageLayout::AddTextButton(this, GetMenuString("LanguageMenu", "Help"), 0, 512.0f, 0.0f, kTextScale, "Help");
    NMenuButton* const back = NMenuPageLayout::AddBackButton(this, GetMenuString("LanguageMenu", "Back"), "Back");

    // Three panels one under the other in the middle of the band: the languages, the sample line, Help.
    // Back stands at its place on every page.
    NMenuPageLayout::LimitWidths(languageButtons);
    NMenuPageLayout::SeparateRows(languageButtons);
    float listTop = 0.0f;
    float listBottom = 0.0f;
    NMenuPageLayout::VerticalExtent(languageButtons, listTop, listBottom);
    float const padding = NMenuPageLayout::kPanelPadding;
    float const gap = NMenuPageLayout::kPanelGap;
    float const listPanel = listBottom - listTop + 2.0f * padding;
    float const samplePanel = sampleHeight + 2.0f * padding;
    float const helpPanel = help->height + 2.0f * padding;
    float const band = NMenuPageLayout::kBandBottom - NMenuPageLayout::kBandTop;
    // Centres the three panels and two gaps in the band. With a band of 600, panels of 200, 50 and
    // 50 and gaps of 10, the stack is 320 tall and starts 140 below the band's top. A stack taller
    // than the band would give a negative offset, so the next line pins it to the top and lets it
    // run over at the bottom.
    float top = NMenuPageLayout::kBandTop + (band - (listPanel + gap + samplePanel + gap + helpPanel)) * 0.5f;
    if (top < NMenuPageLayout::kBandTop) top = NMenuPageLayout::kBandTop;
    top = std::floor(top);
    // Moving all rows by the same amount keeps the spacing that SeparateRows gave them.
    float const dy = top + padding - listTop;
    for (uint32_t i = 0; i < languageButtons.count; ++i) NMenuPageLayout::MoveWidget(languageButtons[i], 0.0f, dy);
    AddUnderlayForButtons(languageButtons, NVec2(60.0f, padding));
    float const sampleTop = std::floor(top + listPanel + gap);
    sampleLabel->SetPosition(0, 512.0f, sampleTop + samplePanel * 0.5f);
    // Made by hand and kept in a member, because UpdateSample shows and hides this panel together
    // with its text.
    sampleUnderlay = new NMenuUnderlay();
    sampleUnderlay->SetSize(NMenuPageLayout::kMinimumPanelWidth, std::floor(samplePanel));
    sampleUnderlay->SetPosition(1, 512.0f - NMenuPageLayout::kMinimumPanelWidth * 0.5f, sampleTop);
    AddExistingUnderlay(sampleUnderlay);
    float const helpTop = std::floor(sampleTop + samplePanel + gap);
    help->SetPosition(0, 512.0f, helpTop + helpPanel * 0.5f);
    NUtilVector<NMenuButton*> helpOnly;
    helpOnly.push(help);
    AddUnderlayForButtons(helpOnly, NVec2(60.0f, padding));
    NMenuPageLayout::AddBackPanel(this, back);
    NMenuPageLayout::AddHeading(this, GetMenuString("OptionsMenu", "Language"));
    SelectButton(0);
}

NDefaultLanguageMenu::~NDefaultLanguageMenu() { languages.clear(); }

void NDefaultLanguageMenu::UpdateSample() {
    // Update messages keep coming while the selection rests, so the string lookup is skipped until
    // it changes.
    if (selected == shownIndex) return;
    shownIndex = selected;
    NMenuButton const* const widget = GetSelectedButton();
    NString language;
    bool known = false;
    if (widget != nullptr) {
        if (auto const* node = languages.find(widget->id)) {
            language = node->value;
            known = true;
        }
    }
    // Help and Back are not in the map and English needs no sample, so all three empty the label
    // and hide its panel.
    if (known && language.length > 0 && strcasecmp(language.text, "English") != 0) {
        sampleLabel->SetText(FetchInLanguage(language, "SplashText").ConvertEscapedNewlines());
        sampleUnderlay->SetVisible(true);
    } else {
        sampleLabel->SetText(NString());
        sampleUnderlay->SetVisible(false);
    }
}

// Stores and applies the language, then notifies listeners, and closes the menus last. The
// argument must not refer to the menu's own map, which goes away with the menu.
void NDefaultLanguageMenu::ChooseLanguage(NString const& language) {
    NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    NLocMgr* const loc = NLocMgr::GetInstance();
    *NConfigFile::GetInstance()->GetVariable(NHashedString(), NHashedString("Language")) = NHashedString(language.text);
    loc->SetLocalizedPath(language.text, false);
    loc->testMode = false;
    NLangMgr::GetInstance()->NotifyLanguageChanged();
    // Asked before CloseAll, since afterwards the title screen would no longer count as open.
    bool const titleOpen = mgr->IsTitleScreenMenuOpen();
    mgr->CloseAll(kMenuNavDown);
    if (titleOpen && game != nullptr) {
        // Fetched after the language has changed, so a freshly built title screen takes its texts
        // from the new one. Only locals are used from here on.
        mgr->OpenOrDelete(game->GetTitleScreenMenu(true), kMenuNavUp);
        mgr->SetPendingOpenFlags(true, true);
    }
}

void NDefaultLanguageMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr) return;
    switch (*kind) {
    case kMenuMsgAccept: {
        NHashedString const id = GetSelectedId();
        if (id == NHashedString("Back")) {
            NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
        } else if (id == NHashedString("Help")) {
            NMenuMgr::GetInstance()->OpenOrDelete(new NDefaultLanguageHelpMenu(), kMenuNavUp);
        } else if (auto const* node = languages.find(id)) {
            NString const language = node->value;  // the menu is gone after the choice
            ChooseLanguage(language);
        }
        break;
    }
    case kMenuMsgRevealed:
        // Forgetting the shown index makes the next update refresh the sample even if the selected
        // row is the same as before.
        shownIndex = kNothingShown;
        SelectButton(0);
        break;
    case kMenuMsgUpdate: UpdateSample(); break;
    default: break;
    }
}
