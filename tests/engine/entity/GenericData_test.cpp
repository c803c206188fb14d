/*
 * Checks a value type that holds a type code next to a record with a separate member for each
 * type. Much of it rests on one rule: members other than the one of the value's own type stay
 * zero. Comparison and arithmetic choose their behaviour by the left operand's type and read that
 * same member from the right operand without converting it, so a stray member would change
 * results. The typed reads and ConvertTo instead give a neutral value when the types do not fit.
 * Most tests walk a table of rows and name the current row with SCOPED_TRACE, so a failure shows
 * which one broke.
 */
#include "GenericData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "NRTTIBase.h"

namespace {

typedef GenericData GD;

float const kNaN = std::numeric_limits<float>::quiet_NaN();
float const kInf = std::numeric_limits<float>::infinity();

// Does nothing; the tests only need its address as a callback value that is not null.
void SomeCallback() {}

// Tests element by element because an NMatrix made by default is the identity, not zero. Negative
// zero passes as zero here, and NaN does not.
bool IsZeroMatrix(NMatrix const& m) {
    for (float element : m.m) {
        if (element != 0.0f) return false;
    }
    return true;
}

// Every member other than the one of the value's own type reads zero: the comparisons and arithmetic
// read the right operand's member of the left's type, so a stray member would change their results.
std::string NonZeroForeignMembers(GD const& v) {
    GD::GenDataStruct const& d = v.data;
    // Collects the names of the offending members. An empty result means the rule holds, and a
    // failed comparison with "" prints which members were not zero.
    std::string bad;
    // The member of the value's own type is exempt. A value of type None matches none of the codes
    // below, so for it the whole record has to be zero.
    auto check = [&](int32_t code, bool zero, char const* name) {
        if (v.type != code && !zero) bad += std::string(name) + " ";
    };
    check(GD::TYPE_INT, d.intValue == 0, "int");
    // Negative zero compares equal to zero, so the sign bit is tested as well to insist on a true
    // positive zero.
    check(GD::TYPE_FLOAT, d.floatValue == 0.0f && !std::signbit(d.floatValue), "float");
    check(GD::TYPE_BOOL, !d.boolValue, "bool");
    check(GD::TYPE_VEC2, d.vec2Value == NVec2(0, 0), "vec2");
    check(GD::TYPE_VEC3, d.vec3Value == NVec3(0, 0, 0), "vec3");
    check(GD::TYPE_VEC4, d.vec4Value == NVec4(0, 0, 0, 0), "vec4");
    check(GD::TYPE_MATRIX, IsZeroMatrix(d.matrixValue), "matrix");
    // Written out in full because a default NQuaternion is (1, 0, 0, 0), which would be wrong for
    // an unused member.
    check(GD::TYPE_QUAT, d.quatValue == NQuaternion(0, 0, 0, 0), "quat");
    check(GD::TYPE_STRING, d.stringValue.length == 0, "string");
    // Compares the raw value with 0. The default NHashedString is the name "NULL", whose value is
    // not 0, so it would count as a stray member.
    check(GD::TYPE_HASHEDSTRING, d.hashedStringValue.value == 0, "hashedstring");
    check(GD::TYPE_HANDLE, d.handleValue.value == 0, "handle");
    check(GD::TYPE_VOIDPTR, d.voidPtrValue == nullptr, "voidptr");
    check(GD::TYPE_CALLBACK, d.callbackValue == nullptr, "callback");
    return bad;
}

// Fills the elements with 1 to 16, all different and none zero, so a lost, swapped or defaulted
// element shows up in a comparison.
NMatrix SampleMatrix() {
    NMatrix m;
    for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(i + 1);
    return m;
}

int gSomeObject = 0;

// One value of every type, each made by its own constructor.
struct TypedSample {
    GD value;
    // Written by hand for each sample, so the type set by a constructor is checked against
    // something other than itself.
    int32_t expectedType;
};

// String appears twice because NString and a C string go through different constructors. The
// literal matters: without a constructor for char const*, the language would prefer turning the
// pointer into bool over building an NString, and the value would silently become Bool true. Other
// tests repeat these exact sample values, so a change here must be made there too.
std::vector<TypedSample> OneOfEachType() {
    return {
        {GD(), GD::TYPE_NONE},
        {GD(int32_t(5)), GD::TYPE_INT},
        {GD(2.5f), GD::TYPE_FLOAT},
        {GD(true), GD::TYPE_BOOL},
        {GD(NVec2(1, 2)), GD::TYPE_VEC2},
        {GD(NVec3(1, 2, 3)), GD::TYPE_VEC3},
        {GD(NVec4(1, 2, 3, 4)), GD::TYPE_VEC4},
        {GD(SampleMatrix()), GD::TYPE_MATRIX},
        {GD(NQuaternion(0.5f, 0.5f, 0.5f, 0.5f)), GD::TYPE_QUAT},
        {GD(NString("seven")), GD::TYPE_STRING},
        {GD("literal"), GD::TYPE_STRING},
        {GD(NHashedString("GenericDataName")), GD::TYPE_HASHEDSTRING},
        {GD(NHandle(1234)), GD::TYPE_HANDLE},
        {GD(static_cast<void*>(&gSomeObject)), GD::TYPE_VOIDPTR},
        {GD(&SomeCallback), GD::TYPE_CALLBACK},
    };
}

}  // namespace

