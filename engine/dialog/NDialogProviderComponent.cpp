// The provider component: its definition, the conversation's advance and the walk of the running tree.

#include "NDialogProviderComponent.h"

#include "NDefMgr.h"
#include "NDialogConsumerComponent.h"
#include "NDialogHooks.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NLogger.h"
#include "NStringMgr.h"

namespace {

struct Names {
    NHashedString dialogProvider{"DialogProvider"};
    NHashedString format{"Format"};
    NHashedString tree{"Tree"};
    NHashedString panel{"Panel"};
    NHashedString name{"Name"};
    NHashedString usageHint{"UsageHint"};
    NHashedString x{"X"};
    NHashedString y{"Y"};
    NHashedString w{"W"};
    NHashedString h{"H"};
    NHashedString character{"Character"};
    NHashedString section{"Section"};
    NHashedString text{"Text"};
    NHashedString portrait{"Portrait"};
    NHashedString icon{"Icon"};
    NHashedString subPal{"SubPal"};
    NHashedString optDesc{"OptDesc"};
    NHashedString strings{"Strings"};
    NHashedString itemIconFile{"ItemIcon.ndd"};
    NHashedString itemIconAtlas{"ItemIcon_Atlas.ndd"};
};

// Built on the first call and shared by all providers, so the names are hashed once and not on
// every read.
Names const& N() {
    static Names const names;
    return names;
}

// An entity built from one definition file, its renderables hidden until the consumer shows them.
NEntity* BuildHiddenEntity(NHashedString definition) {
    NEntity* const entity = NEntityFactory::BuildEntity<NEntity>(definition, NHandle(), kNoGUID);
    // A build that returned null passes through here unharmed, because the hook wrapper ignores a
    // null entity; the caller then stores null.
    NDialogHooks::SetRenderablesVisible(entity, false);
    return entity;
}

// The entity, when its handle still leads to it, loses its renderables and goes.
void DestroyOwnedEntity(NEntity*& entity, NHandle handle) {
    // The handle is compared before the pointer is used: if something else has already destroyed
    // the entity, the pointer is stale and must not be followed.
    if (entity != nullptr && handle.GetObject() == entity) {
        NDialogHooks::DestroyRenderables(entity);
        NEntityFactory::DestroyEntity(entity);
    }
    entity = nullptr;
}

// Gives null for an entity that has gone since it was built, so callers of the two getters below
// never receive the stale pointer.
NEntity* Alive(NEntity* entity, NHandle handle) { return entity != nullptr && handle.GetObject() == entity ? entity : nullptr; }

}  // namespace

NDialogProviderComponent::NDialogProviderComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement),
      portraitEntity(nullptr),
      itemIconEntity(nullptr),
      defaultOption(0),
      templateTree(nullptr),
      runningTree(nullptr),
      currentDialogNode(nullptr),
      walkStepsLeft(kMaxWalkSteps),
      walkLoopLogged(false),
      walking(false) {
    // A "Dialog" panel exists even when no format is read. Its height of 0 makes the consumer
    // allow five and a half text lines plus two margins: with a line height of 16 that is 5.5 * 16
    // + 2 * 16 = 120 pixels.
    static NHashedString const dialogName("Dialog");
    DialogPanelInfo& dialog = panels[dialogName];
    dialog.Name = dialogName;
    dialog.UsageHint = NHashedString("Dialog");
    dialog.W = 240.0f;
    dialog.H = 0.0f;
    dialog.X = 8.0f;
    dialog.Y = 8.0f;
}

// The component owns both trees, the two entities and the templates still on the stack. The
// entities go through their handles, since they may have been destroyed before the provider.
NDialogProviderComponent::~NDialogProviderComponent() {
    delete templateTree;
    delete runningTree;
    templateTree = nullptr;
    runningTree = nullptr;
    currentDialogNode = nullptr;
    DestroyOwnedEntity(portraitEntity, portraitHandle);
    DestroyOwnedEntity(itemIconEntity, itemIconHandle);
    ClearStackedTemplates();
}

