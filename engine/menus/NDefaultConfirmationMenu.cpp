#include "NDefaultConfirmationMenu.h"

#include "NBaseGame.h"
#include "NMenuLabel.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"

namespace {

NBaseGame* ConfirmationMenuGame() { return dynamic_cast<NBaseGame*>(NCore::PeekInstance()); }

NMenuButton* MakeButton(char const* key, float x, float y, NFont* font) {
    NMenuButton* const button = new NMenuButton();
    button->id = NHashedString(key);
    button->SetText(NGameMenu::GetMenuString("ConfirmationMenu", key));
    button->SetFont(font);
    button->SetTextScale(1.0f);
    button->SetPosition(0, x, y);
    return button;
}

}  // namespace

NDefaultConfirmationMenu::NDefaultConfirmationMenu(bool withCancelFlag)
    : yesCallback(nullptr), noCallback(nullptr), message(nullptr), context(nullptr), withCancel(withCancelFlag) {
    NBaseGame* const game = ConfirmationMenuGame();
    NFont* const font = game != nullptr ? game->GetDefaultMenuFont() : nullptr;
    AddButton(MakeButton("Yes", withCancel ? 256.0f : 320.0f, 440.0f, font));
    AddButton(MakeButton("No", withCancel ? 512.0f : 704.0f, 440.0f, font));
    if (withCancel) AddButton(MakeButton("Cancel", 768.0f, 440.0f, font));
    message = new NMenuLabel();
    message->SetFont(font);
    message->SetTextScale(kMessageScale);
    message->SetPosition(7, 512.0f, 356.0f);
    AddButton(message);
    NMenuPageLayout::FitColumn(this);
    AddUnderlay(NVec2(80.0f, 64.0f));
}

void NDefaultConfirmationMenu::SetMessage(NString const& text) {
    // Wrapped to the width a row may have, so that a longer message (a warning joined below the question)
    // keeps the question's text size rather than shrinking the whole of it to fit.
    message->SetText(NMenuPageLayout::WrapText(message->font, text.ConvertEscapedNewlines(), kMessageScale,
                                               NMenuPageLayout::kMaximumWidth * NMenuPageLayout::kScaleSafety));
    ClearUnderlays();
    NMenuPageLayout::FitColumn(this);
    AddUnderlay(NVec2(80.0f, 64.0f));
}

void NDefaultConfirmationMenu::Answer(Callback callback) {
    NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
    // Copied first: the callback may end this menu's life (a hard reset deletes every menu); the manager
    // keeps the memory until this message returns, and nothing of the menu is used after the call.
    void* const asker = context;
    if (callback != nullptr && asker != nullptr) callback(asker);
}

void NDefaultConfirmationMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr) return;
    switch (*kind) {
    case kMenuMsgAccept:
        if (selected == kYes) Answer(yesCallback);
        else if (selected == kNo) Answer(noCallback);
        else if (selected == kCancel && withCancel) NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
        break;
    case kMenuMsgCancel:
        // The base handling has asked for the close; Cancel on a two-answer question means No.
        if (!withCancel && noCallback != nullptr && context != nullptr) noCallback(context);
        break;
    case kMenuMsgOpened: SelectButton(withCancel ? kCancel : kNo); break;  // the safe answer first
    default: break;
    }
}
