#pragma once
// A component configured from a node of a definition file. It collects named event blocks ("Event"
// nodes) from every block it reads and runs their "Action" and "Query" nodes through the logic core
// when it fires an event. Every engine and game component derives from it.

#include "NComponent.h"
#include "NDefFileNode.h"
#include "NHandle.h"
#include "NHashedString.h"
#include "NQuaternion.h"
#include "NString.h"
#include "NUtilMap.h"
#include "NUtilVector.h"
#include "NVec3.h"

class GenericData;
class NEntity;

class NDefinedComponent : public NComponent {
    N_DECLARE_RTTI(NDefinedComponent, NComponent)
public:
    // What the component layer needs of the logic core, which sits above it and installs these at start-up.
    struct LogicHooks {
        void (*executeAction)(NString const& text, NHandle self, NHandle other);        // runs a sentence now
        void (*queueDeferredAction)(NString const& text, NHandle self, NHandle other);  // appends to the deferred queue
        bool (*evaluateCondition)(NDefFileNode const& node, NHandle self, NHandle other);  // "Text", else the "Condition" child
        // The entity a token names ("Self", "Other", "Player", a handle datum, a tag...), or null.
        NEntity* (*resolveEntityToken)(NHashedString token, NHandle self, NHandle other);
        // A three-word comparison of resolved values ("Coins ge 5"); false when the words do not compare.
        bool (*evaluateComparison)(NUtilVector<NString> const& words, NHandle self, NHandle other);
        // A value expression ("0.5", "Self.Delay") into value; the value stays as it was when the words name nothing.
        void (*resolveValue)(NHandle self, NHandle other, NString const& text, GenericData& value);
    };

    NUtilMap<NDefFileNode, NHashedString> events;  // event name -> block whose children are the event's nodes

    explicit NDefinedComponent(EEnforcement enforcement = kEnforce);
    ~NDefinedComponent() override;  // empties the events

    // Runs one node of an event block; true when its kind ("Action", "Query") was handled.
    virtual bool HandleEventNode(NDefFileNode const& node, NHandle self, NHandle other);
    // Reads a definition block (fromSave false) or the component's saved block (true); the base
    // collects "Event" children. Overrides call it first.
    virtual void ReadDefinition(NDefFileNode const& node, bool fromSave);

    void FireEvent(NHashedString name, NHandle self, NHandle other);  // nothing when there is no such event
    void ExecuteNodeChildren(NDefFileNode const& node, NHandle self, NHandle other);  // each child to HandleEventNode, in order
    void ExecuteActionNode(NDefFileNode const& node, NHandle self, NHandle other);  // "Text" now, or queued when "Defer" is "true"
    void ExecuteQueryNode(NDefFileNode const& node, NHandle self, NHandle other);   // the "True" or "False" children's nodes

    static NVec3 ReadVector3(NDefFileNode const& node);            // "X", "Y", "Z"; missing keys 0
    static void ReadVector3Into(NDefFileNode const& node, NVec3& v);  // only the keys present
    static NQuaternion ReadRotation(NDefFileNode const& node);     // "Axis" child and "Angle" (radians)

    // Null members (and the start of every run, before the logic core installs its own) do nothing:
    // actions are dropped and conditions are false.
    static void SetLogicHooks(LogicHooks const& hooks);
    static LogicHooks const& GetLogicHooks();
    // How many action sentences of components are running right now (nested): above 0, some
    // component's event or step is in the middle of running one.
    static int GetRunningActionDepth();
};

// Key and node names used by the component layer, hashed once.
namespace NEntityNames {
NHashedString const& Event();
NHashedString const& Name();
NHashedString const& Action();
NHashedString const& Query();
NHashedString const& Text();
NHashedString const& Defer();
NHashedString const& True();
NHashedString const& False();
}  // namespace NEntityNames
