#pragma once
// The display text of a control's binding (a key name, or a button-glyph tag for joystick and
// controller inputs), kept so that prompts rebuild it only when the binding to show changes or the
// language changes (it hears of those as a language-sensitive object). The owner sets group, control
// and brackets after construction.

#include <cstdint>

#include "NDefinedInput.h"
#include "NHashedString.h"
#include "NLangSens.h"
#include "NString.h"

class NCachedControlString : public NLangSens {
public:
    NHashedString group;         // group of the control shown
    NHashedString control;       // the control shown
    bool brackets;               // wrap plain text in "[" and "]"
    NString text;                // the cached display text
    NDefinedInput shownBinding;  // the binding the text was made for

    NCachedControlString();
    ~NCachedControlString() override;

    void OnLanguageChanged() override;  // forgets the shown binding, so the next GetString rebuilds the text

    // The text, rebuilt first when the binding to show differs from the one it was made for; *changed
    // (when given) tells whether it was rebuilt.
    NString const& GetString(bool* changed);
};
