#pragma once
// Definition trees: the engine's general data format. A node has a hashed name, text values under
// hashed key names and an ordered list of child nodes, all held by value (a copy copies the subtree).
//
// Lookups never fail: a missing child is the shared dummy node (flag set, no keys, no children) and a
// missing key is the shared empty value, so chains of lookups need no test at each step. Callers that
// must know whether something was found test the dummy flag (or NDefFileNodeIter::IsValid).
//
// Stored forms: the binary ".ndd" form (NDefFileNDD.cpp), XML (NDefFileXML.cpp) and INI
// (NDefFileINI.cpp). The ".ndd" reader checks every length and count against the bytes left and
// refuses a damaged file as a whole, leaving the target untouched. An NDefFile loaded from ".ndd" keeps
// its key nodes, value texts and children's storage in an arena of its own, freed with the file; nodes
// copied out of it are ordinary deep copies, and nothing about a node's use changes with that.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "NBlockArena.h"
#include "NHashedString.h"
#include "NString.h"
#include "NUtilMap.h"
#include "NUtilVector.h"

class NXMLTree;

class NDefFileNode {
public:
    // Nodes nested deeper than this are refused by the readers: it keeps the recursive reader, copy and
    // destruction of a tree within the stack, far above what any definition file nests.
    static constexpr int kMaxNodeDepth = 256;
    // The smallest encodings in a ".ndd" file: a key (two empty strings) and a node (empty name, no keys, no children).
    static constexpr uint32_t kMinNDDKeyBytes = 8;
    static constexpr uint32_t kMinNDDNodeBytes = 12;

    // XML writer flags, combinable.
    static constexpr int kXMLCompact = 1;         // no indentation and no line breaks
    static constexpr int kXMLNoSelfClosing = 2;   // a node without children gets an opening and a closing tag
    static constexpr int kXMLWriteRoot = 4;       // the root is the outermost element (else its children are the top level)

    uint8_t dummy;                           // 1 on the shared dummy node only (a copy keeps its source's flag)
    NHashedString name;                      // element or section name; siblings may share it
    NUtilMap<NString, NHashedString> keys;   // value text by key name
    NUtilVector<NDefFileNode> children;      // in order, by value

    NDefFileNode() : dummy(0) {}

    // The first child at a position >= start with that name, or the dummy node.
    NDefFileNode* GetChildByName(NHashedString const& childName, int start = 0) const;
    NString const& GetKeyValue(NHashedString const& key) const;  // the value, or the shared empty value (nothing inserted)
    NDefFileNode& GetChildForOutput(NHashedString const& childName);  // the first child of that name, appended empty when missing
    NUtilVector<NDefFileNode> GetAllChildrenByName(NHashedString const& childName) const;  // copies, in child order
    int RemoveChildrenWithName(NHashedString const& childName);  // erases them keeping the others' order; returns how many

    // The shared dummy node: flag 1, and emptied again should a caller have written into it.
    static NDefFileNode* GetDummyNode();
    static NDefFileNode* GetEmptyNode();  // a shared node with flag 0, no keys and no children

    void SetKeyValueInt(NHashedString const& key, int value);      // "%d"
    void SetKeyValueFloat(NHashedString const& key, float value);  // "%f" (six decimals)
    void SetKeyValueBool(NHashedString const& key, bool value);    // "true" / "false"
    void SetKeyValueHashed(NHashedString const& key, NHashedString const& value);  // the name's registered text
    void SetKeyValueString(NHashedString const& key, NString const& value);
    void SetKeyValueText(NHashedString const& key, char const* value);  // null stores the empty text

    // Binary node encoding at the stream's position (for formats that embed nodes). ReadNDD reads into a
    // scratch tree and replaces the node only when the whole encoding is sound and within the file;
    // otherwise it logs, leaves the node untouched and returns false (the stream position is then unspecified).
    static bool WriteNDD(FILE* file, NDefFileNode const& node);  // false when a write fails
    static bool ReadNDD(FILE* file, NDefFileNode& node);
    // The same over memory: appends the encoding; reads from size bytes, *used (when given) = bytes taken.
    static void WriteNDDToBuffer(std::vector<uint8_t>& out, NDefFileNode const& node);
    static bool ReadNDDFromBuffer(uint8_t const* bytes, size_t size, NDefFileNode& node, size_t* used);

