/*
 * Creates the sprite that draws the owner and answers its requests for shader parameters.
 * ReadDefinition builds the sprite, puts it in a render group and gives it to the renderable
 * component, or keeps it here when there is none. PostBuildComponent then turns the sub-palette
 * names into colorKeys, which InformShaderParam looks up in the palette manager. Drawing reads
 * only those keys, so RefreshSubpalette must be called after either name changes.
 */
#include "NSpriteComponent.h"

#include "NAnimComponent.h"
#include "NBitmap.h"
#include "NCamera.h"
#include "NCameraComponent.h"
#include "NDefFileNode.h"
#include "NEntity.h"
#include "NFacingComponent.h"
#include "NRenderableComponent.h"
#include "NRenderer.h"
#include "NRendererHost.h"
#include "NShaderParamMapping.h"
#include "NSpatialComponent.h"
#include "NSprite.h"
#include "NSubPalMgr.h"
#include "NSubpalette.h"
#include "NVec4.h"

namespace {

NHashedString const& SubpaletteKey() {
    static NHashedString const key("MySubpaletteName");
    return key;
}
NHashedString const& OverrideKey() {
    static NHashedString const key("MySubpaletteOverrideName");
    return key;
}

}  // namespace

NSpriteComponent::NSpriteComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement),
      sprite(nullptr),
      colorKeys{NSubpalette::kPlaceholderWhite, NSubpalette::kPlaceholderLightGrey, NSubpalette::kPlaceholderDarkGrey},
      subpaletteName(),
      subpaletteOverrideName(),
      noPalette(false),
      templateName("SpriteTemplate"),
      materialName("SpriteMat"),
      ownsSprite(false) {}

NSpriteComponent::~NSpriteComponent() {
    // A sprite in the renderable component is that component's to delete (it may be gone already); one
    // nobody took is this component's.
    if (ownsSprite) ReleaseSprite();
    sprite = nullptr;
}

// Every reference is dropped before the delete: first the render groups, then the slot in the
// renderable component, which is visited only if the sprite was handed over.
void NSpriteComponent::ReleaseSprite() {
    if (sprite == nullptr) return;
    // The renderer may be absent, and then there is no group to leave.
    if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->RemoveFromAllRenderGroups(sprite);
    if (!ownsSprite && owner != nullptr) {
        if (NRenderableComponent* const renderables = owner->GetComponent<NRenderableComponent>()) {
            NHashedString const name = renderables->GetRenderableName(sprite);
            // The name is checked to lead back to this sprite, so that another renderable's slot
            // is not cleared by mistake.
            if (renderables->GetRenderable(name) == sprite) renderables->SetRenderable(nullptr, name);
        }
    }
    delete sprite;
    sprite = nullptr;
    ownsSprite = false;
}

void NSpriteComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const kNoPalette("NoPalette");
    static NHashedString const kName("Name");
    static NHashedString const kSheet("Sheet");
    static NHashedString const kMaterial("SpriteMaterial");
    static NHashedString const kTemplate("SpriteTemplate");
    static NHashedString const kGroup("Group");
    static NHashedString const kSubpalette("Subpalette");
    // Read before the sprite is built, because SetTexture below depends on it; the material and
    // template names come early for the same reason.
    if (node.keys.contains(kNoPalette)) noPalette = node.GetKeyValue(kNoPalette).ToBool();
    NString name, sheet;
    if (node.keys.contains(kName)) name = node.GetKeyValue(kName);
    if (node.keys.contains(kSheet)) sheet = node.GetKeyValue(kSheet);
    if (node.keys.contains(kMaterial)) materialName = NHashedString(node.GetKeyValue(kMaterial).text);
    if (node.keys.contains(kTemplate)) templateName = NHashedString(node.GetKeyValue(kTemplate).text);
    // Both are needed to build a sprite. A block with only the sub-palette names, such as
    // WriteSerialData produces, leaves the present sprite in place.
    if (name.length > 0 && sheet.length > 0) {
        // The old sprite leaves its groups and its renderable component before it is deleted, so nothing
        // draws or keeps a freed sprite.
        ReleaseSprite();
        sprite = new NSprite(kEnforce);
        sprite->SetTemplate(NRendererHost::SpriteRenderableTemplate(templateName));
        sprite->SetMaterial(NRendererHost::SpriteRenderableMaterial(materialName));
        // Sends the sprite's parameter requests to InformShaderParam below.
        sprite->SetParentInformant(this);
        NHashedString group = NRendererHost::SpriteRenderableGroupName();
        if (node.keys.contains(kGroup)) group = NHashedString(node.GetKeyValue(kGroup).text);
        NRenderer::GetInstance()->AddToRenderGroup(sprite, group);
        NRenderableComponent* const renderables = owner != nullptr ? owner->GetComponent<NRenderableComponent>() : nullptr;
        if (renderables != nullptr) {
            // ownsSprite stays false on this path, so the destructor leaves the sprite to that
            // component.
            renderables->SetRenderable(sprite, NHashedString());
        } else {
            ownsSprite = true;  // nobody else would delete it
        }
        // The callback paints key colours into the sheet's palette, which the shader parameters
        // later stand in for. With noPalette the sheet's own colours have to stay, so none is
        // passed.
        sprite->SetTexture(sheet, NHashedString(name.text), noPalette ? nullptr : &ApplySubpaletteKeyColors);
    }
    if (node.keys.contains(kSubpalette)) subpaletteName = NHashedString(node.GetKeyValue(kSubpalette).text);
    // Read after "Subpalette", so a saved name wins over the definition's.
    ReadEZHashedString(node, SubpaletteKey(), subpaletteName);
    ReadEZHashedString(node, OverrideKey(), subpaletteOverrideName);
}

void NSpriteComponent::PostBuildComponent(NHandle context, bool restored) {
    NSerialComponent::PostBuildComponent(context, restored);
    // Waits until the blocks are read, so that the last names given are the ones resolved.
    RefreshSubpalette();
}

NHashedString NSpriteComponent::GetSerialDataTag() {
    static NHashedString const StdTagSprite("Sprite");
    return StdTagSprite;
}

void NSpriteComponent::WriteSerialData(NDefFileNode& block) {
    WriteEZHashedString(block, SubpaletteKey(), subpaletteName);
    WriteEZHashedString(block, OverrideKey(), subpaletteOverrideName);
}

// The override wins while it is set: with name A and override B the keys come from B, and clearing
// the override brings A back at the next call. A null hash and the hash of an empty string both
// count as unset.
void NSpriteComponent::RefreshSubpalette() {
    NHashedString candidate = subpaletteName;
    if (subpaletteOverrideName != gNullHashedString && subpaletteOverrideName != gEmptyHashedString) candidate = subpaletteOverrideName;
    // A sprite that names no sub-palette at all draws in the placeholder keys (a default sub-palette's):
    // without this, the colours of a flash (an override set, then cleared) would stay on such a sprite for good.
    NSubpalette const placeholders;
    NSubpalette const* chosen = &placeholders;
    if (candidate != gNullHashedString && candidate != gEmptyHashedString) {
        auto* const node = g_SubpaletteTable.find(candidate);
        // A name the table does not know keeps the present keys instead of falling back to the
        // placeholders.
        if (node == nullptr) return;
        chosen = &node->value;
    }
    // The keys are copied, since placeholders ends with this call; a later change to a table entry
    // shows only after another refresh.
    for (int i = 0; i < 3; ++i) colorKeys[i] = chosen->colors[i];
}

void NSpriteComponent::GetTextureSize(float& width, float& height) const {
    // Set first, so a caller gets 0 by 0 when there is no sprite.
    width = height = 0.0f;
    if (sprite != nullptr) sprite->GetTextureSize(width, height);
}

