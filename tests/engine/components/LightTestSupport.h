// The application's named-entity look-up as the light tests give it: one entity stands under the name
// "Light Manager" (null: none) while an installer lives.
#pragma once

#include "NEntityFactory.h"

namespace LightTest {

inline NEntity*& NamedManager() {
    static NEntity* entity = nullptr;
    return entity;
}

inline NEntity* FindNamed(NHashedString name) { return name == NHashedString("Light Manager") ? NamedManager() : nullptr; }

struct NamedEntityLookup {
    NamedEntityLookup() {
        NEntityFactory::GameHooks hooks = {};
        hooks.findNamedEntity = &FindNamed;
        NEntityFactory::SetGameHooks(hooks);
    }
    ~NamedEntityLookup() {
        NamedManager() = nullptr;
        NEntityFactory::SetGameHooks(NEntityFactory::GameHooks{});
    }
};

}  // namespace LightTest
