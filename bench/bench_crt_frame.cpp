// What the simulated television costs beside the flat picture, on the software renderer, measured side by
// side in one run: a presented game frame (drawn through the game's own render path and swapped onto the
// window, then glFinish) at 1280 by 720 and at 1920 by 1080, in five states taken in turn inside every
// iteration so that a change in the machine's load falls on all of them alike:
//   flat             the no-CRT picture (high-performance mode)
//   flat_bare        the same with the full-screen backdrop behind it hidden by hand: the reference for a
//                    flat picture that draws nothing it covers (flat / flat_bare should be 1)
//   crt              the whole CRT chain (palette fade, NTSC look-up, composite with persistence, the glass
//                    and casing, bloom, the game's pre-HUD pass)
//   crt_menu         the same with the pause menu open and faded in (camera effects, the menu's backdrop,
//                    panel and text)
//   flat_menu        the flat picture with the pause menu open
// Counters: the mean milliseconds of each state, and the ratios crt/flat, crt_menu/crt and
// flat_menu/flat; beside them the same from the processor time the whole process spent (every renderer
// thread's work added up: "cpu_" names), which a busy machine disturbs far less than the clock on the wall.
// The console picture is the reference test card over the whole picture.
// Needs a display at least 1920 by 1080 (Xvfb -screen 0 1920x1080x24, LIBGL_ALWAYS_SOFTWARE=1); without one
// each benchmark reports an error.

#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "NConfigFile.h"
#include "NCore.h"
#include "NEntity.h"
#include "NMenuMgr.h"
#include "NRenderGroup.h"
#include "NRenderableComponent.h"
#include "NRenderableInterface.h"
#include "NRenderer.h"
#include "NSubroutineMgr.h"
#include "QuenorGame.h"

namespace {

// Frames drawn after a switch of state before any is timed (the composite frames take turns, the
// phosphors settle, anything built once for the state is built), and frames timed per state per iteration:
// ten, as three left the ratios a tenth apart from run to run on an idle machine.
constexpr int kSettleFrames = 3;
constexpr int kTimedFrames = 10;

enum State { kFlat, kFlatBare, kCRT, kCRTMenu, kFlatMenu, kStateCount };
char const* const kStateNames[kStateCount] = {"flat_ms", "flat_bare_ms", "crt_ms", "crt_menu_ms", "flat_menu_ms"};
char const* const kCPUStateNames[kStateCount] = {"cpu_flat_ms", "cpu_flat_bare_ms", "cpu_crt_ms", "cpu_crt_menu_ms", "cpu_flat_menu_ms"};

// Milliseconds of processor time the whole process has spent, all its threads together.
double ProcessCPUMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

// The game started once in a window, in a user folder of its own.
struct Game {
    QuenorGame* game = nullptr;
    std::string error;
    float clock = 0.0f;

    static Game& Get() {
        static Game instance;
        return instance;
    }