// Requires a non-null mapping, as its name is read at once. Names not handled here go up the
// informant chain.
bool NSpriteComponent::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kColor[3] = {NHashedString("SubPalColorR", true), NHashedString("SubPalColorG", true),
                                            NHashedString("SubPalColorB", true)};
    static NHashedString const kMirror("bMirror", true);
    static NHashedString const kWvp("wvpMat", true);
    static NHashedString const kUv("uvMat", true);
    NHashedString const& name = mapping->name;
    for (int i = 0; i < 3; ++i) {
        if (name != kColor[i]) continue;
        if (noPalette) {
            // Gives pure red, green and blue for the three names. A shader that weighs them by a
            // texel's channels gets the texel back: 0.2, 0.5 and 0.7 stay 0.2, 0.5 and 0.7.
            mapping->SetVector(NVec4(i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f, 1.0f));
        } else {
            // Looked up at each request, so a colour changed in the palette manager shows without
            // a refresh.
            NColor const c = NSubPalMgr::GetInstance()->GetColor(colorKeys[i]);
            mapping->SetVector(NVec4(c.r, c.g, c.b, c.a));
        }
        return true;
    }
    if (name == kMirror) {
        NFacingComponent* const facing = owner != nullptr ? owner->GetComponent<NFacingComponent>() : nullptr;
        // An owner without a facing component is drawn unmirrored.
        mapping->SetFloat(facing != nullptr && facing->IsFlipped() ? 1.0f : 0.0f);
        return true;
    }
    if (name == kWvp) {
        mapping->SetMatrix(GetWorldViewProjection());
        return true;
    }
    if (name == kUv) {
        mapping->SetMatrix(GetFrameUVTransform());
        return true;
    }
    return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
}

// Needs the spatial, camera and animation components together; if one is missing the result is the
// identity, without even the world placement.
NMatrix NSpriteComponent::GetWorldViewProjection() const {
    if (owner == nullptr) return NMatrix();
    NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>();
    NCameraComponent* const view = owner->GetComponent<NCameraComponent>();
    NAnimComponent* const animation = owner->GetComponent<NAnimComponent>();
    if (spatial == nullptr || view == nullptr || animation == nullptr) return NMatrix();
    // The position takes the camera's fraction before it is rounded, so a sprite and a camera that move
    // together land on the same whole pixels and never shimmer against each other.
    NVec3 const eye = view->camera != nullptr ? view->camera->GetPosition() : NVec3(0.0f, 0.0f, 0.0f);
    NMatrix const world = spatial->GetPixelSnappedWorldMatrix(true, NVec2(eye.x, eye.y));
    // The frame's size and offset (mirrored while the sprite is flipped) go before the world matrix.
    return animation->ApplyFrameTransform() * world * view->GetViewProjectionMatrix();
}

NMatrix NSpriteComponent::GetFrameUVTransform() const {
    // The frame's rectangle of the sheet; without an animation the whole sheet is drawn.
    NAnimComponent* const animation = owner != nullptr ? owner->GetComponent<NAnimComponent>() : nullptr;
    return animation != nullptr ? animation->ApplyFrameUVTransform() : NMatrix();
}

// Paints palette entries 0, 16 and 32 pure red, green and blue, matching the order of
// SubPalColorR, SubPalColorG and SubPalColorB. A palette of 16 entries gets only the first,
// because entry 16 already lies past its end.
void NSpriteComponent::ApplySubpaletteKeyColors(NBitmap* image) {
    if (image == nullptr || image->palette == nullptr) return;
    static int const kEntries[3] = {0, 16, 32};
    for (int slot = 0; slot < 3; ++slot) {
        int const entry = kEntries[slot];
        if (entry >= image->paletteCount) continue;  // a small palette holds no such entry
        // Entries are four bytes each, so entry 16 starts at byte 64. The fourth byte is left as
        // it was.
        uint8_t* const bgr = image->palette + 4 * entry;
        bgr[0] = slot == 2 ? 255 : 0;  // blue
        bgr[1] = slot == 1 ? 255 : 0;  // green
        bgr[2] = slot == 0 ? 255 : 0;  // red
    }
}
