#pragma once
// A started game taken straight into a new game in slot 1, as the save-select screen starts one, with the
// front end's menus and sequences put away and the fixed step at 1/60 s: where the whole-program tests of
// play begin.

#include <gtest/gtest.h>

#include "NMenuMgr.h"
#include "NSubroutineMgr.h"
#include "NewGameTravel.h"
#include "Player.h"
#include "QuenorGame.h"

inline void EnterNewGameInSlotOne(QuenorGame& game) {
    if (NMenuMgr* const menus = NMenuMgr::PeekInstance()) menus->DeleteAllMenus();
    NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
    game.stepLength = 1.0f / 60.0f;
    game.CurrentProfile = NHashedString("slot1");
    ASSERT_TRUE(TravelIntoNewGame(game));
    ASSERT_NE(Cast<Player>(game.PlayerEntity), nullptr);
    game.SpawnPendingEntityInstances(false);
}
