// Crawlers in rooms of the world's tiles: round the outside of a block, round the inside of a room, back
// from a face they may not climb and from the room area's edges, off when no face is in reach and on again
// by the "anywhere" search; their four saved fields over a save and a rebuild. The crawler is stepped as the actor entity steps
// it: UpdateCrawl in the fixed-step tick, IntegrateCrawl in the post-tick.

#include <gtest/gtest.h>

#include <set>

#include "MoverTestSupport.h"
#include "NCollisionBox.h"
#include "NCollisionComponent.h"
#include "NCollisionSpace.h"
#include "NDeleteComponent.h"
#include "NPhysicsComponent.h"
#include "TileTypes.h"

namespace {

using namespace MoverTest;

constexpr float kTile = 8.0f;
constexpr float kHalf = 4.0f;  // the crawler's square box

class Crawlers : public TileRooms {
protected:
    // A crawler whose box centre is at (x, y), with the definition's extra keys on its "Crawl" block; its box
    // square unless half extents are given.
    NEntity* Crawler(float x, float y, std::string const& keys = "", std::string const& more = "", unsigned int guid = kNoGUID, char const* name = nullptr,
                     NVec3 half = NVec3(kHalf, kHalf, 0.0f)) {
        std::string const box = "<Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"" + std::to_string(half.x) +
                                "\" Y=\"" + std::to_string(half.y) + "\"/></Extents></Primitive></Collision>";
        return Build(At(x, y) + box + "<Physics/>" + more + "<Crawl " + keys + "/>", NHandle(), guid, name);
    }

    static CrawlComponent* Crawl(NEntity* e) { return e->GetComponent<CrawlComponent>(); }

    // One fixed step as the actor entity runs it for a crawler.
    void CrawlStep(NEntity* e) {
        Now() += kStep;
        Crawl(e)->UpdateCrawl(kStep);
        Crawl(e)->IntegrateCrawl(kStep);
    }
    // The sides taken, in order, over n steps (a repeat of the same side is not listed again).
    std::vector<int> Sides(NEntity* e, int n, float* farthest = nullptr, NVec3 centre = NVec3()) {
        std::vector<int> sides{Crawl(e)->MySide};
        for (int i = 0; i < n; ++i) {
            CrawlStep(e);
            if (Crawl(e)->MySide != sides.back()) sides.push_back(Crawl(e)->MySide);
            if (farthest != nullptr) {
                NVec3 const d = Position(e) - centre;
                *farthest = std::max(*farthest, std::max(std::fabs(d.x), std::fabs(d.y)));
            }
        }
        return sides;
    }
};

// A 2-tile block (16 x 16) in open space at tiles (10, 10)-(11, 11).
std::vector<std::string> Block() {
    std::vector<std::string> rows(26, std::string(32, '.'));
    rows[10][10] = rows[10][11] = rows[11][10] = rows[11][11] = '#';
    return rows;
}

TEST_F(Crawlers, ACrawlerCirclesABlockEndlesslyInItsSense) {
    Tiles(Block());
    struct Case {
        char const* keys;
        std::vector<int> lap;
    } const cases[] = {{"", {1, 2, 3, 4, 1, 2, 3, 4, 1}}, {"Direction=\"counterclockwise\"", {1, 4, 3, 2, 1, 4, 3, 2, 1}}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.keys);
        // On top of the block, just above its face.
        NEntity* const crawler = Crawler(88.0f, 80.0f - kHalf - 1.0f, c.keys);
        ASSERT_TRUE(Crawl(crawler)->bCrawling);
        EXPECT_NEAR(Position(crawler).y, 80.0f - kHalf, 0.05f);  // snapped onto the face
        EXPECT_TRUE(crawler->GetComponent<NPhysicsComponent>()->bSuppressPhysics);
        // A lap of the 16-pixel block is about (16 + 8) x 4 = 96 pixels, 3 s at 32 pixels a second.
        float farthest = 0.0f;
        std::vector<int> const sides = Sides(crawler, 60 * 6 + 30, &farthest, NVec3(88.0f, 88.0f, 0.0f));
        ASSERT_GE(sides.size(), c.lap.size());
        EXPECT_EQ(std::vector<int>(sides.begin(), sides.begin() + static_cast<long>(c.lap.size())), c.lap);
        EXPECT_TRUE(Crawl(crawler)->bCrawling);
        EXPECT_LT(farthest, 8.0f + kHalf + 1.0f);  // never more than its half size off the block
        NEntityFactory::DestroyEntity(crawler);
    }
}

