/*
 * A splash that shows nothing and only lets 0.15 s pass.
 */
#include "NIntroCinematicSpacer.h"

NIntroCinematicSpacer::NIntroCinematicSpacer() {
    timeLimit = kSpacerSeconds;
    blocksGameInput = true;
    skippableAfter = -1.0f;
    confirmTime = -1.0f;
}
