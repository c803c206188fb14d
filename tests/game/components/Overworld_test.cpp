// The overworld walker: the compass direction an input chooses, steps of one grid square in a quarter of
// a second ending on square centres, walls that refuse a step, the hold-off after creation, and the
// room move when a finished step leaves the map region.

#include <gtest/gtest.h>

#include "MoverTestSupport.h"
#include "NCollisionComponent.h"

namespace {

using namespace MoverTest;

struct RoomMove {
    int calls = 0;
    uint64_t destination = 0;
    int32_t stepX = 0, stepY = 0;
    NVec3 position;
    int32_t linkKind = -1;
};
RoomMove& Moves() {
    static RoomMove moves;
    return moves;
}
void RecordMove(NEntity*, uint64_t destination, int32_t stepX, int32_t stepY, NVec3 const& position, NVec3 const&, RoomLink const& link) {
    RoomMove& m = Moves();
    ++m.calls;
    m.destination = destination;
    m.stepX = stepX;
    m.stepY = stepY;
    m.position = position;
    m.linkKind = link.kind;
}

class Overworld : public TileRooms {
protected:
    void SetUp() override {
        TileRooms::SetUp();
        Moves() = RoomMove();
        GameServices services = GetGameServices();
        services.moveToRoom = &RecordMove;
        SetGameServices(services);
        Area(0.0f, 208.0f, 0.0f, 256.0f);
    }
    void Area(float top, float bottom, float left, float right) {
        float const bounds[4] = {top, bottom, left, right};
        for (int i = 0; i < 4; ++i) world.viewBounds[i] = bounds[i];
    }
    // With a box, or without collision (nothing then blocks a step, the room's edge neither).
    NEntity* Walker(float x, float y, bool box = true) {
        if (!box) return Build(At(x, y) + "<Overworld/>");
        return Build(At(x, y) + "<Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"6\" Y=\"6\"/></Extents>"
                                "</Primitive></Collision><Overworld/>");
    }
    static OverworldComponent* Walk(NEntity* e) { return e->GetComponent<OverworldComponent>(); }
    // Steps of 1/60 s with the input; the hold-off after creation is spent first when asked.
    static void Steps(NEntity* e, int n, NVec2 input) {
        for (int i = 0; i < n; ++i) Walk(e)->Step(kStep, input);
    }
    static void SpendHoldOff(NEntity* e) { Walk(e)->inputHoldOff = 0.0f; }
};

TEST_F(Overworld, AnInputChoosesTheCompassDirectionMostAlongItPreferringTheVertical) {
    struct Case {
        NVec2 input, facing;
    } const cases[] = {
        {NVec2(0.7f, 0.7f), NVec2(0, 1)},   {NVec2(-0.7f, -0.7f), NVec2(0, -1)}, {NVec2(0.7f, -0.2f), NVec2(1, 0)},
        {NVec2(-1.0f, 0.3f), NVec2(-1, 0)}, {NVec2(0.0f, 0.0f), NVec2(0, 0)},    {NVec2(0.2f, -0.9f), NVec2(0, -1)},
    };
    for (Case const& c : cases) {
        NVec2 const f = OverworldComponent::ChooseDirection(c.input);
        EXPECT_EQ(f.x, c.facing.x) << c.input.x << "," << c.input.y;
        EXPECT_EQ(f.y, c.facing.y) << c.input.x << "," << c.input.y;
    }
}

TEST_F(Overworld, AStepMovesOneSquareInAQuarterSecondOntoASquareCentreAndHeldInputWalksOn) {
    Tiles({});
    NEntity* const walker = Walker(100.0f, 40.0f);
    // For 0.2 s after creation the input counts for nothing.
    Steps(walker, 12, NVec2(1.0f, 0.0f));
    EXPECT_EQ(Walk(walker)->state, OverworldComponent::kStanding);
    EXPECT_EQ(Position(walker).x, 100.0f);
    Walk(walker)->Step(kStep, NVec2(1.0f, 0.0f));  // the hold-off had 0.0167 s left: still nothing
    EXPECT_EQ(Position(walker).x, 100.0f);
    // 100 + 16 = 116 snaps to the centre 120; the step starting in a call already advances by its dt.
    for (int k = 1; k <= 15; ++k) {
        Walk(walker)->Step(kStep, NVec2(1.0f, 0.0f));
        EXPECT_NEAR(Position(walker).x, 100.0f + 20.0f * std::min(k * kStep / 0.25f, 1.0f), 1e-3f) << k;
        EXPECT_EQ(Position(walker).y, 40.0f);
    }
    EXPECT_EQ(Walk(walker)->state, OverworldComponent::kStepping);
    Walk(walker)->Step(kStep, NVec2(1.0f, 0.0f));  // finishes and starts the next square at once
    EXPECT_EQ(Walk(walker)->stepTarget.x, 136.0f);
    EXPECT_NEAR(Position(walker).x, 120.0f + 16.0f * kStep / 0.25f, 1e-3f);
    // South snaps y as well: 40 + 16 = 56 to 56.
    Steps(walker, 15, NVec2());
    Walk(walker)->Step(kStep, NVec2(0.0f, 1.0f));
    EXPECT_EQ(Walk(walker)->stepTarget.x, 136.0f);
    EXPECT_EQ(Walk(walker)->stepTarget.y, 56.0f);
}

TEST_F(Overworld, AWallRefusesTheStepAndTheWalkerStaysStanding) {
    std::vector<std::string> rows(26, std::string(32, '.'));
    for (int y = 0; y < 26; ++y) rows[y][14] = '#';  // a wall whose left face is at x = 112
    Tiles(rows);
    NEntity* const walker = Walker(104.0f, 40.0f);
    SpendHoldOff(walker);
    Steps(walker, 30, NVec2(1.0f, 0.0f));
    EXPECT_EQ(Walk(walker)->state, OverworldComponent::kStanding);
    EXPECT_EQ(Walk(walker)->facing.x, 1.0f);  // it still turns to face the wall
    EXPECT_EQ(Position(walker).x, 104.0f);
    Steps(walker, 1, NVec2(-1.0f, 0.0f));  // away from it is free
    EXPECT_EQ(Walk(walker)->state, OverworldComponent::kStepping);
    EXPECT_EQ(Walk(walker)->stepTarget.x, 88.0f);
}

TEST_F(Overworld, AFinishedStepOutOfTheRegionMovesToTheRoomBeyondByTheCrossedEdgesLink) {
    Tiles({});
    world.GetRoom(0, 0).links[3].kind = RoomLink::kSnapCamera;  // its right edge
    struct Case {
        float x, y;
        NVec2 input;
        float right;  // the region's right bound
        int calls;
        int32_t stepX, stepY;
        float wrappedX, wrappedY;
        int32_t linkKind;
    } const cases[] = {
        {248.0f, 40.0f, NVec2(1.0f, 0.0f), 256.0f, 1, 1, 0, 8.0f, 40.0f, RoomLink::kSnapCamera},  // one-room region
        {248.0f, 40.0f, NVec2(1.0f, 0.0f), 512.0f, 0, 0, 0, 0.0f, 0.0f, -1},                       // the region goes on
        {8.0f, 40.0f, NVec2(-1.0f, 0.0f), 256.0f, 1, -1, 0, 248.0f, 40.0f, RoomLink::kExtendCamera},  // no room there: default link
        {120.0f, 200.0f, NVec2(0.0f, 1.0f), 256.0f, 1, 0, 1, 120.0f, 8.0f, RoomLink::kExtendCamera},
        {120.0f, 40.0f, NVec2(1.0f, 0.0f), 256.0f, 0, 0, 0, 0.0f, 0.0f, -1},  // inside: nothing
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.x);
        Moves() = RoomMove();
        Area(0.0f, 208.0f, 0.0f, c.right);
        NEntity* const walker = Walker(c.x, c.y, false);
        SpendHoldOff(walker);
        Steps(walker, 15, c.input);
        EXPECT_EQ(Moves().calls, 0);  // only when the step has finished
        Steps(walker, 1, NVec2());
        EXPECT_EQ(Moves().calls, c.calls);
        if (c.calls == 1) {
            EXPECT_EQ(Moves().stepX, c.stepX);
            EXPECT_EQ(Moves().stepY, c.stepY);
            EXPECT_EQ(Moves().destination, MakeRoomCoord(c.stepX, c.stepY));
            EXPECT_EQ(Moves().position.x, c.wrappedX);
            EXPECT_EQ(Moves().position.y, c.wrappedY);
            EXPECT_EQ(Moves().linkKind, c.linkKind);
        }
        NEntityFactory::DestroyEntity(walker);
    }
}

}  // namespace
