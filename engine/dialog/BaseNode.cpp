/*
 * Carries out each node kind's step of the dialog walk and its deep copy. A kind that replaces
 * itself first leaves its parent's list but remembers its index, then puts its replacements at
 * that index and returns NodeAtParentIndex or the new node, so the walk continues with the first
 * replacement. The parent pointer survives the removal, and the later steps depend on it. Texts
 * are substituted by the provider when a node is reached, so they reflect the state of the
 * conversation at that moment.
 */
#include "BaseNode.h"

#include "NDefinedComponent.h"
#include "NDialogConsumerComponent.h"
#include "NDialogHooks.h"
#include "NDialogProviderComponent.h"
#include "NEntity.h"

namespace {

NHandle ConsumerHandle(NDialogProviderComponent* provider) { return provider != nullptr ? provider->consumer : NHandle(); }

NHandle ProviderHandle(NDialogProviderComponent* provider) { return provider != nullptr ? provider->GetHandle() : NHandle(); }

// Freeing the list after the deletes leaves it empty, so a destructor that runs later on the same
// list finds nothing to destroy again.
void DestroyNodes(NUtilVector<BaseNode*>& nodes) {
    for (uint32_t i = 0; i < nodes.count; ++i) delete nodes[i];
    nodes.free();
}

// An empty definition node stands for "no description", which spares a separate flag.
bool HasContent(NDefFileNode const& node) { return node.keys.count > 0 || node.children.count > 0; }

}  // namespace

// ---- The base ------------------------------------------------------------------------------------------

BaseNode::~BaseNode() { DestroyNodes(children); }

// ProviderNode overrides both this and GetProviderNode, so the call on the root returns its stored
// pointer and ends the lookup. That pointer may be null, as in a template tree.
NDialogProviderComponent* BaseNode::GetProvider() {
    BaseNode* const root = GetProviderNode();
    return root != nullptr ? root->GetProvider() : nullptr;
}

BaseNode* BaseNode::GetProviderNode() {
    // Upwards by a loop, not by asking the parent: a tree that a long conversation keeps grafting onto
    // grows deep, and this runs at every step of the walk.
    for (BaseNode* node = parent; node != nullptr; node = node->parent) {
        if (node->GetType() == kProvider) return node;
    }
    return nullptr;
}

// The base kind stays in the tree and leaves remove as the caller set it.
BaseNode* BaseNode::OnTraversed(bool&) { return this; }

BaseNode* BaseNode::Clone(BaseNode* newParent) const {
    BaseNode* const copy = new BaseNode();
    copy->parent = newParent;
    CloneChildrenInto(copy);
    return copy;
}

// The list holds non-const pointers, so the cast only serves the comparison; the node is not
// changed.
int BaseNode::IndexInParent() const { return parent != nullptr ? parent->children.findFirst(const_cast<BaseNode*>(this)) : -1; }

// Only unlinks: the node is not destroyed, and its parent pointer stays set for the splice and the
// return value that follow. The destructor does not unlink, so a listed node has to pass through
// here before it is deleted.
int BaseNode::EraseFromParent() {
    int const index = IndexInParent();
    if (index >= 0) parent->children.erase(static_cast<uint32_t>(index), 1);
    return index;
}

// After a removal the index holds the first replacement or, without one, the next sibling. Taking
// B out of A, B, C leaves C at index 1; taking C out instead leaves index 2 past the end, so the
// parent is returned.
BaseNode* BaseNode::NodeAtParentIndex(int index) const {
    if (parent == nullptr) return nullptr;
    // A node its parent did not list left no gap: the walk goes on from the parent's first child.
    uint32_t const at = index > 0 ? static_cast<uint32_t>(index) : 0u;
    return at < parent->children.count ? parent->children[at] : parent;
}