NHashedString NDialogProviderComponent::GetSerialDataTag() {
    static NHashedString const tag("DialogProvider");
    return tag;
}

void NDialogProviderComponent::WriteSerialData(NDefFileNode&) {}

// ---- The definition --------------------------------------------------------------------------------------

void NDialogProviderComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    if (node.name != N().dialogProvider) return;
    // All formats are read before any tree, whatever their order in the file.
    for (NDefFileNodeIter it(&node, N().format); it.IsValid(); it.Next()) ReadFormat(*it.Get());
    for (NDefFileNodeIter it(&node, N().tree); it.IsValid(); it.Next()) AddTree(*it.Get());
}

void NDialogProviderComponent::ReadFormat(NDefFileNode const& format) {
    Names const& n = N();
    for (NDefFileNodeIter it(&format, n.panel); it.IsValid(); it.Next()) {
        NDefFileNode const& panel = *it.Get();
        // The name is the key of the panel table, so a panel without one cannot be stored and is
        // passed over.
        if (!panel.keys.contains(n.name)) continue;
        NHashedString const name = panel.GetKeyValue(n.name).ToHashedString(false);
        // Finds the entry or creates it. A key that is absent leaves its field alone, so a second
        // format can move the default "Dialog" panel with just an X and keep its width of 240.
        DialogPanelInfo& entry = panels[name];
        entry.Name = name;
        if (panel.keys.contains(n.usageHint)) entry.UsageHint = panel.GetKeyValue(n.usageHint).ToHashedString(false);
        if (panel.keys.contains(n.x)) entry.X = panel.GetKeyValue(n.x).ToFloat();
        if (panel.keys.contains(n.y)) entry.Y = panel.GetKeyValue(n.y).ToFloat();
        if (panel.keys.contains(n.w)) entry.W = panel.GetKeyValue(n.w).ToFloat();
        if (panel.keys.contains(n.h)) entry.H = panel.GetKeyValue(n.h).ToFloat();
    }
    for (NDefFileNodeIter it(&format, n.character); it.IsValid(); it.Next()) {
        NDefFileNode const& character = *it.Get();
        // Both keys are needed to look the name up. With several such characters the last one read
        // gives the speaker's name.
        if (character.keys.contains(n.section) && character.keys.contains(n.text)) {
            speakerName = NDialogHooks::ResolveLocSource(n.strings, character.GetKeyValue(n.section).ToHashedString(false),
                                                         character.GetKeyValue(n.text).ToHashedString(false));
        }
        // The first portrait that builds is kept; a later character may still change the name
        // above but not the picture.
        if (character.keys.contains(n.portrait) && portraitEntity == nullptr) {
            NString const file = character.GetKeyValue(n.portrait) + ".ndd";
            portraitEntity = BuildHiddenEntity(file.ToHashedString(false));
            portraitHandle = portraitEntity != nullptr ? portraitEntity->GetHandle() : NHandle();
        }
    }
    if (itemIconEntity == nullptr) {
        itemIconEntity = BuildHiddenEntity(n.itemIconFile);
        itemIconHandle = itemIconEntity != nullptr ? itemIconEntity->GetHandle() : NHandle();
    }
    // The atlas is read while the table is empty, so further formats reuse the icons already
    // loaded.
    if (itemIcons.count == 0) {
        NDefFileNode const* const atlas = NDefMgr::GetInstance()->GetDefFile(n.itemIconAtlas);
        for (NDefFileNodeIter it(atlas, n.icon); it.IsValid(); it.Next()) {
            NDefFileNode const& icon = *it.Get();
            // X and Y are the column and row of the icon's cell, not pixels; the consumer hands
            // them to ShowItemIcon unchanged.
            ItemIconInfo& entry = itemIcons[icon.GetKeyValue(n.name).ToHashedString(false)];
            entry.X = icon.GetKeyValue(n.x).ToFloat();
            entry.Y = icon.GetKeyValue(n.y).ToFloat();
            entry.SubPal = icon.GetKeyValue(n.subPal).ToHashedString(false);
        }
    }
}

