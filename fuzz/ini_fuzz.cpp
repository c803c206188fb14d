// The INI parser, the section store and the INI form of definition files on arbitrary text: every
// entry must be a terminated string inside the callback, and nothing may read past the text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "NDefFileNode.h"
#include "NHashedString.h"
#include "NINIFile.h"
#include "NINIParser.h"

namespace {

void Check(char const* section, char const* key, char const* value, void* user) {
    size_t const limit = *static_cast<size_t*>(user);
    if (key == nullptr || value == nullptr) abort();
    // No item can be longer than the text it came from.
    if (strlen(key) > limit || strlen(value) > limit || (section != nullptr && strlen(section) > limit)) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size > 0x7FFFFFFF) return 0;
    {
        char const* const text = reinterpret_cast<char const*>(data);
        int const length = static_cast<int>(size);
        NINIParser parser;
        size_t limit = size;
        parser.Parse(text, length, Check, &limit);

        NINIFile ini;
        ini.LoadFromMemory(text, length, false, true);
        NString written;
        ini.WriteText(written);
        NINIFile back;
        back.LoadFromMemory(written.text, written.length, false, true);

        NDefFile root;
        root.LoadINIFromText(text, length);
    }
    NHashedStringTable::DestroyInstance();
    return 0;
}
