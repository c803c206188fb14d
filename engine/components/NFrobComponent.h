#pragma once
// Interaction ("frob"), in two roles. On an actor that interacts, it sweeps a named collision primitive a
// short way ahead in the facing direction, takes the first thing met and, when that is an interactable
// entity both sides allow, keeps it as its target, shows the interaction control's prompt over it and
// frobs it when asked. On an interactable entity it says whether it may be frobbed and runs its
// "OnFrobbed" event when it is. Saved: only a switched-off "bFrobbable".

#include "NCachedControlString.h"
#include "NDelegate.h"
#include "NSerialComponent.h"

class NEntity;

class NFrobComponent : public NSerialComponent {
    N_DECLARE_RTTI(NFrobComponent, NSerialComponent)
public:
    static constexpr uint64_t kDefaultFrobFilter = 0xfffff7edull;
    // The prompt is placed in the 256 by 208 view with the camera at its centre.
    static constexpr float kViewHalfWidth = 128.0f;
    static constexpr float kViewHalfHeight = 104.0f;
    static constexpr float kPromptRise = 16.0f;  // the anchor sits this far above the target's offset point
    static constexpr float kPromptDrop = 32.0f;  // the text's top goes this far below the anchor
    static constexpr uint32_t kPromptColor = 0xfff8f8f8u;

    float FrobReach;                     // length of the sweep along the facing (interacting role)
    NHashedString FrobPrimitiveName;     // the owner's collision primitive that is swept (interacting role)
    float Offset;                        // vertical offset of the prompt over this entity (interactable role)
    NDelegate<bool, NEntity*, NHandle> CanFrobCallback;          // (interacting entity, candidate target)
    NDelegate<bool, NEntity*, NHandle> IsFrobbableCallback;      // (this entity, interacting entity)
    NDelegate<VOID_TYPE, NEntity*, NHandle> OnFrobbedCallback;   // (this entity, interacting entity)
    NHandle FrobTarget;                  // current target entity (interacting role)
    NCachedControlString PromptControl;  // the display text of the interaction control
    uint64_t FrobFilter;                 // collision filter of the sweep
    bool bFrobbable;                     // may be frobbed while IsFrobbableCallback is unbound

    explicit NFrobComponent(EEnforcement enforcement = kEnforce);
    ~NFrobComponent() override;

    // Interacting role.
    void UpdateFrobTarget();    // FrobTarget = FindFrobTarget()
    NHandle FindFrobTarget();   // what the sweep meets first, when both sides allow it; else null
    bool CanFrob(NHandle target);
    bool FrobCurrentTarget();   // frobs the target when it still resolves; whether it did resolve
    void DrawFrobPrompt();      // queues the control's text over the target for this frame

    // Interactable role.
    bool IsFrobbableBy(NHandle interacting);
    void Frob(NHandle interacting);  // the callback, then "OnFrobbed" with other = the interacting object

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // "Offset"; saved "bFrobbable"
    NHashedString GetSerialDataTag() override;  // "Frob"
    void WriteSerialData(NDefFileNode& block) override;  // "bFrobbable" false only while switched off
};
