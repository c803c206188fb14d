/*
 * Checks how one configuration variable assigns, compares, resets and reports changes. The tests
 * set its type and raw value by hand, then act on it through its operators and methods. The
 * fixture hooks a counting function to the variable, so the counter shows whether a change was
 * reported. Deferral is held by the configuration store, a singleton destroyed after each test so
 * that its state does not reach the next one.
 */
#include "ConfigVariable.h"

#include <gtest/gtest.h>

#include "NConfigFile.h"

namespace {

// The callback takes no argument, so the count lives outside the fixture; it outlives each test
// and SetUp has to zero it.
int sNotified = 0;
void CountNotification() { ++sNotified; }

class ConfigVariableTest : public ::testing::Test {
protected:
    void SetUp() override {
        sNotified = 0;
        variable.callback = &CountNotification;
    }
    void TearDown() override { NConfigFile::DestroyInstance(); }
    ConfigVariable variable;
};

TEST_F(ConfigVariableTest, FloatAssignmentNotifiesOnlyBeyondTheRelativeTolerance) {
    struct Case {
        float from, to;
        bool notifies;
    };
    // The allowed difference scales with the value: 100 to 100.0005 moves 0.0005, under the 0.001
    // allowed, while 100.01 moves 0.01. The pair -2 and 2 has equal magnitudes, so the sign must
    // count too.
    Case const cases[] = {
        {100.0f, 100.0005f, false},  // within 100 x 0.00001
        {100.0f, 100.01f, true},
        {0.0f, 0.000001f, true},     // any difference counts next to 0
        {0.000001f, 0.0f, true},
        {-2.0f, 2.0f, true},
        {5.0f, 5.0f, false},
    };
    for (Case const& c : cases) {
        variable.type = kConfigTypeFloat;
        variable.value.f = c.from;
        sNotified = 0;
        // Writing value.f above bypasses the callback; this assignment may call it. The new value
        // is stored even when the change is too small to report.
        variable = c.to;
        EXPECT_FLOAT_EQ(variable.value.f, c.to);
        EXPECT_EQ(sNotified, c.notifies ? 1 : 0) << c.from << " -> " << c.to;
    }
}

TEST_F(ConfigVariableTest, NameAssignmentComparesWithoutCase) {
    variable.type = kConfigTypeHashedString;
    variable = NHashedString("Glyphs");
    EXPECT_EQ(sNotified, 1);
    variable = NHashedString("GLYPHS");
    EXPECT_EQ(sNotified, 1);
    variable = NHashedString("ps");
    EXPECT_EQ(sNotified, 2);
}

TEST_F(ConfigVariableTest, ChangedFollowsEachTypesRule) {
    variable.type = kConfigTypeFloat;
    variable.defaultValue.f = 1.0f;
    variable.value.f = 1.000001f;
    EXPECT_FALSE(variable.Changed());
    variable.value.f = 1.1f;
    EXPECT_TRUE(variable.Changed());

    variable.type = kConfigTypeVec4;
    for (int i = 0; i < 4; ++i) variable.defaultValue.v[i] = variable.value.v[i] = 1.0f;
    variable.value.v[3] = 1.002f;  // squared difference 0.000004: the same
    EXPECT_FALSE(variable.Changed());
    // Here the squared difference is 0.0001, so the limit lies between that and 0.000004.
    variable.value.v[3] = 1.01f;
    EXPECT_TRUE(variable.Changed());

    variable.type = kConfigTypeHashedString;
    variable.defaultValue.words[0] = NHashedString("Name").value;
    variable.value.words[0] = NHashedString("NAME").value;
    EXPECT_FALSE(variable.Changed());

    variable.type = kConfigTypeNone;
    variable.value.words[0] = 12345;
    EXPECT_FALSE(variable.Changed());
}

TEST_F(ConfigVariableTest, ResetToDefaultCopiesTheWordsOfTheTypeAndNotifiesNobody) {
    variable.type = kConfigTypeBool;
    variable.defaultValue.b = 1;
    variable.value.words[0] = 0xAB00;  // only the first byte belongs to a bool
    variable.ResetToDefault();
    // The 1 replaces only the low byte 00; the 0xAB above it survives.
    EXPECT_EQ(variable.value.words[0], 0xAB01u);
    variable.type = kConfigTypeVec4;
    for (int i = 0; i < 4; ++i) variable.defaultValue.v[i] = static_cast<float>(i);
    variable.ResetToDefault();
    EXPECT_EQ(variable.value.v[3], 3.0f);
    variable.type = kConfigTypeNone;
    variable.value.words[0] = 7;
    variable.ResetToDefault();
    EXPECT_EQ(variable.value.words[0], 7u);
    EXPECT_EQ(sNotified, 0);
}

TEST_F(ConfigVariableTest, NotifyingQueuesWhileDeferredAndIgnoresAMissingCallback) {
    NConfigFile::GetInstance()->SetDeferCallbacks(true);
    ConfigVariable::NotifyChanged(&variable);
    EXPECT_EQ(sNotified, 0);
    // Ending the deferral runs the queued callback before the next line reads the count.
    NConfigFile::GetInstance()->SetDeferCallbacks(false);
    EXPECT_EQ(sNotified, 1);
    variable.callback = nullptr;
    ConfigVariable::NotifyChanged(&variable);
    ConfigVariable::NotifyChanged(nullptr);
    EXPECT_EQ(sNotified, 1);
}

}  // namespace
