#pragma once
// The saved state of one entity: a definition node whose children the entity's serial components write
// (one child per component, named by its serial tag), plus a list of strings. Copying a package copies
// the whole node subtree and the strings.

#include "NDefFileNode.h"
#include "NString.h"
#include "NUtilVector.h"

class NSerialDataPackage : public NDefFileNode {
public:
    NUtilVector<NString> strings;

    NSerialDataPackage();  // flag 0, named "KVPs", no keys, no children, no strings

    bool IsEmpty() const;  // no keys, no children and no strings (such packages are never written to a file)
    void Swap(NSerialDataPackage& other);  // exchanges the contents without copying the subtrees

    static NHashedString GetPackageNodeName();           // "KVPs", the name every new package's node carries
    static NSerialDataPackage const& GetEmptyPackage();  // one shared empty package: the answer for a missing one
};
