// What every collision shape shares: its defaults, its registration in the collision space for exactly
// its lifetime, the callback lists that decide pinging and blocking, filter matching and bounds.

#include "NCollisionInstance.h"

#include <gtest/gtest.h>

#include "CollisionTestSupport.h"
#include "NCollisionBox.h"
#include "NCollisionPoint.h"
#include "NCollisionSpace.h"

namespace {

// Shared by both counting callbacks and never reset by them, so a test has to zero it just before
// the call it wants to measure.
int sCalls = 0;
// The comma operator bumps the counter first and then yields the constant, so a call is counted
// whichever answer is given.
bool CountedTrue(NCollisionInterface*, NCollisionInterface*) { return ++sCalls, true; }
bool CountedFalse(NCollisionInterface*, NCollisionInterface*) { return ++sCalls, false; }
bool ContactTrue(NCollisionInterface*, NCollisionInterface*, NCollisionResult const&) { return true; }
bool ContactFalse(NCollisionInterface*, NCollisionInterface*, NCollisionResult const&) { return false; }

TEST(CollisionInstance, StartsAsATracePrimitiveThatSlidesAndIsEnabled) {
    NCollisionPoint point;
    EXPECT_EQ(point.GetController(), nullptr);
    EXPECT_TRUE(point.IsTracePrimitive());
    EXPECT_EQ(point.GetCollisionResponseType(), kCollisionResponseSlide);
    EXPECT_EQ(point.GetDefaultCollisionResponseType(), kCollisionResponseSlide);
    EXPECT_EQ(point.GetCollisionFilterType(), 1u);
    EXPECT_TRUE(point.GetCollision());
    EXPECT_FALSE(point.GetPrimary());
    EXPECT_EQ(point.GetLocalOffset(), NVec3());
    TestController controller(NVec3(3, 4, 5));
    point.SetController(&controller);
    EXPECT_FALSE(point.IsTracePrimitive());
}

TEST(CollisionInstance, IsInTheSpaceExactlyWhileItExists) {
    NCollisionSpace* const space = NCollisionSpace::GetInstance();
    // Counts below are relative to this baseline, so shapes that are already registered do not
    // disturb the test.
    uint32_t const before = space->interfaces.count;
    // On the heap so that it can be destroyed in the middle of the test, while the two shapes
    // registered after it live on.
    NCollisionInterface* first = new NCollisionPoint();
    NCollisionBox second;
    NCollisionPoint third;
    ASSERT_EQ(space->interfaces.count, before + 3);
    space->RegisterInterface(&second);  // never twice
    EXPECT_EQ(space->interfaces.count, before + 3);
    delete first;
    ASSERT_EQ(space->interfaces.count, before + 2);
    // The first shape sat at index before, the second at before + 1 and the third at before + 2.
    // Removal has to close the gap by shifting; moving the last entry into the hole would put the
    // third shape here and change the order.
    EXPECT_EQ(space->interfaces[before], &second);  // the others keep their order
    EXPECT_EQ(space->interfaces[before + 1], &third);
}

TEST(CollisionInstance, SettingTheDefaultResponseSetsTheCurrentOneToo) {
    NCollisionPoint point;
    point.SetDefaultCollisionResponseType(kCollisionResponseBounce);
    EXPECT_EQ(point.GetDefaultCollisionResponseType(), kCollisionResponseBounce);
    EXPECT_EQ(point.GetCollisionResponseType(), kCollisionResponseBounce);
    // The coupling runs one way: changing the current response leaves the default at bounce.
    point.SetCollisionResponseType(kCollisionResponseStop);
    EXPECT_EQ(point.GetDefaultCollisionResponseType(), kCollisionResponseBounce);
}

TEST(CollisionInstance, AListAnswersWithItsLastFunction) {
    NCollisionPoint self, other;
    // True, false, true separates the possible rules: a list that needed every function to agree
    // would answer false, and one that stopped at the first answer would not reach a count of 3.
    self.blockList.functions.push(&CountedTrue);
    self.blockList.functions.push(&CountedFalse);
    self.blockList.functions.push(&CountedTrue);
    sCalls = 0;
    EXPECT_TRUE(self.IBlockOther(&self, &other));
    EXPECT_EQ(sCalls, 3);
    self.respondList.functions.push(&CountedTrue);
    // True then false must give false, which rules out a list where a single true is enough.
    self.respondList.functions.push(&CountedFalse);
    EXPECT_FALSE(self.IRespondTo(&self, &other));
    EXPECT_FALSE(self.IHitOther(&self, &other, NCollisionResult())) << "an empty list answers false";
}

TEST(CollisionInstance, PingingAndBlockingFollowTheirLists) {
    NCollisionPoint other;
    NCollisionResult const contact;
    {
        // Each scope makes a fresh box, so both cases start from empty callback lists.
        NCollisionBox box;
        EXPECT_FALSE(box.PingsOther(&other, nullptr));
        EXPECT_FALSE(box.BlocksOther(&other, nullptr));
        box.blockResultList.functions.push(&ContactTrue);
        EXPECT_FALSE(box.BlocksOtherResult(&other, contact)) << "an empty block list blocks nothing, whatever the contact list says";
    }
    {
        NCollisionBox box;
        box.blockList.functions.push(&AnswerTrue);
        EXPECT_TRUE(box.BlocksOther(&other, nullptr));
        // Emptiness counts differently in the two lists: without block functions nothing is
        // blocked, while the contact list can only veto a block that the block list already
        // granted.
        EXPECT_TRUE(box.BlocksOtherResult(&other, contact)) << "an empty contact list agrees";
        box.blockResultList.functions.push(&ContactFalse);
        EXPECT_FALSE(box.BlocksOtherResult(&other, contact));
        box.respondList.functions.push(&AnswerTrue);
        EXPECT_TRUE(box.PingsOther(&other, nullptr));
    }
}

TEST(CollisionInstance, MatchesAFilterOnlyWhenEnabledAndSharingABit) {
    NCollisionPoint point;
    point.SetCollisionFilterType(0x12);
    // The filter 0x12 has bits 1 and 4 set. 0x10 shares bit 4, while 0x01 shares nothing. The mask
    // is passed by address, and a null address matches nothing, just like a mask of 0.
    uint64_t const match = 0x10, miss = 0x01, none = 0;
    EXPECT_TRUE(point.MatchesFilter(nullptr, &match));
    EXPECT_FALSE(point.MatchesFilter(nullptr, &miss));
    EXPECT_FALSE(point.MatchesFilter(nullptr, &none));
    EXPECT_FALSE(point.MatchesFilter(nullptr, nullptr));
    point.SetCollision(false);
    EXPECT_FALSE(point.MatchesFilter(nullptr, &match));
}

TEST(CollisionInstance, WorldPositionAndBoundsAddOffsetMarginAndPath) {
    NCollisionBox box(NVec3(4, 2, 1), NVec3(1, 0, 0));
    EXPECT_EQ(box.GetWorldPosition(), NVec3(1, 0, 0)) << "without a controller the offset alone";
    TestController controller(NVec3(10, 20, 0));
    box.SetController(&controller);
    EXPECT_EQ(box.GetWorldPosition(), NVec3(11, 20, 0));

    // With no flags the bounds are the half extents around the origin: neither the local offset
    // nor the controller's position enters.
    NAABB const plain = box.GetBounds(0);
    EXPECT_EQ(plain.min, NVec3(-4, -2, -1));
    EXPECT_EQ(plain.max, NVec3(4, 2, 1));
    // The margin is 0.015 on each side, so x runs from -4 + 1 - 0.015 = -3.015 to 4 + 1 + 0.015 =
    // 5.015. The offset has no y part, which leaves 2 + 0.015 there.
    NAABB const both = box.GetBounds(NCollisionInterface::kBoundsWithMargin | NCollisionInterface::kBoundsWithLocalOffset);
    EXPECT_FLOAT_EQ(both.min.x, -3.015f);
    EXPECT_FLOAT_EQ(both.max.x, 5.015f);
    EXPECT_FLOAT_EQ(both.max.y, 2.015f);
    // Both arguments are positions, not a start and a displacement. The box spans x -4 to 4 and y
    // 3 to 7 at the start, x -14 to -6 and y -2 to 2 at the end, and the result encloses both.
    NAABB const swept = box.GetSweptBounds(NVec3(0, 5, 0), NVec3(-10, 0, 0), 0);
    EXPECT_EQ(swept.min, NVec3(-14, -2, -1));
    EXPECT_EQ(swept.max, NVec3(4, 7, 1));
}

}  // namespace
