// Entities built from definition text with the movers' component words, stepped in fixed steps of
// 1/60 s by the tickable manager with the game time of a test clock, and integrated after each step as
// the game's actor entity integrates them. The game's links answer what a test installs.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "BoomerangComponent.h"
#include "BulletComponent.h"
#include "CrawlComponent.h"
#include "FlyingComponent.h"
#include "GameServices.h"
#include "HomingComponent.h"
#include "NCollisionSpace.h"
#include "NFixedStepClock.h"
#include "NGameplayHooks.h"
#include "NSpatialComponent.h"
#include "NTickableManager.h"
#include "OverworldComponent.h"
#include "RadialComponent.h"
#include "SineWaveComponent.h"
#include "World.h"
#include "WorldComponent.h"
#include "WorldEntity.h"
#include "engine/entity/EntityTestSupport.h"
#include "game/world/WorldTestSupport.h"

namespace MoverTest {

// One fixed step in seconds. The clock, the tick and the integration all use this value, so they
// advance together.
constexpr float kStep = 1.0f / 60.0f;
constexpr float kPi = 3.14159265f;

// Gives each component type a plain function of the same signature, so that CreateMover can keep
// them in one table.
template <class T>
NDefinedComponent* Make(NEntity* entity) {
    return entity->TryAddComponent<T>();
}

// The movers' words, as the game's component factory knows them.
inline NDefinedComponent* CreateMover(NEntity* entity, NHashedString word) {
    struct Entry {
        char const* word;
        NDefinedComponent* (*make)(NEntity*);
    };
    static Entry const table[] = {{"Bullet", &Make<BulletComponent>},       {"SineWave", &Make<SineWaveComponent>},
                                  {"Radial", &Make<RadialComponent>},       {"Flying", &Make<FlyingComponent>},
                                  {"Homing", &Make<HomingComponent>},       {"Boomerang", &Make<BoomerangComponent>},
                                  {"Overworld", &Make<OverworldComponent>}, {"Crawl", &Make<CrawlComponent>}};
    for (Entry const& e : table) {
        // Case does not matter, so "sinewave" in a definition finds "SineWave" too.
        if (NString(word).EqualsNoCase(e.word)) return e.make(entity);
    }
    // A word outside the table gives null, so a component that is not a mover needs its own entry
    // here before a test can name it through this creator.
    return nullptr;
}

// The time lives in a static of an inline function, so that every source file sees the same value
// and ClockTime, a plain function pointer with no state, can read it.
inline float& Now() {
    static float now = 0.0f;
    return now;
}
inline float ClockTime() { return Now(); }
inline float ClockStep() { return kStep; }
inline float ClockFraction() { return 1.0f; }

// Collects what the addGameEntity hook reports, so a test can look at entities that a component
// made. The pointers are not owned, and the list is emptied before and after each test.
inline std::vector<NEntity*>& GameEntities() {
    static std::vector<NEntity*> list;
    return list;
}
inline void AddGameEntity(NEntity* entity) { GameEntities().push_back(entity); }

inline NEntity*& ThePlayer() {
    static NEntity* player = nullptr;
    return player;
}
// With no player set the link answers with an empty handle, which lets a test run a mover that has
// nobody to aim at.
inline NHandle PlayerLink() { return ThePlayer() != nullptr ? ThePlayer()->GetHandle() : NHandle(); }

// "<Spatial>" at (x, y) with velocity (vx, vy).
inline std::string At(float x, float y, float vx = 0.0f, float vy = 0.0f) {
    // std::to_string writes six decimals: At(10, 20) gives X="10.000000" Y="20.000000" and a
    // velocity of zero. Anything finer is lost in the text.
    return "<Spatial><Position><Vector X=\"" + std::to_string(x) + "\" Y=\"" + std::to_string(y) + "\"/></Position><Velocity><Vector X=\"" +
           std::to_string(vx) + "\" Y=\"" + std::to_string(vy) + "\"/></Velocity></Spatial>";
}

// SetUp installs the clock, hooks, services and up vector as globals, and TearDown puts neutral
// values back so that nothing leaks into the next test. A derived fixture must call both, SetUp
// before its own work and TearDown after it.
class Fixture : public EntityTest::Fixture {
protected:
    int definitions = 0;
    std::vector<NEntity*> integrated;  // moved by the test's stand-in for the actor entity after each step

    void SetUp() override {
        EntityTest::Fixture::SetUp();
        // The manager is a singleton, so one left by an earlier test is dropped before anything
        // here registers with it.
        NTickableManager::DestroyInstance();
        RegisterComponentCreator(&CreateMover);
        // Up is negative y here, so y grows downwards. TearDown sets z as up again for other
        // tests.
        WorldUpVector = NVec3(0.0f, -1.0f, 0.0f);
        Now() = 0.0f;
        NFixedStepClock::Set(NFixedStepClock{&ClockTime, &ClockStep, &ClockFraction});
        GameEntities().clear();
        ThePlayer() = nullptr;
        NGameplayHooks hooks = {};
        hooks.addGameEntity = &AddGameEntity;
        NGameplayHooks::Set(hooks);
        GameServices services;
        services.getPlayerEntity = &PlayerLink;
        SetGameServices(services);
    }
    void TearDown() override {
        integrated.clear();
        EntityTest::Fixture::TearDown();
        NTickableManager::DestroyInstance();
        NGameplayHooks::Set(NGameplayHooks{});
        SetGameServices(GameServices());
        NFixedStepClock::Set(NFixedStepClock{nullptr, nullptr, nullptr});
        WorldUpVector = NVec3(0.0f, 0.0f, 1.0f);
        GameEntities().clear();
        ThePlayer() = nullptr;
    }

