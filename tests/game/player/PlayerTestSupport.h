// The player from the game's data in rooms of tiles: the world entity's tile-grid collision, the player
// built from "Player.ndd" through the entity factory with its own component words, and its "Gameplay"
// controls set by value each fixed step of 1/60 s, as the control configuration would after key presses.
#pragma once

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ClimbComponent.h"
#include "CollisionDynamic.h"
#include "NCollisionComponent.h"
#include "NCamera.h"
#include "NControlConfig.h"
#include "NBuiltInCommands.h"
#include "NLogicCore.h"
#include "NSubroutineMgr.h"
#include "NNamedControl.h"
#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"
#include "NTickableManager.h"
#include "Player.h"
#include "PlayerComponents.h"
#include "PlayerWorld.h"
#include "World.h"
#include "WorldComponent.h"
#include "WorldEntity.h"
#include "engine/collision/PhysicsHarness.h"
#include "game/world/WorldTestSupport.h"

namespace PlayerTest {

using PhysicsHarness::kStep;
constexpr float kTile = 8.0f;
constexpr float kMargin = NCollisionSpace::kMargin;

using WorldTest::ReadDataFile;

inline char const* const kGameplayControls[] = {"MoveLeft", "MoveRight", "Enter", "JumpDown", "CrouchOnly", "Jump", "Interact", "AltWeapon", "Bomb", "Status"};

// A room with walls, a ceiling at row 0 and a floor at row 20, open between them but for the rows given.
inline std::vector<std::string> OpenRoom(std::map<int, std::string> const& rows = {}) {
    std::vector<std::string> room(21, "#..............................#");
    room.front() = room.back() = std::string(32, '#');
    for (auto const& row : rows) room[static_cast<size_t>(row.first)] = row.second;
    return room;
}

// One step's control values by name; the rest are released.
typedef std::map<std::string, float> Input;

using WorldTest::TheWorld;
using WorldTest::TheWorldEntity;
using WorldTest::WorldEntityLink;
using WorldTest::WorldLink;
inline NEntity*& ThePlayer() {
    static NEntity* entity = nullptr;
    return entity;
}
inline bool IsPlayerLink(NEntity* entity) { return entity != nullptr && entity == ThePlayer(); }

inline NCamera*& MainCam() {
    static NCamera* camera = nullptr;
    return camera;
}
inline NCamera*& SecondCam() {
    static NCamera* camera = nullptr;
    return camera;
}
inline NCamera* MainCameraLink() { return MainCam(); }
inline NCamera* SecondCameraLink() { return SecondCam(); }
inline NHandle PlayerHandleLink() { return ThePlayer() != nullptr ? ThePlayer()->GetHandle() : NHandle(); }
// The game's travel commit as the room scroll asks for it: the world's current place moves to the room
// and its tiles are rebuilt around it.
inline void CommitScrollLink(RoomCoord target) {
    NEntity* const worldEntity = TheWorldEntity();
    World* const world = TheWorld();
    if (worldEntity == nullptr || world == nullptr) return;
    WorldComponent* const component = worldEntity->GetComponent<WorldComponent>();
    component->CurLoc.RoomX = RoomCoordX(target);
    component->CurLoc.RoomY = RoomCoordY(target);
    world->currentRect = RoomRect(RoomCoordX(target), RoomCoordY(target), 1, 1);
    world->rebuildRequested = true;
    world->UpdateTileEdits();
}

// What a test's destination room holds: built by the primary room load after the world moved there.
inline std::function<void(RoomCoord)>& RoomBuilder() {
    static std::function<void(RoomCoord)> builder;
    return builder;
}
// The game's primary room load as doors and teleports ask for it: the world moves to the room, the room's
// entities are built, and the player is placed at the entry of that name.
inline void PrimaryRoomLink(NString, RoomCoord room, NHashedString checkpoint, TravelRequest const&) {
    CommitScrollLink(room);
    if (RoomBuilder()) RoomBuilder()(room);
    if (ThePlayer() != nullptr) PlayerBase::PlaceAtEntryPoint(ThePlayer(), NUtilVector<NHandle>(), checkpoint);
}

class Rooms : public EntityTest::Fixture {
protected:
    NCamera mainCamera{60.0f, 4.0f / 3.0f, 0.01f, 1000.0f};
    NCamera secondCamera{60.0f, 4.0f / 3.0f, 0.01f, 1000.0f};
    World world;
    Player* player = nullptr;
    NEntityFactory::GameHooks savedHooks;
    int placements = 0;

