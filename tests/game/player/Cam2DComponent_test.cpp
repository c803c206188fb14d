// The 2D camera's saved state: the widened follow window and its smoothing come back with a save, and a
// definition may set them too. The eye the fixed steps keep follows its own focus's place at each step.

#include "Cam2DComponent.h"

#include <gtest/gtest.h>

#include <cstring>

#include "NDefFileNode.h"
#include "NEntity.h"
#include "NSerialDataPackage.h"
#include "NSpatialComponent.h"
#include "PlayerWorld.h"
#include "World.h"

namespace {

TEST(Cam2DSavedState, TheWidenedWindowAndItsSmoothingComeBackWithASave) {
    NEntity saved(kEnforce);
    Cam2DComponent* const before = saved.AddComponent<Cam2DComponent>();
    before->bExtendedCamera = true;
    before->CameraExtents = NVec3(24.0f, 16.5f, 0.0f);
    before->bSmoothExtentsX = true;
    before->bSmoothExtentsY = false;
    before->ExtendedExtents = NVec2(90.0f, 41.25f);
    before->LookDirection = 2;  // the look is not saved
    NSerialDataPackage package;
    before->WriteToPackage(package);

    NEntity restored(kEnforce);
    Cam2DComponent* const after = restored.AddComponent<Cam2DComponent>();
    after->ReadFromPackage(package);
    EXPECT_TRUE(after->bExtendedCamera);
    EXPECT_EQ(after->CameraExtents.x, 24.0f);
    EXPECT_EQ(after->CameraExtents.y, 16.5f);
    EXPECT_TRUE(after->bSmoothExtentsX);
    EXPECT_FALSE(after->bSmoothExtentsY);
    EXPECT_EQ(after->ExtendedExtents.x, 90.0f);
    EXPECT_EQ(after->ExtendedExtents.y, 41.25f);
    EXPECT_EQ(after->LookDirection, 0);
}

TEST(Cam2DSavedState, ADefinitionSetsTheExtentAndOnlyTheKeysItGives) {
    char const xml[] = "<Cam2D><Extent><Vector X=\"12\" Y=\"8\"/></Extent><EZNode bSmoothExtentsX=\"true\"/></Cam2D>";
    NDefFile file;
    file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
    NEntity entity(kEnforce);
    Cam2DComponent* const camera = entity.AddComponent<Cam2DComponent>();
    camera->ReadDefinition(file.children[0], false);
    EXPECT_EQ(camera->CameraExtents.x, 12.0f);
    EXPECT_EQ(camera->CameraExtents.y, 8.0f);
    EXPECT_TRUE(camera->bSmoothExtentsX);
    EXPECT_TRUE(camera->bSmoothExtentsY) << "a key the definition leaves out keeps its value";
    EXPECT_FALSE(camera->bExtendedCamera);
}

World& StepWorld() {
    static World world;
    return world;
}

// The step eye of a hero in a camera area two rooms wide and two high, its follow window 16 by 24.
struct Cam2DStepEye : ::testing::Test {
    NEntity hero{kEnforce};
    NSpatialComponent* body = nullptr;
    Cam2DComponent* camera = nullptr;

    void SetUp() override {
        SetPlayerWorldLink([] { return &StepWorld(); });
        Area(0.0f, 416.0f, 0.0f, 512.0f);
        body = hero.AddComponent<NSpatialComponent>();
        camera = hero.AddComponent<Cam2DComponent>();
        camera->CameraExtents = NVec3(16.0f, 24.0f, 0.0f);
    }
    void TearDown() override { SetPlayerWorldLink(nullptr); }

