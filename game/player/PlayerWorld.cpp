#include "PlayerWorld.h"

namespace {
PlayerGameLinks gameLinks;
}

void SetPlayerGameLinks(PlayerGameLinks const& links) { gameLinks = links; }
PlayerGameLinks const& GetPlayerGameLinks() { return gameLinks; }
void SetPlayerWorldLink(World* (*link)()) { gameLinks.getWorld = link; }
World* GetPlayerWorld() { return gameLinks.getWorld != nullptr ? gameLinks.getWorld() : nullptr; }
