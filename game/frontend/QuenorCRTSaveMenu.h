#pragma once
// Saves the live monitor settings as one of the three user presets: the slots User1 to User3 and Back.
// Accepting a slot copies the live sections into the slot's preset and writes its file in the user's
// configuration folder, then closes; a save that fails says so to the player. No backdrop.

#include "NGameMenu.h"

class QuenorCRTSaveMenu : public NGameMenu {
public:
    QuenorCRTSaveMenu();

    void HandleMessage(MenuMessageType* kind, void* data) override;
    void OverrideBackdropOpacity(float& value, bool filmic) override;  // 0

    // Copies the live sections into the slot's preset ("User1" to "User3") and writes its file; false when
    // the file could not be written (the preset still holds the values for this run).
    static bool SaveSlot(char const* slot);
};
