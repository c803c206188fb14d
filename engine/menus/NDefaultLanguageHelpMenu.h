#pragma once
// The language help page: how to translate the game, and an Export button that copies the English string
// files into the user's localisation folder and says where, or says that it could not.

#include "NGameMenu.h"
#include "NString.h"

class NDefaultLanguageHelpMenu : public NGameMenu {
public:
    // The help text's place and measure: its left edge, its wrap width, its scale (lines 28 units tall).
    static constexpr float kTextX = 64.0f;
    static constexpr float kWrapWidth = 896.0f;
    static constexpr float kTextScale = 0.5f;
    static constexpr float kMaximumHeight = 2000.0f;

    NString helpText;
    float textTop;     // menu units; the text's panel stands round it
    float textHeight;  // as the font lays it out in the wrap width; 0 without a font

    NDefaultLanguageHelpMenu();
    ~NDefaultLanguageHelpMenu() override;
    void HandleMessage(MenuMessageType* kind, void* data) override;

    // The message shown after an export: where the files went, or that they could not be written.
    static NString BuildExportMessage(bool written, NString const& folder);

private:
    void Export();
    static void OnMessageDismissed(void* context);
};
