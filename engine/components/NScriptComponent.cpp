/*
 * Definition blocks are gathered into one script node, and its children are run by name at set
 * moments or on request. ReadDefinition appends to the script and runs the "OnLoad" blocks at
 * once; the later moments go through RunBlocks, which also filters by whether the entity was
 * restored. Each runner copies its blocks before running the first, so blocks added meanwhile wait
 * for a later call.
 */
#include "NScriptComponent.h"

#include "NEntity.h"

NScriptComponent::NScriptComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NScriptComponent::~NScriptComponent() {}

NHashedString NScriptComponent::GetSerialDataTag() {
    static NHashedString const StdTagScript("Script");
    return StdTagScript;
}

void NScriptComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    // Children are appended, never replaced, so blocks of the same name from several reads all
    // run, in reading order.
    for (uint32_t i = 0; i < node.children.count; ++i) script.children.push(node.children[i]);
    for (NUtilMap<NString, NHashedString>::Iter it(node.keys); it.valid(); it.next()) script.keys.insert(it.node->value, it.node->key);
    // The whole script gathered so far is run, so "OnLoad" blocks from an earlier read run again
    // after a later one.
    RunOnLoad();
}

void NScriptComponent::RunOnLoad() {
    static NHashedString const onLoad("OnLoad");
    // Copies: a block may read further definitions into this script while it runs.
    NUtilVector<NDefFileNode> const blocks = script.GetAllChildrenByName(onLoad);
    for (uint32_t i = 0; i < blocks.count; ++i) ExecuteNodeChildren(blocks[i], GetHandle(), NHandle());
}

void NScriptComponent::RunBlocks(NHashedString blockName, NHandle self, NHandle other, bool restored) {
    static NHashedString const withSerial("WithSerial");
    NUtilVector<NDefFileNode> const blocks = script.GetAllChildrenByName(blockName);
    for (uint32_t i = 0; i < blocks.count; ++i) {
        NDefFileNode const& block = blocks[i];
        // A block without "WithSerial" runs in both cases. With it set to true the block runs only
        // for a restored entity, and with false only for one that was not restored.
        if (block.keys.contains(withSerial) && block.GetKeyValue(withSerial).ToBool() != restored) continue;
        ExecuteNodeChildren(block, self, other);
    }
}

void NScriptComponent::OnFullyLoaded(NHandle self, NHandle other, bool restored) {
    static NHashedString const onFullyLoaded("OnFullyLoaded");
    RunBlocks(onFullyLoaded, self, other, restored);
}

void NScriptComponent::PostBuildComponent(NHandle context, bool restored) {
    static NHashedString const postLoad("PostLoad");
    // The blocks get the owner as self, or an empty handle without an owner, and the build context
    // as other.
    RunBlocks(postLoad, owner != nullptr ? owner->GetHandle() : NHandle(), context, restored);
}

void NScriptComponent::CallFunction(NString const& name, NHandle self, NHandle other) {
    static NHashedString const function("Function"), nameKey("Name");
    // Copies of the functions of that name only (a call copied every function of the script), all taken
    // before the first runs: a block may read further definitions into this script while it runs.
    NUtilVector<NDefFileNode> called;
    for (uint32_t i = 0; i < script.children.count; ++i) {
        NDefFileNode const& block = script.children[i];
        if (block.name == function && block.GetKeyValue(nameKey).EqualsNoCase(name)) called.push(block);
    }
    for (uint32_t i = 0; i < called.count; ++i) ExecuteNodeChildren(called[i], self, other);
}

void NScriptComponent::ExecuteNode(NDefFileNode const& node, NHandle self, NHandle other) { ExecuteNodeChildren(node, self, other); }

void NScriptComponent::WriteSerialData(NDefFileNode&) {}
