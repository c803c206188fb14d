#pragma once
// Writes a list of small fields into a bit string one after another, and reads them back in the same
// order. The signature names the fields (value and width); the packer holds nothing itself.

#include "NPackedBits.h"

// The fields to pack, in order. Unpack fills in the values of the widths listed here.
class NBitPackerSignature {
public:
    NBitPackerSignature();
    virtual ~NBitPackerSignature();                // frees the list

    void AddField(unsigned int value, int width);  // appends a field
    unsigned int GetValue(int index) const;        // the field's value, 0 when the index is out of range

    NUtilVector<NBitPackerField> fields;
};

class NBitPacker {
public:
    NBitPacker();
    virtual ~NBitPacker();

    // Empties out, then appends every field of the signature in list order.
    void Pack(NPackedBits& out, NBitPackerSignature const& signature);
    // Reads every field of the signature in list order from bit 0 and stores each value in its field.
    void Unpack(NPackedBits const& in, NBitPackerSignature& signature);
};
