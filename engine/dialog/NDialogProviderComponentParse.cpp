// The provider component: definition nodes into dialog tree nodes, and the check of a tree block.

#include "NDialogProviderComponent.h"

#include "NLogger.h"
#include "NStringMgr.h"

namespace {

// The words of the definition format, gathered in one place so that the parser and the check of a
// block recognise nodes by the same names.
struct Vocabulary {
    NHashedString event{"Event"};
    NHashedString tree{"Tree"};
    NHashedString dialogProvider{"DialogProvider"};
    NHashedString dialog{"Dialog"};
    NHashedString option{"Option"};
    NHashedString action{"Action"};
    NHashedString query{"Query"};
    NHashedString tempSrc{"TempSrc"};
    NHashedString tempDest{"TempDest"};
    NHashedString callback{"Callback"};
    NHashedString collection{"Collection"};
    NHashedString optDesc{"OptDesc"};
    NHashedString trueBranch{"True"};
    NHashedString falseBranch{"False"};
    NHashedString text{"Text"};
    NHashedString section{"Section"};
    NHashedString file{"File"};
    NHashedString name{"Name"};
    NHashedString stack{"Stack"};
    NHashedString dynamic{"Dynamic"};
    NHashedString noClose{"NoClose"};
    NHashedString noStop{"NoStop"};
    NHashedString noBreak{"NoBreak"};
    NHashedString noLoc{"NoLoc"};
    NHashedString unstack{"Unstack"};
    NHashedString defaultFlag{"Default"};
    NHashedString hidden{"Hidden"};
    NHashedString noSelect{"NoSelect"};
    NHashedString defer{"Defer"};
    // The same word as trueBranch in another role: this one is compared with the value of a flag's
    // key, the other with the name of a query's child.
    NHashedString trueWord{"True"};
};

// Built on the first call rather than at program start, so the words do not depend on the order in
// which the statics of different files are initialised.
Vocabulary const& V() {
    static Vocabulary const words;
    return words;
}

// Set when the key is there and its value, as a name, is "True" in any letter case ("yes" and "1" are not).
bool TrueFlag(NDefFileNode const& node, NHashedString const& key) {
    auto* const entry = node.keys.find(key);
    return entry != nullptr && entry->value.ToHashedString(false) == V().trueWord;
}

// When the key is absent, out is left as it was, so the default of the node's field stands.
void CopyKeyIfPresent(NDefFileNode const& node, NHashedString const& key, NString& out) {
    if (auto* const entry = node.keys.find(key)) out = entry->value;
}

// "Text", "Section" and "File" of a dialog or an option (absent ones stay empty) and its "NoLoc".
template <class TextNode>
void ReadTextKeys(NDefFileNode const& node, TextNode* made) {
    CopyKeyIfPresent(node, V().text, made->Text);
    CopyKeyIfPresent(node, V().section, made->Section);
    CopyKeyIfPresent(node, V().file, made->File);
    made->NoLoc = TrueFlag(node, V().noLoc);
}

// Children of a dialog or option: "OptDesc" ones become descriptions, the others nodes under it.
void ParseTextChildren(NDialogProviderComponent* provider, NDefFileNode const& node, BaseNode* made, NDefFileNode& descriptions) {
    for (uint32_t i = 0; i < node.children.count; ++i) {
        NDefFileNode const& child = node.children[i];
        if (child.name == V().optDesc) {
            // A description stays a definition node and never enters the children, so it takes no
            // place among the tree nodes.
            descriptions.children.push(child);
            continue;
        }
        // Null is an ordinary result here, for an "Event", an unknown name or a callback that gave
        // nothing; such a child is left out and its siblings keep their order.
        if (BaseNode* const sub = NDialogProviderComponent::ParseTreeNode(provider, child, made)) made->children.push(sub);
    }
}

void ParseChildren(NDialogProviderComponent* provider, NDefFileNode const& node, BaseNode* made) {
    for (uint32_t i = 0; i < node.children.count; ++i) {
        if (BaseNode* const sub = NDialogProviderComponent::ParseTreeNode(provider, node.children[i], made)) made->children.push(sub);
    }
}

// The nodes name the query as their parent but are stored in the branch's own list, not in the
// query's children. Code that looks for the siblings of such a node has to search trueNodes and
// falseNodes.
void ParseBranch(NDialogProviderComponent* provider, NDefFileNode const& branch, BaseNode* query, NUtilVector<BaseNode*>& into) {
    for (uint32_t i = 0; i < branch.children.count; ++i) {
        if (BaseNode* const sub = NDialogProviderComponent::ParseTreeNode(provider, branch.children[i], query)) into.push(sub);
    }
}

// The step of a place in a block: the name and, among the siblings of that name, its number from 1.
NString PlaceStep(NDefFileNode const& parent, uint32_t index) {
    NHashedString const name = parent.children[index].name;
    int number = 0;
    // The loop includes the node itself, so the number is at least 1. With the children Dialog,
    // Option, Dialog, index 2 counts two Dialogs and gives "Dialog[2]".
    for (uint32_t i = 0; i <= index; ++i) {
        if (parent.children[i].name == name) ++number;
    }
    NString const text(name);
    return FormatString("%s[%d]", text.text, number);
}

// The first nested tree among the nodes the parser would read below node, with its place; false when none.
bool FindNestedTree(NDefFileNode const& node, NString const& place, NString& where) {
    // This descent has to mirror ParseTreeNode: a kind that starts to parse its children there
    // must be followed here too, or a nested tree below it goes unreported. The name of the
    // starting node is not tested, which lets the block's own "Tree" pass. The search goes depth
    // first, so the place found is the first in reading order.
    Vocabulary const& v = V();
    bool const isQuery = node.name == v.query;
    for (uint32_t i = 0; i < node.children.count; ++i) {
        NDefFileNode const& child = node.children[i];
        NString const childPlace = place + "/" + PlaceStep(node, i);
        if (isQuery) {
            // A query reads only the children of its "True" and "False" children.
            if (child.name != v.trueBranch && child.name != v.falseBranch) continue;
            // The branch itself makes no tree node, so its children are tested here, and the place
            // carries both steps, as in "Tree/Query[1]/True[1]/Tree[1]".
            for (uint32_t j = 0; j < child.children.count; ++j) {
                NDefFileNode const& branchNode = child.children[j];
                NString const branchPlace = childPlace + "/" + PlaceStep(child, j);
                if (branchNode.name == v.tree || branchNode.name == v.dialogProvider) {
                    where = branchPlace;
                    return true;
                }
                if (FindNestedTree(branchNode, branchPlace, where)) return true;
            }
            continue;
        }
        if (child.name == v.tree || child.name == v.dialogProvider) {
            where = childPlace;
            return true;
        }
        // For the other kinds the parser makes no nodes from their children, so a tree written
        // below an action or a callback does not cause a refusal.
        bool const parsesChildren = child.name == v.dialog || child.name == v.option || child.name == v.tempSrc || child.name == v.collection ||
                                    child.name == v.query;
        if (parsesChildren && FindNestedTree(child, childPlace, where)) return true;
    }
    return false;
}

}  // namespace

