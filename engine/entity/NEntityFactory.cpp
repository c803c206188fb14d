#include "NEntityFactory.h"

#include "NEntity.h"

char const* GetGameLibConfig() { return "VORK Game:  _ZLTM _FINALRELEASE _PLAT_MAC\r\n"; }

void NEntityFactory::DestroyEntity(NEntity* entity) { delete entity; }
