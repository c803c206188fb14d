/*
 * Builds a column of buttons for the detailed monitor settings and opens the page that belongs to
 * the accepted one. The constructor reads developer mode and the simulation mode once and decides
 * from them which buttons exist and which are enabled, so a later change of either shows only in a
 * newly made menu. HandleMessage then finds the page by the selected button's id, which has to
 * match the id given to it in the constructor.
 */
#include "QuenorCRTMenu.h"

#include "CRTMenuParts.h"
#include "CRTTunerMenu.h"
#include "NConfigFile.h"
#include "NMenuButton.h"
#include "NMenuMgr.h"
#include "QuenorCRTSaveMenu.h"

namespace {

using namespace CRTMenuParts;

// Developer mode adds the Camera button: the column moves up by half a row to keep it centred. Back
// stands at its place on every page.
constexpr float kOffset = -64.0f;
constexpr float kDevModeOffset = -96.0f;
constexpr float kRow = 64.0f;

}  // namespace

QuenorCRTMenu::QuenorCRTMenu()
    : shapeButton(nullptr), colorButton(nullptr), lightingButton(nullptr), postButton(nullptr), cameraButton(nullptr), saveButton(nullptr), simulationMode(kModeOn) {
    NConfigFile* const config = NConfigFile::GetInstance();
    bool const devMode = config->GetBool(NHashedString(), NHashedString("DevMode"));
    float const offset = devMode ? kDevModeOffset : kOffset;
    // Back has to be added first: the loop over the column below starts at index 1 to leave it
    // out, and HandleMessage takes selection 0 to be Back.
    NMenuButton* const back = NMenuPageLayout::AddBackButton(this, GetMenuString("GameOptionsMenu", "Back"), nullptr);
    cancelDisabled = true;
    simulationMode = ReadSimulationMode();
    // Without developer mode the rows stand at 192, 256, 320 and 384, with Save at 512 - 64 = 448.
    // With it they start at 160, Camera takes 416 and Save stands at 576 - 96 = 480. Both columns
    // are centred on 320.
    float y = 256.0f + offset;
    shapeButton = AddMenuButton(this, GameOptionsText("CRTTuner_Shape"), kZoneCentreX, y, "TunerButton_Shape");
    colorButton = AddMenuButton(this, GameOptionsText("CRTTuner_Color"), kZoneCentreX, y += kRow, "TunerButton_Color");
    postButton = AddMenuButton(this, GameOptionsText("CRTTuner_Post"), kZoneCentreX, y += kRow, "TunerButton_Post");
    lightingButton = AddMenuButton(this, GameOptionsText("CRTTuner_Lighting"), kZoneCentreX, y += kRow, "TunerButton_Lighting");
    if (devMode) cameraButton = AddMenuButton(this, GameOptionsText("CRTTuner_Camera"), kZoneCentreX, y += kRow, "TunerButton_Camera");
    saveButton = AddMenuButton(this, GameOptionsText("Save"), kZoneCentreX, (devMode ? 576.0f : 512.0f) + offset, "SaveButton");

    NUtilVector<NMenuButton*> group;
    for (uint32_t i = 1; i < buttons.count; ++i) group.push(buttons[i]);
    FitZoneColumn(group);
    AddZonePanel(this, group);
    NMenuPageLayout::AddBackPanel(this, back);
    NMenuPageLayout::AddHeading(this, GameOptionsText("CRTMenuHeading"));
    DimOwnPanels(this);

    shapeButton->enabled = true;
    bool const tunable = simulationMode == kModeOn;
    colorButton->enabled = tunable;
    postButton->enabled = tunable;
    lightingButton->enabled = tunable;
    if (cameraButton != nullptr) cameraButton->enabled = tunable;
    // A saved preset is chosen only while the monitor is simulated (the first page offers the presets in
    // that mode alone): Save goes with the pages that tune it, as the page shows them.
    saveButton->enabled = tunable;
}

void QuenorCRTMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr) return;
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    // Cancel is handled here because the constructor set cancelDisabled; it closes the menu just
    // as Back does.
    if (*kind == kMenuMsgCancel) {
        mgr->CloseMenu(kMenuNavDown);
        return;
    }
    if (*kind != kMenuMsgAccept) return;
    if (selected == 0) {
        mgr->CloseMenu(kMenuNavDown);
        return;
    }
    NHashedString const id = GetSelectedId();
    if (id == NHashedString("SaveButton")) {
        mgr->OpenOrDelete(new QuenorCRTSaveMenu(), kMenuNavUp);
        return;
    }
    CRTTunerMenu* page = nullptr;
    if (id == NHashedString("TunerButton_Shape")) page = new CRTTunerMenu_Shape();
    else if (id == NHashedString("TunerButton_Color")) page = new CRTTunerMenu_Color();
    else if (id == NHashedString("TunerButton_Lighting")) page = new CRTTunerMenu_Lighting();
    else if (id == NHashedString("TunerButton_Post")) page = new CRTTunerMenu_Post();
    else if (id == NHashedString("TunerButton_Camera")) page = new CRTTunerMenu_Camera();
    // An accepted button with none of these ids opens nothing.
    if (page == nullptr) return;
    // Constructing a page does not fill it: BuildPage has to run before the page goes to the menu
    // manager. The pointer is not used after OpenOrDelete, which may have deleted the page.
    page->BuildPage();
    mgr->OpenOrDelete(page, kMenuNavUp);
}

void QuenorCRTMenu::OverrideBackdropOpacity(float& value, bool) { value = 0.0f; }
