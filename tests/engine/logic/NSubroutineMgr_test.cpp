#include "NSubroutineMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NSubroutine.h"

namespace {

std::vector<std::string> gEvents;

// Finishes after a number of updates; may start another subroutine from inside its update.
class CountingSubroutine : public NSubroutine {
public:
    CountingSubroutine(char const* label, int updates, int mask) : label(label), left(updates) { groupMask = mask; }
    void Init() override { gEvents.push_back(label + ":init"); }
    void Update(float, float) override {
        gEvents.push_back(label + ":update");
        if (startDuringUpdate != nullptr) {
            NSubroutineMgr::GetInstance()->AddSubroutine(startDuringUpdate, NHashedString(), -1);
            startDuringUpdate = nullptr;
        }
        if (--left <= 0) finished = true;
    }
    void Deinit(bool aborted) override { gEvents.push_back(label + (aborted ? ":abort" : ":done")); }
    ~CountingSubroutine() override { gEvents.push_back(label + ":deleted"); }

    std::string label;
    int left;
    NSubroutine* startDuringUpdate = nullptr;
};

class SubroutineMgrTest : public ::testing::Test {
protected:
    void SetUp() override { gEvents.clear(); }
    void TearDown() override { NSubroutineMgr::DestroyInstance(); }
};

TEST_F(SubroutineMgrTest, UpdatesMatchingGroupsInOrderAndRemovesFinishedOnes) {
    NSubroutineMgr* mgr = NSubroutineMgr::GetInstance();
    mgr->AddSubroutine(new CountingSubroutine("a", 1, 1), NHashedString(), -1);
    mgr->AddSubroutine(new CountingSubroutine("b", 2, 2), NHashedString(), -1);
    gEvents.clear();
    mgr->UpdateSubroutines(1 | 2, 0.0f, 0.1f);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a:update", "a:done", "a:deleted", "b:update"}));
    EXPECT_EQ(mgr->records.count, 1u);
    gEvents.clear();
    mgr->UpdateSubroutines(1, 0.0f, 0.1f);  // b is not in group 1
    EXPECT_TRUE(gEvents.empty());
    mgr->UpdateSubroutines(2, 0.0f, 0.1f);
    EXPECT_EQ(mgr->records.count, 0u);
}

TEST_F(SubroutineMgrTest, StartedDuringAnUpdateJoinsAfterThePass) {
    NSubroutineMgr* mgr = NSubroutineMgr::GetInstance();
    CountingSubroutine* first = new CountingSubroutine("first", 5, 1);
    first->startDuringUpdate = new CountingSubroutine("late", 5, 1);
    mgr->AddSubroutine(first, NHashedString(), -1);
    gEvents.clear();
    mgr->UpdateSubroutines(1, 0.0f, 0.1f);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"first:update", "late:init"}));
    EXPECT_EQ(mgr->records.count, 2u);
}

TEST_F(SubroutineMgrTest, InputBlockingAndStoppingEverything) {
    NSubroutineMgr* mgr = NSubroutineMgr::GetInstance();
    EXPECT_FALSE(mgr->IsGameInputBlocked());
    CountingSubroutine* blocker = new CountingSubroutine("blocker", 10, 1);
    blocker->blocksInput = true;
    mgr->AddSubroutine(blocker, NHashedString("Splash"), 3);
    EXPECT_EQ(mgr->records[0].name, NHashedString("Splash"));
    EXPECT_EQ(blocker->priority, 3);
    EXPECT_TRUE(mgr->IsGameInputBlocked());
    gEvents.clear();
    mgr->StopAllSubroutines(true);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"blocker:abort", "blocker:deleted"}));
    EXPECT_FALSE(mgr->IsGameInputBlocked());
}

}  // namespace
