#pragma once
// The engine's component registry: the names by which definition files and saved blocks name the
// engine's 49 component classes (68 names and aliases), and the creator that InstallEngineComponents
// puts first in the component creator list. Every creator is find-or-add, so asking twice is harmless.

#include <cstdint>

#include "NHashedString.h"

class NDefinedComponent;
class NEntity;

// The entity's component of the class the name selects (existing, or new and attached); null for a name
// outside the table, which passes the question to the next creator.
NDefinedComponent* CreateEngineComponent(NEntity* entity, NHashedString name);

// One row of the table: a name, its creator and whether it is the class's first name (its serial tag).
struct EngineComponentRow {
    char const* name;
    NDefinedComponent* (*create)(NEntity* entity);
    bool isSerialTag;
};
EngineComponentRow const* GetEngineComponentRows(uint32_t* count);
