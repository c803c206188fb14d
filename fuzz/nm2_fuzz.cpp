// ".nm2" tune files: any bytes must load as a tune or be refused, and a loaded tune must render (looping
// back to its loop point or finishing) without indexing past its rows.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "NM2Tune.h"
#include "NStreamingAudio_NMS.h"
#include "NStringMgr.h"

namespace {

// Samples rendered per input: a few rows, and a loop for short tunes.
constexpr int kSamples = 4000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    NM2Tune tune;
    tune.Load(data, size);
    if (tune.rows.count > 0 && !(tune.loopPoint >= 0.0f && tune.loopPoint < static_cast<float>(tune.rows.count))) std::abort();
    NStreamingAudio_NMS synth(nullptr);
    NM2Tune_Playing playing;
    playing.rows = tune.rows;
    playing.loop = tune.loop;
    playing.loopPoint = tune.loopPoint;
    playing.finished = tune.rows.count == 0;
    for (int i = 0; i < kSamples; ++i) {
        synth.RenderSample(playing);
        if (playing.row < 0 || (tune.rows.count > 0 && static_cast<uint32_t>(playing.row) >= tune.rows.count && !playing.finished)) std::abort();
    }
    // The texts a refused file logged live until the next frame; an input is this target's frame.
    if (NStringMgr* const pool = NStringMgr::PeekInstance()) pool->FreeAll();
    return 0;
}
