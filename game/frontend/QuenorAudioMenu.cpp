#include "QuenorAudioMenu.h"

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
    NMenuButton* const back = NMenuPageLayout::AddBackButton(this, GetMenuString(kSection, "Back"), nullptr);
    // The reverb switch at the size of the volumes' names, so that the page's list has one text size.
    NMenuPageLayout::AddTextButton(this, SpinnerText(), 0, 512.0f, 448.0f, kRowScale, kReverbSpinnerId, NMenuButton::kClickHorizontal);
    struct Row {
        char const* key;
        char const* name;
        float y;
    };
    static Row const rows[] = {{"Volume", "Volume", 256.0f}, {"MusicVolume", "VolumeBGM", 320.0f}, {"SoundVolume", "VolumeSFX", 384.0f}};
    for (Row const& row : rows) {
        AddConfigSlider(AudioSection(), NHashedString(row.key), GetMenuString(kSection, row.name), NString(), nullptr, 332.8f, row.y, kRowScale,
                        NMenuPageLayout::kSliderScale, 1.0f, NString("%.2f"), NString("%.2f"));
    }
    // The slider rows are centred as one block (their name labels are wider than the values); the Reverb
    // spinner stays centred on the page under them.
    NUtilVector<NMenuButton*> sliderRows;
    for (uint32_t i = 2; i < buttons.count; ++i) sliderRows.push(buttons[i]);
    NMenuPageLayout::AlignSliderNames(sliderRows);
    NMenuPageLayout::CentreAcross(sliderRows);
    NUtilVector<NMenuButton*> list;
    for (uint32_t i = 1; i < buttons.count; ++i) list.push(buttons[i]);
    NMenuPageLayout::SeparateRows(list);
    NMenuPageLayout::CentreInBand(list, NMenuPageLayout::kBandTop, NMenuPageLayout::kBandBottom);
    NMenuPageLayout::CentreWidePanel(AddUnderlayForButtons(list, NVec2(80.0f, NMenuPageLayout::kPanelPadding)));
    NMenuPageLayout::AddBackPanel(this, back);
    // Headed as the options menu lists the page.
    NMenuPageLayout::AddHeading(this, GetMenuString("OptionsMenu", "Audio"));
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
