/*
 * Builds a short column of buttons in its constructor and answers Accept by comparing the selected
 * button's id with the same key strings the buttons were made from. Resume closes the menu, while
 * Options and Title need a running NBaseGame and open a further menu. Title changes nothing by
 * itself: it gives the question menu a static callback, and that callback ends the game, resets it
 * and opens the title screen.
 */
#include "NDefaultPauseMenu.h"

#include "NBaseGame.h"
#include "NConfigFile.h"
#include "NDefaultConfirmationMenu.h"
#include "NMenuButton.h"
#include "NMenuMgr.h"
#include "NSubPalMgr.h"
#include "NMenuPageLayout.h"

namespace {

NBaseGame* PauseMenuGame() { return dynamic_cast<NBaseGame*>(NCore::PeekInstance()); }

bool DemoMode() { return NConfigFile::GetInstance()->GetBool(NHashedString(), NHashedString("DemoMode")); }

void AddPauseButton(NGameMenu* menu, char const* key, float y, NFont* font) {
    NMenuButton* const button = new NMenuButton();
    button->id = NHashedString(key);
    button->SetText(NGameMenu::GetMenuString("PauseMenu", key));
    button->SetFont(font);
    button->SetTextScale(1.0f);
    button->SetPosition(0, 512.0f, y);
    menu->AddButton(button);
}

}  // namespace

NDefaultPauseMenu::NDefaultPauseMenu() {
    NBaseGame* const game = PauseMenuGame();
    NFont* const font = game != nullptr ? game->GetDefaultMenuFont() : nullptr;
    AddPauseButton(this, "Resume", 328.0f, font);
    if (!DemoMode()) {
        AddPauseButton(this, "Options", 384.0f, font);
        AddPauseButton(this, "Title", 440.0f, font);
    } else {
        // Title moves up one 56-unit step, from 440 to 384, into the place Options takes in the
        // full menu.
        AddPauseButton(this, "Title", 384.0f, font);
    }
    NMenuPageLayout::FitColumn(this);
    AddUnderlay(NVec2(80.0f, 64.0f));
}

void NDefaultPauseMenu::OnConfirmTitle(void*) {
    NBaseGame* const game = PauseMenuGame();
    if (game == nullptr) return;
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    // Read before the game is ended and reset, so the branch below rests on the setting as it was
    // when the player confirmed. The context is not used, so nothing here depends on the pause
    // menu outliving CloseAll.
    bool const demo = DemoMode();
    game->EndGame();
    game->ResetGame(true);
    mgr->CloseAll(kMenuNavDown);
    if (demo) {
        mgr->OpenOrDelete(game->GetTitleScreenMenu(false), kMenuNavUp);
        NSubPalMgr::GetInstance()->SetFadeLevel(1.0f);
    } else {
        mgr->OpenOrDelete(game->GetTitleScreenMenu(true), kMenuNavUp);
        mgr->SetPendingOpenFlags(true, true);
    }
}

void NDefaultPauseMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr || *kind != kMenuMsgAccept) return;
    NBaseGame* const game = PauseMenuGame();
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    NHashedString const resume("Resume");
    NHashedString const options("Options");
    NHashedString const title("Title");
    NHashedString const id = GetSelectedId();
    if (id == resume) {
        mgr->CloseMenu(kMenuNavDown);
    } else if (id == options && game != nullptr) {
        mgr->OpenOrDelete(game->GetOptionsMenu(), kMenuNavUp);
    } else if (id == title && game != nullptr) {
        // The warning is joined below the question as text, never used as a format.
        NString text = GetMenuString("PauseMenu", "ConfirmReset");
        NString const extra = game->GetAdditionalDataForReset();
        // Only the question goes through the newline conversion; the game's extra text is appended
        // afterwards as it stands. When there is no extra text, the question is passed on
        // unconverted.
        if (extra.length > 0) text = text.ConvertEscapedNewlines() + "\n\n" + extra;
        NGameMenu* const question = game->GetConfirmationMenu(false);
        if (NDefaultConfirmationMenu* const confirm = dynamic_cast<NDefaultConfirmationMenu*>(question)) {
            confirm->SetMessage(text);
            confirm->context = this;
            confirm->yesCallback = &OnConfirmTitle;
        }
        mgr->OpenOrDelete(question, kMenuNavUp);
    }
}
