#include "StreamUsage.h"

#include <GL/glew.h>
#include <strings.h>

#include <cstring>

namespace {

bool IsValidUsage(int usage) { return usage >= SU_POSITION && usage <= SU_BLENDWEIGHT && usage != 15; }

bool IsByteUsage(int usage) { return usage == SU_COLOR || usage == SU_BLENDINDICES; }

// The highest texture-coordinate set a technique file can name.
constexpr long kMaxTexCoordIndex = SU_TEXCOORD7 - SU_TEXCOORD0;

}  // namespace

int GetStreamUsageElementSize(int usage) {
    if (!IsValidUsage(usage)) return 0;
    return IsByteUsage(usage) ? 1 : 4;
}

unsigned int GetStreamUsageGLType(int usage) {
    if (!IsValidUsage(usage)) return GL_FLOAT;
    return IsByteUsage(usage) ? GL_UNSIGNED_BYTE : GL_FLOAT;
}

int GetStreamUsageComponentCount(int usage) {
    if (!IsValidUsage(usage)) return -1;
    switch (usage) {
    case SU_COLOR:
    case SU_BLENDINDICES:
    case SU_BLENDWEIGHT: return 4;
    case SU_POSITION:
    case SU_NORMAL:
    case SU_TANGENT:
    case SU_BINORMAL: return 3;
    default: return 2;  // texture coordinates
    }
}

bool IsStreamUsageNormalized(int usage) { return usage == SU_COLOR; }

StreamUsage StreamUsageFromSemantic(char const* text) {
    if (text == nullptr) return SU_NONE;
    struct Prefix {
        char const* word;
        StreamUsage usage;
    };
    // Tried in this order; the first whose whole word starts the text decides.
    static Prefix const kPrefixes[] = {
        {"POSITION", SU_POSITION}, {"NORMAL", SU_NORMAL},           {"COLOR", SU_COLOR},
        {"TANGENT", SU_TANGENT},   {"BINORMAL", SU_BINORMAL},       {"BLENDINDICES", SU_BLENDINDICES},
        {"BLENDWEIGHT", SU_BLENDWEIGHT},
    };
    for (Prefix const& prefix : kPrefixes) {
        if (strncasecmp(text, prefix.word, std::strlen(prefix.word)) == 0) return prefix.usage;
    }
    static char const kTexCoord[] = "TEXCOORD";
    size_t const wordLength = sizeof(kTexCoord) - 1;
    if (strncasecmp(text, kTexCoord, wordLength) != 0) return SU_NONE;
    // The digits that end the text give the set; "TEXCOORD8" and "TEXCOORD12" name sets no stream has,
    // and must not fall onto the blend streams or onto set 2.
    size_t const length = std::strlen(text);
    size_t digitsStart = length;
    while (digitsStart > wordLength && text[digitsStart - 1] >= '0' && text[digitsStart - 1] <= '9') --digitsStart;
    if (digitsStart == length) return SU_TEXCOORD0;
    long index = 0;
    for (size_t i = digitsStart; i < length; ++i) {
        index = index * 10 + (text[i] - '0');
        if (index > kMaxTexCoordIndex) return SU_NONE;
    }
    return static_cast<StreamUsage>(SU_TEXCOORD0 + index);
}
