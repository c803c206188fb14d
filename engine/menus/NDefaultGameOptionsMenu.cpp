/*
 * Shows a page with Back alone and decides how it may be left. Back and Cancel both go through
 * LeaveMenu, which closes an unchanged page at once and otherwise opens a question with three
 * answers. Yes and No share one callback that closes the page; Cancel closes only the question.
 */
#include "NDefaultGameOptionsMenu.h"

#include "NBaseGame.h"
#include "NDefaultConfirmationMenu.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"

NDefaultGameOptionsMenu::NDefaultGameOptionsMenu() : changed(false) {
    cancelDisabled = true;  // Cancel asks before it leaves
    NMenuButton* const back = NMenuPageLayout::AddBackButton(this, GetMenuString("GameOptionsMenu", "Back"), nullptr);
    NMenuPageLayout::AddBackPanel(this, back);
    NMenuPageLayout::AddHeading(this, GetMenuString("OptionsMenu", "Game"));
}

void NDefaultGameOptionsMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr) return;
    if ((*kind == kMenuMsgAccept && selected == 0) || *kind == kMenuMsgCancel) LeaveMenu();
}

void NDefaultGameOptionsMenu::LeaveMenu() {
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
    // With no game to supply the question, even a changed page closes directly.
    if (!changed || game == nullptr) {
        mgr->CloseMenu(kMenuNavDown);
        return;
    }
    NGameMenu* const question = game->GetConfirmationMenu(true);
    if (NDefaultConfirmationMenu* const confirm = dynamic_cast<NDefaultConfirmationMenu*>(question)) {
        confirm->SetMessage(GetMenuString("GameOptionsMenu", "ConfirmChanges"));
        // Needed although OnAnswer ignores it: the question skips its callback when the context is
        // null.
        confirm->context = this;
        confirm->yesCallback = &OnAnswer;
        confirm->noCallback = &OnAnswer;
    }
    mgr->OpenOrDelete(question, kMenuNavUp);
}

// Either answer closes the page once the question has closed itself.
void NDefaultGameOptionsMenu::OnAnswer(void*) { NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown); }
