#pragma once
// The engine's font, glyph and underlay materials: each only names its shader, technique and textures
// for the HUD or menu base, so they share one header. All modulate by "mod_white.dds" ("__Default_Mod").

#include "NDefaultHUDMaterial.h"

class NDefaultFontMaterial : public NDefaultHUDMaterial {
    N_DECLARE_RTTI(NDefaultFontMaterial, NDefaultHUDMaterial)
public:
    NDefaultFontMaterial();
};

class NDefaultMenuFontMaterial : public NDefaultHUDMaterial_Menu {
    N_DECLARE_RTTI(NDefaultMenuFontMaterial, NDefaultHUDMaterial_Menu)
public:
    NDefaultMenuFontMaterial();
};

class NXboxGlyphsMaterial : public NDefaultHUDMaterial {
    N_DECLARE_RTTI(NXboxGlyphsMaterial, NDefaultHUDMaterial)
public:
    NXboxGlyphsMaterial();
};

class NXboxGlyphsMaterial_Menu : public NDefaultHUDMaterial_Menu {
    N_DECLARE_RTTI(NXboxGlyphsMaterial_Menu, NDefaultHUDMaterial_Menu)
public:
    NXboxGlyphsMaterial_Menu();
};

class NPSGlyphsMaterial : public NDefaultHUDMaterial {
    N_DECLARE_RTTI(NPSGlyphsMaterial, NDefaultHUDMaterial)
public:
    NPSGlyphsMaterial();
};

class NPSGlyphsMaterial_Menu : public NDefaultHUDMaterial_Menu {
    N_DECLARE_RTTI(NPSGlyphsMaterial_Menu, NDefaultHUDMaterial_Menu)
public:
    NPSGlyphsMaterial_Menu();
};

class NGenGlyphsMaterial : public NDefaultHUDMaterial {
    N_DECLARE_RTTI(NGenGlyphsMaterial, NDefaultHUDMaterial)
public:
    NGenGlyphsMaterial();
};

class NGenGlyphsMaterial_Menu : public NDefaultHUDMaterial_Menu {
    N_DECLARE_RTTI(NGenGlyphsMaterial_Menu, NDefaultHUDMaterial_Menu)
public:
    NGenGlyphsMaterial_Menu();
};

class NUIGlyphsMaterial_Menu : public NDefaultHUDMaterial_Menu {
    N_DECLARE_RTTI(NUIGlyphsMaterial_Menu, NDefaultHUDMaterial_Menu)
public:
    NUIGlyphsMaterial_Menu();
};

class NMenuUnderlayMaterial : public NDefaultHUDMaterial_Menu {
    N_DECLARE_RTTI(NMenuUnderlayMaterial, NDefaultHUDMaterial_Menu)
public:
    NMenuUnderlayMaterial();
    // "OpacityColor" (the menu colour), "TexSize" 64, "TexSplit" 0.25, "CenterScale" 3; the rest as the base.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
    // While the menu colour is fully transparent: the panel's picture is multiplied by it and blended.
    bool DrawsNothing() override;
    // The engine's own class: its shader darkens the panel by "FoldedDim", the renderer's folded dimming.
    bool FoldsDimming() override;
};


// The highlight quad behind menu widgets; each widget answers its own placement and state colour.
class NMenuQuadMaterial : public NDefaultHUDMaterial_Menu {
    N_DECLARE_RTTI(NMenuQuadMaterial, NDefaultHUDMaterial_Menu)
public:
    NMenuQuadMaterial();
    // "OpacityColor" (the menu colour); the rest as the base.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
    // While the menu colour is fully transparent: the highlight is multiplied by it and blended.
    bool DrawsNothing() override;
    // The engine's own class: its shader darkens the highlight by "FoldedDim", the renderer's folded dimming.
    bool FoldsDimming() override;
};
