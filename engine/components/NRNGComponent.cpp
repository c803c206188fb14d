/*
 * Each named stream is a generator on the heap, made on first use and held in a map; the draw
 * methods look it up by name and forward to it. Seeding happens in two stages: ReadDefinition
 * collects declarations in seedData, and PostBuildComponent seeds those still listed. A saved
 * position read in between restores its stream and takes the declaration off the list.
 * Declarations must therefore be read before the saved block that refers to them.
 */
#include "NRNGComponent.h"

#include <cmath>

#include "NCore.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NGUIDComponent.h"
#include "NLogger.h"
#include "NStringMgr.h"

namespace {

// Reading and writing share these keys, so a saved block is found again under the names it was
// written with.
struct RandNames {
    NHashedString rand{"Rand"};
    NHashedString name{"Name"};
    NHashedString seed{"Seed"};
    NHashedString initSeed{"INIT_Seed"};
    NHashedString initSets{"INIT_Sets"};
    NHashedString initIndex{"INIT_Index"};
};

RandNames const& Names() {
    static RandNames const* names = new RandNames();  // kept for the run
    return *names;
}

void Log(char const* text) {
    NCore* const core = NCore::GetInstance();
    if (core == nullptr || core->DoLogging()) LogLine(text);
}

}  // namespace

NRNGComponent::NRNGComponent(EEnforcement enforcement) : NSerialComponent(enforcement) { order = -100; }

NRNGComponent::~NRNGComponent() {
    // The map holds plain pointers, so clearing it alone would leak the generators.
    for (NUtilMap<LiveTwister, NHashedString>::Iter it(streams); it.valid(); it.next()) delete it.node->value.generator;
    streams.clear();
    seedData.free();
}

NHashedString NRNGComponent::GetSerialDataTag() {
    static NHashedString const StdTagRNG("RNG");
    return StdTagRNG;
}

// The lookup itself adds a missing entry with a null generator, which is then filled with one
// seeded with 0. A stream that nobody declared thus gives the same sequence in every run.
NMersenne* NRNGComponent::GetOrCreateGenerator(NHashedString name) {
    LiveTwister& twister = streams[name];
    if (twister.generator == nullptr) twister.generator = new NMersenne(0u);
    return twister.generator;
}

NMersenne* NRNGComponent::GetGenerator(NHashedString name) { return GetOrCreateGenerator(name); }

int NRNGComponent::RandomInt(int count, int base, NHashedString name) { return GetOrCreateGenerator(name)->RandomInt(count, base); }
float NRNGComponent::RandomFloat(NHashedString name) { return GetOrCreateGenerator(name)->RandomFloat(); }
float NRNGComponent::RandomFloatInclusive(NHashedString name) { return GetOrCreateGenerator(name)->RandomFloatInclusive(); }
float NRNGComponent::RandomFloatAboveZero(NHashedString name) { return GetOrCreateGenerator(name)->RandomFloatNonZero(); }
float NRNGComponent::RandomFloatExclusive(NHashedString name) { return GetOrCreateGenerator(name)->RandomFloatOpen(); }

// This is the polar method: points are drawn in a square until one falls inside the unit circle,
// so the number of draws taken from the stream varies. A sum of 0 is rejected too, since its
// logarithm is infinite. With r1 = 0.75 and r2 = 0.5, a is 0.5 and s is 0.25, and the result is
// about mean + 1.665 * deviation.
float NRNGComponent::RandomGaussian(NHashedString name, float mean, float deviation) {
    float a = 0.0f, s = 0.0f;
    do {
        float const r1 = RandomFloatInclusive(name);
        float const r2 = RandomFloatInclusive(name);
        a = 2.0f * r1 - 1.0f;
        float const b = 2.0f * r2 - 1.0f;
        s = b * b + a * a;
    } while (s >= 1.0f || s == 0.0f);
    return mean + deviation * a * static_cast<float>(std::sqrt(-2.0 * std::log(static_cast<double>(s)) / s));
}

NVec3 NRNGComponent::RandomUnitVector(NHashedString name) {
    float const r1 = RandomFloatInclusive(name);
    float const r2 = RandomFloatInclusive(name);
    // Taking the arc cosine of an even value spreads the points evenly over the sphere; an even
    // angle would crowd them at the poles. With r2 = 0.5 and r1 = 0 the result is about (1, 0, 0).
    float const theta = static_cast<float>(std::acos(2.0f * r2 - 1.0f));
    float const phi = 2.0f * (r1 * 3.1415927f);
    return NVec3(std::cos(phi) * std::sin(theta), std::sin(phi) * std::sin(theta), std::cos(theta));
}

