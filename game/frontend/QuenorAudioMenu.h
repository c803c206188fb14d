#pragma once
// The game's audio page, in place of the engine's: the master, music and effects volumes as sliders bound
// to their configuration variables (Left and Right step a selected slider by its variable's step), the
// game's reverb as an on/off spinner ("Audio"."Reverb"), and Back. Every change is stored at once; Cancel
// and Back keep it.

#include "NGameMenu.h"

class QuenorAudioMenu : public NGameMenu {
public:
    static constexpr int kBackButton = 0;
    static constexpr char const* kReverbSpinnerId = "Spinner_Reverb";
    static constexpr float kRowScale = 0.5f;  // the text scale of the volumes' names and the reverb switch

    QuenorAudioMenu();
    void HandleMessage(MenuMessageType* kind, void* data) override;
    void ToggleSelectedOption();  // only with the spinner selected

    static NString SpinnerText();  // "< Reverb: On >" or "Off" by the variable
};
