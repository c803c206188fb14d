// PC-speaker tune texts: any text must parse to notes of finite length, and the notes must render through
// the PC-speaker stream without hanging the music thread's refill.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "NAudioOfflineRenderer.h"
#include "NStreamingAudio_PCS.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    std::string const text(reinterpret_cast<char const*>(data), size);
    NPCSTune tune;
    ParsePCSTune(text.c_str(), tune.notes);
    for (uint32_t i = 0; i < tune.notes.count; ++i) {
        NPCSDatum const& d = tune.notes[i];
        if (!std::isfinite(d.duration) || d.duration <= 0.0f || d.note < -1 || d.note > 107 || d.gate < 0.0f || d.gate > 1.0f) std::abort();
    }
    tune.loop = size > 0 && (data[0] & 1) != 0;
    tune.priority = 1;
    std::vector<int16_t> out;
    RenderPCSTuneOffline(tune, 0.3f, out);
    return 0;
}
