#include "PlayerWorld.h"

namespace {
World* (*worldLink)() = nullptr;
}

void SetPlayerWorldLink(World* (*link)()) { worldLink = link; }
World* GetPlayerWorld() { return worldLink != nullptr ? worldLink() : nullptr; }
