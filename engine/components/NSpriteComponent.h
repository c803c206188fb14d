#pragma once
// Gives an entity its picture: one NSprite of a named sheet, put into a render group and handed to the
// entity's renderable component, drawn with the transform, frame, mirror flag and the three sub-palette
// colours this component answers. Sheets carry three key colours (palette entries 0, 16 and 32 become
// pure red, green and blue when the texture is made); the sprite shader replaces them by the colours of
// the selected sub-palette, and black stays transparent.

#include "NMatrix.h"
#include "NSerialComponent.h"
#include "NShaderParamInformant.h"

class NBitmap;
class NSprite;

class NSpriteComponent : public NSerialComponent, public NShaderParamInformant {
    N_DECLARE_RTTI(NSpriteComponent, NSerialComponent)
public:
    NSprite* sprite;             // null until a definition creates one
    uint32_t colorKeys[3];       // red, green and blue slots; the placeholders until a sub-palette is found
    NHashedString subpaletteName;          // written by other components, then RefreshSubpalette
    NHashedString subpaletteOverrideName;  // "NULL" or empty: none
    bool noPalette;              // the sheet in its own colours
    NHashedString templateName;  // "SpriteTemplate"
    NHashedString materialName;  // "SpriteMat"
    bool ownsSprite;             // no renderable component took the sprite: this component deletes it

    explicit NSpriteComponent(EEnforcement enforcement = kEnforce);
    ~NSpriteComponent() override;

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    void PostBuildComponent(NHandle context, bool restored) override;  // then RefreshSubpalette
    NHashedString GetSerialDataTag() override;  // "Sprite"
    void WriteSerialData(NDefFileNode& block) override;  // "MySubpaletteName", "MySubpaletteOverrideName"

    // The override name when one is set, else the sub-palette name; a name the table lacks changes nothing.
    void RefreshSubpalette();
    void GetTextureSize(float& width, float& height) const;  // (0, 0) without a sprite
    // "SubPalColorR/G/B", "bMirror", "wvpMat", "uvMat"; others up the chain. "wvpMat" places the frame
    // at the entity's pixel-snapped world position as the entity's camera sees it, when the owner has a
    // spatial, a camera and an animation component; without any of them it is the identity, as "uvMat"
    // is without an animation component.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
    NMatrix GetWorldViewProjection() const;  // what "wvpMat" answers
    NMatrix GetFrameUVTransform() const;     // what "uvMat" answers

    // The sheet's image callback: palette entries 0, 16 and 32 become pure red, green and blue.
    static void ApplySubpaletteKeyColors(NBitmap* image);

private:
    void ReleaseSprite();  // out of its groups and its renderable component, then deleted
};