void BaseNode::SpliceIntoParent(NUtilVector<BaseNode*>& nodes, int index) {
    if (parent == nullptr) return;  // kept in the list, so they go with their holder
    uint32_t const at = index > 0 ? static_cast<uint32_t>(index) : 0u;
    // Adding k keeps the order: x, y put at 1 into A, C gives A, x, y, C, where a fixed index
    // would give A, y, x, C.
    for (uint32_t k = 0; k < nodes.count; ++k) {
        nodes[k]->parent = parent;
        parent->children.insert(nodes[k], at + k);
    }
    // The parent owns the nodes now; left in this list they would be destroyed a second time with
    // its holder.
    nodes.free();
}

void BaseNode::CloneChildrenInto(BaseNode* copy) const {
    // Clone is virtual, so each child keeps its own kind, and it receives the copy as its parent.
    for (uint32_t i = 0; i < children.count; ++i) copy->children.push(children[i]->Clone(copy));
}

// ---- Actions --------------------------------------------------------------------------------------------

BaseNode* ActionNode::OnTraversed(bool& remove) {
    NDialogProviderComponent* const provider = GetProvider();
    provider->SubstituteText(Text);
    int const index = EraseFromParent();
    if (Defer) {
        // Run when the conversation ends; dropped when nobody listens.
        if (NDialogConsumerComponent* const listener = Cast<NDialogConsumerComponent>(provider->consumer.GetObject())) listener->deferredActions.push(Text);
    } else if (NDefinedComponent::GetLogicHooks().executeAction != nullptr && Text.length > 0) {
        // The action runs before the children take this node's place, so what it changes is
        // already in effect when the walk reaches them.
        NDefinedComponent::GetLogicHooks().executeAction(Text, ProviderHandle(provider), ConsumerHandle(provider));
    }
    SpliceIntoParent(children, index);
    remove = true;
    return NodeAtParentIndex(index);
}

BaseNode* ActionNode::Clone(BaseNode* newParent) const {
    ActionNode* const copy = new ActionNode();
    copy->parent = newParent;
    copy->Text = Text;
    copy->Defer = Defer;
    CloneChildrenInto(copy);
    return copy;
}

// ---- Options --------------------------------------------------------------------------------------------

BaseNode* OptionNode::OnTraversed(bool&) {
    NDialogProviderComponent* const provider = GetProvider();
    provider->SubstituteText(Text);
    // The lookup gets the substituted Text, and its result is substituted once more, because the
    // text it finds can hold placeholders of its own.
    NString display = NDialogProviderComponent::NodeText(Text, Section, File, NoLoc);
    provider->SubstituteText(display);
    provider->AddOption(display, this);
    // This is the index of the option just added, so with three options it is 2. When several are
    // marked Default, the last one reached wins.
    if (Default) provider->defaultOption = static_cast<int32_t>(provider->options.count) - 1;
    // Choosing the option later puts the entity's values back to what they are now.
    dataSnapshot.clear();
    // Without data values the snapshot stays empty instead of keeping an earlier one.
    if (NUtilMap<GenericData, NHashedString> const* const values = NDialogHooks::DataValues(provider->GetOwnerEntity())) dataSnapshot = *values;
    return this;
}

BaseNode* OptionNode::Clone(BaseNode* newParent) const {
    OptionNode* const copy = new OptionNode();
    copy->parent = newParent;
    copy->Text = Text;
    copy->Section = Section;
    copy->File = File;
    copy->Default = Default;
    copy->NoLoc = NoLoc;
    copy->descriptions = descriptions;
    copy->Hidden = Hidden;
    copy->NoSelect = NoSelect;
    CloneChildrenInto(copy);
    return copy;
}

// ---- Queries --------------------------------------------------------------------------------------------

QueryNode::~QueryNode() {
    // The branches are separate from children, which the base destructor destroys afterwards.
    DestroyNodes(trueNodes);
    DestroyNodes(falseNodes);
}