    void SetUp() override {
        EntityTest::Fixture::SetUp();
        NControlConfig::DestroyInstance();
        NTickableManager::DestroyInstance();
        PhysicsHarness::Now() = 0.0f;
        NFixedStepClock::Set(NFixedStepClock{&PhysicsHarness::ClockTime, &PhysicsHarness::ClockStep, &PhysicsHarness::ClockFraction});
        WorldUpVector = NVec3(0.0f, -1.0f, 0.0f);
        savedHooks = NEntityFactory::GetGameHooks();
        NEntityFactory::GameHooks hooks = savedHooks;
        hooks.getInterpolatedGameTime = &PhysicsHarness::ClockTime;
        NEntityFactory::SetGameHooks(hooks);
        NEntityFactory::RegisterEntityCreator(&CreatePlayerEntityOfClass);
        NEntityFactory::RegisterEntityCreator(&CreateWorldEntityOfClass);
        RegisterComponentCreator(&CreatePlayerComponent);
        TheWorld() = &world;
        MainCam() = &mainCamera;
        SecondCam() = &secondCamera;
        PlayerGameLinks game;
        game.getWorld = &WorldLink;
        game.getMainCamera = &MainCameraLink;
        game.getSecondCamera = &SecondCameraLink;
        game.beginRoomScroll = &CommitScrollLink;
        game.loadPrimaryRoom = &PrimaryRoomLink;
        SetPlayerGameLinks(game);
        NLogicCore::GameHooks logic = {};
        logic.getPlayerEntity = &PlayerHandleLink;
        NLogicCore::SetGameHooks(logic);
        // The events of the player's definitions (a swing's parts start each other) run through the
        // engine's commands, as in the game.
        InstallEngineLogicHandlers();
        hooks.getCamera = &MainCameraLink;
        hooks.getDefaultCameraForComponents = &MainCameraLink;
        NEntityFactory::SetGameHooks(hooks);
        // The game's own world definition: its side decides whose hazards hurt the player.
        std::string const worldDefinition = ReadDataFile("game/World.ndd.xml");
        ASSERT_FALSE(worldDefinition.empty());
        EntityTest::AddDefinition("World.ndd", worldDefinition.c_str());
        TheWorldEntity() = NEntityFactory::BuildEntity(EntityTest::Defs({"World.ndd"}), WorldEntity::StaticGetClassName(), NHandle(), kNoGUID);
        ASSERT_NE(TheWorldEntity(), nullptr);
        if (TheWorldEntity()->GetComponent<WorldComponent>() == nullptr) TheWorldEntity()->AddComponent<WorldComponent>();
        World::Links links;
        links.getWorldEntity = &WorldEntityLink;
        links.isPlayer = &IsPlayerLink;
        World::SetLinks(links);
        world.swatches.push(WorldTest::TypeSwatch());
        // The cells a crumbling tile steps through collide as crumbling too, as a real swatch's do.
        WorldSwatch& swatch = world.swatches[0];
        for (int step = 1; step <= 3; ++step) swatch.collision[uint32_t(PM_XTT_Crumbling + step) * swatch.countA] = PM_XTT_Crumbling;
        MapRegion region;
        region.reviveDelay = 2.0f;
        world.activeRegions.push(region);
        world.currentRegion = 0;
        NControlConfig* const config = NControlConfig::GetInstance();
        config->AddControlGroup(Gameplay(), true, true, false, false);
        for (char const* name : kGameplayControls) config->AddNamedControl(Gameplay(), NHashedString(name), false);
        std::string const definition = ReadDataFile("game/entities/Player.ndd.xml");
        ASSERT_FALSE(definition.empty());
        EntityTest::AddDefinition("Player.ndd", definition.c_str());
    }
    void TearDown() override {
        World::SetLinks(World::Links());
        SetPlayerGameLinks(PlayerGameLinks());
        RoomBuilder() = nullptr;
        NLogicCore::SetGameHooks(NLogicCore::GameHooks{});
        NLogicCore::ClearHandlers();
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        MainCam() = SecondCam() = nullptr;
        ThePlayer() = nullptr;
        TheWorldEntity() = nullptr;
        TheWorld() = nullptr;
        EntityTest::Fixture::TearDown();
        NControlConfig::DestroyInstance();
        NTickableManager::DestroyInstance();
        NFixedStepClock::Set(NFixedStepClock{nullptr, nullptr, nullptr});
        WorldUpVector = NVec3(0.0f, 0.0f, 1.0f);
        NEntityFactory::SetGameHooks(savedHooks);
    }

    static NHashedString Gameplay() { return NHashedString("Gameplay"); }

    // Rooms from rows of text 32 tiles wide each, side by side from room (0, 0), the current rect the
    // first of them.
    void RoomsInARow(std::vector<std::vector<std::string>> rooms) {
        for (size_t i = 0; i < rooms.size(); ++i) {
            std::vector<std::string> rows = rooms[i];
            for (std::string& row : rows) row.resize(32, '#');
            rows.resize(26, std::string(32, '#'));
            WorldTest::RoomFromText(world, static_cast<int>(i), 0, rows);
        }
        world.currentRect = RoomRect(0, 0, 1, 1);
        Area(0.0f, 208.0f, 0.0f, 256.0f);
        world.rebuildRequested = true;
        world.UpdateTileEdits();
    }
    RoomCoord CurrentRoom() { return world.GetCurrentRoom(); }

