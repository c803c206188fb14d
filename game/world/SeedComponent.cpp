/*
 * Holds one seed for a session and carries it through definitions and saves. ReadDefinition fills
 * it when the key is there, PostBuildComponent chooses one if it is still 0, and WriteSerialData
 * stores it under the key ReadDefinition looks for.
 */
#include "SeedComponent.h"

#include <ctime>

#include "NDefFileNode.h"
#include "NLogger.h"
#include "NStringMgr.h"

namespace {

NHashedString const& SeedKey() {
    static NHashedString const key("FixedTimeSeed");
    return key;
}

}  // namespace

uint32_t SeedComponent::chosenSeed = 0;

SeedComponent::SeedComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

SeedComponent::~SeedComponent() {}

void SeedComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    int value = 0;
    if (ReadEZInt(node, SeedKey(), value)) {
        FixedTimeSeed = static_cast<uint32_t>(value);
    } else if (node.keys.contains(SeedKey())) {
        // The key is there but ReadEZInt did not take it, so its value is converted with ToInt
        // instead.
        FixedTimeSeed = static_cast<uint32_t>(node.GetKeyValue(SeedKey()).ToInt());
    }
}

void SeedComponent::PostBuildComponent(NHandle context, bool restored) {
    NSerialComponent::PostBuildComponent(context, restored);
    if (FixedTimeSeed == 0) RerollFixedTimeSeed(false);
}

bool SeedComponent::RerollFixedTimeSeed(bool increment) {
    // Stepping starts from the present seed and does not look at chosenSeed.
    if (increment && FixedTimeSeed != 0) {
        ++FixedTimeSeed;
    } else {
        FixedTimeSeed = chosenSeed != 0 ? chosenSeed : static_cast<uint32_t>(time(nullptr));
    }
    // The logger writes the line to the log file and to standard output when logging is on.
    LogLine(FormatString("#### Rerolled fixed time seed: 0x%08x", FixedTimeSeed));
    return true;
}

NHashedString SeedComponent::GetSerialDataTag() {
    static NHashedString const tag("Seed");
    return tag;
}

// A seed above 0x7FFFFFFF goes out as a negative number and is cast back on reading: 0xFFFFFFFE is
// stored as -2.
void SeedComponent::WriteSerialData(NDefFileNode& block) { WriteEZInt(block, SeedKey(), static_cast<int>(FixedTimeSeed)); }
