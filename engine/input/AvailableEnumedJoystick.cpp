#include "AvailableEnumedJoystick.h"

NDelegate<NString, NHashedString> gProductNameProviders;

AvailableEnumedJoystick::AvailableEnumedJoystick() : controllerIndex(-1), glyphFamily("gen"), vendorId(0), productId(0), sdlDeviceIndex(-1) {}

NString AvailableEnumedJoystick::GetProductName() const {
    NString result(name);
    if (model == gNullHashedString || model == gEmptyHashedString) return result;
    // Every provider's text is appended, not only the last one's (which is what calling the delegate returns).
    for (uint32_t i = 0; i < gProductNameProviders.functions.count; ++i) {
        auto const provider = gProductNameProviders.functions[i];
        if (provider == nullptr) continue;
        NString const text = provider(model);
        // String files trim their values, so the separating space cannot come from the text itself.
        if (text.length > 0 && result.length > 0 && text.text[0] != ' ') result += " ";
        result += text;
    }
    return result;
}
