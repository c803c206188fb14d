/*
 * Turns a class name into a post material in two layers. CreatePostMaterial asks a list of
 * creators in turn, while CreateEnginePostMaterial looks the name up in a map of factories. The
 * second has a creator's signature and takes part in the first once it is registered. Both
 * containers are function-local statics, built on first use, so registering during static
 * initialisation works.
 */
#include "NPostMaterialCreators.h"

#include "NMaterialInterface.h"
#include "NPostMaterial.h"
#include "NRendererHost.h"
#include "NUtilMap.h"
#include "NUtilVector.h"

namespace {

NUtilVector<PostMaterialCreator>& Creators() {
    static NUtilVector<PostMaterialCreator> creators;
    return creators;
}

struct FactoryMap {
    NUtilMap<PostMaterialFactory, NHashedString> map;
    bool filled = false;
};

FactoryMap& Factories() {
    static FactoryMap factories;
    return factories;
}

NHashedString PreHUDClass() { return NHashedString("NPreHUDPassMaterial"); }
NHashedString FinalClass() { return NHashedString("NFinalPassMaterial"); }

// A game may answer the hook with a material of its own; only a post material can be a pass's quad material.
NPostMaterial* MakePreHUDMaterial(NDefFileNode const&) {
    NMaterialInterface* const made = NRendererHost::NewPreHUDPassMaterial();
    NPostMaterial* const post = Cast<NPostMaterial>(static_cast<NRTTIBase*>(made));
    // The material was made for this call, so one of the wrong kind is deleted here rather than
    // leaked.
    if (post == nullptr) delete made;
    return post;
}

}  // namespace

void RegisterPostMaterialCreator(PostMaterialCreator creator) { Creators().push(creator); }

void ClearPostMaterialCreators() { Creators().free(); }

NPostMaterial* CreatePostMaterial(NHashedString const& className, NDefFileNode const& node) {
    NUtilVector<PostMaterialCreator>& creators = Creators();
    for (uint32_t i = 0; i < creators.count; ++i) {
        if (creators[i] == nullptr) continue;
        NPostMaterial* const made = creators[i](className, node);
        if (made != nullptr) return made;
    }
    return nullptr;
}

void InitEnginePostMaterialFactories() {
    FactoryMap& factories = Factories();
    if (factories.filled) return;
    factories.filled = true;
    if (!factories.map.contains(PreHUDClass())) factories.map.insert(&MakePreHUDMaterial, PreHUDClass());
    // Set by the render assets, which own the final-pass material, when the application starts them.
    if (!factories.map.contains(FinalClass())) factories.map.insert(nullptr, FinalClass());
}

void SetEnginePostMaterialFactory(NHashedString const& className, PostMaterialFactory factory) {
    // Filling the map first gives find an entry to update, and keeps a later fill from putting
    // null over this factory.
    InitEnginePostMaterialFactories();
    auto* const node = Factories().map.find(className);
    if (node != nullptr) node->value = factory;
}

NPostMaterial* CreateEnginePostMaterial(NHashedString const& className, NDefFileNode const& node) {
    InitEnginePostMaterialFactories();
    auto* const entry = Factories().map.find(className);
    // An entry may exist with a null factory until one is set; that declines just like an unknown
    // class.
    if (entry == nullptr || entry->value == nullptr) return nullptr;
    return entry->value(node);
}