TEST_F(Crawlers, ACrawlerClimbsTheInsideOfARoomAndTurnsBackFromAFaceItMayNotClimb) {
    // A closed box of tiles: floor row 12, ceiling row 4, walls at columns 4 and 14 (no-climb 'n' at 14 on request).
    auto room = [](char rightWall) {
        std::vector<std::string> rows(26, std::string(32, '.'));
        for (int x = 4; x <= 14; ++x) rows[4][x] = rows[12][x] = '#';
        for (int y = 4; y <= 12; ++y) {
            rows[y][4] = '#';
            rows[y][14] = rightWall;
        }
        rows[12][14] = rows[4][14] = '#';
        return rows;
    };
    Tiles(room('#'));
    NEntity* const climber = Crawler(80.0f, 96.0f - kHalf - 1.0f);
    std::vector<int> const sides = Sides(climber, 60 * 4);
    ASSERT_GE(sides.size(), 3u);
    EXPECT_EQ(sides[0], 1);
    EXPECT_EQ(sides[1], 4);  // up the wall it ran into
    EXPECT_EQ(sides[2], 3);  // then along the ceiling
    NEntityFactory::DestroyEntity(climber);

    Tiles(room('n'));
    NEntity* const walker = Crawler(80.0f, 96.0f - kHalf - 1.0f);
    std::vector<int> const back = Sides(walker, 60 * 2);
    EXPECT_EQ(back, std::vector<int>{1});  // back along the floor, never up the no-climb wall
    EXPECT_EQ(Crawl(walker)->MyDirection, 1);
    EXPECT_EQ(Velocity(walker).x, -32.0f);
    EXPECT_LT(Position(walker).x, 112.0f - kHalf - 16.0f);
    // Counterclockwise now, it climbs the solid wall at the other end as that wall's right-hand face.
    EXPECT_EQ(Sides(walker, 60 * 2), (std::vector<int>{1, 2}));
}

TEST_F(Crawlers, ACrawlerWithNoFaceInReachFallsAndTheAnywhereSearchKeepsTheFirstFaceFound) {
    std::vector<std::string> rows(26, std::string(32, '.'));
    for (int y = 0; y < 26; ++y) rows[y][4] = '#';  // a wall: its right face at x = 40
    Tiles(rows);
    NEntity* const crawler = Crawler(40.0f + kHalf + 6.0f, 100.0f);
    EXPECT_FALSE(Crawl(crawler)->bCrawling);
    EXPECT_EQ(Crawl(crawler)->MySide, 1);
    EXPECT_FALSE(crawler->GetComponent<NPhysicsComponent>()->bSuppressPhysics);
    Crawl(crawler)->StartCrawling(false, true);
    EXPECT_TRUE(Crawl(crawler)->bCrawling);
    EXPECT_EQ(Crawl(crawler)->MySide, 2);  // the wall lies toward -x: its right-hand face
    EXPECT_NEAR(Position(crawler).x, 40.0f + kHalf, 0.05f);
    EXPECT_TRUE(crawler->GetComponent<NPhysicsComponent>()->bSuppressPhysics);
    EXPECT_TRUE(Crawl(crawler)->bSuppressInnerTurnsThisTick);  // until its next update
    Crawl(crawler)->UpdateCrawl(kStep);
    EXPECT_FALSE(Crawl(crawler)->bSuppressInnerTurnsThisTick);
    EXPECT_EQ(Velocity(crawler).y, 32.0f);  // down the right-hand face, clockwise
    // Far from every face the search finds nothing and the crawler stays off, on side 1.
    NEntity* const lost = Crawler(200.0f, 100.0f);
    Crawl(lost)->StartCrawling(false, true);
    EXPECT_FALSE(Crawl(lost)->bCrawling);
    EXPECT_EQ(Crawl(lost)->MySide, 1);
}

