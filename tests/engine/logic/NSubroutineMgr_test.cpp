// The subroutine manager and timed subroutines: groups, priorities, deferred additions and removals
// during a pass, input blocking, skipping and the confirm prompt.
#include "NSubroutineMgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "NBuiltInCommands.h"
#include "NControlConfig.h"
#include "NDefinedComponent.h"
#include "NInputHandler.h"
#include "NInputTranslator.h"
#include "NLogicCore.h"
#include "NSubroutine.h"
#include "NTimedSubroutine.h"
#include "SDL.h"

namespace {

// Drives the subroutine manager one pass at a time and compares the log its subroutines write to
// gEvents with the order expected. Probe logs its start, updates, end and deletion, and its hooks
// call back into the manager in the middle of a pass, where additions and removals are hardest to
// get right. Timed does the same job for timed subroutines, under a clock that Step advances by
// hand together with the key states. Each fixture starts from fresh singletons, because the
// manager, the control configuration and the input handler are shared by the whole process. Where
// only the pass matters, a test clears the log after its additions.
std::vector<std::string> gEvents;

// Records its life; finishes after a number of updates; runs a hook inside its update and its Deinit.
class Probe : public NSubroutine {
public:
    // The label also becomes the name, so two probes with one label are duplicates to the manager.
    Probe(char const* label, int updates, uint8_t mask, int prio = -1) : label(label), left(updates) {
        groupMask = mask;
        name = NHashedString(label);
        priority = prio;
    }
    void Init() override { gEvents.push_back(label + ":init"); }
    // A probe made with updates = 1 ends in its first update: left drops to 0, finished is set and
    // false is returned. The result goes into a local before the hook runs, because finished can't
    // be read once the hook has had this object deleted.
    bool Update(float, float) override {
        gEvents.push_back(label + ":update");
        if (--left <= 0) finished = true;
        bool const result = !finished;
        // The hook may delete this very subroutine: it runs from a copy, and nothing of this is touched after.
        if (onUpdate) {
            std::function<void()> const hook = onUpdate;
            hook();
        }
        return result;
    }
    // The end is logged before the hook runs, so whatever the hook causes appears after it in
    // gEvents.
    void Deinit(bool stopped) override {
        gEvents.push_back(label + (stopped ? ":stopped" : ":done"));
        if (onDeinit) onDeinit();
    }
    ~Probe() override { gEvents.push_back(label + ":deleted"); }

    std::string label;
    int left;
    std::function<void()> onUpdate;
    std::function<void()> onDeinit;
};

using Events = std::vector<std::string>;

class SubroutineMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        gEvents.clear();
        NSubroutineMgr::DestroyInstance();
        mgr = NSubroutineMgr::GetInstance();
    }
    // The log is cleared last, so that nothing the subroutines write while the manager goes away
    // reaches the next test.
    void TearDown() override {
        NSubroutineMgr::DestroyInstance();
        gEvents.clear();
    }
    // The null name and the priority of -1 leave the subroutine's own name and priority in force.
    void Add(NSubroutine* s) { mgr->AddSubroutine(s, gNullHashedString, -1); }
    NSubroutineMgr* mgr = nullptr;
};

TEST_F(SubroutineMgrTest, GroupsAndPrioritiesDecideWhoIsUpdatedAndInWhichOrder) {
    Add(new Probe("late", 10, 2, 5));
    Add(new Probe("early", 10, 2 | 4, 1));
    Add(new Probe("frame", 10, 4, 0));
    gEvents.clear();
    // Masks are bit sets: "early" has 2 | 4 = 6 and so takes part in both passes. The lower
    // priority number goes first, so "early" (1) precedes "late" (5) although it was added second.
    mgr->UpdateSubroutines(2, 0.0f, 0.1f);
    EXPECT_EQ(gEvents, (Events{"early:update", "late:update"}));
    gEvents.clear();
    mgr->UpdateSubroutines(4, 0.0f, 0.1f);
    EXPECT_EQ(gEvents, (Events{"frame:update", "early:update"}));
    // A given name and priority win over the subroutine's own.
    Add(new Probe("x", 10, 2, 9));
    mgr->AddSubroutine(new Probe("y", 10, 2, 9), NHashedString("Renamed"), 0);
    EXPECT_TRUE(mgr->IsSubroutineRunning(NHashedString("Renamed")));
    EXPECT_FALSE(mgr->IsSubroutineRunning(NHashedString("y")));
    EXPECT_EQ(mgr->FindRecord(NHashedString("Renamed"))->priority, 0);
    EXPECT_EQ(mgr->FindRecord(NHashedString("x"))->priority, 9);
}

