#pragma once
// The game's action handler: the logic core offers it every action sentence that the engine's built-in
// commands did not take. It runs the game's commands through a table from command name to handler,
// filled once on first use; a name not in the table is declined. Main thread only.

#include "NHandle.h"
#include "NHashedString.h"
#include "NString.h"
#include "NUtilMap.h"
#include "NUtilVector.h"

// One game command: the sentence's words (word 0 is the command name), self and other.
typedef void (*GameActionHandler)(NUtilVector<NString> const& words, NHandle self, NHandle other);

NUtilMap<GameActionHandler, NHashedString>& GameActionMap();  // filled on first use
void FillGameActionMap(NUtilMap<GameActionHandler, NHashedString>& map);  // every game command name

// True when the name is one of the game's commands, which has then run.
bool DispatchGameAction(NHashedString name, NUtilVector<NString> const& words, NHandle self, NHandle other);
