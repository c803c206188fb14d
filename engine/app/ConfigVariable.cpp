/*
 * Resets configuration variables, compares them with their defaults and reports changes to the
 * configuration store. ResetToDefault and Changed switch on the type to pick the words that count,
 * while the assignment operators write their own member without looking at the type, so callers
 * must match it. Both operators use the same comparisons as Changed.
 */
#include "ConfigVariable.h"

#include <cmath>

#include "NConfigFile.h"

namespace {

// Relative tolerance under which two float values count as the same setting.
constexpr float kFloatTolerance = 0.00001f;
// Four-float values count as the same while the sum of the squared differences stays below this.
constexpr float kVec4Tolerance = 0.00001f;

bool NamesDifferIgnoringCase(uint32_t a, uint32_t b) {
    NHashedStringTable* const table = NHashedStringTable::GetInstance();
    return table->MakeCaseInsensitive(NHashedString::FromValue(a)) != table->MakeCaseInsensitive(NHashedString::FromValue(b));
}

}  // namespace

ConfigVariable::ConfigVariable() : name(), type(kConfigTypeNone), ranged(false), callback(nullptr) {}

void ConfigVariable::ResetToDefault() {
    switch (type) {
        case kConfigTypeInt:
        case kConfigTypeFloat:
        case kConfigTypeHashedString:
            // These three types all live in word 0, so copying its bits serves each of them.
            value.words[0] = defaultValue.words[0];
            break;
        case kConfigTypeBool:
            value.b = defaultValue.b;
            break;
        case kConfigTypeVec4:
            for (int i = 0; i < 4; ++i) value.words[i] = defaultValue.words[i];
            break;
        default:
            break;
    }
}

bool ConfigVariable::FloatsDiffer(float a, float b) {
    // For 100 and 100.0005 the limit is 0.001, so they count as equal; 100 and 100.002 differ.
    float const smaller = std::fabs(a) < std::fabs(b) ? std::fabs(a) : std::fabs(b);
    return std::fabs(a - b) > smaller * kFloatTolerance;
}

bool ConfigVariable::Changed() const {
    switch (type) {
        case kConfigTypeInt:
            return value.i != defaultValue.i;
        case kConfigTypeFloat:
            return FloatsDiffer(value.f, defaultValue.f);
        case kConfigTypeBool:
            return value.b != defaultValue.b;
        case kConfigTypeHashedString:
            return NamesDifferIgnoringCase(value.h, defaultValue.h);
        case kConfigTypeVec4: {
            float sum = 0.0f;
            for (int i = 0; i < 4; ++i) {
                float const d = value.v[i] - defaultValue.v[i];
                sum += d * d;
            }
            // Four components each off by 0.001 sum to 0.000004, unchanged; a single one off by
            // 0.004 gives 0.000016, changed.
            return sum > kVec4Tolerance;
        }
        default:
            return false;
    }
}

ConfigVariable& ConfigVariable::operator=(float newValue) {
    float const old = value.f;
    // Stored before notifying, so a callback reads the new value; a difference within the
    // tolerance is stored silently.
    value.f = newValue;
    if (FloatsDiffer(old, newValue)) NotifyChanged(this);
    return *this;
}

ConfigVariable& ConfigVariable::operator=(NHashedString const& newValue) {
    uint32_t const old = value.h;
    value.h = newValue.value;
    if (NamesDifferIgnoringCase(old, newValue.value)) NotifyChanged(this);
    return *this;
}

void ConfigVariable::NotifyChanged(ConfigVariable* variable) {
    if (variable == nullptr) return;
    NConfigFile::GetInstance()->NotifyChanged(variable);
}
