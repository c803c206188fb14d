#include "GameLookCreators.h"

NUtilMap<GameRenderPathAssetMaker, NHashedString>& GameRenderPathAssetMakers() {
    static NUtilMap<GameRenderPathAssetMaker, NHashedString> makers;
    return makers;
}

NRenderPathAsset* CreateGameRenderPathAsset(NHashedString const& name, NDefFileNode const& node, NUtilVector<NRenderPathAsset*> const& stack) {
    auto* const entry = GameRenderPathAssetMakers().find(name);
    if (entry == nullptr || entry->value == nullptr) return nullptr;
    return entry->value(node, stack);
}

NPostMaterial* CreateGamePostMaterial(NHashedString const&, NDefFileNode const&) {
    // Waits for the CRT look materials: the post materials of the CRT chain, made by class name.
    return nullptr;
}
