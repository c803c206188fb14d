/*
 * Builds its widgets once in the constructor and keeps pointers to two of them, the message label
 * and the text field, through which SetMessage, SetText and GetText work. The buttons are added
 * before the other widgets because HandleMessage recognises them by position. Accept and Cancel
 * both just close the menu and pass no text on, so a caller has to fetch it with GetText.
 */
#include "NDefaultTextEntryMenu.h"

#include "NBaseGame.h"
#include "NConfigSlider.h"
#include "NMenuLabel.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"
#include "NMenuTextEntry.h"

namespace {

NBaseGame* TextEntryMenuGame() { return dynamic_cast<NBaseGame*>(NCore::PeekInstance()); }

// The test row's track, eight pictures of one line each.
constexpr float kRowSliderScale = 0.6f;

}  // namespace

NDefaultTextEntryMenu::NDefaultTextEntryMenu(bool withCancel) : flag(withCancel), messageLabel(nullptr), entry(nullptr) {
    NBaseGame* const game = TextEntryMenuGame();
    NFont* const font = game != nullptr ? game->GetDefaultMenuFont() : nullptr;
    cancelDisabled = true;  // Cancel is answered below, only when the menu offers it

    NMenuButton* const accept = new NMenuButton();
    accept->id = NHashedString("Accept");
    accept->SetText(GetMenuString("TextEntryMenu", "Accept"));
    accept->SetFont(font);
    accept->SetTextScale(1.0f);
    // A lone Accept sits at 512, the centre of the page; with Cancel the two stand at 256 and 768,
    // each 256 units from it.
    accept->SetPosition(0, withCancel ? 256.0f : 512.0f, 440.0f);
    AddButton(accept);
    if (withCancel) {
        NMenuButton* const cancel = new NMenuButton();
        cancel->id = NHashedString("Cancel");
        cancel->SetText(GetMenuString("TextEntryMenu", "Cancel"));
        cancel->SetFont(font);
        cancel->SetTextScale(1.0f);
        cancel->SetPosition(0, 768.0f, 440.0f);
        AddButton(cancel);
    }

    messageLabel = new NMenuLabel();
    messageLabel->SetFont(font);
    messageLabel->SetTextScale(0.75f);
    messageLabel->SetPosition(0, 512.0f, 216.0f);
    AddButton(messageLabel);

    entry = new NMenuTextEntry();
    entry->SetText(NString("Text Entry"));
    entry->SetFont(font);
    entry->SetTextScale(1.0f);
    entry->SetPosition(0, 512.0f, 328.0f);
    AddButton(entry);

    // A row of half-size labels beside a track centred on the page: at full size the name, the track and
    // their bars do not fit across the screen.
    AddConfigSlider(NHashedString(), NHashedString("FOV"), GetMenuString("AudioMenu", "VolumeSFX"), GetMenuString("AudioMenu", "VolumeSFXDesc"), messageLabel,
                    512.0f - kRowSliderScale * NMenuButton::kLineUnits * 4.0f, 384.0f, 0.5f, kRowSliderScale, 1.0f, NString("%.0f"), NString("%.0f"));
    NUtilVector<NMenuButton*> row;
    // Takes the last three widgets of the list, which must be the ones AddConfigSlider has just
    // added: a button added in between would put the wrong widgets in the row. The subtraction is
    // unsigned, but Accept, the label and the field already make three entries.
    for (uint32_t i = buttons.count - 3; i < buttons.count; ++i) row.push(buttons[i]);
    NMenuPageLayout::CentreAcross(row);

    NConfigSlider* const loose = new NConfigSlider();
    loose->SetFont(font);
    loose->SetTextScale(1.0f);
    loose->SetPosition(0, 512.0f, 664.0f);
    AddButton(loose);

    NMenuPageLayout::FitColumn(this);
    AddUnderlay(NVec2(80.0f, 64.0f));
}

void NDefaultTextEntryMenu::SetMessage(NString const& text) { messageLabel->SetText(text); }

void NDefaultTextEntryMenu::SetText(char const* value) { entry->SetText(NString(value != nullptr ? value : "")); }

NString NDefaultTextEntryMenu::GetText() const { return entry->committed; }

void NDefaultTextEntryMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr) return;
    if (*kind == kMenuMsgAccept) {
        // Accept was added first and is 0; Cancel, when made, is 1. Without Cancel, index 1
        // belongs to the message label, hence the test of flag.
        if (selected == 0 || (selected == 1 && flag)) NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
    } else if (*kind == kMenuMsgCancel && flag) {
        NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
    }
}
