#pragma once
// A typed configuration variable: an int, a float, a bool, a hashed name or four floats, with its
// registered default, an optional slider range and step, and a change callback. Variables live in
// named sections (ConfigVariableSet) of the configuration store NConfigFile.
//
// Code that changes an int, bool or four-float variable writes its current value directly and then
// calls ConfigVariable::NotifyChanged; floats and hashed names have assignment operators that notify
// only when the value really changes.

#include <cstdint>

#include "NHashedString.h"
#include "NUtilVector.h"

// A change callback: a plain function that finds its variables again by section and name.
typedef void (*ConfigVariableCallback)();

// Type codes of a variable.
enum EConfigVariableType {
    kConfigTypeNone = 0,          // an entry that a lookup created and nobody registered
    kConfigTypeInt = 1,
    kConfigTypeFloat = 2,
    kConfigTypeBool = 3,
    kConfigTypeHashedString = 4,
    kConfigTypeVec4 = 5,
};

// A value block of four 32-bit words, laid out by type; words a type does not use stay 0.
union ConfigValue {
    uint32_t words[4];
    int32_t i;    // int: word 0
    float f;      // float, and the range blocks: word 0
    uint8_t b;    // bool: the first byte of word 0, 0 or 1
    uint32_t h;   // hashed name: word 0, the NHashedString value
    float v[4];   // four floats: x, y, z, w

    ConfigValue() : words{0, 0, 0, 0} {}
};
static_assert(sizeof(ConfigValue) == 16, "a value block is four 32-bit words");

class ConfigVariable {
public:
    NHashedString name;
    int32_t type;               // EConfigVariableType
    bool ranged;                // a range and step were set or asked for
    ConfigValue value;          // the current value
    ConfigValue defaultValue;   // the registered default
    ConfigValue step;           // slider step in word 0
    ConfigValue minimum;        // range minimum in word 0
    ConfigValue maximum;        // range maximum in word 0
    ConfigVariableCallback callback;  // may be null

    ConfigVariable();  // untyped, every word 0, no callback, the null name

    void ResetToDefault();  // copies the default into the current value by type; notifies nobody
    bool Changed() const;   // the current value differs from the default (floats with a relative tolerance)

    // Stores the float in word 0; notifies when it differs from the old value beyond the float tolerance.
    ConfigVariable& operator=(float newValue);
    // Stores the name; notifies when it differs from the old one, both compared case-insensitively.
    ConfigVariable& operator=(NHashedString const& newValue);

    static void NotifyChanged(ConfigVariable* variable);  // NConfigFile::NotifyChanged on the store; null does nothing

    // Whether two floats differ by more than the tolerance of float variables: the smaller magnitude
    // times 0.00001, so any difference counts when either value is 0.
    static bool FloatsDiffer(float a, float b);
};

// A section: its name and its variables in the order in which they were added.
class ConfigVariableSet {
public:
    NHashedString name;
    NUtilVector<ConfigVariable> variables;
};
