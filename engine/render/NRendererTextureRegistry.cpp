// The renderer's texture calls by name, kept in the texture manager.

#include "NRenderer.h"
#include "NTexMgr.h"

NTexture* NRenderer::LoadTexture(char const* fileName, NHashedString name, void (*callback)(NBitmap*)) {
    return NTexMgr::GetInstance()->LoadTexture(fileName, name, callback);
}

NTexture* NRenderer::CreateTexture(int width, int height, int format, NHashedString name, bool mipmaps, bool unused, bool cube) {
    return NTexMgr::GetInstance()->CreateTexture(width, height, format, name, mipmaps, unused, cube);
}

NTexture* NRenderer::CreateTextureFromBitmap(NBitmap const* image, NHashedString name, void (*callback)(NBitmap*)) {
    return NTexMgr::GetInstance()->CreateTextureFromBitmap(image, name, callback);
}

void NRenderer::ReleaseTexture(NHashedString name) {
    // Nothing was ever registered when there is no registry; none is made just to be empty.
    NTexMgr* const textures = NTexMgr::PeekInstance();
    if (textures != nullptr) textures->ReleaseTexture(name);
}
