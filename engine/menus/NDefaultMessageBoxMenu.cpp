/*
 * Shows a text with an OK button and tells whoever opened it when it is dismissed. The opener sets
 * message, callback and context before opening the box; the callback runs only if both it and the
 * context are set.
 */
#include "NDefaultMessageBoxMenu.h"

#include "NBaseGame.h"
#include "NMenuLabel.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"

namespace {

NBaseGame* MessageBoxMenuGame() { return dynamic_cast<NBaseGame*>(NCore::PeekInstance()); }

}  // namespace

NDefaultMessageBoxMenu::NDefaultMessageBoxMenu() : okCallback(nullptr), message(nullptr), context(nullptr) {
    NBaseGame* const game = MessageBoxMenuGame();
    NFont* const font = game != nullptr ? game->GetDefaultMenuFont() : nullptr;
    NMenuButton* const ok = new NMenuButton();
    ok->id = NHashedString("OK");
    ok->SetText(GetMenuString("ConfirmationMenu", "OK"));
    ok->SetFont(font);
    ok->SetTextScale(0.65f);
    ok->SetPosition(0, 512.0f, 496.0f);
    AddButton(ok);
    message = new NMenuLabel();
    message->SetFont(font);
    message->SetTextScale(0.5f);
    message->SetPosition(0, 512.0f, 328.0f);
    AddButton(message);
    NMenuPageLayout::FitColumn(this);
    AddUnderlay(NVec2(80.0f, 64.0f));
}

// The new text can change the column's size, so the old panel is removed, the column fitted again,
// and only then a panel measured round it.
void NDefaultMessageBoxMenu::SetMessage(NString const& text) {
    message->SetText(text.ConvertEscapedNewlines());
    ClearUnderlays();
    NMenuPageLayout::FitColumn(this);
    AddUnderlay(NVec2(80.0f, 64.0f));
}

void NDefaultMessageBoxMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr) return;
    // Copied to locals because closing the box may destroy it before the callback is called.
    Callback const callback = okCallback;
    void* const asker = context;
    switch (*kind) {
    case kMenuMsgAccept:
        if (selected != 0) break;
        NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
        if (callback != nullptr && asker != nullptr) callback(asker);
        break;
    case kMenuMsgCancel:
        if (callback != nullptr && asker != nullptr) callback(asker);
        break;
    case kMenuMsgOpened: SelectButton(0); break;
    default: break;
    }
}

// When the manager refuses the box, it still belongs to this function and is deleted here. A title
// "Disk" with the message "Full" appears as two lines.
bool NDefaultMessageBoxMenu::PresentWarning(char const* message, char const* title, int) {
    NBaseGame* const game = MessageBoxMenuGame();
    if (game == nullptr || !game->mainWindowUp || game->MainWindow == nullptr || message == nullptr) return false;
    NDefaultMessageBoxMenu* const box = new NDefaultMessageBoxMenu();
    // The message is shown as it is: it is text, never a format.
    NString text(title != nullptr ? title : "");
    if (text.length > 0) text += "\n";
    text += message;
    box->SetMessage(text);
    if (NMenuMgr::GetInstance()->OpenMenu(box, kMenuNavUp)) return true;
    delete box;
    return false;
}
