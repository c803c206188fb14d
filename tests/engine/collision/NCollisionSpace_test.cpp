// Swept moves and overlap tests through the collision space: contacts stop the margin short of the
// surface, responses (stop, slide, redirect, bounce, penetrate) shape the rest of the move, the pair
// filter keeps out what must not meet, and a sweep always ends, whatever the shapes answer or the
// positions hold.

#include "NCollisionSpace.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "CollisionTestSupport.h"
#include "NCollisionBox.h"
#include "NCollisionComponent.h"
#include "NCollisionPoint.h"
#include "NComponent.h"
#include "NEntity.h"
#include "NFixedStepClock.h"
#include "NSpatialComponent.h"

namespace {

uint64_t const kMaskAll = ~0ull;
uint64_t const kNoFlags = 0;

// A moving point with its controller, and a blocking box of half extents (4, 4) centred at (10, 0).
struct BoxScene {
    TestController moverAt;
    NCollisionPoint mover;
    TestController boxAt{NVec3(10, 0, 0)};
    NCollisionBox box{NVec3(4, 4, 0), NVec3()};

    BoxScene() {
        mover.SetController(&moverAt);
        box.SetController(&boxAt);
        MakeBlocking(box);
    }
    bool Sweep(NUtilVector<NCollisionResult>& results, NVec3 const& from, NVec3 const& to, uint64_t flags = 0, uint64_t mask = kMaskAll) {
        moverAt.position = from;
        return NCollisionSpace::GetInstance()->Sweep(results, &mover, from, to, &flags, &mask);
    }
};

void ExpectPoint(NVec3 const& actual, float x, float y) {
    EXPECT_NEAR(actual.x, x, 1e-4f);
    EXPECT_NEAR(actual.y, y, 1e-4f);
}

TEST(CollisionSpaceSweep, StopsTheMarginShortOfABlockingBox) {
    BoxScene scene;
    NUtilVector<NCollisionResult> results;
    EXPECT_FALSE(scene.Sweep(results, NVec3(0, 0, 0), NVec3(20, 0, 0)));
    ASSERT_EQ(results.count, 2u);
    EXPECT_EQ(results[0].other.GetObject(), &scene.box);
    EXPECT_NEAR(results[0].fraction, 0.29925f, 1e-6f);
    ExpectPoint(results[0].point, 5.985f, 0);
    EXPECT_EQ(results[0].normal, NVec3(-1, 0, 0));
    EXPECT_EQ(results[0].responseNormal, NVec3(-1, 0, 0));
    EXPECT_EQ(results[1].other.GetObject(), nullptr);
    ExpectPoint(results[1].point, 5.985f, 0);
    EXPECT_EQ(scene.moverAt.adjustContactCalls, 1);
}

TEST(CollisionSpaceSweep, ANonBlockingBoxIsReportedOnceAndTheMoveGoesOn) {
    BoxScene scene;
    scene.box.blockList.functions.free();
    scene.box.respondList.functions.free();
    MakeTouchOnly(scene.box);
    NUtilVector<NCollisionResult> results;
    EXPECT_FALSE(scene.Sweep(results, NVec3(0, 0, 0), NVec3(20, 0, 0)));
    ASSERT_EQ(results.count, 2u);
    EXPECT_EQ(results[0].other.GetObject(), &scene.box);
    ExpectPoint(results[1].point, 20, 0);
}

TEST(CollisionSpaceSweep, LeavingABoxFromInsideMeetsNothing) {
    BoxScene scene;
    NUtilVector<NCollisionResult> results;
    EXPECT_TRUE(scene.Sweep(results, NVec3(10, 0, 0), NVec3(30, 0, 0)));
    ASSERT_EQ(results.count, 1u);
    ExpectPoint(results[0].point, 30, 0);
}

TEST(CollisionSpaceSweep, AMoveOfNoLengthMeetsNothingEvenAgainstASurface) {
    BoxScene scene;
    NUtilVector<NCollisionResult> results;
    EXPECT_TRUE(scene.Sweep(results, NVec3(5.985f, 0, 0), NVec3(5.985f, 0, 0)));
    ASSERT_EQ(results.count, 1u);
    ExpectPoint(results[0].point, 5.985f, 0);
}

TEST(CollisionSpaceSweep, SlideRunsAlongTheSurfaceUnlessContactsStopTheMove) {
    BoxScene scene;
    NUtilVector<NCollisionResult> results;
    scene.Sweep(results, NVec3(0, 0, 0), NVec3(20, 10, 0));
    ASSERT_EQ(results.count, 2u);
    ExpectPoint(results[0].point, 5.985f, 2.9925f);
    ExpectPoint(results[1].point, 5.985f, 10);  // the rest of the move, along the side

    results.count = 0;
    scene.Sweep(results, NVec3(0, 0, 0), NVec3(20, 10, 0), NCollisionSpace::kFlagStopAtContacts);
    ASSERT_EQ(results.count, 2u);
    ExpectPoint(results[1].point, 5.985f, 2.9925f);

    results.count = 0;
    scene.mover.SetCollisionResponseType(kCollisionResponseStop);
    scene.Sweep(results, NVec3(0, 0, 0), NVec3(20, 10, 0));
    ExpectPoint(results[results.count - 1].point, 5.985f, 2.9925f);
}

TEST(CollisionSpaceSweep, RedirectKeepsTheFullLengthWhereTheControllerAsks) {
    NVec3 const savedUp = WorldUpVector;
    WorldUpVector = NVec3(0, -1, 0);
    BoxScene scene;
    scene.mover.SetCollisionResponseType(kCollisionResponseRedirect);
    scene.moverAt.verticalScalar = 1.0f;  // the surface runs along up here: keep the full length
    NUtilVector<NCollisionResult> results;
    scene.Sweep(results, NVec3(0, 0, 0), NVec3(20, 10, 0));
    WorldUpVector = savedUp;
    ASSERT_EQ(results.count, 2u);
    float const rest = NVec3(20 - 5.985f, 10 - 2.9925f, 0).Length();
    ExpectPoint(results[1].point, 5.985f, 2.9925f + rest);
}

TEST(CollisionSpaceSweep, BounceMirrorsTheRestOfTheMove) {
    SegmentWall wall;
    wall.Add(NVec3(-20, 5, 0), NVec3(20, 5, 0));  // normal (0, -1, 0)
    TestController at;
    NCollisionPoint mover;
    mover.SetController(&at);
    mover.SetCollisionResponseType(kCollisionResponseBounce);
    NUtilVector<NCollisionResult> results;
    EXPECT_FALSE(NCollisionSpace::GetInstance()->Sweep(results, &mover, NVec3(0, 0, 0), NVec3(10, 10, 0), &kNoFlags, &kMaskAll));
    ASSERT_EQ(results.count, 2u);
    EXPECT_NEAR(results[0].fraction, 0.4985f, 1e-6f);
    ExpectPoint(results[0].point, 4.985f, 4.985f);
    ExpectPoint(results[1].point, 10, -0.03f);
}

TEST(CollisionSpaceSweep, PenetrateEndsWhereTheMoveWasGoing) {
    BoxScene scene;
    scene.mover.SetCollisionResponseType(kCollisionResponsePenetrate);
    NUtilVector<NCollisionResult> results;
    scene.Sweep(results, NVec3(0, 0, 0), NVec3(20, 0, 0));
    ASSERT_EQ(results.count, 2u);
    ExpectPoint(results[1].point, 20, 0);
}

TEST(CollisionSpaceSweep, TheFifthBlockingContactEndsTheSweepThere) {
    // A corridor between y = -5 and y = 5 and a bouncing point that would cross it many times.
    SegmentWall walls;
    walls.Add(NVec3(-1000, 5, 0), NVec3(1000, 5, 0));    // normal -y
    walls.Add(NVec3(1000, -5, 0), NVec3(-1000, -5, 0));  // normal +y
    TestController at;
    NCollisionPoint mover;
    mover.SetController(&at);
    mover.SetCollisionResponseType(kCollisionResponseBounce);
    NUtilVector<NCollisionResult> results;
    NCollisionSpace::GetInstance()->Sweep(results, &mover, NVec3(0, 0, 0), NVec3(200, 200, 0), &kNoFlags, &kMaskAll);
    ASSERT_EQ(results.count, 6u);
    for (uint32_t i = 0; i < 5; ++i) EXPECT_NEAR(std::fabs(results[i].point.y), 5 - 0.015f, 1e-3f) << i;
    ExpectPoint(results[5].point, results[4].point.x, results[4].point.y);
}

TEST(CollisionSpaceSweep, TheEarlierRegisteredOfTwoEqualContactsWins) {
    BoxScene scene;
    TestController twinAt(NVec3(10, 0, 0));
    NCollisionBox twin(NVec3(4, 4, 0), NVec3());
    twin.SetController(&twinAt);
    MakeBlocking(twin);
    NUtilVector<NCollisionResult> results;
    scene.Sweep(results, NVec3(0, 0, 0), NVec3(20, 0, 0));
    ASSERT_EQ(results.count, 2u);
    EXPECT_EQ(results[0].other.GetObject(), &scene.box);
}

TEST(CollisionSpaceSweep, OnlyTheTouchedPartysFilterAndEnabledFlagCount) {
    BoxScene scene;
    NUtilVector<NCollisionResult> results;
    EXPECT_TRUE(scene.Sweep(results, NVec3(0, 0, 0), NVec3(20, 0, 0), 0, 0)) << "a mask of 0 meets nothing";
    results.count = 0;
    scene.box.SetCollisionFilterType(0x4);
    EXPECT_TRUE(scene.Sweep(results, NVec3(0, 0, 0), NVec3(20, 0, 0), 0, 0x3));
    results.count = 0;
    EXPECT_FALSE(scene.Sweep(results, NVec3(0, 0, 0), NVec3(20, 0, 0), 0, 0x4));
    results.count = 0;
    scene.mover.SetCollision(false);
    scene.mover.SetCollisionFilterType(0);
    EXPECT_FALSE(scene.Sweep(results, NVec3(0, 0, 0), NVec3(20, 0, 0), 0, 0x4)) << "the mover's own flags play no part";
    results.count = 0;
    scene.box.SetCollision(false);
    EXPECT_TRUE(scene.Sweep(results, NVec3(0, 0, 0), NVec3(20, 0, 0), 0, 0x4));
}

TEST(CollisionSpaceSweep, AShapeWithoutAControllerIsNeverTouched) {
    BoxScene scene;
    scene.box.SetController(nullptr);
    scene.box.SetLocalOffset(NVec3(10, 0, 0));
    NUtilVector<NCollisionResult> results;
    EXPECT_TRUE(scene.Sweep(results, NVec3(0, 0, 0), NVec3(20, 0, 0)));
}

TEST(CollisionSpaceSweep, ResultsAreControllerPositionsWithoutTheLocalOffset) {
    BoxScene scene;
    scene.mover.SetLocalOffset(NVec3(1, 0, 0));
    NUtilVector<NCollisionResult> results;
    scene.Sweep(results, NVec3(0, 0, 0), NVec3(20, 0, 0));
    ASSERT_EQ(results.count, 2u);
    ExpectPoint(results[0].point, 4.985f, 0);
    ExpectPoint(results[1].point, 4.985f, 0);
}

TEST(CollisionSpaceSweep, AnEntityNeverMeetsItsOwnShapes) {
    NEntity self, stranger;
    NSpatialComponent* const mine = new NSpatialComponent();
    NSpatialComponent* const mineToo = new NSpatialComponent();
    NSpatialComponent* const theirs = new NSpatialComponent();
    self.components.insert(mine, NHashedString("Spatial A"));
    self.components.insert(mineToo, NHashedString("Spatial B"));
    stranger.components.insert(theirs, NSpatialComponent::StaticGetClassName());
    mine->SetOwner(&self);
    mineToo->SetOwner(&self);
    theirs->SetOwner(&stranger);

    BoxScene scene;
    scene.moverAt.owner = mine;
    scene.boxAt.owner = mineToo;
    NUtilVector<NCollisionResult> results;
    EXPECT_TRUE(scene.Sweep(results, NVec3(0, 0, 0), NVec3(20, 0, 0)));
    results.count = 0;
    scene.boxAt.owner = theirs;
    EXPECT_FALSE(scene.Sweep(results, NVec3(0, 0, 0), NVec3(20, 0, 0)));
}

TEST(CollisionSpaceSweep, BlockingOnlySkipsNonBlockersOfEntitiesWithCollision) {
    NEntity stranger;
    NSpatialComponent* const spatial = new NSpatialComponent();
    NCollisionComponent* const collision = new NCollisionComponent();
    stranger.components.insert(spatial, NSpatialComponent::StaticGetClassName());
    stranger.components.insert(collision, NCollisionComponent::StaticGetClassName());
    spatial->SetOwner(&stranger);
    collision->SetOwner(&stranger);

    BoxScene scene;
    scene.boxAt.owner = spatial;
    scene.box.blockList.functions.free();
    scene.box.respondList.functions.free();
    MakeTouchOnly(scene.box);
    NUtilVector<NCollisionResult> results;
    EXPECT_FALSE(scene.Sweep(results, NVec3(0, 0, 0), NVec3(20, 0, 0))) << "a touch without the flag";
    results.count = 0;
    EXPECT_TRUE(scene.Sweep(results, NVec3(0, 0, 0), NVec3(20, 0, 0), NCollisionSpace::kFlagBlockingOnly));
}

TEST(CollisionSpaceSweep, NonFinitePositionsNeverEnterTheSpace) {
    BoxScene scene;
    float const nan = std::numeric_limits<float>::quiet_NaN();
    float const inf = std::numeric_limits<float>::infinity();
    struct Case {
        NVec3 from, to;
    } const cases[] = {
        {NVec3(0, 0, 0), NVec3(nan, 0, 0)},
        {NVec3(0, 0, 0), NVec3(20, inf, 0)},
        {NVec3(0, 0, 0), NVec3(0, 0, -inf)},
        {NVec3(-3e38f, 0, 0), NVec3(3e38f, 0, 0)},  // each finite, the move is not
    };
    for (Case const& c : cases) {
        NUtilVector<NCollisionResult> results;
        EXPECT_FALSE(scene.Sweep(results, c.from, c.to));
        ASSERT_EQ(results.count, 1u);
        EXPECT_EQ(results[0].point, c.from) << "the mover stays where it was";
    }
    // A NaN start is refused too; what comes back is that same start, no new NaN.
    NUtilVector<NCollisionResult> results;
    EXPECT_FALSE(scene.Sweep(results, NVec3(nan, 0, 0), NVec3(20, 0, 0)));
    ASSERT_EQ(results.count, 1u);

    NUtilVector<NCollisionResult> overlaps;
    uint64_t const mask = kMaskAll;
    EXPECT_FALSE(NCollisionSpace::GetInstance()->OverlapTest(overlaps, &scene.mover, NVec3(10, nan, 0), &kNoFlags, &mask));
    EXPECT_EQ(overlaps.count, 0u);
}

TEST(CollisionSpaceSweep, AShapeWhoseControllerGoesNaNIsNotMet) {
    BoxScene scene;
    scene.boxAt.position = NVec3(std::numeric_limits<float>::quiet_NaN(), 0, 0);
    NUtilVector<NCollisionResult> results;
    EXPECT_TRUE(scene.Sweep(results, NVec3(0, 0, 0), NVec3(20, 0, 0)));
    ExpectPoint(results[0].point, 20, 0);
}

TEST(CollisionSpaceSweep, TileSurfacesTravelWithTheContactsAndHintsAreTouchedOnce) {
    // Row 0 of 8-unit tiles: empty, hint edge, empty, solid.
    TileCollisionStandIn tiles({"..", ".e.#"});
    TestController at;
    NCollisionPoint mover;
    mover.SetController(&at);
    NUtilVector<NCollisionResult> results;
    EXPECT_FALSE(NCollisionSpace::GetInstance()->Sweep(results, &mover, NVec3(0, 12, 0), NVec3(40, 12, 0), &kNoFlags, &kMaskAll));
    ASSERT_EQ(results.count, 3u);
    EXPECT_EQ(results[0].element.surface, NHashedString("PM_XTT_HintEdge"));
    ExpectPoint(results[0].point, 7.985f, 12);
    EXPECT_EQ(results[1].element.surface, NHashedString("PM_XTT_Solid"));
    ExpectPoint(results[1].point, 23.985f, 12);
    ExpectPoint(results[2].point, 23.985f, 12);

    NUtilVector<NCollisionResult> overlaps;
    EXPECT_TRUE(NCollisionSpace::GetInstance()->OverlapTest(overlaps, &mover, NVec3(28, 12, 0), &kNoFlags, &kMaskAll));
    ASSERT_EQ(overlaps.count, 1u);
    EXPECT_EQ(overlaps[0].element.surface, NHashedString("PM_XTT_Solid"));
}

TEST(CollisionSpaceSweep, EndsAtItsPassBoundWhenAShapeKeepsReportingTheSameTouch) {
    TileCollisionStandIn tiles({"..", ".e.#"});
    tiles.dropRepeats = false;  // asks for a retest and offers the same hint again: for ever
    TestController at;
    NCollisionPoint mover;
    mover.SetController(&at);
    NUtilVector<NCollisionResult> results;
    NCollisionSpace::GetInstance()->Sweep(results, &mover, NVec3(0, 12, 0), NVec3(40, 12, 0), &kNoFlags, &kMaskAll);
    ASSERT_EQ(results.count, static_cast<uint32_t>(NCollisionSpace::kMaxSweepPasses) + 1);
    ExpectPoint(results[results.count - 1].point, 7.985f, 12);  // never past what was tested
}

// Loses every contact it is told about, as if the touched shape were gone by the time it is resolved.
class ForgettingController : public TestController {
public:
    void AdjustContact(NCollisionResult& contact) override { contact.other = NHandle(); }
};

TEST(CollisionSpaceSweep, AContactWhoseShapeIsGoneNeitherBlocksNorEndlesslyRepeats) {
    BoxScene scene;
    ForgettingController forgetful;
    scene.mover.SetController(&forgetful);
    NUtilVector<NCollisionResult> results;
    uint64_t const flags = 0, mask = kMaskAll;
    // The lost record cannot keep the box from being found again, so only the pass bound ends this.
    NCollisionSpace::GetInstance()->Sweep(results, &scene.mover, NVec3(0, 0, 0), NVec3(20, 0, 0), &flags, &mask);
    ASSERT_EQ(results.count, static_cast<uint32_t>(NCollisionSpace::kMaxSweepPasses) + 1);
    for (uint32_t i = 0; i + 1 < results.count; ++i) {
        EXPECT_EQ(results[i].other.GetObject(), nullptr);
        ExpectPoint(results[i].point, 5.985f, 0);  // recorded where it was met; the move never changed
    }
    ExpectPoint(results[results.count - 1].point, 5.985f, 0);
}

TEST(CollisionSpaceOverlap, ListsEveryOverlapAndAnswersWhetherThereWasAny) {
    NCollisionSpace* const space = NCollisionSpace::GetInstance();
    TestController moverAt;
    NCollisionBox mover(NVec3(2, 2, 0), NVec3());
    mover.SetController(&moverAt);
    ASSERT_EQ(space->interfaces.count, 1u) << "another test left a shape behind";
    NUtilVector<NCollisionResult> results;
    EXPECT_FALSE(space->OverlapTest(results, &mover, NVec3(), &kNoFlags, &kMaskAll));
    EXPECT_EQ(results.count, 0u);

    TestController aAt(NVec3(5, 0, 0)), bAt(NVec3(-5, 0, 0)), cAt(NVec3(50, 0, 0));
    NCollisionBox a(NVec3(4, 4, 0), NVec3()), b(NVec3(3, 3, 0), NVec3()), c(NVec3(4, 4, 0), NVec3());
    a.SetController(&aAt);
    b.SetController(&bAt);
    c.SetController(&cAt);
    EXPECT_TRUE(space->OverlapTest(results, &mover, NVec3(), &kNoFlags, &kMaskAll));
    ASSERT_EQ(results.count, 2u);
    EXPECT_EQ(results[0].other.GetObject(), &a);
    EXPECT_EQ(results[1].other.GetObject(), &b);
    EXPECT_EQ(results[0].point, NVec3()) << "overlap points are not adjusted";
}

TEST(CollisionSpaceLifetime, AShapeOutlivingTheSpaceDoesNotBringItBack) {
    NCollisionPoint* const survivor = new NCollisionPoint();
    NCollisionSpace::DestroyInstance();
    EXPECT_EQ(NCollisionSpace::PeekInstance(), nullptr);
    delete survivor;
    EXPECT_EQ(NCollisionSpace::PeekInstance(), nullptr);
    NCollisionPoint later;  // the next shape makes a new, empty space
    ASSERT_NE(NCollisionSpace::PeekInstance(), nullptr);
    EXPECT_EQ(NCollisionSpace::PeekInstance()->interfaces.count, 1u);
}

}  // namespace

