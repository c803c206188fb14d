#pragma once
// Anything updated regularly derives from one of the tickable bases below, which register the object
// with NTickableManager for their update groups on construction; the destructor unregisters it.
// A class that is also an engine object keeps the tickable part as a secondary base.

#include <cstdint>

// Update groups (bits of a group mask).
enum ETickGroup : uint8_t {
    kTickGroupEngine = 1,     // once per frame with the engine's frame time, also while paused
    kTickGroupFixedStep = 2,  // once per fixed game step with the step length
    kTickGroupGameFrame = 4,  // once per frame after the fixed steps with the game's (scaled) frame time
};
constexpr int kTickGroupCount = 3;

// Where the manager keeps one object's entry in one group, so that removing it takes no search of the
// group. Kept by NTickableManager alone; checked against the list before use, never trusted blindly.
struct NTickableSlot {
    static constexpr uint32_t kPending = 0x80000000u;  // set in index: the entry is in pending, not members

    uint32_t index = 0;    // the entry's position in members (or in pending, with kPending)
    uint32_t entries = 0;  // the object's entries in the group's two lists; with more than one, index means nothing
};

class NTickableBase {
public:
    uint8_t groupMask;  // groups the object was registered in
    int32_t priority;   // lower ticks first; takes effect at the next sort
    bool suppressTick;  // while set the manager skips both calls
    NTickableSlot tickSlots[kTickGroupCount];  // the manager's bookkeeping, by group (bits 1, 2, 4 in turn)

    virtual ~NTickableBase();  // unregisters; never called again from then on
    virtual void Tick(uint8_t group, float timeStep) = 0;      // group: the bit of the group being ticked; step in seconds
    virtual void PostTick(uint8_t group, float timeStep) = 0;  // after every Tick of the group
    virtual int GetPriority() const;
    virtual void SetPriority(int newPriority);
    virtual bool GetSuppressTick() const;
    virtual void SetSuppressTick(bool suppress);

    NTickableBase(NTickableBase const&) = delete;
    NTickableBase& operator=(NTickableBase const&) = delete;

protected:
    explicit NTickableBase(uint8_t mask);  // registers with the manager for the groups in the mask
};

// Ticked once per frame with the engine's frame time (fonts, wander curves, idle timers...).
class NTickableEngine : public NTickableBase {
protected:
    NTickableEngine() : NTickableBase(kTickGroupEngine) {}
};

// Ticked in every fixed game step (group 2) and once per frame after them (group 4); Tick and
// PostTick tell the two apart by their group argument.
class NTickableGameFixed : public NTickableBase {
protected:
    NTickableGameFixed() : NTickableBase(kTickGroupFixedStep | kTickGroupGameFrame) {}
};
