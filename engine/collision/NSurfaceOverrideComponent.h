#pragma once
// Changes the surface names that the collision code reports for the entity's contacts: the definition
// lists pairs In -> Out ("Override" children), and every contact surface named In is reported as Out.
// The collision code passes each contact's surface through ApplySurfaceOverride. Nothing is saved.

#include "NSerialComponent.h"

class NSurfaceOverrideComponent : public NSerialComponent {
    N_DECLARE_RTTI(NSurfaceOverrideComponent, NSerialComponent)
public:
    typedef void (*SurfaceCallback)(NHashedString& surface);

    NUtilVector<SurfaceCallback> callbacks;                  // run in order after each substitution
    NUtilMap<NHashedString, NHashedString> overrides;        // incoming surface -> the one reported

    explicit NSurfaceOverrideComponent(EEnforcement enforcement = kEnforce);
    ~NSurfaceOverrideComponent() override;

    // Replaces the surface by its override once (the replacement is not looked up again), then calls
    // every callback with it.
    void ApplySurfaceOverride(NHashedString& surface);

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // "Override" children with "In" and "Out"
    NHashedString GetSerialDataTag() override;  // "SurfaceOverride"
    void WriteSerialData(NDefFileNode& block) override;  // nothing
};
