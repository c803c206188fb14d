#include "AvailableEnumedJoystick.h"

NDelegate<NString, NHashedString> gProductNameProviders;

AvailableEnumedJoystick::AvailableEnumedJoystick() : controllerIndex(-1), glyphFamily("gen"), vendorId(0), productId(0), sdlDeviceIndex(-1) {}

NString AvailableEnumedJoystick::GetProductName() const {
    NString result(name);
    if (model == gNullHashedString || model == gEmptyHashedString) return result;
    // Every provider's text is appended, not only the last one's (which is what calling the delegate returns).
    for (uint32_t i = 0; i < gProductNameProviders.functions.count; ++i) {
        auto const provider = gProductNameProviders.functions[i];
        if (provider != nullptr) result += provider(model);
    }
    return result;
}
