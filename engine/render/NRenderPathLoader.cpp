#include "NRenderPathLoader.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "NDefFileNode.h"
#include "NMaterialInterface.h"
#include "NRenderGroup.h"
#include "NRenderPass_Clear.h"
#include "NRenderPass_DrawGroups.h"
#include "NRenderPass_SetTarget.h"
#include "NRenderPass_SetViewport.h"
#include "NRenderPass_Subpasses.h"
#include "NRenderableInterface.h"
#include "NRenderer.h"
#include "NTextUtils.h"

namespace {

NUtilVector<RenderPathAssetCreator>& Creators() {
    static NUtilVector<RenderPathAssetCreator> creators;
    return creators;
}

RenderPathColorReader sColorReader = nullptr;

bool HasKey(NDefFileNode const& node, char const* key) { return node.keys.find(NHashedString(key)) != nullptr; }
char const* Key(NDefFileNode const& node, char const* key) { return node.GetKeyValue(NHashedString(key)).text; }

// "Name", "Visible": the keys every pass element shares. Returns the pass, or null when the name
// belongs to a pass of another class.
template <class T>
T* MakePass(NDefFileNode const& node) {
    NHashedString name(Key(node, "Name"));
    T* const pass = NRenderer::GetInstance()->CreateRenderPass<T>(name);
    if (pass != nullptr && HasKey(node, "Visible")) pass->visible = StringToBool(Key(node, "Visible"));
    return pass;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

uint8_t HexByte(char const* text) { return static_cast<uint8_t>(HexDigit(text[0]) * 16 + HexDigit(text[1])); }

NRenderPathAsset* MakePlainPass(NDefFileNode const& node) {
    NRenderPass_Subpasses* const pass = MakePass<NRenderPass_Subpasses>(node);
    if (pass == nullptr || !HasKey(node, "Anchor")) return pass;
    NRenderPass_Subpasses* const anchor = NRenderer::GetInstance()->GetRenderPass<NRenderPass_Subpasses>(NHashedString(Key(node, "Anchor")));
    // A pass can only be inserted into a pass that exists, and never into itself.
    if (anchor == nullptr || anchor == pass) return pass;
    char const* const location = Key(node, "Location");
    uint32_t index = 0;
    if (strcasecmp(location, "start") == 0) index = 0;
    else if (strcasecmp(location, "end") == 0) index = anchor->subpasses.count;
    else index = static_cast<uint32_t>(std::atoi(location));  // negative numbers become large: the end
    if (index > anchor->subpasses.count) index = anchor->subpasses.count;
    anchor->subpasses.insert(pass, index);
    pass->anchored = true;
    pass->parent = anchor;
    return pass;
}

NRenderPathAsset* MakeViewportPass(NDefFileNode const& node) {
    NRenderPass_SetViewport* const pass = MakePass<NRenderPass_SetViewport>(node);
    if (pass == nullptr) return nullptr;
    NRenderViewport& v = pass->viewport;
    if (HasKey(node, "X")) v.X = ReadRenderPathFloat(Key(node, "X"));
    if (HasKey(node, "Y")) v.Y = ReadRenderPathFloat(Key(node, "Y"));
    if (HasKey(node, "W")) v.W = ReadRenderPathFloat(Key(node, "W"));
    if (HasKey(node, "H")) v.H = ReadRenderPathFloat(Key(node, "H"));
    if (HasKey(node, "N")) v.MinZ = ReadRenderPathFloat(Key(node, "N"));
    if (HasKey(node, "F")) v.MaxZ = ReadRenderPathFloat(Key(node, "F"));
    return pass;
}

NRenderPathAsset* MakeClearPass(NDefFileNode const& node) {
    NRenderPass_Clear* const pass = MakePass<NRenderPass_Clear>(node);
    if (pass == nullptr) return nullptr;
    if (HasKey(node, "Color")) {
        pass->clearColor = true;
        char const* const text = Key(node, "Color");
        if (text[0] == '#') {
            pass->color = ReadRenderPathHexColor(text);
        } else {
            // "Section.Name", or "Name" in the default section.
            NString const value(text);
            NUtilVector<NString> parts;
            value.Split(NString("."), parts);
            NHashedString section;
            NHashedString name;
            if (parts.count >= 2) {
                section = NHashedString(parts[0].text);
                name = NHashedString(parts[1].text);
            } else {
                name = NHashedString(text);
            }
            NColor32 color(0, 0, 0, 255);
            if (sColorReader != nullptr) sColorReader(section, name, color);
            pass->color = color;
        }
    }
    if (HasKey(node, "Depth")) {
        pass->clearDepth = true;
        pass->depth = ReadRenderPathFloat(Key(node, "Depth"));
    }
    return pass;
}

NRenderPathAsset* MakeGroup(NDefFileNode const& node) {
    NRenderGroup* const group = NRenderer::GetInstance()->CreateRenderGroup(NHashedString(Key(node, "Name")));
    if (HasKey(node, "Visible")) group->visible = StringToBool(Key(node, "Visible"));
    return group;
}

}  // namespace

void RegisterRenderPathAssetCreator(RenderPathAssetCreator creator) { Creators().push(creator); }

void ClearRenderPathAssetCreators() { Creators().free(); }

void SetRenderPathColorReader(RenderPathColorReader reader) { sColorReader = reader; }

float ReadRenderPathFloat(char const* text) {
    if (text == nullptr) return 0.0f;
    size_t const length = std::strlen(text);
    float const value = static_cast<float>(std::atof(text));
    if (length > 0 && text[length - 1] == '%') return value / 100.0f;
    return value;
}

NColor32 ReadRenderPathHexColor(char const* text) {
    NColor32 color(0, 0, 0, 255);
    if (text == nullptr || text[0] != '#') return color;
    size_t const length = std::strlen(text);
    if (length >= 3) color.r = HexByte(text + 1);
    if (length >= 5) color.g = HexByte(text + 3);
    if (length >= 7) color.b = HexByte(text + 5);
    if (length >= 9) color.a = HexByte(text + 7);
    return color;
}

void LoadRenderPath(char const* fileName) {
    NDefFile file;
    if (!file.LoadNDD(fileName)) return;
    BuildRenderPath(file);
}

void BuildRenderPath(NDefFileNode const& root) {
    NUtilVector<NRenderPathAsset*> const empty;
    NUtilVector<NRenderPathAsset*> const built = BuildRenderPathAssets(root, empty);
    NRenderPass_Subpasses* const rootPass = NRenderer::GetInstance()->rootPass;
    for (uint32_t i = 0; i < built.count; ++i) {
        NRenderPass_Subpasses* const pass = Cast<NRenderPass_Subpasses>(built[i]);
        if (pass == nullptr || pass->anchored || rootPass == nullptr) continue;
        rootPass->subpasses.pushUniqueElement(pass);
    }
}

NUtilVector<NRenderPathAsset*> BuildRenderPathAssets(NDefFileNode const& node, NUtilVector<NRenderPathAsset*> const& stack) {
    NRenderPathAsset* const asset = CreateRenderPathAsset(node.name, node, stack);
    NUtilVector<NRenderPathAsset*> childStack(stack);
    if (asset != nullptr) childStack.push(asset);
    NUtilVector<NRenderPathAsset*> result;
    for (uint32_t i = 0; i < node.children.count; ++i) {
        NUtilVector<NRenderPathAsset*> const childAssets = BuildRenderPathAssets(node.children[i], childStack);
        for (uint32_t j = 0; j < childAssets.count; ++j) {
            if (asset != nullptr) AttachRenderPathAsset(asset, childAssets[j]);
            else result.push(childAssets[j]);
        }
    }
    if (asset != nullptr) {
        result.setSize(0);
        result.push(asset);
    }
    return result;
}

NRenderPathAsset* CreateRenderPathAsset(NHashedString const& name, NDefFileNode const& node, NUtilVector<NRenderPathAsset*> const& stack) {
    NUtilVector<RenderPathAssetCreator>& creators = Creators();
    for (uint32_t i = 0; i < creators.count; ++i) {
        if (creators[i] == nullptr) continue;
        NRenderPathAsset* const asset = creators[i](name, node, stack);
        if (asset != nullptr) return asset;
    }
    return nullptr;
}

void AttachRenderPathAsset(NRenderPathAsset* parent, NRenderPathAsset* child) {
    if (parent == nullptr || child == nullptr || parent == child) return;
    NRenderPass_DrawGroups* const draw = Cast<NRenderPass_DrawGroups>(parent);
    NRenderGroup* const group = Cast<NRenderGroup>(child);
    if (draw != nullptr && group != nullptr) {
        draw->groups.pushUniqueElement(group);
        return;
    }
    NRenderPass_Subpasses* const pass = Cast<NRenderPass_Subpasses>(parent);
    NRenderPassInterface* const childPass = Cast<NRenderPassInterface>(child);
    if (pass != nullptr && childPass != nullptr) {
        pass->subpasses.pushUniqueElement(childPass);
        childPass->parent = pass;
        return;
    }
    NRenderableInterface* const renderable = Cast<NRenderableInterface>(parent);
    NMaterialInterface* const material = Cast<NMaterialInterface>(child);
    if (renderable != nullptr && material != nullptr) {
        renderable->material = material;
        return;
    }
    NRenderGroup* const parentGroup = Cast<NRenderGroup>(parent);
    NRenderableInterface* const childRenderable = Cast<NRenderableInterface>(child);
    if (parentGroup != nullptr && childRenderable != nullptr) parentGroup->Add(childRenderable);
}

NRenderPathAsset* CreateEngineRenderPathAsset(NHashedString const& name, NDefFileNode const& node, NUtilVector<NRenderPathAsset*> const&) {
    static NHashedString const kPass("pass");
    static NHashedString const kDraw("draw");
    static NHashedString const kSetTarget("settarget");
    static NHashedString const kSetViewport("setviewport");
    static NHashedString const kClear("clear");
    static NHashedString const kGroup("group");
    if (name == kPass) return MakePlainPass(node);
    if (name == kDraw) return MakePass<NRenderPass_DrawGroups>(node);
    // The target is found by name among the render targets once they exist; until then the back buffer.
    if (name == kSetTarget) return MakePass<NRenderPass_SetTarget>(node);
    if (name == kSetViewport) return MakeViewportPass(node);
    if (name == kClear) return MakeClearPass(node);
    if (name == kGroup) return MakeGroup(node);
    return nullptr;
}
