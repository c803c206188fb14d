#pragma once
// The picture card of the intro and ending: an entity whose one quad covers the whole console picture
// (group "Intro Card Group", drawn before the palette fade, so the cards fade with the palette) and shows
// the texture "Texture_Intro", which the playing sequence makes from its current scene's picture.

#include "NEntity.h"
#include "NMaterial.h"
#include "NMesh.h"

class IntroCardMaterial : public NMaterial {
    N_DECLARE_RTTI(IntroCardMaterial, NMaterial)
public:
    IntroCardMaterial();  // "introcard.fxo" as "Intro Card Shader", technique "IntroCardTech"
    ~IntroCardMaterial() override;
    // "IntroCardTex" ("Texture_Intro"), "Scroll" (0); others go to the parent chain.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
};

class IntroCardQuad : public NMesh {
    N_DECLARE_RTTI(IntroCardQuad, NMesh)
public:
    IntroCardQuad();   // the quad (-1, -1) to (1, 1), texture (0, 0) top left, with its own material
    ~IntroCardQuad() override;
};

class IntroCard : public NEntity {
    N_DECLARE_RTTI(IntroCard, NEntity)
public:
    IntroCard();  // a renderable component holding one IntroCardQuad, in "Intro Card Group"
    ~IntroCard() override;

    static NHashedString TextureName();  // "Texture_Intro"
    // Releases the picture "Texture_Intro", the card shader's parameter letting go of it first: a picture
    // released while the parameter still held it would be reported as a texture in use.
    static void ReleaseTexture();
    void SetVisible(bool visible);       // shows or hides the card's quad
};
