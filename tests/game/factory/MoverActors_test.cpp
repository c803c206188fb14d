// The game's generic actor hands crawlers and flyers to their movers in the trial room: a crawler creeps
// along the floor with its physics off and falls as a body when no face is near until it
// lands on one; a flyer hunts the player and is knocked back only while it hunts and lives; the commands
// "fly" and "initflying" switch and re-phase it. The lands' flyers, built from their own definitions, keep
// inside the room area where no wall marks its edge, and two that come to one spot in step part; a flyer
// stopped by a wall turns back wherever the hero stands, two of a kind bob out of step, and a bob cut
// short by a tile comes back to its level. A flyer takes a level it bobs about clear of the tiles above and
// below, the height it was made at where that is open air, and keeps it over a save.
#include "game/factory/GameTestBed.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "CrawlComponent.h"
#include "FlyingComponent.h"
#include "NCollisionBox.h"
#include "NCollisionComponent.h"
#include "NPhysicsComponent.h"
#include "NRenderer.h"
#include "NTexMgr.h"
#include "OpportunityResolution.h"
#include "QuenorEntity.h"
#include "SpawnFooting.h"

namespace {

constexpr char kBox[] =
    "<Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"4\" Y=\"4\"/></Extents></Primitive></Collision>";
constexpr char kPhysics[] = "<Physics><Constants Name=\"Walk\" Default=\"true\" FootSpeed=\"40\" JumpTime=\"0.3\"><Jump Height=\"24\"/></Constants></Physics>";

class MoverActors : public GameTest::Bed {
protected:
    NEntity* Crawler(float x, float y) {
        return Build(std::string("<Class Name=\"QuenorEntity\"/><Spatial/>") + kBox + kPhysics + "<Crawl/>", x, y);
    }
    NEntity* Flyer(float x, float y, char const* extra = "") {
        return Build(std::string("<Class Name=\"QuenorEntity\"/><Spatial/><Facing Facing=\"Left\"/><Flying/>") + extra, x, y);
    }
    static NSpatialComponent* Spatial(NEntity* e) { return e->GetComponent<NSpatialComponent>(); }
    static NVec3 At(NEntity* e) { return Spatial(e)->Game_Curr.Position; }
};

TEST_F(MoverActors, ACrawlerCreepsAlongTheFloorWithItsPhysicsOff) {
    NEntity* const crawler = Crawler(30.0f, 186.0f);
    ASSERT_NE(Cast<QuenorEntity>(crawler), nullptr);
    CrawlComponent* const crawl = crawler->GetComponent<CrawlComponent>();
    ASSERT_TRUE(crawl->bCrawling);
    EXPECT_TRUE(crawler->GetComponent<NPhysicsComponent>()->bSuppressPhysics);
    float const y = 192.0f - 4.0f - PlayerTest::kMargin;
    EXPECT_NEAR(At(crawler).y, y, 0.05f);  // snapped onto the floor
    Steps(60);
    EXPECT_NEAR(At(crawler).x, 30.0f + 32.0f, 0.6f);  // 32 pixels a second, no gravity, no slip
    EXPECT_NEAR(At(crawler).y, y, 0.05f);
    EXPECT_EQ(crawl->MySide, CrawlComponent::kSideUp);
}

TEST_F(MoverActors, ACrawlerWithNoFaceNearFallsAsABodyAndCrawlsTheFloorItLandsOn) {
    NEntity* const crawler = Crawler(88.0f, 120.0f);  // in the open air, well above the floor
    CrawlComponent* const crawl = crawler->GetComponent<CrawlComponent>();
    EXPECT_FALSE(crawl->bCrawling);
    EXPECT_FALSE(crawler->GetComponent<NPhysicsComponent>()->bSuppressPhysics);
    // Falls under its physics onto the floor, which it takes as its face.
    float lowest = At(crawler).y;
    for (int i = 0; i < 150 && !crawl->bCrawling; ++i) {
        Steps(1);
        lowest = std::fmax(lowest, At(crawler).y);
    }
    EXPECT_TRUE(crawl->bCrawling);
    EXPECT_NEAR(lowest, 192.0f - 4.0f - PlayerTest::kMargin, 0.05f);
    EXPECT_EQ(crawl->MySide, CrawlComponent::kSideUp);
    EXPECT_TRUE(crawler->GetComponent<NPhysicsComponent>()->bSuppressPhysics);
    // And creeps along it.
    float const x = At(crawler).x;
    Steps(15);
    EXPECT_NEAR(std::fabs(At(crawler).x - x), 8.0f, 0.6f);
}

TEST_F(MoverActors, AFlyerHuntsThePlayerAndIsKnockedBackOnlyWhileItHuntsAndLives) {
    Spawn(86.0f, 150.0f);
    struct Case {
        char const* what;
        char const* health;
        bool active;
        bool pushed;
    } const cases[] = {
        {"hunting and alive", "<Health Default=\"3\" Max=\"3\"/>", true, true},
        {"hunting with no health left", "<Health Default=\"0\" Max=\"3\"/>", true, false},
        {"switched off", "<Health Default=\"3\" Max=\"3\"/>", false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        NEntity* const flyer = Flyer(200.0f, 60.0f, c.health);
        ASSERT_NE(flyer, nullptr);
        if (!c.active) Say("fly Self false", flyer);
        EXPECT_EQ(flyer->GetComponent<FlyingComponent>()->bActive, c.active);
        Spatial(flyer)->Game_Curr.Velocity.x = 0.0f;
        NHealthComponent* const health = flyer->GetComponent<NHealthComponent>();
        health->KnockbackSpeed = 100.0f;  // a blow from the left
        health->KnockbackFalloff = 0.0f;
        float const x0 = At(flyer).x;
        Steps(6);
        float const dx = At(flyer).x - x0;
        if (c.pushed) {
            EXPECT_GT(dx, 0.0f);  // thrown right against its hunt to the left
        } else if (c.active) {
            EXPECT_LT(dx, 0.0f);  // only its hunt moves it
        } else {
            EXPECT_EQ(dx, 0.0f);  // left standing still
        }
        NEntityFactory::DestroyEntity(flyer);
    }
}

TEST_F(MoverActors, TheFlyCommandsSwitchBrakeAndRephaseAFlyer) {
    Spawn(86.0f, 150.0f);
    NEntity* const flyer = Flyer(200.0f, 60.0f, "<RNG/>");
    FlyingComponent* const flying = flyer->GetComponent<FlyingComponent>();
    Steps(20);
    ASSERT_LT(Spatial(flyer)->Game_Curr.Velocity.x, 0.0f);
    Say("fly Self brake 0.5", flyer);
    EXPECT_FALSE(flying->bActive);
    NVec3 const v = Spatial(flyer)->Game_Curr.Velocity;
    EXPECT_NEAR(Spatial(flyer)->Game_Curr.Acceleration.x, -v.x / 0.5f, 1e-3f);
    Say("fly Self true", flyer);
    EXPECT_TRUE(flying->bActive);
    EXPECT_EQ(Spatial(flyer)->Game_Curr.Velocity.x, v.x);  // motion untouched
    Say("fly Self false", flyer);
    EXPECT_EQ(Spatial(flyer)->Game_Curr.Velocity.Length(), 0.0f);
    EXPECT_EQ(Spatial(flyer)->Game_Curr.Acceleration.Length(), 0.0f);
    float const phase = flying->PhaseShift;
    float const y = At(flyer).y;
    Say("initflying Self", flyer);
    EXPECT_NE(flying->PhaseShift, phase);  // the next draw of its stream
    EXPECT_NEAR(At(flyer).y - y, 12.0f * std::sin(3.0f * flying->BobClock() + flying->PhaseShift), 1e-3f);
}

// Open air between the walls of the first and last columns, under a ceiling (row 0, its underside at y 8).
std::vector<std::string> OpenRoom() {
    std::vector<std::string> rows(24, "#..............................#");
    rows[0] = std::string(32, '#');
    return rows;
}

// The lands' flyers from their own definitions (sprites and all), with the room area the game hands its
// components and, where a case asks, a quarry of their own in place of the player.
class LandFlyers : public MoverActors {
protected:
    void SetUp() override {
        MoverActors::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        GameServices services = GetGameServices();
        services.getRoomAreaBounds = &GameTest::WorldViewAsRoomArea;
        SetGameServices(services);
    }
    void TearDown() override {
        Quarry() = NHandle();
        MoverActors::TearDown();
        NRenderer::DestroyInstance();
        NTexMgr::DestroyInstance();
    }
    NEntity* LandFlyer(char const* name, float x, float y) {
        std::string const xml = WorldTest::ReadDataFile((std::string("game/") + name + ".ndd.xml").c_str());
        EXPECT_FALSE(xml.empty()) << name;
        return xml.empty() ? nullptr : Build(xml, x, y);
    }
    // What the flyers hunt instead of the player: a plain body standing where it is put.
    void HuntQuarryAt(float x, float y) {
        NEntity* const quarry = Build("<Spatial/>", x, y);
        ASSERT_NE(quarry, nullptr);
        Quarry() = quarry->GetHandle();
        GameServices services = GetGameServices();
        services.getPlayerEntity = [] { return Quarry(); };
        SetGameServices(services);
    }
    static NVec3 Half(NEntity* e) {
        NCollisionBox const* const box = Cast<NCollisionBox>(e->GetComponent<NCollisionComponent>()->GetPrimaryPrimitive());
        return box != nullptr ? box->halfExtents : NVec3();
    }
    static NHandle& Quarry() {
        static NHandle quarry;
        return quarry;
    }
    // The current room's tiles laid from rows of text in the type swatch.
    void LayRoom(std::vector<std::string> const& rows) {
        world.swatches.free();
        world.swatches.push(WorldTest::TypeSwatch());
        Tiles(rows);
    }
};

// Where an edge of the room area opens onto the next rooms (a shaft, a passage) no tile stops a flyer, and
// the camera, held to the area, would lose it there: not by its bob over the top or the bottom, not by the
// swing that carries it past the hero toward a side, not by a blow that throws it. Held at the edge, it goes
// on: back down or up with its bob, back toward the hero at a side.
TEST_F(LandFlyers, AFlyerKeepsInsideTheRoomAreaWhereNoWallMarksItsEdge) {
    Spawn(86.0f, 150.0f);  // standing on the floor, in the open half of the room
    Steps(30);
    struct Case {
        char const* what;
        char const* flyer;
        float x, y;
        float area[4];  // top, bottom, left, right; each edge in open air
        float knock;    // a blow's throw to the right, pixels per second
    } const cases[] = {
        {"its bob over the top", "Wilderness Crow", 200.0f, 48.0f, {40.0f, 208.0f, 0.0f, 256.0f}, 0.0f},
        {"its bob under the bottom", "Hive Drone", 200.0f, 92.0f, {0.0f, 100.0f, 0.0f, 256.0f}, 0.0f},
        {"its swing past the hero to the right", "City Lampmoth", 30.0f, 60.0f, {0.0f, 208.0f, 0.0f, 110.0f}, 0.0f},
        {"its swing past the hero to the left", "Wilderness Crow", 200.0f, 60.0f, {0.0f, 208.0f, 40.0f, 256.0f}, 0.0f},
        {"a blow", "City Lampmoth", 140.0f, 60.0f, {0.0f, 208.0f, 0.0f, 150.0f}, 96.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Area(c.area[0], c.area[1], c.area[2], c.area[3]);
        NEntity* const flyer = LandFlyer(c.flyer, c.x, c.y);
        ASSERT_NE(flyer, nullptr);
        if (c.knock != 0.0f) {
            NHealthComponent* const health = flyer->GetComponent<NHealthComponent>();
            health->KnockbackSpeed = c.knock;
            health->KnockbackFalloff = 4.0f;
        }
        NVec3 const half = Half(flyer);
        float farthestOut = -1e9f, deepestAfterward = 0.0f;
        bool reached = false, inside = false;
        for (int i = 0; i < 300; ++i) {
            Steps(1);
            NVec3 const at = At(flyer);
            // How far the body lies beyond the nearest edge (negative: that far inside all four).
            float const out = std::max({c.area[0] - (at.y - half.y), (at.y + half.y) - c.area[1], c.area[2] - (at.x - half.x), (at.x + half.x) - c.area[3]});
            // Its phase may start it beyond the edge; from there it may only come in, and once in stays in.
            inside = inside || out <= 1e-3f;
            if (inside) farthestOut = std::max(farthestOut, out);
            reached = reached || out > -0.5f;
            if (reached) deepestAfterward = std::max(deepestAfterward, -out);
        }
        EXPECT_TRUE(inside) << "the flyer came inside the area";
        EXPECT_TRUE(reached) << "the flyer came to the edge";
        EXPECT_LE(farthestOut, 1e-3f) << "pixels of its body beyond the edge";
        EXPECT_GE(deepestAfterward, 12.0f) << "and went on, away from the edge";
        NEntityFactory::DestroyEntity(flyer);
    }
}

// Two flyers of one height and one bob, hunting a hero beyond a wall, come to rest against it on one spot
// and would be drawn as one for as long as he stays there. They part, each still bobbing about its own line.
TEST_F(LandFlyers, TwoFlyersThatComeToOneSpotInStepPart) {
    HuntQuarryAt(-100.0f, 60.0f);  // beyond the room's left wall
    NEntity* const flyers[2] = {LandFlyer("City Lampmoth", 100.0f, 60.0f), LandFlyer("City Lampmoth", 160.0f, 60.0f)};
    ASSERT_TRUE(flyers[0] != nullptr && flyers[1] != nullptr);
    float top[2] = {1e9f, 1e9f}, bottom[2] = {-1e9f, -1e9f};
    bool met = false;
    int together = 0, longestTogether = 0;
    for (int i = 0; i < 480; ++i) {
        Steps(1);
        NVec3 const a = At(flyers[0]), b = At(flyers[1]);
        bool const oneSpot = std::fabs(a.x - b.x) < 1.0f && std::fabs(a.y - b.y) < 1.0f;
        met = met || oneSpot;
        together = oneSpot ? together + 1 : 0;
        longestTogether = std::max(longestTogether, together);
        for (int k = 0; k < 2; ++k) {
            top[k] = std::min(top[k], At(flyers[k]).y);
            bottom[k] = std::max(bottom[k], At(flyers[k]).y);
        }
    }
    EXPECT_TRUE(met) << "the two came to the wall together";
    EXPECT_LT(longestTogether, 60) << "steps the two stood on one spot";
    for (int k = 0; k < 2; ++k) EXPECT_LE(bottom[k] - top[k], 2.0f * FlyingComponent::kBobHeight + 0.1f) << "flyer " << k << " bobs about its line";
}

// A flyer that a wall stops goes on: back out from it as at the far end of its swing, rather than stay
// pressed against the wall for as long as the hero stands where he is. With him nearer the wall than its
// pull's reach it swings past him into the wall (a crow and a drone of side rooms stayed there a minute,
// the Hive's warden at its arena's side while struck); with him beyond the wall its pull presses it into
// the wall at every step (a drone of the Hive and a crow of the Wilderness did so for two minutes, the hero
// 110 to 260 pixels beyond). Walls to the left and to the right.
TEST_F(LandFlyers, AFlyerStoppedByAWallTurnsBackWhereverTheHeroStands) {
    constexpr float kLeftFace = 8.0f, kRightFace = 248.0f, kHeight = 100.0f;
    constexpr int kSecond = 60, kSeconds = 20;
    LayRoom(OpenRoom());
    struct Case {
        char const* flyer;
        float side;     // -1: the left wall, +1: the right
        float heroOff;  // the hero's middle from the flyer's against the wall, out into the room (< 0: beyond the wall)
    } const cases[] = {
        {"Wilderness Crow", -1.0f, 20.5f}, {"Hive Drone", -1.0f, 20.5f}, {"City Lampmoth", 1.0f, 20.5f}, {"Hive Warden", -1.0f, 20.5f},
        {"Hive Drone", -1.0f, -110.0f},    {"Wilderness Crow", -1.0f, -260.0f}, {"City Lampmoth", 1.0f, -180.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.flyer) + (c.side < 0.0f ? " at the left wall" : " at the right wall") + ", the hero " + std::to_string(c.heroOff) + " off it");
        NEntity* const flyer = LandFlyer(c.flyer, 128.0f, kHeight);
        ASSERT_NE(flyer, nullptr);
        float const half = Half(flyer).x;
        float const atWall = c.side < 0.0f ? kLeftFace + half : kRightFace - half;  // its middle against the face
        HuntQuarryAt(atWall - c.side * c.heroOff, kHeight);
        int pressed = 0, longestPressed = 0, met = 0;
        for (int i = 0; i < kSeconds * kSecond; ++i) {
            Steps(1);
            bool const against = std::fabs(At(flyer).x - atWall) < 1.0f;
            met += against && pressed == 0 ? 1 : 0;
            pressed = against ? pressed + 1 : 0;
            longestPressed = std::max(longestPressed, pressed);
        }
        // Turned out, it still hunts the hero: it comes back to the wall again and again.
        EXPECT_GE(met, 3) << "times it came to the wall";
        EXPECT_LT(longestPressed, kSecond) << "steps it stayed pressed against the wall";
        NEntityFactory::DestroyEntity(flyer);
        NEntityFactory::DestroyEntity(Cast<NEntity>(Quarry().GetObject()));
    }
}

// Two flyers of one kind bob out of step: each draws its phase from a stream of its own, seeded by its GUID
// as the generator's spawns carry one. Without a stream every flyer of a kind had the phase 0.
TEST_F(LandFlyers, TwoFlyersOfOneKindBobOutOfStep) {
    HuntQuarryAt(128.0f, 150.0f);
    for (char const* name : {"Wilderness Crow", "City Lampmoth", "Hive Drone", "Hive Warden", "Hive Queen"}) {
        SCOPED_TRACE(name);
        std::string const xml = WorldTest::ReadDataFile((std::string("game/") + name + ".ndd.xml").c_str());
        ASSERT_FALSE(xml.empty());
        NEntity* const pair[2] = {Build(xml + "<GUID GUID=\"7001\"/>", 60.0f, 60.0f), Build(xml + "<GUID GUID=\"7002\"/>", 180.0f, 60.0f)};
        ASSERT_TRUE(pair[0] != nullptr && pair[1] != nullptr);
        float const phases[2] = {pair[0]->GetComponent<FlyingComponent>()->PhaseShift, pair[1]->GetComponent<FlyingComponent>()->PhaseShift};
        float const apart = std::fmod(std::fabs(phases[0] - phases[1]), FlyingComponent::kTwoPi);
        EXPECT_GT(std::fmin(apart, FlyingComponent::kTwoPi - apart), 0.1f) << "phases " << phases[0] << " and " << phases[1];
        int sameSpeed = 0;
        for (int i = 0; i < 30; ++i) {
            Steps(1);
            sameSpeed += std::fabs(Spatial(pair[0])->Game_Curr.Velocity.y - Spatial(pair[1])->Game_Curr.Velocity.y) < 0.5f ? 1 : 0;
        }
        EXPECT_LT(sameSpeed, 5) << "steps of the 30 at which the two rose or fell alike";
        for (NEntity* const flyer : pair) NEntityFactory::DestroyEntity(flyer);
    }
}

// A bob cut short by a tile moves the flyer off its bob for a while, not its level for good: under a
// ceiling laid low for a few seconds it bobs cut short, and once the ceiling is gone it bobs over the band
// it bobbed over before (a crow went from 84-108 to 108-132 for good, a drone out of every jump's reach).
TEST_F(LandFlyers, AFlyerWhoseBobATileCutShortComesBackToItsLevel) {
    constexpr int kPeriod = 126;  // steps of a bob, 2 pi / 3 seconds
    std::vector<std::string> const rows = OpenRoom();
    LayRoom(rows);
    HuntQuarryAt(128.0f, 180.0f);  // under the flyer, so that it swings to and fro below the ceiling
    for (char const* name : {"Wilderness Crow", "Hive Drone"}) {
        SCOPED_TRACE(name);
        NEntity* const flyer = LandFlyer(name, 128.0f, 100.0f);
        ASSERT_NE(flyer, nullptr);
        float const half = Half(flyer).y;
        auto band = [&](int steps, float& top, float& bottom) {
            top = 1e9f;
            bottom = -1e9f;
            for (int i = 0; i < steps; ++i) {
                Steps(1);
                top = std::min(top, At(flyer).y);
                bottom = std::max(bottom, At(flyer).y);
            }
        };
        float top = 0.0f, bottom = 0.0f;
        band(2 * kPeriod, top, bottom);
        ASSERT_NEAR(bottom - top, 2.0f * FlyingComponent::kBobHeight, 0.5f) << "it bobs freely at first";
        // At the bottom of its bob, a ceiling comes down to cut the top half of its bob off.
        for (int i = 0; i < 2 * kPeriod && !(Spatial(flyer)->Game_Curr.Velocity.y > -1.0f && Spatial(flyer)->Game_Curr.Velocity.y < 1.0f && At(flyer).y > top + 20.0f); ++i) Steps(1);
        int const ceilingRow = static_cast<int>(std::floor((top + FlyingComponent::kBobHeight - half) / 8.0f));  // its bottom at or above the middle of the band
        ASSERT_LT(static_cast<float>(ceilingRow + 1) * 8.0f, At(flyer).y - half) << "the ceiling clears the flyer";
        std::vector<std::string> low = rows;
        for (int r = 1; r <= ceilingRow; ++r) low[r] = std::string(32, '#');
        Tiles(low);
        float cutTop = 0.0f, cutBottom = 0.0f;
        band(3 * kPeriod, cutTop, cutBottom);
        EXPECT_GT(cutTop, top + 4.0f) << "the ceiling cut its bob";
        Tiles(rows);
        float afterTop = 0.0f, afterBottom = 0.0f;
        band(3 * kPeriod, afterTop, afterBottom);  // the first bob out from under it to come back
        band(2 * kPeriod, afterTop, afterBottom);
        EXPECT_NEAR(afterTop, top, 1.0f) << "the top of its bob";
        EXPECT_NEAR(afterBottom, bottom, 1.0f) << "the bottom of its bob";
        NEntityFactory::DestroyEntity(flyer);
    }
}

// A room for the flyers' levels: a ceiling (row 0, its underside at y 8) and a floor (from row 24, its top
// at y 192) over open air, a ledge across columns 16 to 20 (its top at y 120), and on the right a passage
// two rows high (y 88 to 104) between rock above and below.
std::vector<std::string> LevelRoom() {
    std::vector<std::string> rows = OpenRoom();
    rows[15].replace(16, 5, "=====");
    for (int r = 1; r < 24; ++r) {
        if (r < 11 || r >= 13) rows[r].replace(22, 9, std::string(9, '#'));
    }
    return rows;
}

// A flyer's level is a line it can bob about in open air. Taken plainly where it first flew, the level of
// one that started by a ceiling or a floor lay within its bob of the tile or inside it, and the flyer lay
// flat against the tile for most of its bob (a crow against a ceiling, the Hive's warden and queen on their
// arenas' floors, where a standing swing missed the warden). It takes the level nearest its start whose
// bob clears the tiles above and below, a ledge's top among them, and the middle of the open span where
// that span is too short for the whole bob; a start in open air keeps its level.
TEST_F(LandFlyers, AFlyerTakesALevelItBobsAboutClearOfTheTilesAboveAndBelow) {
    constexpr int kPeriod = 126;  // steps of a bob, 2 pi / 3 seconds
    LayRoom(LevelRoom());
    struct Case {
        char const* what;
        char const* flyer;
        float x, y;   // where it starts
        float level;  // the level it takes
        bool bobs;    // the room lets it bob whole there: watched for two bobs
    } const cases[] = {
        {"a crow starting inside the ceiling", "Wilderness Crow", 64.0f, 6.76f, 8.0f + 4.0f + 12.0f, true},
        {"a crow starting within its bob of the ceiling", "Wilderness Crow", 64.0f, 18.0f, 8.0f + 4.0f + 12.0f, true},
        {"a drone starting within its bob of the floor", "Hive Drone", 64.0f, 180.0f, 192.0f - 4.0f - 12.0f, true},
        {"the warden starting with its body in the floor", "Hive Warden", 64.0f, 190.0f, 192.0f - 4.0f - 12.0f, true},
        {"the queen starting by the floor", "Hive Queen", 64.0f, 185.0f, 192.0f - 14.0f - 12.0f, true},
        {"a lampmoth starting in open air", "City Lampmoth", 64.0f, 100.0f, 100.0f, true},
        {"a drone starting within its bob of a ledge's top", "Hive Drone", 148.0f, 112.0f, 120.0f - 4.0f - 12.0f, false},
        {"a crow starting in a passage too low for its bob", "Wilderness Crow", 212.0f, 92.0f, 96.0f, false},
    };
    int guid = 7100;  // one each: a flyer built again with a GUID comes back as saved when it went
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::string const xml = WorldTest::ReadDataFile((std::string("game/") + c.flyer + ".ndd.xml").c_str());
        ASSERT_FALSE(xml.empty());
        NEntity* const flyer = Build(xml + "<GUID GUID=\"" + std::to_string(++guid) + "\"/>", c.x, c.y);
        ASSERT_NE(flyer, nullptr);
        HuntQuarryAt(c.x, c.y);  // beside it: it swings to and fro where it started
        FlyingComponent const* const flying = flyer->GetComponent<FlyingComponent>();
        Steps(1);
        ASSERT_TRUE(flying->bLineKnown);
        EXPECT_NEAR(flying->Line, c.level, 0.7f) << "its level";
        if (c.bobs) {
            Steps(2 * kPeriod);  // back onto its bob from where its phase put it
            float const half = Half(flyer).y;
            float top = 1e9f, bottom = -1e9f;
            for (int i = 0; i < 2 * kPeriod; ++i) {
                Steps(1);
                top = std::min(top, At(flyer).y);
                bottom = std::max(bottom, At(flyer).y);
            }
            EXPECT_GE(top - half, 8.0f - 0.1f) << "its body's highest";
            EXPECT_LE(bottom + half, 192.0f + 0.1f) << "its body's lowest";
            EXPECT_NEAR(bottom - top, 2.0f * FlyingComponent::kBobHeight, 0.5f) << "it bobs whole";
        }
        NEntityFactory::DestroyEntity(flyer);
        NEntityFactory::DestroyEntity(Cast<NEntity>(Quarry().GetObject()));
    }
}

// A flyer bobs about the height it was made at, however its phase falls. The generator stands a spawn on
// its point only after building it, and the shift onto its bob, added while the flyer still stood at
// (0, 0), was lost: its first step took a level its bob's height away from the spawn, another in each build
// of its region (one crow took 33.0, 26.7 and 37.4). Made on a spawn point in open air, build after build
// with phases of their own, each takes its spawn height as its level and bobs 12 pixels either side of it,
// one saved and restored before its first step too.
TEST_F(LandFlyers, AFlyerMadeOnASpawnPointBobsAboutItsSpawnHeightInEveryBuild) {
    constexpr int kPeriod = 126;      // steps of a bob, 2 pi / 3 seconds
    constexpr float kPointY = 92.0f;  // the spawn point, in the room's open air
    LayRoom(OpenRoom());
    struct Case {
        char const* flyer;
        bool savedAtOnce;  // saved and restored before its first step
    } const cases[] = {
        {"Wilderness Crow", false}, {"Hive Drone", false}, {"Wilderness Crow", false}, {"Hive Drone", false},
        {"City Lampmoth", false},   {"Hive Warden", false}, {"Wilderness Crow", true},
    };
    unsigned int guid = 0x7200;
    float widestShift = 0.0f;  // the largest share of its bob a build's phase puts the flyer off its line at first
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.flyer) + (c.savedAtOnce ? ", saved before its first step" : ""));
        std::string const xml = WorldTest::ReadDataFile((std::string("game/") + c.flyer + ".ndd.xml").c_str());
        ASSERT_FALSE(xml.empty());
        std::string const definition = std::string(c.flyer) + ".ndd";
        EntityTest::AddDefinition(definition.c_str(), xml.c_str());
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", ++guid);
        NEntity* const point = Build(std::string("<Spatial/><Delete/><GUID GUID=\"") + hex + "\"/>", 128.0f, kPointY);
        ASSERT_NE(point, nullptr);
        NUtilVector<OpportunitySpawn> spawns;
        OpportunitySpawn spawn;
        spawn.Templates.push(NHashedString(definition.c_str()));
        spawn.Tags.push(NHashedString("Flying"));
        spawn.SpawnPointGUID = guid;
        spawn.EntityGUID = guid + 0x100;  // a stream of its own for its phase
        spawns.push(spawn);
        SpawnOpportunityEntities(spawns);
        NEntity* flyer = NEntityFactory::FindEntityByGUID(spawn.EntityGUID);
        ASSERT_NE(flyer, nullptr);
        float const half = Half(flyer).y;
        float const spawnHeight = kPointY + SpawnFooting::kPointAboveFeet - half;  // the spawner stands its feet under the point
        ASSERT_NEAR(At(flyer).y, spawnHeight, 1e-3f) << "where the spawner stood it";
        if (c.savedAtOnce) {
            // Saved as it goes and built again under the spawn's GUID, as the game brings it back.
            NUtilVector<NHashedString> definitions;
            definitions.copyFrom(flyer->defFiles);
            NEntityFactory::DestroyEntity(flyer);
            flyer = NEntityFactory::BuildEntity<NEntity>(definitions, NHandle(), spawn.EntityGUID);
            ASSERT_NE(flyer, nullptr);
            ASSERT_NEAR(At(flyer).y, spawnHeight, 1e-3f) << "restored where it was saved";
        }
        HuntQuarryAt(128.0f, spawnHeight);  // beside it: it swings to and fro where it was made
        FlyingComponent const* const flying = flyer->GetComponent<FlyingComponent>();
        widestShift = std::fmax(widestShift, std::fabs(std::sin(3.0f * flying->BobClock() + flying->PhaseShift)));
        Steps(1);
        ASSERT_TRUE(flying->bLineKnown);
        EXPECT_NEAR(flying->Line, spawnHeight, 0.01f) << "its level, its phase " << flying->PhaseShift;
        Steps(kPeriod);  // a restored one eases onto its bob
        float top = 1e9f, bottom = -1e9f;
        for (int i = 0; i < 2 * kPeriod; ++i) {
            Steps(1);
            top = std::min(top, At(flyer).y);
            bottom = std::max(bottom, At(flyer).y);
        }
        EXPECT_NEAR(top, spawnHeight - FlyingComponent::kBobHeight, 0.5f) << "the top of its bob";
        EXPECT_NEAR(bottom, spawnHeight + FlyingComponent::kBobHeight, 0.5f) << "the bottom of its bob";
        NEntityFactory::DestroyEntity(flyer);
        NEntityFactory::DestroyEntity(Cast<NEntity>(Quarry().GetObject()));
        Quarry() = NHandle();
    }
    EXPECT_GT(widestShift, 0.5f) << "some build's phase starts its flyer well off its line";
}

