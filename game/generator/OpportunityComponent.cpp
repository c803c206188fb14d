/*
 * Hands definition reading and post-build work on to the base classes and leaves the save and tick
 * hooks empty, so ticking it changes nothing.
 */
#include "OpportunityComponent.h"

OpportunityComponent::OpportunityComponent(EEnforcement enforcement) : NSerialComponent(enforcement), NTickableGameFixed() {}

OpportunityComponent::~OpportunityComponent() { Opportunities.free(); }

void OpportunityComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) { NDefinedComponent::ReadDefinition(node, fromSave); }

void OpportunityComponent::PostBuildComponent(NHandle context, bool restored) { NSerialComponent::PostBuildComponent(context, restored); }

NHashedString OpportunityComponent::GetSerialDataTag() {
    // Built on the first call and then shared by all instances.
    static NHashedString const tag("Spawn");
    return tag;
}

void OpportunityComponent::WriteSerialData(NDefFileNode&) {}

void OpportunityComponent::Tick(uint8_t, float) {}

void OpportunityComponent::PostTick(uint8_t, float) {}
