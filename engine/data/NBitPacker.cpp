/*
 * Copies a signature's fields to and from a bit string in list order, so Unpack needs the same
 * widths in the same order as Pack used.
 */
#include "NBitPacker.h"

NBitPackerSignature::NBitPackerSignature()
{
}

NBitPackerSignature::~NBitPackerSignature()
{
    fields.free();
}

void NBitPackerSignature::AddField(unsigned int value, int width)
{
    fields.push(NBitPackerField(value, width));
}

unsigned int NBitPackerSignature::GetValue(int index) const
{
    if (index < 0 || static_cast<uint32_t>(index) >= fields.count)
        return 0;
    return fields[static_cast<uint32_t>(index)].value;
}

NBitPacker::NBitPacker()
{
}

NBitPacker::~NBitPacker()
{
}

void NBitPacker::Pack(NPackedBits& out, NBitPackerSignature const& signature)
{
    out.Clear();
    for (uint32_t i = 0; i < signature.fields.count; ++i)
        out.AppendField(signature.fields[i]);
}

void NBitPacker::Unpack(NPackedBits const& in, NBitPackerSignature& signature)
{
    // One position runs through all the reads; bit 0 matches Pack, which clears out before
    // appending.
    int position = 0;
    for (uint32_t i = 0; i < signature.fields.count; ++i)
        in.ReadField(signature.fields[i], position);
}