float gGridClock = 0.0f;
float GridClockTime() { return gGridClock; }

// The mover's sweep through the broad phase into found, checked record by record (the shape met, the
// point, the normal, the fraction and the element) against the same sweep over the whole list.
void SweepBesideTheWholeList(NCollisionInterface* mover, NVec3 const& from, NVec3 const& to, NUtilVector<NCollisionResult>& found) {
    NCollisionSpace* const space = NCollisionSpace::GetInstance();
    uint64_t const flags = 0;
    uint64_t const mask = kMaskAll;
    NUtilVector<NCollisionResult> reference;
    space->useBroadPhase = false;
    bool const referenceClear = space->Sweep(reference, mover, from, to, &flags, &mask);
    space->useBroadPhase = true;
    bool const foundClear = space->Sweep(found, mover, from, to, &flags, &mask);
    ASSERT_EQ(foundClear, referenceClear);
    ASSERT_EQ(found.count, reference.count);
    for (uint32_t i = 0; i < found.count; ++i) {
        ASSERT_EQ(found[i].other.GetObject(), reference[i].other.GetObject()) << "record " << i;
        ASSERT_EQ(found[i].point, reference[i].point) << "record " << i;
        ASSERT_EQ(found[i].normal, reference[i].normal) << "record " << i;
        ASSERT_EQ(found[i].fraction, reference[i].fraction) << "record " << i;
        ASSERT_TRUE(found[i].element == reference[i].element) << "record " << i;
    }
}