// A subroutine of the engine's and the fixed step's groups tells which pass updates it: a staged sequence
// splits its work between the frame's clock and the fixed steps so.
TEST_F(SubroutineMgrTest, ASubroutineOfSeveralGroupsSeesWhichPassUpdatesIt) {
    Probe* const both = new Probe("both", 10, 1 | 2);
    std::vector<int> seen;
    both->onUpdate = [&] { seen.push_back(mgr->updatingGroups); };
    Add(both);
    EXPECT_EQ(mgr->updatingGroups, 0);
    // The mask is 1 | 2 = 3, so the pass of 4 shares no bit with it and is missing from seen: four
    // passes, three updates. The last entry is 6, not 2, because updatingGroups holds the whole
    // mask of the pass and not just the bits shared with the subroutine.
    for (uint8_t pass : {1, 2, 4, 2 | 4}) mgr->UpdateSubroutines(pass, 0.0f, 0.1f);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 2 | 4}));
    EXPECT_EQ(mgr->updatingGroups, 0) << "none between passes";
}

// The manager owns what it is given, even when it refuses it: a subroutine without a name, or with
// a name already running, is deleted inside the call without Init or Deinit. The caller must not
// use the pointer afterwards. A null pointer is ignored.
TEST_F(SubroutineMgrTest, RefusedSubroutinesAreDeletedAndNeverStart) {
    Add(nullptr);
    Probe* const unnamed = new Probe("unnamed", 1, 2);
    unnamed->name = gNullHashedString;
    Add(unnamed);
    Add(new Probe("dup", 1, 2));
    Add(new Probe("dup", 1, 2));
    EXPECT_EQ(gEvents, (Events{"unnamed:deleted", "dup:init", "dup:deleted"}));
    EXPECT_EQ(mgr->records.count, 1u);
}

TEST_F(SubroutineMgrTest, FinishedOnesEndInThePassAndAdditionsDuringItWaitForItsEnd) {
    Probe* const a = new Probe("a", 1, 2, 0);
    Probe* const b = new Probe("b", 1, 2, 1);
    a->onUpdate = [this] { mgr->AddSubroutine(new Probe("c", 5, 2, 0), gNullHashedString, -1); };
    // The finishing sequence starts a successor under its own name: it starts once a has left the list.
    b->onDeinit = [this] { mgr->AddSubroutine(new Probe("b", 5, 2, 1), gNullHashedString, -1); };
    Add(a);
    Add(b);
    gEvents.clear();
    mgr->UpdateSubroutines(2, 0.0f, 0.1f);
    // "c" is asked for during the update of "a", but its init comes only after "b" has been
    // deleted, and it gets no update in this pass. The second "b" is no duplicate, since the first
    // one's record is gone by the time the deferred additions start.
    EXPECT_EQ(gEvents, (Events{"a:update", "a:done", "a:deleted", "b:update", "b:done", "b:deleted", "c:init", "b:init"}));
    EXPECT_EQ(mgr->records.count, 2u);
    EXPECT_TRUE(mgr->deferred.count == 0);
}

