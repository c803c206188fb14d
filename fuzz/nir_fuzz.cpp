// ".nir" input recordings are files from disk or packages and may hold anything. The reader must
// refuse damage without reading past the bytes; what it accepts must encode back to the same bytes
// (apart from a 1.0 header, which gains its time step) and play without touching controls that do
// not exist.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "NControlConfig.h"
#include "NHashedString.h"
#include "NInputRecorder.h"
#include "NNamedControl.h"
#include "NTickableBase.h"
#include "NTickableManager.h"

namespace {

bool SameEvents(NUtilVector<RecEvent> const& a, NUtilVector<RecEvent> const& b) {
    if (a.count != b.count) return false;
    for (uint32_t i = 0; i < a.count; ++i) {
        if (a[i].channel != b[i].channel || a[i].step != b[i].step || std::memcmp(&a[i].value, &b[i].value, sizeof(float)) != 0) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    float timeStep = 0.0f;
    NUtilVector<RecEvent> events;
    if (!NInputRecorder::ParseFile(data, size, timeStep, events, nullptr)) return 0;

    std::vector<uint8_t> const encoded = NInputRecorder::EncodeFile(timeStep, events);
    float timeStep2 = -1.0f;
    NUtilVector<RecEvent> events2;
    if (!NInputRecorder::ParseFile(encoded.data(), encoded.size(), timeStep2, events2, nullptr)) std::abort();
    if (std::memcmp(&timeStep, &timeStep2, sizeof(float)) != 0 || !SameEvents(events, events2)) std::abort();
    if (size >= 16 && std::memcmp(data + 4, encoded.data() + 4, 4) == 0 && (encoded.size() != size || std::memcmp(data, encoded.data(), size) != 0)) std::abort();

    // Play a bounded number of steps over two recorded controls; unknown channels must be skipped.
    {
        NControlConfig* const config = NControlConfig::GetInstance();
        NHashedString const group("Gameplay");
        config->AddControlGroup(group, false, true, false, false);
        config->AddNamedControl(group, NHashedString("Jump"), false);
        config->AddNamedControl(group, NHashedString("Left"), false);
        NInputRecorder* const recorder = NInputRecorder::GetInstance();
        recorder->events = events;
        recorder->TogglePlayback();
        recorder->countdown = 0;
        int const steps = 64;
        for (int i = 0; i < steps; ++i) {
            recorder->Tick(kTickGroupFixedStep, timeStep);
            recorder->PostTick(kTickGroupFixedStep, timeStep);
        }
        NInputRecorder::DestroyInstance();
        NControlConfig::DestroyInstance();
        NTickableManager::DestroyInstance();
    }
    return 0;
}