// The room area a test sets: top, bottom, left, right.
float gArea[4] = {0.0f, 0.0f, 0.0f, 0.0f};
bool AreaLink(float bounds[4]) {
    for (int i = 0; i < 4; ++i) bounds[i] = gArea[i];
    return true;
}

// A floor from side to side, its top at y = 160, and a wall on it, its faces at x = 128 and 136.
std::vector<std::string> FloorAndWall() {
    std::vector<std::string> rows(26, std::string(32, '.'));
    rows[20] = std::string(32, '#');
    for (int y = 4; y < 20; ++y) rows[y][16] = '#';
    return rows;
}

// A floor from the left side that ends at x = 120, a tile short of a room area's edge at x = 128.
std::vector<std::string> FloorShortOfSide() {
    std::vector<std::string> rows(26, std::string(32, '.'));
    for (int x = 0; x < 15; ++x) rows[20][x] = '#';
    return rows;
}

// Rock as the Wilderness has it by the right side of a room area whose edge is at x = 200: under a ceiling
// (its underside at y = 104) a notch one tile square at tile (23, 13), closed by the wall at the area's
// edge (tile column 24) and floored by a ledge two tiles deep; past the edge, in the next room, more rock
// with its face at x = 208 over a gap a tile wide. A floor under it all at y = 176, a wall on the left.
std::vector<std::string> NotchBySide() {
    std::vector<std::string> rows(26, std::string(32, '.'));
    for (int x = 13; x < 32; ++x) rows[12][x] = rows[22][x] = '#';
    for (int y = 12; y <= 22; ++y) rows[y][13] = rows[y][24] = '#';
    for (int y = 13; y <= 21; ++y)
        for (int x = 26; x < 32; ++x) rows[y][x] = '#';
    for (int y = 13; y <= 15; ++y) rows[y][25] = '#';
    rows[14][23] = rows[15][23] = '#';
    return rows;
}

