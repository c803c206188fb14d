#pragma once
// A scripted sequence run by the subroutine manager over many frames (splashes, transitions, staged
// sequences): updated in each pass of its update groups until it sets finished, then de-initialised
// and deleted by the manager, which owns it from the moment it is handed over.

#include "NCachedControlString.h"
#include "NHashedString.h"
#include "NString.h"

class NSubroutine {
public:
    // Update groups: engine time (once a frame, first), the fixed game step, the per-frame game update.
    static constexpr int kGroupEngine = 1;
    static constexpr int kGroupFixedStep = 2;
    static constexpr int kGroupGameFrame = 4;

    bool finished;         // set when done; the manager ends it after its update
    bool blocksGameInput;  // while any running subroutine has it set, game input is blocked
    float skippableAfter;  // seconds from which Accept, Cancel or Click skip it; negative: never
    uint8_t groupMask;     // the groups it is updated in (2 at construction)
    float confirmTime;     // above 0: the first skip press shows a prompt for this long instead of skipping
    float promptTimer;     // seconds the prompt still shows; above 0 while it shows
    NHashedString name;    // what it runs under; at most one running subroutine per name
    int priority;          // lower is updated first; -1 at construction
    NCachedControlString promptControl;  // display text of the control the prompt names
    NString promptText;                  // the prompt, rebuilt when that text changes

    NSubroutine();
    virtual ~NSubroutine();

    virtual void Init();                        // nothing
    virtual void Deinit(bool stopped);          // nothing; stopped: ended from outside
    virtual bool Update(float time, float dt);  // true
    virtual float GetElapsedTime();             // 0
    virtual bool NeedsRecord();                 // true: kept running after Init
};
