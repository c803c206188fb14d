#pragma once
// The nodes of a dialog tree and what each kind does when the provider's walk reaches it. The provider
// parses its definition into a template tree once and walks a deep copy of it per conversation (the
// running tree). The walk is destructive: most kinds act when reached and take themselves out of the tree,
// leaving their children, the nodes a callback builds, a condition's branch or a template's copies in their
// place; dialog nodes are where the walk stops, option nodes stay until a choice is made.
//
// Every node has exactly one owner: its parent's child list, a query node's True or False list, an entry
// of the provider's stacked templates, or the provider (the roots of its two trees). Main thread only.
// The kinds are small and only make sense together, so they share this file.

#include "GenericData.h"
#include "NDefFileNode.h"
#include "NHashedString.h"
#include "NString.h"
#include "NUtilMap.h"
#include "NUtilVector.h"

class NDialogProviderComponent;

class BaseNode {
public:
    // The type codes GetType answers (8 is not used).
    enum EType : int {
        kBase = 0,
        kAction = 1,
        kOption = 2,
        kQuery = 3,
        kDialog = 4,
        kProvider = 5,
        kTempSrc = 6,
        kTempDest = 7,
        kDynamicCallback = 9,
        kCollection = 10,
    };

    BaseNode* parent;                 // not owned; null for a root
    NUtilVector<BaseNode*> children;  // in document order; owned

    BaseNode() : parent(nullptr) {}
    virtual ~BaseNode();  // destroys every child

    virtual NDialogProviderComponent* GetProvider();  // the provider of the root provider node; null when none
    virtual BaseNode* GetProviderNode();              // the nearest provider node at or above this one; null when none
    virtual int GetType() const { return kBase; }
    // Called when the walk reaches the node: returns where the walk goes on (the node itself to stay) and
    // sets remove when the walk is to destroy this node afterwards. Kinds that need the tree's provider are
    // only ever reached with one (the walk checks first).
    virtual BaseNode* OnTraversed(bool& remove);
    virtual bool Traverse() const { return true; }          // a walk may enter it from its parent or a sibling
    virtual bool TraverseChildren() const { return true; }  // a walk may descend into its children
    // A new node of the same kind under newParent, the kind's fields copied and every child cloned in order.
    virtual BaseNode* Clone(BaseNode* newParent) const;

    int IndexInParent() const;  // -1 without a parent or when the parent does not list it

    BaseNode(BaseNode const&) = delete;
    BaseNode& operator=(BaseNode const&) = delete;

protected:
    // Takes this node out of its parent's child list; returns the index it had (-1 when it was not there).
    int EraseFromParent();
    // The parent's child at index, or the parent itself past its last child (null without a parent).
    BaseNode* NodeAtParentIndex(int index) const;
    // Moves the nodes of the list into this node's parent's children at index, in order, and empties the list.
    void SpliceIntoParent(NUtilVector<BaseNode*>& nodes, int index);
    void CloneChildrenInto(BaseNode* copy) const;  // each child cloned under copy, in order
};

// Runs a logic action sentence when reached, at once or (Defer) when the conversation ends.
class ActionNode : public BaseNode {
public:
    NString Text;  // the action sentence
    bool Defer = false;

    int GetType() const override { return kAction; }
    BaseNode* OnTraversed(bool& remove) override;
    BaseNode* Clone(BaseNode* newParent) const override;
};

// A choice offered with the next dialog node; its children run when the player takes it.
class OptionNode : public BaseNode {
public:
    NString Text;
    NString Section;
    NString File;
    bool Default = false;
    bool NoLoc = false;
    NDefFileNode descriptions;  // a container whose children are the option's "OptDesc" nodes
    bool Hidden = false;
    bool NoSelect = false;
    NUtilMap<GenericData, NHashedString> dataSnapshot;  // the provider entity's data values when offered

    int GetType() const override { return kOption; }
    BaseNode* OnTraversed(bool& remove) override;
    bool TraverseChildren() const override { return false; }
    BaseNode* Clone(BaseNode* newParent) const override;  // the snapshot is not copied
};

// A condition: replaced by its True nodes or its False nodes when reached.
class QueryNode : public BaseNode {
public:
    NDefFileNode definition;             // the "Query" node, copied whole; the condition is read from it
    NUtilVector<BaseNode*> trueNodes;    // owned
    NUtilVector<BaseNode*> falseNodes;   // owned

    ~QueryNode() override;  // destroys both branches
    int GetType() const override { return kQuery; }
    BaseNode* OnTraversed(bool& remove) override;
    BaseNode* Clone(BaseNode* newParent) const override;
};

// A stop of the walk: a text shown with the options met since the previous stop.
class DialogNode : public BaseNode {
public:
    NString Text;
    NString Section;
    NString File;
    bool NoClose = false;
    bool NoStop = false;
    bool NoBreak = false;
    bool NoLoc = false;
    bool Unstack = false;
    bool popped = false;        // the Unstack has been carried out
    NDefFileNode descriptions;  // a container whose children are the dialog's "OptDesc" nodes

    int GetType() const override { return kDialog; }
    BaseNode* OnTraversed(bool& remove) override;
    BaseNode* Clone(BaseNode* newParent) const override;
};

// The root of a tree: it names the provider that walks it (none in the template tree).
class ProviderNode : public BaseNode {
public:
    NDialogProviderComponent* provider = nullptr;  // not owned

    NDialogProviderComponent* GetProvider() override { return provider; }
    BaseNode* GetProviderNode() override { return this; }
    int GetType() const override { return kProvider; }
    BaseNode* Clone(BaseNode* newParent) const override;  // the copy has no provider
};

// A named template; never entered by the walk, only copied in place of template destinations.
class TempSrcNode : public BaseNode {
public:
    NString Name;
    bool Stack = false;        // each use is remembered, to run again when the tree is exhausted
    NDefFileNode description;  // a copy of the source's "OptDesc" child; empty when it has none

    int GetType() const override { return kTempSrc; }
    BaseNode* OnTraversed(bool& remove) override;
    bool Traverse() const override { return false; }
    bool TraverseChildren() const override { return false; }
    BaseNode* Clone(BaseNode* newParent) const override;
};

// Replaced, when reached, by copies of the children of the template source of the same name.
class TempDestNode : public BaseNode {
public:
    NString Name;

    int GetType() const override { return kTempDest; }
    BaseNode* OnTraversed(bool& remove) override;
    BaseNode* Clone(BaseNode* newParent) const override;
};

// Replaced, each time it is reached, by the nodes a named callback of the provider builds.
class DynamicCallbackNode : public BaseNode {
public:
    NDefFileNode definition;  // the "Callback" node, copied whole; handed to the callback

    int GetType() const override { return kDynamicCallback; }
    BaseNode* OnTraversed(bool& remove) override;
    BaseNode* Clone(BaseNode* newParent) const override;
};

// A group that dissolves into its children when reached.
class CollectionNode : public BaseNode {
public:
    int GetType() const override { return kCollection; }
    BaseNode* OnTraversed(bool& remove) override;
    BaseNode* Clone(BaseNode* newParent) const override;
};