// The faces a crawler clings to go on past the room area's edges into the rooms beyond, where the camera,
// held to the area, never shows it: it turns back at an edge along the face it is on, or at a corner where
// its body would stand across the edge once round it. A body wider than tall turning in a notch by the
// area's side stays clinging to the notch's faces: stepped into the rock there, it found no face from
// inside, let go and fell through the rock. A crawler that has lost its hold is stopped at the area's
// sides, whatever turns its landings make, takes no hold it could keep only with its body across an
// edge, and is gone once it falls through the bottom.
TEST_F(Crawlers, ACrawlerTurnsBackAtTheEdgeOfTheRoomAreaAndNeverLeavesIt) {
    GameServices services = GetGameServices();
    services.getRoomAreaBounds = &AreaLink;
    SetGameServices(services);
    NVec3 const square(kHalf, kHalf, 0.0f), wide(6.0f, 3.0f, 0.0f);  // the Bramblecrawler's and the Grub's body
    struct Case {
        char const* name;
        std::vector<std::string> (*rock)();
        NVec3 start, half;
        char const* keys;
        float area[4];
        bool turnsBack;
    } const cases[] = {
        {"along the floor to the right side", &FloorAndWall, NVec3(180.0f, 160.0f - kHalf - 1.0f, 0.0f), square, "", {0.0f, 208.0f, 0.0f, 216.0f}, true},
        {"along the floor to the left side", &FloorAndWall, NVec3(60.0f, 160.0f - kHalf - 1.0f, 0.0f), square, "Direction=\"counterclockwise\"", {0.0f, 208.0f, 24.0f, 256.0f}, true},
        {"up the wall to the top", &FloorAndWall, NVec3(140.0f, 160.0f - kHalf - 1.0f, 0.0f), square, "Direction=\"counterclockwise\"", {80.0f, 208.0f, 0.0f, 256.0f}, true},
        {"down the wall to the bottom", &FloorAndWall, NVec3(124.0f, 100.0f, 0.0f), square, "Direction=\"counterclockwise\"", {0.0f, 120.0f, 0.0f, 256.0f}, true},
        {"a wide body under a ceiling into a notch by the side", &NotchBySide, NVec3(150.0f, 108.0f, 0.0f), wide, "Direction=\"counterclockwise\"", {0.0f, 208.0f, 0.0f, 200.0f}, false},
        {"a wide body along a floor ending a tile short of the side", &FloorShortOfSide, NVec3(90.0f, 160.0f - 4.0f, 0.0f), wide, "", {0.0f, 208.0f, 0.0f, 128.0f}, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Tiles(c.rock());
        for (int i = 0; i < 4; ++i) gArea[i] = c.area[i];
        NEntity* const crawler = Crawler(c.start.x, c.start.y, c.keys, "", kNoGUID, nullptr, c.half);
        if (!Crawl(crawler)->bCrawling) Crawl(crawler)->StartCrawling(false, true);
        ASSERT_TRUE(Crawl(crawler)->bCrawling);
        int const sense = Crawl(crawler)->MyDirection;
        bool turned = false;
        for (int k = 0; k < 60 * 6; ++k) {
            CrawlStep(crawler);
            NVec3 const p = Position(crawler);
            int const x = static_cast<int>(std::floor(p.x / kTile)), y = static_cast<int>(std::floor(p.y / kTile));
            char const* const fault = !(p.x - c.half.x >= gArea[2] - 0.01f && p.x + c.half.x <= gArea[3] + 0.01f && p.y - c.half.y >= gArea[0] - 0.01f &&
                                        p.y + c.half.y <= gArea[1] + 0.01f)
                                          ? "out of the area"
                                      : world.GetTileTypeAt(0, 0, x, y, world.currentRect) != PM_XTT_None ? "inside the rock"
                                      : !Crawl(crawler)->bCrawling                                          ? "let go"
                                                                                                            : nullptr;
            if (fault != nullptr) {
                ADD_FAILURE() << fault << " at (" << p.x << ", " << p.y << ") after " << k + 1 << " steps";
                break;
            }
            turned = turned || Crawl(crawler)->MyDirection != sense;
        }
        EXPECT_EQ(turned, c.turnsBack) << "turned back at the edge";
        NEntityFactory::DestroyEntity(crawler);
    }
    Tiles(FloorAndWall());

    // Off its face, falling as its physics moves it: stopped at the side, deleted once through the bottom.
    float const small[4] = {0.0f, 120.0f, 0.0f, 100.0f};
    for (int i = 0; i < 4; ++i) gArea[i] = small[i];
    NEntity* const falling = Crawler(90.0f, 100.0f, "", "<Delete/>");
    ASSERT_FALSE(Crawl(falling)->bCrawling);
    Spatial(falling)->Game_Prev.Position = NVec3(90.0f, 100.0f, 0.0f);
    Spatial(falling)->Game_Curr.Position = NVec3(99.0f, 110.0f, 0.0f);
    Spatial(falling)->Game_Curr.Velocity = NVec3(32.0f, 60.0f, 0.0f);
    Crawl(falling)->KeepFallInRoomArea();
    EXPECT_NEAR(Position(falling).x, 100.0f - kHalf - NCollisionSpace::kMargin, 1e-3f) << "the side stops it";
    EXPECT_EQ(Velocity(falling).x, 0.0f);
    EXPECT_FALSE(falling->GetComponent<NDeleteComponent>()->IsDead());
    Spatial(falling)->Game_Curr.Position.y = 121.0f;
    Crawl(falling)->KeepFallInRoomArea();
    EXPECT_TRUE(falling->GetComponent<NDeleteComponent>()->IsDead()) << "fallen out through the bottom";

    // Off its face on the floor by the side, the wall beyond the side 4 pixels past it: each landing's
    // contact turns it a side on (and steps its body round), until a side's face holds it. No step takes
    // its body across the side, and the wall beyond, which holds it only with its body across, is no face.
    float const bySide[4] = {0.0f, 208.0f, 0.0f, 124.0f};
    for (int i = 0; i < 4; ++i) gArea[i] = bySide[i];
    NEntity* const landing = Crawler(124.0f - 6.0f - NCollisionSpace::kMargin, 160.0f - 4.0f, "Direction=\"counterclockwise\"", "", kNoGUID, nullptr, NVec3(6.0f, 3.0f, 0.0f));
    ASSERT_TRUE(Crawl(landing)->bCrawling);
    Crawl(landing)->StopCrawling();
    NCollisionResult floor;
    floor.element.surface = GetTileTypeName(PM_XTT_Solid);
    for (int contact = 1; contact <= 4 && !Crawl(landing)->bCrawling; ++contact) {
        // Come down on the floor again, as its physics brings it.
        Spatial(landing)->Game_Curr.Position.y = 160.0f - 3.0f - NCollisionSpace::kMargin;
        Spatial(landing)->Game_Curr.Velocity = NVec3(0.0f, 60.0f, 0.0f);
        Crawl(landing)->OnCollision(floor);
        EXPECT_LE(Position(landing).x + 6.0f, 124.0f + 0.01f) << "across the side after landing " << contact << ", on side " << Crawl(landing)->MySide;
    }
    EXPECT_TRUE(Crawl(landing)->bCrawling) << "held by the floor at last";
    EXPECT_EQ(Crawl(landing)->MySide, 1);
    Spatial(landing)->Game_Curr.Position = NVec3(124.0f - 6.0f - NCollisionSpace::kMargin, 160.0f - 3.0f - NCollisionSpace::kMargin, 0.0f);
    Crawl(landing)->StopCrawling();
    Crawl(landing)->SetSide(4);
    EXPECT_FALSE(Crawl(landing)->bCrawling) << "held by the wall beyond the side at (" << Position(landing).x << ", " << Position(landing).y << ")";
}

// A wall on a floor (its faces at x = 128 and 136, the floor's top at y = 160) and a one-way ledge at the
// wall's foot: one jutting from a face, its top at y = 88, or one the wall stands on, reaching out past
// both faces.
std::vector<std::string> WallAndLedge(int ledgeFrom, int ledgeTo, int wallBottom) {
    std::vector<std::string> rows(26, std::string(32, '.'));
    rows[20] = std::string(32, '#');
    for (int y = 4; y <= wallBottom; ++y) rows[y][16] = '#';
    for (int x = ledgeFrom; x <= ledgeTo; ++x) rows[11][x] = '=';
    return rows;
}

// A crawler going down a wall's face meets the top of a one-way ledge at the wall's foot: the ledge stopped
// its move, but being no face it clings to, it made no turn there either, and it stood still on the face
// for good (a Hive Grub stood so for over 40 s). It keeps moving and keeps to the faces it clings to.
TEST_F(Crawlers, ACrawlerGoingDownAWallKeepsMovingPastAOneWayLedgeAtItsFoot) {
    NVec3 const grub(6.0f, 3.0f, 0.0f);
    struct Case {
        char const* name;
        int ledgeFrom, ledgeTo, wallBottom;
        NVec3 start;
        char const* keys;
    } const cases[] = {
        {"down the right face, a ledge jutting from it", 17, 19, 19, NVec3(136.0f + 6.0f, 60.0f, 0.0f), ""},
        {"down the left face, a ledge jutting from it", 13, 15, 19, NVec3(128.0f - 6.0f, 60.0f, 0.0f), "Direction=\"counterclockwise\""},
        {"down the right face of a wall standing on a ledge", 14, 19, 10, NVec3(136.0f + 6.0f, 60.0f, 0.0f), ""},
    };
    constexpr int kStillSteps = 30;  // half a second without moving a pixel is a stall
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Tiles(WallAndLedge(c.ledgeFrom, c.ledgeTo, c.wallBottom));
        NEntity* const crawler = Crawler(c.start.x, c.start.y, c.keys, "", kNoGUID, nullptr, grub);
        Crawl(crawler)->StartCrawling(false, true);  // onto the wall beside it
        ASSERT_TRUE(Crawl(crawler)->bCrawling);
        NCollisionInterface* const body = crawler->GetComponent<NCollisionComponent>()->GetPrimaryPrimitive();
        NVec3 spot = Position(crawler);
        int still = 0, longest = 0;
        for (int k = 0; k < 60 * 8; ++k) {
            CrawlStep(crawler);
            NVec3 const p = Position(crawler);
            if (std::fabs(p.x - spot.x) > 1.0f || std::fabs(p.y - spot.y) > 1.0f) {
                spot = p;
                still = 0;
            }
            longest = std::max(longest, ++still);
            // Clinging: its face lies within a pixel the way of its side.
            NVec3 const d = CrawlComponent::SurfaceDirection(Crawl(crawler)->MySide);
            NUtilVector<NCollisionResult> met;
            uint64_t const flags = 0, mask = CrawlComponent::kSurfaceMask;
            bool const clings = !NCollisionSpace::GetInstance()->Sweep(met, body, p, p + d, &flags, &mask) && met.count > 0 && (met[0].point - p).Length() < 1.0f;
            if (!Crawl(crawler)->bCrawling || !clings) {
                ADD_FAILURE() << (Crawl(crawler)->bCrawling ? "off its face" : "let go") << " at (" << p.x << ", " << p.y << ") on side " << Crawl(crawler)->MySide
                              << " after " << k + 1 << " steps";
                break;
            }
        }
        EXPECT_LT(longest, kStillSteps) << "stood still at (" << spot.x << ", " << spot.y << ") for " << longest << " steps";
        NEntityFactory::DestroyEntity(crawler);
    }
}

