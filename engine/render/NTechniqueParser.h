#pragma once
// What the OpenGL back end reads from a shader's technique files, apart from GL: the technique
// description ("<base>_GLSL.xml": top-level technique elements with pass children) and a pass's state
// file ("_State.ini": vertex attributes, uniforms, render states and sampler sections), and the GL values
// that render-state and sampler-state texts stand for. The renderer loads the files and makes the GL calls;
// everything here works on text only, so it can be checked and fuzzed without a context.

#include "NHashedString.h"
#include "NString.h"
#include "NUtilVector.h"

class NGLObjectTechniquePass;

// One technique of a description: its name and its pass names, both in document order.
struct NTechniqueDescription {
    NString name;
    NUtilVector<NString> passes;
};

class NTechniqueParser {
public:
    // A description or pass file larger than this is refused: the engine's own are a few kilobytes.
    static constexpr int kMaxFileBytes = 1 << 20;
    // More techniques or passes than this mark a damaged description (each pass costs three file reads and
    // a program link).
    static constexpr int kMaxTechniques = 64;
    static constexpr int kMaxPassesPerTechnique = 16;

    // What a CullMode text asks for.
    enum CullChoice { kCullNone = 0, kCullClockwise = 1, kCullCounterClockwise = 2, kCullUnknown = -1 };

    // Appends the techniques of the description text (length bytes or up to its first zero byte): every
    // top-level "technique" element with a non-empty "name" (the last one when repeated), with its direct
    // "pass" children that have one. Element and attribute names ignore letter case. False, with nothing
    // appended, when the text holds more techniques or passes than the limits allow.
    static bool ParseDescription(char const* text, int length, NUtilVector<NTechniqueDescription>& out);

    // Empties and fills the pass's state contents and its attribute, render-state and sampler tables from
    // the state text; every render-state key and value read is added to RenderStateValueSets.
    static void FillPassTables(NGLObjectTechniquePass& pass, char const* text, int length);

    // Render-state values (letter case ignored).
    static bool IsTrue(NHashedString const& value);                   // "True"
    static unsigned int GetCompareFunc(NHashedString const& value);   // GL_ALWAYS for unknown values
    static unsigned int GetBlendFactor(NHashedString const& value);   // GL_ONE for unknown values
    static unsigned int GetPolygonMode(NHashedString const& value);   // GL_FILL for unknown values
    static CullChoice GetCullChoice(NHashedString const& value);
    static float GetAlphaReference(char const* text);                 // the decimal value / 255, clamped to 0..1; 0 for null

    // Sampler values (letter case kept).
    static int GetAddressMode(NHashedString const& value);  // GL_REPEAT for unknown values
    static int GetFilter(NHashedString const& value);       // GL_LINEAR, GL_NEAREST, 0 for "None"; GL_LINEAR for unknown values
    // The minification filter for a MinFilter and MipFilter pair: with mip levels the mipmapped filter of
    // the pair, without them MinFilter's own filter.
    static int GetMinFilter(NHashedString const& minFilter, NHashedString const& mipFilter, bool hasMipLevels);
    // "0xAARRGGBB" as red, green, blue, alpha from 0 to 1, read by position (the first two characters are
    // not looked at). A character that is not a hexadecimal digit, or lies past the end of a short text,
    // counts as -1; each component is clamped to 0..1. Null gives transparent black.
    static void GetBorderColor(char const* text, float rgba[4]);
};
