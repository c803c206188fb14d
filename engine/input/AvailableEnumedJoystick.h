#pragma once
// One enumerated input device: SDL's name for it, how it is driven (game controller 0-3 or raw
// joystick), its button-glyph family and model, and the keys it is remembered by.

#include <cstdint>

#include "NDelegate.h"
#include "NDeviceIdentifier.h"
#include "NHashedString.h"
#include "NString.h"

struct AvailableEnumedJoystick {
    NHashedString name;        // SDL's joystick name
    int32_t controllerIndex;   // 0-3 when driven through SDL's game-controller interface, -1 for a raw joystick
    NHashedString glyphFamily; // "gen", "xbox" or "ps"
    NHashedString model;       // "DualShock3", "DualShock4", "Xbox360", "XboxOne", "XboxUnk" or the null name
    NHashedString deviceKey;   // "%04x%04x_%02x" of vendor, product and controller index (255 for -1)
    uint16_t vendorId;         // USB vendor id
    uint16_t productId;        // USB product id
    // SDL's device index at enumeration. A joystick SDL cannot open is left out of the list, so from there
    // on list positions and SDL's indexes differ; -1 (a hand-made entry) means the list position.
    int32_t sdlDeviceIndex;

    AvailableEnumedJoystick();  // defaults: no name, index -1, family "gen", no model or key, ids 0, SDL index -1

    // The device name, followed by the texts the product-name providers give for the model (when there is a model).
    NString GetProductName() const;
    NDeviceIdentifier GetIdentifier() const { return NDeviceIdentifier(vendorId, productId); }
};

// Product-name providers: each gives a text for a model name; GetProductName appends them all, in order.
// Empty at start; the application installs its resolver.
extern NDelegate<NString, NHashedString> gProductNameProviders;