// The broad phase must hand out exactly what a walk over the whole list finds: a crowd of movers among
// hundreds of boxes, swept step after step (with the fixed-step clock running, so that the grid is filed
// once a step and movers by their reach), each sweep compared with the same sweep over the whole list.
TEST(CollisionSpaceBroadPhase, SweepsFindWhatTheWholeListFinds) {
    NCollisionSpace* const space = NCollisionSpace::GetInstance();
    NFixedStepClock::Set(NFixedStepClock{&GridClockTime, nullptr, nullptr});
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> across(0.0f, 400.0f), step(-6.0f, 6.0f), size(1.0f, 12.0f);
    std::vector<std::unique_ptr<TestController>> places;
    std::vector<std::unique_ptr<NCollisionBox>> boxes;
    auto add = [&](NVec3 const& at, NVec3 const& extents) {
        places.push_back(std::make_unique<TestController>(at));
        boxes.push_back(std::make_unique<NCollisionBox>(extents, NVec3()));
        boxes.back()->SetController(places.back().get());
        MakeBlocking(*boxes.back());
        return boxes.back().get();
    };
    for (int i = 0; i < 400; ++i) add(NVec3(across(rng), across(rng), 0), NVec3(size(rng), size(rng), 1));
    std::vector<NCollisionBox*> movers;
    for (int i = 0; i < 40; ++i) movers.push_back(add(NVec3(across(rng), across(rng), 0), NVec3(3, 6, 1)));
    // One shape far larger than the grid takes, met by every query.
    add(NVec3(200, 200, 0), NVec3(300, 2, 1));

    int contacts = 0;
    for (int s = 0; s < 60; ++s) {
        gGridClock += 1.0f / 60.0f;
        for (size_t m = 0; m < movers.size(); ++m) {
            TestController* const place = static_cast<TestController*>(movers[m]->GetController());
            NVec3 const from = place->position;
            NVec3 const to = from + NVec3(step(rng), step(rng), 0) * (m % 7 == 0 ? 10.0f : 1.0f);
            NUtilVector<NCollisionResult> found;
            SCOPED_TRACE(testing::Message() << "step " << s << " mover " << m);
            ASSERT_NO_FATAL_FAILURE(SweepBesideTheWholeList(movers[m], from, to, found));
            contacts += static_cast<int>(found.count) - 1;
            place->position = found[found.count - 1].point;
            if (s % 20 == 19 && m % 5 == 0) {
                place->position = NVec3(across(rng), across(rng), 0);  // a teleport, told to the space
                space->NotifyMoved(movers[m]);
            }
        }
    }
    EXPECT_GT(contacts, 100) << "the crowd really meets things";
    NFixedStepClock::Set(NFixedStepClock{nullptr, nullptr, nullptr});
}