TEST_F(SubroutineMgrTest, ASubroutineThatStopsItselfOrAllDuringAPassLeavesNoFreedEntryWalked) {
    Probe* const first = new Probe("first", 10, 2, 0);
    Probe* const self = new Probe("self", 10, 2, 1);
    Probe* const last = new Probe("last", 10, 2, 2);
    self->onUpdate = [this] {
        mgr->StopSubroutine(NHashedString("self"));  // deletes the very subroutine being updated
        // This line still runs after the probe is gone: Update calls a copy of the hook, and the
        // captured pointer is the fixture's, not the probe's.
        mgr->AddSubroutine(new Probe("new", 10, 2, 0), gNullHashedString, -1);
    };
    Add(first);
    Add(self);
    Add(last);
    gEvents.clear();
    mgr->UpdateSubroutines(2, 0.0f, 0.1f);
    EXPECT_EQ(gEvents, (Events{"first:update", "self:update", "self:stopped", "self:deleted", "last:update", "new:init"}));
    // "first", "last" and "new" remain.
    EXPECT_EQ(mgr->records.count, 3u);

    Probe* const killer = static_cast<Probe*>(mgr->FindSubroutine(NHashedString("first")));
    killer->onUpdate = [this] {
        mgr->StopAllSubroutines(false);
        mgr->AddSubroutine(new Probe("after", 10, 2, 0), gNullHashedString, -1);
    };
    gEvents.clear();
    mgr->UpdateSubroutines(2, 0.0f, 0.1f);
    // "new" has the same priority 0 as "first" but was added later, and "first" still goes first.
    EXPECT_EQ(gEvents.front(), "first:update");
    EXPECT_EQ(gEvents.back(), "after:init");
    EXPECT_EQ(mgr->records.count, 1u);
    EXPECT_TRUE(mgr->IsSubroutineRunning(NHashedString("after")));
}

TEST_F(SubroutineMgrTest, StoppingByNameAndAllWithDeferredAdditions) {
    Add(new Probe("a", 10, 2));
    mgr->StopSubroutine(NHashedString("missing"));
    mgr->DeferSubroutine(new Probe("waiting", 10, 2), gNullHashedString, -1);
    mgr->StopSubroutine(NHashedString("missing"));  // flushes the deferred additions
    EXPECT_TRUE(mgr->IsSubroutineRunning(NHashedString("waiting")));
    mgr->DeferSubroutine(new Probe("discarded", 10, 2), gNullHashedString, -1);
    gEvents.clear();
    mgr->StopAllSubroutines(true);
    EXPECT_EQ(mgr->records.count, 0u);
    EXPECT_EQ(gEvents.back(), "discarded:deleted");  // never Init, never Deinit
    mgr->DeferSubroutine(new Probe("started", 10, 2), gNullHashedString, -1);
    // With false the deferred addition outlives the stop and is started, where true above deleted
    // it.
    mgr->StopAllSubroutines(false);
    EXPECT_TRUE(mgr->IsSubroutineRunning(NHashedString("started")));
    mgr->DeferSubroutine(new Probe("dropped", 10, 2), gNullHashedString, -1);
    gEvents.clear();
    mgr->StopAllSubroutinesNow();
    EXPECT_EQ(gEvents, (Events{"started:stopped", "started:deleted", "dropped:deleted"}));
}

TEST_F(SubroutineMgrTest, InputIsBlockedWhileABlockingSubroutineRuns) {
    EXPECT_FALSE(mgr->IsGameInputBlocked());
    Probe* const blocker = new Probe("blocker", 2, 2);
    blocker->blocksGameInput = true;
    Add(new Probe("open", 10, 2));
    Add(blocker);
    EXPECT_TRUE(mgr->IsGameInputBlocked());
    // The blocker lasts two updates, so the second pass ends it. "open" keeps running, which shows
    // that the block comes from the flag and not from having subroutines at all.
    mgr->UpdateSubroutines(2, 0.0f, 0.1f);
    mgr->UpdateSubroutines(2, 0.0f, 0.1f);
    EXPECT_FALSE(mgr->IsGameInputBlocked());
}

