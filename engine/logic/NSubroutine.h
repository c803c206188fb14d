#pragma once
// A scripted sequence run by the subroutine manager: updated each pass of its update groups until it
// says it is finished, then de-initialised and deleted. Timed subroutines and splash cinematics derive
// from it.

#include "NHashedString.h"

class NSubroutine {
public:
    NHashedString name;   // the name it runs under
    int priority;         // order among subroutines (the manager keeps the list in order of addition)
    int groupMask;        // update groups it runs in (1 engine time, 2 fixed step, 4 game frame)
    bool finished;        // set when it is done; the manager then removes it
    bool blocksInput;     // while it runs, game input is blocked

    NSubroutine();
    virtual ~NSubroutine();

    virtual void Init();                         // called when it starts running
    virtual void Update(float time, float dt);   // one pass; sets finished when done
    virtual void Deinit(bool aborted);           // called before it is deleted; aborted when stopped early
};
