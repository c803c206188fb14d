// The binary definition-file reader on arbitrary bytes: it must refuse damage without reading out of
// bounds or allocating from unchecked counts, and whatever it accepts must write back to a stable form.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "NDefFileNode.h"
#include "NHashedString.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    {
        NDefFile root;
        if (root.LoadNDDFromMemory(data, size)) {
            // Names are hashed and values end at a zero byte, so one write may normalise; the next must not change it.
            std::vector<uint8_t> first;
            root.WriteNDDToBuffer(first);
            NDefFile again;
            if (!again.LoadNDDFromMemory(first.data(), first.size())) abort();
            std::vector<uint8_t> second;
            again.WriteNDDToBuffer(second);
            if (first != second) abort();
        }
        NDefFileNode node;
        size_t used = 0;
        if (NDefFileNode::ReadNDDFromBuffer(data, size, node, &used) && used > size) abort();
    }
    // Every input registers new names; start each run with a fresh table so long runs stay small.
    NHashedStringTable::DestroyInstance();
    return 0;
}
