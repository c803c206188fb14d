// The DDS header reader on arbitrary bytes: a file is accepted only when its sides, level count and
// pixel format are ones the loader can upload and every level lies inside the file; anything else is
// refused, never read past its end.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "NDDSFile.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    int64_t const fileBytes = static_cast<int64_t>(size);
    NDDSInfo info;
    if (!NDDSFile::ParseHeader(data, fileBytes, fileBytes, "fuzz", info)) return 0;
    if (info.width < 1 || info.height < 1 || info.width > NDDSFile::kMaxSide || info.height > NDDSFile::kMaxSide) abort();
    if (info.mipCount < 1 || info.mipCount > NDDSFile::GetFullChainLevels(info.width, info.height) || info.mipCount > NDDSInfo::kMaxLevels)
        abort();
    bool const knownFormat = (info.format == 1 && info.bytesPerUnit == 3 && !info.compressed) ||
                             (info.format == 2 && info.bytesPerUnit == 4 && !info.compressed) ||
                             (info.format == 4097 && info.bytesPerUnit == 8 && info.compressed) ||
                             ((info.format == 4098 || info.format == 4099) && info.bytesPerUnit == 16 && info.compressed);
    if (!knownFormat) abort();
    int64_t total = 0;
    for (int level = 0; level < info.mipCount; ++level) {
        if (info.levelBytes[level] < 1) abort();
        total += info.levelBytes[level];
    }
    if (total != info.totalBytes || total > fileBytes - NDDSFile::kHeaderBytes) abort();
    // Every level's bytes are readable: the sanitizer sees a read past the input's end.
    uint8_t mix = 0;
    for (int64_t i = NDDSFile::kHeaderBytes; i < NDDSFile::kHeaderBytes + total; ++i) mix ^= data[i];
    (void)mix;
    return 0;
}
