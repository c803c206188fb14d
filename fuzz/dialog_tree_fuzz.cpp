// Dialog trees from arbitrary definitions, walked as a player would walk them: the text before a line
// "----" is the speaking entity's definition (its "DialogProvider" block with "Format" and "Tree"
// children, in the XML form that reads into the same trees as the binary form); each byte after it is a
// press (move, confirm, back, or a choice handed straight to the provider). Damaged trees must be refused,
// loops of templates and callbacks must end, and no text, format or markup may crash the substitution,
// the walk or the dialog box.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzEngine.h"
#include "NBaseGameInternal.h"
#include "NDefMgr.h"
#include "NDialogBackdrop.h"
#include "NDialogConsumerComponent.h"
#include "NDialogHooks.h"
#include "NDialogProviderComponent.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NFont.h"

namespace {

// Presses after the definition read at most: each may walk the whole tree.
constexpr size_t kMaxPresses = 96;
// Frames run between presses, of this many seconds each.
constexpr int kFramesPerPress = 3;
constexpr float kFrameTime = 0.05f;

NDialogBackdrop* gBackdrop = nullptr;
NFont* gFont = nullptr;

NEntity* Backdrop(NHashedString name) { return name == NHashedString("Dialog Backdrop") ? gBackdrop : nullptr; }

// "Echo" builds, each time it is called, a collection of the callback node's own children: input can make
// callbacks return anything the parser makes, nested trees included.
BaseNode* Echo(NDialogProviderComponent* provider, NHandle, NDefFileNode const& node, BaseNode* parent) {
    NDefFileNode collection = node;
    collection.name = NHashedString("Collection");
    return NDialogProviderComponent::ParseTreeNode(provider, collection, parent);
}

void Install(NHashedString fileName, std::string const& xml) {
    NDefMgr* const defs = NDefMgr::GetInstance();
    defs->existenceCache.insert(true, fileName);
    NDefFile file;
    file.LoadXMLFromText(xml.c_str(), static_cast<int>(xml.size()));
    defs->files.insert(file, fileName);
}

void RunFrames(NDialogConsumerComponent* consumer) {
    for (int i = 0; i < kFramesPerPress; ++i) {
        consumer->UpdateReveal();
        consumer->UpdateDialogBox();
        gFont->queue.setSize(0);
        gFont->used = 0;
    }
}

void Press(uint8_t press, NDialogProviderComponent* provider, NDialogConsumerComponent* consumer) {
    switch (press % 6) {
        case 0: consumer->MoveSelection(press / 6 % 2 == 0 ? 1 : -1); break;
        case 1:
            if (consumer->CanAdvance()) consumer->Advance(true);
            break;
        case 2:
            if (consumer->CanCancel()) consumer->Cancel();
            break;
        case 3: consumer->Advance(press / 6 % 2 == 0); break;
        case 4: {
            // A choice the consumer would never make: any index, remembered or not.
            bool resumed = false;
            StackedTemplate restored;
            provider->AdvanceDialog(static_cast<int>(press / 6) - 2, (press & 1) != 0, resumed, restored, (press & 2) != 0, (press & 4) != 0);
            break;
        }
        default: consumer->StartConversation(provider); break;
    }
    RunFrames(consumer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool installed = false;
    static NFont font;
    FuzzEngine::SetUp();
    if (!installed) {
        NBaseGameInternal::InstallDialogHooks();
        // A font of no glyphs whose lines are 8 pixels: the box measures lines, pages and options.
        uint8_t table[4 + NFont::kMetricsBytes] = {};
        table[4] = 8;
        font.LoadFontDataFromBytes(table, sizeof(table), "fuzz.uv");
        gFont = &font;
        installed = true;
    }
    NDialogHooks hooks = NDialogHooks::Get();
    hooks.getInGameFont = []() { return gFont; };
    hooks.getFrameTime = []() { return kFrameTime; };
    NDialogHooks::Install(hooks);
    NEntityFactory::GameHooks game = {};
    game.findNamedEntity = &Backdrop;
    NEntityFactory::SetGameHooks(game);
    gBackdrop = NEntityFactory::BuildEntity<NDialogBackdrop>(NUtilVector<NHashedString>(), NHandle(), kNoGUID);
    if (gBackdrop != nullptr) gBackdrop->CreatePanels(NHashedString("HUD Backdrop Group"));

    std::string const text(reinterpret_cast<char const*>(data), size);
    size_t const split = text.find("\n----\n");
    std::string const presses = split != std::string::npos ? text.substr(split + 6) : std::string();
    Install(NHashedString("fuzz_speaker.ndd"), text.substr(0, split));
    Install(NHashedString("fuzz_listener.ndd"), "<DialogConsumer/><Data/>");
    NEntity* const speaker = NEntityFactory::BuildEntity<NEntity>(NHashedString("fuzz_speaker.ndd"), NHandle(), kNoGUID);
    NEntity* const listener = NEntityFactory::BuildEntity<NEntity>(NHashedString("fuzz_listener.ndd"), NHandle(), kNoGUID);
    NDialogProviderComponent* const provider = speaker != nullptr ? speaker->GetComponent<NDialogProviderComponent>() : nullptr;
    NDialogConsumerComponent* const consumer = listener != nullptr ? listener->GetComponent<NDialogConsumerComponent>() : nullptr;
    if (provider != nullptr && consumer != nullptr) {
        NDialogProviderComponent::Callback& echo = provider->callbacks[NHashedString("Echo")];
        echo.functions.setSize(0);
        echo.functions.push(&Echo);
        provider->consumer = consumer->GetHandle();
        provider->StartDialog();
        consumer->StartConversation(provider);
        RunFrames(consumer);
        for (size_t i = 0; i < presses.size() && i < kMaxPresses; ++i) Press(static_cast<uint8_t>(presses[i]), provider, consumer);
        consumer->FinishConversation();
    }
    FuzzEngine::EndInput();
    gBackdrop = nullptr;
    NEntityFactory::SetGameHooks(NEntityFactory::GameHooks{});
    return 0;
}
