// The world entities without a display: their layer meshes, live and spare, the view-projection they
// answer for each, the rebuilds that replace the tile collision, and the tile edits reaching them.
#include "WorldEntity.h"

#include <cstring>

#include <gtest/gtest.h>

#include "CollisionDynamic.h"
#include "DynWorldMesh.h"
#include "NCamera.h"
#include "NCameraComponent.h"
#include "NCollisionComponent.h"
#include "NEntityFactory.h"
#include "NRenderableComponent.h"
#include "NShaderParamMapping.h"
#include "NSpatialComponent.h"
#include "World.h"
#include "WorldComponent.h"
#include "WorldMesh.h"
#include "TrialScene.h"
#include "WorldTestSupport.h"

namespace {

// Keeps the matrix an informant hands over.
class CapturedMatrix : public NShaderParamMapping {
public:
    NMatrix value;
    bool set = false;
    explicit CapturedMatrix(char const* name) : NShaderParamMapping(name, nullptr, kShaderParamMatrix, 1) {}
    // Copies the matrix, so a test can compare its bytes after the informant has answered.
    void SetMatrix(NMatrix const& m) override {
        value = m;
        set = true;
    }
};

// These sit at file scope because the hooks and links take plain function pointers, which carry no
// state. The getters read the variables on each call, so SetUp can register them before the
// entities exist.
NCamera* mainCamera = nullptr;
NCamera* secondCamera = nullptr;
NCamera* MainCamera() { return mainCamera; }
NCamera* SecondCamera() { return secondCamera; }
WorldEntity* worldEntity = nullptr;
DynWorldEntity* dynEntity = nullptr;
NEntity* WorldEntityLink() { return worldEntity; }
NEntity* DynEntityLink() { return dynEntity; }

class WorldEntities : public ::testing::Test {
protected:
    World world;
    NEntityFactory::GameHooks savedHooks;

