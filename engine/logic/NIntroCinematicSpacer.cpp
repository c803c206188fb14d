#include "NIntroCinematicSpacer.h"

NIntroCinematicSpacer::NIntroCinematicSpacer() : NDefaultSplashCinematic(kSpacerSeconds) {
    blocksInput = true;
    skippable = false;
}
