#include "NActorEntity.h"

// The tickable base registers on construction and removes itself on destruction, before the entity part
// deletes the components (the bases are destroyed in reverse order).
NActorEntity::NActorEntity(EEnforcement enforcement) : NEntity(enforcement), NTickableGameFixed() {}

NActorEntity::~NActorEntity() {}