// Separates the raw record from the typed reads. The record starts with plain zeros even where the
// member's class has another default, and the neutral values tested further down come from the
// read functions, not from what is stored.
TEST(GenericData, AFreshRecordIsAllZerosNotTheMemberDefaults) {
    GD::GenDataStruct const record;
    EXPECT_EQ(0, record.intValue);
    EXPECT_EQ(0.0f, record.floatValue);
    EXPECT_FALSE(record.boolValue);
    EXPECT_TRUE(IsZeroMatrix(record.matrixValue));                // not the identity
    EXPECT_EQ(NQuaternion(0, 0, 0, 0), record.quatValue);       // not (1, 0, 0, 0)
    EXPECT_EQ(0u, record.hashedStringValue.value);              // not the "NULL" name
    EXPECT_NE(NHashedString().value, record.hashedStringValue.value);
    EXPECT_EQ(0, record.stringValue.length);
    EXPECT_STREQ("", record.stringValue.text);
    EXPECT_EQ(0u, record.handleValue.value);
    EXPECT_EQ("", NonZeroForeignMembers(GD()));
}

TEST(GenericData, EachConstructorSetsItsTypeAndOnlyItsMember) {
    for (TypedSample const& sample : OneOfEachType()) {
        SCOPED_TRACE(GD::GetTypeName(sample.expectedType));
        EXPECT_EQ(sample.expectedType, sample.value.GetType());
        // Catches a constructor that leaves a default in another member, such as an identity
        // matrix inside an Int value.
        EXPECT_EQ("", NonZeroForeignMembers(sample.value));
    }
    EXPECT_EQ(5, GD(int32_t(5)).data.intValue);
    EXPECT_STREQ("literal", GD("literal").data.stringValue.text);
    // A null C string must become an empty string whose text can still be read. The cast makes the
    // argument a char const*, so the string constructor is chosen.
    EXPECT_STREQ("", GD(static_cast<char const*>(nullptr)).data.stringValue.text);
}

// A None value's record holds only zeros, yet the reads of matrix, quaternion and name give the
// identity, (1, 0, 0, 0) and "NULL". The read functions therefore have to check the type and must
// not simply return the member.
TEST(GenericData, ADefaultValueGivesTheNeutralReadOfEveryType) {
    GD const none;
    EXPECT_EQ(GD::TYPE_NONE, none.GetType());
    EXPECT_EQ(0, none.GetInt());
    EXPECT_EQ(0.0f, none.GetFloat());
    EXPECT_FALSE(none.GetBool());
    EXPECT_EQ(NVec2(0, 0), none.GetVec2());
    EXPECT_EQ(NVec3(0, 0, 0), none.GetVec3());
    EXPECT_EQ(NVec4(0, 0, 0, 0), none.GetVec4());
    EXPECT_EQ(NMatrix::MakeIdentity(), none.GetMatrix());
    EXPECT_EQ(NQuaternion(1, 0, 0, 0), none.GetQuat());
    EXPECT_EQ(0, none.GetString().length);
    EXPECT_EQ(NHashedString("NULL"), none.GetHashedString());
    EXPECT_EQ(0u, none.GetHandle().value);
    EXPECT_EQ(nullptr, none.GetVoidPtr());
    EXPECT_EQ(nullptr, none.GetCallback());
}

