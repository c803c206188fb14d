#include "NTickableManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NCore.h"
#include "NLogger.h"
#include "NTickableBase.h"
#include "support/TestFiles.h"

namespace {

std::vector<std::string> sEvents;

// Records every call as "<name>.<T|P><group>@<step>" and runs an optional action inside Tick.
template <class Base>
class Probe : public Base {
public:
    explicit Probe(std::string n, int priority = 0) : name(std::move(n)) { this->SetPriority(priority); }
    void Tick(uint8_t group, float step) override {
        Record('T', group, step);
        if (onTick) onTick();
    }
    void PostTick(uint8_t group, float step) override { Record('P', group, step); }

    std::string name;
    std::function<void()> onTick;

private:
    void Record(char kind, uint8_t group, float step) {
        char text[64];
        std::snprintf(text, sizeof text, ".%c%d@%g", kind, group, static_cast<double>(step));
        sEvents.push_back(name + text);
    }
};

typedef Probe<NTickableEngine> EngineProbe;
typedef Probe<NTickableGameFixed> FixedProbe;

typedef std::vector<std::string> Events;

class LoggingCore : public NCore {
public:
    bool DoLogging() const override { return true; }
    bool IsCommandLineTool() const override { return false; }
};

// A fresh manager per test, and a logging core writing into a private user folder.
class NTickableManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        NTickableManager::DestroyInstance();
        sEvents.clear();
        ASSERT_TRUE(userDir.IsValid());
        savedCore = NCore::PeekInstance();
        NCore::SetInstance(&core);
        NLogger::DestroyInstance();
    }
    void TearDown() override {
        NTickableManager::DestroyInstance();
        NLogger::DestroyInstance();
        NCore::SetInstance(savedCore);
    }

    static NTickableSet* Set(int group) { return NTickableManager::GetInstance()->sets[group]; }
    static void Tick(uint8_t group, float step) { NTickableManager::GetInstance()->Tick(group, step); }

    std::string LogText() { return ReadFileBytes(NLogger::GetInstance()->GetLogFilePath().text); }
    static std::string AddressOf(void const* p) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned int>(reinterpret_cast<uintptr_t>(p)));
        return text;
    }

    LoggingCore core;
    NCore* savedCore = nullptr;
    ScopedUserDir userDir{"vork_tickable"};
};

}  // namespace

TEST_F(NTickableManagerTest, TicksByAscendingPriorityAndAllTicksBeforePostTicks) {
    EngineProbe a("a", 5), b("b", -1), c("c", 0);
    Tick(kTickGroupEngine, 0.25f);
    EXPECT_EQ((Events{"b.T1@0.25", "c.T1@0.25", "a.T1@0.25", "b.P1@0.25", "c.P1@0.25", "a.P1@0.25"}), sEvents);
}

TEST_F(NTickableManagerTest, OnlyTheSelectedGroupIsTickedWithItsOwnBit) {
    EngineProbe engine("e");
    FixedProbe fixed("f");
    Tick(kTickGroupFixedStep, 0.5f);
    Tick(kTickGroupGameFrame, 0.125f);
    EXPECT_EQ((Events{"f.T2@0.5", "f.P2@0.5", "f.T4@0.125", "f.P4@0.125"}), sEvents);
}

TEST_F(NTickableManagerTest, ATickableCreatedDuringTheTickPassIsUpdatedBeforeTheTickReturns) {
    EngineProbe maker("maker");
    EngineProbe* made = nullptr;
    maker.onTick = [&] { if (made == nullptr) made = new EngineProbe("new", -10); };
    Tick(kTickGroupEngine, 0.5f);
    EXPECT_EQ((Events{"maker.T1@0.5", "maker.P1@0.5", "new.T1@0", "new.P1@0"}), sEvents);
    EXPECT_EQ(std::string::npos, LogText().find("mid-post-tick"));  // created in the tick pass: nothing to report

    sEvents.clear();
    Tick(kTickGroupEngine, 0.5f);  // from now on a member like any other, sorted by priority
    EXPECT_EQ((Events{"new.T1@0.5", "maker.T1@0.5", "new.P1@0.5", "maker.P1@0.5"}), sEvents);
    delete made;
}

