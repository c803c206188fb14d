// Where the player's library starts the staged sequences: its death, its level exit and the boss-intro
// action reach these through the player's links, which the game installs.

#include "NSubroutineMgr.h"
#include "Staging_BossIntro.h"
#include "Staging_Common.h"
#include "Staging_Death.h"
#include "Staging_LevelComplete.h"

namespace Staging {

void StartDeath(NHandle dying) {
    NSubroutineMgr::GetInstance()->AddSubroutine(new Staging_Death(dying), NHashedString(), -1);
}

void StartLevelComplete(NHashedString exit, int variant) {
    NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
    subroutines->StopSubroutine(NHashedString("Level Complete Outro"));
    subroutines->AddSubroutine(new Staging_LevelComplete(exit, variant != 0), NHashedString(), -1);
}

void StartBossIntro(NHandle boss, float baseY) {
    NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
    subroutines->StopSubroutine(NHashedString(Staging_BossIntro::kName));
    // Not inside the logic pass that asked for it: it starts at the end of the current subroutine pass.
    subroutines->DeferSubroutine(new Staging_BossIntro(boss, baseY), NHashedString(), -1);
}

}  // namespace Staging
