#include "QuenorAudioMenu.h"

#include "CRTMenuParts.h"
#include "MenuSpinners.h"
#include "NConfigFile.h"
#include "NMenuButton.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"
#include "NMenuUnderlay.h"

namespace {

char const* const kSection = "AudioMenu";
NHashedString const& AudioSection() {
    static NHashedString const section("Audio");
    return section;
}
NHashedString const& ReverbKey() {
    static NHashedString const key("Reverb");
    return key;
}

}  // namespace

QuenorAudioMenu::QuenorAudioMenu() {
    cancelDisabled = true;  // Cancel is handled here: it closes the page like Back
    NMenuPageLayout::AddTextButton(this, GetMenuString(kSection, "Back"), 0, 512.0f, 576.0f, 1.0f, nullptr);
    NMenuPageLayout::AddTextButton(this, SpinnerText(), 0, 512.0f, 448.0f, 1.0f, kReverbSpinnerId, NMenuButton::kClickHorizontal);
    struct Row {
        char const* key;
        char const* name;
        float y;
    };
    static Row const rows[] = {{"Volume", "Volume", 256.0f}, {"MusicVolume", "VolumeBGM", 320.0f}, {"SoundVolume", "VolumeSFX", 384.0f}};
    for (Row const& row : rows) {
        AddConfigSlider(AudioSection(), NHashedString(row.key), GetMenuString(kSection, row.name), NString(), nullptr, 332.8f, row.y, 0.5f, 0.8f, 1.0f,
                        NString("%.2f"), NString("%.2f"));
    }
    NMenuPageLayout::FitColumn(this);
    // The slider rows are centred as one block (their name labels are wider than the values); Back and the
    // Reverb spinner, the first two widgets, stay centred on the page.
    NUtilVector<NMenuButton*> sliderRows;
    for (uint32_t i = 2; i < buttons.count; ++i) sliderRows.push(buttons[i]);
    NMenuPageLayout::CentreAcross(sliderRows);
    NMenuPageLayout::CentreWidePanel(AddUnderlay(NVec2(80.0f, 64.0f)));
    CRTMenuParts::AddHeading(this, QuenorMenuText(kSection, "Heading"));
}

NString QuenorAudioMenu::SpinnerText() {
    bool const on = NConfigFile::GetInstance()->GetBool(AudioSection(), ReverbKey());
    return NMenuPageLayout::SpinnerText(QuenorMenuText(kSection, "Reverb"), QuenorMenuText(kSection, on ? "On" : "Off"));
}

void QuenorAudioMenu::ToggleSelectedOption() {
    NMenuButton* const spinner = GetSelectedButton();
    if (spinner == nullptr || !(spinner->id == NHashedString(kReverbSpinnerId))) return;
    ToggleConfigBool(AudioSection(), ReverbKey());
    spinner->SetText(SpinnerText());
}

void QuenorAudioMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr) return;
    if (*kind == kMenuMsgLeft || *kind == kMenuMsgRight) ToggleSelectedOption();
    else if ((*kind == kMenuMsgAccept && selected == kBackButton) || *kind == kMenuMsgCancel) NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
}
