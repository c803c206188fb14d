/*
 * Offers three preset slots and saves the live monitor settings into the accepted one. Each string
 * in kSlots serves as the button's text key, its id and the name of the preset, so the constructor
 * and HandleMessage walk the same array and a renamed slot changes in all three roles.
 */
#include "QuenorCRTSaveMenu.h"

#include "CRTMenuParts.h"
#include "CRTPresets.h"
#include "FrontEndServices.h"
#include "NDefaultMessageBoxMenu.h"
#include "NMenuButton.h"
#include "NMenuMgr.h"

namespace {

using namespace CRTMenuParts;

char const* const kSlots[] = {"User1", "User2", "User3"};

}  // namespace

QuenorCRTSaveMenu::QuenorCRTSaveMenu() {
    // The link may be unset, and then nothing is shown. Hiding the tuner screen again is left to
    // the destructor of QuenorCRTTopMenu.
    if (FrontEndServices const& links = GetFrontEndServices(); links.setTunerScreenVisible != nullptr) links.setTunerScreenVisible(true);
    NMenuButton* const back = NMenuPageLayout::AddBackButton(this, GetMenuString("GameOptionsMenu", "Back"), nullptr);
    cancelDisabled = true;
    float y = 192.0f;
    NUtilVector<NMenuButton*> group;
    for (char const* slot : kSlots) {
        group.push(AddMenuButton(this, GameOptionsText(slot), kZoneCentreX, y, slot));
        y += 64.0f;
    }
    FitZoneColumn(group);
    AddZonePanel(this, group);
    NMenuPageLayout::AddBackPanel(this, back);
    NMenuPageLayout::AddHeading(this, GameOptionsText("SaveHeading"));
    DimOwnPanels(this);
}

bool QuenorCRTSaveMenu::SaveSlot(char const* slot) {
    // The copy comes first because the save is given nothing but the slot's name: it writes what
    // that preset holds by then.
    CopyCRTSections(NHashedString(), NHashedString(slot), false);
    return SaveCRTPreset(slot);
}

void QuenorCRTSaveMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr) return;
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    if (*kind == kMenuMsgCancel || (*kind == kMenuMsgAccept && selected == 0)) {
        mgr->CloseMenu(kMenuNavDown);
        return;
    }
    if (*kind != kMenuMsgAccept) return;
    NHashedString const id = GetSelectedId();
    for (char const* slot : kSlots) {
        if (id != NHashedString(slot)) continue;
        bool const saved = SaveSlot(slot);
        // The menu closes before a failure is reported, so the message box opens over the page
        // beneath and not over this one. The result is held in a local, and no member is used
        // after the close.
        mgr->CloseMenu(kMenuNavDown);
        if (!saved) {
            NDefaultMessageBoxMenu* const box = new NDefaultMessageBoxMenu();
            box->SetMessage(GameOptionsText("SaveFailed").ConvertEscapedNewlines());
            mgr->OpenOrDelete(box, kMenuNavUp);
        }
        return;
    }
}

void QuenorCRTSaveMenu::OverrideBackdropOpacity(float& value, bool) { value = 0.0f; }
