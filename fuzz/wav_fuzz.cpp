// RIFF WAVE sounds: any bytes must give a refused file or a header whose sample reads stay inside the
// file, and reads that end (with or without wrapping) instead of looping.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzMemoryFile.h"
#include "NWaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    FuzzMemoryFile input(data, size);
    if (input.fd < 0) return 0;
    NWaveFile asset;
    if (!asset.file.Open(input.path.c_str(), 0, static_cast<int64_t>(size))) return 0;
    if (!NWaveFile::ReadHeader(asset.file, asset.header)) return 0;
    if (asset.header.dataSize > size) std::abort();
    asset.format.channels = asset.header.channels;
    asset.format.bits = asset.header.bitsPerSample;
    asset.format.rate = static_cast<int32_t>(asset.header.sampleRate);
    asset.fileOffset = 0;
    asset.fileSize = static_cast<int32_t>(size);
    asset.dataStart = static_cast<int32_t>(asset.file.Tell());
    asset.dataLength = static_cast<int32_t>(asset.header.dataSize);
    std::vector<uint8_t> out(3000);
    for (int i = 0; i < 3; ++i) {
        NWaveFile::ReadSamples(asset.file, asset, out.data(), static_cast<uint32_t>(out.size()), i == 2);
        if (asset.file.Tell() > static_cast<int64_t>(size)) std::abort();
    }
    return 0;
}
