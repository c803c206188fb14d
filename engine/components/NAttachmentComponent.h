#pragma once
// Makes an entity that is based on a parent (its basing component names the parent) follow that parent
// exactly: after each fixed step it takes the parent's facing and sits at the basing offset from the
// parent in every motion snapshot (optionally at a depth relative to the parent's), and after every
// tick it passes sub-palettes between the two sprites and copies the parent's visibility. Entities that
// an animation frame holds at a hard attachment point are built with it. It runs in the post-tick pass
// with priority 100, after the parents (and the animation at -100) have moved. Nothing is saved.

#include "NSerialComponent.h"
#include "NTickableBase.h"

class NAttachmentComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(NAttachmentComponent, NSerialComponent)
public:
    // After every other gameplay tickable of the step.
    static constexpr int kTickPriority = 100;

    bool Transmit;           // "Transmit": the parent takes this entity's sub-palettes
    bool InheritSubpalette;  // "InheritSubpalette": this entity takes the parent's (when not transmitting)
    bool OverrideOnly;       // "OverrideOnly": only the override sub-palette is inherited
    bool HasRelZ;            // "RelZ" was given
    float RelZ;              // "RelZ": depth relative to the parent's

    explicit NAttachmentComponent(EEnforcement enforcement = kEnforce);
    ~NAttachmentComponent() override;

    // In the fixed step (group 2 in the flags): facing and placement in all four snapshots; in every
    // group: sub-palettes and visibility. Also run with flags 6 and dt 0 right after a hard attachment.
    void FollowParent(uint8_t flags, float dt);

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // "Transmit", "RelZ", "InheritSubpalette", "OverrideOnly"
    NHashedString GetSerialDataTag() override;  // "Attachment"
    void WriteSerialData(NDefFileNode& block) override;  // nothing
    void Tick(uint8_t group, float dt) override;      // nothing
    void PostTick(uint8_t group, float dt) override;  // FollowParent
};

// The entity that the basing component of the object (an entity, a component, or a collision shape of
// an entity) is based on; null without a basing component or a base.
NEntity* GetBasingParent(NRTTIBase* object);