// A flyer's level is saved with it. Before, a restored flyer took its level again from its saved place,
// which lies on its bob only while nothing holds it off: a crow saved while a ceiling held it 6.6 pixels
// off its bob came back with its level 9.4 pixels lower and its swing twice as tall.
TEST_F(LandFlyers, AFlyerSavedOffItsBobComesBackWithItsLevel) {
    std::vector<std::string> const rows = OpenRoom();
    LayRoom(rows);
    HuntQuarryAt(128.0f, 180.0f);
    std::string const xml = WorldTest::ReadDataFile("game/Wilderness Crow.ndd.xml");
    ASSERT_FALSE(xml.empty());
    NEntity* flyer = Build(xml + "<GUID GUID=\"7004\"/>", 128.0f, 100.0f);
    ASSERT_NE(flyer, nullptr);
    Steps(60);
    float const level = flyer->GetComponent<FlyingComponent>()->Line;
    // At the bottom of its bob a ceiling comes down to the middle of its bob, and holds it off its bob
    // until it is saved.
    for (int i = 0; i < 240 && At(flyer).y < level + 8.0f; ++i) Steps(1);
    ASSERT_GE(At(flyer).y, level + 8.0f);
    std::vector<std::string> low = rows;
    for (int r = 1; r * 8 <= static_cast<int>(level) - 4; ++r) low[r] = std::string(32, '#');
    Tiles(low);
    float off = 0.0f;
    for (int i = 0; i < 240 && off < 4.0f; ++i) {
        Steps(1);
        FlyingComponent const* const flying = flyer->GetComponent<FlyingComponent>();
        off = At(flyer).y - (level + FlyingComponent::kBobHeight * std::sin(3.0f * flying->BobClock() + flying->PhaseShift));
    }
    ASSERT_GE(off, 4.0f) << "the ceiling holds it below its bob";
    flyer = Restore(flyer);
    ASSERT_NE(flyer, nullptr);
    FlyingComponent const* const restored = flyer->GetComponent<FlyingComponent>();
    Steps(1);
    EXPECT_TRUE(restored->bLineKnown);
    EXPECT_NEAR(restored->Line, level, 1e-3f) << "its level";
    NEntityFactory::DestroyEntity(flyer);
}

}  // namespace
