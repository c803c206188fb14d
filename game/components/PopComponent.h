#pragma once
// A hidden block that shows itself when something strikes its underside. While hidden it is invisible
// and lets everything pass but a contact on its underside; that contact pops it: it becomes visible and
// solid for every later contact, fires "OnPop", and remembers it in the owner's data as the bool datum
// "POPCOMPVIS" (saved with the data component; without one the block never remembers and pops anew at
// each underside contact). Nothing hides a popped block again. The block must be a blocker for the
// collision to consult it at all. Does not tick, saves nothing of its own. Main thread only.

#include "NSerialComponent.h"

class NCollisionInterface;
struct NCollisionResult;

class PopComponent : public NSerialComponent {
    N_DECLARE_RTTI(PopComponent, NSerialComponent)
public:
    // An underside contact: the contact normal within 45 degrees of straight down (the dot with the up
    // vector strictly below this).
    static constexpr float kUndersideDot = -0.707107f;

    explicit PopComponent(EEnforcement enforcement = kEnforce);
    ~PopComponent() override;

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // the "Event" blocks only
    // Shows the block when it has popped, and makes BlocksContact the only judge of its primary shape.
    void PostBuildComponent(NHandle context, bool restored) override;
    NHashedString GetSerialDataTag() override;  // "Pop"
    void WriteSerialData(NDefFileNode&) override {}

    bool IsPopped();  // the datum, made false when missing; false without a data component
    void Pop();       // datum true, visible, "OnPop" with self the component
    // Whether the shape blocks this contact: always once popped; else only an underside contact, which pops it.
    static bool BlocksContact(NCollisionInterface* self, NCollisionInterface* other, NCollisionResult const& contact);
};