    Game() {
        if (std::getenv("DISPLAY") == nullptr) {
            error = "no display (run under Xvfb)";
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
            std::fprintf(config, "DoLogging: false\r\nQuickStart: true\r\n\r\n[Video]\r\nFullscreen: false\r\nWidthWindowed: 1280\r\nHeightWindowed: 720\r\n"
                                 "VSync: false\r\nDelayPresentation: false\r\n");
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
        ShowTestCard();
    }

    void ShowTestCard() {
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

    bool Resize(int width, int height) {
        NRenderer* const renderer = NRenderer::GetInstance();
        if (renderer->backBufferWidth != width || renderer->backBufferHeight != height) {
            game->SetAllVideoOptions(width, height, false, false, 0, 0);
            game->SetUpScreenGroups();
            game->ApplyHighPerfMode();
        }
        return renderer->backBufferWidth == width && renderer->backBufferHeight == height;
    }

    // The menu manager moved on by a tenth of a second of game clock: the menu fades, queues its text.
    void TickMenus() {
        clock += 0.1f;
        NMenuMgr::GetInstance()->Update(clock);
        QuenorGame::RefreshCameraEffectsPass();
    }

    void Menu(bool open) {
        NMenuMgr* const menus = NMenuMgr::GetInstance();
        bool const isOpen = !menus->NoMenusOpen();
        if (open && !isOpen) menus->OpenMenu(game->GetPauseMenu(), 0);
        if (!open && isOpen) menus->CloseAll(0);
        // Just after the request the manager can still read idle at full opacity (the open is pending), so
        // "open" waits for the menu to be on the stack as well: the timed frames are frames of a menu at rest.
        auto const arrived = [&] {
            if (!menus->IsIdle() || menus->IsOpenMenuPending()) return false;
            return open ? !menus->NoMenusOpen() && menus->GetMenuOpacity() >= 1.0f : menus->NoMenusOpen();
        };
        for (int i = 0; i < 30 && !arrived(); ++i) TickMenus();
    }

    void Enter(State state) {
        bool const crt = state == kCRT || state == kCRTMenu;
        Set("CRT", "Sim", crt ? "true" : "false");
        Set(nullptr, "HighPerfMode", crt ? "false" : "true");
        Menu(state == kCRTMenu || state == kFlatMenu);
        if (NRenderGroup* const backdrop = NRenderer::GetInstance()->GetRenderGroup(game->GetDefaultBackdropGroupName())) backdrop->visible = state != kFlatBare;
    }

    // One presented frame, as the main loop draws it.
    void Frame() {
        if (!NMenuMgr::GetInstance()->NoMenusOpen()) TickMenus();
        game->UpdateCompositeFrames();
        game->Render();
        glFinish();
    }
};

void FrameCost(benchmark::State& state) {
    Game& g = Game::Get();
    if (!g.error.empty()) {
        state.SkipWithError(g.error.c_str());
        return;
    }
    int const width = static_cast<int>(state.range(0));
    int const height = static_cast<int>(state.range(1));
    if (!g.Resize(width, height)) {
        state.SkipWithError("the window could not take the size (is the display large enough?)");
        return;
    }
    double total[kStateCount] = {};
    double cpuTotal[kStateCount] = {};
    long frames = 0;
    for (auto _ : state) {
        for (int s = 0; s < kStateCount; ++s) {
            g.Enter(static_cast<State>(s));
            for (int i = 0; i < kSettleFrames; ++i) g.Frame();
            auto const start = std::chrono::steady_clock::now();
            double const cpuStart = ProcessCPUMilliseconds();
            for (int i = 0; i < kTimedFrames; ++i) g.Frame();
            total[s] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            cpuTotal[s] += ProcessCPUMilliseconds() - cpuStart;
        }
        frames += kTimedFrames;
    }
    g.Enter(kFlat);
    if (glGetError() != GL_NO_ERROR) state.SkipWithError("GL reported an error");
    double ms[kStateCount];
    double cpu[kStateCount];
    for (int s = 0; s < kStateCount; ++s) {
        ms[s] = frames > 0 ? total[s] / static_cast<double>(frames) : 0.0;
        cpu[s] = frames > 0 ? cpuTotal[s] / static_cast<double>(frames) : 0.0;
        state.counters[kStateNames[s]] = ms[s];
        state.counters[kCPUStateNames[s]] = cpu[s];
    }
    auto ratio = [](double a, double b) { return b > 0.0 ? a / b : 0.0; };
    state.counters["cpu_crt/flat"] = ratio(cpu[kCRT], cpu[kFlat]);
    state.counters["crt/flat"] = ratio(ms[kCRT], ms[kFlat]);
    state.counters["crt_menu/crt"] = ratio(ms[kCRTMenu], ms[kCRT]);
    state.counters["flat_menu/flat"] = ratio(ms[kFlatMenu], ms[kFlat]);
    state.counters["flat/flat_bare"] = ratio(ms[kFlat], ms[kFlatBare]);
}

BENCHMARK(FrameCost)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

}  // namespace