BaseNode* NDialogProviderComponent::ParseTreeNode(NDialogProviderComponent* provider, NDefFileNode const& node, BaseNode* parent) {
    Vocabulary const& v = V();
    NHashedString const kind = node.name;
    BaseNode* made = nullptr;
    if (kind == v.event) return nullptr;
    if (kind == v.tree || kind == v.dialogProvider) {
        // AddTree makes its root itself and checks the block first. This test also covers direct
        // callers, such as a callback that parses a definition of its own under a parent.
        if (parent != nullptr) {
            // Nodes under a tree inside a tree would name no provider, and no walk could act on them.
            LogWarning("A dialog tree nested inside a dialog tree is refused");
            return nullptr;
        }
        made = new ProviderNode();
        ParseChildren(provider, node, made);
    } else if (kind == v.dialog) {
        DialogNode* const dialog = new DialogNode();
        ReadTextKeys(node, dialog);
        dialog->NoClose = TrueFlag(node, v.noClose);
        dialog->NoStop = TrueFlag(node, v.noStop);
        dialog->NoBreak = TrueFlag(node, v.noBreak);
        dialog->Unstack = TrueFlag(node, v.unstack);
        ParseTextChildren(provider, node, dialog, dialog->descriptions);
        made = dialog;
    } else if (kind == v.option) {
        OptionNode* const option = new OptionNode();
        ReadTextKeys(node, option);
        option->Default = TrueFlag(node, v.defaultFlag);
        option->Hidden = TrueFlag(node, v.hidden);
        option->NoSelect = TrueFlag(node, v.noSelect);
        ParseTextChildren(provider, node, option, option->descriptions);
        made = option;
    } else if (kind == v.action) {
        ActionNode* const action = new ActionNode();
        action->Text = node.GetKeyValue(v.text);
        action->Defer = TrueFlag(node, v.defer);
        made = action;
    } else if (kind == v.query) {
        QueryNode* const query = new QueryNode();
        // No condition is tested while parsing: the whole definition is kept with the node and
        // both branches are built. Several "True" children add to the same list in order, and so
        // do several "False" ones.
        query->definition = node;
        for (uint32_t i = 0; i < node.children.count; ++i) {
            NDefFileNode const& child = node.children[i];
            if (child.name == v.trueBranch) ParseBranch(provider, child, query, query->trueNodes);
            else if (child.name == v.falseBranch) ParseBranch(provider, child, query, query->falseNodes);
        }
        made = query;
    } else if (kind == v.tempSrc) {
        TempSrcNode* const source = new TempSrcNode();
        source->Name = node.GetKeyValue(v.name);
        // Substituted once, while parsing, so a token in the name takes the value it has at that
        // moment. Without a provider the name stays as written.
        if (provider != nullptr) provider->SubstituteText(source->Name);
        if (auto* const stack = node.keys.find(v.stack)) source->Stack = stack->value.ToBool();
        // Its "OptDesc" child makes no node: parsing it under the source copies it into the description.
        ParseChildren(provider, node, source);
        made = source;
    } else if (kind == v.tempDest) {
        TempDestNode* const destination = new TempDestNode();
        destination->Name = node.GetKeyValue(v.name);
        made = destination;
    } else if (kind == v.callback) {
        auto* const nameEntry = node.keys.find(v.name);
        if (nameEntry == nullptr || nameEntry->value.length == 0) return nullptr;
        auto* const dynamic = node.keys.find(v.dynamic);
        // A dynamic callback is not looked up here, so its name need not be registered yet. A
        // plain one runs during the parse and must be registered before the definition is read.
        if (dynamic != nullptr && dynamic->value.ToBool()) {
            DynamicCallbackNode* const callback = new DynamicCallbackNode();
            callback->definition = node;
            made = callback;
        } else {
            if (provider == nullptr) return nullptr;
            Callback& bound = provider->callbacks[nameEntry->value.ToHashedString(false)];
            // A name without any function bound to it ends here: the node is left out and its
            // siblings are still parsed.
            if (bound.functions.count == 0) return nullptr;
            // The callback must not add its result to the parent's children, because the caller
            // does that with the returned node and it would be listed twice. The consumer handed
            // over is null while no conversation is bound.
            made = bound(provider, provider->consumer, node, parent);
            if (made == nullptr) return nullptr;
        }
    } else if (kind == v.collection) {
        made = new CollectionNode();
        ParseChildren(provider, node, made);
    } else {
        // The one case that changes the parent instead of making a node. A later "OptDesc"
        // replaces an earlier one, so the last wins. Those of dialogs and options do not get this
        // far, as ParseTextChildren takes them out first.
        if (kind == v.optDesc && parent != nullptr && parent->GetType() == BaseNode::kTempSrc) static_cast<TempSrcNode*>(parent)->description = node;
        return nullptr;
    }
    // Set only after the children were parsed, so a plain callback run below a node still being
    // built cannot rely on that node's own parent link. It also overrides any parent a callback
    // gave its result.
    made->parent = parent;
    return made;
}

NString NDialogProviderComponent::CheckTreeBlock(NDefFileNode const& tree, NString& where) {
    // The block's own name starts the place without a number. A tree inside the second Dialog of a
    // block is reported at "Tree/Dialog[2]/Tree[1]".
    NString const top(tree.name);
    if (FindNestedTree(tree, top, where)) return NString("a dialog tree nested inside the tree");
    where = NString();
    return NString();
}

bool NDialogProviderComponent::AddTree(NDefFileNode const& tree) {
    NString where;
    // Checked before anything is built, so a refused block leaves the template tree as it was,
    // still null if no block was accepted before. The parser alone would drop just the nested tree
    // and keep the rest.
    NString const why = CheckTreeBlock(tree, where);
    if (why.length > 0) {
        LogWarning(FormatTempString("Dialog tree in %s refused at %s: %s", DefinitionFileNames().text, where.text, why.text));
        return false;
    }
    // Several blocks form one tree, in the order they are read: the first is the root, later ones append.
    if (templateTree == nullptr) templateTree = new ProviderNode();
    // The block's children go straight under the shared root, and no node is made for the block
    // itself. A running tree does not change, since it is a separate copy made by StartDialog.
    ParseChildren(this, tree, templateTree);
    return true;
}
