#pragma once
// The fonts a front-end screen makes for itself and takes down when it ends: each with its own material,
// in one render group while it lives.

#include "NDefaultHUDMaterial.h"
#include "NRenderer.h"

// A new font of the class with a new material of its class, added to the group.
template <class Font, class Material>
Font* MakeScreenFont(NRenderer* renderer, NHashedString const& group) {
    Font* const font = new Font();
    font->SetMaterial(NHUDMaterialFactory::BuildHUDMaterial<Material>());
    renderer->AddToRenderGroup(font, group);
    return font;
}

// Out of every render group, its material deleted, then the font itself; the pointer is left null.
// Nothing for null.
template <class Font>
void DeleteScreenFont(Font*& font) {
    if (font == nullptr) return;
    if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->RemoveFromAllRenderGroups(font);
    NMaterialInterface* const material = font->GetMaterial();
    font->SetMaterial(nullptr);
    delete material;
    delete font;
    font = nullptr;
}
