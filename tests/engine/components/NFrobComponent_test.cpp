// Interaction: the sweep ahead of the actor finds the first thing met and takes it as the target only
// when it is an interactable that both sides allow; an overlap counts when the sweep meets nothing;
// frobbing fires "OnFrobbed"; a switched-off interactable is saved as such.
#include "NFrobComponent.h"

#include <string>
#include <vector>

#include "NCollisionSpace.h"
#include "NFacingComponent.h"
#include "NSpatialComponent.h"
#include "engine/entity/EntityTestSupport.h"

using namespace EntityTest;

namespace {

std::string Box(float x, float y, float halfWidth, std::string const& more) {
    return "<Spatial><Position><Vector X=\"" + std::to_string(x) + "\" Y=\"" + std::to_string(y) + "\"/></Position></Spatial>" +
           "<Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"" + std::to_string(halfWidth) +
           "\" Y=\"8\"/></Extents></Primitive></Collision>" + more;
}

class FrobTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // The actor: a body and a small sweep shape, facing right at the origin, reaching 20 units.
        AddDefinition("actor.ndd",
                      "<Spatial/><Facing Facing=\"right\"/><Frob/><Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"4\" Y=\"8\"/>"
                      "</Extents></Primitive><Primitive Name=\"FrobSweep\" Type=\"Box\"><Extents><Vector X=\"2\" Y=\"2\"/></Extents></Primitive></Collision>");
        actor = NEntityFactory::BuildEntity(Defs({"actor.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
        ASSERT_NE(actor, nullptr);
        frob = actor->GetComponent<NFrobComponent>();
        frob->FrobReach = 20.0f;
        frob->FrobPrimitiveName = NHashedString("FrobSweep");
        frob->FrobFilter = ~0ull;
    }
    NEntity* Place(char const* name, float x, float halfWidth, std::string const& more) {
        AddDefinition(name, Box(x, 0.0f, halfWidth, more).c_str());
        return NEntityFactory::BuildEntity(Defs({name}), NHashedString("NEntity"), NHandle(), kNoGUID);
    }
    NEntity* Target() {
        frob->UpdateFrobTarget();
        return CastRelated<NEntity>(frob->FrobTarget.GetObject());
    }
    NEntity* actor = nullptr;
    NFrobComponent* frob = nullptr;
};

TEST_F(FrobTest, TheFirstInteractableAheadBecomesTheTargetOnlyWhileItMayBeFrobbed) {
    NEntity* const chest = Place("chest.ndd", 15.0f, 4.0f, "<Frob><Event Name=\"OnFrobbed\"><Action Text=\"opened\"/></Event></Frob>");
    Place("far.ndd", 22.0f, 2.0f, "<Frob/>");
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(Target(), chest);
    chest->GetComponent<NFrobComponent>()->bFrobbable = false;
    EXPECT_EQ(Target(), nullptr);  // the chest is met first and refuses: the one behind it is not looked at
    chest->GetComponent<NFrobComponent>()->bFrobbable = true;
    EXPECT_EQ(Target(), chest);

    EXPECT_TRUE(frob->FrobCurrentTarget());
    EXPECT_TRUE(frob->FrobCurrentTarget());
    EXPECT_EQ(Ran(), (std::vector<std::string>{"opened", "opened"}));

    // Facing away, nothing lies ahead.
    actor->GetComponent<NFacingComponent>()->facing = NFacingComponent::kLeft;
    EXPECT_EQ(Target(), nullptr);
    EXPECT_FALSE(frob->FrobCurrentTarget());
    EXPECT_EQ(Ran().size(), 2u);
}

TEST_F(FrobTest, AWallMetFirstHidesTheInteractableBehindIt) {
    Place("wall.ndd", 10.0f, 2.0f, "");
    Place("chest.ndd", 18.0f, 2.0f, "<Frob/>");
    EXPECT_EQ(Target(), nullptr);
}

TEST_F(FrobTest, WithNothingAheadAnInteractableOverlappingTheActorIsTheTargetWhateverTheFacing) {
    NEntity* const lever = Place("lever.ndd", 0.0f, 3.0f, "<Frob/>");
    Place("far.ndd", -30.0f, 3.0f, "<Frob/>");
    actor->GetComponent<NFacingComponent>()->facing = NFacingComponent::kUp;  // a sweep of no length
    EXPECT_EQ(Target(), lever);
    actor->GetComponent<NFacingComponent>()->facing = NFacingComponent::kLeft;
    EXPECT_EQ(Target(), lever);  // the far one lies beyond the reach
}

TEST_F(FrobTest, BothSidesCallbacksDecideWhenBound) {
    NEntity* const chest = Place("chest.ndd", 15.0f, 4.0f, "<Frob/>");
    ASSERT_EQ(Target(), chest);
    frob->CanFrobCallback.functions.push([](NEntity*, NHandle) { return false; });
    EXPECT_EQ(Target(), nullptr);
    frob->CanFrobCallback.functions.setSize(0);
    NFrobComponent* const theirs = chest->GetComponent<NFrobComponent>();
    theirs->bFrobbable = false;
    theirs->IsFrobbableCallback.functions.push([](NEntity*, NHandle) { return true; });
    EXPECT_EQ(Target(), chest);  // the callback overrules the switch
    static NEntity* frobbedBy = nullptr;
    theirs->OnFrobbedCallback.functions.push([](NEntity*, NHandle who) { frobbedBy = CastRelated<NEntity>(who.GetObject()); });
    frob->FrobCurrentTarget();
    EXPECT_EQ(frobbedBy, actor);
    // Without the sweep's shape there is nothing to sweep.
    frob->FrobPrimitiveName = NHashedString("Missing");
    EXPECT_EQ(Target(), nullptr);
}

TEST_F(FrobTest, OnlyASwitchedOffInteractableSavesItsSwitchAndLoadsBackOff) {
    AddDefinition("door.ndd", "<Frob Offset=\"-6.5\"/>");
    NEntity* const door = NEntityFactory::BuildEntity(Defs({"door.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    NFrobComponent* const f = door->GetComponent<NFrobComponent>();
    EXPECT_FLOAT_EQ(f->Offset, -6.5f);
    NDefFileNode on;
    f->WriteSerialData(on);
    EXPECT_EQ(on.keys.count + on.children.count, 0u);
    f->bFrobbable = false;
    NDefFileNode off;
    f->WriteSerialData(off);
    NEntity* const again = NEntityFactory::BuildEntity(Defs({"door.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    NFrobComponent* const g = again->GetComponent<NFrobComponent>();
    EXPECT_TRUE(g->bFrobbable);
    g->ReadDefinition(off, true);
    EXPECT_FALSE(g->bFrobbable);
}

}  // namespace
