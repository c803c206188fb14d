#pragma once
// The motion commands of the game's action table: "setgrav", "killvel", "setvel", "setacc", "brake",
// "fly", "initflying", "zip" and "crawl".

#include "NHandle.h"
#include "NString.h"
#include "NUtilVector.h"

class NSpatialComponent;

void GameActionSetGrav(NUtilVector<NString> const& words, NHandle self, NHandle other);
void GameActionKillVel(NUtilVector<NString> const& words, NHandle self, NHandle other);
void GameActionSetVel(NUtilVector<NString> const& words, NHandle self, NHandle other);
void GameActionSetAcc(NUtilVector<NString> const& words, NHandle self, NHandle other);
void GameActionBrake(NUtilVector<NString> const& words, NHandle self, NHandle other);
void GameActionFly(NUtilVector<NString> const& words, NHandle self, NHandle other);
void GameActionInitFlying(NUtilVector<NString> const& words, NHandle self, NHandle other);
void GameActionZip(NUtilVector<NString> const& words, NHandle self, NHandle other);
void GameActionCrawl(NUtilVector<NString> const& words, NHandle self, NHandle other);

// Decelerates to rest over the time (the acceleration stays); no time at all stops at once.
void BrakeOver(NSpatialComponent* spatial, float seconds);
