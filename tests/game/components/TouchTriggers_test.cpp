// Touches as the collision code reports them: heard at once, passed on again in the next fixed step's
// post-tick; a secret shown by its first touch, and hidden things kept out of sight.
#include "TouchTriggers.h"

#include <string>
#include <vector>

#include "ComponentTestSupport.h"
#include "NCollisionComponent.h"
#include "NCollisionInterface.h"
#include "NDeleteComponent.h"
#include "NRenderableComponent.h"
#include "NSpatialComponent.h"

namespace {

// Drives touches by hand, without a sweep, and checks who hears them and what they reveal. A touch
// calls the hit handler on the touched entity's primary shape; the touch component tells its
// immediate hooks, keeps the toucher's handle, and passes it on when the fixed-step group is
// ticked. Secrets rely on that second delivery to show themselves, so a test must step before it
// looks for a reveal. Hidden entities need no touch and are checked right after their build.
std::string Box(char const* name) {
    return std::string("<Spatial/><Collision><Primitive Name=\"") + name +
           "\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"4\" Y=\"4\"/></Extents></Primitive></Collision>";
}

// The hooks are plain functions with no state of their own, so they report through these globals,
// which SetUp resets for each test.
std::vector<std::string> gHeard;
NHandle gToucher;
void HeardAtOnce(NEntity*, NHandle other) { gHeard.push_back(other == gToucher ? "now:toucher" : "now:other"); }
void HeardAfter(NEntity*, NHandle other) { gHeard.push_back(other == gToucher ? "after:toucher" : "after:other"); }

class Triggers : public ComponentTest::Fixture {
protected:
    void SetUp() override {
        ComponentTest::Fixture::SetUp();
        ComponentTest::AddWord<TouchComponent>("Touch");
        ComponentTest::AddWord<SecretComponent>("Secret");
        ComponentTest::AddWord<HiddenComponent>("Hidden");
        gHeard.clear();
        gToucher = NHandle();
        toucher = Build("toucher.ndd", Box("T").c_str());
    }
    NEntity* toucher = nullptr;
    static NCollisionInterface* Primary(NEntity* e) { return e->GetComponent<NCollisionComponent>()->GetPrimaryPrimitive(); }
    // The toucher's box meets the entity's box, as a sweep reports it to the one touched.
    void Touch(NEntity* touched) {
        NCollisionInterface* const mine = Primary(touched);
        NCollisionInterface* const theirs = Primary(toucher);
        // Remembers the handle of the toucher's shape, not of its entity, since that is what the
        // hooks receive. It keeps the old value after the toucher is destroyed, until the next
        // Touch.
        gToucher = theirs->GetHandle();
        mine->OtherHitMe(mine, theirs, NCollisionResult());
    }
    static void Step() { NTickableManager::GetInstance()->Tick(kTickGroupFixedStep, 1.0f / 60.0f); }
    // Counts how often an action with this text has run; the comparison adds 1 for each match.
    static int Count(char const* sentence) {
        int n = 0;
        for (std::string const& s : EntityTest::Ran()) n += s == sentence;
        return n;
    }
};

TEST_F(Triggers, HooksHearATouchAtOnceAndAgainAfterTheStepInArrivalOrder) {
    NEntity* const plate = Build("plate.ndd", ("<Touch/>" + Box("P")).c_str());
    TouchComponent* const touch = plate->GetComponent<TouchComponent>();
    touch->TouchDelegate.functions.push(&HeardAtOnce);
    touch->PostTouchDelegate.functions.push(&HeardAfter);
    Touch(plate);
    // A second touch by the same toucher is queued as well, not merged with the first, so both
    // deliveries happen twice.
    Touch(plate);
    EXPECT_EQ(gHeard, std::vector<std::string>({"now:toucher", "now:toucher"}));
    NTickableManager::GetInstance()->Tick(kTickGroupGameFrame, 1.0f / 60.0f);  // not the fixed step: kept
    EXPECT_EQ(touch->PendingTouches.count, 2u);
    Step();
    EXPECT_EQ(gHeard, std::vector<std::string>({"now:toucher", "now:toucher", "after:toucher", "after:toucher"}));
    EXPECT_EQ(touch->PendingTouches.count, 0u);
}

TEST_F(Triggers, ATouchIsStillPassedOnWhenTheToucherOrTheOwnersOwnShapeIsGone) {
    NEntity* const plate = Build("plate.ndd", ("<Touch/>" + Box("P")).c_str());
    TouchComponent* const touch = plate->GetComponent<TouchComponent>();
    touch->PostTouchDelegate.functions.push(&HeardAfter);
    Touch(plate);
    NEntityFactory::DestroyEntity(toucher);
    // A new toucher exists before the step, but gToucher still holds the old shape's handle.
    // Hearing "after:toucher" therefore means that the recorded handle was passed on, not one
    // looked up again.
    toucher = Build("toucher2.ndd", Box("T").c_str());
    Step();
    EXPECT_EQ(gHeard, std::vector<std::string>({"after:toucher"})) << "the recorded handle, though it names nothing now";

    // The owner's primary shape went away between the touch and the post-tick: no retest, the touch passes.
    gHeard.clear();
    Touch(plate);
    // Naming a shape that does not exist leaves the entity without a primary shape; the assert
    // below makes sure this setup really took effect.
    plate->GetComponent<NCollisionComponent>()->primaryOverrideName = NHashedString("NoSuchShape");
    ASSERT_EQ(Primary(plate), nullptr);
    Step();
    EXPECT_EQ(gHeard, std::vector<std::string>({"after:toucher"}));
}

TEST_F(Triggers, ASecretShowsItselfOnceOnItsFirstTouchAndStaysShownWhenRestored) {
    std::string const xml = "<GUID GUID=\"93\"/><Renderable/><Touch/><Secret><Event Name=\"OnRevealed\"><Action Text=\"revealed\"/></Event></Secret>" + Box("S");
    NEntity* secret = Build("secret.ndd", xml.c_str(), 0x93);
    SecretComponent* state = secret->GetComponent<SecretComponent>();
    EXPECT_FALSE(state->bVisible);
    EXPECT_FALSE(secret->GetComponent<NRenderableComponent>()->visible);
    Touch(secret);
    EXPECT_FALSE(state->bVisible) << "shown in the post-tick, not at the touch";
    // Queues a second touch before the step, so the post-tick handles two at once and must still
    // reveal only once.
    Touch(secret);
    Step();
    EXPECT_TRUE(state->bVisible);
    EXPECT_TRUE(secret->GetComponent<NRenderableComponent>()->visible);
    EXPECT_EQ(Count("revealed"), 1) << "two touches, one reveal";
    // The definition does not set bVisible, so being visible after the rebuild must come from
    // saved state.
    secret = Rebuild(secret, "secret.ndd", 0x93);
    state = secret->GetComponent<SecretComponent>();
    EXPECT_TRUE(state->bVisible);
    EXPECT_TRUE(secret->GetComponent<NRenderableComponent>()->visible);
    Touch(secret);
    Step();
    // The count still includes the first reveal, so 1 means that the restored secret ran its event
    // neither while loading nor on this touch.
    EXPECT_EQ(Count("revealed"), 1);
}

TEST_F(Triggers, ASecretDefinedVisibleOrWithoutATouchComponentNeverReveals) {
    // Starts out visible, so the touch finds nothing left to reveal and OnRevealed does not run.
    std::string const shown = "<Renderable/><Touch/><Secret><EZNode bVisible=\"true\"/><Event Name=\"OnRevealed\"><Action Text=\"revealed\"/></Event></Secret>" + Box("V");
    NEntity* const visible = Build("visible.ndd", shown.c_str());
    EXPECT_TRUE(visible->GetComponent<NRenderableComponent>()->visible);
    Touch(visible);
    Step();
    EXPECT_EQ(Count("revealed"), 0);
    // Has a collision box, so the hit can be reported, but no Touch component to pass it on; the
    // secret therefore stays hidden.
    NEntity* const untouchable = Build("untouchable.ndd", ("<Renderable/><Secret/>" + Box("U")).c_str());
    Touch(untouchable);
    Step();
    EXPECT_FALSE(untouchable->GetComponent<SecretComponent>()->bVisible);
    EXPECT_FALSE(untouchable->GetComponent<NRenderableComponent>()->visible);
}

// Every row ends up invisible; Fully only decides whether the entity is also dead. The word true
// counts in any case, while yes, 1 or a missing attribute leave it alive.
TEST_F(Triggers, HiddenThingsStayUnseenAndOnlyTheWordTrueRemovesThemFully) {
    struct Case {
        char const* fully;
        bool removed;
    } const cases[] = {{nullptr, false}, {"true", true}, {"TRUE", true}, {"yes", false}, {"1", false}};
    int made = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.fully != nullptr ? c.fully : "(none)");
        std::string const xml = std::string("<Renderable/><Delete/><Hidden") + (c.fully != nullptr ? std::string(" Fully=\"") + c.fully + "\"" : "") + "/>";
        std::string const name = "hidden" + std::to_string(made++) + ".ndd";
        NEntity* const entity = Build(name.c_str(), xml.c_str());
        EXPECT_FALSE(entity->GetComponent<NRenderableComponent>()->visible);
        NDeleteComponent* const deletion = entity->GetComponent<NDeleteComponent>();
        // Checked without a tick in between, so the removal has to be in effect when the build
        // returns.
        EXPECT_EQ(deletion->IsDead(), c.removed);
        // Holds for the removed rows too: they are dead, but not permanently.
        EXPECT_FALSE(deletion->IsPermanent());
    }
}

}  // namespace