TEST_F(SubroutineMgrTest, TheEngineHandlersLetABlockingSubroutineBlockFlaggedControlGroups) {
    NControlConfig::DestroyInstance();
    // Cleared by hand so that the first check below starts with no query, whatever ran earlier in
    // the process.
    NControlConfig::SetGameInputBlockedQuery(nullptr);
    NControlConfig* const config = NControlConfig::GetInstance();
    NControlGroup const* const gameplay = config->AddControlGroup("Gameplay", true, true, false, false);
    NControlGroup const* const menus = config->AddControlGroup("Menus", false, false, true, false);
    Probe* const blocker = new Probe("blocker", 2, 2);
    blocker->blocksGameInput = true;
    Add(blocker);
    EXPECT_FALSE(config->IsGroupBlocked(gameplay)) << "the input layer asks nobody until the handlers are installed";
    InstallEngineLogicHandlers();
    EXPECT_TRUE(config->IsGroupBlocked(gameplay));
    EXPECT_FALSE(config->IsGroupBlocked(menus));
    mgr->StopAllSubroutinesNow();
    EXPECT_FALSE(config->IsGroupBlocked(gameplay));
    // The query, handlers and hooks are set for the whole process, so they are taken back here
    // before other tests run.
    NControlConfig::SetGameInputBlockedQuery(nullptr);
    NLogicCore::ClearHandlers();
    NDefinedComponent::SetLogicHooks(NDefinedComponent::LogicHooks{});
    NControlConfig::DestroyInstance();
}

// Timed subroutines under a driven clock, with the controls pressed through the device state.
class Timed : public NTimedSubroutine {
public:
    // A limit of 0 ends the subroutine as soon as it is added, and a negative one lets it run on.
    // A negative skippable means it can't be skipped, and a confirm of 0 lets the first press skip
    // it without a prompt.
    Timed(float limit, float skippable, float confirm, uint8_t mask) {
        timeLimit = limit;
        skippableAfter = skippable;
        confirmTime = confirm;
        groupMask = mask;
        name = NHashedString("Timed");
    }
    void Deinit(bool stopped) override { gEvents.push_back(stopped ? "timed:stopped" : "timed:done"); }
};

// Global because the free function Paused, which is handed to the app hooks, has no fixture to
// read it from.
bool gPaused = false;
bool Paused() { return gPaused; }

class TimedSubroutineTest : public SubroutineMgrTest {
protected:
    void SetUp() override {
        SubroutineMgrTest::SetUp();
        NControlConfig::DestroyInstance();
        NInputHandler::DestroyInstance();
        NInputTranslator::DestroyInstance();
        config = NControlConfig::GetInstance();
        handler = NInputHandler::GetInstance();
        // Both groups get the same keys, since the subroutine's group mask decides which control
        // group it reads.
        for (char const* group : {"Menus", "GameTimeSubs"}) {
            config->AddControlGroup(group, false, false, true, false);
            config->AddNamedControl(group, "Accept", false);
            config->AddNamedControl(group, "Cancel", false);
            config->AddNamedControl(group, "Click", false);
            config->AddDefinedInput(group, "Accept", NDefinedInput::Button(NDefinedInput::kButtonKey, SDL_SCANCODE_RETURN));
            config->AddDefinedInput(group, "Cancel", NDefinedInput::Button(NDefinedInput::kButtonKey, SDL_SCANCODE_ESCAPE));
        }
        gPaused = false;
        NTimedSubroutine::SetAppHooks(NTimedSubroutine::AppHooks{&Paused, nullptr});
    }
    void TearDown() override {
        NTimedSubroutine::SetAppHooks(NTimedSubroutine::AppHooks{});
        // The manager goes before the controls and input, so subroutines still running end while
        // those exist.
        SubroutineMgrTest::TearDown();
        NControlConfig::DestroyInstance();
        NInputHandler::DestroyInstance();
        NInputTranslator::DestroyInstance();
    }
    // One step of 0.1 s with the keys down, then the subroutines of the group.
    void Step(std::initializer_list<int> keys, uint8_t group = 2) {
        std::memcpy(handler->previous.keys, handler->current.keys, sizeof(handler->current.keys));
        std::memset(handler->current.keys, 0, sizeof(handler->current.keys));
        for (int k : keys) handler->current.keys[k] = 1;
        time += 0.1f;
        config->Update(NControlConfig::kPassPerFrame, 0.1f, time);
        mgr->UpdateSubroutines(group, time, 0.1f);
    }
    bool Running() { return mgr->IsSubroutineRunning(NHashedString("Timed")); }
    NControlConfig* config = nullptr;
    NInputHandler* handler = nullptr;
    float time = 0.0f;
};

