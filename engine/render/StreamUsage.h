#pragma once
// The semantic of a vertex stream, shared by technique files, vertex streams and mesh files. Each stream
// holds one attribute; COLOR and BLENDINDICES are four unsigned bytes, the others floats.

enum StreamUsage : int {
    SU_POSITION = 0,
    SU_NORMAL = 1,
    SU_TANGENT = 2,
    SU_BINORMAL = 3,
    SU_COLOR = 4,
    SU_TEXCOORD0 = 5,  // TEXCOORDn is SU_TEXCOORD0 + n, n from 0 to 7
    SU_TEXCOORD7 = 12,
    SU_BLENDINDICES = 13,
    SU_BLENDWEIGHT = 14,
    // 15 is not used.
    SU_NONE = 16,
};
