#pragma once
// Shared set-up of the logic tests: the entity layer's fixture with the logic core wired as the program
// wires it (the engine's commands and conditions, the entity layer's hooks) and a player the tests pick.

#include "engine/entity/EntityTestSupport.h"

#include "EngineConditionHandler.h"
#include "NBuiltInCommands.h"
#include "NDataComponent.h"
#include "NLogicCore.h"

namespace LogicTest {

inline NHandle& PlayerSlot() {
    static NHandle player;
    return player;
}

inline NHandle& WorldSlot() {
    static NHandle world;
    return world;
}

inline NHandle Player() { return PlayerSlot(); }
inline NHandle World() { return WorldSlot(); }

class Fixture : public EntityTest::Fixture {
protected:
    void SetUp() override {
        EntityTest::Fixture::SetUp();
        NString::InitOperatorTokens();
        InstallEngineLogicHandlers();
        NLogicCore::GameHooks hooks = {};
        hooks.getPlayerEntity = &Player;
        hooks.getWorldEntity = &World;
        NLogicCore::SetGameHooks(hooks);
        NLogicCore::GetTokenResolvers().functions.setSize(0);
        PlayerSlot() = NHandle();
        WorldSlot() = NHandle();
    }
    void TearDown() override {
        NLogicCore::DiscardDeferredActions();
        NLogicCore::ClearHandlers();
        NLogicCore::SetGameHooks(NLogicCore::GameHooks{});
        NLogicCore::GetTokenResolvers().functions.setSize(0);
        PlayerSlot() = NHandle();
        WorldSlot() = NHandle();
        EntityTest::Fixture::TearDown();
    }

    // An entity built from one definition file of the given XML text.
    NEntity* Build(char const* name, char const* xml) {
        EntityTest::AddDefinition(name, xml);
        return NEntityFactory::BuildEntity(EntityTest::Defs({name}), NHashedString("NEntity"), NHandle(), kNoGUID);
    }

    static void Run(char const* sentence, NEntity* self, NEntity* other = nullptr) {
        NLogicCore::ExecuteAction(NString(sentence), self != nullptr ? self->GetHandle() : NHandle(), other != nullptr ? other->GetHandle() : NHandle());
    }
    static bool Holds(char const* sentence, NEntity* self, NEntity* other = nullptr) {
        return NLogicCore::EvaluateConditionText(NString(sentence), self != nullptr ? self->GetHandle() : NHandle(),
                                                 other != nullptr ? other->GetHandle() : NHandle());
    }
    static GenericData Datum(NEntity* entity, char const* name) {
        GenericData value;
        entity->GetComponent<NDataComponent>()->GetDatum(NHashedString(name), value);
        return value;
    }
};

}  // namespace LogicTest
