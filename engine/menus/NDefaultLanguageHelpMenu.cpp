#include "NDefaultLanguageHelpMenu.h"

#include "NBaseGame.h"
#include "NDefaultMessageBoxMenu.h"
#include "NFont.h"
#include "NLocMgr.h"
#include "NMenuButton.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"
#include "NMenuUnderlay.h"

NDefaultLanguageHelpMenu::NDefaultLanguageHelpMenu() {
    NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
    NMenuPageLayout::AddTextButton(this, GetMenuString("LanguageMenu", "Export"), 0, 320.0f, 640.0f, 0.65f, "Export");
    NMenuPageLayout::AddTextButton(this, GetMenuString("LanguageMenu", "Back"), 0, 704.0f, 640.0f, 0.65f, "Back");
    NMenuUnderlay* const panel = AddUnderlay(NVec2(80.0f, 64.0f));
    panel->SetSize(1024.0f, 768.0f);
    panel->SetPosition(0, 512.0f, 384.0f);
    NString const project(game != nullptr ? game->GetProjectName() : "");
    helpText = GetMenuString("LanguageMenu", "ExportHelp").Replace(NString("%s"), project).ConvertEscapedNewlines();
}

NDefaultLanguageHelpMenu::~NDefaultLanguageHelpMenu() { helpText = NString(); }

NString NDefaultLanguageHelpMenu::BuildExportMessage(bool written, NString const& folder) {
    if (!written) return GetMenuString("LanguageMenu", "ExportFailed").ConvertEscapedNewlines();
    return GetMenuString("LanguageMenu", "Exported").ConvertEscapedNewlines().Replace(NString("%s"), folder);
}

void NDefaultLanguageHelpMenu::Export() {
    NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
    bool const written = game != nullptr && game->DumpStringTables();
    NString const folder = NLocMgr::GetUserLocalizationFolder() + "English/";
    NDefaultMessageBoxMenu* const box = new NDefaultMessageBoxMenu();
    box->SetMessage(BuildExportMessage(written, folder));
    box->context = this;
    box->okCallback = &OnMessageDismissed;
    NMenuMgr::GetInstance()->OpenOrDelete(box, kMenuNavUp);
}

void NDefaultLanguageHelpMenu::OnMessageDismissed(void*) { NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown); }

void NDefaultLanguageHelpMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr) return;
    if (*kind == kMenuMsgUpdate) {
        NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
        NFont* const font = game != nullptr ? game->GetDefaultMenuFont() : nullptr;
        if (font != nullptr && helpText.length > 0) {
            float const scale = NMenuButton::kLineUnits / NMenuButton::FontPixelHeight(font) * 0.5f;
            NColor32 const white(255, 255, 255, 255);
            font->QueueShadowedString(helpText.text, helpText.length, white, white, false, 64.0f, 64.0f, scale, scale, 896.0f, 2000.0f, 1.0f, 1.0f, 1.0f);
        }
    } else if (*kind == kMenuMsgAccept) {
        NHashedString const id = GetSelectedId();
        if (id == NHashedString("Back")) {
            NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
        } else if (id == NHashedString("Export")) {
            Export();
        }
    }
}
