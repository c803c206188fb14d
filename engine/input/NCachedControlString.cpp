#include "NCachedControlString.h"

#include "NControlConfig.h"
#include "NLocMgr.h"
#include "NNamedControl.h"

NDelegate<int32_t> gDisplayCategoryOverride;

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

NString NControlConfig::GetControlDisplayString(bool& isDeviceInput, NHashedString group, NHashedString control) const {
    NNamedControl const* const c = GetNamedControl(group, control);
    // A control without any binding has nothing to show.
    if (c == nullptr || c->effectiveInputs.count == 0) return NString();
    int32_t category = activeCategory;
    int32_t const demoCategory = gDisplayCategoryOverride();
    if (demoCategory > 0) category = demoCategory;
    NDefinedInput const b = NDefinedInput::PickBindingForCategory(c->effectiveInputs, category);
    NHashedString name;
    NHashedString family;
    b.GetDisplayName(name, family, isDeviceInput);
    static NHashedString const inputFile("Input");
    return NLocMgr::GetInstance()->GetString(inputFile, name, family);
}
