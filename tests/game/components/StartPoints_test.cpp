// Start points in the order the player's placement takes them, the idle timer's count, and what a rollover
// block carries over a death.
#include "StartPoints.h"

#include "ComponentTestSupport.h"
#include "NEntity.h"
#include "NConfigFile.h"
#include "NControlConfig.h"
#include "NNamedControl.h"
#include "NSpatialComponent.h"

namespace {

// Builds small entities from XML text and checks the state their components show: which start
// points the current list holds, the order SortStartPoints gives a list, the exceptions a rollover
// block reads and writes, and how idle time grows and restarts. The XML words are registered
// before anything is built, and a priority with an x becomes the component handle that the lists
// hold. The idle test extends the same fixture with fresh config and control singletons and moves
// time forward by ticking the engine group by hand.
class StartPoints : public ComponentTest::Fixture {
protected:
    void SetUp() override {
        ComponentTest::Fixture::SetUp();
        ComponentTest::AddWord<DebugStartComponent>("Start");
        ComponentTest::AddWord<DebugStartComponent>("DebugStart");
        ComponentTest::AddWord<IdleComponent>("Idle");
        ComponentTest::AddWord<RolloverComponent>("Rollover");
    }
    // Numbers the definition names (start0.ndd, start1.ndd), so points with different priorities
    // never share one.
    int made = 0;
    // A start point of that priority at x (no position at all when x is negative).
    NEntity* Point(int priority, float x) {
        std::string const name = "start" + std::to_string(made++) + ".ndd";
        // Zero still counts as a position; only an x below 0 leaves the Spatial block out, so no
        // point can be placed at a negative x.
        std::string const xml = "<Start Priority=\"" + std::to_string(priority) + "\"/>" + (x >= 0.0f ? "<Spatial/>" : "");
        NEntity* const entity = Build(name.c_str(), xml.c_str());
        // The Spatial block is empty, so x is written into the current state after the build. A
        // point without the block has no such component and skips this.
        if (NSpatialComponent* const spatial = entity->GetComponent<NSpatialComponent>()) spatial->Game_Curr.Position.x = x;
        return entity;
    }
    // The lists hold the handle of the component, not of the entity. The entity must have a start
    // component, as the result is not checked for null.
    static NHandle Of(NEntity* e) { return e->GetComponent<DebugStartComponent>()->GetHandle(); }
};

TEST_F(StartPoints, EachStartPointIsListedFromItsBuildToItsEnd) {
    NEntity* const a = Point(1, 10.0f);
    NEntity* const b = Point(2, 20.0f);
    // Held by reference, so the checks after DestroyEntity see the live list shrink.
    NUtilVector<NHandle>& list = ComponentTest::Current().startPoints;
    ASSERT_EQ(list.count, 2u);
    EXPECT_EQ(list[0], Of(a));
    EXPECT_EQ(list[1], Of(b));
    EXPECT_EQ(a->GetComponent<DebugStartComponent>()->Priority, 1);
    NEntityFactory::DestroyEntity(a);
    ASSERT_EQ(list.count, 1u);
    EXPECT_EQ(list[0], Of(b));
}

// Priority decides before x: 5 at x 100 and 10 at x 200 come out as {1, 0}, though the first has
// the smaller x. Equal priorities compare x, and a point without a position follows those that
// have one, so {2, none}, {2, 80}, {1, 5} gives {1, 0, 2}.
TEST_F(StartPoints, HigherPriorityFirstThenSmallerXKeepingTheOrderOfEqualsAndStrangersLast) {
    struct Case {
        char const* name;
        std::vector<std::pair<int, float>> points;  // priority, x (negative: no position)
        std::vector<int> order;                     // indexes into points; -1 a stale handle placed first
        bool withStale;
    } const cases[] = {
        {"priorities 5 and 10", {{5, 100.0f}, {10, 200.0f}}, {1, 0}, false},
        {"equal priorities at 300 and 40", {{0, 300.0f}, {0, 40.0f}}, {1, 0}, false},
        {"equal x keeps the list's order", {{3, 50.0f}, {3, 50.0f}, {3, 50.0f}}, {0, 1, 2}, false},
        {"no position after a position at equal priority", {{2, -1.0f}, {2, 80.0f}, {1, 5.0f}}, {1, 0, 2}, false},
        {"a handle that is no start point goes last", {{0, 9.0f}, {-4, 1.0f}}, {0, 1, -1}, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<NHandle> handles;
        NUtilVector<NHandle> list;
        if (c.withStale) {
            // Priority 99 is above that of every other point in the table, so the handle could
            // reach the last place only if its old priority no longer counts.
            NEntity* const gone = Point(99, 0.0f);
            NHandle const stale = Of(gone);
            NEntityFactory::DestroyEntity(gone);
            list.push(stale);
        }
        for (auto const& p : c.points) {
            handles.push_back(Of(Point(p.first, p.second)));
            list.push(handles.back());
        }
        // Fetched before the sort, while the stale handle is still at index 0; afterwards that
        // place belongs to a real point.
        NHandle const stale = c.withStale ? list[0] : NHandle();
        DebugStartComponent::SortStartPoints(list);
        ASSERT_EQ(list.count, c.order.size());
        for (size_t i = 0; i < c.order.size(); ++i) {
            EXPECT_EQ(list[static_cast<uint32_t>(i)], c.order[i] < 0 ? stale : handles[static_cast<size_t>(c.order[i])]) << "place " << i;
        }
    }
}

TEST_F(StartPoints, AManyPointSortNeverLosesOrRepeatsAHandle) {
    NUtilVector<NHandle> list;
    // Three priorities and eleven x values make only 33 different pairs for 200 points, so the
    // sort meets many exact ties; i = 0 and i = 33 both give priority 0 at x 0.
    for (int i = 0; i < 200; ++i) list.push(Of(Point(i % 3, static_cast<float>((i * 37) % 11))));
    list.push(NHandle());
    DebugStartComponent::SortStartPoints(list);
    ASSERT_EQ(list.count, 201u);
    EXPECT_EQ(list[200], NHandle());
    // Comparing neighbours is enough to prove the whole order: priority must not rise, and x must
    // not fall within one priority. The null checks come first because both objects are
    // dereferenced below.
    for (uint32_t i = 1; i < 200; ++i) {
        DebugStartComponent* const a = CastRelated<DebugStartComponent>(list[i - 1].GetObject());
        DebugStartComponent* const b = CastRelated<DebugStartComponent>(list[i].GetObject());
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        ASSERT_GE(a->Priority, b->Priority);
        if (a->Priority == b->Priority) {
            EXPECT_LE(CastRelated<NSpatialComponent>(a)->Game_Curr.Position.x, CastRelated<NSpatialComponent>(b)->Game_Curr.Position.x);
        }
    }
}

// Four Exception blocks go in and two stay: Health is kept, the one without Text is skipped,
// health equals the first, and Anim is new.
TEST_F(StartPoints, ARolloverBlockListsEachExceptionOnceAndIsWrittenEvenForTheDead) {
    NEntity* entity = Build("keeper.ndd",
                            "<GUID GUID=\"91\"/><Delete/><Rollover><Exception Text=\"Health\"/><Exception/><Exception Text=\"health\"/>"
                            "<Exception Text=\"Anim\"/></Rollover>",
                            0x91);
    RolloverComponent* const rollover = entity->GetComponent<RolloverComponent>();
    ASSERT_EQ(rollover->Exceptions.count, 2u) << "no Text is ignored; names are hashed without case";
    NDefFileNode block;
    rollover->WriteSerialData(block);
    EXPECT_EQ(block.GetKeyValue(NHashedString("Rollover")), NString("True"));
    NUtilVector<NDefFileNode> const entries = block.GetAllChildrenByName(NHashedString("Exception"));
    ASSERT_EQ(entries.count, 2u);
    EXPECT_TRUE(entries[0].GetKeyValue(NHashedString("Text")).EqualsNoCase("Health"));
    EXPECT_TRUE(entries[1].GetKeyValue(NHashedString("Text")).EqualsNoCase("Anim"));
    // The keeper is alive here, so this checks the component's own answer and not a real death.
    EXPECT_TRUE(rollover->PostDeleteRelevant());
    // Reading its own block again adds nothing new.
    rollover->ReadDefinition(block, true);
    EXPECT_EQ(rollover->Exceptions.count, 2u);
}

}  // namespace

namespace {

class Idle : public StartPoints {
protected:
    NNamedControl* key = nullptr;
    void SetUp() override {
        StartPoints::SetUp();
        // Both singletons are dropped before use, so no variable or control set up by an earlier
        // test can reach this one.
        NConfigFile::DestroyInstance();
        NControlConfig::DestroyInstance();
        NControlConfig* const controls = NControlConfig::GetInstance();
        controls->AddControlGroup(NHashedString("Gameplay"), true, true, false, false);
        key = controls->AddNamedControl(NHashedString("Gameplay"), NHashedString("Jump"), false);
    }
    void TearDown() override {
        // Runs while both singletons still exist, so the base teardown can still reach them.
        StartPoints::TearDown();
        NControlConfig::DestroyInstance();
        NConfigFile::DestroyInstance();
    }
    void Seconds(float seconds) {
        // Adding 0.5 rounds to the nearest tick count: 44.9 s gives about 449.5, cut to 449.
        // Without it, a product just under 449 would lose a tick.
        for (int i = 0, n = static_cast<int>(seconds * 10.0f + 0.5f); i < n; ++i) NTickableManager::GetInstance()->Tick(kTickGroupEngine, 0.1f);
    }
};

TEST_F(Idle, InDemoModeTheIdleTimeRestartsOnlyPastTheLimitOrOnInput) {
    IdleComponent* const idle = Build("idle.ndd", "<Idle/>")->GetComponent<IdleComponent>();
    ASSERT_NE(idle, nullptr);
    Seconds(60.0f);
    EXPECT_NEAR(idle->IdleTime, 60.0f, 1e-3f) << "demo mode off: no prompt, the time only grows";
    // Switched on after the component was built, so the flag has to take effect during ticking.
    NConfigFile::GetInstance()->GetVariable(NHashedString(), NHashedString("DemoMode"))->value.b = 1;
    // The 60 s already counted lie past the limit and would trigger a restart on the next tick.
    idle->IdleTime = 0.0f;
    Seconds(44.9f);
    EXPECT_NEAR(idle->IdleTime, 44.9f, 1e-3f);
    // The steps close in on the limit: 44.9 + 0.05 = 44.95 is still below 45, and the next 0.1
    // makes 45.05, which is past it.
    NTickableManager::GetInstance()->Tick(kTickGroupEngine, 0.05f);
    EXPECT_GT(idle->IdleTime, 44.9f) << "not yet past 45 s";
    NTickableManager::GetInstance()->Tick(kTickGroupEngine, 0.1f);
    EXPECT_LT(idle->IdleTime, 0.5f) << "past the limit the prompt opens and the time restarts";
    // Builds up a count first, so the exact 0 after one tick with input proves a restart, and that
    // this tick does not add its own 0.1.
    Seconds(3.0f);
    key->value = 1.0f;
    Seconds(0.1f);
    EXPECT_EQ(idle->IdleTime, 0.0f) << "any input restarts it";
}

}  // namespace
