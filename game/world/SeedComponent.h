#pragma once
// The session's fixed time seed, kept on the game's persistent "Session Entity": one 32-bit value, taken
// from the clock when a session starts and saved with the game, from which the random streams meant to
// stay the same for a whole session (and across a save and load) are seeded. 0 means not chosen yet.

#include <cstdint>

#include "NSerialComponent.h"

class SeedComponent : public NSerialComponent {
    N_DECLARE_RTTI(SeedComponent, NSerialComponent)
public:
    uint32_t FixedTimeSeed = 0;
    // A seed every fresh choice takes instead of the clock's, so that a recorded run meets the same maps
    // again (the "FixedSeed" setting); 0, the default, leaves the choice to the clock.
    static uint32_t chosenSeed;

    explicit SeedComponent(EEnforcement enforcement = kEnforce);
    ~SeedComponent() override;

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // "FixedTimeSeed", saved or defined
    void PostBuildComponent(NHandle context, bool restored) override;      // a new session takes a clock seed
    // With increment and a chosen seed, the seed grows by one; otherwise it becomes chosenSeed, or the
    // clock's seconds when that is 0.
    // Logged when logging is on. Returns true.
    bool RerollFixedTimeSeed(bool increment);

    NHashedString GetSerialDataTag() override;  // "Seed"
    void WriteSerialData(NDefFileNode& block) override;
};