TEST(GenericData, NumericReadsConvertOnlyAmongIntFloatAndBool) {
    struct Row {
        char const* name;
        GD value;
        int32_t asInt;
        float asFloat;  // NaN: expect NaN
        bool asBool;
    };
    // Float to Int rounds halves upward: 2.5 gives 3 but -2.5 gives -2, and -0.5 gives 0. Values
    // outside the int range stop at its limits, and NaN gives 0. 0.49999997 needs care, because
    // adding 0.5 in float precision rounds to 1.0 and would give 1, so the sum needs more
    // precision. 16777217 is 2^24 + 1, which a float cannot hold, so it reads as 16777216. Strings
    // are not parsed, hence 0 for "7".
    Row const rows[] = {
        {"Int 5", GD(int32_t(5)), 5, 5.0f, true},
        {"Int -1", GD(int32_t(-1)), -1, -1.0f, true},
        {"Int 0", GD(int32_t(0)), 0, 0.0f, false},
        {"Int 16777217 (not a float)", GD(int32_t(16777217)), 16777217, 16777216.0f, true},
        {"Float 2.5", GD(2.5f), 3, 2.5f, true},
        {"Float -2.5", GD(-2.5f), -2, -2.5f, true},
        {"Float 2.4999", GD(2.4999f), 2, 2.4999f, true},
        {"Float just below one half", GD(0.49999997f), 0, 0.49999997f, true},
        {"Float -0.5", GD(-0.5f), 0, -0.5f, true},
        {"Float -0.6", GD(-0.6f), -1, -0.6f, true},
        {"Float 0", GD(0.0f), 0, 0.0f, false},
        {"Float -0", GD(-0.0f), 0, -0.0f, false},
        {"Float NaN", GD(kNaN), 0, kNaN, true},
        {"Float +inf", GD(kInf), INT32_MAX, kInf, true},
        {"Float -inf", GD(-kInf), INT32_MIN, -kInf, true},
        {"Float 1e10", GD(1e10f), INT32_MAX, 1e10f, true},
        {"Float -1e10", GD(-1e10f), INT32_MIN, -1e10f, true},
        {"Float -2^31", GD(-2147483648.0f), INT32_MIN, -2147483648.0f, true},
        {"Bool true", GD(true), 1, 1.0f, true},
        {"Bool false", GD(false), 0, 0.0f, false},
        {"String 7", GD("7"), 0, 0.0f, false},
        {"String true", GD("true"), 0, 0.0f, false},
        {"Vec3", GD(NVec3(1, 2, 3)), 0, 0.0f, false},
        {"HashedString", GD(NHashedString("1")), 0, 0.0f, false},
        {"Handle", GD(NHandle(7)), 0, 0.0f, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.asInt, row.value.GetInt());
        // NaN is not equal to itself, so an ordinary equality check would fail even when the read
        // is right.
        if (std::isnan(row.asFloat)) {
            EXPECT_TRUE(std::isnan(row.value.GetFloat()));
        } else {
            // This equality treats -0 and 0 as the same, so the row for -0 does not prove that the
            // sign is kept.
            EXPECT_EQ(row.asFloat, row.value.GetFloat());
        }
        EXPECT_EQ(row.asBool, row.value.GetBool());
    }
}

// Tries each typed read on each sample. The read gives the stored value where the types match and
// its neutral value elsewhere, so a Vec3 read as Vec2 gives zeros and not its first two
// components.
TEST(GenericData, OtherReadsGiveTheMemberOnlyFromTheirOwnType) {
    NHashedString const name("GenericDataName");
    for (TypedSample const& sample : OneOfEachType()) {
        GD const& v = sample.value;
        int32_t const t = v.GetType();
        SCOPED_TRACE(GD::GetTypeName(t));
        EXPECT_EQ(t == GD::TYPE_VEC2 ? NVec2(1, 2) : NVec2(), v.GetVec2());
        EXPECT_EQ(t == GD::TYPE_VEC3 ? NVec3(1, 2, 3) : NVec3(), v.GetVec3());
        EXPECT_EQ(t == GD::TYPE_VEC4 ? NVec4(1, 2, 3, 4) : NVec4(), v.GetVec4());
        EXPECT_EQ(t == GD::TYPE_MATRIX ? SampleMatrix() : NMatrix::MakeIdentity(), v.GetMatrix());
        EXPECT_EQ(t == GD::TYPE_QUAT ? NQuaternion(0.5f, 0.5f, 0.5f, 0.5f) : NQuaternion(1, 0, 0, 0), v.GetQuat());
        // Both string samples have text in them, so a length above zero is expected for String and
        // for no other type.
        EXPECT_EQ(t == GD::TYPE_STRING, v.GetString().length > 0);
        EXPECT_EQ(t == GD::TYPE_HASHEDSTRING ? name : NHashedString(), v.GetHashedString());
        EXPECT_EQ(t == GD::TYPE_HANDLE ? 1234u : 0u, v.GetHandle().value);
        EXPECT_EQ(t == GD::TYPE_VOIDPTR ? static_cast<void*>(&gSomeObject) : nullptr, v.GetVoidPtr());
        EXPECT_EQ(t == GD::TYPE_CALLBACK ? &SomeCallback : nullptr, v.GetCallback());
    }
}