BaseNode* QueryNode::OnTraversed(bool& remove) {
    NDialogProviderComponent* const provider = GetProvider();
    // Substitution works on a copy, so the definition keeps its placeholders.
    NDefFileNode condition = definition;
    provider->SubstituteNodeTexts(condition);
    int const index = EraseFromParent();
    NDefinedComponent::LogicHooks const& logic = NDefinedComponent::GetLogicHooks();
    // Without an evaluation hook the condition counts as false and the False branch is taken.
    bool const holds = logic.evaluateCondition != nullptr && logic.evaluateCondition(condition, ProviderHandle(provider), ConsumerHandle(provider));
    // Splicing empties the chosen list, so the calls below destroy just the other branch. Without
    // a parent nothing is moved and both branches are destroyed.
    SpliceIntoParent(holds ? trueNodes : falseNodes, index);
    DestroyNodes(trueNodes);
    DestroyNodes(falseNodes);
    DestroyNodes(children);  // the parser gives a query none; a hand-built one loses them with it
    remove = true;
    return NodeAtParentIndex(index);
}

BaseNode* QueryNode::Clone(BaseNode* newParent) const {
    QueryNode* const copy = new QueryNode();
    copy->parent = newParent;
    copy->definition = definition;
    // Branch nodes have the query as parent without being in its children, so IndexInParent gives
    // -1 for them until they are spliced.
    for (uint32_t i = 0; i < trueNodes.count; ++i) copy->trueNodes.push(trueNodes[i]->Clone(copy));
    for (uint32_t i = 0; i < falseNodes.count; ++i) copy->falseNodes.push(falseNodes[i]->Clone(copy));
    CloneChildrenInto(copy);
    return copy;
}

// ---- Dialogs --------------------------------------------------------------------------------------------

BaseNode* DialogNode::OnTraversed(bool&) {
    NDialogProviderComponent* const provider = GetProvider();
    if (Unstack) {
        // Cleared so that reaching this dialog again does not pop a second entry; popped is set
        // even when the stack was empty.
        Unstack = false;
        popped = true;
        NUtilVector<StackedTemplate>& stack = provider->stackedTemplates;
        if (stack.count > 0) {
            // The entry owns its node, so the node must be deleted while the entry still holds the
            // pointer.
            delete stack[stack.count - 1].node;
            stack.erase(stack.count - 1, 1);
        }
    }
    provider->SubstituteText(Text);
    if (HasContent(provider->pendingDescription)) {
        descriptions.children.push(provider->pendingDescription);
        // A template's description goes to the first dialog reached after it; without this reset
        // the next dialog would receive it too.
        provider->pendingDescription = NDefFileNode();
    }
    return this;
}

BaseNode* DialogNode::Clone(BaseNode* newParent) const {
    DialogNode* const copy = new DialogNode();
    copy->parent = newParent;
    copy->Text = Text;
    copy->Section = Section;
    copy->File = File;
    copy->NoClose = NoClose;
    copy->NoStop = NoStop;
    copy->NoBreak = NoBreak;
    copy->NoLoc = NoLoc;
    copy->Unstack = Unstack;
    copy->popped = popped;
    copy->descriptions = descriptions;
    CloneChildrenInto(copy);
    return copy;
}

// ---- Roots, templates, callbacks and collections ---------------------------------------------------------

BaseNode* ProviderNode::Clone(BaseNode* newParent) const {
    // The provider stays null here. It has to be set before a walk, since the node kinds use the
    // result of GetProvider unchecked.
    ProviderNode* const copy = new ProviderNode();
    copy->parent = newParent;
    CloneChildrenInto(copy);
    return copy;
}

BaseNode* TempSrcNode::OnTraversed(bool&) {
    GetProvider()->SubstituteText(Name);
    return this;
}

BaseNode* TempSrcNode::Clone(BaseNode* newParent) const {
    TempSrcNode* const copy = new TempSrcNode();
    copy->parent = newParent;
    copy->Name = Name;
    copy->Stack = Stack;
    copy->description = description;
    CloneChildrenInto(copy);
    return copy;
}