TEST_F(Crawlers, SidesWrapAndTheSideTableGivesTheFaceAndTheTravel) {
    struct Case {
        int side;
        NVec3 surface, clockwise;
    } const cases[] = {{1, NVec3(0, 1, 0), NVec3(1, 0, 0)},
                       {2, NVec3(-1, 0, 0), NVec3(0, 1, 0)},
                       {3, NVec3(0, -1, 0), NVec3(-1, 0, 0)},
                       {4, NVec3(1, 0, 0), NVec3(0, -1, 0)},
                       {7, NVec3(0, 1, 0), NVec3(1, 0, 0)}};  // anything else: down the world's up vector
    for (Case const& c : cases) {
        NVec3 const s = CrawlComponent::SurfaceDirection(c.side), t = CrawlComponent::TravelDirection(c.side, 0),
                    back = CrawlComponent::TravelDirection(c.side, 1);
        EXPECT_EQ(s.x, c.surface.x) << c.side;
        EXPECT_EQ(s.y, c.surface.y) << c.side;
        EXPECT_EQ(t.x, c.clockwise.x) << c.side;
        EXPECT_EQ(t.y, c.clockwise.y) << c.side;
        EXPECT_EQ(back.x, -c.clockwise.x) << c.side;
        EXPECT_EQ(back.y, -c.clockwise.y) << c.side;
    }
    NEntity* const loose = Build("<Crawl/>");  // no spatial: every turn ends detached
    CrawlComponent* const crawl = Crawl(loose);
    crawl->bCrawling = true;
    crawl->MySide = 1;
    crawl->MyDirection = 1;
    crawl->TurnOuterCorner();  // 1 - 1 wraps to 4
    EXPECT_FALSE(crawl->bCrawling);
    EXPECT_EQ(crawl->MySide, 1);  // stopping puts it back on side 1
    crawl->FinishTurn(5);
    EXPECT_EQ(crawl->MySide, 1);
    crawl->FinishTurn(0);
    EXPECT_EQ(crawl->MySide, 4);
}

