#pragma once
// The language help page: how to translate the game, and an Export button that copies the English string
// files into the user's localisation folder and says where, or says that it could not.

#include "NGameMenu.h"
#include "NString.h"

class NDefaultLanguageHelpMenu : public NGameMenu {
public:
    NString helpText;

    NDefaultLanguageHelpMenu();
    ~NDefaultLanguageHelpMenu() override;
    void HandleMessage(MenuMessageType* kind, void* data) override;

    // The message shown after an export: where the files went, or that they could not be written.
    static NString BuildExportMessage(bool written, NString const& folder);

private:
    void Export();
    static void OnMessageDismissed(void* context);
};