NEntity* NDialogProviderComponent::GetPortraitEntity() const { return Alive(portraitEntity, portraitHandle); }

NEntity* NDialogProviderComponent::GetItemIconEntity() const { return Alive(itemIconEntity, itemIconHandle); }

// ---- The conversation ------------------------------------------------------------------------------------

void NDialogProviderComponent::StartDialog() {
    // Nodes can run callbacks during a walk, and one of them may land here. Deleting the running
    // tree then would free the node the walk is standing on.
    if (walking) {
        LogWarning(FormatTempString("A dialog of %s tried to restart itself while it was being walked; ignored", DefinitionFileNames().text));
        return;
    }
    delete runningTree;
    runningTree = nullptr;
    // This pointed into the tree just deleted. Null also tells AdvanceOnce to begin at the new
    // root.
    currentDialogNode = nullptr;
    // Without a template (no "Tree" block was read) there is nothing to walk: the advance below finds no
    // dialog node and the conversation ends at once.
    if (templateTree != nullptr) {
        // The walk consumes what it runs, removing chosen options and other nodes from the tree,
        // so it works on a copy and the template stays whole for the next start.
        ProviderNode* const root = static_cast<ProviderNode*>(templateTree->Clone(nullptr));
        // Walk refuses nodes whose provider is not this component, so the root must name it before
        // the first step.
        root->provider = this;
        runningTree = root;
    }
    bool resumed = false;
    StackedTemplate restored;
    // No option is chosen at the start, and the two resume results are of no use here, so they are
    // dropped.
    AdvanceDialog(-1, false, resumed, restored, false, false);
}

// Moves the conversation on to its next dialog node and returns whether there is one. AdvanceOnce
// does a single move; this wrapper guards against re-entry and repeats the move while the node
// reached is marked NoStop.
bool NDialogProviderComponent::AdvanceDialog(int chosen, bool rememberChoice, bool& resumed, StackedTemplate& restored, bool append, bool noBreak) {
    if (walking) {
        LogWarning(FormatTempString("A dialog of %s tried to advance itself while it was being walked; ignored", DefinitionFileNames().text));
        return currentDialogNode != nullptr;
    }
    walking = true;
    // The budget is set once for the whole advance, so the dialogs appended below draw on the same
    // steps as the first move.
    walkStepsLeft = kMaxWalkSteps;
    walkLoopLogged = false;
    bool found = AdvanceOnce(chosen, rememberChoice, resumed, restored, append, noBreak);
    // A dialog that goes straight on appends the next one's text, and so on down the chain.
    for (int appended = 0; found && currentDialogNode != nullptr && currentDialogNode->NoStop; ++appended) {
        // Stopping here leaves found true: the text gathered so far is shown and the conversation
        // waits at the last node reached.
        if (appended >= kMaxAppendedDialogs) {
            LogWarning(FormatTempString("A dialog of %s goes straight on more than %d times; it stops there", DefinitionFileNames().text, kMaxAppendedDialogs));
            break;
        }
        // NoBreak is read from the node being left, before the call replaces currentDialogNode.
        // Passing -1 means that options listed by that node are cleared without being consumed.
        found = AdvanceOnce(-1, false, resumed, restored, true, currentDialogNode->NoBreak);
    }
    walking = false;
    return found;
}

