/*
 * Turns the text of technique files into tables and GL constants. ParseDescription reads the XML
 * that names the techniques and their passes, and FillPassTables sorts the sections of one pass's
 * state text into attributes, render states and samplers. Those tables keep values as text; the
 * remaining functions translate such texts one at a time, and a text they do not know yields a
 * fixed default instead of an error.
 */
#include "NTechniqueParser.h"

#include <GL/glew.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "NGLObjectTechniquePass.h"
#include "NRenderer.h"
#include "NXMLFile.h"

namespace {

struct NamedValue {
    char const* name;
    int value;
};

// The value paired with the text, or fallback. caseSensitive: texts compare byte for byte.
int LookUp(NHashedString const& name, NamedValue const* table, size_t count, bool caseSensitive, int fallback) {
    // The table is searched in order and the first match wins. A null text gets the same fallback
    // as an unknown one.
    char const* const text = name.GetString();
    if (text == nullptr) return fallback;
    for (size_t i = 0; i < count; ++i) {
        int const cmp = caseSensitive ? std::strcmp(text, table[i].name) : strcasecmp(text, table[i].name);
        if (cmp == 0) return table[i].value;
    }
    return fallback;
}

bool SameNoCase(NString const& a, char const* b) { return a.text != nullptr && strcasecmp(a.text, b) == 0; }

// The value of the element's last "name" attribute (letter case ignored), or empty.
NString GetNameAttribute(NXMLTree const& element) {
    NString name;
    for (uint32_t i = 0; i < element.attributes.count; ++i) {
        NXMLAttribute const* const attribute = element.attributes[i];
        if (attribute != nullptr && SameNoCase(attribute->name, "name")) name = attribute->value;
    }
    return name;
}

// Returns 0 to 15, or -1 for any other character; 'b' and 'B' both give 11.
int TechniqueHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace

// Results gather in a local list and reach the caller's only at the end, so a text that exceeds a
// limit returns false and leaves out untouched. Only top-level technique elements count, and
// techniques or passes without a name are skipped. A text with no technique at all still returns
// true.
bool NTechniqueParser::ParseDescription(char const* text, int length, NUtilVector<NTechniqueDescription>& out) {
    NUtilVector<NXMLTree*> elements;
    NXMLFile::ParseXMLElements(elements, text, length, nullptr);
    NUtilVector<NTechniqueDescription> found;
    bool withinLimits = true;
    for (uint32_t i = 0; i < elements.count && withinLimits; ++i) {
        NXMLTree const* const element = elements[i];
        if (element == nullptr || !SameNoCase(element->name, "technique")) continue;
        NString const name = GetNameAttribute(*element);
        if (name.text == nullptr || name.text[0] == '\0') continue;
        // Checked before adding, so exactly kMaxTechniques named techniques are accepted and one
        // more refuses the whole text.
        if (found.count >= static_cast<uint32_t>(kMaxTechniques)) {
            withinLimits = false;
            break;
        }
        NTechniqueDescription technique;
        technique.name = name;
        for (uint32_t c = 0; c < element->children.count; ++c) {
            NXMLTree const* const child = element->children[c];
            if (child == nullptr || !SameNoCase(child->name, "pass")) continue;
            NString const passName = GetNameAttribute(*child);
            if (passName.text == nullptr || passName.text[0] == '\0') continue;
            // The break leaves only the loop over passes. The cut-off technique is still pushed
            // below, but the outer loop then stops and the whole local list is discarded.
            if (technique.passes.count >= static_cast<uint32_t>(kMaxPassesPerTechnique)) {
                withinLimits = false;
                break;
            }
            technique.passes.push(passName);
        }
        found.push(technique);
    }
    // The parsed elements belong to this function and are deleted before the limit is judged, so
    // both outcomes free them.
    for (uint32_t i = 0; i < elements.count; ++i) delete elements[i];
    elements.free();
    if (!withinLimits) return false;
    for (uint32_t i = 0; i < found.count; ++i) out.push(found[i]);
    return true;
}

// The three tables are emptied first, so filling a pass again leaves nothing of its former text.
// The parsed text itself stays in stateFile, where the uniforms section remains available for
// later.
void NTechniqueParser::FillPassTables(NGLObjectTechniquePass& pass, char const* text, int length) {
    pass.stateFile.LoadFromMemory(text, length, true, true);
    pass.attributes.clear();
    pass.renderStates.clear();
    pass.samplers.clear();
    NHashedString const attributesSection("Attributes", true);
    NHashedString const uniformsSection("Uniforms", true);
    NHashedString const renderStatesSection("RenderStates", true);
    typedef NUtilMap<NString, NHashedString> Section;
    for (NUtilMapIter<Section, NHashedString> s(pass.stateFile.sections); s.valid(); s.next()) {
        NHashedString const sectionName = s.node->key;
        Section const& entries = s.node->value;
        if (sectionName == uniformsSection) continue;  // shader parameters: read when the parameters are built
        // Lines before the first header belong to no sampler.
        if (sectionName == gNullHashedString) continue;
        if (sectionName == attributesSection) {
            // In key order, so of two attributes with one usage the later key wins.
            for (NUtilMapIter<NString, NHashedString> e(entries); e.valid(); e.next()) {
                // An attribute whose semantic is not recognised is left out of the table.
                StreamUsage const usage = StreamUsageFromSemantic(e.node->value.text);
                if (usage != SU_NONE) pass.attributes.insert(e.node->key, usage);
            }
        } else if (sectionName == renderStatesSection) {
            for (NUtilMapIter<NString, NHashedString> e(entries); e.valid(); e.next()) {
                NHashedString const value(e.node->value.text, false);
                pass.renderStates.insert(value, e.node->key);
                // Besides the pass's own table, the value joins a set kept per render state, which
                // gathers the different values that state has been given.
                RenderStateValueSets[e.node->key].insert(value);
            }
        } else {
            // Any section name not handled above is taken as the name of a sampler, so a misspelt
            // header such as RenderState would end up here as one.
            NUtilMap<NHashedString, NHashedString>& sampler = pass.samplers[sectionName];
            for (NUtilMapIter<NString, NHashedString> e(entries); e.valid(); e.next()) {
                sampler.insert(NHashedString(e.node->value.text, true), e.node->key);
            }
        }
    }
}

// Letter case is ignored, but no other spelling counts: "1", "yes" and a null text are all false.
bool NTechniqueParser::IsTrue(NHashedString const& value) {
    char const* const text = value.GetString();
    return text != nullptr && strcasecmp(text, "True") == 0;
}

// Letter case is ignored. An unknown text gives GL_ALWAYS, a comparison that every value passes.
unsigned int NTechniqueParser::GetCompareFunc(NHashedString const& value) {
    static NamedValue const kTable[] = {
        {"Always", GL_ALWAYS}, {"Never", GL_NEVER},         {"Less", GL_LESS},       {"LessEqual", GL_LEQUAL},
        {"Equal", GL_EQUAL},   {"GreaterEqual", GL_GEQUAL}, {"Greater", GL_GREATER}, {"NotEqual", GL_NOTEQUAL},
    };
    return static_cast<unsigned int>(LookUp(value, kTable, sizeof(kTable) / sizeof(kTable[0]), false, GL_ALWAYS));
}

// An unknown text gives GL_ONE, which leaves the colour it multiplies unchanged.
unsigned int NTechniqueParser::GetBlendFactor(NHashedString const& value) {
    static NamedValue const kTable[] = {
        {"Zero", GL_ZERO},
        {"One", GL_ONE},
        {"SrcColor", GL_SRC_COLOR},
        {"InvSrcColor", GL_ONE_MINUS_SRC_COLOR},
        {"SrcAlpha", GL_SRC_ALPHA},
        {"InvSrcAlpha", GL_ONE_MINUS_SRC_ALPHA},
        {"DestAlpha", GL_DST_ALPHA},
        {"InvDestAlpha", GL_ONE_MINUS_DST_ALPHA},
        {"DestColor", GL_DST_COLOR},
        {"InvDestColor", GL_ONE_MINUS_DST_COLOR},
        {"SrcAlphaSat", GL_SRC_ALPHA_SATURATE},
    };
    return static_cast<unsigned int>(LookUp(value, kTable, sizeof(kTable) / sizeof(kTable[0]), false, GL_ONE));
}

unsigned int NTechniqueParser::GetPolygonMode(NHashedString const& value) {
    static NamedValue const kTable[] = {{"Solid", GL_FILL}, {"Wireframe", GL_LINE}, {"Point", GL_POINT}};
    return static_cast<unsigned int>(LookUp(value, kTable, sizeof(kTable) / sizeof(kTable[0]), false, GL_FILL));
}

// Unlike its neighbours, this has a separate result for unknown texts, so the caller can tell them
// from an explicit "None".
NTechniqueParser::CullChoice NTechniqueParser::GetCullChoice(NHashedString const& value) {
    static NamedValue const kTable[] = {{"None", kCullNone}, {"CW", kCullClockwise}, {"CCW", kCullCounterClockwise}};
    return static_cast<CullChoice>(LookUp(value, kTable, sizeof(kTable) / sizeof(kTable[0]), false, kCullUnknown));
}

// Maps the decimal range 0 to 255 onto 0 to 1: "128" gives about 0.502, while "300" is clamped to
// 1 and "-5" to 0.
float NTechniqueParser::GetAlphaReference(char const* text) {
    if (text == nullptr) return 0.0f;
    long const value = std::strtol(text, nullptr, 10);  // garbage reads as 0; overflow saturates
    return Clamp01(static_cast<float>(value) / 255.0f);
}

// Here letter case matters: "Clamp" gives GL_CLAMP_TO_EDGE, but "clamp" is unknown and gives
// GL_REPEAT.
int NTechniqueParser::GetAddressMode(NHashedString const& value) {
    static NamedValue const kTable[] = {
        {"Wrap", GL_REPEAT},           {"Clamp", GL_CLAMP_TO_EDGE},           {"Border", GL_CLAMP_TO_BORDER},
        {"Mirror", GL_MIRRORED_REPEAT}, {"MirrorOnce", GL_MIRROR_CLAMP_EXT},
    };
    return LookUp(value, kTable, sizeof(kTable) / sizeof(kTable[0]), true, GL_REPEAT);
}

// Case matters here too. "None" yields 0, distinct from an unknown text, which yields GL_LINEAR.
int NTechniqueParser::GetFilter(NHashedString const& value) {
    static NamedValue const kTable[] = {{"Linear", GL_LINEAR}, {"Point", GL_NEAREST}, {"None", 0}};
    return LookUp(value, kTable, sizeof(kTable) / sizeof(kTable[0]), true, GL_LINEAR);
}

// GL joins the minifying and mipmap filters in one constant, so both texts are needed once there
// are mip levels. Without them the mip filter is ignored.
int NTechniqueParser::GetMinFilter(NHashedString const& minFilter, NHashedString const& mipFilter, bool hasMipLevels) {
    if (!hasMipLevels) return GetFilter(minFilter);
    // The pair is matched on its texts: an unknown text makes an unknown pair, not a linear one.
    static NamedValue const kNames[] = {{"Linear", 1}, {"Point", 2}, {"None", 3}};
    size_t const count = sizeof(kNames) / sizeof(kNames[0]);
    // Each text becomes a small number, with 0 for unknown; no pair below contains 0. "Point" with
    // "Linear" becomes 2 and 1, which selects GL_NEAREST_MIPMAP_LINEAR.
    int const minName = LookUp(minFilter, kNames, count, true, 0);
    int const mipName = LookUp(mipFilter, kNames, count, true, 0);
    struct Pair {
        int minName, mipName, filter;
    };
    static Pair const kPairs[] = {
        {1, 3, GL_LINEAR},
        {2, 3, GL_NEAREST},
        {1, 1, GL_LINEAR_MIPMAP_LINEAR},
        {1, 2, GL_LINEAR_MIPMAP_NEAREST},
        {2, 1, GL_NEAREST_MIPMAP_LINEAR},
        {2, 2, GL_NEAREST_MIPMAP_NEAREST},
    };
    for (Pair const& pair : kPairs) {
        if (pair.minName == minName && pair.mipName == mipName) return pair.filter;
    }
    // Reached when either text is unknown, or when the minifying filter is "None". "Point" with an
    // unknown mip filter thus becomes fully linear.
    return GL_LINEAR_MIPMAP_LINEAR;
}

// Reads eight hex digits after a two-character prefix, which is skipped without being checked.
// "0x80FF0000" has alpha 80, red FF, green 00 and blue 00, and gives rgba 1, 0, 0 and about 0.502.
void NTechniqueParser::GetBorderColor(char const* text, float rgba[4]) {
    int digits[8];
    bool ended = text == nullptr;
    for (int i = 0; i < 10; ++i) {
        // Never read past the terminator of a short text.
        if (!ended && text[i] == '\0') ended = true;
        // Once the end is seen, the flag stays set and the text is no longer indexed; the
        // remaining digits become -1. A null text starts in that state.
        if (i >= 2) digits[i - 2] = ended ? -1 : TechniqueHexDigit(text[i]);
    }
    float component[4];
    // A pair with a bad first digit comes to at most -16 + 15 = -1 and is clamped to 0, so a null
    // text gives four zeros. A bad second digit only takes one off: F followed by the end gives
    // 239 / 255.
    for (int c = 0; c < 4; ++c) component[c] = Clamp01(static_cast<float>(digits[2 * c] * 16 + digits[2 * c + 1]) / 255.0f);
    rgba[0] = component[1];  // the text is alpha, red, green, blue
    rgba[1] = component[2];
    rgba[2] = component[3];
    rgba[3] = component[0];
}
