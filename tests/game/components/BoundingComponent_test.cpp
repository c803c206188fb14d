// An entity that leaves the playing area is removed for good, once both its collision box and its
// sprite lie beyond a watched edge; the area is the room's, or one screen around the camera.
#include "BoundingComponent.h"

#include <string>

#include "ComponentTestSupport.h"
#include "NCamera.h"
#include "NDeleteComponent.h"
#include "NSpatialComponent.h"

namespace {

char const* const kBox = "<Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"4\" Y=\"4\"/></Extents></Primitive></Collision>";

class Bounding : public ComponentTest::Fixture {
protected:
    NCamera camera{60.0f, 4.0f / 3.0f, 0.01f, 1000.0f};
    int made = 0;
    void SetUp() override {
        ComponentTest::Fixture::SetUp();
        ComponentTest::AddWord<BoundingComponent>("Bounding");
        ComponentTest::AddWord<BoundingComponent>("Bounds");
        ComponentTest::Current().hasArea = true;  // the room at (0, 0): 256 by 208
    }
    // An entity with a delete component and a position, its options, and by choice a box and a sprite
    // (8 by 8, its centre offset from the position by the given amount).
    NEntity* Make(std::string const& options, NVec3 at, bool box = true, bool sprite = true, float spriteDx = 0.0f, float spriteDy = 0.0f,
                  unsigned guid = kNoGUID) {
        std::string xml = "<Spatial/><Delete/><Bounding " + options + "/>";
        if (box) xml += kBox;
        if (sprite) xml += ComponentTest::PlayingAnim();
        std::string const name = "bounded" + std::to_string(made++) + ".ndd";
        NEntity* const entity = Build(name.c_str(), xml.c_str(), guid);
        Place(entity, at);
        if (sprite) ComponentTest::ShowSpriteFrame(entity, 8.0f, 8.0f, spriteDx, spriteDy);
        return entity;
    }
    static void Place(NEntity* entity, NVec3 at) { entity->GetComponent<NSpatialComponent>()->Game_Curr.Position = at; }
    static bool Gone(NEntity* entity) { return entity->GetComponent<NDeleteComponent>()->IsDead(); }
    static void Step() { NTickableManager::GetInstance()->Tick(kTickGroupFixedStep, 1.0f / 60.0f); }
};

TEST_F(Bounding, OnlyAnEntityWhoseBoxAndSpriteLieBeyondAWatchedEdgeIsRemoved) {
    struct Case {
        char const* name;
        char const* options;
        NVec3 at;
        bool box, sprite;
        float spriteDx, spriteDy;
        bool gone;
    } const cases[] = {
        {"inside", "", {128, 104, 0}, true, true, 0, 0, false},
        {"far left", "", {-100, 104, 0}, true, true, 0, 0, true},
        {"far right", "", {400, 104, 0}, true, true, 0, 0, true},
        {"far left, sides ignored", "IgnoreSides=\"true\"", {-100, 104, 0}, true, true, 0, 0, false},
        {"far above, top ignored", "IgnoreTop=\"yes\"", {128, -100, 0}, true, true, 0, 0, false},
        {"far below, top ignored", "IgnoreTop=\"yes\"", {128, 400, 0}, true, true, 0, 0, true},
        {"far below, bottom ignored", "IgnoreBottom=\"1\"", {128, 400, 0}, true, true, 0, 0, false},
        {"every edge ignored", "IgnoreTop=\"1\" IgnoreBottom=\"1\" IgnoreSides=\"1\"", {-900, 900, 0}, true, true, 0, 0, false},
        {"no sprite", "", {-100, 104, 0}, true, false, 0, 0, false},
        {"no box", "", {-100, 104, 0}, false, true, 0, 0, false},
        {"box outside, sprite reaching in", "", {-10, 104, 0}, true, true, 10, 0, false},
        {"sprite left, box below", "", {128, 400, 0}, true, true, -300, -300, true},
        {"sprite touching the left edge", "", {-20, 104, 0}, true, true, 16, 0, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        NEntity* const entity = Make(c.options, c.at, c.box, c.sprite, c.spriteDx, c.spriteDy);
        Step();
        EXPECT_EQ(Gone(entity), c.gone);
    }
}

TEST_F(Bounding, AnEntityAllowedToStartOutsideIsSparedUntilItHasBeenInside) {
    NEntity* const late = Make("MayStartOutside=\"true\"", NVec3(-100.0f, 104.0f, 0.0f));
    NEntity* const strict = Make("", NVec3(-100.0f, 104.0f, 0.0f));
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_FALSE(Gone(late));
    EXPECT_TRUE(Gone(strict)) << "created outside without the option: gone at the first check";
    Place(late, NVec3(20.0f, 104.0f, 0.0f));
    Step();
    EXPECT_FALSE(Gone(late));
    Place(late, NVec3(-100.0f, 104.0f, 0.0f));
    Step();
    EXPECT_TRUE(Gone(late));
}

TEST_F(Bounding, ACameraBoundedEntityKeepsToOneScreenAroundTheCameraOrTheRoomWithoutOne) {
    NEntity* const near = Make("CameraBounded=\"true\"", NVec3(128.0f, 104.0f, 0.0f));
    Step();
    EXPECT_FALSE(Gone(near)) << "no camera: the room's area";
    ComponentTest::Current().camera = &camera;
    camera.SetPosition(NVec3(500.0f, 300.0f, -17.0f));  // the screen 372..628 by 196..404
    NEntity* const inside = Make("CameraBounded=\"true\"", NVec3(380.0f, 400.0f, 0.0f));
    NEntity* const left = Make("CameraBounded=\"true\"", NVec3(360.0f, 300.0f, 0.0f));
    NEntity* const roomBound = Make("", NVec3(380.0f, 400.0f, 0.0f));
    Step();
    EXPECT_TRUE(Gone(near));
    EXPECT_FALSE(Gone(inside));
    EXPECT_TRUE(Gone(left));
    EXPECT_TRUE(Gone(roomBound)) << "without the option the camera plays no part";
}

// The screen is the one the fixed steps keep where the game keeps one: the drawn camera follows the frames,
// and an entity removed by it would go at another step in a replay at another pace.
TEST_F(Bounding, ACameraBoundedEntityKeepsToTheScreenTheStepsKeepNotTheDrawnOne) {
    ComponentTest::Current().camera = &camera;
    camera.SetPosition(NVec3(128.0f, 104.0f, -17.0f));
    ComponentTest::Current().hasStepEye = true;
    ComponentTest::Current().stepEye = NVec3(500.0f, 300.0f, 0.0f);  // the screen 372..628 by 196..404
    NEntity* const inTheStepsView = Make("CameraBounded=\"true\"", NVec3(500.0f, 300.0f, 0.0f));
    NEntity* const beforeTheDrawnCamera = Make("CameraBounded=\"true\"", NVec3(128.0f, 104.0f, 0.0f));
    Step();
    EXPECT_FALSE(Gone(inTheStepsView));
    EXPECT_TRUE(Gone(beforeTheDrawnCamera));
}

TEST_F(Bounding, ARestoredEntityKeepsTheOptionsOfItsDefinition) {
    NEntity* entity = Make("IgnoreSides=\"true\" MayStartOutside=\"true\"", NVec3(128.0f, 104.0f, 0.0f), true, true, 0, 0, 0x92);
    std::string const name = "bounded" + std::to_string(made - 1) + ".ndd";
    entity = Rebuild(entity, name.c_str(), 0x92);
    ASSERT_NE(entity, nullptr);
    BoundingComponent* const bounding = entity->GetComponent<BoundingComponent>();
    EXPECT_TRUE(bounding->IgnoreSides);
    EXPECT_TRUE(bounding->MayStartOutside);
    Place(entity, NVec3(-500.0f, 104.0f, 0.0f));
    Step();
    EXPECT_FALSE(Gone(entity));
    // A block read later that names an option sets it; one that does not leaves it.
    NDefFileNode block;
    block.SetKeyValueText(NHashedString("IgnoreSides"), "false");
    bounding->ReadDefinition(block, true);
    EXPECT_FALSE(bounding->IgnoreSides);
    EXPECT_TRUE(bounding->MayStartOutside);
}

}  // namespace
