// What a conversation costs. A dialog line with three value tokens and an inline picture is substituted
// beside snprintf writing the same line from values already in hand (the floor: no look-ups, no parse
// of the text). A shop of 40 offers is walked as a player walks it, each step choosing one offer and
// walking to the next dialog; a step happens at most once a frame, so its time is read against the
// 16.7 ms of a 60 Hz frame.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "InstallEngineComponents.h"
#include "NBaseGameInternal.h"
#include "NBuiltInCommands.h"
#include "NDefFileNode.h"
#include "NDefMgr.h"
#include "NDialogConsumerComponent.h"
#include "NDialogProviderComponent.h"
#include "NEntityFactory.h"

namespace {

constexpr int kOffers = 40;
constexpr int kStepsPerVisit = 21;  // the start, then ten purchases of two steps each

char const* const kLine = "You carry [coins] coins ([coins:%04d] in the ledger), level [level:roman]. {img:hud:heart_full} Buy?";

std::string ShopDefinition() {
    std::string xml =
        "<Data><Datum Name=\"coins\" Type=\"int\" Value=\"1234\"/><Datum Name=\"level\" Type=\"int\" Value=\"14\"/></Data>"
        "<DialogProvider><Tree><Dialog Text=\"Welcome, [coins] coins to spend.\" NoLoc=\"True\"/>";
    // Each offer, when taken, costs a coin and comes back to the same question: the walk meets all 40
    // offers again before every stop.
    xml += "<TempSrc Name=\"Shop\"><Collection>";
    for (int i = 0; i < kOffers; ++i) {
        xml += "<Option Text=\"Offer " + std::to_string(i) + " for [coins:%d]\" NoLoc=\"True\"><Action Text=\"add Self coins -1\"/>";
        xml += "<Dialog Text=\"Sold. [coins] left.\" NoLoc=\"True\"/><TempDest Name=\"Shop\"/></Option>";
    }
    xml += "</Collection><Dialog Text=\"What will it be?\" NoLoc=\"True\"/></TempSrc><TempDest Name=\"Shop\"/></Tree></DialogProvider>";
    return xml;
}

void Install(char const* name, std::string const& xml) {
    NDefMgr* const defs = NDefMgr::GetInstance();
    defs->existenceCache.insert(true, NHashedString(name));
    NDefFile file;
    file.LoadXMLFromText(xml.c_str(), static_cast<int>(xml.size()));
    defs->files.insert(file, NHashedString(name));
}

struct Shop {
    NDialogProviderComponent* provider = nullptr;

    Shop() {
        InstallEngineComponents();
        NString::InitOperatorTokens();
        InstallEngineLogicHandlers();
        NBaseGameInternal::InstallDialogHooks();
        Install("bench_shop.ndd", ShopDefinition());
        Install("bench_listener.ndd", "<DialogConsumer/>");
        NEntity* const speaker = NEntityFactory::BuildEntity<NEntity>(NHashedString("bench_shop.ndd"), NHandle(), kNoGUID);
        NEntity* const listener = NEntityFactory::BuildEntity<NEntity>(NHashedString("bench_listener.ndd"), NHandle(), kNoGUID);
        provider = speaker->GetComponent<NDialogProviderComponent>();
        provider->consumer = listener->GetComponent<NDialogConsumerComponent>()->GetHandle();
    }
};

Shop& TheShop() {
    static Shop shop;
    return shop;
}

void BM_SubstituteDialogLine(benchmark::State& state) {
    NDialogProviderComponent* const provider = TheShop().provider;
    NString const line(kLine);
    for (auto _ : state) {
        NString text = line;
        provider->SubstituteText(text);
        benchmark::DoNotOptimize(text.text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SubstituteDialogLine);

void BM_SnprintfSameLine(benchmark::State& state) {
    int volatile coins = 1234;
    char const* volatile roman = "XIV";
    char out[256];
    for (auto _ : state) {
        std::snprintf(out, sizeof(out), "You carry %d coins (%04d in the ledger), level %s. \x7f" "hud:heart_full Buy?", coins, coins, roman);
        std::string text(out);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SnprintfSameLine);

void BM_ShopConversationStep(benchmark::State& state) {
    NDialogProviderComponent* const provider = TheShop().provider;
    int step = 0;
    for (auto _ : state) {
        // A visit is ten purchases (twenty steps: the offers, then the seller's answer); then the next
        // visit starts from a fresh copy of the tree, as the running tree only grows while a visit lasts.
        if (step % kStepsPerVisit == 0) {
            provider->StartDialog();
        } else {
            bool resumed = false;
            StackedTemplate restored;
            provider->AdvanceDialog(step % kOffers, true, resumed, restored, false, false);
        }
        ++step;
        benchmark::DoNotOptimize(provider->options.count);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShopConversationStep);

}  // namespace