    // An entity of the definition text (component blocks), built with a context and a GUID.
    NEntity* Build(std::string const& xml, NHandle context = NHandle(), unsigned int guid = kNoGUID, char const* name = nullptr) {
        std::string const file = name != nullptr ? std::string(name) : "mover" + std::to_string(definitions++) + ".ndd";
        // Without a name each call gets a fresh file, "mover0.ndd", then "mover1.ndd". With a name
        // the text is added only the first time: a second call with the same name builds from the
        // first text and ignores the xml passed.
        if (name == nullptr || !NDefMgr::GetInstance()->files.contains(NHashedString(file.c_str()))) EntityTest::AddDefinition(file.c_str(), xml.c_str());
        return NEntityFactory::BuildEntity(EntityTest::Defs({file.c_str()}), NHashedString("NEntity"), context, guid);
    }
    // Only entities made here are integrated by Step; one from Build is just ticked. Step follows
    // the stored pointer, so the entity must stay alive for as long as the test steps.
    NEntity* Mover(std::string const& xml) {
        NEntity* const entity = Build(xml);
        if (entity != nullptr) integrated.push_back(entity);
        return entity;
    }

    // The order matters: the clock moves first, so components read the new time in their tick, and
    // integration comes last, so a velocity set in the tick already counts in the same step.
    void Step() {
        Now() += kStep;
        NTickableManager::GetInstance()->Tick(kTickGroupFixedStep, kStep);
        for (NEntity* entity : integrated) {
            if (NSpatialComponent* const spatial = entity->GetComponent<NSpatialComponent>()) spatial->Integrate(kStep);
        }
    }
    // Steps until the clock reaches t seconds.
    void StepTo(float t) {
        while (Now() < t - kStep * 0.5f) Step();
    }

    // Null for an entity without the component. The three readers below do not check for that, so
    // they need an entity whose definition has "<Spatial>", as At writes it.
    static NSpatialComponent* Spatial(NEntity* entity) { return entity->GetComponent<NSpatialComponent>(); }
    static NVec3 Position(NEntity* entity) { return Spatial(entity)->Game_Curr.Position; }
    static NVec3 Velocity(NEntity* entity) { return Spatial(entity)->Game_Curr.Velocity; }
    static NVec3 Acceleration(NEntity* entity) { return Spatial(entity)->Game_Curr.Acceleration; }
};

inline NEntity*& TheWorldEntity() {
    static NEntity* entity = nullptr;
    return entity;
}
inline NEntity* WorldEntityLink() { return TheWorldEntity(); }
inline World*& TheWorld() {
    static World* world = nullptr;
    return world;
}
inline World* WorldLink() { return TheWorld(); }

// Room (0, 0) of the world's tiles drawn as text, with the world entity's tile collision.
class TileRooms : public Fixture {
protected:
    World world;

    void SetUp() override {
        Fixture::SetUp();
        // The creator must be registered before the build below, which asks for an entity of the
        // world entity's class.
        NEntityFactory::RegisterEntityCreator(&CreateWorldEntityOfClass);
        EntityTest::AddDefinition("World.ndd", "<Renderable/><Camera/><Collision/><Spatial/>");
        TheWorldEntity() = NEntityFactory::BuildEntity(EntityTest::Defs({"World.ndd"}), WorldEntity::StaticGetClassName(), NHandle(), kNoGUID);
        ASSERT_NE(TheWorldEntity(), nullptr);
        TheWorldEntity()->AddComponent<WorldComponent>();
        World::Links links;
        links.getWorldEntity = &WorldEntityLink;
        World::SetLinks(links);
        world.swatches.push(WorldTest::TypeSwatch());
        world.activeRegions.push(MapRegion());
        // Index 0 is the region just pushed, the only one this fixture adds.
        world.currentRegion = 0;
        // The link points at a member of this fixture, so TearDown clears it before the fixture
        // goes.
        TheWorld() = &world;
        // Starts from the services already installed and adds the world, so the player link set by
        // the base SetUp is kept.
        GameServices services = GetGameServices();
        services.getWorld = &WorldLink;
        SetGameServices(services);
    }
    void TearDown() override {
        World::SetLinks(World::Links());
        TheWorldEntity() = nullptr;
        TheWorld() = nullptr;
        Fixture::TearDown();
    }

    // Room (0, 0) from rows of text (WorldTest::TypeOfChar), open beyond the rows given.
    void Tiles(std::vector<std::string> rows) {
        // The tiles are written first and the rebuild is requested before UpdateTileEdits runs, so
        // that the update works on the new rows. A test can call this again to change the room.
        WorldTest::RoomFromText(world, 0, 0, rows);
        world.currentRect = RoomRect(0, 0, 1, 1);
        world.rebuildRequested = true;
        world.UpdateTileEdits();
    }
};

}  // namespace MoverTest
