#pragma once
// The binding capture page: one line asking for the new input of a control, then the first answer: a new
// key, button or stick direction is added to the control's bindings (mapped back to the engine's
// device-independent form through the active device's translations), Backspace removes every binding of
// the control and Escape leaves it as it was. It reads the devices directly, not the menu controls, so
// whatever Accept and Cancel are bound to can be captured too. The bindings file is written as soon as a
// binding changes, so a device unplugged before the page closes leaves it whole.

#include "NGameMenu.h"
#include "NHashedString.h"

class NDefinedInput;

class NDefaultBindingMenu : public NGameMenu {
public:
    static constexpr int kEscapeScancode = 41;
    static constexpr int kBackspaceScancode = 42;

    NHashedString group;    // the control group
    NHashedString control;  // the control within it
    bool done;              // an answer was taken; input is ignored until the page is gone

    NDefaultBindingMenu(NHashedString groupName, NHashedString controlName);
    ~NDefaultBindingMenu() override;

    void HandleMessage(MenuMessageType* kind, void* data) override;

    // The instruction line: the "HowTo" text with the control's display name put in place of "%s".
    static NString BuildPrompt(NHashedString groupName, NHashedString controlName);
    // The template with every "%s" replaced by the name, scanning forward once: the template is never a
    // format, and a "%" in the name or elsewhere in the template stays as it is.
    static NString InsertName(NString const& textTemplate, NString const& name);
    // The captured input as the bindings store it: the first translation of the active device producing it
    // gives the defined input it stands for; any other input is kept as it is.
    static NDefinedInput MapToDefinedInput(NDefinedInput const& captured);

private:
    void Capture();
    static void SaveBindingsFile();
};
