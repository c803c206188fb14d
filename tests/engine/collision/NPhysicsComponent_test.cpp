// The physics and spatial components on their own: derived constants, constants that would divide by
// zero, inertia taps, velocity responses, and saved state that comes back whole through the save-data
// store.
#include "NPhysicsComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "NCollisionBox.h"
#include "NCollisionComponent.h"
#include "NEntity.h"
#include "NSerialResource.h"
#include "PhysicsHarness.h"
#include "ResolveComponent.h"

using namespace PhysicsHarness;

namespace {

float const kNaN = std::numeric_limits<float>::quiet_NaN();
float const kInf = std::numeric_limits<float>::infinity();

// Returns false at the first NaN or infinity. Only the values listed here are covered, so a new
// derived constant must be added to the array before the tests below can guard it.
bool AllFinite(NPhysicsComponent const& p) {
    float const values[] = {p.CANON_JUMP_UP, p.CANON_GRAV_DOWN, p.CANON_GRAV_DOWN_SHORT, p.TERMINAL_VELOCITY, p.EFFECTS_THRESHOLD,
                            p.MULTI_JUMP_HEIGHT_SUM, p.MOVEMENT_SPEED, p.CANON_JUMP_TIME, p.CANON_JUMP_HEIGHT, p.SHORT_JUMP_SCALAR};
    for (float v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

TEST(PhysicsConstants, DerivedValuesFollowHeightAndTime) {
    NPhysicsComponent p;
    float const heights[] = {32.0f, 16.0f};
    p.SetConstantsFromValues(heights, 2, 60.0f, 0.5f, 0.5f, -0.5f);
    // With height 32 and time 0.5, take-off speed is 2 * 32 / 0.5 = 128 and gravity is 2 * 32 /
    // 0.25 = 256. The short-jump fraction 0.5 divides gravity, giving 512.
    EXPECT_FLOAT_EQ(p.CANON_JUMP_UP, 128.0f);
    EXPECT_FLOAT_EQ(p.CANON_GRAV_DOWN, 256.0f);
    EXPECT_FLOAT_EQ(p.CANON_GRAV_DOWN_SHORT, 512.0f);
    EXPECT_FLOAT_EQ(p.MULTI_JUMP_HEIGHT_SUM, 48.0f);
    // This is the speed reached by falling the summed jump height of 48 under normal gravity: the
    // square root of 2 * 256 * 48, about 156.8.
    EXPECT_NEAR(p.TERMINAL_VELOCITY, std::sqrt(1.5f) * 128.0f, 1e-3f);
    // The threshold is a fraction of the take-off speed, 0.5 * 128, and is stored as a negative
    // number whichever sign was passed in.
    EXPECT_FLOAT_EQ(p.EFFECTS_THRESHOLD, -64.0f);
    EXPECT_EQ(p.NUM_JUMPS, 2);
    float const positive[] = {32.0f, 16.0f};
    NPhysicsComponent q;
    q.SetConstantsFromValues(positive, 2, 60.0f, 0.5f, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(q.EFFECTS_THRESHOLD, p.EFFECTS_THRESHOLD) << "the sign of the threshold does not matter";

    NPhysicsComponent none;
    // A null height array is allowed together with a count of 0. The jump time is 0 as well, so
    // the derived values have to come out as 0 without a division.
    none.SetConstantsFromValues(nullptr, 0, 60.0f, 0.0f, 0.5f, 0.0f);
    EXPECT_EQ(none.CANON_JUMP_UP, 0.0f);
    EXPECT_EQ(none.CANON_GRAV_DOWN, 0.0f);
    EXPECT_EQ(none.CANON_JUMP_HEIGHT, 0.0f);
    EXPECT_EQ(none.TERMINAL_VELOCITY, 0.0f);
    EXPECT_EQ(none.NUM_JUMPS, 0);
}

// A jump time, height or speed that is 0, negative or not a number, or a short-jump fraction that is not
// positive, must never put a NaN or an infinity into the derived values or the motion.
TEST(PhysicsConstants, ConstantsThatWouldDivideByZeroGiveNeutralValues) {
    struct Case {
        float height, speed, time, shortScalar;
    } const cases[] = {
        {32, 60, 0, 0.5f},   {32, 60, -1, 0.5f},   {32, 60, kNaN, 0.5f}, {32, 60, kInf, 0.5f}, {0, 60, 0.5f, 0.5f},
        {-32, 60, 0.5f, 0.5f}, {kNaN, 60, 0.5f, 0.5f}, {kInf, 60, 0.5f, 0.5f}, {32, 0, 0.5f, 0.5f}, {32, -60, 0.5f, 0.5f},
        {32, kNaN, 0.5f, 0.5f}, {32, 60, 0.5f, 0},  {32, 60, 0.5f, -2},  {32, 60, 0.5f, kNaN}, {32, 60, 0.5f, 1},
    };
    for (Case const& c : cases) {
        NPhysicsComponent p;
        // Only the first height varies, so a bad one is mixed with a sound 16. If -32 were summed
        // as it stands, the total would be -16, and the square root for the terminal velocity
        // could turn into NaN.
        float const heights[] = {c.height, 16.0f};
        p.SetConstantsFromValues(heights, 2, c.speed, c.time, c.shortScalar, 0.5f);
        EXPECT_TRUE(AllFinite(p)) << c.height << " " << c.speed << " " << c.time << " " << c.shortScalar;
        EXPECT_GE(p.CANON_GRAV_DOWN, 0.0f);
        // The short-jump scalar must be above 0, not merely finite, because gravity is divided by
        // it. The other two values may rest at 0.
        EXPECT_GT(p.SHORT_JUMP_SCALAR, 0.0f);
        EXPECT_GE(p.MOVEMENT_SPEED, 0.0f);
    }
}

TEST(PhysicsConstants, InertiaTapsAreGeometricBetweenTheFrictions) {
    NPhysicsComponent p;
    // Four taps from 2 to 16 have three steps between them, so each is the cube root of 16 / 2,
    // which is 2, times the one before. A tap with friction 0 stands in front of them, which makes
    // the count five.
    p.SetInertiaTaps(4, 2.0f, 16.0f);
    ASSERT_EQ(p.InertiaTaps.count, 5u);
    float const expected[] = {0, 2, 4, 8, 16};
    for (uint32_t i = 0; i < 5; ++i) EXPECT_NEAR(p.InertiaTaps[i].Friction, expected[i], 1e-4f);
    struct Case {
        int count;
        float lo, hi;
    } const refused[] = {{1, 2, 16}, {4, 0, 16}, {4, 16, 2}, {4, 2, kInf}, {4, kNaN, 16}};
    for (Case const& c : refused) {
        p.SetInertiaTaps(c.count, c.lo, c.hi);
        // A refused call does not keep the earlier taps. The five from the first call are gone,
        // and a single tap remains.
        EXPECT_EQ(p.InertiaTaps.count, 1u) << c.count << " " << c.lo << " " << c.hi;
    }
    p.SetInertiaTaps(1000000000, 2.0f, 16.0f);
    EXPECT_LE(p.InertiaTaps.count, 65u) << "a hostile tap count stays bounded";
}

TEST(PhysicsConstants, ADefinitionMakesNamedSetsLiveAndReadsPresets) {
    NPhysicsComponent p;
    NDefFile file;
    char const xml[] =
        "<Physics SuppressTerminal=\"true\"><Constants Name=\"Walk\" Default=\"true\" FootSpeed=\"60\" JumpTime=\"0.5\" GroundFriction=\"-1\" AirFriction=\"0\">"
        "<Jump Height=\"32\"/></Constants>"
        "<Constants Name=\"Swim\" FootSpeed=\"30\" JumpTime=\"1\"><Jump Height=\"8\"/></Constants>"
        "<Inertia MinFriction=\"2\" MaxFriction=\"16\" NumTaps=\"4\"/><Bounce Remaining=\"-1\" Dampening=\"0.5\" Threshold=\"3\"/>"
        "<EZNode MaxJumps=\"2\" bCanWallJump=\"true\"/></Physics>";
    // The size passed leaves out the terminating zero, which sizeof counts for a char array.
    file.LoadXMLFromText(xml, static_cast<int>(sizeof(xml) - 1));
    p.ReadDefinition(file.children[0], false);
    // The set marked Default goes live during the read itself, without a call to SelectConstants.
    EXPECT_EQ(p.LiveSetName, NHashedString("Walk"));
    EXPECT_FLOAT_EQ(p.MOVEMENT_SPEED, 60.0f);
    EXPECT_FALSE(p.MyConstants.bHasGroundFriction) << "a friction of -1 turns it off";
    EXPECT_TRUE(p.MyConstants.bHasAirFriction) << "0 turns it on with friction 0";
    EXPECT_TRUE(p.bSuppressTerminalVelocity);
    EXPECT_EQ(p.InertiaTaps.count, 5u);
    EXPECT_EQ(p.BouncesRemaining, -1);
    EXPECT_EQ(p.MaxJumps, 2);
    EXPECT_TRUE(p.bCanWallJump);
    p.SelectConstants(NHashedString("Swim"), false);
    // Selecting a set derives the constants again: height 8 and time 1 give 2 * 8 / 1 = 16.
    EXPECT_FLOAT_EQ(p.CANON_JUMP_UP, 16.0f);
    EXPECT_FLOAT_EQ(p.DefConstants.FootSpeed, 60.0f) << "the defaults stay";
    // No set of this name is in the definition. Selecting it must replace the Swim values, not
    // leave them live under the new name.
    p.SelectConstants(NHashedString("Fly"), false);
    EXPECT_EQ(p.NUM_JUMPS, 0) << "a set nobody defined is made with default values";
    EXPECT_EQ(p.MOVEMENT_SPEED, 0.0f);
}

TEST(PhysicsMotion, TerminalVelocityAndItsWallSlide) {
    NEntity e;
    NSpatialComponent* const spatial = e.AddComponent<NSpatialComponent>();
    NPhysicsComponent* const p = e.AddComponent<NPhysicsComponent>();
    // The up vector is a global that these motion tests share. With up at -y, a positive y
    // velocity is a fall. The last line sets it back, so use EXPECT here: a failing ASSERT would
    // return early and leave the changed vector to later tests.
    WorldUpVector = NVec3(0.0f, -1.0f, 0.0f);
    p->TERMINAL_VELOCITY = 100.0f;
    spatial->Game_Curr.Velocity = NVec3(5.0f, 150.0f, 0.0f);
    // Only the falling part is limited: y drops from 150 to 100 and the sideways 5 is kept.
    p->ApplyTerminalVelocity();
    EXPECT_EQ(spatial->Game_Curr.Velocity, NVec3(5.0f, 100.0f, 0.0f));
    p->bWallHugging = true;
    p->bCanWallJump = true;
    // Hugging a wall while able to wall jump cuts the limit to a fifth, 100 to 20. The fall starts
    // from the 100 that the call above left behind.
    p->ApplyTerminalVelocity();
    EXPECT_NEAR(spatial->Game_Curr.Velocity.y, 20.0f, 1e-4f);
    p->CANON_JUMP_UP = 128.0f;
    spatial->Game_Curr.Velocity = NVec3(0.0f, -128.0f, 0.0f);
    // The frame follows the vertical speed measured against the take-off speed: -128 gives frame
    // 0, 0 gives 8 / 2 = 4, and a fall far beyond the range is held at 7, the last valid index.
    EXPECT_EQ(p->GetAirFrame(8), 0) << "taking off: the first frame";
    spatial->Game_Curr.Velocity = NVec3(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(p->GetAirFrame(8), 4) << "the apex: the middle";
    spatial->Game_Curr.Velocity = NVec3(0.0f, 1000.0f, 0.0f);
    EXPECT_EQ(p->GetAirFrame(8), 7) << "falling fast: the last frame";
    p->TERMINAL_VELOCITY = 0.0f;
    p->CANON_JUMP_UP = 0.0f;
    EXPECT_EQ(p->GetAirFrame(8), 0) << "no take-off speed: no arc to divide";
    WorldUpVector = NVec3(0.0f, 0.0f, 1.0f);
}

TEST(PhysicsMotion, ASurfaceWithAFrictionOfItsOwnSetsTheGroundFrictionOnLanding) {
    NEntity e;
    e.AddComponent<NSpatialComponent>();
    NPhysicsComponent* const p = e.AddComponent<NPhysicsComponent>();
    WorldUpVector = NVec3(0.0f, -1.0f, 0.0f);
    p->MyConstants.bHasGroundFriction = true;
    p->MyConstants.GroundFriction = 8.0f;
    NCollisionResult floor;
    floor.responseNormal = NVec3(0.0f, -1.0f, 0.0f);
    // The result's element is left at its defaults here, so it carries no friction of its own and
    // the constants decide. Land has to choose again on every call, since the same component lands
    // three times in this test.
    p->Land(floor);
    EXPECT_EQ(p->EffGroundFriction, 8.0f) << "a plain floor: the constants' friction";
    floor.element.frictionOverride = true;
    floor.element.friction = 1.5f;
    p->Land(floor);
    EXPECT_TRUE(p->bEffHasGroundFriction);
    EXPECT_EQ(p->EffGroundFriction, 1.5f) << "ice: its own";
    p->MyConstants.bHasGroundFriction = false;
    // The friction override is still set on the floor. With the constants' ground friction
    // switched off, the flag can only come from the surface.
    p->Land(floor);
    EXPECT_TRUE(p->bEffHasGroundFriction) << "in force even without a ground friction of the constants";
    WorldUpVector = NVec3(0.0f, 0.0f, 1.0f);
}

// Sets up a box with spatial, collision and physics components in front of a wall at x = 10. The
// spatial component controls the box, so the sweep starts where the entity stands. The collision
// component must hold the box as its primitive before MoveRight is used.
class SpatialResponse : public ::testing::Test {
protected:
    NEntity e;
    NSpatialComponent* spatial = nullptr;
    NCollisionComponent* collision = nullptr;
    NPhysicsComponent* physics = nullptr;
    NCollisionBox* body = nullptr;
    SegmentWall wall;

    void SetUp() override {
        spatial = e.AddComponent<NSpatialComponent>();
        collision = e.AddComponent<NCollisionComponent>();
        physics = e.AddComponent<NPhysicsComponent>();
        body = new NCollisionBox(NVec3(1, 1, 1), NVec3());
        body->SetController(spatial);
        collision->SetPrimitive(body, NHashedString(""));
        wall.Add(NVec3(10, 10, 0), NVec3(10, -10, 0));  // normal -x
        physics->bSuppressPhysics = true;  // responses only: no floors or walls
    }
    // Position and velocity are put back on every call, so calls can follow one another in a test.
    // The bounce count in the physics component is not reset and carries over. The move of 20
    // reaches well past the wall at x = 10, so a contact is certain.
    NVec3 MoveRight(CollisionResponse response) {
        body->SetCollisionResponseType(response);
        spatial->Game_Curr.Position = NVec3();
        spatial->Game_Curr.Velocity = NVec3(60.0f, 30.0f, 0.0f);
        spatial->SweepMove(NVec3(), NVec3(20, 0, 0));
        return spatial->Game_Curr.Velocity;
    }
};

TEST_F(SpatialResponse, BlockingContactsChangeTheVelocityByTheResponse) {
    EXPECT_EQ(MoveRight(kCollisionResponseStop), NVec3());
    // Sliding takes away only the part of the velocity that runs into the wall: 60 along x goes,
    // 30 along y stays.
    EXPECT_EQ(MoveRight(kCollisionResponseSlide), NVec3(0, 30, 0));
    EXPECT_EQ(MoveRight(kCollisionResponsePenetrate), NVec3(60, 30, 0));
    physics->BouncesRemaining = 2;
    physics->BounceDampening = 0.5f;
    // A bounce mirrors x and then damps the whole vector: (60, 30) becomes (-60, 30) and, times
    // 0.5, (-30, 15). It also uses up one of the two bounces.
    EXPECT_EQ(MoveRight(kCollisionResponseBounce), NVec3(-30, 15, 0));
    EXPECT_EQ(MoveRight(kCollisionResponseBounce), NVec3(-30, 15, 0));
    EXPECT_EQ(MoveRight(kCollisionResponseBounce), NVec3(-60, 30, 0)) << "no bounces left: no damping";
    // The third contact still reflected the velocity, but the count stops at 0 and does not run on
    // to -1.
    EXPECT_EQ(physics->BouncesRemaining, 0);
}

TEST_F(SpatialResponse, NotBlockedByCollisionPassesThroughButStillResponds) {
    spatial->bBlockedByCollision = false;
    // The flag governs only where the body ends up. The velocity loses its x part just as if the
    // wall had held, while the position reaches the full 20.
    EXPECT_EQ(MoveRight(kCollisionResponseSlide), NVec3(0, 30, 0));
    EXPECT_EQ(spatial->Game_Curr.Position, NVec3(20, 0, 0));
    spatial->bBlockedByCollision = true;
    MoveRight(kCollisionResponseSlide);
    // The box has extents of 1, yet its position stops one margin before x = 10 and not before x =
    // 9.
    EXPECT_NEAR(spatial->Game_Curr.Position.x, 10.0f - NCollisionSpace::kMargin, 1e-4f) << "the wall's segments are not grown";
}

TEST(SpatialComponent, PixelSnapMatchesTheReferencePhase) {
    NSpatialComponent s;
    s.Game_Curr.Position = NVec3(10.3f, 0.0f, 0.0f);
    // The position was written directly, so this comes before the matrix is read: it leaves no
    // older place to blend from.
    s.ResetInterpolation();
    // Of the positions with the fraction .9, 9.9 is 0.4 away from 10.3 and 10.9 is 0.6 away, so
    // the lower one is taken. Only the fraction of the reference counts, not its whole part 5.
    NMatrix const m = s.GetPixelSnappedWorldMatrix(true, NVec2(5.9f, 0.0f));
    EXPECT_EQ(m, NMatrix::MakeTranslation(NVec3(10.0f, 0.0f, 0.0f))) << "10.3 takes the phase .9 as 9.9, drawn at 10";
    EXPECT_EQ(s.GetPixelSnappedWorldMatrix(false, NVec2()), NMatrix::MakeTranslation(NVec3(10.0f, 0.0f, 0.0f)));
    s.Game_Curr.Position = NVec3(10.6f, 0.0f, 0.0f);
    // Unlike the matrix calls, this changes the game position itself: 10.6 is rounded to 11.
    s.SnapToWholePixels();
    EXPECT_EQ(s.Game_Curr.Position.x, 11.0f);
}

// A spatial class of the game's own, which might answer the look-ups for itself.
class DerivedSpatial : public NSpatialComponent {
    N_DECLARE_RTTI(DerivedSpatial, NSpatialComponent)
};

// The tiles, the bases and the ledges ask every contact's shape for its physics component: through the
// link a plain spatial component keeps, the answer must stay the look-up's while components come and go.
TEST(SpatialComponent, AShapesPhysicsIsTheLookUpsAnswerWhileComponentsComeAndGo) {
    for (bool derived : {false, true}) {
        SCOPED_TRACE(derived ? "a derived spatial class" : "the plain spatial class");
        NEntity entity;
        NSpatialComponent* const spatial = derived ? new DerivedSpatial() : new NSpatialComponent();
        // The component is entered by hand, so both halves are needed: the entry in the entity's
        // list and the owner pointer back to the entity. The derived class goes in under the base
        // class name, so that a look-up for the spatial component finds it.
        entity.components.insert(spatial, NSpatialComponent::StaticGetClassName());
        spatial->SetOwner(&entity);
        NCollisionBox body(NVec3(4, 4, 0), NVec3());
        body.SetController(spatial);
        // Compares the linked answer with the full look-up. It is called after changes to the
        // components and to the owner, because an answer kept from before could be out of date
        // without any other sign.
        auto const agrees = [&body]() { return NSpatialComponent::PhysicsOf(&body) == ResolveComponent<NPhysicsComponent>(&body); };

        // This early call matters: it gives the link a chance to remember that there is no
        // physics. The component added next must still be found.
        EXPECT_EQ(NSpatialComponent::PhysicsOf(&body), nullptr) << "no physics yet";
        NPhysicsComponent* const first = new NPhysicsComponent();
        entity.components.insert(first, NPhysicsComponent::StaticGetClassName());
        first->SetOwner(&entity);
        EXPECT_EQ(NSpatialComponent::PhysicsOf(&body), first) << "one added after the link was made";
        EXPECT_TRUE(agrees());

        // The entry is removed before the object is deleted, so no look-up can reach a dead
        // component. PhysicsOf must not hand out the old pointer either.
        entity.components.remove(NPhysicsComponent::StaticGetClassName());
        delete first;
        EXPECT_EQ(NSpatialComponent::PhysicsOf(&body), nullptr) << "one taken away";
        NPhysicsComponent* const second = new NPhysicsComponent();
        entity.components.insert(second, NPhysicsComponent::StaticGetClassName());
        second->SetOwner(&entity);
        EXPECT_EQ(NSpatialComponent::PhysicsOf(&body), second) << "another in its place";
        EXPECT_TRUE(agrees());

        // Only the owner pointer is cleared; the physics component is still listed in the entity.
        // The answer must therefore depend on the owner and not on a pointer found earlier.
        spatial->SetOwner(nullptr);
        EXPECT_EQ(NSpatialComponent::PhysicsOf(&body), nullptr) << "a spatial component without an entity";
        EXPECT_TRUE(agrees());
        spatial->SetOwner(&entity);
        body.SetController(nullptr);
        EXPECT_EQ(NSpatialComponent::PhysicsOf(&body), nullptr) << "a shape without a controller";
        EXPECT_EQ(NSpatialComponent::PhysicsOf(nullptr), nullptr);
    }
}

// State saved by one entity comes back into the entity built again under the same GUID.
class SaveRoundTrip : public Simulation {};

TEST_F(SaveRoundTrip, SpatialPhysicsAndCollisionStateComeBackAfterARebuild) {
    Room({"........", "........", "########"});
    EntityTest::AddDefinition("saved.ndd",
                              "<GUID GUID=\"4242\"/>"
                              "<Spatial><Position><Vector X=\"20\" Y=\"0\"/></Position></Spatial>"
                              "<Collision Sweep=\"3\"><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"4\" Y=\"8\"/></Extents></Primitive></Collision>"
                              "<Physics><Constants Name=\"Walk\" Default=\"true\" FootSpeed=\"60\" JumpTime=\"0.5\"><Jump Height=\"32\"/><Jump Height=\"16\"/></Constants></Physics>");
    NUtilVector<NHashedString> const defs = EntityTest::Defs({"saved.ndd"});
    // No GUID is passed in either build. Both take 4242 from the definition, and that is how the
    // second entity finds the state of the first.
    NEntity* e = NEntityFactory::BuildEntity(defs, NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(e, nullptr);
    NSpatialComponent* spatial = e->GetComponent<NSpatialComponent>();
    NPhysicsComponent* physics = e->GetComponent<NPhysicsComponent>();
    // The saved values differ from the definition's start at (20, 0), so a restored value cannot
    // be mistaken for a fresh one. Fractions such as 33.25 and -7.5 are exact in binary, which
    // lets the checks below compare them exactly after the trip through the store.
    spatial->Game_Curr.Position = NVec3(33.25f, -7.5f, 0.0f);
    spatial->Game_Curr.Velocity = NVec3(12.0f, -3.5f, 0.0f);
    spatial->Game_Curr.Acceleration = NVec3(0.0f, 256.0f, 0.0f);
    spatial->Game_Curr.Scale = NVec3(2.0f, 1.0f, 1.0f);
    physics->JumpsRemaining = 1;
    physics->MaxJumps = 2;
    physics->bCanWallJump = true;
    physics->GravityAlpha = 0.25f;
    physics->WallJumpNormal = NVec3(-1.0f, 0.0f, 0.0f);
    physics->THIS_JUMP_START_TIME = 3.5f;
    physics->DefConstants.JumpHeights.setSize(1);  // its own count, unlike the live set's two
    physics->LiveSetName = NHashedString("Walk");
    // These copies are taken before DestroyEntity, because the component they come from goes away
    // with its entity.
    int const savedJumps = physics->JumpsRemaining;
    float const savedTerminal = physics->TERMINAL_VELOCITY;
    NEntityFactory::DestroyEntity(e);

    e = NEntityFactory::BuildEntity(defs, NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(e, nullptr);
    // The old pointers belong to the destroyed entity, so both components are fetched again from
    // the new one.
    spatial = e->GetComponent<NSpatialComponent>();
    physics = e->GetComponent<NPhysicsComponent>();
    EXPECT_EQ(spatial->Game_Curr.Position, NVec3(33.25f, -7.5f, 0.0f)) << "not dropped onto the ground again";
    EXPECT_EQ(spatial->Render_Curr.Position, spatial->Game_Curr.Position) << "nothing to blend from";
    EXPECT_EQ(spatial->Game_Curr.Velocity, NVec3(12.0f, -3.5f, 0.0f));
    EXPECT_EQ(spatial->Game_Curr.Acceleration, NVec3(0.0f, 256.0f, 0.0f));
    EXPECT_EQ(spatial->Game_Curr.Scale, NVec3(2.0f, 1.0f, 1.0f));
    EXPECT_EQ(physics->JumpsRemaining, savedJumps);
    EXPECT_EQ(physics->MaxJumps, 2);
    EXPECT_TRUE(physics->bCanWallJump);
    EXPECT_FLOAT_EQ(physics->GravityAlpha, 0.25f);
    EXPECT_EQ(physics->WallJumpNormal, NVec3(-1.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(physics->THIS_JUMP_START_TIME, 3.5f);
    EXPECT_NEAR(physics->TERMINAL_VELOCITY, savedTerminal, 1e-4f);
    // The live and the default set each bring back a jump list with its own length, 2 and 1.
    // Sharing one count between them would break one of these two checks.
    EXPECT_EQ(physics->MyConstants.JumpHeights.count, 2u);
    EXPECT_EQ(physics->DefConstants.JumpHeights.count, 1u);
    EXPECT_TRUE(physics->bSkipInitialGrounding);
    NCollisionComponent* const collision = e->GetComponent<NCollisionComponent>();
    EXPECT_EQ(collision->sweepMask, 3u) << "collision comes from the definition again";
    ASSERT_NE(collision->GetPrimaryPrimitive(), nullptr);
    // The cast gives the pointer the controller's interface type before comparing. The box must be
    // tied to the new spatial component, not to the one that was destroyed.
    EXPECT_EQ(collision->GetPrimaryPrimitive()->GetController(), static_cast<NCollisionInterfaceController*>(spatial));
}

TEST(PhysicsSave, DamagedSavedStateIsRefusedValueByValue) {
    NPhysicsComponent p;
    float const heights[] = {32.0f};
    p.SetConstantsFromValues(heights, 1, 60.0f, 0.5f, 0.5f, 0.0f);
    NDefFileNode block;
    p.WriteSerialData(block);
    // This is the child that WriteSerialData has just filled. The lines below overwrite five of
    // its keys, and the rest keep the sound values written by the first component.
    NDefFileNode& ez = block.GetChildForOutput(NSerialComponent::EZNodeName());
    ez.SetKeyValueText(NHashedString("CANON_GRAV_DOWN"), "nan");
    ez.SetKeyValueText(NHashedString("GroundNormal"), "inf 0 0");
    ez.SetKeyValueText(NHashedString("MyConstants.JumpHeights.size"), "2000000000");
    ez.SetKeyValueText(NHashedString("DefConstants.JumpHeights.size"), "-5");
    ez.SetKeyValueText(NHashedString("MaxJumps"), "3");
    NPhysicsComponent q;
    q.ReadDefinition(block, true);
    // The first component had a gravity of 2 * 32 / 0.25 = 256, so a 0 here shows that the text
    // "nan" was refused and the reader's own default stayed.
    EXPECT_FLOAT_EQ(q.CANON_GRAV_DOWN, 0.0f) << "kept as it was";
    EXPECT_TRUE(std::isfinite(q.GroundNormal.x));
    // A count that is too large or negative gives an empty list. It must be refused before it is
    // used as a size, or 2000000000 would ask for that many heights.
    EXPECT_EQ(q.MyConstants.JumpHeights.count, 0u);
    EXPECT_EQ(q.DefConstants.JumpHeights.count, 0u);
    EXPECT_EQ(q.MaxJumps, 3) << "the sound values around them still come back";
    EXPECT_FLOAT_EQ(q.MyConstants.FootSpeed, 60.0f);
}

TEST(PhysicsSave, CountsOutsideTheirRangeAreRefused) {
    // Each text is out of range for the key; the default value stays and the jump arithmetic after
    // the read (a count less one) stays defined.
    struct Case {
        char const* key;
        char const* text;
    } const cases[] = {
        {"MaxJumps", "2147483648"},      // wraps to the lowest int through a 32-bit read
        {"MaxJumps", "-1"},
        {"MaxJumps", "99999999999999999999"},
        {"JumpsRemaining", "-2147483648"},
        {"JumpsRemaining", "4294967297"},  // wraps to 1 through a 32-bit read
        {"NUM_JUMPS", "65"},
        {"BouncesRemaining", "2147483648"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        NDefFile file;
        std::string const xml = std::string("<Physics><EZNode ") + c.key + "=\"" + c.text + "\"/></Physics>";
        file.LoadXMLFromText(xml.c_str(), static_cast<int>(xml.size()));
        // A new component for every row, so the checks compare against untouched defaults: one
        // jump allowed, one remaining, no jump heights and no bounces.
        NPhysicsComponent p;
        p.ReadDefinition(file.children[0], false);
        EXPECT_EQ(p.MaxJumps, 1);
        EXPECT_EQ(p.JumpsRemaining, 1);
        EXPECT_EQ(p.NUM_JUMPS, 0);
        EXPECT_EQ(p.BouncesRemaining, 0);
        // The reset leaves MaxJumps less one, here 1 - 1 = 0. Had the lowest int been let in as
        // MaxJumps, this subtraction would overflow.
        p.ResetMotion(true);
        EXPECT_EQ(p.JumpsRemaining, 0);
    }
    NDefFile file;
    // The lower limits differ by key: -1 is accepted for JumpsRemaining here but refused for
    // MaxJumps above, and bounces may go lower still. Spaces around a number do no harm.
    char const xml[] = "<Physics><EZNode MaxJumps=\" 1000 \" JumpsRemaining=\"-1\" BouncesRemaining=\"-7\"/></Physics>";
    file.LoadXMLFromText(xml, static_cast<int>(sizeof(xml) - 1));
    NPhysicsComponent p;
    p.ReadDefinition(file.children[0], false);
    EXPECT_EQ(p.MaxJumps, 1000) << "the ends of the ranges are read";
    EXPECT_EQ(p.JumpsRemaining, -1);
    EXPECT_EQ(p.BouncesRemaining, -7);
}

}  // namespace

namespace {

TEST(SpatialSave, ValuesThatAreNotNumbersAreRefusedOneByOne) {
    NSpatialComponent s;
    // A position other than the default, so that a refused value shows as (1, 2, 3) kept whole.
    // One bad number refuses the entire vector; the two zeros after "nan" must not be taken over.
    s.Game_Curr.Position = NVec3(1, 2, 3);
    NDefFileNode block;
    NDefFileNode& ez = block.GetChildForOutput(NSerialComponent::EZNodeName());
    ez.SetKeyValueText(NHashedString("Game_Curr.Position"), "nan 0 0");
    ez.SetKeyValueText(NHashedString("Game_Curr.Velocity"), "4 5 6");
    ez.SetKeyValueText(NHashedString("Game_Curr.Scale"), "inf 1 1");
    s.ReadDefinition(block, true);
    EXPECT_EQ(s.Game_Curr.Position, NVec3(1, 2, 3));
    // The velocity sits between two refused values and is still read, so one failure does not end
    // the read.
    EXPECT_EQ(s.Game_Curr.Velocity, NVec3(4, 5, 6));
    EXPECT_EQ(s.Game_Curr.Scale, NVec3(1, 1, 1));
}

}  // namespace
