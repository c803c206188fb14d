/*
 * Runs the first monitor page, where each step of a spinner is written straight to the live
 * settings, held in the unnamed context. The constructor first copies the live settings to a
 * snapshot, then seeds the named presets, and only then builds the widgets. Stepping the preset
 * spinner copies a preset's context over the live one, while the snapshot keeps the player's own
 * values within reach. When the page is revealed again the snapshot is taken anew, so edits made
 * on the detailed pages become part of it.
 */
#include "QuenorCRTTopMenu.h"

#include "CRTMenuParts.h"
#include "CRTPresets.h"
#include "FrontEndServices.h"
#include "NConfigFile.h"
#include "NMenuButton.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"
#include "QuenorCRTMenu.h"

namespace {

using namespace CRTMenuParts;

// The two settings each mode sets: "CRT"."Sim" and "HighPerfMode".
struct ModeSettings {
    bool sim;
    bool highPerf;
};
// Indexed by simulationMode, so the rows must keep the order of the modes: on, off, high
// performance. No mode sets both values.
ModeSettings const kModeSettings[kModeCount] = {{true, false}, {false, false}, {false, true}};

// The link is optional; without it the call does nothing.
void ShowTunerScreen(bool visible) {
    if (FrontEndServices const& links = GetFrontEndServices(); links.setTunerScreenVisible != nullptr) links.setTunerScreenVisible(visible);
}

// Sets a bool setting and runs its callback only when its value changed.
void SetBoolSetting(NHashedString const& section, NHashedString const& name, bool on) {
    ConfigVariable* const v = NConfigFile::GetInstance()->GetVariable(section, name);
    if ((v->value.b != 0) == on) return;
    v->value.b = on ? 1 : 0;
    ConfigVariable::NotifyChanged(v);
}

}  // namespace

void QuenorCRTTopMenu::InitPreset(char const* name, bool builtIn) {
    // The defaults go in before the file is read, so a setting that the file does not mention
    // keeps its default.
    CopyCRTSections(NHashedString(), NHashedString(name), true);
    // A missing user file is made from the defaults; one that is there but cannot be used is left for the
    // player (the load has said so in the log) and the preset keeps the defaults.
    if (LoadCRTPreset(name, builtIn) == 0 && !builtIn) SaveCRTPreset(name);
}

QuenorCRTTopMenu::QuenorCRTTopMenu() : editButton(nullptr), modeSpinner(nullptr), simulationMode(kModeOn), presetSpinner(nullptr), presetChoice(0) {
    // This has to happen before the player can step the preset spinner, since a step overwrites
    // the live settings and they could not be brought back otherwise.
    CopyCRTSections(NHashedString(), NHashedString("Temp"), false);
    CopyCRTSections(NHashedString(), NHashedString("TempPrev"), false);
    for (int choice = 1; choice <= CRTPresets::kLastChoice; ++choice) {
        CRTPresetChoice const& preset = CRTPresets::GetChoice(choice);
        // Choices 1 to 3 are built in and the later ones are the user presets, for which a missing
        // file is created.
        InitPreset(preset.context, choice <= 3);
    }
    ShowTunerScreen(true);

    NMenuButton* const back = NMenuPageLayout::AddBackButton(this, GetMenuString("GameOptionsMenu", "Back"), nullptr);
    cancelDisabled = true;
    simulationMode = ReadSimulationMode();
    // The page opens on the snapshot, which equals the live settings, so merely opening it changes
    // nothing in the picture.
    presetChoice = CRTPresets::kSnapshotChoice;
    modeSpinner = AddMenuButton(this, NString(), kZoneCentreX, 128.0f, "SpinnerButton_CRT_SIM", NMenuButton::kClickHorizontal);
    presetSpinner = AddMenuButton(this, NString(), kZoneCentreX, 192.0f, "SpinnerButton_CRT_Preset", NMenuButton::kClickHorizontal);
    editButton = AddMenuButton(this, GameOptionsText("Edit"), kZoneCentreX, 256.0f, "EditButton");

    // The rows laid out as every list of the monitor pages is: at their one size, at which the widest text
    // either spinner can show fits the zone beside the test picture, and one row spacing.
    RebuildModeText();
    // Both spinners were added with empty texts and get their real ones here, before the column is
    // laid out.
    RebuildPresetText();
    NUtilVector<NMenuButton*> group;
    group.push(modeSpinner);
    group.push(presetSpinner);
    group.push(editButton);
    FitZoneColumn(group);
    AddZonePanel(this, group);
    NMenuPageLayout::AddBackPanel(this, back);
    NMenuPageLayout::AddHeading(this, OptionsEntryText("CRT"));
    DimOwnPanels(this);
    UpdateSelectable();
}

