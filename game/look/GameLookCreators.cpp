/*
 * Builds the game's post materials and render-path assets from the names the render path gives.
 * Each creator looks its name up in a table of maker functions, calls the maker it finds and
 * otherwise returns null. The post-material table fills itself on first use, while the asset table
 * is handed out by reference and starts empty.
 */
#include "GameLookCreators.h"

#include "BloomMaterials.h"
#include "CRTMaterials.h"
#include "CameraEffectsMaterial.h"
#include "CompositeMaterial.h"
#include "FadeMaterial.h"
#include "NTSCMaterial.h"
#include "NoCRTMaterial.h"

namespace {

// Makers share this signature so that they fit one table; the node is passed along even to those
// that ignore it.
typedef NPostMaterial* (*GamePostMaterialMaker)(NDefFileNode const& node);

// One instance of this template per class gives the table a plain function to point to. It
// requires a default constructor, and the new object is returned without being kept here.
template <class T>
NPostMaterial* Make(NDefFileNode const&) {
    return new T();
}

// The post materials of the CRT chain by class name, filled by the first query. The screen and casing
// materials are not here: the scene set-up builds them for its meshes.
NUtilMap<GamePostMaterialMaker, NHashedString>& PostMaterialMakers() {
    // Built inside the function, so the table exists by the time anyone queries it, whatever the
    // order in which other statics are constructed. The count check keeps later calls from
    // inserting again.
    static NUtilMap<GamePostMaterialMaker, NHashedString> makers;
    if (makers.count == 0) {
        makers.insert(&Make<CameraEffectsMaterial>, NHashedString("CameraEffectsMaterial"));
        makers.insert(&Make<DownsampleMaterial>, NHashedString("DownsampleMaterial"));
        makers.insert(&Make<UpsampleMaterial>, NHashedString("UpsampleMaterial"));
        makers.insert(&Make<CompositeMaterial>, NHashedString("CompositeMaterial"));
        makers.insert(&Make<FadeMaterial>, NHashedString("FadeMaterial"));
        makers.insert(&Make<CRTBaseMaterial>, NHashedString("CRTBaseMaterial"));
        makers.insert(&Make<NoCRTMaterial>, NHashedString("NoCRTMaterial"));
        makers.insert(&Make<NTSCMaterial>, NHashedString("NTSCMaterial"));
    }
    return makers;
}

}  // namespace

NUtilMap<GameRenderPathAssetMaker, NHashedString>& GameRenderPathAssetMakers() {
    static NUtilMap<GameRenderPathAssetMaker, NHashedString> makers;
    return makers;
}

NRenderPathAsset* CreateGameRenderPathAsset(NHashedString const& name, NDefFileNode const& node, NUtilVector<NRenderPathAsset*> const& stack) {
    auto* const entry = GameRenderPathAssetMakers().find(name);
    // An unknown name and an entry holding a null maker are treated alike, so a null function is
    // not called.
    if (entry == nullptr || entry->value == nullptr) return nullptr;
    return entry->value(node, stack);
}

NPostMaterial* CreateGamePostMaterial(NHashedString const& className, NDefFileNode const& node) {
    auto* const entry = PostMaterialMakers().find(className);
    if (entry == nullptr || entry->value == nullptr) return nullptr;
    return entry->value(node);
}
