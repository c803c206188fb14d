// A full game frame at 1280 by 720 on the software renderer through the whole CRT chain (the console
// picture, palette fade, NTSC look-up, composite with persistence, the television's glass and casing,
// camera effects, bloom and the game's pre-HUD pass) beside the same frame flat (the no-CRT path of
// high-performance mode). The console picture is the reference test card over the whole frame. Each
// frame ends with glFinish, so the rasteriser's work is counted; the budget to compare with is 16 ms.
// Needs a display (the virtual one: xvfb-run -a with LIBGL_ALWAYS_SOFTWARE=1); without one each benchmark
// reports an error.

#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "NConfigFile.h"
#include "NCore.h"
#include "NEntity.h"
#include "NMenuMgr.h"
#include "NRenderableComponent.h"
#include "NRenderableInterface.h"
#include "NRenderer.h"
#include "NSubroutineMgr.h"
#include "QuenorGame.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The game started once in a window of the benchmark's size, in a user folder of its own.
struct Game {
    QuenorGame* game = nullptr;
    std::string error;

    static Game& Get() {
        static Game instance;
        return instance;
    }

    Game() {
        if (std::getenv("DISPLAY") == nullptr) {
            error = "no display (run under xvfb-run -a)";
            return;
        }
        char folder[] = "/tmp/bench_crt_XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            error = "no user folder";
            return;
        }
        setenv("VORK_USER_DIR", folder, 1);
        setenv("VORK_HEADLESS", "1", 1);
        std::string const configFolder = std::string(folder) + "/Halvane/Ferrowyn/Config";
        std::string const command = "mkdir -p '" + configFolder + "'";
        if (std::system(command.c_str()) != 0) {
            error = "no configuration folder";
            return;
        }
        if (FILE* const config = std::fopen((configFolder + "/Config.ini").c_str(), "wb")) {
            std::fprintf(config, "DoLogging: false\r\nQuickStart: true\r\n\r\n[Video]\r\nFullscreen: false\r\nWidthWindowed: %d\r\nHeightWindowed: %d\r\n"
                                 "VSync: false\r\n",
                         kWidth, kHeight);
            std::fclose(config);
        }
        game = new QuenorGame();
        NCore::SetInstance(game);
        game->preinit();
        game->init();
        game->postinit();
        if (!NRenderer::GetInstance()->initialised) {
            error = "the renderer did not start";
            return;
        }
        NMenuMgr::GetInstance()->DeleteAllMenus();
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        game->fadeOutLevel = 1.0f;
        game->SetUpScreenGroups();
        auto* const node = game->namedEntities.find(NHashedString("Debug Background Entity"));
        NRenderableComponent* const renderables = node != nullptr ? node->value->GetComponent<NRenderableComponent>() : nullptr;
        NRenderableInterface* const quad = renderables != nullptr ? renderables->GetRenderable(NHashedString()) : nullptr;
        if (quad == nullptr) {
            error = "no reference overlay to draw";
            return;
        }
        quad->visible = true;
    }

    void Set(char const* section, char const* name, char const* text) {
        NConfigFile::GetInstance()->SetVariableFromText(section != nullptr ? NHashedString(section) : NHashedString(), NHashedString(name), text);
    }

    void Frame() {
        NRenderer* const renderer = NRenderer::GetInstance();
        game->UpdateCompositeFrames();
        game->RouteScene();
        renderer->BeginScene();
        renderer->RenderFrame();
        renderer->EndScene();
        glFinish();
    }
};

Game& Get();

void RunFrames(benchmark::State& state, bool crt) {
    Game& g = Get();
    if (!g.error.empty()) {
        state.SkipWithError(g.error.c_str());
        return;
    }
    g.Set("CRT", "Sim", crt ? "true" : "false");
    g.Set(nullptr, "HighPerfMode", crt ? "false" : "true");
    if (NRenderer::GetInstance()->backBufferWidth != kWidth || NRenderer::GetInstance()->backBufferHeight != kHeight) {
        state.SkipWithError("the window is not 1280 x 720");
        return;
    }
    g.Frame();  // the first frame after the switch builds what it needs
    for (auto _ : state) g.Frame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["budget_ms"] = 16.0;
    if (glGetError() != GL_NO_ERROR) state.SkipWithError("GL reported an error");
}

Game& Get() { return Game::Get(); }

void BM_FrameThroughTheCRTChain(benchmark::State& state) { RunFrames(state, true); }
void BM_FrameFlatWithoutTheCRT(benchmark::State& state) { RunFrames(state, false); }

BENCHMARK(BM_FrameThroughTheCRTChain)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_FrameFlatWithoutTheCRT)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