QuenorCRTTopMenu::~QuenorCRTTopMenu() { ShowTunerScreen(false); }

void QuenorCRTTopMenu::RebuildModeText() {
    modeSpinner->SetText(NMenuPageLayout::SpinnerText(GameOptionsText("CRTSim"), GameOptionsText(ModeLabelKey(simulationMode))));
}

void QuenorCRTTopMenu::RebuildPresetText() {
    presetSpinner->SetText(NMenuPageLayout::SpinnerText(GameOptionsText("Preset"), GameOptionsText(CRTPresets::GetChoice(presetChoice).labelKey)));
}

void QuenorCRTTopMenu::UpdateSelectable() {
    // Edit stays enabled in each mode because the detailed menu always offers its Shape page;
    // presets matter only while the monitor is simulated.
    editButton->enabled = true;
    presetSpinner->enabled = simulationMode == kModeOn;
}

void QuenorCRTTopMenu::StepSpinner(int delta) {
    NMenuButton* const selectedButton = GetSelectedButton();
    if (selectedButton != nullptr && selectedButton == modeSpinner) {
        // The mode wraps at both ends: a step left from 0 gives -1 and lands on the last mode, and
        // a step right from the last one lands on 0.
        simulationMode += delta;
        if (simulationMode < 0) simulationMode = kModeCount - 1;
        if (simulationMode >= kModeCount) simulationMode = 0;
        RebuildModeText();
        ModeSettings const& settings = kModeSettings[simulationMode];
        // Going from on to off changes Sim alone, and from off to high performance HighPerfMode
        // alone. A step left from on changes both, Sim first, and the listeners run after each, so
        // between the two calls both settings are off for a moment.
        SetBoolSetting(NHashedString("CRT"), NHashedString("Sim"), settings.sim);
        SetBoolSetting(NHashedString(), NHashedString("HighPerfMode"), settings.highPerf);
        UpdateSelectable();
    } else if (selectedButton != nullptr && selectedButton == presetSpinner) {
        presetChoice = CRTPresets::WrapChoice(presetChoice + delta);
        RebuildPresetText();
        // The copy runs from the preset to the live settings, the reverse of what the constructor
        // does. Unlike the mode spinner, it replaces the whole set of monitor sections at once.
        CopyCRTSections(NHashedString(CRTPresets::GetChoice(presetChoice).context), NHashedString(), false);
    }
}

void QuenorCRTTopMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr) return;
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    // Read after the base class has handled the message, so that a selection it has moved is the
    // one acted on.
    NHashedString const id = GetSelectedId();
    bool const onSpinner = id == NHashedString("SpinnerButton_CRT_SIM") || id == NHashedString("SpinnerButton_CRT_Preset");
    switch (*kind) {
        case kMenuMsgLeft:
            if (onSpinner) StepSpinner(-1);
            break;
        case kMenuMsgRight:
            if (onSpinner) StepSpinner(1);
            break;
        case kMenuMsgAccept:
            if (selected == 0) mgr->CloseMenu(kMenuNavDown);
            else if (id == NHashedString("EditButton")) mgr->OpenOrDelete(new QuenorCRTMenu(), kMenuNavUp);
            break;
        case kMenuMsgCancel:
            mgr->CloseMenu(kMenuNavDown);
            break;
        case kMenuMsgRevealed:
            // Back from the detailed menu: the edited settings become the snapshot choice.
            CopyCRTSections(NHashedString(), NHashedString("Temp"), false);
            // Only the spinner's choice and text need to change here: the live settings already
            // hold the edited values.
            presetChoice = CRTPresets::kSnapshotChoice;
            RebuildPresetText();
            break;
        default:
            break;
    }
}

void QuenorCRTTopMenu::OverrideBackdropOpacity(float& value, bool) {
    NMenuMgr const* const mgr = NMenuMgr::GetInstance();
    bool const opening = mgr->state == kMenuStateFadingIn && mgr->scrollDirection == kMenuNavUp;
    bool const closing = mgr->state == kMenuStateFadingOut && mgr->scrollDirection == kMenuNavDown;
    value = opening || closing ? 1.0f - mgr->GetMenuOpacity() : 0.0f;
}
