// Elevators driven by the riders standing on them, and callers driving an elevator elsewhere: the sum of
// the riders' intents, the strict containment at the platform's edge, and what the overhang tells a rider.
#include "ElevatorComponents.h"

#include <map>
#include <string>

#include "ComponentTestSupport.h"
#include "NBasingComponent.h"
#include "NCollisionSpace.h"
#include "NSpatialComponent.h"

namespace {

// Drives elevators with riders whose wishes come from this map through the getRiderIntent link,
// then reads the vertical velocity after one fixed step. The fixture points the world's up along
// negative y, so an upward ride has a negative velocity. Platform and Rider build the boxes and
// base one on the other, and Step ticks the components. The caller test uses the same pieces, but
// its rider stands on a landing and the elevator that moves is found by tag.
std::map<NEntity*, int32_t> gIntents;  // riders with a say, and what they ask
// False means the rider has no say, which is not the same as an intent of 0: a rider asking for 0
// stops the elevator, while one with no say leaves its velocity alone.
bool IntentLink(NEntity* rider, int32_t* intent) {
    auto const found = gIntents.find(rider);
    if (found == gIntents.end()) return false;
    *intent = found->second;
    return true;
}

// The X extent is measured from the centre, so a box at 14 with a half width of 4 ends at 18.
std::string BoxAt(float x, float halfWidth) {
    return "<Spatial><Position><Vector X=\"" + std::to_string(x) + "\" Y=\"0\"/></Position></Spatial><Collision><Primitive Name=\"Body\" Type=\"Box\" "
           "Default=\"true\"><Extents><Vector X=\"" + std::to_string(halfWidth) + "\" Y=\"4\"/></Extents></Primitive></Collision>";
}

class Elevators : public ComponentTest::Fixture {
protected:
    int made = 0;
    void SetUp() override {
        ComponentTest::Fixture::SetUp();
        ComponentTest::AddWord<ElevatorComponent>("Elevator");
        ComponentTest::AddWord<ElevatorCallerComponent>("ElevatorCaller");
        gIntents.clear();
        // Starts from the services already set and changes one link, so whatever the base SetUp
        // installed stays in place.
        GameServices services = GetGameServices();
        services.getRiderIntent = &IntentLink;
        SetGameServices(services);
        WorldUpVector = NVec3(0.0f, -1.0f, 0.0f);
    }
    // WorldUpVector is global, so it is put back to z here; otherwise later tests would run with
    // this fixture's up direction.
    void TearDown() override {
        WorldUpVector = NVec3(0.0f, 0.0f, 1.0f);
        ComponentTest::Fixture::TearDown();
    }
    NEntity* Make(std::string const& xml) {
        std::string const name = "e" + std::to_string(made++) + ".ndd";
        return Build(name.c_str(), xml.c_str());
    }
    NEntity* Platform(char const* word, char const* more = "") { return Make(BoxAt(0.0f, 16.0f) + "<Basing Role=\"parent\"/><" + word + "/>" + more); }
    // A rider standing on the platform at x (its box 8 wide), asking for intent (none: no say).
    NEntity* Rider(NEntity* platform, float x, int32_t intent, bool hasSay = true) {
        NEntity* const rider = Make(BoxAt(x, 4.0f) + "<Basing Role=\"child\"/>");
        rider->GetComponent<NBasingComponent>()->BaseOn(platform->GetHandle());
        if (hasSay) gIntents[rider] = intent;
        return rider;
    }
    static void Step() { NTickableManager::GetInstance()->Tick(kTickGroupFixedStep, 1.0f / 60.0f); }
    static float VelocityY(NEntity* e) { return e->GetComponent<NSpatialComponent>()->Game_Curr.Velocity.y; }
};

TEST_F(Elevators, TheRidersInsideTheEdgeSumTheirIntentsAndTheRestKeepTheLastVelocity) {
    struct Case {
        char const* name;
        std::vector<std::pair<float, int32_t>> riders;  // x, intent
        float velocityY;                                 // from a start of 50
    } const cases[] = {
        {"one pressing up", {{0.0f, 1}}, -96.0f},
        {"two pressing up", {{-5.0f, 1}, {5.0f, 1}}, -192.0f},
        {"up and down", {{-5.0f, 1}, {5.0f, -1}}, 0.0f},
        {"one standing still", {{0.0f, 0}}, 0.0f},
        {"one down", {{3.0f, -1}}, 96.0f},
        {"only an overhanging rider", {{14.0f, 1}}, 50.0f},   // its right edge 18 reaches the widened edge 17
        {"just inside", {{12.9f, 1}}, -96.0f},                 // 16.9 < 17
        {"nobody", {}, 50.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Platforms of earlier cases are not destroyed and lie at the same x, so each must count
        // only the riders based on itself.
        NEntity* const elevator = Platform("Elevator");
        elevator->GetComponent<NSpatialComponent>()->Game_Curr.Velocity.y = 50.0f;
        for (auto const& r : c.riders) Rider(elevator, r.first, r.second);
        Step();
        EXPECT_FLOAT_EQ(VelocityY(elevator), c.velocityY);
    }
    // Riders with no say never drive it.
    NEntity* const elevator = Platform("Elevator");
    elevator->GetComponent<NSpatialComponent>()->Game_Curr.Velocity.y = 50.0f;
    Rider(elevator, 0.0f, 1, false);
    Step();
    EXPECT_FLOAT_EQ(VelocityY(elevator), 50.0f);
}

// The push points back towards the platform: -1 for a rider over the right edge, 1 for one over
// the left. A box over both edges is overhanging, yet its two pushes cancel to 0.
TEST_F(Elevators, AnOverhangingRiderIsToldWhichWayToWalk) {
    NEntity* const elevator = Platform("Elevator");
    ElevatorComponent* const lift = elevator->GetComponent<ElevatorComponent>();
    struct Case {
        float x, halfWidth;
        bool overhanging;
        int32_t push;
    } const cases[] = {
        {0.0f, 4.0f, false, 0},   {14.0f, 4.0f, true, -1}, {-14.0f, 4.0f, true, 1},
        {13.0f, 4.0f, true, -1},  // the box edge exactly at the widened edge counts as over it
        {0.0f, 17.0f, true, 0},   // over both sides
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.x);
        NEntity* const rider = Make(BoxAt(c.x, c.halfWidth) + "<Basing Role=\"child\"/>");
        // The odd starting value shows that push is set to 0 even when the answer is false.
        int32_t push = 7;
        EXPECT_FALSE(lift->IsRiderOverhanging(rider, push)) << "not standing on it";
        EXPECT_EQ(push, 0);
        rider->GetComponent<NBasingComponent>()->BaseOn(elevator->GetHandle());
        ASSERT_EQ(elevator->GetComponent<NBasingComponent>()->BasedChildren.count, 1u);
        push = 7;
        EXPECT_EQ(lift->IsRiderOverhanging(rider, push), c.overhanging);
        EXPECT_EQ(push, c.push);
        // Taken off again so that the next case finds exactly one rider on the platform.
        rider->GetComponent<NBasingComponent>()->Unbase(true);
    }
}

TEST_F(Elevators, ACallerDrivesTheFirstElevatorOfItsFirstTag) {
    // Made first and sharing the tag, so a search that stopped at the first tagged entity would
    // end here.
    NEntity* const decoy = Make(BoxAt(100.0f, 16.0f) + "<Tag><Tag Name=\"Shaft\"/></Tag>");
    NEntity* const caller = Platform("ElevatorCaller", "<Tag><Tag Name=\"Shaft\"/><Tag Name=\"Other\"/></Tag>");
    ElevatorCallerComponent* const landing = caller->GetComponent<ElevatorCallerComponent>();
    Rider(caller, 0.0f, 1);
    // The landing has a rider asking to go up but no elevator to drive yet, and the step has to
    // cope with that.
    Step();
    EXPECT_EQ(landing->FindElevator(), NHandle()) << "the tagged entity without an elevator is skipped";
    NEntity* const lift = Make(BoxAt(200.0f, 16.0f) + "<Basing Role=\"parent\"/><Elevator/><Tag><Tag Name=\"Shaft\"/></Tag>");
    // Carries only the landing's second tag, so it must not be chosen.
    Make(BoxAt(300.0f, 16.0f) + "<Elevator/><Tag><Tag Name=\"Other\"/></Tag>");
    Step();
    EXPECT_EQ(landing->FindElevator(), lift->GetHandle());
    // The rider stands on the landing, yet the velocity appears on the elevator 200 units away.
    EXPECT_FLOAT_EQ(VelocityY(lift), -96.0f);
    EXPECT_FLOAT_EQ(VelocityY(decoy), 0.0f);
    NEntityFactory::DestroyEntity(lift);
    // The landing found this elevator in an earlier step, so it must not go on using an entity
    // that has since been destroyed.
    Step();  // looked for again, nothing found, nothing breaks
    EXPECT_EQ(landing->FindElevator(), NHandle());
}

}  // namespace
