#pragma once
// The game's page of game options, in place of the engine's: the style of the dialog box, opaque black or
// the backdrop colour see-through ("OpaqueDialogBoxes"), as a spinner that Left, Right or a click on
// either half flips at once, and Back. Cancel and Back keep what was chosen.

#include "NGameMenu.h"

class QuenorGameOptionsMenu : public NGameMenu {
public:
    static constexpr int kBackButton = 0;
    static constexpr char const* kDialogSpinnerId = "SpinnerButton_DIALOG";

    bool opaqueDialogBoxes;  // mirrors the configuration variable

    QuenorGameOptionsMenu();
    void HandleMessage(MenuMessageType* kind, void* data) override;
    void ToggleSelectedOption();  // only with the spinner selected

private:
    NString SpinnerText() const;
};
