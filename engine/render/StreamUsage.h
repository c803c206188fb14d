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

// Per usage 0-14 what GL is given for a stream of it; values above 14 (and below 0) give 0 bytes, GL_FLOAT,
// -1 components and not normalised. The component count actually passed to GL comes from the stream's stride.
int GetStreamUsageElementSize(int usage);          // bytes per component: 1 for COLOR and BLENDINDICES, else 4
unsigned int GetStreamUsageGLType(int usage);      // GL_UNSIGNED_BYTE for COLOR and BLENDINDICES, else GL_FLOAT
int GetStreamUsageComponentCount(int usage);       // components of a stream packed alone
bool IsStreamUsageNormalized(int usage);           // COLOR only

// The usage named by a state file's semantic text, matched by prefix without regard to letter case
// ("COLOR0" is COLOR). TEXCOORD takes the number after the word (none, or a last character that is not a
// digit, is 0); a number above 7 names no stream. Text that matches nothing, and null, give SU_NONE.
StreamUsage StreamUsageFromSemantic(char const* text);
