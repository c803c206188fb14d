#pragma once
// What the renderer's materials and resolution-sensitive objects read from the application, which sits
// above the render libraries: the render resolution, the fade-out level, the brightness factor, typed
// configuration values and the pre-HUD material hook. The application installs its functions at
// start-up; a function left null answers the neutral value given beside it (tests install their own).

#include <cstdint>

#include "NHashedString.h"

class NMaterialInterface;
class NFont;
class NRenderable;
class NRenderableInterface;

struct NRendererHost {
    int (*getRenderWidth)() = nullptr;    // null: the renderer's back-buffer width
    int (*getRenderHeight)() = nullptr;   // null: the renderer's back-buffer height
    float (*getFadeOutLevel)() = nullptr; // null: 1 (the picture fully shown)
    float (*getBrightnessFactor)() = nullptr;  // null: 1
    int (*getConfigInt)(NHashedString const& section, NHashedString const& name) = nullptr;      // null: 0
    float (*getConfigFloat)(NHashedString const& section, NHashedString const& name) = nullptr;  // null: 0
    NMaterialInterface* (*getNewPreHUDPassMaterial)() = nullptr;  // null: no material
    // The menu space: the 1024 x 768 menu area fitted into the screen, with the menu manager's scrolling
    // and the top menu's adjustments already in the offsets (clip units). Null: the area fitted into the
    // render size, unscrolled.
    void (*getMenuSpace)(float& xOffset, float& yOffset, float& invHalfWidth, float& invHalfHeight) = nullptr;
    uint32_t (*getMenuColor)() = nullptr;  // packed NColor32 (red in the low byte); null: opaque white
    // What sprites are drawn with, as the game names them: the template renderable and the material of a
    // name, and the default render group. Null: no template, no material, "__VORK_Default_Group".
    NRenderable* (*getSpriteRenderableTemplate)(NHashedString const& name) = nullptr;
    NMaterialInterface* (*getSpriteRenderableMaterial)(NHashedString const& name) = nullptr;
    NHashedString (*getSpriteRenderableGroupName)() = nullptr;
    // The depth backdrop's quad and material, and its group. Null: the engine's own (the render assets
    // make an NDepthBackdropQuad and an NDepthBackdropMaterial) and "__VORK_Default_Backdrop_Group".
    NRenderableInterface* (*getNewDepthBackdropRenderable)() = nullptr;
    NMaterialInterface* (*getNewDepthBackdropMaterial)() = nullptr;
    NHashedString (*getDefaultBackdropGroupName)() = nullptr;
    // The title picture: its file and its scale, height and the top menu's adjustments. Null:
    // "default_title.dds", scale 0.5, offset 0.35, no scrolling.
    char const* (*getTitleScreenTextureFilename)() = nullptr;
    void (*getTitleScreenPlacement)(float& scale, float& offset, float& scroll) = nullptr;
    NFont* (*getDefaultFont)() = nullptr;  // the game's default (HUD) font; null: none

    static void Install(NRendererHost const& host);  // replaces every function
    static NRendererHost const& Get();

    // The answers, with the neutral values when nothing is installed.
    static int RenderWidth();
    static int RenderHeight();
    static float FadeOutLevel();
    static float BrightnessFactor();
    static int ConfigInt(char const* section, char const* name);
    static float ConfigFloat(char const* section, char const* name);
    static NMaterialInterface* NewPreHUDPassMaterial();
    static void MenuSpace(float& xOffset, float& yOffset, float& invHalfWidth, float& invHalfHeight);
    static uint32_t MenuColor();
    static NRenderable* SpriteRenderableTemplate(NHashedString const& name);
    static NMaterialInterface* SpriteRenderableMaterial(NHashedString const& name);
    static NHashedString SpriteRenderableGroupName();
    static NRenderableInterface* NewDepthBackdropRenderable();  // null: none installed
    static NMaterialInterface* NewDepthBackdropMaterial();      // null: none installed
    static NHashedString DefaultBackdropGroupName();
    static char const* TitleScreenTextureFilename();
    static void TitleScreenPlacement(float& scale, float& offset, float& scroll);
    static NFont* DefaultFont();
};
