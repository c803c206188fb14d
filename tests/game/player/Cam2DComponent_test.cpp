// The 2D camera's saved state: the widened follow window and its smoothing come back with a save, and a
// definition may set them too.

#include "Cam2DComponent.h"

#include <gtest/gtest.h>

#include <cstring>

#include "NDefFileNode.h"
#include "NEntity.h"
#include "NSerialDataPackage.h"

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

}  // namespace
