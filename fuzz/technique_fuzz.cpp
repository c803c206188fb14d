// The technique description and pass state-file readers on arbitrary text, with every value they keep
// turned into GL state values the way a drawn pass does (without GL): nothing may read past the text,
// the limits must hold and every bound attribute must name a stream.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "NGLObjectTechniquePass.h"
#include "NHashedString.h"
#include "NRenderer.h"
#include "NTechniqueParser.h"
#include "StreamUsage.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size > static_cast<size_t>(NTechniqueParser::kMaxFileBytes)) return 0;
    {
        char const* const text = reinterpret_cast<char const*>(data);
        int const length = static_cast<int>(size);

        NUtilVector<NTechniqueDescription> techniques;
        if (NTechniqueParser::ParseDescription(text, length, techniques)) {
            if (techniques.count > static_cast<uint32_t>(NTechniqueParser::kMaxTechniques)) abort();
            for (uint32_t t = 0; t < techniques.count; ++t) {
                if (techniques[t].name.length <= 0) abort();
                if (techniques[t].passes.count > static_cast<uint32_t>(NTechniqueParser::kMaxPassesPerTechnique)) abort();
            }
        } else if (techniques.count != 0) {
            abort();
        }

        NGLObjectTechniquePass pass(0);
        NTechniqueParser::FillPassTables(pass, text, length);
        for (NUtilMapIter<NHashedString, StreamUsage> it(pass.attributes); it.valid(); it.next()) {
            if (it.node->key < SU_POSITION || it.node->key > SU_BLENDWEIGHT) abort();
        }
        for (NUtilMapIter<NHashedString, NHashedString> it(pass.renderStates); it.valid(); it.next()) {
            NTechniqueParser::GetCompareFunc(it.node->value);
            NTechniqueParser::GetBlendFactor(it.node->value);
            NTechniqueParser::GetCullChoice(it.node->value);
            float const reference = NTechniqueParser::GetAlphaReference(it.node->value.GetString());
            if (!(reference >= 0.0f && reference <= 1.0f)) abort();
        }
        typedef NUtilMap<NHashedString, NHashedString> Sampler;
        for (NUtilMapIter<Sampler, NHashedString> s(pass.samplers); s.valid(); s.next()) {
            for (NUtilMapIter<NHashedString, NHashedString> it(s.node->value); it.valid(); it.next()) {
                float rgba[4];
                NTechniqueParser::GetBorderColor(it.node->value.GetString(), rgba);
                for (float c : rgba) {
                    if (!(c >= 0.0f && c <= 1.0f)) abort();
                }
                NTechniqueParser::GetMinFilter(it.node->value, it.node->value, true);
            }
        }

        // The whole input as one semantic or colour text (up to its first zero byte).
        std::string const asText(text, size);
        StreamUsage const usage = StreamUsageFromSemantic(asText.c_str());
        if (usage != SU_NONE && (usage < SU_POSITION || usage > SU_BLENDWEIGHT)) abort();
        float rgba[4];
        NTechniqueParser::GetBorderColor(asText.c_str(), rgba);
    }
    // The collected values name hashed strings of the table that goes next.
    RenderStateValueSets.clear();
    NHashedStringTable::DestroyInstance();
    return 0;
}
