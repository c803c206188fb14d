// The collision component: primitives from the definition, their ownership, enabling, the primary
// switch that waits for room, touch events and one-way ledges.
#include "NCollisionComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "NCollisionBox.h"
#include "NCollisionHooks.h"
#include "NCollisionPoint.h"
#include "NCollisionSpace.h"
#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"
#include "PhysicsHarness.h"

using namespace PhysicsHarness;

namespace {

// Fixture for the component tests: each builds real entities from small XML definitions on top of
// the physics harness, then asks the collision component or its primitives directly. Geometry in
// the definitions is chosen by hand, so the half extents and positions decide the expected
// answers.
class CollisionComponentTest : public Simulation {
protected:
    // Registers the XML under the given name, then builds an entity from a list holding only that
    // definition. Each case in a loop makes its own name, such as facing0.ndd and facing1.ndd. The
    // result can be checked for null before its components are used.
    NEntity* Build(char const* name, char const* xml) {
        EntityTest::AddDefinition(name, xml);
        return NEntityFactory::BuildEntity(EntityTest::Defs({name}), NHashedString("NEntity"), NHandle(), kNoGUID);
    }
    // The name goes into a local because GetPrimitive takes it by reference and may write to it:
    // an empty name comes back as the default primitive's name. The cast is needed to reach
    // box-only fields such as halfExtents.
    static NCollisionBox* Box(NCollisionComponent* c, char const* name) {
        NHashedString n(name);
        return Cast<NCollisionBox>(c->GetPrimitive(n));
    }
};

// The facing component lives above collision and answers through the hooks the engine's components
// install: a shape's offset mirrors while its owner faces against its sheet, and without the hooks it
// never does.
TEST_F(CollisionComponentTest, OffsetsMirrorWithTheOwnersFacingThroughTheInstalledAnswers) {
    // Here x is the expected horizontal offset for an authored offset of 3, so -3 means mirrored.
    struct Case {
        char const* facing;
        bool installed;
        float x;
    };
    // The case without hooks has to stay last: it clears them, and nothing in the loop installs
    // them again for a later case.
    Case const cases[] = {{"left", true, -3.0f}, {"right", true, 3.0f}, {"left", false, 3.0f}};
    int n = 0;
    for (Case const& c : cases) {
        std::string const name = "facing" + std::to_string(n++) + ".ndd";
        std::string const xml = std::string("<Spatial/><Facing Facing=\"") + c.facing + "\"/><Collision>"
                                "<Primitive Name=\"Probe\" Type=\"Point\"><Offset><Vector X=\"3\" Y=\"-2\"/></Offset></Primitive></Collision>";
        NEntity* const e = Build(name.c_str(), xml.c_str());
        ASSERT_NE(e, nullptr);
        // The hooks are cleared only after the entity is built, so construction runs the same way
        // in each case and only the later offset query loses its facing answer.
        if (!c.installed) NCollisionHooks::Set(NCollisionHooks{});
        NHashedString probeName("Probe");
        NCollisionInterface* const probe = e->GetComponent<NCollisionComponent>()->GetPrimitive(probeName);
        ASSERT_NE(probe, nullptr);
        // Only x is mirrored. The authored y of -2 is expected unchanged in all three cases, and
        // the z left out of the definition reads as 0.
        EXPECT_EQ(probe->GetFacingLocalOffset(), NVec3(c.x, -2.0f, 0.0f)) << c.facing << " " << c.installed;
    }
}

// One definition mixes well-formed, oddly written and unknown values, so this test pins how
// lenient the reading of each key is. Changing a parser default or its handling of case shows up
// here first.
TEST_F(CollisionComponentTest, DefinitionKeysBuildBoxesAndProbes) {
    NEntity* const e = Build("keys.ndd",
                             "<Spatial/><Collision Sweep=\"ff\" Blocker=\"TRUE\">"
                             "<Primitive Name=\"Body\" Type=\"Box\" Default=\"yes\" Filter=\"0x10\" Response=\"REDIRECT\">"
                             "<Extents><Vector X=\"7.5\" Y=\"8\"/></Extents><Offset><Vector X=\"0\" Y=\"0\"/></Offset></Primitive>"
                             "<Primitive Name=\"Probe\" Type=\"Point\"><Offset><Vector X=\"3\" Y=\"-2\"/></Offset></Primitive>"
                             "<Primitive Name=\"Other\" Type=\"Box\" Response=\"wobble\" Default=\"false\"><Extents><Vector X=\"2\" Y=\"2\"/></Extents></Primitive>"
                             "<Primitive Name=\"Nothing\" Type=\"Sphere\"/>"
                             "</Collision>");
    ASSERT_NE(e, nullptr);
    NCollisionComponent* const c = e->GetComponent<NCollisionComponent>();
    // The mask is read as hexadecimal without needing a prefix: "ff" gives 255.
    EXPECT_EQ(c->sweepMask, 0xFFu);
    EXPECT_TRUE(c->blocker);
    EXPECT_FALSE(c->shallowLedge);
    NCollisionBox* const body = Box(c, "Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->halfExtents, NVec3(7.5f, 8.0f, 1.0f)) << "a missing z extent is 1";
    // The full width is 2 * 7.5 = 15, which is odd, so x moves by 0.5 although the definition asks
    // for 0. The full height is 2 * 8 = 16, which is even, so y stays at 0.
    EXPECT_EQ(body->localOffset, NVec3(0.5f, 0.0f, 0.0f)) << "an odd width of 15 centres on a half unit";
    // Read as hexadecimal digits, "0x10" becomes 0, 0, 1, 0, which is still 16.
    EXPECT_EQ(body->filterType, 16u) << "the x of 0x counts as a digit 0";
    EXPECT_EQ(body->GetCollisionResponseType(), kCollisionResponseRedirect);
    EXPECT_TRUE(body->GetPrimary());
    // The cast turns the spatial component into the base type that GetController returns, so both
    // sides compare as the same kind of pointer. It also pins that the entity's spatial component
    // is what places the primitive.
    EXPECT_EQ(body->GetController(), static_cast<NCollisionInterfaceController*>(e->GetComponent<NSpatialComponent>()));
    EXPECT_EQ(c->GetPrimaryName(), NHashedString("Body"));
    EXPECT_EQ(c->GetPrimaryPrimitive(), body);
    NHashedString probeName("Probe");
    NCollisionPoint* const probe = Cast<NCollisionPoint>(c->GetPrimitive(probeName));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->filterType, 0u);
    EXPECT_FALSE(probe->GetPrimary());
    EXPECT_EQ(probe->localOffset, NVec3(3.0f, -2.0f, 0.0f));
    EXPECT_EQ(Box(c, "Other")->GetDefaultCollisionResponseType(), kCollisionResponseSlide) << "an unknown word is slide";
    NHashedString nothing("Nothing");
    // A Sphere entry in a definition creates no primitive, so its name finds nothing; the lookup
    // gives null rather than falling back to the default as an empty name does.
    EXPECT_EQ(c->GetPrimitive(nothing), nullptr);
    NHashedString empty("");
    EXPECT_EQ(c->GetPrimitive(empty), body) << "the empty name is the default primitive";
    // The lookup rewrote the caller's variable to the name it resolved to, so a caller must not
    // reuse that variable expecting it to be empty still.
    EXPECT_EQ(empty, NHashedString("Body"));

    // A bare component reads a hand-made node holding just the Blocker key, so no entity or other
    // key can affect the result.
    NCollisionComponent other;
    NDefFileNode node;
    node.SetKeyValueText(NHashedString("Blocker"), "yes");
    other.ReadDefinition(node, false);
    EXPECT_FALSE(other.blocker) << "only the word True sets it";
}

TEST_F(CollisionComponentTest, RedefiningANameReplacesThePrimitiveAndTheOldOneLeavesTheSpace) {
    NCollisionSpace* const space = NCollisionSpace::GetInstance();
    // Later counts are compared with this starting value, so shapes already in the space do not
    // disturb the test.
    uint32_t const before = space->interfaces.count;
    NEntity* const e = Build("twice.ndd",
                             "<Spatial/><Collision>"
                             "<Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"4\" Y=\"4\"/></Extents></Primitive>"
                             "<Primitive Name=\"Body\" Type=\"Box\"><Extents><Vector X=\"6\" Y=\"6\"/></Extents></Primitive>"
                             "</Collision>");
    ASSERT_NE(e, nullptr);
    NCollisionComponent* const c = e->GetComponent<NCollisionComponent>();
    EXPECT_EQ(c->primitives.count, 1u);
    // The later definition wins: the half width is 6, not the 4 of the first box.
    EXPECT_EQ(Box(c, "Body")->halfExtents.x, 6.0f);
    EXPECT_EQ(space->interfaces.count, before + 1) << "the one body: the first box is gone";

    // Handing over a primitive under a taken name does the same; the same primitive again changes nothing.
    NCollisionBox* const handed = new NCollisionBox(NVec3(1, 1, 1), NVec3());
    c->SetPrimitive(handed, NHashedString("Body"));
    // The component owns what it is handed, so replacing a name deletes the old primitive. Without
    // a check for the same pointer, this second call would delete the very box it is about to
    // keep.
    c->SetPrimitive(handed, NHashedString("Body"));
    EXPECT_EQ(space->interfaces.count, before + 1);
    // One primitive under two names is deleted once.
    c->SetPrimitive(handed, NHashedString("Alias"));
    // Two names now lead to one pointer, so cleanup that deleted once per name would free the box
    // twice. The test never deletes it itself, because ownership passed to the component.
    NEntityFactory::DestroyEntity(e);
    EXPECT_EQ(space->interfaces.count, before) << "nothing of the entity stays in the space";
}

TEST_F(CollisionComponentTest, EnablingTurnsOnPointsAndOnlyThePrimaryBox) {
    NEntity* const e = Build("two.ndd",
                             "<Spatial/><Collision>"
                             "<Primitive Name=\"A\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"4\" Y=\"4\"/></Extents></Primitive>"
                             "<Primitive Name=\"B\" Type=\"Box\"><Extents><Vector X=\"4\" Y=\"8\"/></Extents></Primitive>"
                             "<Primitive Name=\"P\" Type=\"Point\"/>"
                             "</Collision>");
    NCollisionComponent* const c = e->GetComponent<NCollisionComponent>();
    // Switching everything off first gives a known start, so the states seen after enabling come
    // from that call and not from how the entity was built.
    c->EnableCollision(false);
    NHashedString p("P");
    EXPECT_FALSE(Box(c, "A")->GetCollision());
    EXPECT_FALSE(c->GetPrimitive(p)->GetCollision());
    c->EnableCollision(true);
    EXPECT_TRUE(Box(c, "A")->GetCollision());
    // B is a box but not the primary one, so enabling the component leaves it off; only one of the
    // alternative body boxes is active.
    EXPECT_FALSE(Box(c, "B")->GetCollision());
    EXPECT_TRUE(c->GetPrimitive(p)->GetCollision());
}

// The wall covers x from 8 to 12. At the origin A reaches x = 4 and is clear, while B reaches x =
// 9 and would stand one unit inside the wall.
TEST_F(CollisionComponentTest, APrimarySwitchWaitsWhileTheNewShapeWouldOverlapAWall) {
    NEntity* const wall = Build("wall.ndd",
                                "<Spatial><Position><Vector X=\"10\" Y=\"0\"/></Position></Spatial><Collision Blocker=\"True\">"
                                "<Primitive Name=\"W\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"2\" Y=\"20\"/></Extents></Primitive></Collision>");
    ASSERT_NE(wall, nullptr);
    NEntity* const e = Build("switch.ndd",
                             "<Spatial/><Collision>"
                             "<Primitive Name=\"A\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"4\" Y=\"4\"/></Extents></Primitive>"
                             "<Primitive Name=\"B\" Type=\"Box\" Default=\"false\"><Extents><Vector X=\"9\" Y=\"4\"/></Extents></Primitive>"
                             "</Collision>");
    NCollisionComponent* const c = e->GetComponent<NCollisionComponent>();
    c->SetPrimaryPrimitive(NHashedString("B"));
    // A blocked switch is not refused but remembered by name, while the old primary stays in
    // force.
    EXPECT_EQ(c->queuedPrimaryName, NHashedString("B"));
    EXPECT_EQ(c->GetPrimaryName(), NHashedString("A"));
    // The fixed-step tick retries the queued switch. Nothing has moved, so B still overlaps and
    // the name stays queued.
    c->Tick(kTickGroupFixedStep, kStep);
    EXPECT_EQ(c->GetPrimaryName(), NHashedString("A")) << "still in the wall";
    // At x = -10, B covers -19 to -1, well clear of the wall's near side at 8, so the next tick
    // can complete the switch.
    e->GetComponent<NSpatialComponent>()->Game_Curr.Position = NVec3(-10, 0, 0);
    c->Tick(kTickGroupFixedStep, kStep);
    EXPECT_EQ(c->GetPrimaryName(), NHashedString("B"));
    EXPECT_EQ(c->queuedPrimaryName, NHashedString());
    EXPECT_FALSE(Box(c, "A")->GetCollision());
    EXPECT_TRUE(Box(c, "B")->GetCollision()) << "the enabled state moved to the new primary";
    // Switching to the name already in force clears a queued switch.
    c->queuedPrimaryName = NHashedString("A");
    // B is already primary, so no switch is needed, but the waiting one to A must be dropped;
    // otherwise a later tick would undo what the caller just asked for.
    c->SetPrimaryPrimitive(NHashedString("B"));
    EXPECT_EQ(c->queuedPrimaryName, NHashedString());
}

TEST_F(CollisionComponentTest, ALoneHintTileNeverHoldsUpASwitch) {
    struct Case {
        char const* row;
        // Checked straight after the request with no tick between, so true means the switch went
        // through without being queued.
        bool switchesAtOnce;
    } const cases[] = {{"#e", true}, {"##", false}};
    // The rows differ only in their second tile, so that tile alone decides whether the larger box
    // B may take over.
    for (Case const& k : cases) {
        TileCollisionStandIn tiles({k.row});
        std::string const name = std::string("hint_") + k.row + ".ndd";
        NEntity* const e = Build(name.c_str(),
                                 "<Spatial><Position><Vector X=\"12\" Y=\"4\"/></Position></Spatial><Collision>"
                                 "<Primitive Name=\"A\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"1\" Y=\"1\"/></Extents></Primitive>"
                                 "<Primitive Name=\"B\" Type=\"Box\"><Extents><Vector X=\"2\" Y=\"2\"/></Extents></Primitive></Collision>");
        ASSERT_NE(e, nullptr);
        NCollisionComponent* const c = e->GetComponent<NCollisionComponent>();
        c->SetPrimaryPrimitive(NHashedString("B"));
        EXPECT_EQ(c->GetPrimaryName() == NHashedString("B"), k.switchesAtOnce) << k.row;
        // Both cases build at the same position, so the first entity is removed before the next
        // one is built there.
        NEntityFactory::DestroyEntity(e);
    }
}

// Writes to the same list that the script actions write to, so Count can tally hook calls and
// event actions alike.
void RecordTouch(NEntity*, NCollisionInterface*, NCollisionInterface*, NCollisionResult const&) { EntityTest::Ran().push_back("hook"); }

TEST_F(CollisionComponentTest, ShallowLedgeBlocksOnlyFromAboveAndTouchesReachEventsAndHooks) {
    NEntity* const ledge = Build("ledge.ndd",
                                 "<Spatial/><Collision ShallowLedge=\"True\"><Event Name=\"OnTouchedByOther\"><Action Text=\"touched\"/></Event>"
                                 "<Primitive Name=\"L\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"8\" Y=\"2\"/></Extents></Primitive></Collision>");
    NCollisionComponent* const c = ledge->GetComponent<NCollisionComponent>();
    c->touchedByOtherHooks.push(&RecordTouch);
    NCollisionBox* const box = Box(c, "L");
    NCollisionResult contact;
    struct Case {
        float upDot;
        bool blocks;
    } const cases[] = {{0.8f, true}, {0.7f, false}, {-1.0f, false}, {1.0f, true}};
    // y grows downwards, so a contact facing up has a negative y. For upDot 0.8 the unit normal is
    // (0.6, -0.8) and the ledge blocks; at 0.7 the surface is too steep and it does not. The limit
    // lies between these two.
    for (Case const& k : cases) {
        contact.normal = NVec3(std::sqrt(1.0f - k.upDot * k.upDot), -k.upDot, 0.0f);
        EXPECT_EQ(box->BlocksOtherResult(nullptr, contact), k.blocks) << k.upDot;
    }
    // With no contact given there is no normal to judge, and the ledge answers that it blocks. The
    // direction rule applies only in BlocksOtherResult.
    EXPECT_TRUE(box->BlocksOther(nullptr, nullptr));

    // A mover dropping through: its physics component's down jump turns the ledge off for it.
    ASSERT_NE(Spawn(0.0f, -40.0f), nullptr);
    NCollisionInterface* const mover = actor->GetComponent<NCollisionComponent>()->GetPrimaryPrimitive();
    contact.normal = NVec3(0.0f, -1.0f, 0.0f);
    // The same mover and contact block first, so the change after DownJumpTime is set can come
    // only from the down jump.
    EXPECT_TRUE(box->BlocksOtherResult(mover, contact));
    Physics()->DownJumpTime = 0.05f;
    EXPECT_FALSE(box->BlocksOtherResult(mover, contact));

    box->OtherHitMe(box, mover, contact);
    // Exactly one of each also shows that the many BlocksOtherResult calls above were mere
    // questions and reported no touch.
    EXPECT_EQ(Count("touched"), 1);
    EXPECT_EQ(Count("hook"), 1);
}

}  // namespace

