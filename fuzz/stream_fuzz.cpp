// Byte streams and length-prefixed strings read outside files: any bytes must give values or a failed
// stream, never a read past the input or a string longer than the bytes that follow its length.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "NFileUtils.h"
#include "NStream.h"

namespace {

constexpr int kMaxHashedReads = 8;

FILE* OpenInput(uint8_t const* data, size_t size) {
    if (size == 0) return nullptr;
    return fmemopen(const_cast<uint8_t*>(data), size, "rb");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    // Typed reads chosen by the input itself: each value is preceded by a byte naming its type.
    if (FILE* file = OpenInput(data, size)) {
        NStream stream;
        stream.OpenRange(file, -1);
        NStream copy(stream);  // a second stream on the same position
        int64_t previousLeft = stream.GetBytesLeft();
        int hashedReads = 0;
        while (stream.GetBytesLeft() > 0 && !stream.HasFailed()) {
            unsigned char op = 0;
            stream.Read(op);
            NStream& reader = (op & 0x80) ? copy : stream;
            switch (op % 12) {
                case 0: { int v; reader.Read(v); break; }
                case 1: { short v; reader.Read(v); break; }
                case 2: { bool v; reader.Read(v); break; }
                case 3: { float v; reader.Read(v); break; }
                case 4: { int64_t v; reader.Read(v); break; }
                case 5: { NVec2 v; reader.Read(v); break; }
                case 6: { NVec3 v; reader.Read(v); break; }
                case 7: { NVec4 v; reader.Read(v); break; }
                case 8: {
                    int64_t const left = reader.GetBytesLeft();
                    NString v;
                    reader.Read(v);
                    if (v.length > left) std::abort();
                    break;
                }
                case 9: {
                    // Hashed names stay registered for the whole run: a few per input keep the table small.
                    if (++hashedReads <= kMaxHashedReads) { NHashedString v; reader.Read(v); }
                    break;
                }
                case 10: { unsigned short v; reader.Read(v); break; }
                default: { char skip[3]; reader.ReadBytes(skip, sizeof(skip)); break; }
            }
            if (stream.GetBytesLeft() >= previousLeft && !stream.HasFailed()) std::abort();  // no progress
            previousLeft = stream.GetBytesLeft();
        }
    }

    // The same bytes as a run of 4-byte-prefixed strings.
    if (FILE* file = OpenInput(data, size)) {
        for (int i = 0; i < 64; ++i) {
            long const before = std::ftell(file);
            bool ok = false;
            NString const text = ReadPrefixedString(file, &ok);
            if (!ok) break;
            if (std::ftell(file) != before + 4 + text.length) std::abort();
        }
        std::rewind(file);
        char buffer[32];
        while (ReadPrefixedText(file, buffer, sizeof(buffer)) >= 0) {
        }
        std::rewind(file);
        bool ok = true;
        for (int i = 0; ok && i < kMaxHashedReads; ++i) ReadPrefixedHashedString(file, false, &ok);
        char* whole = nullptr;
        if (ReadOpenFile(file, &whole, false) != static_cast<int>(size)) std::abort();
        delete[] whole;
        std::fclose(file);
    }
    return 0;
}
