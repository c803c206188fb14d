#pragma once
// The speaking side of a conversation: a serial component on any entity that talks. It reads the look
// of its dialog box (panels, speaker name, portrait, item icons) and its dialog tree from its definition,
// owns the template tree and the running tree (BaseNode.h), walks the running tree from dialog node to
// dialog node, and keeps what the listening side (NDialogConsumerComponent) shows: the body text, the
// options, the default option, the description text and the panels. Other code registers named callbacks
// that build parts of the tree at run time (shop listings, healer prices, inventory screens).
//
// A tree block that is damaged (a tree nested inside a tree, whose nodes could name no provider) is
// refused whole with a warning naming the definition files and the place in the block. A walk that goes
// round a loop of templates or callbacks without reaching a dialog node ends the conversation with a
// warning after kMaxWalkSteps nodes, and a chain of dialogs that go straight on stops growing after
// kMaxAppendedDialogs. No dialog state is saved. Main thread only.

#include "BaseNode.h"
#include "GenericData.h"
#include "NDefFileNode.h"
#include "NDelegate.h"
#include "NHandle.h"
#include "NSerialComponent.h"
#include "NString.h"
#include "NUtilMap.h"
#include "NUtilVector.h"

class NEntity;
class OptionNode;

// One option offered with the current dialog node.
struct DialogOption {
    NString text;                // the display text, substituted
    OptionNode* node = nullptr;  // into the running tree; not owned; null once the option was consumed
};

// A panel of the dialog box: W, H, X, Y are pixels of the 256 by 208 view (width, height, left, top).
struct DialogPanelInfo {
    NHashedString Name;
    NHashedString UsageHint;  // "Dialog", "Portrait", "ItemDesc"; others are framed and left empty
    float W = 0.0f;
    float H = 0.0f;
    float X = 0.0f;
    float Y = 0.0f;
};

// An item icon's cell in the item-icon atlas and the sub-palette it is drawn with.
struct ItemIconInfo {
    float X = 0.0f;
    float Y = 0.0f;
    NHashedString SubPal;
};

// A template destination remembered so that its template runs again when the tree is exhausted.
struct StackedTemplate {
    BaseNode* node = nullptr;  // owned: a copy of the TempDestNode that pushed the entry
    bool saved = false;        // the player accepted while it was the most recent
    int32_t firstVisibleOption = -1;
    int32_t selectedOption = -1;
};

class NDialogProviderComponent : public NSerialComponent {
    N_DECLARE_RTTI(NDialogProviderComponent, NSerialComponent)
public:
    // What a named callback receives: the provider, its bound consumer, the "Callback" definition node
    // and the parent the result goes under; it returns the node to place there, or null.
    typedef NDelegate<BaseNode*, NDialogProviderComponent*, NHandle, NDefFileNode const&, BaseNode*, VOID_TYPE> Callback;

    // A walk that visits this many nodes without stopping at a dialog node goes round a loop.
    static constexpr int kMaxWalkSteps = 8192;
    // Dialog nodes that go straight on (NoStop) appended into one body text at most.
    static constexpr int kMaxAppendedDialogs = 64;

    NHandle consumer;  // the bound NDialogConsumerComponent; null when no conversation is bound
    NString speakerName;
    NEntity* portraitEntity;  // owned; built once from the definition, hidden until shown (see GetPortraitEntity)
    NEntity* itemIconEntity;  // owned; built once from "ItemIcon.ndd", hidden until shown (see GetItemIconEntity)
    NUtilMap<ItemIconInfo, NHashedString> itemIcons;  // by icon name
    NDefFileNode pendingDescription;  // handed from a template source to the next dialog node
    NUtilMap<Callback, NHashedString> callbacks;
    NString bodyText;         // the current dialog node's text (and of those appended to it)
    NString descriptionText;  // the current dialog node's last "OptDesc"
    NUtilVector<DialogOption> options;
    int32_t defaultOption;
    BaseNode* templateTree;      // owned; a ProviderNode root; null before a "Tree" block was read
    BaseNode* runningTree;       // owned; a ProviderNode root; null before StartDialog
    // The file the trees were read from when it is not one of the owner's own (a conversation read in from
    // another file, as the status screen is): log lines name it. Empty: the owner's definition files.
    NString treeFile;
    DialogNode* currentDialogNode;  // into the running tree; null when no dialog node is shown
    NUtilVector<StackedTemplate> stackedTemplates;  // a stack: the last entry is the top
    NUtilMap<DialogPanelInfo, NHashedString> panels;  // by panel name; walked in key order

    explicit NDialogProviderComponent(EEnforcement enforcement = kEnforce);  // the panel "Dialog" (240, 0, 8, 8)
    ~NDialogProviderComponent() override;  // trees, stacked nodes, portrait and item-icon entities go

