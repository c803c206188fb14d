#pragma once
// The engine's developer test menu around one text field, opened by the console's "uitest": Accept (and
// Cancel when asked for), a message line, the field and two sliders.

#include "NGameMenu.h"
#include "NString.h"

class NMenuLabel;
class NMenuTextEntry;

class NDefaultTextEntryMenu : public NGameMenu {
public:
    bool flag;                 // with a Cancel button
    NMenuLabel* messageLabel;  // owned through the widget list
    NMenuTextEntry* entry;

    explicit NDefaultTextEntryMenu(bool withCancel);

    void HandleMessage(MenuMessageType* kind, void* data) override;
    void OverrideBackdropOpacity(float& value, bool) override { value = 0.0f; }
    void SetMessage(NString const& text);
    void SetText(char const* value);  // into the text field; null empties it
    NString GetText() const;          // the field's committed text
};
