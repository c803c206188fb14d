/*
 * Gathers the event blocks of definition nodes into a map keyed by event name, and plays a block
 * back when its event fires. FireEvent hands the block's children in order to HandleEventNode,
 * which passes them to the action or the query code. A query sends the children of its chosen
 * branch through the same path, so queries can nest. The sentences and conditions themselves go to
 * function pointers that all components share.
 */
#include "NDefinedComponent.h"

namespace {

// Installed by the logic core (NLogicCore::InstallEntityHooks) at start-up; before that actions do nothing
// and conditions are false.
NDefinedComponent::LogicHooks gLogicHooks = {};
// Action sentences running right now: a component destroyed under one would be read after its end.
int gRunningActionDepth = 0;

// The slot refers to the caller's own static pointer, so each text is hashed on the first call and
// later calls get the same object.
NHashedString const& StaticName(NHashedString const*& slot, char const* text) {
    if (slot == nullptr) slot = new NHashedString(text);  // kept for the run: hashed names outlive every component
    return *slot;
}

}  // namespace

namespace NEntityNames {
#define VORK_ENTITY_NAME(Function, Text)       \
    NHashedString const& Function() {          \
        static NHashedString const* slot = nullptr; \
        return StaticName(slot, Text);         \
    }
VORK_ENTITY_NAME(Event, "Event")
VORK_ENTITY_NAME(Name, "Name")
VORK_ENTITY_NAME(Action, "Action")
VORK_ENTITY_NAME(Query, "Query")
VORK_ENTITY_NAME(Text, "Text")
VORK_ENTITY_NAME(Defer, "Defer")
VORK_ENTITY_NAME(True, "True")
VORK_ENTITY_NAME(False, "False")
#undef VORK_ENTITY_NAME
}  // namespace NEntityNames

NDefinedComponent::NDefinedComponent(EEnforcement enforcement) : NComponent(enforcement) {}

NDefinedComponent::~NDefinedComponent() { events.clear(); }

void NDefinedComponent::SetLogicHooks(LogicHooks const& hooks) { gLogicHooks = hooks; }

NDefinedComponent::LogicHooks const& NDefinedComponent::GetLogicHooks() { return gLogicHooks; }

void NDefinedComponent::ReadDefinition(NDefFileNode const& node, bool) {
    NHashedString const& eventName = NEntityNames::Event();
    NHashedString const& nameKey = NEntityNames::Name();
    for (uint32_t i = 0; i < node.children.count; ++i) {
        NDefFileNode const& child = node.children[i];
        // An event node without a name is skipped, as FireEvent would have no key to find it by.
        if (child.name != eventName || !child.keys.contains(nameKey)) continue;
        NHashedString const name(child.GetKeyValue(nameKey).text);
        // Blocks of one name add up (several nodes, later files, the saved block); none replaces another.
        NDefFileNode& block = events[name];
        // Only the children are kept, in reading order: two blocks of one name with 2 and 3
        // children give one block of 5.
        for (uint32_t j = 0; j < child.children.count; ++j) block.children.push(child.children[j]);
    }
}

// A derived class can override this to add node kinds. ExecuteNodeChildren ignores the result, so
// a node of unknown kind does not stop its later siblings.
bool NDefinedComponent::HandleEventNode(NDefFileNode const& node, NHandle self, NHandle other) {
    if (node.name == NEntityNames::Action()) {
        ExecuteActionNode(node, self, other);
        return true;
    }
    if (node.name == NEntityNames::Query()) {
        ExecuteQueryNode(node, self, other);
        return true;
    }
    return false;
}

void NDefinedComponent::FireEvent(NHashedString name, NHandle self, NHandle other) {
    NUtilMap<NDefFileNode, NHashedString>::Node* const found = events.find(name);
    if (found == nullptr) return;
    // A copy: an action may read more definitions into this component and grow the very block being run.
    NDefFileNode const block = found->value;
    ExecuteNodeChildren(block, self, other);
}

void NDefinedComponent::ExecuteNodeChildren(NDefFileNode const& node, NHandle self, NHandle other) {
    for (uint32_t i = 0; i < node.children.count; ++i) HandleEventNode(node.children[i], self, other);
}

void NDefinedComponent::ExecuteActionNode(NDefFileNode const& node, NHandle self, NHandle other) {
    NString const& text = node.GetKeyValue(NEntityNames::Text());
    // The comparison ignores case, so "TRUE" defers too, while any other value or a missing key
    // runs the action at once.
    bool const defer = node.keys.contains(NEntityNames::Defer()) && node.GetKeyValue(NEntityNames::Defer()).EqualsNoCase("true");
    if (defer) {
        // Queueing leaves the running depth alone, because the sentence does not run inside this
        // call.
        if (gLogicHooks.queueDeferredAction != nullptr) gLogicHooks.queueDeferredAction(text, self, other);
        return;
    }
    if (text.length > 0 && gLogicHooks.executeAction != nullptr) {
        // A count, not a flag, because a sentence may fire another event: an inner action raises
        // it from 1 to 2, and its end must leave 1 for the outer one.
        ++gRunningActionDepth;
        gLogicHooks.executeAction(text, self, other);
        --gRunningActionDepth;
    }
}

int NDefinedComponent::GetRunningActionDepth() { return gRunningActionDepth; }

void NDefinedComponent::ExecuteQueryNode(NDefFileNode const& node, NHandle self, NHandle other) {
    bool const result = gLogicHooks.evaluateCondition != nullptr && gLogicHooks.evaluateCondition(node, self, other);
    NHashedString const& branch = result ? NEntityNames::True() : NEntityNames::False();
    // There is no stop at the first match: two "True" children both run, in order, and children
    // with other names are passed over.
    for (uint32_t i = 0; i < node.children.count; ++i) {
        if (node.children[i].name == branch) ExecuteNodeChildren(node.children[i], self, other);
    }
}

NVec3 NDefinedComponent::ReadVector3(NDefFileNode const& node) {
    static NHashedString const x("X"), y("Y"), z("Z");
    return NVec3(node.GetKeyValue(x).ToFloat(), node.GetKeyValue(y).ToFloat(), node.GetKeyValue(z).ToFloat());
}

// Suits values that already hold defaults: with v at (1, 2, 3) and a node holding only "Y" as 5, v
// becomes (1, 5, 3).
void NDefinedComponent::ReadVector3Into(NDefFileNode const& node, NVec3& v) {
    static NHashedString const x("X"), y("Y"), z("Z");
    if (node.keys.contains(x)) v.x = node.GetKeyValue(x).ToFloat();
    if (node.keys.contains(y)) v.y = node.GetKeyValue(y).ToFloat();
    if (node.keys.contains(z)) v.z = node.GetKeyValue(z).ToFloat();
}

NQuaternion NDefinedComponent::ReadRotation(NDefFileNode const& node) {
    static NHashedString const axisName("Axis"), angleName("Angle");
    NVec3 const axis = ReadVector3(*node.GetChildByName(axisName));
    return NQuaternion(axis, node.GetKeyValue(angleName).ToFloat());
}
