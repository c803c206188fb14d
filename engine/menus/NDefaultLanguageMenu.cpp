#include "NDefaultLanguageMenu.h"

#include <strings.h>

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
    float y = (static_cast<float>(list.count) + 5.0f) * -kRowHeight * 0.5f + 384.0f - 64.0f;

    NUtilVector<NMenuButton*> languageButtons;
    languageButtons.push(NMenuPageLayout::AddTextButton(this, NString("English"), 0, 512.0f, y, 0.65f, "LANG_English"));
    languages.insert(NString(), NHashedString("LANG_English"));
    for (uint32_t i = 0; i < list.count; ++i) {
        y += kRowHeight;
        NString const id = NString("LANG_") + list[i];
        languageButtons.push(NMenuPageLayout::AddTextButton(this, FetchInLanguage(list[i], "Autoglottonym"), 0, 512.0f, y, 0.65f, id.text));
        languages.insert(list[i], NHashedString(id.text));
    }
    sampleLabel = new NMenuLabel();
    sampleLabel->SetFont(game != nullptr ? game->GetDefaultMenuFont() : nullptr);
    sampleLabel->SetTextScale(0.65f);
    sampleLabel->SetPosition(0, 512.0f, y + kRowHeight + 64.0f);
    AddButton(sampleLabel);
    float const helpY = sampleLabel->anchorY + 64.0f + kRowHeight + kRowHeight;
    NMenuButton* const help = NMenuPageLayout::AddTextButton(this, GetMenuString("LanguageMenu", "Help"), 0, 512.0f, helpY, 0.65f, "Help");
    NMenuButton* const back = NMenuPageLayout::AddTextButton(this, GetMenuString("LanguageMenu", "Back"), 0, 512.0f, helpY + kRowHeight, 0.65f, "Back");

    NMenuPageLayout::FitColumn(this);
    NMenuUnderlay const* const listPanel = AddUnderlayForButtons(languageButtons, NVec2(60.0f, 48.0f));
    // A sample of more lines than one (a longer text in the menu font) would reach up into the list's
    // panel: it moves down, and Help and Back with it, so the three panels stand apart.
    float const sampleTop = sampleLabel->top - kPanelMarginY;
    float const listBottom = listPanel != nullptr ? listPanel->top + listPanel->height : sampleTop;
    if (listBottom + kPanelGap > sampleTop) {
        float const down = listBottom + kPanelGap - sampleTop;
        for (NMenuButton* const widget : {static_cast<NMenuButton*>(sampleLabel), help, back}) NMenuPageLayout::MoveWidget(widget, 0.0f, down);
    }
    NUtilVector<NMenuButton*> sample;
    sample.push(sampleLabel);
    sampleUnderlay = AddUnderlayForButtons(sample, NVec2(60.0f, kPanelMarginY));
    sampleUnderlay->SetSize(960.0f, sampleUnderlay->height);
    float const sampleBottom = sampleUnderlay->top + sampleUnderlay->height;
    float const helpTop = help->top - kPanelMarginY;
    if (sampleBottom + kPanelGap > helpTop) {
        for (NMenuButton* const widget : {help, back}) NMenuPageLayout::MoveWidget(widget, 0.0f, sampleBottom + kPanelGap - helpTop);
    }
    NUtilVector<NMenuButton*> bottom;
    bottom.push(back);
    bottom.push(help);
    AddUnderlayForButtons(bottom, NVec2(60.0f, kPanelMarginY));
    SelectButton(0);
}

NDefaultLanguageMenu::~NDefaultLanguageMenu() { languages.clear(); }

void NDefaultLanguageMenu::UpdateSample() {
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
    if (known && language.length > 0 && strcasecmp(language.text, "English") != 0) {
        sampleLabel->SetText(FetchInLanguage(language, "SplashText").ConvertEscapedNewlines());
        sampleUnderlay->SetVisible(true);
    } else {
        sampleLabel->SetText(NString());
        sampleUnderlay->SetVisible(false);
    }
}

void NDefaultLanguageMenu::ChooseLanguage(NString const& language) {
    NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    NLocMgr* const loc = NLocMgr::GetInstance();
    *NConfigFile::GetInstance()->GetVariable(NHashedString(), NHashedString("Language")) = NHashedString(language.text);
    loc->SetLocalizedPath(language.text, false);
    loc->testMode = false;
    NLangMgr::GetInstance()->NotifyLanguageChanged();
    bool const titleOpen = mgr->IsTitleScreenMenuOpen();
    mgr->CloseAll(kMenuNavDown);
    if (titleOpen && game != nullptr) {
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
        shownIndex = kNothingShown;
        SelectButton(0);
        break;
    case kMenuMsgUpdate: UpdateSample(); break;
    default: break;
    }
}