TEST_F(NTickableManagerTest, ThePostPassRepeatsUntilNoNewcomerIsLeft) {
    EngineProbe maker("maker");
    EngineProbe* first = nullptr;
    EngineProbe* second = nullptr;
    maker.onTick = [&] {
        if (first != nullptr) return;
        first = new EngineProbe("first");
        first->onTick = [&] { if (second == nullptr) second = new EngineProbe("second"); };
    };
    Tick(kTickGroupEngine, 1.0f);
    EXPECT_EQ((Events{"maker.T1@1", "maker.P1@1", "first.T1@0", "first.P1@0", "second.T1@0", "second.P1@0"}), sEvents);
    EXPECT_NE(std::string::npos, LogText().find("Creating tickable " + AddressOf(second) + " mid-post-tick!"));
    EXPECT_EQ(3u, Set(kTickGroupEngine)->members.count);
    EXPECT_EQ(0u, Set(kTickGroupEngine)->pending.count);
    delete first;
    delete second;
}

TEST_F(NTickableManagerTest, ATickableDestroyedEarlierInThePassIsNotCalled) {
    EngineProbe killer("killer", 0);
    EngineProbe* victim = new EngineProbe("victim", 1);
    killer.onTick = [&] {
        delete victim;
        victim = nullptr;
    };
    Tick(kTickGroupEngine, 1.0f);
    EXPECT_EQ((Events{"killer.T1@1", "killer.P1@1"}), sEvents);
    EXPECT_EQ(1u, Set(kTickGroupEngine)->members.count);  // the emptied entry is compacted in the post pass
}

TEST_F(NTickableManagerTest, ANewcomerDestroyedInThePostPassIsSkippedAndReported) {
    EngineProbe maker("maker");
    EngineProbe* killer = nullptr;
    EngineProbe* victim = nullptr;
    void const* victimAddress = nullptr;
    maker.onTick = [&] {
        if (killer != nullptr) return;
        killer = new EngineProbe("killer", 0);
        victim = new EngineProbe("victim", 1);
        victimAddress = victim;
        killer->onTick = [&] {
            delete victim;
            victim = nullptr;
        };
    };
    Tick(kTickGroupEngine, 1.0f);
    EXPECT_EQ((Events{"maker.T1@1", "maker.P1@1", "killer.T1@0", "killer.P1@0"}), sEvents);
    EXPECT_NE(std::string::npos, LogText().find("Destroying tickable " + AddressOf(victimAddress) + " mid-post-tick!"));
    EXPECT_EQ(0u, NTickableManager::GetInstance()->destroyedDuringPostTick.count);
    delete killer;
}

TEST_F(NTickableManagerTest, ASuppressedTickableStaysRegisteredButIsSkipped) {
    EngineProbe quiet("quiet");
    quiet.SetSuppressTick(true);
    Tick(kTickGroupEngine, 1.0f);
    EXPECT_TRUE(sEvents.empty());
    EXPECT_EQ(1u, Set(kTickGroupEngine)->members.count);
    quiet.SetSuppressTick(false);
    Tick(kTickGroupEngine, 1.0f);
    EXPECT_EQ((Events{"quiet.T1@1", "quiet.P1@1"}), sEvents);
}

TEST_F(NTickableManagerTest, DestroyingWhileIdleRemovesTheEntriesAtOnce) {
    FixedProbe* fixed = new FixedProbe("f");
    EngineProbe stays("stays");
    EXPECT_EQ(1u, Set(kTickGroupFixedStep)->members.count);
    EXPECT_EQ(1u, Set(kTickGroupGameFrame)->members.count);
    delete fixed;
    EXPECT_EQ(0u, Set(kTickGroupFixedStep)->members.count);
    EXPECT_EQ(0u, Set(kTickGroupGameFrame)->members.count);
    EXPECT_EQ(1u, Set(kTickGroupEngine)->members.count);
}

TEST_F(NTickableManagerTest, RegisteringTwiceTicksTwiceAndDestroyingLeavesNoEntry) {
    EngineProbe* twice = new EngineProbe("twice");
    NTickableManager::GetInstance()->AddTickable(twice, twice->groupMask);
    Tick(kTickGroupEngine, 1.0f);
    EXPECT_EQ((Events{"twice.T1@1", "twice.T1@1", "twice.P1@1", "twice.P1@1"}), sEvents);
    delete twice;
    EXPECT_EQ(0u, Set(kTickGroupEngine)->members.count);
    sEvents.clear();
    Tick(kTickGroupEngine, 1.0f);  // a leftover entry would call the deleted object here
    EXPECT_TRUE(sEvents.empty());
}

