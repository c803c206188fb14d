#pragma once
// The hidden root under NRTTIBase. EEnforcement is the first argument of every constructor chain of
// engine objects; it is always kEnforce and only makes a constructor call visibly an engine one.

#include "NHashedString.h"

enum EEnforcement { kEnforce = 0 };

// NRTTIBase derives from this privately, so inside a class further down the name is not accessible
// unqualified: write ::NEnforcer there.
class NEnforcer {
public:
    // "NEnforcer", registered on first call.
    static NHashedString StaticGetClassName() {
        static NHashedString const IEnforcerString("NEnforcer");
        return IEnforcerString;
    }
};
