#pragma once
// The base of every material that draws flat pieces of the HUD and the menus (font sheets, button
// sheets, underlays): it names one shader, one technique and two textures (the element texture and a
// modulation texture), loads them by name once initialised, releases them by name when destroyed, and
// answers the parameters that map screen units to clip space. Vertices are in screen pixels, x to the
// right from the left edge, y upwards from the top edge (so 0 or negative on screen); the HUD shaders
// compute x * invHalfScreenWidth - 1 + xOffset and y * invHalfScreenHeight + 1 - yOffset.

#include "NMaterial.h"

class NDefaultHUDMaterial : public NMaterial {
    N_DECLARE_RTTI(NDefaultHUDMaterial, NMaterial)
public:
    char const* shaderFile;          // constant strings; not owned
    NHashedString shaderName;
    NHashedString techniqueName;
    char const* elementTextureFile;
    NHashedString elementTextureName;
    char const* modTextureFile;
    NHashedString modTextureName;
    bool initialised;  // Initialize ran: the destructor drops only references that were taken

    NDefaultHUDMaterial();
    ~NDefaultHUDMaterial() override;

    void Initialize();  // loads the shader (its technique becomes the default) and both textures; once
    // "elemTex", "modTex", "modColor", "xOffset", "yOffset", "invHalfScreenWidth", "invHalfScreenHeight".
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
};

// The same for the menu space: the 1024 x 768 menu area fitted into the screen and moved by the menu
// manager's scrolling.
class NDefaultHUDMaterial_Menu : public NDefaultHUDMaterial {
    N_DECLARE_RTTI(NDefaultHUDMaterial_Menu, NDefaultHUDMaterial)
public:
    NDefaultHUDMaterial_Menu() {}
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
};

class NHUDMaterialFactory {
public:
    // A new T, constructed and initialised; the caller owns it.
    template <class T>
    static T* BuildHUDMaterial() {
        T* const material = new T();
        material->Initialize();
        return material;
    }
};
