#pragma once
// The engine's text-entry menu: one line of text typed by the player. Until its entry field exists it is
// an empty menu that holds the text put into it.

#include "NGameMenu.h"
#include "NString.h"

class NDefaultTextEntryMenu : public NGameMenu {
public:
    bool flag;    // the caller's mode flag, kept as given
    NString text; // the text of the entry field

    explicit NDefaultTextEntryMenu(bool flagValue);
    void SetText(char const* value);  // null empties the field
};
