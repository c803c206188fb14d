#pragma once
// "vorkpack tune": compiles four-voice tune texts to ".nm2" files and renders tunes to WAVE files through
// the engine's own synthesizers, stream and mixer code.

#include <cstdint>
#include <string>
#include <vector>

namespace vorkpack {

int RunTune(int argc, char** argv);  // tune compile SOURCE.txt OUT.nm2 | tune render IN OUT.wav [--seconds S] [--effects WORD]

// Compiles a tune text to the bytes of a ".nm2" file (version 1.1). False with a one-line reason (naming
// the line) when the text is wrong.
bool CompileTuneText(std::string const& text, std::vector<uint8_t>& out, std::string& error);

}  // namespace vorkpack
