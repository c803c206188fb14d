/*
 * Ties a slider to each volume variable in the "Audio" section and arranges the rows between the
 * heading and Back. The constructor does all the layout; after that the sliders work through
 * NGameMenu, and HandleMessage adds just the closing of the page by Back, recognised as index 0
 * because it is added first.
 */
#include "NDefaultAudioMenu.h"

#include "NMenuMgr.h"
#include "NMenuPageLayout.h"
#include "NMenuUnderlay.h"

NDefaultAudioMenu::NDefaultAudioMenu() {
    NMenuButton* const back = NMenuPageLayout::AddBackButton(this, GetMenuString("AudioMenu", "Back"), nullptr);
    struct Row {
        char const* key;
        char const* name;
        float y;
    };
    // These heights, 64 units apart, are starting positions; the layout calls below work from
    // them.
    static Row const rows[] = {{"Volume", "Volume", 256.0f}, {"MusicVolume", "VolumeBGM", 320.0f}, {"SoundVolume", "VolumeSFX", 384.0f}};
    for (Row const& row : rows) {
        AddConfigSlider(NHashedString("Audio"), NHashedString(row.key), GetMenuString("AudioMenu", row.name), NString(), nullptr, 332.8f, row.y, 0.5f,
                        NMenuPageLayout::kSliderScale, 1.0f, NString("%.2f"), NString("%.2f"));
    }
    NUtilVector<NMenuButton*> sliders;
    // Back at index 0 is skipped, as it stands in its own panel and must not be centred with the
    // sliders.
    for (uint32_t i = 1; i < buttons.count; ++i) sliders.push(buttons[i]);
    NMenuPageLayout::SeparateRows(sliders);
    NMenuPageLayout::AlignSliderNames(sliders);
    NMenuPageLayout::CentreAcross(sliders);  // the name labels are wider than the values
    NMenuPageLayout::CentreInBand(sliders, NMenuPageLayout::kBandTop, NMenuPageLayout::kBandBottom);
    NMenuPageLayout::CentreWidePanel(AddUnderlayForButtons(sliders, NVec2(80.0f, NMenuPageLayout::kPanelPadding)));
    NMenuPageLayout::AddBackPanel(this, back);
    NMenuPageLayout::AddHeading(this, GetMenuString("OptionsMenu", "Audio"));
}

void NDefaultAudioMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind != nullptr && *kind == kMenuMsgAccept && selected == 0) NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
}
