// Ogg Vorbis sounds stored inside a package: the input is an entry with other bytes before and after it.
// The decoder must open or refuse it, decode (looping or stopping at its end) and seek without ever
// reading outside the entry, and a damaged stream must end the read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzMemoryFile.h"
#include "NOggVorbisFile.h"

namespace {

// Bytes around the entry: a valid Ogg page start, so a decoder that left the entry would find a stream.
constexpr size_t kBefore = 64;
constexpr size_t kAfter = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    std::string bytes(kBefore, 'O');
    bytes.replace(0, 4, "OggS");
    bytes.append(reinterpret_cast<char const*>(data), size);
    bytes.append(kAfter, 'g');
    FuzzMemoryFile input(reinterpret_cast<uint8_t const*>(bytes.data()), bytes.size());
    if (input.fd < 0) return 0;
    NAudioFileRange range;
    if (!range.Open(input.path.c_str(), kBefore, static_cast<int64_t>(size))) return 0;
    OggVorbis_File decoder;
    vorbis_info info;
    if (!NOggVorbisFile::OpenDecoder(&decoder, &range, &info, false)) return 0;
    std::vector<uint8_t> out(8192);
    for (int i = 0; i < 4; ++i) {
        NOggVorbisFile::Decode(&decoder, out.data(), static_cast<uint32_t>(out.size()), i == 3);
        if (range.Tell() < 0 || range.Tell() > static_cast<int64_t>(size)) std::abort();
    }
    ov_pcm_seek(&decoder, 100);
    NOggVorbisFile::Decode(&decoder, out.data(), 512, true);
    ov_clear(&decoder);
    return 0;
}
