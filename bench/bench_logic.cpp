// 10,000 logic sentences of a realistic mix, each parsed and run through the logic core as definition
// events run them: data-variable arithmetic, comparisons and engine conditions, health, timers,
// animation and AI commands, on entities named by "Self", "Other", "Player" and a tag. Beside it, the
// same changes made by direct calls on the components (no words, no look-ups), the floor of what a
// sentence costs. Items per second are sentences per second; divide for the time per sentence.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "InstallEngineComponents.h"
#include "EngineConditionHandler.h"
#include "NAIComponent.h"
#include "NAnimComponent.h"
#include "NBuiltInCommands.h"
#include "NDataComponent.h"
#include "NDefFileNode.h"
#include "NDefMgr.h"
#include "NEntityFactory.h"
#include "NFacingComponent.h"
#include "NHealthComponent.h"
#include "NLogicCore.h"
#include "NTagComponent.h"
#include "NTimerComponent.h"

namespace {

// A multiple of the 16 sentences in the mix, so each of them runs exactly 625 times per iteration.
constexpr int kSentences = 10000;

// The mix: what an entity's events say most often, conditions about as often as actions.
char const* const kMix[] = {
    "add Self coins 1",          "coins ge 10",            "set Self flag True",     "inc Player score 5",
    "health gt 0",               "heal Self 1",            "timer Self restart Fuse", "anim Self play Walk",
    "hastag Other Crate",        "ai Self walk forward 40", "sub Other coins 1",      "data speed lt 3.5",
    "flag eq True",              "max Self score coins",   "foundtarget Crate",      "anim Self stopallandplay Idle",
};
// The position of a sentence in kMix is also its case number in BM_ReferenceDirectCalls, so
// reordering or adding sentences means changing that switch as well.
constexpr int kMixSize = sizeof(kMix) / sizeof(kMix[0]);

// Holds everything the sentences name: the four data variables they change or compare, a separate
// "health" variable, the Fuse timer and the Crate tag. Self, Other and Player are all built from
// it, so each has the same components.
char const* const kDefinition =
    "<Data><Datum Name=\"coins\" Type=\"int\" Value=\"5\"/><Datum Name=\"score\" Type=\"int\" Value=\"0\"/>"
    "<Datum Name=\"flag\" Type=\"bool\" Value=\"false\"/><Datum Name=\"speed\" Type=\"float\" Value=\"2.5\"/>"
    "<Datum Name=\"health\" Type=\"int\" Value=\"3\"/></Data>"
    "<Health Max=\"3\" Default=\"3\"/><AI/><Anim/><Facing Facing=\"right\"/><Timer><Timer Name=\"Fuse\" Duration=\"2\"/></Timer>"
    "<Tag><Tag Name=\"Crate\"/></Tag>";

// The player hook is a plain function pointer and can carry no state, so the handle lives here.
// World installs the hook before the player exists; that works because Player() reads the variable
// when it is called.
NHandle gPlayer;
NHandle Player() { return gPlayer; }

// The three entities and the prepared sentences. sentences and isCondition run in parallel: entry
// i of one belongs to entry i of the other.
struct World {
    NEntity* self = nullptr;
    NEntity* other = nullptr;
    NEntity* player = nullptr;
    std::vector<NString> sentences;
    std::vector<bool> isCondition;

    World() {
        InstallEngineComponents();
        NString::InitOperatorTokens();
        InstallEngineLogicHandlers();
        NLogicCore::GameHooks hooks = {};
        hooks.getPlayerEntity = &Player;
        NLogicCore::SetGameHooks(hooks);
        NDefMgr* const defs = NDefMgr::GetInstance();
        NHashedString const name("bench.ndd");
        // The definition is entered by hand under its name, marked as existing here and stored
        // parsed below, so its text comes from kDefinition and not from a file. Both entries must
        // be in place before BuildEntity is given the name.
        defs->existenceCache.insert(true, name);
        NDefFile file;
        file.LoadXMLFromText(kDefinition, static_cast<int>(std::strlen(kDefinition)));
        defs->files.insert(file, name);
        NUtilVector<NHashedString> definitions;
        definitions.push(name);
        self = NEntityFactory::BuildEntity(definitions, NHashedString("NEntity"), NHandle(), kNoGUID);
        other = NEntityFactory::BuildEntity(definitions, NHashedString("NEntity"), NHandle(), kNoGUID);
        player = NEntityFactory::BuildEntity(definitions, NHashedString("NEntity"), NHandle(), kNoGUID);
        gPlayer = player->GetHandle();
        for (int i = 0; i < kSentences; ++i) {
            char const* const text = kMix[i % kMixSize];
            sentences.push_back(NString(text));
            NUtilVector<NString> words;
            NString(text).Tokenize(words);
            // Decides once, outside the timed loop, which call a sentence goes to. "coins ge 10"
            // has three words with a comparison in the middle, and "hastag Other Crate" is known
            // by its first word; whatever matches neither test runs as an action. The count is
            // tested first, so words[1] is read only when it exists.
            isCondition.push_back((words.count == 3 && (words[1] == "ge" || words[1] == "gt" || words[1] == "lt" || words[1] == "eq")) ||
                                  words[0] == "hastag" || words[0] == "foundtarget");
        }
    }
    // Built on first use and never deleted, so the entity pointers stay usable for the whole run.
    // Both benchmarks work on this one world, and the values one leaves behind are the starting
    // values of the next.
    static World& Get() {
        static World* world = new World();
        return *world;
    }
};

// held counts the conditions that came true and is handed to DoNotOptimize, so the evaluations
// can't be dropped as unused.
void BM_LogicSentences(benchmark::State& state) {
    World& w = World::Get();
    NHandle const self = w.self->GetHandle(), other = w.other->GetHandle();
    int held = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSentences; ++i) {
            if (w.isCondition[size_t(i)]) held += NLogicCore::EvaluateConditionText(w.sentences[size_t(i)], self, other) ? 1 : 0;
            else NLogicCore::ExecuteAction(w.sentences[size_t(i)], self, other);
        }
    }
    benchmark::DoNotOptimize(held);
    // One iteration is 10,000 sentences, so an iteration of 2 ms means 200 ns per sentence.
    state.SetItemsProcessed(state.iterations() * kSentences);
}
BENCHMARK(BM_LogicSentences)->Unit(benchmark::kMillisecond);