namespace {

// The tile stand-in as the world's tiles declare themselves: the contacts only leave out hints already
// reported, so a sweep may keep what it traced of them.
class KeptTileStandIn : public TileCollisionStandIn {
public:
    using TileCollisionStandIn::TileCollisionStandIn;
    bool ContactsOnlyLeaveOutElements() const override { return true; }
    bool LeavesOutElement(NUtilVector<NCollisionResult> const& contacts, NExpandedCollision const& element) override {
        for (uint32_t i = 0; i < contacts.count; ++i) {
            if (contacts[i].other.GetObject() == this && contacts[i].element.surface == element.surface && contacts[i].element.value == element.value) return true;
        }
        return false;
    }
};

}  // namespace

// A crowd that touches: movers walk through a press of boxes that only report touches (many passes over
// one stretch of each move), between blocking boxes and two tile grids with hint edges (one that keeps
// its traced faces between passes, one that does not). Every sweep must give the records of a walk over
// the whole list, field by field and in the same order.
TEST(CollisionSpaceBroadPhase, ACrowdThatTouchesFindsWhatTheWholeListFinds) {
    NCollisionSpace* const space = NCollisionSpace::GetInstance();
    NFixedStepClock::Set(NFixedStepClock{&GridClockTime, nullptr, nullptr});
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> across(0.0f, 160.0f), step(-3.0f, 3.0f);
    std::vector<std::unique_ptr<TestController>> places;
    std::vector<std::unique_ptr<NCollisionBox>> boxes;
    auto add = [&](NVec3 const& at, NVec3 const& extents, bool blocking) {
        places.push_back(std::make_unique<TestController>(at));
        boxes.push_back(std::make_unique<NCollisionBox>(extents, NVec3()));
        boxes.back()->SetController(places.back().get());
        if (blocking) MakeBlocking(*boxes.back());
        else MakeTouchOnly(*boxes.back());
        return boxes.back().get();
    };
    for (int i = 0; i < 300; ++i) add(NVec3(across(rng), across(rng), 0), NVec3(5, 8, 1), false);
    for (int i = 0; i < 20; ++i) add(NVec3(across(rng), across(rng), 0), NVec3(6, 2, 1), true);
    std::vector<NCollisionBox*> movers;
    for (int i = 0; i < 30; ++i) movers.push_back(add(NVec3(across(rng), across(rng), 0), NVec3(5, 8, 1), false));
    KeptTileStandIn keptTiles({"....................", "....e.......e.......", "....................", "########....########"});
    TileCollisionStandIn tiles({"", "", "", "", "", "", "", "", "", "", "", "", "..........e.........", "....######..######.."});

    int touches = 0, blocks = 0;
    for (int s = 0; s < 40; ++s) {
        gGridClock += 1.0f / 60.0f;
        for (size_t m = 0; m < movers.size(); ++m) {
            TestController* const place = static_cast<TestController*>(movers[m]->GetController());
            NVec3 const from = place->position;
            NVec3 const to = from + NVec3(step(rng), step(rng), 0) * (m % 5 == 0 ? 8.0f : 1.0f);
            NUtilVector<NCollisionResult> found;
            SCOPED_TRACE(testing::Message() << "step " << s << " mover " << m);
            ASSERT_NO_FATAL_FAILURE(SweepBesideTheWholeList(movers[m], from, to, found));
            for (uint32_t i = 0; i < found.count; ++i) {
                NCollisionInterface* const other = Cast<NCollisionInterface>(found[i].other.GetObject());
                if (other != nullptr) ++(other->BlocksOtherResult(movers[m], found[i]) ? blocks : touches);
            }
            place->position = found[found.count - 1].point;
            space->NotifyMoved(movers[m]);
        }
    }
    EXPECT_GT(touches, 200) << "the movers really pass through the crowd";
    EXPECT_GT(blocks, 20) << "and really meet walls";
    NFixedStepClock::Set(NFixedStepClock{nullptr, nullptr, nullptr});
}