    // XML: one child per element appended (names and attribute names hashed case-insensitively, a
    // repeated attribute keeping its last value, text content dropped); and this node filled from one element.
    void ReadXMLChildren(NUtilVector<NXMLTree*> const& elements);
    void ReadXMLElement(NXMLTree const& element);
};

// A vector's reallocation hands a node's name, keys and children over instead of copying its subtree.
template <>
struct NUtilRelocate<NDefFileNode> {
    static void Move(NDefFileNode& to, NDefFileNode& from) {
        uint8_t const dummy = to.dummy;
        to.dummy = from.dummy;
        from.dummy = dummy;
        NHashedString const name = to.name;
        to.name = from.name;
        from.name = name;
        NUtilRelocate<NUtilMap<NString, NHashedString> >::Move(to.keys, from.keys);
        NUtilRelocate<NUtilVector<NDefFileNode> >::Move(to.children, from.children);
    }
};

// The root node of one definition file, with the file forms' load and save operations. Loads clear
// the keys and children first; LoadNDD takes the root's name from the file, the others keep it.
class NDefFile : public NDefFileNode {
public:
    // The ".ndd" header: the magic and two version words, written as 1 and 2 and never tested.
    static constexpr char kNDDMagic[4] = {'.', 'n', 'd', 'd'};
    static constexpr uint16_t kNDDVersionMajor = 1;
    static constexpr uint16_t kNDDVersionMinor = 2;
    static constexpr size_t kNDDHeaderSize = 8;

    NDefFile() {}
    NDefFile(NDefFileNode const& node) : NDefFileNode(node) {}
    // Copies are deep and on the heap; the arena stays with the file that loaded it.
    NDefFile(NDefFile const& other) : NDefFileNode(other) {}
    NDefFile& operator=(NDefFile const& other) {
        NDefFileNode::operator=(other);
        return *this;
    }
    ~NDefFile() { ClearContent(); }  // the tree goes before the arena it lies in

    // Through the stream sources. False when the file is missing, or damaged (logged); either way the
    // root is then left with no keys and no children.
    bool LoadNDD(char const* path);
    // Header and root node from a buffer, as LoadNDD; label names the source in the log line (null:
    // "(in memory)"); why, when given, receives what is damaged.
    bool LoadNDDFromMemory(uint8_t const* bytes, size_t size, char const* label = nullptr, NString* why = nullptr);
    bool SaveNDD(char const* path) const;                       // replaces the file atomically; false (file untouched) on failure
    void WriteNDDToBuffer(std::vector<uint8_t>& out) const;     // appends the header and the root node

    // One child per top-level element. False, with no children, when the file is missing.
    bool LoadXML(char const* path, bool plainFile);
    void LoadXMLFromText(char const* text, int length);  // the same from text (length bytes or up to a zero byte)
    bool SaveXML(char const* path, int flags) const;      // replaces the file atomically; false (file untouched) on failure
    void WriteXML(NString& out, int flags) const;         // appends the same XML text

    // One child per section in the sections' hashed order; entries before the first header become a
    // child named "NULL". False, with no children, when the file is missing.
    bool LoadINI(char const* path, bool plainFile);
    void LoadINIFromText(char const* text, int length);

private:
    // What an ".ndd" load placed outside the heap; null until one succeeds. Only this file's own tree
    // lies in it: a vector or map never hands storage to another owner but by relocation within itself.
    std::unique_ptr<NBlockArena> arena;

    void ClearContent();  // no keys, no children, no arena; the name stays
    // Header and root node from a buffer; on damage the root keeps its name and is left empty (logged).
    bool LoadRoot(uint8_t const* bytes, size_t size, char const* label, NString* why);
};

// Visits the children of one name in child order:
//   for (NDefFileNodeIter it(node, name); it.IsValid(); it.Next()) use(it.Get());
class NDefFileNodeIter {
public:
    NHashedString name;         // the child name iterated over
    int index;                  // where the next match is sought
    NDefFileNode const* node;   // the parent

    NDefFileNodeIter(NDefFileNode const* parent, NHashedString const& childName) : name(childName), index(0), node(parent) {}

    NDefFileNode* Get() const;  // the current child, or the dummy node
    bool IsValid() const;       // the current child is a real node
    void Next();                // moves past the current child (index = child count + 1 when there is none)
};
