#pragma once
// Lets its entity climb ladders: finds ladder tiles under the entity's collision box, starts and stops the
// "Climb" animation sequence (climbing is nothing but that sequence playing), and while climbing pulls the
// entity onto the ladder's tile column. The player base steps it each fixed step; the player's control
// decides when to grab, let go and leave at the top. Saves nothing. Main thread only.

#include "NAABB.h"
#include "NSerialComponent.h"

class World;

class ClimbComponent : public NSerialComponent {
    N_DECLARE_RTTI(ClimbComponent, NSerialComponent)
public:
    static constexpr float kAlignRate = 10.0f;  // fraction of the way to the ladder column closed per second
    // The squared share of the motion along the up axis above which a climber is pulled onto the column
    // (about 84 % of the speed): a sideways hop off the ladder is not pulled back.
    static constexpr float kMostlyVertical = 0.7071070075035095f;

    explicit ClimbComponent(EEnforcement enforcement = kEnforce);
    ~ClimbComponent() override;

    bool TryGrab(bool down);  // a ladder in reach (the body's rows, or only the row under the feet when down) starts "Climb"
    // A ladder tile in the columns the body overlaps (a side only touching a column does not count, on
    // either side) and the body's rows, the rows extended down by extraRows, or only the last when fromBottom.
    bool TouchesLadder(uint8_t extraRows, bool fromBottom);
    void StopClimbing();
    bool IsClimbing();
    void Update(float dt);
    NVec3 GetAlignedPosition(uint8_t extraRows);
    bool IsAtLadderTop();  // the ladder reaches only the two lowest body rows or the row beneath
    void Refresh() {}

    NHashedString GetSerialDataTag() override;  // "Climb"
    void WriteSerialData(NDefFileNode&) override {}

private:
    bool Bounds(bool padded, NAABB& out);  // false without collision, primary primitive or spatial component
};
