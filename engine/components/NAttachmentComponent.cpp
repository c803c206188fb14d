/*
 * Pulls a based entity along with its parent. Each post-tick looks the parent up afresh through
 * the owner's basing component, so no pointer to it is stored here, and an entity without a base
 * is left as it is. ReadDefinition sets the switches that FollowParent obeys. Placement,
 * sub-palettes and visibility are handled independently, each only when both entities have the
 * components it needs.
 */
#include "NAttachmentComponent.h"

#include <cmath>

#include "NBasingComponent.h"
#include "NEntity.h"
#include "NFacingComponent.h"
#include "NRenderableComponent.h"
#include "NSpatialComponent.h"
#include "NSpriteComponent.h"
#include "ResolveComponent.h"

NEntity* GetBasingParent(NRTTIBase* object) {
    NBasingComponent* const basing = ResolveComponent<NBasingComponent>(object);
    return basing != nullptr ? basing->BaseParent : nullptr;
}

NAttachmentComponent::NAttachmentComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement), NTickableGameFixed(), Transmit(false), InheritSubpalette(true), OverrideOnly(false), HasRelZ(false), RelZ(0.0f) {
    SetPriority(kTickPriority);
}

NAttachmentComponent::~NAttachmentComponent() {}

void NAttachmentComponent::FollowParent(uint8_t flags, float) {
    if (owner == nullptr) return;
    NBasingComponent* const basing = owner->GetComponent<NBasingComponent>();
    NEntity* const parent = basing != nullptr ? basing->BaseParent : nullptr;
    if (parent == nullptr) return;

    // The flags are tested as a mask, so a call with 6 (4 + 2) also places the entity, not just
    // one with the fixed-step group alone.
    if ((flags & kTickGroupFixedStep) != 0) {
        NFacingComponent* const facing = owner->GetComponent<NFacingComponent>();
        NFacingComponent* const parentFacing = parent->GetComponent<NFacingComponent>();
        // Must come before GetHardAttachOffset, which reads the owner's facing: with the parent at
        // x 100 and an offset of 12, the entity lands at 112, or at 88 when flipped.
        if (facing != nullptr && parentFacing != nullptr) facing->facing = parentFacing->facing;
        NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>();
        NSpatialComponent* const parentSpatial = parent->GetComponent<NSpatialComponent>();
        if (spatial != nullptr && parentSpatial != nullptr) {
            // The offset's x is mirrored with the facing just taken over.
            NVec3 const offset = basing->GetHardAttachOffset();
            // Both arrays must list the snapshots in the same order, since they are paired by
            // index. One offset goes into all four, so the entity's change from previous to
            // current equals the parent's.
            SpatialState* const mine[4] = {&spatial->Game_Curr, &spatial->Game_Prev, &spatial->Render_Prev, &spatial->Render_Curr};
            SpatialState const* const theirs[4] = {&parentSpatial->Game_Curr, &parentSpatial->Game_Prev, &parentSpatial->Render_Prev,
                                                   &parentSpatial->Render_Curr};
            for (int i = 0; i < 4; ++i) {
                mine[i]->Position = theirs[i]->Position + offset;
                // Replaces the offset's z instead of adding to it: parent z 5, offset z 2 and RelZ
                // -1 give 4, not 6.
                if (HasRelZ) mine[i]->Position.z = theirs[i]->Position.z + RelZ;
            }
            spatial->NotifyPrimitivesMoved();
        }
    }

    NSpriteComponent* const sprite = owner->GetComponent<NSpriteComponent>();
    NSpriteComponent* const parentSprite = parent->GetComponent<NSpriteComponent>();
    if (sprite != nullptr && parentSprite != nullptr) {
        // Transmit wins over InheritSubpalette, which is true by default, and ignores
        // OverrideOnly.
        if (Transmit) {
            parentSprite->subpaletteName = sprite->subpaletteName;
            parentSprite->RefreshSubpalette();
            parentSprite->subpaletteOverrideName = sprite->subpaletteOverrideName;
            parentSprite->RefreshSubpalette();
        } else if (InheritSubpalette) {
            if (!OverrideOnly) {
                sprite->subpaletteName = parentSprite->subpaletteName;
                sprite->RefreshSubpalette();
            }
            sprite->subpaletteOverrideName = parentSprite->subpaletteOverrideName;
            sprite->RefreshSubpalette();
        }
    }

    NRenderableComponent* const renderable = owner->GetComponent<NRenderableComponent>();
    NRenderableComponent* const parentRenderable = parent->GetComponent<NRenderableComponent>();
    // Overwritten on each run, so visibility set on the entity elsewhere lasts only until the next
    // one.
    if (renderable != nullptr && parentRenderable != nullptr) renderable->SetVisible(parentRenderable->IsAnyVisible());
}

// Keys that are absent leave their fields untouched, so the constructor's defaults or earlier
// values stand.
void NAttachmentComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const transmitKey("Transmit"), relZKey("RelZ"), inheritKey("InheritSubpalette"), overrideOnlyKey("OverrideOnly");
    if (node.keys.contains(transmitKey)) Transmit = node.GetKeyValue(transmitKey).ToBool();
    if (node.keys.contains(relZKey)) {
        // A depth that is no number would put the attached entity nowhere.
        float const relZ = node.GetKeyValue(relZKey).ToFloat();
        if (std::isfinite(relZ)) {
            RelZ = relZ;
            // A separate flag is needed because a RelZ of 0 is a valid request: exactly the
            // parent's depth.
            HasRelZ = true;
        }
    }
    if (node.keys.contains(inheritKey)) InheritSubpalette = node.GetKeyValue(inheritKey).ToBool();
    if (node.keys.contains(overrideOnlyKey)) OverrideOnly = node.GetKeyValue(overrideOnlyKey).ToBool();
}

NHashedString NAttachmentComponent::GetSerialDataTag() {
    static NHashedString const StdTagAttachment("Attachment");
    return StdTagAttachment;
}

void NAttachmentComponent::WriteSerialData(NDefFileNode&) {}

void NAttachmentComponent::Tick(uint8_t, float) {}

void NAttachmentComponent::PostTick(uint8_t group, float dt) { FollowParent(group, dt); }