// One move: settle the chosen option, walk to the next dialog, and if the tree has run out, go
// back to the last stacked template the player left through a choice.
bool NDialogProviderComponent::AdvanceOnce(int chosen, bool rememberChoice, bool& resumed, StackedTemplate& restored, bool append, bool noBreak) {
    BaseNode* cursor = currentDialogNode != nullptr ? static_cast<BaseNode*>(currentDialogNode) : runningTree;
    resumed = false;
    if (cursor == nullptr) {
        // No running tree (no template was read): nothing to say.
        options.free();
        defaultOption = 0;
        return false;
    }
    NDialogConsumerComponent const* const listener = Cast<NDialogConsumerComponent>(consumer.GetObject());
    // Records the list's scroll position and selection in the top template so that both can be put
    // back when it resumes. The saved flag keeps the first record from being overwritten by later
    // choices.
    if (rememberChoice && stackedTemplates.count > 0 && listener != nullptr && !stackedTemplates[stackedTemplates.count - 1].saved) {
        StackedTemplate& top = stackedTemplates[stackedTemplates.count - 1];
        top.saved = true;
        top.firstVisibleOption = listener->firstVisible;
        top.selectedOption = listener->selected;
    }
    // All listed options leave the tree, not just the chosen one. A chosen index past the end
    // matches no node, so the options are then removed and none is followed.
    if (currentDialogNode != nullptr && chosen >= 0 && options.count > 0) {
        OptionNode* const chosenNode = static_cast<uint32_t>(chosen) < options.count ? options[static_cast<uint32_t>(chosen)].node : nullptr;
        for (uint32_t j = 0; j < options.count; ++j) {
            OptionNode* const node = options[j].node;
            if (node == nullptr) continue;
            // A node the walk listed twice is consumed once.
            for (uint32_t k = j; k < options.count; ++k) {
                // Clearing starts at j itself, while node keeps the pointer for the work below.
                // For a list A, B, A the first pass clears entries 0 and 2, so A is not deleted a
                // second time.
                if (options[k].node == node) options[k].node = nullptr;
            }
            int const index = node->IndexInParent();
            if (index >= 0) node->parent->children.erase(static_cast<uint32_t>(index), 1);
            if (node == chosenNode) {
                // The owner's data values are replaced as a whole by the ones kept with the chosen
                // option, before anything under that option is walked.
                if (NUtilMap<GenericData, NHashedString>* const values = NDialogHooks::DataValues(owner)) *values = node->dataSnapshot;
                for (uint32_t c = 0; c < node->children.count; ++c) {
                    // The chosen option's children move under the current dialog node, behind any
                    // children already there, and so lie in the path of the walk that follows.
                    node->children[c]->parent = currentDialogNode;
                    currentDialogNode->children.push(node->children[c]);
                }
                // The children now belong to the dialog node; the list is emptied so that the
                // option no longer refers to them when it is deleted.
                node->children.free();
            }
            delete node;
        }
    }
    options.free();
    defaultOption = 0;

    bool const found = TraverseToDialog(cursor);
    if (found) {
        // The cast holds because a successful walk leaves cursor on a node of type kDialog.
        ShowDialogNode(static_cast<DialogNode*>(cursor), append, noBreak);
        return true;
    }
    // A walk that had to stop resumes nothing: the same loop would only run again.
    if (walkLoopLogged || stackedTemplates.count == 0) {
        currentDialogNode = nullptr;
        return false;
    }
    StackedTemplate entry;
    bool haveSaved = false;
    // Pops from the top until a saved entry turns up. With a saved A below an unsaved B, B is
    // deleted and A is resumed.
    while (stackedTemplates.count > 0 && !haveSaved) {
        entry = stackedTemplates[stackedTemplates.count - 1];
        stackedTemplates.erase(stackedTemplates.count - 1, 1);
        if (entry.saved) {
            haveSaved = true;
        } else {
            delete entry.node;
        }
    }
    // A saved template runs again under the dialog node the player left; with none shown (a conversation
    // restarted before the last one closed) there is nowhere to put it back, and it goes too.
    if (!haveSaved || currentDialogNode == nullptr) {
        if (haveSaved) delete entry.node;
        currentDialogNode = nullptr;
        return false;
    }
    // The template passes from the stack into the running tree, which owns it from here on.
    entry.node->parent = currentDialogNode;
    currentDialogNode->children.pushUniqueElement(entry.node);
    cursor = currentDialogNode;
    bool const resumedFound = TraverseToDialog(cursor);
    if (resumedFound) ShowDialogNode(static_cast<DialogNode*>(cursor), append, noBreak);
    else currentDialogNode = nullptr;
    // Set even when the second walk finds no dialog; the return value tells the two cases apart.
    resumed = true;
    // The caller receives the scroll position and selection to restore, but no pointer to a node
    // that the tree now owns.
    entry.node = nullptr;
    restored = entry;
    return resumedFound;
}

