#pragma once
// The combat, equipment and trade commands of the game's action table: "equip", "unequip", "droploot",
// "setattackrate", "setnextthrow" and "setnextatt", "setdeftarget", "dmgmod", "contact",
// "trysecweapswap", "buy", "sell", "addtoinv" and "remfrominv".

#include "NHandle.h"
#include "NString.h"
#include "NUtilVector.h"

void GameActionEquip(NUtilVector<NString> const& words, NHandle self, NHandle other);
void GameActionUnequip(NUtilVector<NString> const& words, NHandle self, NHandle other);
void GameActionDropLoot(NUtilVector<NString> const& words, NHandle self, NHandle other);
void GameActionSetAttackRate(NUtilVector<NString> const& words, NHandle self, NHandle other);
void GameActionSetNextThrow(NUtilVector<NString> const& words, NHandle self, NHandle other);
void GameActionSetDefTarget(NUtilVector<NString> const& words, NHandle self, NHandle other);
void GameActionDmgMod(NUtilVector<NString> const& words, NHandle self, NHandle other);
void GameActionContact(NUtilVector<NString> const& words, NHandle self, NHandle other);
void GameActionTrySecWeapSwap(NUtilVector<NString> const& words, NHandle self, NHandle other);
void GameActionBuy(NUtilVector<NString> const& words, NHandle self, NHandle other);
void GameActionSell(NUtilVector<NString> const& words, NHandle self, NHandle other);
void GameActionAddToInv(NUtilVector<NString> const& words, NHandle self, NHandle other);
void GameActionRemFromInv(NUtilVector<NString> const& words, NHandle self, NHandle other);