TEST_F(NTickableManagerTest, ATickableAddedToAnotherGroupByHandLeavesItToo) {
    EngineProbe* extra = new EngineProbe("extra");
    NTickableManager::GetInstance()->AddTickable(extra, kTickGroupGameFrame);
    delete extra;
    EXPECT_EQ(0u, Set(kTickGroupGameFrame)->members.count);
    Tick(kTickGroupGameFrame, 1.0f);
    EXPECT_TRUE(sEvents.empty());
}

TEST_F(NTickableManagerTest, AFixedTickableCreatedInTheFixedStepWaitsForTheNextFrameUpdate) {
    FixedProbe maker("maker");
    FixedProbe* made = nullptr;
    maker.onTick = [&] { if (made == nullptr) made = new FixedProbe("new"); };
    Tick(kTickGroupFixedStep, 0.5f);
    EXPECT_EQ((Events{"maker.T2@0.5", "maker.P2@0.5", "new.T2@0", "new.P2@0"}), sEvents);
    EXPECT_EQ(1u, Set(kTickGroupGameFrame)->pending.count);

    sEvents.clear();
    Tick(kTickGroupGameFrame, 0.25f);
    EXPECT_EQ((Events{"maker.T4@0.25", "maker.P4@0.25", "new.T4@0", "new.P4@0"}), sEvents);
    delete made;
}

TEST_F(NTickableManagerTest, ANestedTickDoesNothing) {
    EngineProbe outer("outer");
    EngineProbe inner("inner", 1);
    outer.onTick = [] { NTickableManager::GetInstance()->Tick(kTickGroupEngine, 9.0f); };
    Tick(kTickGroupEngine, 1.0f);
    EXPECT_EQ((Events{"outer.T1@1", "inner.T1@1", "outer.P1@1", "inner.P1@1"}), sEvents);
    EXPECT_FALSE(NTickableManager::GetInstance()->ticking);
}

TEST_F(NTickableManagerTest, TickablesOutlivingTheManagerAreDestroyedHarmlessly) {
    EngineProbe* survivor = new EngineProbe("survivor");
    NTickableManager::DestroyInstance();
    EXPECT_EQ(nullptr, NTickableManager::PeekInstance());
    delete survivor;
    EXPECT_EQ(nullptr, NTickableManager::PeekInstance());  // unregistering created no new manager
}

TEST(CompareTickablePriority, GivesTheSignOfTheDifferenceAndZeroForNull) {
    class Plain : public NTickableEngine {
    public:
        void Tick(uint8_t, float) override {}
        void PostTick(uint8_t, float) override {}
    };
    Plain low, high;
    low.SetPriority(INT32_MIN);
    high.SetPriority(INT32_MAX);
    NTickableBase* pl = &low;
    NTickableBase* ph = &high;
    NTickableBase* none = nullptr;
    EXPECT_LT(CompareTickablePriority(&pl, &ph, nullptr), 0);  // the plain difference would overflow
    EXPECT_GT(CompareTickablePriority(&ph, &pl, nullptr), 0);
    EXPECT_EQ(0, CompareTickablePriority(&pl, &pl, nullptr));
    EXPECT_EQ(0, CompareTickablePriority(&pl, &none, nullptr));
    EXPECT_EQ(0, CompareTickablePriority(nullptr, &ph, nullptr));
}

TEST_F(NTickableManagerTest, APriorityChangedBetweenTicksTakesEffectAtTheNextTick) {
    EngineProbe a("a", 1), b("b", 2), c("c", 3);
    Tick(kTickGroupEngine, 1.0f);
    c.SetPriority(0);  // through the virtual setter
    a.priority = 4;    // and by writing the member, which no setter sees
    sEvents.clear();
    Tick(kTickGroupEngine, 1.0f);
    EXPECT_EQ((Events{"c.T1@1", "b.T1@1", "a.T1@1", "c.P1@1", "b.P1@1", "a.P1@1"}), sEvents);
}

