#pragma once
// The engine's tagged value: a type code and one record that holds a member for every kind of value.
// Entity variables, logic values and the values compared in conditions are all of this type.
//
// The members never share storage. A value of one kind carries every other member zeroed, and the
// comparisons and arithmetic rely on that: they pick the operation by the LEFT operand's type and read
// the right operand's member of that same type as it is, without looking at the right's type code. So
// Int 5 == Float 5.0 is false (the float's int member is 0), and Int 7 + Float 2.5 is Int 7. Callers
// that want values of different types compared by meaning convert the right operand first
// (ConvertTo(left.GetType())).

#include <cstdint>

#include "NHandle.h"
#include "NHashedString.h"
#include "NMatrix.h"
#include "NQuaternion.h"
#include "NString.h"
#include "NVec2.h"
#include "NVec3.h"
#include "NVec4.h"

class GenericData {
public:
    // Type codes. Callers store and pass these numbers (ConvertTo, the logic layer), so they never change.
    enum EType : int32_t {
        TYPE_NONE = 0,
        TYPE_INT = 1,
        TYPE_FLOAT = 2,
        TYPE_BOOL = 3,
        TYPE_VEC2 = 4,
        TYPE_VEC3 = 5,
        TYPE_VEC4 = 6,
        TYPE_MATRIX = 7,
        TYPE_QUAT = 8,
        TYPE_STRING = 9,
        TYPE_HASHEDSTRING = 10,
        TYPE_HANDLE = 11,
        TYPE_VOIDPTR = 12,
        TYPE_CALLBACK = 13,
        TYPE_COUNT = 14
    };

    // An opaque function pointer: stored and handed back, never called here.
    typedef void (*CallbackFn)();

    // Every member side by side, in type-code order. A fresh record is all zeros: int 0, float 0,
    // false, zero vectors, an all-zero matrix and quaternion (not the identities), the empty string, a
    // hashed name of raw value 0 (not the "NULL" name), the null handle and null pointers.
    struct GenDataStruct {
        int32_t intValue;
        float floatValue;
        bool boolValue;
        NVec2 vec2Value;
        NVec3 vec3Value;
        NVec4 vec4Value;
        NMatrix matrixValue;
        NQuaternion quatValue;
        NString stringValue;  // owned copy
        NHashedString hashedStringValue;
        NHandle handleValue;  // weak: owns nothing
        void* voidPtrValue;   // not owned
        CallbackFn callbackValue;

        GenDataStruct();  // the all-zero record described above
    };

    int32_t type;  // one of EType; only values built by the constructors or ConvertTo are meaningful
    GenDataStruct data;

    GenericData();                              // None
    GenericData(int32_t value);                 // Int
    GenericData(float value);                   // Float
    GenericData(bool value);                    // Bool
    GenericData(NVec2 const& value);            // Vec2
    GenericData(NVec3 const& value);            // Vec3
    GenericData(NVec4 const& value);            // Vec4
    GenericData(NMatrix const& value);          // Matrix
    GenericData(NQuaternion const& value);      // Quat
    GenericData(NString const& value);          // String (own copy)
    GenericData(char const* text);              // String (own copy; null gives empty); without it a literal would become a Bool
    GenericData(NHashedString const& value);    // HashedString
    GenericData(NHandle const& value);          // Handle
    GenericData(void* value);                   // VoidPtr
    GenericData(CallbackFn value);              // Callback

    int32_t GetType() const { return type; }

    // Typed reads. Each returns its own type and never fails. Only Int, Float and Bool convert among one
    // another; any other source gives the neutral value named on each line.
    int32_t GetInt() const;              // Float rounds half up (floor(x + 0.5)), saturating, NaN 0; Bool 0/1; else 0
    float GetFloat() const;              // Int converted; Bool 0/1; else 0
    bool GetBool() const;                // Int != 0; Float != 0 (NaN is true); else false
    NVec2 GetVec2() const;               // zeros unless Vec2
    NVec3 GetVec3() const;               // zeros unless Vec3
    NVec4 GetVec4() const;               // zeros unless Vec4
    NMatrix GetMatrix() const;           // identity unless Matrix
    NQuaternion GetQuat() const;         // identity (w 1) unless Quat
    NString GetString() const;           // empty unless String (no number formatting)
    NHashedString GetHashedString() const;  // the "NULL" name unless HashedString (text is not hashed)
    NHandle GetHandle() const;           // null unless Handle
    void* GetVoidPtr() const;            // null unless VoidPtr
    CallbackFn GetCallback() const;      // null unless Callback

    // A new value of the requested type holding this value's typed read of that type. Codes outside
    // 1..13 give None.
    GenericData ConvertTo(int32_t requestedType) const;

    // Comparisons chosen by this (left) value's type; see the header comment for the right operand.
    // Int, Float (IEEE: NaN compares false except !=), Bool (false < true), HashedString (raw value as a
    // signed number) and Handle (the objects the handles resolve to; a gone object is null, ordered by
    // address) compare; every other left type gives false for all six operators, == and != alike.
    bool operator==(GenericData const& right) const;
    bool operator!=(GenericData const& right) const;
    bool operator<(GenericData const& right) const;
    bool operator<=(GenericData const& right) const;
    bool operator>(GenericData const& right) const;
    bool operator>=(GenericData const& right) const;

    // Arithmetic for a left Int (wrapping in two's complement) or Float; any other left type gives None.
    // Integer division truncates toward zero; by zero it gives 0, and the smallest int / -1 wraps to the
    // smallest int, so no script value can stop the program.
    GenericData operator+(GenericData const& right) const;
    GenericData operator-(GenericData const& right) const;
    GenericData operator*(GenericData const& right) const;
    GenericData operator/(GenericData const& right) const;
    static GenericData Min(GenericData const& left, GenericData const& right);  // the left unless the right is smaller
    static GenericData Max(GenericData const& left, GenericData const& right);  // the left unless the right is larger

    // The text name of a type code ("None", "Int", ... "Callback"); "None" for a code outside the table.
    static char const* GetTypeName(int32_t typeCode);
    // The code whose name equals the text without regard to letter case; -1 when none (or null).
    static int32_t FindTypeByName(char const* name);
};