TEST_F(Crawlers, AWideBoxMovesByTheDifferenceOfItsHalfSizesAtAnInnerTurn) {
    Tiles(Block());
    NEntity* const crawler = Build(At(60.0f, 40.0f) +
                                   "<Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"6\" Y=\"2\"/></Extents></Primitive></Collision><Crawl/>");
    CrawlComponent* const crawl = Crawl(crawler);
    crawl->bCrawling = true;
    crawl->MySide = 1;
    Spatial(crawler)->Game_Curr.Position = NVec3(60.0f, 40.0f, 0.0f);
    Spatial(crawler)->Game_Curr.Velocity = NVec3(32.0f, 0.0f, 0.0f);
    crawl->TurnInnerCorner();
    // u = (1, 0), e = (0, -1): by (u + e) x (6 - 2); the snap onto side 4 then finds no face here, so the
    // crawler lets go where it is.
    EXPECT_NEAR(Position(crawler).x, 64.0f, 1e-4f);
    EXPECT_NEAR(Position(crawler).y, 36.0f, 1e-4f);
    EXPECT_FALSE(crawl->bCrawling);
    EXPECT_EQ(crawl->MySide, 1);
    EXPECT_EQ(Velocity(crawler).x, 0.0f);  // the heading turned a quarter in the crawl sense
    EXPECT_EQ(Velocity(crawler).y, 32.0f);
}