// Reference: the same mix as direct calls on components already in hand.
void BM_ReferenceDirectCalls(benchmark::State& state) {
    World& w = World::Get();
    // Components are fetched and names hashed before the loop, which leaves only the changes
    // themselves to be timed. The pointers are used unchecked, so kDefinition must keep declaring
    // each of these components.
    NDataComponent* const data = w.self->GetComponent<NDataComponent>();
    NDataComponent* const otherData = w.other->GetComponent<NDataComponent>();
    NDataComponent* const playerData = w.player->GetComponent<NDataComponent>();
    NHealthComponent* const health = w.self->GetComponent<NHealthComponent>();
    NTimerComponent* const timers = w.self->GetComponent<NTimerComponent>();
    NAnimComponent* const anim = w.self->GetComponent<NAnimComponent>();
    NAIComponent* const ai = w.self->GetComponent<NAIComponent>();
    NFacingComponent* const facing = w.self->GetComponent<NFacingComponent>();
    NTagComponent* const tags = w.other->GetComponent<NTagComponent>();
    NHashedString const coins("coins"), flag("flag"), score("score"), speed("speed"), healthName("health"), fuse("Fuse"), walk("Walk"), idle("Idle"),
        crate("Crate");
    int held = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSentences; ++i) {
            GenericData value;
            // Each case does by hand what the kMix sentence at the same index asks for.
            switch (i % kMixSize) {
                case 0: data->AddToDatum(coins, GenericData(int32_t(1))); break;
                // && binds tighter than +=, so held grows by 0 or 1, and the comparison is skipped
                // when the variable isn't found. Coins start at 5 and case 0 adds 1 per round, so
                // in a fresh world this first holds in the fifth round.
                case 1: held += data->GetDatum(coins, value) && value >= GenericData(int32_t(10)); break;
                case 2: data->SetDatum(flag, GenericData(true)); break;
                case 3: playerData->AddToDatum(score, GenericData(int32_t(5))); break;
                // Reads the data variable named "health", not the health component that case 5
                // heals.
                case 4: held += data->GetDatum(healthName, value) && value > GenericData(int32_t(0)); break;
                case 5: {
                    DamageInstance heal;
                    heal.Damage = 1.0f;
                    health->Heal(heal);
                    break;
                }
                case 6: timers->StartTimer(fuse, true); break;
                case 7: anim->Play(walk, -1.0f, false); break;
                case 8: held += tags->tags.contains(crate); break;
                case 9: {
                    // Turns "forward" into a vector: a facing of (1, 0) gives a move of (40, 0,
                    // 0).
                    NVec2 const d = facing->GetFacingDirection();
                    ai->SetMoveAttempt(NVec3(d.x * 40.0f, d.y * 40.0f, 0.0f), false, -1.0f);
                    break;
                }
                // Takes from the other entity's coins, so it doesn't cancel what case 0 adds to
                // Self.
                case 10: otherData->SubtractFromDatum(coins, GenericData(int32_t(1))); break;
                case 11: held += data->GetDatum(speed, value) && value < GenericData(3.5f); break;
                case 12: held += data->GetDatum(flag, value) && value == GenericData(true); break;
                // The sentence names a variable as its operand, so coins is read into value first
                // and then passed on as the limit for score.
                case 13: data->GetDatum(coins, value); data->MaxDatum(score, value); break;
                case 14: {
                    // The list is new each time, so its growth is part of the cost. All three
                    // entities carry the tag.
                    NUtilVector<NHandle> tagged;
                    NEntityFactory::FindEntitiesByTag(crate, tagged);
                    held += tagged.count > 0;
                    break;
                }
                // Only index 15, the last sentence of the mix, gets here.
                default: anim->PlayExclusive(idle, false); break;
            }
        }
    }
    benchmark::DoNotOptimize(held);
    state.SetItemsProcessed(state.iterations() * kSentences);
}
BENCHMARK(BM_ReferenceDirectCalls)->Unit(benchmark::kMillisecond);

}  // namespace
