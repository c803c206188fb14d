#include "WorldComponent.h"

#include <strings.h>

#include "NEntity.h"
#include "NString.h"
#include "SeedComponent.h"

WorldComponent::WorldComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

WorldComponent::~WorldComponent() {}

void WorldComponent::RecordDestroyedTile(int32_t roomX, int32_t roomY, int32_t tileX, int32_t tileY) {
    DestRec[CurLoc.Map][roomX][roomY][tileX][tileY] = true;
}

bool WorldComponent::IsTileDestroyed(NHashedString map, int32_t roomX, int32_t roomY, int32_t tileX, int32_t tileY) const {
    auto const* rooms = DestRec.find(map);
    auto const* column = rooms != nullptr ? rooms->value.find(roomX) : nullptr;
    auto const* room = column != nullptr ? column->value.find(roomY) : nullptr;
    auto const* tiles = room != nullptr ? room->value.find(tileX) : nullptr;
    return tiles != nullptr && tiles->value.find(tileY) != nullptr;
}

NHashedString WorldComponent::GetSerialDataTag() {
    static NHashedString const tag("World");
    return tag;
}

// Waits for travel: the saved keys and the destroyed-tile tree.
void WorldComponent::WriteSerialData(NDefFileNode&) {}

NDefinedComponent* CreateWorldComponent(NEntity* entity, NHashedString name) {
    if (entity == nullptr) return nullptr;
    NString const word(name);
    if (word.text == nullptr) return nullptr;
    if (strcasecmp(word.text, "World") == 0) return entity->AddComponent<WorldComponent>();
    if (strcasecmp(word.text, "Seed") == 0) return entity->AddComponent<SeedComponent>();
    return nullptr;
}
