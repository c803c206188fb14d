#pragma once
// Things that react to being touched, or stay out of sight. Main thread only.

#include "NDelegate.h"
#include "NSerialComponent.h"
#include "NTickableBase.h"

class NEntity;

// Records every touch of its entity by another primitive: hooks hear of it at once, and post-touch hooks
// once more in the next fixed step's post-tick, after the collision pass, oldest first. Saves nothing.
class TouchComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(TouchComponent, NSerialComponent)
public:
    typedef NDelegate<VOID_TYPE, NEntity*, NHandle> Hook;  // (owner, the touching primitive's handle)

    Hook TouchDelegate;
    Hook PostTouchDelegate;
    NUtilVector<NHandle> PendingTouches;  // touching primitives not yet passed on; repeats kept

    explicit TouchComponent(EEnforcement enforcement = kEnforce) : NSerialComponent(enforcement) {}
    void PostBuildComponent(NHandle context, bool restored) override;  // hooks the collision component
    NHashedString GetSerialDataTag() override;                          // "Touch"
    void WriteSerialData(NDefFileNode&) override {}
    void Tick(uint8_t, float) override {}
    void PostTick(uint8_t group, float step) override;  // passes the pending touches on, fixed step only
};

// Keeps its entity invisible until it is touched; then shows it and fires "OnRevealed". Works with a
// TouchComponent on the same entity. Whether it was revealed is saved.
class SecretComponent : public NSerialComponent {
    N_DECLARE_RTTI(SecretComponent, NSerialComponent)
public:
    bool bVisible = false;

    explicit SecretComponent(EEnforcement enforcement = kEnforce) : NSerialComponent(enforcement) {}
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // EZNode "bVisible" when present
    void PostBuildComponent(NHandle context, bool restored) override;
    NHashedString GetSerialDataTag() override;  // "Secret"
    void WriteSerialData(NDefFileNode& block) override;

    static void Reveal(NEntity* owner, NHandle other);  // a post-touch hook
};

// Keeps its entity invisible whenever its block is read; with "Fully" the entity is also removed as if
// deleted (not for good, so its other components still save). Saves nothing.
class HiddenComponent : public NSerialComponent {
    N_DECLARE_RTTI(HiddenComponent, NSerialComponent)
public:
    bool Fully = false;

    explicit HiddenComponent(EEnforcement enforcement = kEnforce) : NSerialComponent(enforcement) {}
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    void PostBuildComponent(NHandle context, bool restored) override;
    NHashedString GetSerialDataTag() override;  // "Hidden"
    void WriteSerialData(NDefFileNode&) override {}
};