// Thousands of equal priorities (the default): every one is called exactly once per pass, a different
// priority among them still goes first, and tickables destroyed by another group's tick leave null
// entries that neither break the order nor get called.
TEST_F(NTickableManagerTest, ManyEqualPrioritiesAreEachCalledOncePerPass) {
    constexpr int kCount = 3000;
    std::vector<std::unique_ptr<EngineProbe>> probes;
    for (int i = 0; i < kCount; ++i) probes.push_back(std::make_unique<EngineProbe>("p" + std::to_string(i)));
    EngineProbe early("early", -1);
    FixedProbe killer("killer");
    killer.onTick = [&] { probes[10].reset(); probes[2000].reset(); };
    Tick(kTickGroupFixedStep, 1.0f);  // nulls the two in the engine group's members
    sEvents.clear();
    Tick(kTickGroupEngine, 1.0f);
    ASSERT_EQ(sEvents.size(), static_cast<size_t>(2 * (kCount - 1)));
    EXPECT_EQ(sEvents.front(), "early.T1@1");
    EXPECT_EQ(sEvents[kCount - 1], "early.P1@1");
    std::vector<std::string> ticks(sEvents.begin(), sEvents.begin() + (kCount - 1));
    std::sort(ticks.begin(), ticks.end());
    EXPECT_EQ(std::unique(ticks.begin(), ticks.end()), ticks.end());
    EXPECT_EQ(std::count(ticks.begin(), ticks.end(), "p10.T1@1"), 0);
    EXPECT_EQ(std::count(ticks.begin(), ticks.end(), "p2000.T1@1"), 0);
    EXPECT_EQ(Set(kTickGroupEngine)->members.count, static_cast<uint32_t>(kCount - 1));  // the post pass compacted them
}

TEST(SortTickablesByPriority, AscendingWithNullsFirstAndEqualPrioritiesInTheirOrder) {
    class Plain : public NTickableEngine {
    public:
        explicit Plain(int p) { priority = p; }
        void Tick(uint8_t, float) override {}
        void PostTick(uint8_t, float) override {}
    };
    Plain a(3), b(1), c(3), d(-2), e(1);
    NUtilVector<NTickableBase*> list;
    for (NTickableBase* t : std::vector<NTickableBase*>{&a, &b, nullptr, &c, &d, &e}) list.push(t);
    SortTickablesByPriority(list);
    std::vector<NTickableBase*> const sorted(list.data, list.data + list.count);
    EXPECT_EQ(sorted, (std::vector<NTickableBase*>{nullptr, &d, &b, &e, &a, &c}));
    SortTickablesByPriority(list);  // in order already: unchanged
    EXPECT_EQ(std::vector<NTickableBase*>(list.data, list.data + list.count), sorted);
    NTickableManager::DestroyInstance();
}

