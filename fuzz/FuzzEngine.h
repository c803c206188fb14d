// The engine services the entity, physics and logic-sentence targets run on. They are set up once per
// process, and after every input put back to where the next input starts, without starting anything
// anew. A run that ends holding more allocations than it began with makes libFuzzer run the input a
// second time and then scan the whole heap for leaks: that, once per input, is what kept these targets
// at a few executions a second.
#pragma once

#include "InstallEngineComponents.h"
#include "NBuiltInCommands.h"
#include "NDefMgr.h"
#include "NEntityFactory.h"
#include "NLogicCore.h"
#include "NSerialResource.h"
#include "NString.h"
#include "NStringMgr.h"
#include "NSubroutineMgr.h"

struct FuzzEngine {
    // Registers the entity and component creators, the logic handlers and the expression operators; the
    // first call only.
    static void SetUp() {
        static bool done = false;
        if (done) return;
        InstallEngineComponents();
        NString::InitOperatorTokens();
        InstallEngineLogicHandlers();
        done = true;
    }

    // Drops everything an input left behind: queued actions, entities, saves, running subroutines, the
    // temporary texts a frame would have freed, and the definitions unless the target installs its own
    // once (keepDefinitions).
    static void EndInput(bool keepDefinitions = false) {
        NLogicCore::ExecuteDeferredActions();
        NEntityFactory::DestroyAllEntities();
        if (!keepDefinitions) NDefMgr::DestroyInstance();
        NSerialResource::DestroyInstance();
        NSubroutineMgr::DestroyInstance();
        if (NStringMgr* const pool = NStringMgr::PeekInstance()) pool->FreeAll();
    }
};