    // The camera hook and the links are in place before the entities are built, and the first test
    // expects the world entity's camera to be mainCamera.
    void SetUp() override {
        mainCamera = new NCamera(60.0f, 1.0f, 1.0f, 100.0f);
        secondCamera = new NCamera(60.0f, 1.0f, 1.0f, 100.0f);
        // Moves the second camera away from the main one; with equal view-projections the swap
        // test could not tell which camera answered.
        secondCamera->SetPosition(NVec3(0.0f, 50.0f, 0.0f));
        savedHooks = NEntityFactory::GetGameHooks();
        // Starts from a copy of the current hooks, so only getCamera changes.
        NEntityFactory::GameHooks hooks = savedHooks;
        hooks.getCamera = &MainCamera;
        NEntityFactory::SetGameHooks(hooks);
        World::Links links;
        links.getWorldEntity = &WorldEntityLink;
        links.getDynWorldEntity = &DynEntityLink;
        links.getSecondCamera = &SecondCamera;
        World::SetLinks(links);
        worldEntity = WorldTest::NewWorldEntityAsTheGameBuildsIt();
        dynEntity = new DynWorldEntity(kEnforce);
        world.swatches.push(WorldTest::TypeSwatch());
        SwatchAnimation water;
        water.frames.push(SwatchCell(PM_XTT_Water, 0));
        water.duration = 1.0f;
        world.swatches[0].animations.push(water);
        world.currentRect = RoomRect(0, 0, 1, 1);
        // Row 2 holds two soft blocks at x 0 and 1, and row 3 holds water below them. The loop
        // then makes the two water tiles of layer 1 animated, which moves them from the plain mesh
        // to the animated one.
        WorldTest::RoomFromText(world, 0, 0, {"", "", "ss##", "~~"});
        for (int x = 0; x < 2; ++x) world.GetRoom(0, 0).Tile(1, x, 3) = WorldTile(0, 0, WorldTile::kAnimated, 0, 0);
    }
    // The entities go before the cameras, since the world entity's camera component points at
    // mainCamera. Links and hooks are put back before the cameras are freed, so no getter hands
    // out a dead one.
    void TearDown() override {
        delete worldEntity;
        delete dynEntity;
        worldEntity = nullptr;
        dynEntity = nullptr;
        World::SetLinks(World::Links());
        NEntityFactory::SetGameHooks(savedHooks);
        delete mainCamera;
        delete secondCamera;
    }
    // Asks which mesh of the pair is live now, so it stays right when the two change places; Mesh
    // looks up one fixed name.
    WorldMesh* Live(int layer) { return Cast<WorldMesh>(worldEntity->meshes.Live(worldEntity->renderables, layer)); }
    NRenderableInterface* Mesh(char const* name) { return worldEntity->renderables->GetRenderable(NHashedString(name)); }
    void RebuildAll() {
        // An empty list means every layer, not none. The end coordinate (1, 1) is exclusive, so
        // room (0, 0) alone is built.
        NUtilVector<int> all;
        worldEntity->RebuildLayers(world, MakeRoomCoord(0, 0), MakeRoomCoord(1, 1), all);
        dynEntity->RebuildLayers(world, MakeRoomCoord(0, 0), MakeRoomCoord(1, 1), all);
    }
};

TEST_F(WorldEntities, EachLayerHasALiveMeshShownAndASpareHidden) {
    for (int l = 0; l < 3; ++l) {
        // "Layer0Mesh1" takes 12 bytes with its terminator, so 16 are enough.
        char live[16], spare[16];
        std::snprintf(live, sizeof live, "Layer%dMesh1", l);
        std::snprintf(spare, sizeof spare, "Layer%dMesh2", l);
        ASSERT_NE(Cast<WorldMesh>(Mesh(live)), nullptr);
        ASSERT_NE(Cast<WorldMesh>(Mesh(spare)), nullptr);
        EXPECT_TRUE(Mesh(live)->IsVisible());
        EXPECT_FALSE(Mesh(spare)->IsVisible());
        EXPECT_EQ(Mesh(live)->GetParentInformant(), static_cast<NShaderParamInformant*>(worldEntity));
        EXPECT_NE(Cast<DynWorldMesh>(dynEntity->renderables->GetRenderable(NHashedString(live))), nullptr);
    }
    worldEntity->SetLayersVisible(false);
    EXPECT_FALSE(Mesh("Layer1Mesh1")->IsVisible());
    EXPECT_FALSE(Mesh("Layer1Mesh2")->IsVisible());
    EXPECT_EQ(worldEntity->camera->camera, mainCamera) << "bound to the game's main camera";
}

TEST_F(WorldEntities, AfterASwapTheOldPictureIsDrawnThroughTheSecondCamera) {
    // Both pointers are taken before the swap, because the entity picks the camera by which mesh
    // is asking.
    NShaderParamInformant* const before = Mesh("Layer0Mesh1");
    NShaderParamInformant* const other = Mesh("Layer0Mesh2");
    worldEntity->SwapLayerMeshes();
    CapturedMatrix fromOld("wvpMat"), fromNew("wvpMat");
    ASSERT_TRUE(worldEntity->InformShaderParam(&fromOld, NHashedString(), before));
    ASSERT_TRUE(worldEntity->InformShaderParam(&fromNew, NHashedString(), other));
    NMatrix const second = secondCamera->GetViewProjMatrix();
    NMatrix const main = worldEntity->camera->GetViewProjectionMatrix();
    EXPECT_EQ(std::memcmp(fromOld.value.m, second.m, sizeof second.m), 0) << "the mesh that was live asks the second camera";
    EXPECT_EQ(std::memcmp(fromNew.value.m, main.m, sizeof main.m), 0);
    CapturedMatrix unknown("uvMat");
    EXPECT_FALSE(worldEntity->InformShaderParam(&unknown, NHashedString(), before)) << "other parameters go up the chain";
    worldEntity->SwapLayerMeshes();
    // Reuses fromOld, whose value still holds the second camera's matrix, so a match with main
    // shows that it was written again.
    worldEntity->InformShaderParam(&fromOld, NHashedString(), before);
    EXPECT_EQ(std::memcmp(fromOld.value.m, main.m, sizeof main.m), 0) << "swapped back";
}

TEST_F(WorldEntities, RebuildingOneLayerReplacesTheCollisionEveryTime) {
    RebuildAll();
    NHashedString name(WorldEntity::kCollisionName);
    CollisionDynamic* const first = Cast<CollisionDynamic>(worldEntity->collision->GetPrimitive(name));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetCollisionFilterType(), 2u);
    EXPECT_EQ(first->GetController(), static_cast<NCollisionInterfaceController*>(worldEntity->spatial));
    int const layer0 = Live(0)->QuadCount();
    // A room has 832 tiles and blank ones count as quads too, so 832 - 2 = 830.
    EXPECT_EQ(Live(1)->QuadCount(), 830) << "every tile but the two animated water tiles";
    WorldTest::RoomFromText(world, 0, 0, {""});
    // Layer 0 is edited as well but is not in the list below, so the count taken above must still
    // hold.
    world.GetRoom(0, 0).Tile(0, 5, 5) = WorldTile();
    NUtilVector<int> one;
    one.push(1);
    worldEntity->RebuildLayers(world, MakeRoomCoord(0, 0), MakeRoomCoord(1, 1), one);
    EXPECT_EQ(Live(1)->QuadCount(), 832) << "the water tiles are plain now";
    EXPECT_EQ(Live(0)->QuadCount(), layer0) << "layer 0 is not rebuilt";
    EXPECT_NE(Cast<CollisionDynamic>(worldEntity->collision->GetPrimitive(name)), nullptr);
    worldEntity->ReleaseCollision();
    EXPECT_EQ(worldEntity->collision->GetPrimitive(name), nullptr);
}