// A room unloading: many tickables destroyed at once, idle and from inside a tick, in an order unlike
// the order they came in. The survivors keep their order (equal priorities tick in registration order),
// nothing destroyed is called again, and the group ends up holding exactly the survivors.
TEST_F(NTickableManagerTest, ManyRemovalsKeepTheSurvivorsInOrder) {
    constexpr int kCount = 600;
    struct Case {
        char const* name;
        bool duringTick;
        int keepEvery;  // every keepEvery-th probe survives
    };
    for (Case const& c : {Case{"idle, most go", false, 5}, Case{"idle, half go", false, 2},
                          Case{"during a tick, most go", true, 5}, Case{"during a tick, half go", true, 2}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<EngineProbe>> probes;
        for (int i = 0; i < kCount; ++i) probes.push_back(std::make_unique<EngineProbe>("p" + std::to_string(i)));
        // Destroyed from the back, then from the front, alternately: each removal lands far from the last.
        std::vector<int> doomed;
        for (int lo = 0, hi = kCount - 1; lo <= hi; ++lo, --hi) {
            if (hi % c.keepEvery != 0) doomed.push_back(hi);
            if (lo != hi && lo % c.keepEvery != 0) doomed.push_back(lo);
        }
        auto unload = [&] { for (int i : doomed) probes[i].reset(); };
        EngineProbe unloader("unloader", -1);
        bool done = false;
        if (c.duringTick) {
            unloader.onTick = [&] { if (!done) unload(); done = true; };
        } else {
            unload();
        }
        sEvents.clear();
        Tick(kTickGroupEngine, 1.0f);
        Events expected{"unloader.T1@1"};
        for (int i = 0; i < kCount; i += c.keepEvery) expected.push_back("p" + std::to_string(i) + ".T1@1");
        expected.push_back("unloader.P1@1");
        for (int i = 0; i < kCount; i += c.keepEvery) expected.push_back("p" + std::to_string(i) + ".P1@1");
        EXPECT_EQ(expected, sEvents);
        EXPECT_EQ(static_cast<uint32_t>(kCount / c.keepEvery + 1), Set(kTickGroupEngine)->members.count);

        // The survivors can still be removed one by one, and a later tick calls only what is left.
        for (int i = 0; i < kCount; i += 2 * c.keepEvery) probes[i].reset();
        sEvents.clear();
        unloader.onTick = nullptr;
        Tick(kTickGroupEngine, 1.0f);
        Events rest{"unloader.T1@1"};
        for (int i = c.keepEvery; i < kCount; i += 2 * c.keepEvery) rest.push_back("p" + std::to_string(i) + ".T1@1");
        rest.push_back("unloader.P1@1");
        for (int i = c.keepEvery; i < kCount; i += 2 * c.keepEvery) rest.push_back("p" + std::to_string(i) + ".P1@1");
        EXPECT_EQ(rest, sEvents);
        probes.clear();
    }
}

// Removals mixed with registrations inside one tick: a newcomer destroyed before the post pass never
// runs, one destroyed in the post pass is skipped, and members that stay keep their order.
TEST_F(NTickableManagerTest, RemovalsAndNewcomersInOneTickKeepTheOrder) {
    EngineProbe a("a"), b("b"), c("c"), d("d");
    EngineProbe* doomedNewcomer = nullptr;
    std::unique_ptr<EngineProbe> keptNewcomer;
    std::unique_ptr<EngineProbe> victim = std::make_unique<EngineProbe>("victim");
    a.onTick = [&] {
        if (keptNewcomer) return;
        keptNewcomer = std::make_unique<EngineProbe>("kept");
        doomedNewcomer = new EngineProbe("doomed");
        victim.reset();  // registered after d: the last member
    };
    c.onTick = [&] {
        delete doomedNewcomer;  // still pending: it never joins
        doomedNewcomer = nullptr;
    };
    Tick(kTickGroupEngine, 1.0f);
    EXPECT_EQ((Events{"a.T1@1", "b.T1@1", "c.T1@1", "d.T1@1", "a.P1@1", "b.P1@1", "c.P1@1", "d.P1@1", "kept.T1@0", "kept.P1@0"}), sEvents);
    EXPECT_EQ(5u, Set(kTickGroupEngine)->members.count);
    EXPECT_EQ(0u, Set(kTickGroupEngine)->pending.count);
    sEvents.clear();
    Tick(kTickGroupEngine, 1.0f);
    EXPECT_EQ((Events{"a.T1@1", "b.T1@1", "c.T1@1", "d.T1@1", "kept.T1@1", "a.P1@1", "b.P1@1", "c.P1@1", "d.P1@1", "kept.P1@1"}), sEvents);
}

// A tickable registered with another manager (one destroyed since) carries a stale note of where it
// was: removing it from the new manager must not empty whatever entry now stands at that place.
TEST_F(NTickableManagerTest, ANoteFromAnEarlierManagerEmptiesNothingElse) {
    std::unique_ptr<EngineProbe> old0 = std::make_unique<EngineProbe>("old0");
    std::unique_ptr<EngineProbe> old1 = std::make_unique<EngineProbe>("old1");
    NTickableManager::DestroyInstance();
    EngineProbe fresh0("fresh0"), fresh1("fresh1");  // at the places old0 and old1 had
    NTickableManager::GetInstance()->AddTickable(old1.get(), kTickGroupEngine);
    old0.reset();  // never in this manager
    old1.reset();  // in it once, noted twice
    Tick(kTickGroupEngine, 1.0f);
    EXPECT_EQ((Events{"fresh0.T1@1", "fresh1.T1@1", "fresh0.P1@1", "fresh1.P1@1"}), sEvents);
    EXPECT_EQ(2u, Set(kTickGroupEngine)->members.count);
}