TEST(GenericData, ConvertToGivesTheRequestedTypeHoldingTheTypedRead) {
    struct Row {
        char const* name;
        GD from;
        int32_t to;
        // Looks at the stored member directly. Going through a typed read could hide a wrongly
        // stored member behind that read's neutral value.
        std::function<bool(GD const&)> holds;
    };
    // A conversion behaves like the typed read followed by storing its result. That is why an Int
    // turned into a Quat holds (1, 0, 0, 0) and not the zeros of a fresh record, and why an Int
    // turned into a String is empty and not "7".
    Row const rows[] = {
        {"Int 7 to String is empty", GD(int32_t(7)), GD::TYPE_STRING, [](GD const& r) { return r.data.stringValue.length == 0; }},
        {"String 7 to Int is 0", GD("7"), GD::TYPE_INT, [](GD const& r) { return r.data.intValue == 0; }},
        {"String abc to HashedString is the default name", GD("abc"), GD::TYPE_HASHEDSTRING,
         [](GD const& r) { return r.data.hashedStringValue == NHashedString() && r.data.hashedStringValue != NHashedString("abc"); }},
        {"Vec3 to Vec2 is zero", GD(NVec3(1, 2, 3)), GD::TYPE_VEC2, [](GD const& r) { return r.data.vec2Value == NVec2(0, 0); }},
        {"Vec2 to Vec4 is zero", GD(NVec2(1, 2)), GD::TYPE_VEC4, [](GD const& r) { return r.data.vec4Value == NVec4(0, 0, 0, 0); }},
        {"Int to Quat is the identity", GD(int32_t(1)), GD::TYPE_QUAT, [](GD const& r) { return r.data.quatValue == NQuaternion(1, 0, 0, 0); }},
        {"Vec4 to Quat is the identity", GD(NVec4(1, 2, 3, 4)), GD::TYPE_QUAT, [](GD const& r) { return r.data.quatValue == NQuaternion(1, 0, 0, 0); }},
        {"Quat to Quat keeps it", GD(NQuaternion(0, 1, 0, 0)), GD::TYPE_QUAT, [](GD const& r) { return r.data.quatValue == NQuaternion(0, 1, 0, 0); }},
        {"Float to Matrix is the identity", GD(3.0f), GD::TYPE_MATRIX, [](GD const& r) { return r.data.matrixValue == NMatrix::MakeIdentity(); }},
        {"Float 2.5 to Int rounds half up", GD(2.5f), GD::TYPE_INT, [](GD const& r) { return r.data.intValue == 3; }},
        {"Int -3 to Float", GD(int32_t(-3)), GD::TYPE_FLOAT, [](GD const& r) { return r.data.floatValue == -3.0f; }},
        {"Int 2 to Bool", GD(int32_t(2)), GD::TYPE_BOOL, [](GD const& r) { return r.data.boolValue; }},
        {"Bool to Int", GD(true), GD::TYPE_INT, [](GD const& r) { return r.data.intValue == 1; }},
        {"Handle to Handle keeps it", GD(NHandle(99)), GD::TYPE_HANDLE, [](GD const& r) { return r.data.handleValue.value == 99; }},
        {"String to String copies", GD("text"), GD::TYPE_STRING, [](GD const& r) { return r.data.stringValue == "text"; }},
        {"Int to VoidPtr is null", GD(int32_t(5)), GD::TYPE_VOIDPTR, [](GD const& r) { return r.data.voidPtrValue == nullptr; }},
        {"Callback to Callback keeps it", GD(&SomeCallback), GD::TYPE_CALLBACK, [](GD const& r) { return r.data.callbackValue == &SomeCallback; }},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        GD const result = row.from.ConvertTo(row.to);
        EXPECT_EQ(row.to, result.GetType());
        EXPECT_TRUE(row.holds(result));
        // The source's member must not be carried along: after Int 7 becomes a String, the int
        // member has to be 0 again, or later operators would read the leftover 7.
        EXPECT_EQ("", NonZeroForeignMembers(result));
    }
}

