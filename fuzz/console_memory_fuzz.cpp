// "ConsoleMemory.txt" sits in the user's folder and may hold anything. Loading it must keep every
// memory line within its 96 bytes of whole, printable characters, and what is loaded must save and
// load again to the same lines. Each line is split by the console's tokenizer as Return would do.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ConsoleCommandData.h"
#include "NGameConsole.h"

namespace {

void CheckLines(NGameConsole const& console) {
    for (int slot = 0; slot < NGameConsole::kLineCount; ++slot) {
        char const* const line = console.GetMemoryLine(slot);
        size_t const length = std::strlen(line);
        if (length > static_cast<size_t>(NGameConsole::kMaxLineLength)) std::abort();
        for (size_t i = 0; i < length; ++i) {
            unsigned char const c = static_cast<unsigned char>(line[i]);
            if (c < 0x20 || c == kInlineImageMarker) std::abort();
        }
        NUtilVector<char*> tokens;
        TokenizeConsoleLine(line, tokens);
        for (uint32_t i = 0; i < tokens.count; ++i) {
            if (std::strlen(tokens[i]) > length) std::abort();
        }
        TokenizeConsoleLine("", tokens);
    }
}

std::string Saved(NGameConsole const& console) {
    NString const text = console.WriteMemoryText();
    return std::string(text.text != nullptr ? text.text : "", static_cast<size_t>(text.length));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size > static_cast<size_t>(NGameConsole::kMaxMemoryFileBytes)) return 0;
    std::vector<char> text(data, data + size);
    text.push_back('\0');

    // The whole input as one typed-in line for the tokenizer.
    NUtilVector<char*> tokens;
    TokenizeConsoleLine(text.data(), tokens);
    TokenizeConsoleLine("", tokens);

    NGameConsole console;
    console.LoadMemoryFromText(text.data(), static_cast<int>(size));
    CheckLines(console);

    // One save and load may drop what the file form cannot hold; after that the lines are stable.
    std::string const first = Saved(console);
    console.LoadMemoryFromText(first.c_str(), static_cast<int>(first.size()));
    CheckLines(console);
    std::string const second = Saved(console);
    console.LoadMemoryFromText(second.c_str(), static_cast<int>(second.size()));
    if (Saved(console) != second) std::abort();
    return 0;
}
