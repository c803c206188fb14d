/*
 * Exercises a delegate as an ordered list of plain function pointers called with the same
 * arguments. The call gives back the last result, or defaultResult when the list is empty, and
 * passes over null entries. Functions that return nothing leave their trace in gCalls, which tests
 * using it clear first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NDelegate.h"

namespace {

bool ReturnTrue(int) { return true; }
bool ReturnFalse(int) { return false; }

std::vector<std::string> gCalls;

int Sum5(int a, int b, int c, int d, int e) { return a + b + c + d + e; }
int Product5(int a, int b, int c, int d, int e) { return a * b * c * d * e; }

void First() { gCalls.push_back("first"); }
void Late() { gCalls.push_back("late"); }

// A plain function pointer carries no state, so AppendsLate reaches the running delegate through
// this global. It must be set before the call.
NDelegate<>* gGrowing = nullptr;
void AppendsLate() {
    gCalls.push_back("appends");
    gGrowing->functions.push(&Late);
}

void Record(std::string const& text, float x) { gCalls.push_back(text + ":" + std::to_string(static_cast<int>(x))); }

}  // namespace

TEST(NDelegate, ReturnsTheLastResultOrTheDefault) {
    NDelegate<bool, int> d;
    d.defaultResult = true;
    EXPECT_TRUE(d(1));  // no functions
    d.functions.push(&ReturnTrue);
    d.functions.push(&ReturnFalse);
    EXPECT_FALSE(d(1));
    d.functions.push(nullptr);  // null entries are skipped, so the last real result stands
    EXPECT_FALSE(d(1));
    d.functions.eraseElement(&ReturnFalse);
    EXPECT_TRUE(d(1));
}

TEST(NDelegate, CallsEveryFunctionWithAllFiveArguments) {
    NDelegate<int, int, int, int, int, int> d;
    d.defaultResult = -1;
    EXPECT_EQ(d(1, 2, 3, 4, 5), -1);
    d.functions.push(&Product5);
    d.functions.push(&Sum5);
    // Product5 yields 120 and Sum5 yields 15; the later entry decides.
    EXPECT_EQ(d(1, 2, 3, 4, 5), 15);
    EXPECT_EQ(d.functions.pushUniqueElement(&Sum5), 2u);
}

TEST(NDelegate, FunctionsAppendedDuringACallRunInTheSameCall) {
    gCalls.clear();
    NDelegate<> d;
    gGrowing = &d;
    d.functions.push(&First);
    d.functions.push(nullptr);
    d.functions.push(&AppendsLate);
    d();
    // Late was pushed while the call was under way, so the loop has to notice the grown list
    // instead of using a count taken at the start.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first", "appends", "late"}));
    gGrowing = nullptr;
}

TEST(NDelegate, VoidSlotsTakeNoArguments) {
    gCalls.clear();
    NDelegate<VOID_TYPE, std::string const&, float> d;
    d.functions.push(&Record);
    d.functions.push(&Record);
    d("x", 2.0f);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"x:2", "x:2"}));
}
