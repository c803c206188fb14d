// The game's action handler: a command of its table runs with the sentence's words and parties and is
// reported handled; any other command is declined for the next handler.

#include <gtest/gtest.h>

#include "GameActions.h"

namespace {

int gRuns = 0;
uint32_t gWordCount = 0;

void CountRun(NUtilVector<NString> const& words, NHandle, NHandle) {
    ++gRuns;
    gWordCount = words.count;
}

TEST(GameActions, ACommandOfTheTableRunsAndOtherCommandsAreDeclined) {
    NUtilVector<NString> words;
    words.push(NString("testrun"));
    words.push(NString("Self"));
    EXPECT_FALSE(DispatchGameAction(NHashedString("testrun"), words, NHandle(), NHandle()));
    EXPECT_EQ(gRuns, 0);
    GameActionMap().insert(&CountRun, NHashedString("TestRun"));
    EXPECT_TRUE(DispatchGameAction(NHashedString("TESTRUN", true), words, NHandle(), NHandle()));
    EXPECT_EQ(gRuns, 1);
    EXPECT_EQ(gWordCount, 2u);
    EXPECT_FALSE(DispatchGameAction(NHashedString("spawn"), words, NHandle(), NHandle()));
    EXPECT_EQ(gRuns, 1);
    GameActionMap().remove(NHashedString("TestRun"));
}

}  // namespace
