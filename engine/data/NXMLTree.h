#pragma once
// One parsed XML element: its name, its attributes in text order (duplicates kept), its child elements
// in text order and the trimmed runs of text between its tags. The element owns its attributes and
// children and deletes them, recursively, when it is destroyed. NXMLFile builds these.

#include "NHashedString.h"
#include "NString.h"
#include "NUtilVector.h"

class NXMLAttribute {
public:
    NString name;
    NString value;  // with the standard entity references decoded

    NXMLAttribute() {}
    NXMLAttribute(NString const& attributeName, NString const& attributeValue) : name(attributeName), value(attributeValue) {}
};

class NXMLTree {
public:
    NString name;
    NUtilVector<NXMLAttribute*> attributes;  // owned, in text order
    NUtilVector<NXMLTree*> children;         // owned, in text order
    NUtilVector<NString> textLines;          // text runs between the tags, trimmed, never empty

    NXMLTree() {}
    explicit NXMLTree(NString const& elementName) : name(elementName) {}
    ~NXMLTree();  // deletes the attributes and, recursively, the children
    NXMLTree(NXMLTree const&) = delete;
    NXMLTree& operator=(NXMLTree const&) = delete;

    // The first child (attribute) at or after *index whose name equals (strcmp), or null. *index becomes
    // the position after the match, or the count when there is none (unchanged when already past it).
    // A null index searches from 0. Calling again with the same index finds the next match.
    NXMLTree* FindChild(NString const& childName, int* index) const;
    NXMLAttribute* FindAttribute(NString const& attributeName, int* index) const;

    // The first attribute of that name (a null name matches the empty one): true and out = its value;
    // false and out untouched when there is none.
    bool GetAttribute(char const* attributeName, NString& out) const;
    bool GetAttributeHashed(char const* attributeName, NHashedString& out) const;  // the value hashed case-insensitively
    bool GetAttributeInt(char const* attributeName, int& out) const;               // atoi of the value
    bool GetAttributeFloat(char const* attributeName, float& out) const;           // atof of the value
    bool GetAttributeBool(char const* attributeName, bool& out) const;             // StringToBool of the value
};