// Makes node the current one and builds the texts the consumer shows. Tokens are substituted
// before line breaks and images are converted, so a substituted value may itself contain "\\n" or
// "<img>".
void NDialogProviderComponent::ShowDialogNode(DialogNode* node, bool append, bool noBreak) {
    currentDialogNode = node;
    if (node == nullptr) return;
    NString text = NodeText(node->Text, node->Section, node->File, node->NoLoc);
    SubstituteText(text);
    if (text.Find(NString("\\n")) >= 0) text = text.ConvertEscapedNewlines();
    if (text.Find(NString("<img>")) >= 0) text = text.ParseInlineImages();
    if (!append) {
        bodyText = text;
    } else if (text.length > 0) {
        // "Hello" followed by "there" becomes two lines, or "Hellothere" with noBreak. An empty
        // appended text adds no break either.
        if (!noBreak) bodyText += "\n";
        bodyText += text;
    }
    NString description;
    // The last description wins, and a node without one clears the description of the node before,
    // even when the body text is appended.
    for (NDefFileNodeIter it(&node->descriptions, N().optDesc); it.IsValid(); it.Next()) description = GetNodeText(*it.Get());
    descriptionText = description;
    SubstituteText(descriptionText);
}

// The position in this list is the index AdvanceDialog later receives as chosen. The list does not
// own the node, which stays in the tree until a choice consumes it.
void NDialogProviderComponent::AddOption(NString const& text, OptionNode* node) {
    DialogOption option;
    option.text = text;
    option.node = node;
    options.push(option);
}

void NDialogProviderComponent::DestroyTrees() {
    if (walking) {
        LogWarning(FormatTempString("A dialog of %s tried to drop its trees while it was being walked; ignored", DefinitionFileNames().text));
        return;
    }
    delete templateTree;
    delete runningTree;
    templateTree = nullptr;
    runningTree = nullptr;
    treeFile = NString();
}

// Entries on the stack own their nodes; those AdvanceOnce has put back into the tree were popped
// first and are not deleted here.
void NDialogProviderComponent::ClearStackedTemplates() {
    for (uint32_t i = 0; i < stackedTemplates.count; ++i) delete stackedTemplates[i].node;
    stackedTemplates.free();
}

// ---- The walk --------------------------------------------------------------------------------------------

bool NDialogProviderComponent::TraverseToDialog(BaseNode*& cursor) { return Walk(cursor, nullptr, true); }

// Starts past cursor instead of in it: the next sibling under parent is tried, then the levels
// above.
bool NDialogProviderComponent::TraverseNextSibling(BaseNode*& cursor, BaseNode* parent) { return Walk(cursor, parent, false); }

bool NDialogProviderComponent::WalkBudgetSpent() {
    // With a budget of 3 the counter goes 2, 1, 0 for three permitted steps, and the fourth call
    // finds it at -1.
    if (--walkStepsLeft >= 0) return false;
    if (!walkLoopLogged) {
        LogWarning(FormatTempString("A dialog of %s went through %d nodes without reaching a dialog (its templates or callbacks loop); the conversation ends",
                                    DefinitionFileNames().text, kMaxWalkSteps));
    }
    // Besides limiting the warning to one per advance, this flag stops AdvanceOnce from resuming a
    // stacked template.
    walkLoopLogged = true;
    return true;
}

