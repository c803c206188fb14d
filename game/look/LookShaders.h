#pragma once
// Loading the shader of a look material. A shader whose technique failed to compile or link (or whose
// files are missing) leaves the material without a technique: the renderer skips it, so it draws nothing
// while the rest of the frame goes on. The log says so once per shader and technique, not every frame.
//
// The look's GLSL files share lines through a line of their own, #include "name.glsli": the named file,
// found through the data sources like the shader's own files, stands in that line's place, its own
// includes resolved the same way. A missing file, a file that includes itself (directly or further down)
// or a chain deeper than kMaxIncludeDepth refuses the whole shader file with a log line.

#include <string>

#include "NHashedString.h"

class NMaterial;
class NShader;
class NTechnique;

// Shared files nest a level or two; a deeper chain is a mistake, not a design.
constexpr int kMaxIncludeDepth = 8;

// The file's text with its include lines resolved, in place. False (text unspecified) with a log line
// naming the file and the include when one is missing, loops back or nests too deep, or when an include
// line names no file in quotes.
bool ResolveLookShaderIncludes(char const* fileName, std::string& text);
// From now on the renderer compiles every GLSL file through ResolveLookShaderIncludes. The game installs
// it once as its look starts, before the render path builds the first technique of the look.
void InstallLookShaderIncludes();

// Loads the shader file under the registration name and makes its technique the material's default.
// Returns the shader (null only for a null file name); logs once when the technique is missing.
NShader* LoadLookShader(NMaterial* material, char const* file, NHashedString const& name, NHashedString const& technique);
// Selects another technique of a loaded shader, with the same single report when it is missing. False then.
bool SelectLookTechnique(NMaterial* material, NShader* shader, NHashedString const& technique);
// The loaded shader's technique of that name, or null with the same single report when it is missing.
NTechnique* FindLookTechnique(NShader* shader, NHashedString const& technique);
// Releases the registration (nothing once the renderer is gone).
void ReleaseLookShader(NHashedString const& name);
// Loads and releases a texture by registration name (nothing without a renderer).
void LoadLookTexture(char const* file, NHashedString const& name);
void ReleaseLookTexture(NHashedString const& name);
