#pragma once
// A subroutine with an elapsed time and a time limit, skipped by Accept, Cancel or Click (in "GameTimeSubs"
// when it runs in the game-frame group, else "Menus"), optionally only after a second press while a
// confirmation prompt shows in the corner of the screen. Subclasses set both times in their constructors.

#include "NSubroutine.h"

class NFont;

class NTimedSubroutine : public NSubroutine {
public:
    // What the timed step asks of the application above it; installed at start-up. Null members: never
    // paused, no font (the prompt is not drawn).
    struct AppHooks {
        bool (*isPaused)();
        NFont* (*getDefaultMenuFont)();
    };

    float elapsedTime;  // seconds run so far
    float timeLimit;    // seconds; negative: no limit, 0: ends at once

    NTimedSubroutine();

    void Init() override;                        // elapsed time 0
    bool Update(float time, float dt) override;  // the timed step: prompt, skip, time; false once finished
    float GetElapsedTime() override;
    bool NeedsRecord() override;  // a limit of (about) 0 ends it right after Init
    virtual float GetTimeLimit();

    static void SetAppHooks(AppHooks const& hooks);
    static AppHooks const& GetAppHooks();
    // The control the prompt names, shared by every timed subroutine of the run.
    static NHashedString& PromptControlName();

private:
    void DrawPrompt();

    // elapsedTime as Update sums a frame's times into it (outside the fixed step), in double: a float sum of
    // a fast machine's frames (5,000 a second) stands still once past an hour, where its own step is over
    // twice a frame, and a limit set from it then never came. A field that no longer reads as this sum was
    // set by other code: the sum follows it.
    double elapsedSum = 0.0;
};
