#include "GameServices.h"

#include "NEntity.h"
#include "NRTTIBase.h"

namespace {
GameServices services;
}

void SetGameServices(GameServices const& installed) { services = installed; }

GameServices const& GetGameServices() { return services; }

NEntity* GetGamePlayerEntity() { return services.getPlayerEntity != nullptr ? Cast<NEntity>(services.getPlayerEntity().GetObject()) : nullptr; }

NEntity* GetGameWorldEntity() { return services.getWorldEntity != nullptr ? services.getWorldEntity() : nullptr; }

NEntity* GetGameSessionEventEntity() { return services.getSessionEventEntity != nullptr ? services.getSessionEventEntity() : nullptr; }
