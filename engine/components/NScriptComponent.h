#pragma once
// An entity's script: blocks of logic actions and queries that run at fixed moments of its construction
// ("OnLoad" after every read of the block, "OnFullyLoaded" once the entity is complete, "PostLoad" at
// post-build) and, by name, whenever asked ("Function"). Nothing of it is saved.

#include "NSerialComponent.h"

class NScriptComponent : public NSerialComponent {
    N_DECLARE_RTTI(NScriptComponent, NSerialComponent)
public:
    // Children of every block read, in reading order; the union of their keys. Grows without bound only
    // with the definitions themselves, since the saved block is always empty.
    NDefFileNode script;

    explicit NScriptComponent(EEnforcement enforcement = kEnforce);
    ~NScriptComponent() override;

    void OnFullyLoaded(NHandle self, NHandle other, bool restored);  // "OnFullyLoaded" blocks passing "WithSerial"
    void CallFunction(NString const& name, NHandle self, NHandle other);  // every "Function" of that "Name" (any case)
    void ExecuteNode(NDefFileNode const& node, NHandle self, NHandle other);  // the node's children, as a script block
    void RunOnLoad();

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    void PostBuildComponent(NHandle context, bool restored) override;  // "PostLoad" blocks passing "WithSerial"
    NHashedString GetSerialDataTag() override;  // "Script"
    void WriteSerialData(NDefFileNode& block) override;  // nothing

private:
    void RunBlocks(NHashedString blockName, NHandle self, NHandle other, bool restored);
};
