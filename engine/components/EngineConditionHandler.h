#pragma once
// The engine's condition handler: the keywords of condition sentences that test an entity's components
// ("canspawn", "canmove", "facingplayer", "grounded"), roll a random number ("roll"), resolve an entity
// ("foundtarget"), look for a tag ("hastag") or compare values ("data"). The logic core offers each
// sentence, by its first word, to its handlers in order; this one is registered before the game's.
//
// Words are read only while there are words: a sentence too short for its keyword answers false.

#include "NHandle.h"
#include "NHashedString.h"
#include "NString.h"
#include "NUtilMap.h"
#include "NUtilVector.h"

typedef bool (*EngineConditionTest)(NUtilVector<NString> const& words, NHandle self, NHandle other);

// Keyword -> test, filled with the eight keywords on the first call and cleared at program exit.
extern NUtilMap<EngineConditionTest, NHashedString> EngineConditionTable;

// Handles the sentence when name (its first word, hashed without case) is one of the eight keywords: the
// test's answer goes into result and the return is true. Otherwise result is untouched and the return is
// false, so the next handler is asked.
bool EngineConditionHandler(bool& result, NHashedString name, NUtilVector<NString> const& words, NHandle self, NHandle other);

void ClearEngineConditionTable();  // program exit
