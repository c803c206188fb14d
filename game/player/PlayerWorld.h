#pragma once
// The game's World as the player's library reaches it: ladders, water, crumbling floors and blasts are
// the tiles of the world in play. The game installs the link at start-up; without it there is no world
// and those look-ups find nothing.

class World;

void SetPlayerWorldLink(World* (*link)());
World* GetPlayerWorld();  // null without a link or a world
