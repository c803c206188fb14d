#pragma once
// The tree operations that turn a listing template (a definition tree read from a template file) into
// the rows of a dialog listing: texts localised up front, placeholder tokens replaced in three kinds of
// keys, and a node inserted under every node of a name. They work in place on the tree they are given:
// callers copy the cached definition first. A token map is walked in its key order, each entry applied to
// the value the earlier ones left; an empty placeholder changes nothing.

#include "NDefFileNode.h"
#include "NHashedString.h"
#include "NString.h"
#include "NUtilMap.h"
#include "NUtilVector.h"

typedef NUtilMap<NString, NString> DialogTokenMap;  // replacement by placeholder

// Every node with "File", "Section" and "Text" gets the localised text as "Text" and "NoLoc" "True",
// without "File" and "Section".
void LocalizeDialogTemplate(NDefFileNode& node);
// The listed keys of the nodes with the listed names.
void SubstituteInNamedNodeKeys(NDefFileNode& node, NUtilVector<NHashedString> const& nodeNames, NUtilVector<NHashedString> const& keyNames,
                               DialogTokenMap const& tokens);
// The "Text" of the localised text nodes: "Text" and "NoLoc" true, no "File" and no "Section".
void SubstituteInDialogText(NDefFileNode& node, DialogTokenMap const& tokens);
void SubstituteInIconKeys(NDefFileNode& node, DialogTokenMap const& tokens);  // every "Icon" key
// A copy of the insert becomes the last child of every node of that name (a copy appended is not visited).
void AppendToNodesNamed(NDefFileNode& node, NHashedString name, NDefFileNode const& insert);
