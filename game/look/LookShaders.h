#pragma once
// Loading the shader of a look material. A shader whose technique failed to compile or link (or whose
// files are missing) leaves the material without a technique: the renderer skips it, so it draws nothing
// while the rest of the frame goes on. The log says so once per shader and technique, not every frame.

#include "NHashedString.h"

class NMaterial;
class NShader;

// Loads the shader file under the registration name and makes its technique the material's default.
// Returns the shader (null only for a null file name); logs once when the technique is missing.
NShader* LoadLookShader(NMaterial* material, char const* file, NHashedString const& name, NHashedString const& technique);
// Selects another technique of a loaded shader, with the same single report when it is missing. False then.
bool SelectLookTechnique(NMaterial* material, NShader* shader, NHashedString const& technique);
// Releases the registration (nothing once the renderer is gone).
void ReleaseLookShader(NHashedString const& name);
// Loads and releases a texture by registration name (nothing without a renderer).
void LoadLookTexture(char const* file, NHashedString const& name);
void ReleaseLookTexture(NHashedString const& name);