BaseNode* TempDestNode::OnTraversed(bool& remove) {
    NDialogProviderComponent* const provider = GetProvider();
    // Substituted before the search, so the name may depend on the conversation; a stacked clone
    // keeps the resolved name.
    provider->SubstituteText(Name);
    int const index = EraseFromParent();
    TempSrcNode const* source = nullptr;
    if (BaseNode const* const root = GetProviderNode()) {
        // Only direct children of the root are searched, and the first source with an equal name
        // wins.
        for (uint32_t i = 0; i < root->children.count && source == nullptr; ++i) {
            BaseNode const* const candidate = root->children[i];
            if (candidate->GetType() == kTempSrc && static_cast<TempSrcNode const*>(candidate)->Name == Name) source = static_cast<TempSrcNode const*>(candidate);
        }
    }
    if (source != nullptr && parent != nullptr) {
        if (HasContent(source->description)) provider->pendingDescription = source->description;
        uint32_t const at = index > 0 ? static_cast<uint32_t>(index) : 0u;
        // The children are cloned, not moved, so the source can serve further destinations.
        for (uint32_t k = 0; k < source->children.count; ++k) parent->children.insert(source->children[k]->Clone(parent), at + k);
    }
    DestroyNodes(children);
    remove = true;
    if (source != nullptr && source->Stack) {
        StackedTemplate entry;
        // The children are already destroyed, so the clone has none. It points to the parent but
        // is not in its list: the stack entry owns it.
        entry.node = Clone(parent);
        provider->stackedTemplates.push(entry);
    }
    return NodeAtParentIndex(index);
}

BaseNode* TempDestNode::Clone(BaseNode* newParent) const {
    TempDestNode* const copy = new TempDestNode();
    copy->parent = newParent;
    copy->Name = Name;
    CloneChildrenInto(copy);
    return copy;
}

BaseNode* DynamicCallbackNode::OnTraversed(bool& remove) {
    NDialogProviderComponent* const provider = GetProvider();
    int const index = EraseFromParent();
    remove = true;
    static NHashedString const nameKey("Name");
    NString const& name = definition.GetKeyValue(nameKey);
    auto* const entry = name.length > 0 ? provider->callbacks.find(name.ToHashedString(false)) : nullptr;
    // An unknown name, or an entry without functions, gives null, and the node then vanishes
    // without a replacement.
    BaseNode* const built = entry != nullptr && entry->value.functions.count > 0 ? entry->value(provider, provider->consumer, definition, parent) : nullptr;
    if (built == nullptr || parent == nullptr) {
        // A node built without a parent to hold it is destroyed here; deleting null does nothing.
        delete built;
        return NodeAtParentIndex(index);
    }
    // Set here whatever parent the callback gave the node, so that it agrees with the list that
    // now owns it.
    built->parent = parent;
    parent->children.insert(built, index > 0 ? static_cast<uint32_t>(index) : 0u);
    return built;
}

BaseNode* DynamicCallbackNode::Clone(BaseNode* newParent) const {
    DynamicCallbackNode* const copy = new DynamicCallbackNode();
    copy->parent = newParent;
    copy->definition = definition;
    CloneChildrenInto(copy);
    return copy;
}

BaseNode* CollectionNode::OnTraversed(bool& remove) {
    int const index = EraseFromParent();
    // A group G holding x and y turns A, G, B into A, x, y, B and the walk goes on at x; an empty
    // group leads straight to B.
    SpliceIntoParent(children, index);
    remove = true;
    return NodeAtParentIndex(index);
}

BaseNode* CollectionNode::Clone(BaseNode* newParent) const {
    CollectionNode* const copy = new CollectionNode();
    copy->parent = newParent;
    CloneChildrenInto(copy);
    return copy;
}