TEST_F(Crawlers, ARestoredCrawlerKeepsItsFourFields) {
    Tiles(Block());
    NEntity* crawler = Crawler(80.0f - kHalf - 1.0f, 88.0f, "Direction=\"counterclockwise\"", "<GUID/>", 0x77u, "crawler.ndd");
    CrawlComponent* crawl = Crawl(crawler);
    crawl->SetSide(4);  // on the block's left face
    ASSERT_TRUE(crawl->bCrawling);
    NEntityFactory::DestroyEntity(crawler);
    crawler = Crawler(0.0f, 0.0f, "", "", 0x77u, "crawler.ndd");
    crawl = Crawl(crawler);
    EXPECT_TRUE(crawl->bCrawling);
    EXPECT_EQ(crawl->MySide, 4);
    EXPECT_EQ(crawl->MyDirection, 1);
    EXPECT_NEAR(Position(crawler).x, 80.0f - kHalf, 0.05f);
    // A saved detached crawler stays detached; the saved direction wins over the definition's word.
    NDefFileNode block;
    CrawlComponent::WriteEZBool(block, NHashedString("bCrawling"), false);
    CrawlComponent::WriteEZInt(block, NHashedString("MyDirection"), 0);
    block.SetKeyValueString(NHashedString("Direction"), NString("counterclockwise"));
    crawl->ReadDefinition(block, true);
    EXPECT_FALSE(crawl->bCrawling);
    EXPECT_EQ(crawl->MyDirection, 0);
    EXPECT_EQ(crawl->MySide, 4);
}

// A crawler saved as it falls, having let go, comes back where it was and falling on: a few pixels over a
// floor, the snap that sets a new crawler on its face caught it on that floor, crawling (in play, a
// Bramblecrawler came back 2 pixels lower than it was saved).
TEST_F(Crawlers, ARestoredFallingCrawlerComesBackWhereItFell) {
    NVec3 const wide(6.0f, 3.0f, 0.0f);  // the Bramblecrawler's body
    std::vector<std::string> rows(26, std::string(32, '.'));
    for (int x = 0; x < 32; ++x) rows[24][x] = '#';  // a floor, its face at y = 192
    Tiles(rows);
    for (int const over : {2, 5}) {
        SCOPED_TRACE(std::to_string(over) + " pixels over the floor");
        unsigned int const guid = 0x100u + static_cast<unsigned int>(over);
        std::string const name = "falling" + std::to_string(guid) + ".ndd";
        // Let go in the open, then brought by its fall to just over the floor.
        NEntity* crawler = Crawler(40.0f, 150.0f, "", "<GUID/>", guid, name.c_str(), wide);
        ASSERT_FALSE(Crawl(crawler)->bCrawling);
        Spatial(crawler)->Game_Curr.Position.y = 24 * kTile - wide.y - static_cast<float>(over);
        NVec3 const at = Position(crawler);
        NEntityFactory::DestroyEntity(crawler);  // which saves it
        crawler = Crawler(0.0f, 0.0f, "", "<GUID/>", guid, name.c_str(), wide);
        EXPECT_NEAR(Position(crawler).x, at.x, 0.05f);
        EXPECT_NEAR(Position(crawler).y, at.y, 0.05f);
        EXPECT_FALSE(Crawl(crawler)->bCrawling);
        EXPECT_FALSE(crawler->GetComponent<NPhysicsComponent>()->bSuppressPhysics) << "it falls on";
        NEntityFactory::DestroyEntity(crawler);
    }
}

}  // namespace
