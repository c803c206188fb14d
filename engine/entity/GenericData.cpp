/*
 * Builds, converts, compares and combines values made of a type code and a record with one slot
 * per kind. Each constructor with an argument starts from the zeroed record and fills the slot its
 * code names. The typed getters check the code before they read a slot, and ConvertTo wraps a
 * getter's result in a new value. The operators work differently: they pass through Compare or
 * Arithmetic, which pick the slot by the left operand's code and read the same slot on the right
 * unchecked. That makes the zeroed slots part of the operators' results, not just tidy initial
 * state.
 */
#include "GenericData.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <strings.h>

namespace {

// A default-constructed NMatrix is not all zeros but the identity, so each element is cleared by
// hand.
NMatrix ZeroMatrix() {
    NMatrix m;
    for (float& element : m.m) element = 0.0f;
    return m;
}

// Indexed by type code, and FindTypeByName returns the index as the code, so the order must follow
// EType. A new type needs its name here: a missing entry would be a null pointer handed to
// strcasecmp.
char const* const kTypeNames[GenericData::TYPE_COUNT] = {
    "None", "Int", "Float", "Bool", "Vec2", "Vec3", "Vec4", "Matrix",
    "Quat", "String", "HashedString", "Handle", "VoidPtr", "Callback",
};

// The int range as doubles: a float outside it has no int reading, so it saturates instead of
// converting (which would be undefined).
constexpr double kIntMinAsDouble = -2147483648.0;
// Both limits are exact in double. In float the upper one would round to 2147483648, which is
// already outside the int range.
constexpr double kIntMaxAsDouble = 2147483647.0;

// Integer arithmetic on the unsigned representation, so overflow wraps instead of being undefined.
int32_t WrapAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
// SafeDiv relies on the wrap: 0 minus the smallest int gives the smallest int again.
int32_t WrapSub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
// Unsigned multiplication keeps the low 32 bits, so 65536 * 65536 gives 0.
int32_t WrapMul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
int32_t SafeDiv(int32_t a, int32_t b) {
    if (b == 0) return 0;                      // no defined quotient: the neutral value
    if (b == -1) return WrapSub(0, a);         // INT_MIN / -1 wraps to INT_MIN like the other operations
    return a / b;                              // C++ truncates toward zero
}

// Orders the objects two handles name; a gone object resolves to null, the lowest address.
int CompareHandles(NHandle const& a, NHandle const& b) {
    // Handles are resolved before comparing, so two handles whose objects are both gone count as
    // equal, even if they once named different objects.
    NRTTIBase* const objectA = a.GetObject();
    NRTTIBase* const objectB = b.GetObject();
    if (objectA == objectB) return 0;
    // std::less gives a total order even for unrelated objects, where a plain < on pointers is
    // unspecified. The order follows addresses, so it can differ between runs.
    return std::less<NRTTIBase*>()(objectA, objectB) ? -1 : 1;
}

enum class ECompare { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

// Applies the real operator instead of deriving it from a three-way result, which keeps the NaN
// rules for floats: with a NaN operand, both <= and > are false.
template <typename T>
bool ApplyCompare(ECompare op, T const& a, T const& b) {
    switch (op) {
        case ECompare::Equal: return a == b;
        case ECompare::NotEqual: return a != b;
        case ECompare::Less: return a < b;
        case ECompare::LessEqual: return a <= b;
        case ECompare::Greater: return a > b;
        case ECompare::GreaterEqual: return a >= b;
    }
    return false;
}

// The right operand's type code is never looked at. Int 0 == String "abc" is therefore true,
// because the string value's int slot is 0.
bool Compare(GenericData const& left, GenericData const& right, ECompare op) {
    switch (left.type) {
        case GenericData::TYPE_INT: return ApplyCompare(op, left.data.intValue, right.data.intValue);
        case GenericData::TYPE_FLOAT: return ApplyCompare(op, left.data.floatValue, right.data.floatValue);
        case GenericData::TYPE_BOOL: return ApplyCompare(op, left.data.boolValue, right.data.boolValue);
        case GenericData::TYPE_HASHEDSTRING:
            // The signed cast affects the order only: a raw value of 0x80000000 sorts below 0,
            // while equality is the same as for the unsigned values.
            return ApplyCompare(op, static_cast<int32_t>(left.data.hashedStringValue.value),
                                static_cast<int32_t>(right.data.hashedStringValue.value));
        case GenericData::TYPE_HANDLE:
            // CompareHandles returns -1, 0 or 1, and applying the operator to that and 0 gives the
            // answer: for Less, -1 < 0 is true.
            return ApplyCompare(op, CompareHandles(left.data.handleValue, right.data.handleValue), 0);
        default: return false;  // no order and no equality for the other kinds
    }
}

enum class EArith { Add, Sub, Mul, Div, Min, Max };

// The result has the left operand's type, and the right is read from the same slot whatever its
// code. Int 7 / Float 2.0 thus divides by the float value's int slot, 0, and SafeDiv returns 0.
GenericData Arithmetic(GenericData const& left, GenericData const& right, EArith op) {
    if (left.type == GenericData::TYPE_INT) {
        int32_t const a = left.data.intValue;
        int32_t const b = right.data.intValue;
        switch (op) {
            case EArith::Add: return GenericData(WrapAdd(a, b));
            case EArith::Sub: return GenericData(WrapSub(a, b));
            case EArith::Mul: return GenericData(WrapMul(a, b));
            case EArith::Div: return GenericData(SafeDiv(a, b));
            case EArith::Min: return GenericData(b < a ? b : a);
            case EArith::Max: return GenericData(b > a ? b : a);
        }
    }
    if (left.type == GenericData::TYPE_FLOAT) {
        float const a = left.data.floatValue;
        float const b = right.data.floatValue;
        switch (op) {
            case EArith::Add: return GenericData(a + b);
            case EArith::Sub: return GenericData(a - b);
            case EArith::Mul: return GenericData(a * b);
            // Unlike the integer case, there is no special value for a zero divisor: 1.0 / 0.0
            // gives infinity and 0.0 / 0.0 gives NaN.
            case EArith::Div: return GenericData(a / b);
            // A comparison with NaN is false, so Min and Max keep the left operand when either one
            // is NaN: Min(1, NaN) is 1, Min(NaN, 1) is NaN.
            case EArith::Min: return GenericData(b < a ? b : a);
            case EArith::Max: return GenericData(b > a ? b : a);
        }
    }
    return GenericData();
}

}  // namespace

// Each slot is set explicitly because the default matrix, quaternion and hashed name are not zero,
// and operators on mixed types read these slots.
GenericData::GenDataStruct::GenDataStruct()
    : intValue(0),
      floatValue(0.0f),
      boolValue(false),
      vec2Value(0.0f, 0.0f),
      vec3Value(0.0f, 0.0f, 0.0f),
      vec4Value(0.0f, 0.0f, 0.0f, 0.0f),
      matrixValue(ZeroMatrix()),
      quatValue(0.0f, 0.0f, 0.0f, 0.0f),
      stringValue(),
      hashedStringValue(NHashedString::FromValue(0)),
      handleValue(),
      voidPtrValue(nullptr),
      callbackValue(nullptr) {}

GenericData::GenericData() : type(TYPE_NONE) {}
// The record is already zeroed when a constructor body runs, so here and below only the slot
// matching the code is written.
GenericData::GenericData(int32_t value) : type(TYPE_INT) { data.intValue = value; }
GenericData::GenericData(float value) : type(TYPE_FLOAT) { data.floatValue = value; }
GenericData::GenericData(bool value) : type(TYPE_BOOL) { data.boolValue = value; }
GenericData::GenericData(NVec2 const& value) : type(TYPE_VEC2) { data.vec2Value = value; }
GenericData::GenericData(NVec3 const& value) : type(TYPE_VEC3) { data.vec3Value = value; }
GenericData::GenericData(NVec4 const& value) : type(TYPE_VEC4) { data.vec4Value = value; }
GenericData::GenericData(NMatrix const& value) : type(TYPE_MATRIX) { data.matrixValue = value; }
GenericData::GenericData(NQuaternion const& value) : type(TYPE_QUAT) { data.quatValue = value; }
GenericData::GenericData(NString const& value) : type(TYPE_STRING) { data.stringValue = value; }
GenericData::GenericData(char const* text) : type(TYPE_STRING) { data.stringValue = NString(text); }
GenericData::GenericData(NHashedString const& value) : type(TYPE_HASHEDSTRING) { data.hashedStringValue = value; }
GenericData::GenericData(NHandle const& value) : type(TYPE_HANDLE) { data.handleValue = value; }
GenericData::GenericData(void* value) : type(TYPE_VOIDPTR) { data.voidPtrValue = value; }
GenericData::GenericData(CallbackFn value) : type(TYPE_CALLBACK) { data.callbackValue = value; }

// Halves go up, not away from zero: 2.5 gives 3, while -2.5 gives floor(-2.0), which is -2.
int32_t GenericData::GetInt() const {
    switch (type) {
        case TYPE_INT: return data.intValue;
        case TYPE_FLOAT: {
            // In double, x + 0.5 is exact for every float, so values just below one half round down
            // (in float, 0.49999997 + 0.5 would round up to 1).
            double const rounded = std::floor(static_cast<double>(data.floatValue) + 0.5);
            // NaN has to be caught first: both range checks below are false for it, and it would
            // reach the cast, where the result is undefined.
            if (std::isnan(rounded)) return 0;
            if (rounded <= kIntMinAsDouble) return INT32_MIN;
            if (rounded >= kIntMaxAsDouble) return INT32_MAX;
            return static_cast<int32_t>(rounded);
        }
        case TYPE_BOOL: return data.boolValue ? 1 : 0;
        default: return 0;
    }
}

float GenericData::GetFloat() const {
    switch (type) {
        // A float holds every integer only up to 2^24, so larger ones may be rounded: 16777217
        // becomes 16777216.
        case TYPE_INT: return static_cast<float>(data.intValue);
        case TYPE_FLOAT: return data.floatValue;
        case TYPE_BOOL: return data.boolValue ? 1.0f : 0.0f;
        default: return 0.0f;
    }
}

bool GenericData::GetBool() const {
    switch (type) {
        case TYPE_INT: return data.intValue != 0;
        case TYPE_FLOAT: return data.floatValue != 0.0f;  // NaN != 0 holds, so NaN reads as true
        case TYPE_BOOL: return data.boolValue;
        default: return false;
    }
}

NVec2 GenericData::GetVec2() const { return type == TYPE_VEC2 ? data.vec2Value : NVec2(); }
NVec3 GenericData::GetVec3() const { return type == TYPE_VEC3 ? data.vec3Value : NVec3(); }
NVec4 GenericData::GetVec4() const { return type == TYPE_VEC4 ? data.vec4Value : NVec4(); }
// On a type mismatch the getters return a default-constructed object instead of the zeroed slot.
// Here that means the identity, where the slot itself holds zeros.
NMatrix GenericData::GetMatrix() const { return type == TYPE_MATRIX ? data.matrixValue : NMatrix(); }
NQuaternion GenericData::GetQuat() const { return type == TYPE_QUAT ? data.quatValue : NQuaternion(); }
NString GenericData::GetString() const { return type == TYPE_STRING ? data.stringValue : NString(); }
NHashedString GenericData::GetHashedString() const { return type == TYPE_HASHEDSTRING ? data.hashedStringValue : NHashedString(); }
NHandle GenericData::GetHandle() const { return type == TYPE_HANDLE ? data.handleValue : NHandle(); }
void* GenericData::GetVoidPtr() const { return type == TYPE_VOIDPTR ? data.voidPtrValue : nullptr; }
GenericData::CallbackFn GenericData::GetCallback() const { return type == TYPE_CALLBACK ? data.callbackValue : nullptr; }

// The getter's return type selects the constructor, which sets the new type code. The result has
// the requested type even where nothing converts: String "12" to Int gives Int 0.
GenericData GenericData::ConvertTo(int32_t requestedType) const {
    switch (requestedType) {
        case TYPE_INT: return GenericData(GetInt());
        case TYPE_FLOAT: return GenericData(GetFloat());
        case TYPE_BOOL: return GenericData(GetBool());
        case TYPE_VEC2: return GenericData(GetVec2());
        case TYPE_VEC3: return GenericData(GetVec3());
        case TYPE_VEC4: return GenericData(GetVec4());
        case TYPE_MATRIX: return GenericData(GetMatrix());
        case TYPE_QUAT: return GenericData(GetQuat());
        case TYPE_STRING: return GenericData(GetString());
        case TYPE_HASHEDSTRING: return GenericData(GetHashedString());
        case TYPE_HANDLE: return GenericData(GetHandle());
        case TYPE_VOIDPTR: return GenericData(GetVoidPtr());
        case TYPE_CALLBACK: return GenericData(GetCallback());
        default: return GenericData();
    }
}

bool GenericData::operator==(GenericData const& right) const { return Compare(*this, right, ECompare::Equal); }
// Not the negation of ==: for a left type without comparison, such as String or Vec3, both return
// false.
bool GenericData::operator!=(GenericData const& right) const { return Compare(*this, right, ECompare::NotEqual); }
bool GenericData::operator<(GenericData const& right) const { return Compare(*this, right, ECompare::Less); }
bool GenericData::operator<=(GenericData const& right) const { return Compare(*this, right, ECompare::LessEqual); }
bool GenericData::operator>(GenericData const& right) const { return Compare(*this, right, ECompare::Greater); }
bool GenericData::operator>=(GenericData const& right) const { return Compare(*this, right, ECompare::GreaterEqual); }

GenericData GenericData::operator+(GenericData const& right) const { return Arithmetic(*this, right, EArith::Add); }
GenericData GenericData::operator-(GenericData const& right) const { return Arithmetic(*this, right, EArith::Sub); }
GenericData GenericData::operator*(GenericData const& right) const { return Arithmetic(*this, right, EArith::Mul); }
GenericData GenericData::operator/(GenericData const& right) const { return Arithmetic(*this, right, EArith::Div); }
// With mixed types the order of the arguments matters, since the left one decides which slot is
// compared and which type comes back.
GenericData GenericData::Min(GenericData const& left, GenericData const& right) { return Arithmetic(left, right, EArith::Min); }
GenericData GenericData::Max(GenericData const& left, GenericData const& right) { return Arithmetic(left, right, EArith::Max); }

// The range check keeps unknown codes from indexing past the table. The returned text is a
// constant and must not be freed.
char const* GenericData::GetTypeName(int32_t typeCode) {
    if (typeCode < 0 || typeCode >= TYPE_COUNT) return kTypeNames[TYPE_NONE];
    return kTypeNames[typeCode];
}

// Test the result against -1, not for zero: "none" is found and has code 0.
int32_t GenericData::FindTypeByName(char const* name) {
    if (name == nullptr) return -1;
    for (int32_t code = 0; code < TYPE_COUNT; ++code) {
        if (strcasecmp(name, kTypeNames[code]) == 0) return code;
    }
    return -1;
}
