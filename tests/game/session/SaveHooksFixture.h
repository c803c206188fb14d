#pragma once
// The game object with the entity layer's hooks installed as pre-initialisation installs them, a fresh
// save-data store, the engine's component creators and the world's entity classes, and a world entity
// (GUID 0x80000002) holding the world and dynamic-entity-record components. Entities are built through
// the factory so that saving all entities, the checkpoint hook and restores reach them.

#include <gtest/gtest.h>

#include "DynEntRecComponent.h"
#include "InstallEngineComponents.h"
#include "NBaseGameInternal.h"
#include "NEntityFactory.h"
#include "NGUIDComponent.h"
#include "NSerialResource.h"
#include "NSpatialComponent.h"
#include "QuenorGameFixture.h"
#include "WorldComponent.h"
#include "WorldEntity.h"

class SaveHooksTest : public QuenorGameTest {
protected:
    void SetUpGame() override {
        NEntityFactory::DestroyAllEntities();
        NEntityFactory::ClearRegistries();
        NSerialResource::DestroyInstance();
        InstallEngineComponents();
        NEntityFactory::RegisterEntityCreator(&CreateWorldEntityOfClass);
        NBaseGameInternal::InstallEntityLayerHooks();
        game->worldEntity = Cast<WorldEntity>(Build("WorldEntity", QuenorGame::kWorldGUID));
        ASSERT_NE(game->worldEntity, nullptr);
        place = game->worldEntity->AddComponent<WorldComponent>();
        records = game->worldEntity->AddComponent<DynEntRecComponent>();
        place->CurLoc.Campaign = NHashedString("Quest");
        place->CurLoc.Map = NHashedString("Caves");
    }

    void TearDownGame() override {
        game->worldEntity = nullptr;
        game->PlayerEntity = nullptr;
        NEntityFactory::DestroyAllEntities();
        NEntityFactory::ClearRegistries();
        NSerialResource::SetChangelistQuery(nullptr);
        NSerialResource::SetEntityDataLoadedHook(nullptr);
        NSerialResource::DestroyInstance();
        QuenorGameTest::TearDownGame();
    }

    // An entity of the class with the GUID, through the factory (restoring what the store holds for it).
    static NEntity* Build(char const* className, unsigned int guid) {
        return NEntityFactory::BuildEntity(NUtilVector<NHashedString>(), NHashedString(className), NHandle(), guid);
    }

    // A plain entity with a body at the position; its state restored from the store when it holds one.
    static NEntity* Body(unsigned int guid, float x, float y) {
        NEntity* const entity = Build("NEntity", guid);
        NSpatialComponent* const body = entity->TryAddComponent<NSpatialComponent>();
        body->Game_Curr.Position = NVec3(x, y, 0.0f);
        body->ResetInterpolation();
        return entity;
    }

    static NVec3 PositionOf(NEntity* entity) { return entity->GetComponent<NSpatialComponent>()->Game_Curr.Position; }

    // The position saved in the entity's package ("Spatial" / "EZNode" / "Game_Curr.Position").
    static NVec3 SavedPosition(unsigned int guid) {
        bool found = false;
        NSerialDataPackage const& package = NSerialResource::GetInstance()->GetPackage(guid, &found, NHashedString());
        NVec3 position(-9999.0f, -9999.0f, -9999.0f);
        if (found) NSerialComponent::ReadEZVec3(*package.GetChildByName(NHashedString("Spatial")), NHashedString("Game_Curr.Position"), position);
        return position;
    }

    void SetRoom(int32_t x, int32_t y) {
        place->CurLoc.RoomX = x;
        place->CurLoc.RoomY = y;
    }

    WorldComponent* place = nullptr;
    DynEntRecComponent* records = nullptr;
};
