#pragma once
// Named, independent random streams (MT19937 each). Definitions declare streams ("Rand") and how each is
// seeded: a fixed number, the session's fixed time seed, the entity's GUID, or both. Saving stores each
// stream's exact position, so a restored entity continues a declared stream where it stopped as long as
// its seed has not changed. Sorted before the other components (order -100) so that its streams are
// restored and seeded before anyone's post-build draws from them.

#include "NMersenne.h"
#include "NSerialComponent.h"

struct LiveTwister {
    NMersenne* generator;  // owned by the component
    LiveTwister() : generator(nullptr) {}
};

struct SeedDatum {
    NHashedString name;
    uint8_t mode;       // 1 number, 2 time, 3 GUID, 4 time XOR GUID
    uint32_t number;    // mode 1 only
    SeedDatum() : name(), mode(0), number(0) {}
    SeedDatum(NHashedString n, uint8_t m, uint32_t v) : name(n), mode(m), number(v) {}
    bool operator==(SeedDatum const& o) const { return name == o.name && mode == o.mode && number == o.number; }
};

class NRNGComponent : public NSerialComponent {
    N_DECLARE_RTTI(NRNGComponent, NSerialComponent)
public:
    // Most block regenerations a saved stream state may ask to replay: beyond a hundred million draws,
    // far more than a session makes, and a damaged count cannot stall the load for minutes.
    static constexpr int kMaxRestoredRegenerations = 160000;

    NUtilMap<LiveTwister, NHashedString> streams;
    NUtilVector<SeedDatum> seedData;  // declarations not yet seeded (or restored)

    explicit NRNGComponent(EEnforcement enforcement = kEnforce);
    ~NRNGComponent() override;

    int RandomInt(int count, int base, NHashedString name);
    float RandomFloat(NHashedString name);
    float RandomFloatInclusive(NHashedString name);
    float RandomFloatAboveZero(NHashedString name);
    float RandomFloatExclusive(NHashedString name);
    float RandomGaussian(NHashedString name, float mean, float deviation);
    NVec3 RandomUnitVector(NHashedString name);
    NMersenne* GetGenerator(NHashedString name);  // made with seed 0 when missing
    NMersenne* GetOrCreateGenerator(NHashedString name);

    uint32_t ComputeSeed(SeedDatum const& datum);  // 0 for an unknown mode
    void SeedGenerator(SeedDatum const& datum);

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    void PostBuildComponent(NHandle context, bool restored) override;  // seeds every declaration still listed
    NHashedString GetSerialDataTag() override;  // "RNG"
    void WriteSerialData(NDefFileNode& block) override;  // nothing without a GUID component
};
