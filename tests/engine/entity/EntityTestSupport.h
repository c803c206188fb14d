#pragma once
// Shared set-up of the entity-layer tests: definition files made from XML text straight into the
// definition manager's cache, a fresh save-data store, the engine's creators registered, and a logic
// core stand-in that records the sentences it is asked to run.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "InstallEngineComponents.h"
#include "NDefMgr.h"
#include "NDefinedComponent.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NSerialResource.h"

namespace EntityTest {

// Sentences run (or queued, prefixed "deferred:") through the logic hooks, in order.
inline std::vector<std::string>& Ran() {
    static std::vector<std::string> ran;
    return ran;
}

// Conditions: "yes" holds, anything else fails.
inline bool Condition(NDefFileNode const& node, NHandle, NHandle) {
    static NHashedString const text("Text");
    return node.GetKeyValue(text).EqualsNoCase("yes");
}

inline void Execute(NString const& text, NHandle, NHandle) { Ran().push_back(text.text); }
inline void Queue(NString const& text, NHandle, NHandle) { Ran().push_back(std::string("deferred:") + text.text); }

// A definition file of that name holding the XML text's elements as its root's children.
inline void AddDefinition(char const* name, char const* xml) {
    NDefMgr* const defs = NDefMgr::GetInstance();
    NHashedString const fileName(name);
    defs->existenceCache.insert(true, fileName);
    NDefFile file;
    file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
    defs->files.insert(file, fileName);
}

inline NUtilVector<NHashedString> Defs(std::vector<char const*> const& names) {
    NUtilVector<NHashedString> list;
    for (char const* name : names) list.push(NHashedString(name));
    return list;
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        NEntityFactory::DestroyAllEntities();
        NEntityFactory::ClearRegistries();
        InstallEngineComponents();
        NDefMgr::DestroyInstance();
        NSerialResource::DestroyInstance();
        NDefinedComponent::SetLogicHooks(NDefinedComponent::LogicHooks{&Execute, &Queue, &Condition, nullptr, nullptr, nullptr});
        Ran().clear();
    }
    void TearDown() override {
        NEntityFactory::DestroyAllEntities();
        NEntityFactory::ClearRegistries();
        NDefinedComponent::SetLogicHooks(NDefinedComponent::LogicHooks{});
        NDefMgr::DestroyInstance();
        NSerialResource::DestroyInstance();
        Ran().clear();
    }
};

}  // namespace EntityTest