TEST_F(WorldEntities, TileEditsRebuildTheCollisionLayer) {
    RebuildAll();
    EXPECT_EQ(Live(1)->QuadCount(), 830);
    // With tiles 8 units wide, the soft blocks cover x 0 to 16 and y 16 to 24. A box around (8,
    // 20) lies on their shared edge and touches both, so 830 drops to 828.
    world.BreakTilesInBox(NVec3(8.0f, 20.0f, 0.0f), NVec3(1.0f, 1.0f, 0.0f), false);
    world.UpdateTileEdits();
    EXPECT_EQ(Live(1)->QuadCount(), 828) << "the two soft blocks are gone";
    // RoomFromText writes the tiles directly and not as an edit, so the flag is what asks for the
    // rebuild. It is cleared once served, so one request gives one rebuild.
    world.rebuildRequested = true;
    WorldTest::RoomFromText(world, 0, 0, {""});
    world.UpdateTileEdits();
    EXPECT_EQ(Live(1)->QuadCount(), 832) << "a requested rebuild runs without a change";
    EXPECT_FALSE(world.rebuildRequested);
}

TEST_F(WorldEntities, ClearingTheWorldLetsTheAnimatedTilesGoOfTheirAnimations) {
    RebuildAll();
    DynWorldMesh* const dyn = Cast<DynWorldMesh>(dynEntity->renderables->GetRenderable(NHashedString("Layer1Mesh1")));
    ASSERT_NE(dyn, nullptr);
    // The two records are the water tiles SetUp made animated; the assertion also guards the
    // access to records[0].
    ASSERT_EQ(dyn->records.count, 2u);
    EXPECT_TRUE(dyn->records[0].hasAnimation);
    // The animations live inside world.swatches, which Clear empties, so the records have to drop
    // them while the mesh itself lives on.
    world.Clear();
    EXPECT_FALSE(dyn->records[0].hasAnimation);
    EXPECT_EQ(world.swatches.count, 0u);
}

TEST(WorldEntityClasses, TheCreatorMakesTheWorldsClassesAndNothingElse) {
    NEntity* const a = CreateWorldEntityOfClass(NHashedString("WorldEntity"));
    NEntity* const b = CreateWorldEntityOfClass(NHashedString("DynWorldEntity"));
    EXPECT_NE(Cast<WorldEntity>(a), nullptr);
    EXPECT_NE(Cast<DynWorldEntity>(b), nullptr);
    // A class name the creator does not handle gives null, even that of the base class, so callers
    // must check the result.
    EXPECT_EQ(CreateWorldEntityOfClass(NHashedString("NEntity")), nullptr);
    // The caller owns what the creator returns.
    delete a;
    delete b;
}

}  // namespace
