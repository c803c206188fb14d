#pragma once
// The effect, world and spawning commands of the game's action table: "teleport", "playsound",
// "playfx", "shake", "blowup" and "explode", "fakedelete" and "orbishack".

#include "NHandle.h"
#include "NString.h"
#include "NUtilVector.h"

class NEntity;

void GameActionTeleport(NUtilVector<NString> const& words, NHandle self, NHandle other);
void GameActionPlaySound(NUtilVector<NString> const& words, NHandle self, NHandle other);
void GameActionPlayFx(NUtilVector<NString> const& words, NHandle self, NHandle other);
void GameActionShake(NUtilVector<NString> const& words, NHandle self, NHandle other);
void GameActionBlowUp(NUtilVector<NString> const& words, NHandle self, NHandle other);
void GameActionFakeDelete(NUtilVector<NString> const& words, NHandle self, NHandle other);
void GameActionOrbisHack(NUtilVector<NString> const& words, NHandle self, NHandle other);

// The three places of "orbishack": the boss on point `chosen` of the spawn points, the first clone on the
// lower of the other two, the second clone on the higher. False, with nothing placed, when `chosen` does
// not index one of the points or there are fewer than three.
bool DealToSpawnPoints(int chosen, uint32_t pointCount, uint32_t places[3]);