uint32_t NRNGComponent::ComputeSeed(SeedDatum const& datum) {
    NEntityFactory::GameHooks const& hooks = NEntityFactory::GetGameHooks();
    uint32_t const timeSeed = hooks.getFixedTimeSeed != nullptr ? hooks.getFixedTimeSeed() : 0u;
    NGUIDComponent* const guidComponent = CastRelated<NGUIDComponent>(this);
    switch (datum.mode) {
        case 1: return datum.number;
        case 2: return timeSeed;
        case 3: return guidComponent != nullptr ? guidComponent->GetGUID() : 0u;
        // Without a GUID component the time seed is used alone. With one, a time seed of 0x0F and
        // a GUID of 0x35 give 0x3A.
        case 4: return guidComponent != nullptr ? (timeSeed ^ guidComponent->GetGUID()) : timeSeed;
        default: return 0u;
    }
}

void NRNGComponent::SeedGenerator(SeedDatum const& datum) { GetOrCreateGenerator(datum.name)->Seed(ComputeSeed(datum)); }

void NRNGComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    RandNames const& names = Names();
    for (NDefFileNodeIter it(&node, names.rand); it.IsValid(); it.Next()) {
        NDefFileNode const* const child = it.Get();
        if (!child->keys.contains(names.seed)) continue;
        NHashedString const name = child->keys.contains(names.name) ? NHashedString(child->GetKeyValue(names.name).text) : NHashedString();
        NString const& seedText = child->GetKeyValue(names.seed);
        if (seedText.EqualsNoCase("file") || seedText.EqualsNoCase("init")) {
            uint32_t index = 0;
            for (; index < seedData.count && seedData[index].name != name; ++index) {}
            // A saved position counts only for a stream that is declared and still waiting; others
            // are dropped.
            if (index == seedData.count) continue;
            uint32_t const savedSeed = child->GetKeyValue(names.initSeed).ToHexUInt();
            int const sets = child->GetKeyValue(names.initSets).ToInt();
            int const wordIndex = child->GetKeyValue(names.initIndex).ToInt();
            if (savedSeed != ComputeSeed(seedData[index])) continue;  // the seed changed: seeded afresh at post-build
            // Both values are checked before the generator is built from them, as the constructor
            // replays the given number of regenerations and the index must lie inside the state
            // block.
            if (sets < 0 || sets > kMaxRestoredRegenerations || wordIndex < 0 || wordIndex >= static_cast<int>(NMersenne::STATE_WORDS)) {
                char const* const text = name.GetString();
                Log(FormatTempString("RNG block: stream \"%s\" has a damaged position (%d, %d); it is seeded afresh", text != nullptr ? text : "?", sets, wordIndex));
                continue;
            }
            NMersenne const rebuilt(savedSeed, static_cast<unsigned int>(sets), static_cast<unsigned int>(wordIndex));
            *GetOrCreateGenerator(name) = rebuilt;
            // If the declaration stayed listed, post-build would seed the stream again and lose
            // the restored position.
            seedData.erase(index, 1);
            continue;
        }
        // Text that names no known source is read as a hexadecimal number: "1F" gives mode 1 with
        // the number 31.
        uint8_t mode = 1;
        uint32_t number = 0;
        if (seedText.EqualsNoCase("time")) mode = 2;
        else if (seedText.EqualsNoCase("guid")) mode = 3;
        else if (seedText.EqualsNoCase("timeguid") || seedText.EqualsNoCase("guidtime")) mode = 4;
        else number = seedText.ToHexUInt();
        seedData.push(SeedDatum(name, mode, number));
    }
}

void NRNGComponent::PostBuildComponent(NHandle, bool) {
    // Entries are seeded in reading order, so when a name is listed twice the later one decides.
    for (uint32_t i = 0; i < seedData.count; ++i) SeedGenerator(seedData[i]);
}

void NRNGComponent::WriteSerialData(NDefFileNode& block) {
    if (CastRelated<NGUIDComponent>(this) == nullptr) return;
    RandNames const& names = Names();
    for (NUtilMap<LiveTwister, NHashedString>::Iter it(streams); it.valid(); it.next()) {
        if (it.node->value.generator == nullptr) continue;
        unsigned int seed = 0, sets = 0, index = 0;
        it.node->value.generator->GetState(seed, sets, index);
        NDefFileNode child;
        child.name = names.rand;
        child.SetKeyValueHashed(names.name, it.node->key);
        // The word "init" sends ReadDefinition into its restoring branch when this block is
        // loaded.
        child.SetKeyValueText(names.seed, "init");
        // The seed is written in hexadecimal because it is read back with ToHexUInt, while the two
        // counters are decimal; a seed of 255 becomes "000000ff".
        child.SetKeyValueText(names.initSeed, FormatTempString("%08x", seed));
        child.SetKeyValueInt(names.initSets, static_cast<int>(sets));
        child.SetKeyValueInt(names.initIndex, static_cast<int>(index));
        block.children.push(child);
    }
}