    // Room (0, 0) from rows of text (see WorldTest::TypeOfChar), 32 tiles wide, solid below and beyond.
    void Tiles(std::vector<std::string> rows) {
        for (std::string& row : rows) row.resize(32, '#');
        rows.resize(26, std::string(32, '#'));
        WorldTest::RoomFromText(world, 0, 0, rows);
        world.currentRect = RoomRect(0, 0, 1, 1);
        Area(0.0f, 208.0f, 0.0f, 256.0f);
        world.rebuildRequested = true;
        world.UpdateTileEdits();
    }

    // The current room area's view bounds, as the room load sets them.
    void Area(float top, float bottom, float left, float right) {
        float const bounds[4] = {top, bottom, left, right};
        for (int i = 0; i < 4; ++i) world.previousViewBounds[i] = world.viewBounds[i] = bounds[i];
    }

    // The player from the game's data, placed at (x, y) as the game places it at an entry point, with
    // its hooks set up; `extra`, when given, is one more definition's text laid over the game's.
    Player* Spawn(float x, float y, char const* extra = nullptr) {
        std::string const at = "at" + std::to_string(placements) + ".ndd", markName = "mark" + std::to_string(placements++) + ".ndd";
        std::string const xml = "<Spatial><Position><Vector X=\"" + std::to_string(x) + "\" Y=\"" + std::to_string(y) + "\"/></Position></Spatial>";
        EntityTest::AddDefinition(at.c_str(), xml.c_str());
        EntityTest::AddDefinition(markName.c_str(), xml.c_str());
        std::string const extraName = "extra" + std::to_string(placements) + ".ndd";
        if (extra != nullptr) EntityTest::AddDefinition(extraName.c_str(), extra);
        NEntity* const entity = NEntityFactory::BuildEntity(extra != nullptr ? EntityTest::Defs({"Player.ndd", at.c_str(), extraName.c_str()}) : EntityTest::Defs({"Player.ndd", at.c_str()}),
                                                            Player::StaticGetClassName(), NHandle(), kNoGUID);
        player = Cast<Player>(entity);
        if (player == nullptr) return nullptr;
        ThePlayer() = player;
        player->SetUpComponentHooks();
        // The entry candidate: an entity standing where the player is to appear.
        NEntity* const mark = NEntityFactory::BuildEntity(EntityTest::Defs({markName.c_str()}), NHashedString("NEntity"), NHandle(), kNoGUID);
        NUtilVector<NHandle> candidates;
        candidates.push(mark->GetHandle());
        PlayerBase::PlaceAtEntryPoint(player, candidates, NHashedString());
        NEntityFactory::DestroyEntity(mark);
        return player;
    }

    // One fixed step with these controls; a control pressed now and not in the last step was pressed.
    void Step(Input const& input = {}) {
        NControlConfig* const config = NControlConfig::GetInstance();
        for (char const* name : kGameplayControls) {
            NNamedControl* const control = config->GetNamedControl(Gameplay(), NHashedString(name));
            control->previousValue = control->value;
            auto const found = input.find(name);
            control->value = found != input.end() ? found->second : 0.0f;
        }
        // The step's code asks as the fixed step does, after its own update of these controls.
        config->SetQueryPass(NControlConfig::kPassFixedStep);
        PhysicsHarness::Now() += kStep;
        NTickableManager::GetInstance()->Tick(kTickGroupFixedStep, kStep);
        NSubroutineMgr::GetInstance()->UpdateSubroutines(kTickGroupFixedStep, PhysicsHarness::Now(), kStep);
        world.UpdateTileEdits();
    }
    void Steps(int n, Input const& input = {}) {
        for (int i = 0; i < n; ++i) Step(input);
    }

    NVec3 Position() { return player->GetComponent<NSpatialComponent>()->Game_Curr.Position; }
    NPhysicsComponent* Physics() { return player->GetComponent<NPhysicsComponent>(); }
    NPhysicsConstants const& Tuning() { return Physics()->DefConstants; }
    float HalfHeight() { return BodyHalf().y; }
    float HalfWidth() { return BodyHalf().x; }
    NVec3 BodyHalf() {
        NCollisionComponent* const collision = player->GetComponent<NCollisionComponent>();
        NCollisionBox const* const box = Cast<NCollisionBox>(collision->GetPrimaryPrimitive());
        return box != nullptr ? box->halfExtents : NVec3();
    }
    // Where the player's centre rests on a floor whose top is at tile row `row`.
    float RestOn(int row) { return static_cast<float>(row) * kTile - HalfHeight() - kMargin; }
    bool Grounded() { return Physics()->bGrounded; }
};

}  // namespace PlayerTest
