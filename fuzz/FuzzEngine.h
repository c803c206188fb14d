// The engine services the entity, physics and logic-sentence targets run on. They are set up once per
// process, and after every input put back to where the next input starts, without starting anything
// anew. A run that ends holding more allocations than it began with makes libFuzzer run the input a
// second time and then scan the whole heap for leaks: that, once per input, is what kept these targets
// at a few executions a second.
#pragma once

#include <cstddef>
#include <cstdint>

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

    // A digest of what the last input did and left behind (FNV-1a over what the target mixes in), which
    // the corpus replay compares between an input's first run and a run after the other inputs.
    static uint64_t& Digest() {
        static uint64_t digest = 0;
        return digest;
    }
    static void BeginDigest() { Digest() = 14695981039346656037ull; }
    static void MixDigest(void const* bytes, size_t size) {
        uint64_t& digest = Digest();
        for (size_t i = 0; i < size; ++i) digest = (digest ^ static_cast<uint8_t const*>(bytes)[i]) * 1099511628211ull;
    }
    template <typename T>
    static void Mix(T const& value) {
        MixDigest(&value, sizeof(value));
    }
};

// The corpus replay's question (see RegressionMain.cpp); unused by libFuzzer, kept by the linker all the same.
extern "C" __attribute__((used)) inline uint64_t VorkFuzzResultDigest() { return FuzzEngine::Digest(); }
