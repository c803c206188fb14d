#include "NDefaultAudioMenu.h"

#include "NMenuMgr.h"
#include "NMenuPageLayout.h"
#include "NMenuUnderlay.h"

NDefaultAudioMenu::NDefaultAudioMenu() {
    NMenuPageLayout::AddTextButton(this, GetMenuString("AudioMenu", "Back"), 0, 512.0f, 576.0f, 1.0f, nullptr);
    struct Row {
        char const* key;
        char const* name;
        float y;
    };
    static Row const rows[] = {{"Volume", "Volume", 256.0f}, {"MusicVolume", "VolumeBGM", 320.0f}, {"SoundVolume", "VolumeSFX", 384.0f}};
    for (Row const& row : rows) {
        AddConfigSlider(NHashedString("Audio"), NHashedString(row.key), GetMenuString("AudioMenu", row.name), NString(), nullptr, 332.8f, row.y, 0.5f,
                        0.8f, 1.0f, NString("%.2f"), NString("%.2f"));
    }
    NMenuPageLayout::FitColumn(this);
    NMenuPageLayout::CentreAcross(buttons);  // the name labels are wider than the values
    NMenuPageLayout::CentreWidePanel(AddUnderlay(NVec2(80.0f, 64.0f)));
}

void NDefaultAudioMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind != nullptr && *kind == kMenuMsgAccept && selected == 0) NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
}