TEST(GenericData, ConvertToAnUnknownCodeGivesAFreshNone) {
    // 0 is the code of None itself, and 14 is the first code past the last type. They are treated
    // like negative and huge codes: the value 42 is dropped and nothing of it stays in the record.
    for (int32_t code : {0, -1, 14, 100, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(code);
        GD const result = GD(int32_t(42)).ConvertTo(code);
        EXPECT_EQ(GD::TYPE_NONE, result.GetType());
        EXPECT_EQ("", NonZeroForeignMembers(result));
        EXPECT_EQ(0, result.data.intValue);
    }
}

TEST(GenericData, CopiesOwnTheirStringAndCarryEveryMember) {
    GD original("first");
    GD copy(original);
    // Changes the original after the copy was made; if both shared one text buffer, the copy would
    // change too.
    original.data.stringValue = "changed";
    EXPECT_STREQ("first", copy.data.stringValue.text);
    EXPECT_EQ(GD::TYPE_STRING, copy.GetType());

    GD assigned(int32_t(3));
    assigned = copy;
    copy.data.stringValue = "again";
    EXPECT_EQ(GD::TYPE_STRING, assigned.GetType());
    EXPECT_STREQ("first", assigned.data.stringValue.text);
    // Assignment replaces the whole record and not just the String member, so the old 3 is
    // overwritten by the zero in the source.
    EXPECT_EQ(0, assigned.data.intValue);  // the Int member of the old value does not survive

    GD& alias = assigned;
    // Assigns the value to itself through a reference. An assignment that released its own text
    // before reading the source would lose "first" here.
    assigned = alias;
    EXPECT_STREQ("first", assigned.data.stringValue.text);

    // A value whose members were set by hand keeps all of them through a copy.
    GD mixed(int32_t(1));
    mixed.data.floatValue = 2.0f;
    mixed.data.handleValue = NHandle(77);
    // Copying does not pick the member by type. Here the type is Int, and the float and handle
    // members still have to arrive.
    GD const mixedCopy = mixed;
    EXPECT_EQ(2.0f, mixedCopy.data.floatValue);
    EXPECT_EQ(77u, mixedCopy.data.handleValue.value);
}

TEST(GenericData, ComparisonIsChosenByTheLeftTypeAndReadsTheRightMemberUnconverted) {
    struct Row {
        char const* name;
        GD left;
        GD right;
        // The expected results of ==, !=, <, <=, > and >=, in that order, matching the columns of
        // the rows below.
        bool eq, ne, lt, le, gt, ge;
    };
    NString const sameText("same");
    // Int 3 against Float 4 compares 3 with the Float's int member, 0, so it comes out greater.
    // For types without a comparison all six results are false, != included, so != must not be
    // written as the negation of ==. The same-text String row shows this: the operands are neither
    // equal nor unequal. NaN follows the usual float rules, where only != holds. Names ignore case
    // and are ordered by their raw value as a signed number, which puts 0x80000000 below 1.
    Row const rows[] = {
        {"Int 3 vs Int 4", GD(int32_t(3)), GD(int32_t(4)), false, true, true, true, false, false},
        {"Int 4 vs Int 4", GD(int32_t(4)), GD(int32_t(4)), true, false, false, true, false, true},
        {"Int -1 vs Int 1 (signed)", GD(int32_t(-1)), GD(int32_t(1)), false, true, true, true, false, false},
        {"Int 0 vs Float 7 (right int member 0)", GD(int32_t(0)), GD(7.0f), true, false, false, true, false, true},
        {"Int 5 vs Float 5", GD(int32_t(5)), GD(5.0f), false, true, false, false, true, true},
        {"Int 3 vs Float 4", GD(int32_t(3)), GD(4.0f), false, true, false, false, true, true},
        {"Float 1.5 vs Float 2", GD(1.5f), GD(2.0f), false, true, true, true, false, false},
        {"Float 2 vs Int 2 (right float member 0)", GD(2.0f), GD(int32_t(2)), false, true, false, false, true, true},
        {"Float NaN vs NaN", GD(kNaN), GD(kNaN), false, true, false, false, false, false},
        {"Float 1 vs NaN", GD(1.0f), GD(kNaN), false, true, false, false, false, false},
        {"Float -0 vs 0", GD(-0.0f), GD(0.0f), true, false, false, true, false, true},
        {"Bool false vs true", GD(false), GD(true), false, true, true, true, false, false},
        {"Bool true vs true", GD(true), GD(true), true, false, false, true, false, true},
        {"Bool true vs Int 1 (right bool member false)", GD(true), GD(int32_t(1)), false, true, false, false, true, true},
        {"HashedString same name", GD(NHashedString("alpha")), GD(NHashedString("ALPHA")), true, false, false, true, false, true},
        {"HashedString raw order is signed", GD(NHashedString::FromValue(0x80000000u)), GD(NHashedString::FromValue(1)),
         false, true, true, true, false, false},
        {"String same text", GD(sameText), GD(sameText), false, false, false, false, false, false},
        {"Vec3 equal", GD(NVec3(1, 2, 3)), GD(NVec3(1, 2, 3)), false, false, false, false, false, false},
        {"None vs None", GD(), GD(), false, false, false, false, false, false},
        {"None vs Int", GD(), GD(int32_t(1)), false, false, false, false, false, false},
        {"Vec2 equal", GD(NVec2(1, 2)), GD(NVec2(1, 2)), false, false, false, false, false, false},
        {"Vec4 equal", GD(NVec4(1, 2, 3, 4)), GD(NVec4(1, 2, 3, 4)), false, false, false, false, false, false},
        {"Matrix equal", GD(NMatrix()), GD(NMatrix()), false, false, false, false, false, false},
        {"Quat equal", GD(NQuaternion()), GD(NQuaternion()), false, false, false, false, false, false},
        {"VoidPtr same", GD(static_cast<void*>(&gSomeObject)), GD(static_cast<void*>(&gSomeObject)), false, false, false, false, false, false},
        {"Callback same", GD(&SomeCallback), GD(&SomeCallback), false, false, false, false, false, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.eq, row.left == row.right);
        EXPECT_EQ(row.ne, row.left != row.right);
        EXPECT_EQ(row.lt, row.left < row.right);
        EXPECT_EQ(row.le, row.left <= row.right);
        EXPECT_EQ(row.gt, row.left > row.right);
        EXPECT_EQ(row.ge, row.left >= row.right);
    }
}

TEST(GenericData, ConvertingTheRightOperandFirstComparesByMeaning) {
    GD const left(int32_t(3));
    GD const right(4.0f);
    // The right operand's int member is 0, so this asks whether 3 is less than 0.
    EXPECT_FALSE(left < right);
    // After conversion the right operand is Int 4, so 3 is less than 4 as expected. Callers that
    // mix types have to convert the right side to the left's type themselves, since the operators
    // do not.
    EXPECT_TRUE(left < right.ConvertTo(left.GetType()));
    EXPECT_TRUE(GD(int32_t(5)) == GD(5.0f).ConvertTo(GD::TYPE_INT));
    EXPECT_TRUE(GD(5.0f) == GD(int32_t(5)).ConvertTo(GD::TYPE_FLOAT));
}

TEST(GenericData, HandlesCompareByTheObjectsTheyName) {
    // Made with new because two of the objects have to die in the middle of the test while values
    // holding their handles live on.
    NRTTIBase* const first = new NRTTIBase();
    NRTTIBase* const second = new NRTTIBase();
    NRTTIBase* const doomed = new NRTTIBase();
    NRTTIBase* const alsoDoomed = new NRTTIBase();
    GD const firstA(first->handle);
    GD const firstB(first->handle);
    GD const secondValue(second->handle);
    GD const gone(doomed->handle);
    GD const alsoGone(alsoDoomed->handle);
    // From here on the two handles still hold their numbers but no longer lead to an object, which
    // is the state compared below.
    delete doomed;
    delete alsoDoomed;

    EXPECT_TRUE(firstA == firstB);
    EXPECT_FALSE(firstA != firstB);
    EXPECT_TRUE(firstA <= firstB);
    EXPECT_FALSE(firstA < firstB);

    // Comparison goes through the objects and not the handle numbers. Two different handles whose
    // objects are both gone are therefore equal, and equal to a null handle as well.
    EXPECT_TRUE(firstA != gone);
    EXPECT_FALSE(firstA == gone);
    EXPECT_TRUE(gone == alsoGone);  // both resolve to nothing
    EXPECT_TRUE(gone == GD(NHandle()));
    EXPECT_TRUE(gone < firstA);     // nothing orders as the lowest address
    EXPECT_TRUE(firstA > gone);

    // The order of two heap addresses is not known beforehand, so it is worked out here. std::less
    // is used because it gives a total order even for pointers to unrelated objects, where the
    // built-in < does not promise one.
    bool const firstBelow = std::less<NRTTIBase*>()(first, second);
    EXPECT_EQ(firstBelow, firstA < secondValue);
    EXPECT_EQ(!firstBelow, firstA > secondValue);
    EXPECT_FALSE(firstA == secondValue);

    // The right operand's handle member is read whatever its type: an Int's handle member is null.
    EXPECT_TRUE(gone == GD(int32_t(1)));
    // A live object is compared with the null handle member of the Int, so the two differ even
    // though the types do not match.
    EXPECT_FALSE(firstA == GD(int32_t(1)));

    delete first;
    delete second;
}

TEST(GenericData, ArithmeticFollowsTheLeftTypeForIntAndFloatAndGivesNoneOtherwise) {
    // Lets a row carry its operation as data, so that operators and the static Min and Max share
    // one table.
    typedef std::function<GD(GD const&, GD const&)> Op;
    Op const add = [](GD const& a, GD const& b) { return a + b; };
    Op const sub = [](GD const& a, GD const& b) { return a - b; };
    Op const mul = [](GD const& a, GD const& b) { return a * b; };
    Op const div = [](GD const& a, GD const& b) { return a / b; };
    Op const mn = [](GD const& a, GD const& b) { return GD::Min(a, b); };
    Op const mx = [](GD const& a, GD const& b) { return GD::Max(a, b); };
    struct Row {
        char const* name;
        Op op;
        GD left;
        GD right;
        int32_t type;
        // A double holds every 32-bit integer and every float exactly, so one column can serve
        // both result types without loss.
        double expected;  // the int or float result
    };
    // Int results wrap at 32 bits: INT32_MAX * 2 is 2^32 - 2 and reads as -2, and 65536 * 65536 is
    // 2^32 and reads as 0. Signed overflow is undefined in C++, so plain int arithmetic is not
    // enough. INT32_MIN / -1 needs its own care too, since its true result does not fit. Mixed
    // types use the right operand's unconverted member: Int 7 / Float 2 is 7 / 0, which gives 0.
    Row const rows[] = {
        {"Int 7 + 5", add, GD(int32_t(7)), GD(int32_t(5)), GD::TYPE_INT, 12},
        {"Int 7 - 10", sub, GD(int32_t(7)), GD(int32_t(10)), GD::TYPE_INT, -3},
        {"Int -4 * 6", mul, GD(int32_t(-4)), GD(int32_t(6)), GD::TYPE_INT, -24},
        {"Int 7 / 2", div, GD(int32_t(7)), GD(int32_t(2)), GD::TYPE_INT, 3},
        {"Int -7 / 2 truncates toward zero", div, GD(int32_t(-7)), GD(int32_t(2)), GD::TYPE_INT, -3},
        {"Int 7 / -2", div, GD(int32_t(7)), GD(int32_t(-2)), GD::TYPE_INT, -3},
        {"Int max + 1 wraps", add, GD(int32_t(INT32_MAX)), GD(int32_t(1)), GD::TYPE_INT, INT32_MIN},
        {"Int min - 1 wraps", sub, GD(int32_t(INT32_MIN)), GD(int32_t(1)), GD::TYPE_INT, INT32_MAX},
        {"Int 65536 * 65536 wraps", mul, GD(int32_t(65536)), GD(int32_t(65536)), GD::TYPE_INT, 0},
        {"Int max * 2 wraps", mul, GD(int32_t(INT32_MAX)), GD(int32_t(2)), GD::TYPE_INT, -2},
        {"Int / 0 gives 0", div, GD(int32_t(9)), GD(int32_t(0)), GD::TYPE_INT, 0},
        {"Int min / -1 wraps", div, GD(int32_t(INT32_MIN)), GD(int32_t(-1)), GD::TYPE_INT, INT32_MIN},
        {"Int 7 / -1", div, GD(int32_t(7)), GD(int32_t(-1)), GD::TYPE_INT, -7},
        {"Int 7 + Float 2.5 is Int 7", add, GD(int32_t(7)), GD(2.5f), GD::TYPE_INT, 7},
        {"Int 7 / Float 2 divides by the int member 0", div, GD(int32_t(7)), GD(2.0f), GD::TYPE_INT, 0},
        {"Int min 3 vs -2", mn, GD(int32_t(3)), GD(int32_t(-2)), GD::TYPE_INT, -2},
        {"Int max 3 vs -2", mx, GD(int32_t(3)), GD(int32_t(-2)), GD::TYPE_INT, 3},
        {"Int min 3 vs Float 1 (int member 0)", mn, GD(int32_t(3)), GD(1.0f), GD::TYPE_INT, 0},
        {"Float 1.5 + 2.25", add, GD(1.5f), GD(2.25f), GD::TYPE_FLOAT, 3.75},
        {"Float 1.5 - 2.25", sub, GD(1.5f), GD(2.25f), GD::TYPE_FLOAT, -0.75},
        {"Float 1.5 * -2", mul, GD(1.5f), GD(-2.0f), GD::TYPE_FLOAT, -3.0},
        {"Float 1 / 4", div, GD(1.0f), GD(4.0f), GD::TYPE_FLOAT, 0.25},
        {"Float 1 / 0 is +inf", div, GD(1.0f), GD(0.0f), GD::TYPE_FLOAT, std::numeric_limits<double>::infinity()},
        {"Float 2.5 + Int 3 is Float 2.5", add, GD(2.5f), GD(int32_t(3)), GD::TYPE_FLOAT, 2.5},
        {"Float min", mn, GD(2.5f), GD(-1.0f), GD::TYPE_FLOAT, -1.0},
        {"Float max", mx, GD(2.5f), GD(-1.0f), GD::TYPE_FLOAT, 2.5},
        {"String + Int is None", add, GD("text"), GD(int32_t(1)), GD::TYPE_NONE, 0},
        {"Bool + Bool is None", add, GD(true), GD(true), GD::TYPE_NONE, 0},
        {"None - Int is None", sub, GD(), GD(int32_t(1)), GD::TYPE_NONE, 0},
        {"Vec3 * Vec3 is None", mul, GD(NVec3(1, 1, 1)), GD(NVec3(1, 1, 1)), GD::TYPE_NONE, 0},
        {"Handle / Int is None", div, GD(NHandle(3)), GD(int32_t(1)), GD::TYPE_NONE, 0},
        {"Min of Strings is None", mn, GD("a"), GD("b"), GD::TYPE_NONE, 0},
        {"Max of HashedStrings is None", mx, GD(NHashedString("a")), GD(NHashedString("b")), GD::TYPE_NONE, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        GD const result = row.op(row.left, row.right);
        EXPECT_EQ(row.type, result.GetType());
        // For None results this is the whole check of the contents: with no member exempt, the
        // entire record must be zero, so no operand leaks into the result.
        EXPECT_EQ("", NonZeroForeignMembers(result));
        if (row.type == GD::TYPE_INT) {
            EXPECT_EQ(static_cast<int32_t>(row.expected), result.data.intValue);
        } else if (row.type == GD::TYPE_FLOAT) {
            // Exact equality works because the operands and results in the rows, such as 1.5 +
            // 2.25 = 3.75, have exact binary representations.
            EXPECT_EQ(static_cast<float>(row.expected), result.data.floatValue);
        }
    }
}

TEST(GenericData, FloatArithmeticAndMinMaxWithNaN) {
    EXPECT_TRUE(std::isnan((GD(kNaN) + GD(1.0f)).data.floatValue));
    // Float division is left to the float rules, so 0 / 0 is NaN and 1 / 0 is infinity, unlike Int
    // division by zero, which gives 0.
    EXPECT_TRUE(std::isnan((GD(0.0f) / GD(0.0f)).data.floatValue));
    // Min and Max keep the left unless the right is strictly smaller or larger: NaN never is.
    EXPECT_EQ(2.0f, GD::Min(GD(2.0f), GD(kNaN)).data.floatValue);
    EXPECT_EQ(2.0f, GD::Max(GD(2.0f), GD(kNaN)).data.floatValue);
    // The same two numbers in the other order give another result: with NaN on the left, 2 is not
    // strictly smaller than it, so NaN stays. Min and Max are therefore not symmetric once NaN is
    // involved.
    EXPECT_TRUE(std::isnan(GD::Min(GD(kNaN), GD(2.0f)).data.floatValue));
}

TEST(GenericData, TypeNamesRoundTripAndUnknownsAreNeutral) {
    // The position in this list is the type code, so the names must stay in the order of the
    // codes, and a new type needs its name here or the loop below reads past the end.
    char const* const names[] = {"None", "Int", "Float", "Bool", "Vec2", "Vec3", "Vec4", "Matrix",
                                 "Quat", "String", "HashedString", "Handle", "VoidPtr", "Callback"};
    for (int32_t code = 0; code < GD::TYPE_COUNT; ++code) {
        SCOPED_TRACE(code);
        EXPECT_STREQ(names[code], GD::GetTypeName(code));
        EXPECT_EQ(code, GD::FindTypeByName(names[code]));
    }
    // Codes just outside both ends of the range must give a usable name instead of reading outside
    // a table.
    EXPECT_STREQ("None", GD::GetTypeName(-1));
    EXPECT_STREQ("None", GD::GetTypeName(GD::TYPE_COUNT));
    EXPECT_EQ(GD::TYPE_HASHEDSTRING, GD::FindTypeByName("hashedstring"));
    EXPECT_EQ(GD::TYPE_FLOAT, GD::FindTypeByName("FLOAT"));
    // An unknown name gives -1 and not 0, because 0 is the valid code of "None" and the caller has
    // to tell the two apart. The match ignores case but needs the whole name, so "Integer" is not
    // taken for "Int".
    EXPECT_EQ(-1, GD::FindTypeByName("Integer"));
    EXPECT_EQ(-1, GD::FindTypeByName(""));
    EXPECT_EQ(-1, GD::FindTypeByName(nullptr));
}