    // The base reading (its "Event" blocks), then, for a node named "DialogProvider", every "Format" child
    // (ReadFormat) and every "Tree" child (AddTree), in order.
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    void ReadFormat(NDefFileNode const& format);  // panels, speaker, portrait, item icons
    NHashedString GetSerialDataTag() override;     // "DialogProvider"
    void WriteSerialData(NDefFileNode& block) override;  // nothing: no dialog state is saved

    // The tree (NDialogProviderComponentParse.cpp). ParseTreeNode gives the node a definition node makes,
    // its parent set to parent (the caller adds it to the parent's children), or null.
    static BaseNode* ParseTreeNode(NDialogProviderComponent* provider, NDefFileNode const& node, BaseNode* parent);
    // Adds a "Tree" block to the template tree (the first block is the tree; later ones append their
    // children to its root). A damaged block is refused whole with a warning; false then.
    bool AddTree(NDefFileNode const& tree);
    // Why a tree block would be refused ("" when it is sound), with where in the block ("Tree/Dialog[2]/...").
    static NString CheckTreeBlock(NDefFileNode const& tree, NString& where);

    // The conversation. StartDialog walks a fresh copy of the template to its first dialog node (without a
    // template there is none and the conversation ends at once). AdvanceDialog applies the choice (chosen
    // -1: none) and walks on; true when a dialog node is current afterwards. resumed and restored tell
    // whether a saved stacked template runs again, with the selection the player left it with.
    void StartDialog();
    bool AdvanceDialog(int chosen, bool rememberChoice, bool& resumed, StackedTemplate& restored, bool append, bool noBreak);
    void ShowDialogNode(DialogNode* node, bool append, bool noBreak);
    void AddOption(NString const& text, OptionNode* node);  // appends to the options
    void DestroyTrees();  // both trees and treeFile go; the current node and the options are left alone
    void ClearStackedTemplates();  // every stacked node destroyed, the stack emptied

    // The walk (BaseNode.h): from the cursor to the next dialog node, which cursor then holds; false, cursor
    // null, when the tree is exhausted (or the walk had to stop).
    bool TraverseToDialog(BaseNode*& cursor);
    bool TraverseNextSibling(BaseNode*& cursor, BaseNode* parent);

    // Texts (NDialogProviderComponentText.cpp). SubstituteText replaces "[name]" and "[name:format]" tokens
    // by logic values (only while a consumer is bound), then applies the markup. A format from data is a
    // printf format only when it holds exactly one conversion of the value's type; anything else prints
    // the value plainly with a warning.
    void SubstituteText(NString& text);
    void SubstituteNodeTexts(NDefFileNode& node);  // the "Text" key of the node and of every node below it
    void ApplyMarkup(NString& text);               // "{img:family:name}" and "{group:control}"
    NString GetNodeText(NDefFileNode const& node);  // "Text", "Section", "File", "NoLoc" of a description node
    // The node-text rule for its parts: literal with noLoc, else a string of the file (or the game's
    // string source when file is empty), else one space when there is no text at all.
    static NString NodeText(NString const& text, NString const& section, NString const& file, bool noLoc);

    NEntity* GetOwnerEntity() const { return owner; }
    // The portrait and item-icon entities while they live: the shutdown destroys every entity in no order,
    // so they may go before their provider.
    NEntity* GetPortraitEntity() const;
    NEntity* GetItemIconEntity() const;

private:
    // Warnings about formats from data, once per format text (descriptions are substituted every frame).
    static constexpr uint32_t kMaxFormatWarnings = 64;

    void FormatValue(GenericData const& value, NString const& name, NString const& format, NString& out);
    // The format to print one value of the conversion with: the data's, rebuilt, when it is exactly one
    // such conversion; else the plain one ("%d", "%f"), with a warning.
    NString DataFormat(NString const& format, char const* conversion, NString const& name);
    NString FormatTime(float seconds);  // the "Hours", "Minutes" and "Seconds" strings with their counts
    bool AdvanceOnce(int chosen, bool rememberChoice, bool& resumed, StackedTemplate& restored, bool append, bool noBreak);
    bool WalkBudgetSpent();  // counts one step; true (with one warning) once the walk went round too long
    NString DefinitionFileNames() const;  // treeFile, else the owner's definition files, for log lines

    // Walk from cursor: entering it (enter true) or going on after it under parent. See TraverseToDialog.
    bool Walk(BaseNode*& cursor, BaseNode* parent, bool enter);

    int walkStepsLeft;    // steps the running walk may still take
    bool walkLoopLogged;  // the running advance already told of a stopped walk
    bool walking;         // an advance runs: actions and callbacks of the tree may not restart or drop it
    NHandle portraitHandle;  // of portraitEntity and itemIconEntity: null once they are gone
    NHandle itemIconHandle;
    NUtilVector<NString> warnedFormats;
};
