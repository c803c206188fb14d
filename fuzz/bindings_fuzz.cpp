// "ControlBindings.bnd" lives in the user's folder and may hold anything. The reader takes a file
// whole or not at all; what it accepts must apply to a configuration without harm, and the file the
// configuration then writes must read back to the same bindings and bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "NControlBindingsFile.h"
#include "NControlConfig.h"
#include "NControlGroup.h"
#include "NInputHandler.h"
#include "NInputTranslator.h"
#include "NNamedControl.h"
#include "NUtilVector.h"

namespace {

// Two groups as a game has them, with a rule joining two controls of the first.
NControlConfig* FreshConfiguration() {
    NControlConfig::DestroyInstance();
    NInputTranslator::DestroyInstance();
    NControlConfig* const config = NControlConfig::GetInstance();
    config->AddControlGroup("Gameplay", true, true, false, false);
    config->AddNamedControl("Gameplay", "Jump", false);
    config->AddNamedControl("Gameplay", "Enter", false);
    config->AddNamedControl("Gameplay", "Bomb", false);
    config->AddControlGroup("Menus", false, false, true, false);
    config->AddNamedControl("Menus", "Accept", false);
    NUtilVector<NHashedString> joined;
    joined.push("Jump");
    joined.push("Enter");
    config->AddMutualInputRule("Gameplay", joined);
    return config;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    NControlBindingsFile file;
    NString why;
    if (!file.Parse(data, size, &why)) {
        if (why.length <= 0) std::abort();  // a refusal always says why
        return 0;
    }

    NControlConfig* const config = FreshConfiguration();
    file.Apply(*config, *NInputTranslator::GetInstance());
    // Every control's effective list matches its defined list after the rebuilds.
    for (uint32_t g = 0; g < config->groups.count; ++g) {
        NControlGroup const* group = config->groups[g];
        for (uint32_t c = 0; c < group->controls.count; ++c) {
            if (group->controls[c]->effectiveInputs.count != group->controls[c]->definedInputs.count) std::abort();
        }
    }
    config->Update(NControlConfig::kPassPerFrame, 1.0f / 60.0f, 1.0f);
    config->Update(NControlConfig::kPassFixedStep, 1.0f / 60.0f, 1.0f);

    // What the configuration writes reads back, and writes the same bytes again.
    std::vector<uint8_t> const written = NControlBindingsFile::Build(*config, NInputTranslator::GetInstance()->devices);
    NControlBindingsFile again;
    if (!again.Parse(written.data(), written.size(), &why)) std::abort();
    NControlConfig* const second = FreshConfiguration();
    again.Apply(*second, *NInputTranslator::GetInstance());
    std::vector<uint8_t> const rewritten = NControlBindingsFile::Build(*second, NInputTranslator::GetInstance()->devices);
    if (rewritten != written) std::abort();

    NControlConfig::DestroyInstance();
    NInputTranslator::DestroyInstance();
    NInputHandler::DestroyInstance();
    return 0;
}
