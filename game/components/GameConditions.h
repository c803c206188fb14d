#pragma once
// The game's condition handler: the logic core offers it every condition sentence that the engine's
// handler did not take. It answers the game's condition words ("secret", "onscreen", "dead" and the
// rest) through a table of predicates, filled once on first use; a word not in the table is declined, so
// the core goes on to its comparison of two values. Main thread only.

#include "NHandle.h"
#include "NHashedString.h"
#include "NString.h"
#include "NUtilMap.h"
#include "NUtilVector.h"

// The truth of a condition: the sentence's words (word 0 is the condition word), self and other.
typedef bool (*GameConditionPredicate)(NUtilVector<NString> const& words, NHandle self, NHandle other);

NUtilMap<GameConditionPredicate, NHashedString>& GameConditionPredicates();  // filled on first use
void FillGameConditionPredicates(NUtilMap<GameConditionPredicate, NHashedString>& table);  // every game word, in its order

// True when the word is the game's; result is then the predicate's answer.
bool HandleGameCondition(bool& result, NHashedString name, NUtilVector<NString> const& words, NHandle self, NHandle other);
