/*
 * Keeps a control's prompt text until its preferred binding differs from the remembered one. A
 * language change resets that binding to force the comparison to fail. The brackets flag is read
 * only during a rebuild, and not for device inputs.
 */
#include "NCachedControlString.h"

#include "NControlConfig.h"

NCachedControlString::NCachedControlString() : brackets(false) {}

NCachedControlString::~NCachedControlString() {}

void NCachedControlString::OnLanguageChanged() { shownBinding = NDefinedInput(); }

NString const& NCachedControlString::GetString(bool* changed) {
    if (changed != nullptr) *changed = false;
    NDefinedInput const b = NControlConfig::GetInstance()->GetPreferredBinding(group, control);
    if (NDefinedInput::IsSameBinding(b, shownBinding)) return text;
    shownBinding = b;
    if (changed != nullptr) *changed = true;
    bool isDeviceInput = false;
    text = NControlConfig::GetInstance()->GetControlDisplayString(isDeviceInput, group, control);
    if (isDeviceInput) text = text.ParseInlineImages();
    else if (brackets) text = NString("[") + text + "]";
    return text;
}