// Depth-first search for the next dialog node. With enter set, cursor is acted on and then its
// children are tried; otherwise the walk goes past cursor. True leaves cursor on the dialog found,
// false leaves it null.
bool NDialogProviderComponent::Walk(BaseNode*& cursor, BaseNode* parent, bool enter) {
    // The two operations call each other down the tree; one loop stands for both, so a long run of
    // siblings does not nest calls.
    for (;;) {
        if (WalkBudgetSpent()) {
            cursor = nullptr;
            return false;
        }
        if (!enter) {
            // Past cursor: its next enterable sibling, else up to the parent and past it.
            if (parent == nullptr) {
                // There is nothing above the root, so the tree has run out.
                cursor = nullptr;
                return false;
            }
            int const index = parent->children.findFirst(cursor);
            BaseNode* next = nullptr;
            if (parent->TraverseChildren()) {
                // Begins just after cursor, so siblings already passed are not entered again.
                for (uint32_t i = static_cast<uint32_t>(index + 1); i < parent->children.count && next == nullptr; ++i) {
                    if (parent->children[i]->Traverse()) next = parent->children[i];
                }
            }
            if (next != nullptr) {
                cursor = next;
                enter = true;
            } else {
                // The parent becomes the node to go past. Since enter stays false, it is not acted
                // on a second time on the way up.
                cursor = parent;
                parent = parent->parent;
            }
            continue;
        }
        // Entering cursor: each kind acts until one stays where it is.
        BaseNode* node = cursor;
        for (;;) {
            if (node == nullptr || node->GetProvider() != this) {
                // Nodes that name no provider (a tree nested in a tree, built by a callback) cannot act.
                if (node != nullptr) {
                    LogWarning(FormatTempString("A dialog of %s reached nodes outside its tree; the conversation ends", DefinitionFileNames().text));
                }
                cursor = nullptr;
                return false;
            }
            bool remove = false;
            // The node answers where the walk stands next: itself to stay, another node to jump
            // there, or null to end. It may also ask to be removed.
            cursor = node->OnTraversed(remove);
            if (remove) {
                // Read before the delete, since the walk may have to continue from the parent.
                BaseNode* const above = node->parent;
                int const index = node->IndexInParent();
                if (index >= 0) above->children.erase(static_cast<uint32_t>(index), 1);
                // A removed node that answered itself would leave cursor pointing at freed memory,
                // so the parent takes its place and is acted on next.
                if (cursor == node) cursor = above;
                delete node;
                node = nullptr;
            }
            if (node == cursor) break;
            node = cursor;
            // Jumps cost steps as well; two nodes that keep sending the walk to each other would
            // otherwise never leave this inner loop.
            if (WalkBudgetSpent()) {
                cursor = nullptr;
                return false;
            }
        }
        if (cursor == nullptr) return false;
        // The dialog already on show is walked through to its children; accepting it would make
        // each advance return the same node.
        if (cursor->GetType() == BaseNode::kDialog && cursor != currentDialogNode) return true;
        BaseNode* child = nullptr;
        if (cursor->TraverseChildren()) {
            for (uint32_t i = 0; i < cursor->children.count && child == nullptr; ++i) {
                if (cursor->children[i]->Traverse()) child = cursor->children[i];
            }
        }
        if (child != nullptr) {
            cursor = child;
        } else {
            // With no child to enter, the walk goes past this node. The parent is taken afresh,
            // because jumps may have led to a different branch.
            parent = cursor->parent;
            enter = false;
        }
    }
}

// Names the source in log messages: the tree's own file if known, else the owner's files in one
// pair of quotes, such as "a.ndd, b.ndd".
NString NDialogProviderComponent::DefinitionFileNames() const {
    if (treeFile.length > 0) return NString("\"") + treeFile + "\"";
    NString names;
    if (owner != nullptr) {
        for (uint32_t i = 0; i < owner->defFiles.count; ++i) {
            if (i > 0) names += ", ";
            names += owner->defFiles[i];
        }
    }
    return names.length > 0 ? NString("\"") + names + "\"" : NString("(no definition file)");
}