    static void Area(float top, float bottom, float left, float right) {
        float const bounds[4] = {top, bottom, left, right};
        for (int i = 0; i < 4; ++i) StepWorld().previousViewBounds[i] = StepWorld().viewBounds[i] = bounds[i];
    }
    // One step's end: the hero stands at (x, y) and his drawn place is wherever a frame left it.
    NVec3 Step(float x, float y) {
        body->Game_Prev = body->Game_Curr;
        body->Game_Curr.Position = NVec3(x, y, 0.0f);
        body->Render_Curr.Position = NVec3(x * 3.0f + 1000.0f, -y, 0.0f);
        camera->UpdateStepEye();
        NVec3 eye;
        EXPECT_TRUE(camera->GetStepEye(eye));
        return eye;
    }
};

TEST_F(Cam2DStepEye, FollowsTheStepsPlaceInItsWindowInsideTheArea) {
    // Before his first step it is where that step will start it: where he stands, kept inside the area.
    body->Game_Curr.Position = NVec3(100.0f, 100.0f, 0.0f);
    body->ResetInterpolation();
    NVec3 eye;
    ASSERT_TRUE(camera->GetStepEye(eye));
    EXPECT_FLOAT_EQ(eye.x, 128.0f);
    EXPECT_FLOAT_EQ(eye.y, 104.0f);
    struct Case {
        char const* name;
        float x, y;        // the hero after the step
        float eyeX, eyeY;  // the step eye
    } const cases[] = {
        {"starts where he began the step, half a screen in from the area's corner", 101.0f, 100.0f, 128.0f, 104.0f},
        {"stays while he moves inside the window", 140.0f, 120.0f, 128.0f, 104.0f},
        {"is dragged right and down once he leaves it", 200.0f, 150.0f, 184.0f, 126.0f},
        {"stays while he turns back inside it", 170.0f, 110.0f, 184.0f, 126.0f},
        {"is dragged left and up", 150.0f, 90.0f, 166.0f, 114.0f},
        {"stops half a screen in from the area's far corner", 500.0f, 410.0f, 384.0f, 312.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        eye = Step(c.x, c.y);
        EXPECT_FLOAT_EQ(eye.x, c.eyeX);
        EXPECT_FLOAT_EQ(eye.y, c.eyeY);
    }
}

// A replay runs steps of no length before its first (the hero standing), its recording none: the eye must
// start alike whether the first step moves him or not.
TEST_F(Cam2DStepEye, StartsFromThePlaceARestoreOrASnapGaveWhateverTheFirstStepDoes) {
    Step(200.0f, 200.0f);
    Step(230.0f, 200.0f);  // the eye at 214
    // A room link's snap places him and starts the eye again, where he was placed.
    body->Game_Curr.Position = NVec3(300.0f, 250.0f, 0.0f);
    body->ResetInterpolation();
    camera->SnapToFocus();
    NVec3 eye;
    ASSERT_TRUE(camera->GetStepEye(eye));
    EXPECT_FLOAT_EQ(eye.x, 300.0f);
    EXPECT_FLOAT_EQ(Step(310.0f, 250.0f).x, 300.0f) << "a first step that moves him inside the window leaves it";
    // A restore puts him back where the save had him: the first step starts the eye there, moving or not.
    for (float const first : {260.0f, 262.0f}) {
        SCOPED_TRACE(first);
        char const xml[] = "<Cam2D><Extent><Vector X=\"16\" Y=\"24\"/></Extent></Cam2D>";
        NDefFile file;
        file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
        camera->ReadDefinition(file.children[0], true);
        body->Game_Curr.Position = NVec3(260.0f, 200.0f, 0.0f);
        body->ResetInterpolation();
        EXPECT_FLOAT_EQ(Step(first, 200.0f).x, 260.0f);
    }
}

TEST_F(Cam2DStepEye, StartsOnTheHeroInAnotherArea) {
    Step(300.0f, 300.0f);
    EXPECT_FLOAT_EQ(Step(330.0f, 300.0f).x, 314.0f);
    // The room beside: another area, where the eye starts on him (kept inside it).
    Area(0.0f, 208.0f, 512.0f, 768.0f);
    NVec3 const eye = Step(600.0f, 150.0f);
    EXPECT_FLOAT_EQ(eye.x, 640.0f);
    EXPECT_FLOAT_EQ(eye.y, 104.0f);
}

// The drawn camera's focus moves on the frame's clock and never turns the step eye; the step focus, set by
// the fixed steps, turns it from the next step and gives it back to the hero when cleared.
TEST_F(Cam2DStepEye, FollowsTheStepFocusNotTheDrawnCamerasFocus) {
    NEntity boss{kEnforce};
    boss.AddComponent<NSpatialComponent>()->Game_Curr.Position = NVec3(400.0f, 300.0f, 0.0f);
    Step(200.0f, 200.0f);
    NVec3 eye = Step(200.0f, 200.0f);
    EXPECT_FLOAT_EQ(eye.x, 184.0f);
    EXPECT_FLOAT_EQ(eye.y, 176.0f);
    camera->SetFocusEntity(boss.GetHandle());
    eye = Step(200.0f, 200.0f);
    EXPECT_FLOAT_EQ(eye.x, 184.0f) << "the drawn camera's focus turns nothing here";
    EXPECT_FLOAT_EQ(eye.y, 176.0f);
    camera->SetStepFocusEntity(boss.GetHandle());
    eye = Step(200.0f, 200.0f);
    EXPECT_FLOAT_EQ(eye.x, 384.0f) << "dragged to the boss's window";
    EXPECT_FLOAT_EQ(eye.y, 276.0f);
    camera->SetStepFocusEntity(NHandle());
    eye = Step(200.0f, 200.0f);
    EXPECT_FLOAT_EQ(eye.x, 216.0f) << "and back to the hero's";
    EXPECT_FLOAT_EQ(eye.y, 224.0f);
}

}  // namespace
