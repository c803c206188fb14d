// The headless game test bed: the game's own registries and links installed the way the game's start-up
// installs them (its entity classes, its component factory, its commands and conditions, the damage-rule
// hook, the links its components reach the game through), the trial campaign's room loaded from the
// built Quenor.npk with its tile collision, and the player from the game's "Player.ndd".
//
// How to use it, from any suite whose library links quenor_factory (tests/game/factory does):
//
//     #include "game/factory/GameTestBed.h"
//     class Thrown : public GameTest::Bed {};
//     TEST_F(Thrown, Something) {
//         Spawn(86, 150);                                    // the player, dropping onto the room's floor
//         NEntity* const e = Build("<Class Name=\"QuenorEntity\"/><Spatial/>...", 120, 40);  // XML text
//         Steps(30);                                         // fixed steps of 1/60 s through the tickables
//         Say("dmgmod Self Armour false", e);                // a command as a script runs it
//         e = Restore(e);                                    // saved, destroyed, built again from the save
//     }
//
// The room (see data/game/Trial.map.txt): walls at tile columns 0 and 31, a ceiling at row 0, the floor's
// top at row 24 (y 192) on the left half, open air above row 13 across the whole width; a ledge, a ladder,
// soft and hard blocks (columns 2-3 and 6-7, rows 20-21), spikes, a crumbling bridge, water and ice
// below. Clear floor to stand on: x 12 to 108 for a body up to 16 pixels tall, x 80 to 92 for the player. When the package is not built
// the test is skipped. Entities built here are the game's: a "Class" block names a game class, every
// component word reaches the game's factory after the engine's registry.
#pragma once

#include <string>
#include <vector>

#include "DamageRules.h"
#include "GameActions.h"
#include "GameComponentFactory.h"
#include "GameConditions.h"
#include "GameEntityClasses.h"
#include "GameServices.h"
#include "NDefMgr.h"
#include "NHealthComponent.h"
#include "NLogicCore.h"
#include "NStreamMgr.h"
#include "game/player/PlayerTestSupport.h"
#include "game/world/TrialCampaign.h"

namespace GameTest {

inline NString TrialPrefix() { return NString("Trial_"); }
inline NEntity* WorldEntityService() { return PlayerTest::TheWorldEntity(); }
inline World* WorldService() { return PlayerTest::TheWorld(); }
inline NCamera* CameraService() { return PlayerTest::MainCam(); }
// The room area a region's components are held in, as the game hands it: the world's view bounds.
inline bool WorldViewAsRoomArea(float bounds[4]) {
    World const* const w = WorldService();
    if (w == nullptr) return false;
    for (int i = 0; i < 4; ++i) bounds[i] = w->viewBounds[i];
    return true;
}

class Bed : public PlayerTest::Rooms {
protected:
    void SetUp() override {
        PlayerTest::Rooms::SetUp();
        if (HasFatalFailure()) return;
        // After the engine's creators and the player harness's own, as the game registers them after the
        // engine's: an engine word or class always wins.
        NEntityFactory::RegisterEntityCreator(&CreateGameEntity);
        RegisterComponentCreator(&CreateGameComponent);
        NLogicCore::RegisterActionHandler(&DispatchGameAction);
        NLogicCore::RegisterConditionHandler(&HandleGameCondition);
        NHealthComponent::GlobalDamageHooks.functions.pushUniqueElement(&ApplyDamageRulesHook);
        GameServices services;
        services.getPlayerEntity = &PlayerTest::PlayerHandleLink;
        services.getWorldEntity = &WorldEntityService;
        services.getWorld = &WorldService;
        services.getCamera = &CameraService;
        SetGameServices(services);
        if (!WorldTest::MountGamePackage()) GTEST_SKIP() << "Quenor.npk is not built";
        World::Links links = World::GetLinks();
        links.getFilePrefix = &TrialPrefix;
        World::SetLinks(links);
        // The trial swatch replaces the harness's type swatch: the map's tiles name swatch 0.
        world.swatches.free();
        ASSERT_TRUE(WorldTest::LoadTrialCampaign(world));
        Area(0.0f, 208.0f, 0.0f, 256.0f);
        world.rebuildRequested = true;
        world.UpdateTileEdits();
    }
    void TearDown() override {
        SetGameServices(GameServices());
        NHealthComponent::GlobalDamageHooks.functions.eraseElement(&ApplyDamageRulesHook);
        PlayerTest::Rooms::TearDown();
        NStreamMgr::DestroyInstance();
        NDefMgr::DestroyInstance();
    }

    // A definition file made from XML text, under a name of its own; returns the name.
    std::string Define(std::string const& xml) {
        std::string const name = "bed" + std::to_string(defined++) + ".ndd";
        EntityTest::AddDefinition(name.c_str(), xml.c_str());
        return name;
    }

    // An entity of the XML text's definition placed at (x, y) (a second definition overriding the
    // position), built through the game's registries. A GUID in the text lets Restore bring it back.
    NEntity* Build(std::string const& xml, float x, float y) {
        std::string const body = Define(xml);
        std::string const at = Define("<Spatial><Position><Vector X=\"" + std::to_string(x) + "\" Y=\"" + std::to_string(y) + "\"/></Position></Spatial>");
        return NEntityFactory::BuildEntity<NEntity>(EntityTest::Defs({body.c_str(), at.c_str()}), NHandle(), kNoGUID);
    }

    // The entity saved as the game saves it when it goes, destroyed, and built again from the same
    // definitions, so that its components restore themselves from the save. Null when it could not be.
    NEntity* Restore(NEntity* entity) {
        if (entity == nullptr) return nullptr;
        NUtilVector<NHashedString> definitions;
        definitions.copyFrom(entity->defFiles);
        NEntityFactory::DestroyEntity(entity);
        return NEntityFactory::BuildEntity<NEntity>(definitions, NHandle(), kNoGUID);
    }

    // A sentence run as a script's "Action" runs it, with self and other.
    static void Say(char const* sentence, NEntity* self = nullptr, NEntity* other = nullptr) {
        NLogicCore::ExecuteAction(NString(sentence), self != nullptr ? self->GetHandle() : NHandle(), other != nullptr ? other->GetHandle() : NHandle());
    }
    // A condition sentence evaluated as a script's "Query" evaluates it.
    static bool Ask(char const* sentence, NEntity* self = nullptr, NEntity* other = nullptr) {
        return NLogicCore::EvaluateConditionText(NString(sentence), self != nullptr ? self->GetHandle() : NHandle(), other != nullptr ? other->GetHandle() : NHandle());
    }

private:
    int defined = 0;
};

}  // namespace GameTest
