#pragma once
// Small materials with which the game replaces or adds to the engine's: the flat colour behind the
// television (the engine's depth backdrop), the clearing of the HUD band of the console picture, the water
// over a flooded room, and the panels menus put behind groups of buttons.

#include "NColor.h"
#include "NDefaultHUDMaterial.h"
#include "NMaterial.h"

class QuenorBackdropMaterial : public NMaterial {
    N_DECLARE_RTTI(QuenorBackdropMaterial, NMaterial)
public:
    bool useOwnColor;  // true until the game first applies its CRT setting; nothing sets it again
    NColor ownColor;   // opaque black

    QuenorBackdropMaterial();   // "backdrop.fxo" as "Backdrop Shader", technique "BackdropTech"
    ~QuenorBackdropMaterial() override;
    // "BackdropColor": the own colour while the flag is set, else "CRT"."BackgroundColor".
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
    NColor Color() const;  // what "BackdropColor" is now

    // Behind the flat picture, which covers the whole scene itself, the backdrop would be drawn for nothing;
    // behind the television the scene's clear takes its colour in place of the full-screen fill. The group
    // (that of the application's depth backdrop) is then hidden; without such a clear it is shown only
    // behind the television.
    // Called every frame, so a changed colour shows in the next. Nothing happens without a backdrop drawn
    // with this material.
    static void ShowBehindTelevisionOnly(NHashedString const& backdropGroup, bool crt);
};

class HUDClearMaterial : public NMaterial {
    N_DECLARE_RTTI(HUDClearMaterial, NMaterial)
public:
    HUDClearMaterial();   // "hudclear.fxo" as "HUD Clear Shader", technique "HUDClear"
    ~HUDClearMaterial() override;
};

class UnderwaterMaterial : public NMaterial {
    N_DECLARE_RTTI(UnderwaterMaterial, NMaterial)
public:
    UnderwaterMaterial();   // "underwater.fxo" as "Underwater Shader", technique "Underwater"
    ~UnderwaterMaterial() override;
};

class QuenorUnderlayMaterial : public NDefaultHUDMaterial_Menu {
    N_DECLARE_RTTI(QuenorUnderlayMaterial, NDefaultHUDMaterial_Menu)
public:
    QuenorUnderlayMaterial();   // the engine's underlay shader with "qen_underlay.dds"
    static NMaterialInterface* Create();  // constructed and initialised; the caller owns it
    // "OpacityColor" (the menu colour), "TexSize" 256, "TexSplit" 0.25, "CenterScale" 3, "FoldedDim"; others go
    // to the base.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
    // The underlay shader darkens the panel by "FoldedDim", so a menu's backdrop over it needs no draw of its own.
    bool FoldsDimming() override { return true; }
};