TEST_F(TimedSubroutineTest, LimitsOfZeroNegativeAndPositive) {
    Add(new Timed(0.0f, -1.0f, -1.0f, 2));
    EXPECT_EQ(gEvents, (Events{"timed:done"}));  // Init and Deinit back to back, never updated
    EXPECT_FALSE(Running());
    gEvents.clear();
    Add(new Timed(0.25f, -1.0f, -1.0f, 2));
    // The steps reach 0.1, 0.2 and 0.3 s, so the limit of 0.25 is passed in the third.
    Step({});
    Step({});
    EXPECT_TRUE(Running());
    Step({});
    EXPECT_FALSE(Running());
    EXPECT_EQ(gEvents, (Events{"timed:done"}));
    Add(new Timed(-1.0f, -1.0f, -1.0f, 2));
    for (int i = 0; i < 100; ++i) Step({});
    EXPECT_TRUE(Running());
    // Elapsed time counts from the subroutine's own start: 100 steps give 10 s, while the
    // fixture's clock already stood at 0.3 s when it was added.
    EXPECT_FLOAT_EQ(mgr->FindSubroutine(NHashedString("Timed"))->GetElapsedTime(), 10.0f);
}

TEST_F(TimedSubroutineTest, SkippingWithAcceptCancelOrClickButNotWithAltNorWhilePaused) {
    Add(new Timed(-1.0f, 0.0f, 0.0f, 2));
    Step({SDL_SCANCODE_RETURN, SDL_SCANCODE_LALT});
    EXPECT_TRUE(Running());
    Step({});
    gPaused = true;
    Step({SDL_SCANCODE_ESCAPE});
    EXPECT_TRUE(Running());
    gPaused = false;
    // Releases Escape, so that the next step is a new press made while not paused.
    Step({});
    Step({SDL_SCANCODE_ESCAPE});
    EXPECT_FALSE(Running());
    // Not before skippableAfter; never with a negative one.
    Add(new Timed(-1.0f, 0.35f, 0.0f, 2));
    Step({SDL_SCANCODE_RETURN});
    Step({});
    Step({SDL_SCANCODE_RETURN});
    EXPECT_TRUE(Running());
    Step({});
    Step({SDL_SCANCODE_RETURN});
    EXPECT_FALSE(Running());
    Add(new Timed(-1.0f, -1.0f, 0.0f, 2));
    Step({SDL_SCANCODE_RETURN});
    EXPECT_TRUE(Running());
}

TEST_F(TimedSubroutineTest, TheConfirmPromptAsksForASecondPressWhileItShows) {
    Add(new Timed(-1.0f, 0.0f, 0.3f, 4));  // the game-frame group reads "GameTimeSubs"
    Step({SDL_SCANCODE_RETURN}, 4);
    // Valid only until the Escape step below ends the subroutine, so the second half looks it up
    // again.
    NSubroutine* const timed = mgr->FindSubroutine(NHashedString("Timed"));
    ASSERT_NE(timed, nullptr);
    EXPECT_GT(timed->promptTimer, 0.0f);
    EXPECT_EQ(NTimedSubroutine::PromptControlName(), NHashedString("Accept"));
    Step({}, 4);
    // This comes 0.2 s after the prompt appeared, within its 0.3 s. The confirming key needn't be
    // the one that opened the prompt.
    Step({SDL_SCANCODE_ESCAPE}, 4);  // within the prompt's time
    EXPECT_FALSE(Running());
    // A press after the prompt ran out shows it again.
    Add(new Timed(-1.0f, 0.0f, 0.15f, 4));
    Step({SDL_SCANCODE_RETURN}, 4);
    Step({}, 4);
    Step({}, 4);
    Step({SDL_SCANCODE_RETURN}, 4);
    EXPECT_TRUE(Running());
    EXPECT_GT(mgr->FindSubroutine(NHashedString("Timed"))->promptTimer, 0.0f);
    EXPECT_EQ(NTimedSubroutine::PromptControlName(), NHashedString("Accept"));
}

}  // namespace
