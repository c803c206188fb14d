#pragma once
// A hook between reading a GLSL file and compiling it: whoever installs one turns the file's text into
// the text compiled (the game resolves its shaders' shared files there). Without one, the text is
// compiled as read. The hook lives as long as the program; the renderer calls it on the main thread.

#include <string>

// Changes text in place; false refuses the file (the hook logs why), and the pass is not built.
typedef bool (*NShaderSourceFilter)(char const* fileName, std::string& text);

void NSetShaderSourceFilter(NShaderSourceFilter filter);  // null: compile files as read
NShaderSourceFilter NGetShaderSourceFilter();