// Actors' bodies: boxes steered by spatial components, whose place the broad phase reads straight from
// the two. A press of touch-only bodies sits one to a grid cell; between the sweeps some are nudged
// within their cells by writing the position without telling the space, some are handed to another
// controller, and some carry a local offset (read through their functions). Every sweep must give the
// records of a walk over the whole list.
TEST(CollisionSpaceBroadPhase, BodiesSteeredBySpatialComponentsFindWhatTheWholeListFinds) {
    NCollisionSpace* const space = NCollisionSpace::GetInstance();
    NFixedStepClock::Set(NFixedStepClock{&GridClockTime, nullptr, nullptr});
    std::mt19937 rng(11);
    float const cell = NCollisionSpace::kCellSize;
    std::uniform_real_distribution<float> across(0.0f, 8.0f * cell), step(-3.0f, 3.0f), nudge(-3.0f, 3.0f);
    std::vector<std::unique_ptr<NSpatialComponent>> bodies;
    std::vector<std::unique_ptr<TestController>> others;
    std::vector<std::unique_ptr<NCollisionBox>> boxes;
    auto add = [&](NVec3 const& at, bool blocking) {
        bodies.push_back(std::make_unique<NSpatialComponent>());
        bodies.back()->Game_Curr.Position = at;
        boxes.push_back(std::make_unique<NCollisionBox>(NVec3(5, 8, 1), NVec3()));
        boxes.back()->SetController(bodies.back().get());
        if (blocking) MakeBlocking(*boxes.back());
        else MakeTouchOnly(*boxes.back());
        return boxes.back().get();
    };
    // Cell centres, two bodies to most cells: a nudge of 3 keeps each well inside the cells it was filed under.
    size_t const pressCount = 128;
    for (size_t i = 0; i < pressCount; ++i) add(NVec3((static_cast<float>(i % 8) + 0.5f) * cell, (static_cast<float>(i / 16) + 0.5f) * cell, 0), i % 9 == 0);
    for (size_t i = 0; i < pressCount; i += 5) boxes[i]->SetLocalOffset(NVec3(1, -1, 0));
    std::vector<NCollisionBox*> movers;
    for (int i = 0; i < 24; ++i) movers.push_back(add(NVec3(across(rng), across(rng), 0), false));

    int touches = 0;
    for (int s = 0; s < 40; ++s) {
        gGridClock += 1.0f / 60.0f;
        for (size_t m = 0; m < movers.size(); ++m) {
            NSpatialComponent* const body = static_cast<NSpatialComponent*>(movers[m]->GetController());
            NVec3 const from = body->Game_Curr.Position;
            NVec3 const to = from + NVec3(step(rng), step(rng), 0) * (m % 4 == 0 ? 6.0f : 1.0f);
            NUtilVector<NCollisionResult> found;
            SCOPED_TRACE(testing::Message() << "step " << s << " mover " << m);
            ASSERT_NO_FATAL_FAILURE(SweepBesideTheWholeList(movers[m], from, to, found));
            touches += static_cast<int>(found.count) - 1;
            body->Game_Curr.Position = found[found.count - 1].point;
            space->NotifyMoved(movers[m]);
            // Between two sweeps of the same step: moves and hand-overs the space is not told of.
            size_t const k = (static_cast<size_t>(s) * 31 + m * 7) % pressCount;
            if (NSpatialComponent* const pressed = Cast<NSpatialComponent>(boxes[k]->GetController()->GetCollisionOwner())) {
                NVec3 const home((static_cast<float>(k % 8) + 0.5f) * cell, (static_cast<float>(k / 16) + 0.5f) * cell, 0);
                pressed->Game_Curr.Position = home + NVec3(nudge(rng), nudge(rng), 0);
                if (m % 6 == 5) {
                    others.push_back(std::make_unique<TestController>(home));
                    boxes[k]->SetController(others.back().get());
                }
            }
        }
    }
    EXPECT_GT(touches, 100) << "the movers really pass through the press";
    NFixedStepClock::Set(NFixedStepClock{nullptr, nullptr, nullptr});
}
