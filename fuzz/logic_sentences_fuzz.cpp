// Random logic sentences against a small world: each line of the input is run as an action and asked as
// a condition, with self and other drawn from four entities (one of them bare, one destroyed midway) and
// the null handle, then the deferred queue is drained. Every command and condition reads its words only
// while the sentence has them, and no word, token or value may crash, hang or read out of bounds.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzEngine.h"
#include "NBuiltInCommands.h"
#include "NDefFileNode.h"
#include "NDefMgr.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NLogicCore.h"
#include "NSerialResource.h"
#include "NString.h"
#include "NSubroutineMgr.h"

namespace {

// Every component a command acts on, with data, timers and script functions the sentences can name.
char const* const kFull =
    "<Data><Datum Name=\"coins\" Type=\"int\" Value=\"5\"/><Datum Name=\"speed\" Type=\"float\" Value=\"2.5\"/>"
    "<Datum Name=\"flag\" Type=\"bool\" Value=\"true\"/><Datum Name=\"label\" Type=\"string\" Value=\"x\"/></Data>"
    "<Health MaxHealth=\"3\"/><AI/><Anim/><Frob/><Spawn/><Respawn/><Checkpoint/><Pickup/><Shadow/><Basing/><Attachment/>"
    "<Facing Facing=\"right\"/><Spatial/><Physics/><Delete/><Renderable/><Collision/><Allegiance Name=\"Enemy\"/><Handler/>"
    "<Timer><Timer Name=\"Fuse\" Duration=\"2\"/></Timer><Collect Role=\"collectable\"/><DialogProvider/><DialogConsumer/>"
    "<Tag><Tag Name=\"Crate\"/><Event Name=\"OnCollected\"><Action Text=\"add Self coins 1\"/></Event></Tag>"
    "<Script><Function Name=\"Hit\"><Action Text=\"add Self coins 1\"/><Action Text=\"inc Other coins 1\" Defer=\"true\"/></Function>"
    "<Function Name=\"Loop\"><Action Text=\"run Self Loop\"/></Function></Script>";

void Define(char const* name, char const* xml) {
    NDefMgr* const defs = NDefMgr::GetInstance();
    NHashedString const fileName(name);
    defs->existenceCache.insert(true, fileName);
    NDefFile file;
    file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
    defs->files.insert(file, fileName);
}

NEntity* Build(char const* name) {
    NUtilVector<NHashedString> definitions;
    definitions.push(NHashedString(name));
    return NEntityFactory::BuildEntity(definitions, NHashedString("NEntity"), NHandle(), kNoGUID);
}

NHandle gPlayer;
NHandle Player() { return gPlayer; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool defined = false;
    if (!defined) {
        FuzzEngine::SetUp();
        NLogicCore::GameHooks hooks = {};
        hooks.getPlayerEntity = &Player;
        NLogicCore::SetGameHooks(hooks);
        // The definitions are the same for every input: read once and kept.
        Define("full.ndd", kFull);
        Define("bare.ndd", "<Name Name=\"Bare\"/>");
        defined = true;
    }
    FuzzEngine::BeginDigest();
    NEntity* const a = Build("full.ndd");
    NEntity* const b = Build("full.ndd");
    NEntity* const bare = Build("bare.ndd");
    NEntity* const doomed = Build("full.ndd");
    gPlayer = b != nullptr ? b->GetHandle() : NHandle();
    NHandle const parties[] = {a != nullptr ? a->GetHandle() : NHandle(), b != nullptr ? b->GetHandle() : NHandle(),
                               bare != nullptr ? bare->GetHandle() : NHandle(), doomed != nullptr ? doomed->GetHandle() : NHandle(), NHandle()};
    constexpr size_t kParties = sizeof(parties) / sizeof(parties[0]);

    // A sentence is a line; the first byte of a line (when it is a digit) picks self and other.
    std::string const text(reinterpret_cast<char const*>(data), size);
    size_t start = 0;
    int line = 0;
    while (start <= text.size() && line < 256) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string sentence = text.substr(start, end - start);
        size_t pick = static_cast<size_t>(line);
        if (!sentence.empty() && sentence[0] >= '0' && sentence[0] <= '9') {
            pick = static_cast<size_t>(sentence[0] - '0');
            sentence.erase(0, 1);
        }
        NHandle const self = parties[pick % kParties];
        NHandle const other = parties[(pick / kParties + 1) % kParties];
        // The sentence's bytes by their count: a stray 0x7F or a zero byte in them is text like any other.
        NString const words = NString::FromBytes(sentence.data(), static_cast<int>(sentence.size()));
        NLogicCore::ExecuteAction(words, self, other);
        FuzzEngine::Mix(NLogicCore::EvaluateConditionText(words, self, other));
        NLogicCore::QueueAction(words, other, self);
        if (line == 3) NEntityFactory::DestroyEntity(Cast<NEntity>(parties[3].GetObject()));
        start = end + 1;
        ++line;
    }
    NLogicCore::ExecuteDeferredActions();
    // What the sentences left, told to the corpus replay with the conditions' answers.
    FuzzEngine::Mix(NEntityFactory::GetLiveEntityCount());
    gPlayer = NHandle();
    FuzzEngine::EndInput(true);
    return 0;
}
