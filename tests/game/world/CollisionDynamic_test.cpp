// The tile grid as a collision participant: the faces of cells against their neighbours, the corner
// hints, the growth by a box, the answers by surface, overlaps and held contacts.
#include "CollisionDynamic.h"

#include <gtest/gtest.h>

#include "NAIComponent.h"
#include "NCollisionBox.h"
#include "NCollisionPoint.h"
#include "NCollisionSphere.h"
#include "NEntity.h"
#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"
#include "World.h"
#include "WorldComponent.h"
#include "WorldTestSupport.h"

namespace {

// The fixture gives World plain functions as its links, and those functions read these
// namespace-scope pointers at the time of the call. A test can therefore change who the player is
// by assigning player, without setting the links again.
NEntity* worldEntity = nullptr;
NEntity* WorldEntityLink() { return worldEntity; }
NEntity* player = nullptr;
bool IsPlayerLink(NEntity* entity) { return entity == player; }

NVec3 P(NExpandedCollision const& face, int i) { return face.GetPoint(i); }

class TileGrid : public ::testing::Test {
protected:
    World world;

    // The links and the world entity are set up afresh for each test, while the room itself is
    // left to the test: Room must run before faces are asked for. currentRect covers the single
    // room (0, 0), the one Room fills.
    void SetUp() override {
        worldEntity = new NEntity(kEnforce);
        worldEntity->AddComponent<WorldComponent>();
        World::Links links;
        links.getWorldEntity = &WorldEntityLink;
        links.isPlayer = &IsPlayerLink;
        World::SetLinks(links);
        world.swatches.push(WorldTest::TypeSwatch());
        world.currentRect = RoomRect(0, 0, 1, 1);
    }
    // The links are set through a static call and would outlive the test, so they are cleared
    // before the entity they lead to is deleted.
    void TearDown() override {
        World::SetLinks(World::Links());
        delete worldEntity;
        worldEntity = nullptr;
        player = nullptr;
    }
    // The character at column x of row y becomes cell (x, y), 8 units a side with y growing
    // downwards. Column 3 of row 2 thus covers x 24..32 and y 16..24, which is how the expected
    // coordinates below are worked out.
    void Room(std::vector<std::string> const& rows) { WorldTest::RoomFromText(world, 0, 0, rows); }
    // The faces of a cell, as (surface type, start, end).
    std::vector<NExpandedCollision> Faces(int x, int y) {
        // The grid is built here on each call because it caches the cells it has built. The record
        // is copied into a vector before the grid goes out of scope.
        CollisionDynamic grid(&world);
        TileCellFaces const& record = grid.CellFaces(x, y);
        return std::vector<NExpandedCollision>(record.faces, record.faces + record.count);
    }
    // The order of the ends matters, since it tells which way a face looks: a top runs left to
    // right, an underside right to left, a left side upwards and a right side downwards. The same
    // segment with its ends swapped does not match.
    static bool Has(std::vector<NExpandedCollision> const& faces, int type, NVec3 a, NVec3 b) {
        for (NExpandedCollision const& f : faces) {
            if (f.surface == GetTileTypeName(type) && P(f, 0) == a && P(f, 1) == b) return true;
        }
        return false;
    }
};

TEST_F(TileGrid, NeighboursOfOneCodeShareNoFaceAndEachCodeFacesItsOwnSide) {
    Room({"", "", "  ##i"});
    auto const solid = Faces(3, 2);
    auto const ice = Faces(4, 2);
    EXPECT_FALSE(Has(solid, PM_XTT_Solid, NVec3(24, 16, 0), NVec3(24, 24, 0))) << "no face between two solid cells";
    EXPECT_TRUE(Has(solid, PM_XTT_Solid, NVec3(32, 16, 0), NVec3(32, 24, 0))) << "the solid cell's right side, against ice";
    EXPECT_TRUE(Has(ice, PM_XTT_Ice, NVec3(32, 24, 0), NVec3(32, 16, 0))) << "the ice cell's left side, against solid";
    // Only faces of the ice surface carry the friction; a face of another surface in the same cell
    // is passed over.
    for (NExpandedCollision const& f : ice) {
        if (f.surface != GetTileTypeName(PM_XTT_Ice)) continue;
        EXPECT_TRUE(f.frictionOverride);
        EXPECT_EQ(f.friction, 1.5f);
    }
    for (NExpandedCollision const& f : solid) EXPECT_FALSE(f.frictionOverride);
    EXPECT_TRUE(Has(solid, PM_XTT_Solid, NVec3(24, 16, 0), NVec3(32, 16, 0))) << "its top, open above";
}

// Row 3 starts at y 24, so both faces lie at y 26. The exit belongs to the open cell above, which
// covers y 16..24, and so lies outside its own cell.
TEST_F(TileGrid, WaterHasItsTopInsideAndOpenSpaceAboveItAWaterExitOutside) {
    Room({"", "", "", "~~~"});
    auto const water = Faces(1, 3);
    auto const air = Faces(1, 2);
    EXPECT_TRUE(Has(water, PM_XTT_Water, NVec3(8, 26, 0), NVec3(16, 26, 0))) << "two pixels below the surface, facing up";
    EXPECT_TRUE(Has(air, PM_XTT_Water_Exit, NVec3(16, 26, 0), NVec3(8, 26, 0))) << "on the same line, facing down";
    EXPECT_EQ(air.size(), 1u) << "open space has no other face";
}

TEST_F(TileGrid, LedgesHaveOnlyATopExceptWhereTheyMeetWater) {
    Room({"", "", " = ", "", "~=~"});
    auto const lone = Faces(1, 2);
    ASSERT_EQ(lone.size(), 1u);
    EXPECT_TRUE(Has(lone, PM_XTT_Ledge, NVec3(8, 16, 0), NVec3(16, 16, 0)));
    // The ledge covers x 8..16 with water on both sides, so its exits stand at x 6 and x 18,
    // inside the neighbouring water cells. Its top stays at y 32, without an offset.
    auto const wet = Faces(1, 4);
    EXPECT_TRUE(Has(wet, PM_XTT_Water_Exit, NVec3(6, 40, 0), NVec3(6, 32, 0))) << "the left side, facing water, two pixels out";
    EXPECT_TRUE(Has(wet, PM_XTT_Water_Exit, NVec3(18, 32, 0), NVec3(18, 40, 0)));
    EXPECT_TRUE(Has(wet, PM_XTT_Ledge, NVec3(8, 32, 0), NVec3(16, 32, 0)));
}

TEST_F(TileGrid, KillCellsFaceOnlyTheirAxisTwoPixelsInside) {
    Room({"", " v  k"});
    auto const v = Faces(1, 1);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_TRUE(Has(v, PM_XTT_VKill, NVec3(8, 10, 0), NVec3(16, 10, 0)));
    EXPECT_TRUE(Has(v, PM_XTT_VKill, NVec3(16, 14, 0), NVec3(8, 14, 0)));
    auto const h = Faces(4, 1);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_TRUE(Has(h, PM_XTT_HKill, NVec3(34, 16, 0), NVec3(34, 8, 0)));
    EXPECT_TRUE(Has(h, PM_XTT_HKill, NVec3(38, 8, 0), NVec3(38, 16, 0)));
}

// Each hint edge looks towards the platform, so it meets a body walking off that end: at the right
// end it runs upwards like a left side, at the left end downwards like a right side. The ladder's
// floor at y 48 is there although the cell above is ladder too, level with the tops of the solid
// cells beside it.
TEST_F(TileGrid, PlatformEndsGetAHintEdgeAndLadderShaftsAFloorAcrossThem) {
    Room({"", "", "", "  ###  ", "", "   H", "  #H#"});
    // Above the platform's right end (cell (4, 3)) the cell (5, 2) carries an upright segment on its left.
    EXPECT_TRUE(Has(Faces(5, 2), PM_XTT_HintEdge, NVec3(40, 24, 0), NVec3(40, 16, 0)));
    EXPECT_TRUE(Has(Faces(1, 2), PM_XTT_HintEdge, NVec3(16, 16, 0), NVec3(16, 24, 0))) << "and above the left end";
    EXPECT_TRUE(Has(Faces(3, 6), PM_XTT_Ladder, NVec3(24, 48, 0), NVec3(32, 48, 0))) << "the ladder passing the floor";
}

TEST_F(TileGrid, ABoxGrowsEachFaceByItsHalfExtents) {
    Room({"", "", "", "###"});
    CollisionDynamic grid(&world);
    NCollisionBox box(NVec3(4, 6, 0), NVec3());
    NUtilVector<NCollisionResult> none;
    NUtilVector<NExpandedCollision> out;
    // The bounds lie wholly in cell (1, 2), above the row of stone. The face of cell (1, 3) is
    // found only because the search reaches beyond the bounds given.
    ASSERT_TRUE(grid.BuildExpandedCollisions(none, out, &box, &box, NAABB(NVec3(9, 20, 0), NVec3(11, 22, 0))));
    bool found = false;
    for (uint32_t i = 0; i < out.count; ++i) {
        // The top of cell (1, 3): (8, 24)-(16, 24) grown to (4, 18)-(20, 18).
        if (P(out[i], 0) == NVec3(4, 18, 0) && P(out[i], 1) == NVec3(20, 18, 0)) found = true;
    }
    EXPECT_TRUE(found);
}

TEST_F(TileGrid, AnswersFollowTheSurfaceAndWhoIsAsking) {
    Room({"", "^^"});
    CollisionDynamic grid(&world);
    NCollisionResult spike;
    spike.element.surface = GetTileTypeName(PM_XTT_Deadly);
    NEntity enemy, hero;
    NSpatialComponent* const enemyPlace = enemy.AddComponent<NSpatialComponent>();
    NSpatialComponent* const heroPlace = hero.AddComponent<NSpatialComponent>();
    // The grid learns who is asking through the box's controller, a component of the entity. The
    // box left without one stands for nobody and gets no ping.
    NCollisionBox enemyBox, heroBox, loose;
    enemyBox.SetController(enemyPlace);
    heroBox.SetController(heroPlace);
    player = &hero;
    EXPECT_TRUE(grid.PingsOther(&enemyBox, &spike));
    EXPECT_TRUE(grid.BlocksOther(&enemyBox, &spike));
    EXPECT_FALSE(grid.BlocksOther(&heroBox, &spike)) << "the player is hurt, not stopped";
    EXPECT_FALSE(grid.PingsOther(&loose, &spike)) << "no controller";
    // For the player on spikes the two questions differ: BlocksOther says no for the contact,
    // BlocksOtherResult says yes. Without a contact, BlocksOther says yes.
    EXPECT_TRUE(grid.BlocksOtherResult(&heroBox, spike));
    EXPECT_TRUE(grid.BlocksOther(&heroBox, nullptr));
    // Solid rock is what nothing may stand inside: a crumbling tile blocks but falls away, a ledge only
    // carries from above.
    struct Case {
        // Spikes are not in the table because their answer depends on who asks. The hero has
        // neither AI nor physics, so the hint surfaces do not hold it here, though they hold the
        // enemy further down.
        int type;
        bool pings, blocks, solid;
    } const cases[] = {{PM_XTT_Solid, true, true, true},        {PM_XTT_VoidSolid, true, true, true}, {PM_XTT_Ice, true, true, true},
                       {PM_XTT_Hard, true, true, true},         {PM_XTT_Crumbling, true, true, false}, {PM_XTT_Water, true, false, false},
                       {PM_XTT_Water_Exit, true, false, false}, {PM_XTT_VKill, true, false, false},    {PM_XTT_None, false, false, false},
                       {PM_XTT_Quantum, false, false, false},   {PM_XTT_Ledge, true, true, false},     {PM_XTT_HintEdge, false, false, false},
                       {PM_XTT_HintWall, false, false, false}};
    for (Case const& k : cases) {
        NCollisionResult contact;
        contact.element.surface = GetTileTypeName(k.type);
        EXPECT_EQ(grid.PingsOther(&heroBox, &contact), k.pings) << k.type;
        EXPECT_EQ(grid.BlocksOther(&heroBox, &contact), k.blocks) << k.type;
        // Not blocking is not enough to be retested: a kill face pings without blocking as well,
        // yet only the two water surfaces are retested.
        EXPECT_EQ(grid.RetestNonBlocking(contact), k.type == PM_XTT_Water || k.type == PM_XTT_Water_Exit) << k.type;
        EXPECT_EQ(CollisionDynamic::IsSolidTileType(k.type), k.solid) << k.type;
    }
    // A walking enemy (AI and physics) is held by hint edges while grounded, and by hint walls.
    enemy.AddComponent<NAIComponent>();
    NPhysicsComponent* const physics = enemy.AddComponent<NPhysicsComponent>();
    NCollisionResult hint;
    hint.element.surface = GetTileTypeName(PM_XTT_HintEdge);
    physics->bGrounded = physics->bOldGrounded = false;
    EXPECT_FALSE(grid.BlocksOther(&enemyBox, &hint)) << "in the air";
    // bGrounded is still false here, so having been grounded before is enough for the edge to hold
    // the enemy.
    physics->bOldGrounded = true;
    EXPECT_TRUE(grid.BlocksOther(&enemyBox, &hint));
    hint.element.surface = GetTileTypeName(PM_XTT_HintWall);
    EXPECT_TRUE(grid.BlocksOther(&enemyBox, &hint));
    // Ledges let a body jumping down through them pass.
    NCollisionResult ledge;
    ledge.element.surface = GetTileTypeName(PM_XTT_Ledge);
    // Time left on the down jump is what opens the ledge; the table above shows a ledge blocking a
    // body without it.
    physics->DownJumpTime = 0.2f;
    EXPECT_FALSE(grid.BlocksOther(&enemyBox, &ledge));
    // The hero is a local of this test, so the pointer is cleared before it goes out of scope.
    player = nullptr;
}

TEST_F(TileGrid, OnlyBoxesOverlapAndThePenetrationRunsFromTouchingToThrough) {
    Room({"", "", "", "", "", "", "", "", "", "", "   #"});  // the top of cell (3, 10) at y 80
    CollisionDynamic grid(&world);
    NUtilVector<NCollisionResult> results;
    NCollisionPoint point;
    NCollisionSphere sphere;
    EXPECT_FALSE(grid.TestOverlapAt(&point, NVec3(28, 80, 0), &point, results));
    EXPECT_FALSE(grid.TestOverlapAt(&sphere, NVec3(28, 80, 0), &sphere, results));
    EXPECT_EQ(results.count, 0u);
    NCollisionBox box(NVec3(2, 4, 0), NVec3());
    // Gives the penetration reported for the cell's top, or -1 when that face is not among the
    // results, so that a missing face cannot pass for a touch of 0. The face is looked for at y
    // 80, its own height, not grown by the box.
    auto const topPenetration = [&](float y) {
        results.setSize(0);
        grid.TestOverlapAt(&box, NVec3(28, y, 0), &box, results);
        for (uint32_t i = 0; i < results.count; ++i) {
            NVec3 const a = results[i].element.GetPoint(0), b = results[i].element.GetPoint(1);
            if (a.y == 80.0f && b.y == 80.0f && b.x > a.x) return results[i].penetration;
        }
        return -1.0f;
    };
    // The box is 8 high, and the penetration is the share of it below the line: with its centre at
    // 80 its bottom is at 84, so 4 / 8 gives 0.5.
    EXPECT_FLOAT_EQ(topPenetration(76.0f), 0.0f) << "resting on it";
    EXPECT_FLOAT_EQ(topPenetration(80.0f), 0.5f);
    EXPECT_FLOAT_EQ(topPenetration(84.0f), 1.0f) << "its whole height below the line";
    EXPECT_EQ(results[0].other.GetObject(), &grid);
}

TEST_F(TileGrid, CellsAreBuiltOnceAndAHeldWaterContactIsNotOfferedAgain) {
    Room({"", "", "", "~~~"});
    CollisionDynamic grid(&world);
    NCollisionPoint point;
    NUtilVector<NCollisionResult> held;
    NUtilVector<NExpandedCollision> out;
    // An empty box on the line between rows 2 and 3, above the middle of cell (1, 3).
    NAABB const around(NVec3(12, 24, 0), NVec3(12, 24, 0));
    grid.BuildExpandedCollisions(held, out, &point, &point, around);
    uint32_t const all = out.count;
    NExpandedCollision waterTop;
    for (uint32_t i = 0; i < out.count; ++i) {
        // The top of the middle water cell (1, 3), two pixels below its surface.
        if (out[i].surface == GetTileTypeName(PM_XTT_Water) && P(out[i], 0) == NVec3(8, 26, 0) && P(out[i], 1) == NVec3(16, 26, 0)) waterTop = out[i];
    }
    // Stops the test if the search above found nothing, since waterTop would then still be a
    // default face and the later comparisons would mean nothing.
    ASSERT_EQ(waterTop.surface, GetTileTypeName(PM_XTT_Water));
    NCollisionResult contact;
    // The held contact names both the grid and the exact face, and only that face is left out of
    // the next build.
    contact.other = grid.GetHandle();
    contact.element = waterTop;
    held.push(contact);
    out.setSize(0);
    grid.BuildExpandedCollisions(held, out, &point, &point, around);
    EXPECT_EQ(out.count, all - 1) << "the other faces stay";
    for (uint32_t i = 0; i < out.count; ++i) EXPECT_FALSE(out[i] == waterTop);
    // The cache keeps what it built: the old participant does not see a removed tile, a new one does.
    world.GetRoom(0, 0).Tile(1, 1, 3) = WorldTest::TypeTile(PM_XTT_None);
    // Nothing is passed as held, so if the face is missing the cause is the tile and not the held
    // contact.
    auto const offersMiddleWater = [&](CollisionDynamic& g) {
        NUtilVector<NCollisionResult> nothingHeld;
        NUtilVector<NExpandedCollision> faces;
        g.BuildExpandedCollisions(nothingHeld, faces, &point, &point, around);
        for (uint32_t i = 0; i < faces.count; ++i) {
            if (faces[i] == waterTop) return true;
        }
        return false;
    };
    EXPECT_TRUE(offersMiddleWater(grid));
    CollisionDynamic fresh(&world);
    EXPECT_FALSE(offersMiddleWater(fresh));
}

TEST_F(TileGrid, BoundsThatAreNotNumbersOfferNothing) {
    Room({"###"});
    CollisionDynamic grid(&world);
    NCollisionPoint point;
    NUtilVector<NCollisionResult> none;
    NUtilVector<NExpandedCollision> out;
    float const nan = std::numeric_limits<float>::quiet_NaN();
    // The call answers true even when it offers no faces, so the count has to be checked as well.
    EXPECT_TRUE(grid.BuildExpandedCollisions(none, out, &point, &point, NAABB(NVec3(nan, 0, 0), NVec3(8, 8, 0))));
    // This bound is a number, but far too large for an int, so no cell index could be made from
    // it.
    EXPECT_TRUE(grid.BuildExpandedCollisions(none, out, &point, &point, NAABB(NVec3(-1e30f, 0, 0), NVec3(8, 8, 0))));
    EXPECT_EQ(out.count, 0u);
    // The local bounds do not follow the room, which has only three solid cells, 24 units across.
    EXPECT_EQ(grid.GetLocalBounds().max.x, 10000.0f);
}

}  // namespace