namespace {

// Hooks are plain functions that cannot capture a local, so the shapes they are told about are
// kept here. The list outlives a call, so the test clears it before each stage.
std::vector<NCollisionInterface*> gTouched;
void RecordTouched(NEntity*, NCollisionInterface*, NCollisionInterface* other, NCollisionResult const&) { gTouched.push_back(other); }

// A touch that goes on: a sweep meets only what it comes into, so a shape moving on inside another, or
// two shapes lying in each other without moving, are met again only by asking where a shape stands. The
// answer goes to the touch hooks alone, once per shape overlapped, never to the script events.
TEST_F(CollisionComponentTest, StandingTouchesReachTheHooksOnceForEachShapeOverlappedWhereNoSweepMeetsThem) {
    // Builds a definition from a centre x, a half width and extra attributes, which must begin
    // with a space. All bodies share y = 0 and a half height of 8, so x alone decides which of
    // them overlap.
    auto body = [](float x, float half, char const* extra) {
        return std::string("<Spatial><Position><Vector X=\"") + std::to_string(x) + "\" Y=\"0\"/></Position></Spatial><Collision" + extra +
               "><Event Name=\"OnTouch\"><Action Text=\"touchevent\"/></Event><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"" +
               std::to_string(half) + "\" Y=\"8\"/></Extents></Primitive></Collision>";
    };
    // The hero covers x from -5 to 5. Inside covers -1 to 9, edge -15 to -5 so that it just
    // touches, apart -45 to -35, and the wall -30 to 30 around the hero.
    NEntity* const hero = Build("hero.ndd", body(0.0f, 5.0f, "").c_str());
    NEntity* const inside = Build("inside.ndd", body(4.0f, 5.0f, "").c_str());
    NEntity* const edge = Build("edge.ndd", body(-10.0f, 5.0f, "").c_str());  // edges meet: a touch
    NEntity* const apart = Build("apart.ndd", body(-40.0f, 5.0f, "").c_str());
    NEntity* const wall = Build("wall.ndd", body(0.0f, 30.0f, " Blocker=\"True\"").c_str());
    ASSERT_TRUE(hero != nullptr && inside != nullptr && edge != nullptr && apart != nullptr && wall != nullptr);
    NCollisionComponent* const c = hero->GetComponent<NCollisionComponent>();
    auto primaryOf = [](NEntity* e) { return e->GetComponent<NCollisionComponent>()->GetPrimaryPrimitive(); };
    gTouched.clear();
    EXPECT_EQ(c->ReportStandingTouches(), 0) << "no hooks, nothing to tell";
    c->touchHooks.push(&RecordTouched);

    // The shape inside moves on within the hero: its sweep starts inside and meets nothing.
    NSpatialComponent* const moving = inside->GetComponent<NSpatialComponent>();
    // The move takes the inner body from x = 4 to 2, so it covers -3 to 7 and overlaps the hero at
    // both ends of the sweep.
    moving->SweepMove(moving->Game_Curr.Position, moving->Game_Curr.Position + NVec3(-2.0f, 0.0f, 0.0f));
    EXPECT_TRUE(gTouched.empty()) << "a sweep that starts inside reports nothing";

    // The three are inside, edge and wall: touching edges count as overlap, and a blocker is
    // reported like any other shape.
    EXPECT_EQ(c->ReportStandingTouches(), 3);
    std::vector<NCollisionInterface*> const want = {primaryOf(inside), primaryOf(edge), primaryOf(wall)};
    EXPECT_EQ(gTouched.size(), want.size());
    // Each shape is looked for by count, since the order of the reports is not promised; a count
    // of 1 also rules out duplicates.
    for (NCollisionInterface* w : want) EXPECT_EQ(std::count(gTouched.begin(), gTouched.end(), w), 1);
    EXPECT_EQ(std::count(gTouched.begin(), gTouched.end(), primaryOf(apart)), 0);
    EXPECT_EQ(Count("touchevent"), 0) << "the script events are for contacts that begin";

    // A disabled body touches nothing; enabled again, it reports what it lies in at once (to both sides,
    // with events), and its standing touches again after that.
    gTouched.clear();
    c->EnableCollision(false);
    EXPECT_EQ(c->ReportStandingTouches(), 0);
    EXPECT_TRUE(gTouched.empty());
    c->EnableCollision(true);
    // Only checked for being non-empty, because enabling reports to both sides and the exact
    // number of calls is not what matters here.
    EXPECT_FALSE(gTouched.empty());
    gTouched.clear();
    // The same three as before: the reports made on enabling do not use up the standing touches.
    EXPECT_EQ(c->ReportStandingTouches(), 3);
}

}  // namespace
