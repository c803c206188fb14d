#pragma once
// Runs a function after every fixed step's tickables (the actors' moves, their contacts): how the game moves,
// measured step by step whatever the frames. The game's own end of the step (its tile edits) comes after
// it, so what those did is seen at the next step. Watches as long as it lives.

#include <functional>
#include <utility>

#include "NTickableBase.h"

class StepWatch : public NTickableBase {
public:
    explicit StepWatch(std::function<void()> each) : NTickableBase(kTickGroupFixedStep), each(std::move(each)) { SetPriority(kLast); }
    void Tick(uint8_t, float) override {}
    void PostTick(uint8_t, float) override { each(); }

private:
    static constexpr int32_t kLast = 1 << 30;  // after every other tickable of the step
    std::function<void()> each;
};
