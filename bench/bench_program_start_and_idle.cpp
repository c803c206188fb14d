// The whole program on the software renderer, each beside the least SDL and GL program doing the same:
// - the start, from the application's run to its first frame on the window (glFinish after it), beside a
//   program that starts SDL's video, opens the window, makes the GL context, clears and swaps once; each
//   start runs in a child process of its own, as a real start does (the program keeps process-wide state,
//   such as the hashed names its statics hold, that a second start in one process would find changed);
// - a frame of the idle title menu (the event pump and one pass of the loop, glFinish after it), beside a
//   frame that clears the window and swaps; the program starts once in this process for it.
// Each start also reports the processor time its process had used by then (every thread, counter
// "cpu_ms"), which a loaded machine stretches far less than the time on the clock.
// The window covers the desktop in both, as the program's default settings have it. Needs a display
// (xvfb-run -a with LIBGL_ALWAYS_SOFTWARE=1); without one each benchmark reports an error. A private user
// folder holds the program's settings.

#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchGLProgram.h"
#include "NBaseGame.h"
#include "NCore.h"
#include "NDefaultTitleScreenMenu.h"
#include "NMenuMgr.h"
#include "NRenderer.h"

namespace {

// Passes the title menu may take to come up (the start-up splash is skipped by QuickStart).
constexpr int kMaxPassesToTitle = 2000;

typedef std::chrono::steady_clock Clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The processor time, user and system, of every thread of this process so far.
double ProcessCPUSeconds() {
    struct rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// What a start reports: the time on the clock to its first frame, and the processor time used by then.
struct StartTimes {
    double seconds = -1.0;
    double cpuSeconds = 0.0;
};

// A private user folder holding the settings every run starts with: the defaults (full screen at the
// desktop's size), no vertical sync (the software renderer would wait for nothing) and no splash.
struct UserFolder {
    std::string path;
    std::string error;

    static UserFolder& Get() {
        static UserFolder folder;
        return folder;
    }

    UserFolder() {
        char pattern[] = "/tmp/vork_bench_program_XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            error = "no temporary folder";
            return;
        }
        path = pattern;
        setenv("VORK_USER_DIR", path.c_str(), 1);
        setenv("VORK_HEADLESS", "1", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string folder = path;
        for (char const* part : {"/Halvane", "/VORK Base Game", "/Config"}) {
            folder += part;
            mkdir(folder.c_str(), 0700);
        }
        FILE* const file = std::fopen((folder + "/Config.ini").c_str(), "wb");
        if (file == nullptr) {
            error = "the settings cannot be written";
            return;
        }
        std::fputs("QuickStart: true\r\nDoLogging: false\r\n\r\n[Video]\r\nVSync: false\r\n", file);
        std::fclose(file);
    }
    ~UserFolder() {
        if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
    }
};

// A window over the whole desktop, as the program opens it by default.
SDL_Window* OpenDesktopWindow() {
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) != 0) return nullptr;
    return SDL_CreateWindow("bench", 0, 0, mode.w, mode.h, SDL_WINDOW_OPENGL | SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// GLEW as the renderer starts it: its GLX part may find no current X display, which GL itself does not need.
bool StartGLEW() {
    GLenum const result = glewInit();
    return result == GLEW_OK || (result == GLEW_ERROR_NO_GLX_DISPLAY && glGetString(GL_VERSION) != nullptr);
}

// Runs the measurement in a child process and returns the times it reports; seconds -1 when it reports none.
template <typename Measure>
StartTimes InChildProcess(Measure measure) {
    StartTimes times;
    int channel[2];
    if (pipe(channel) != 0) return times;
    pid_t const child = fork();
    if (child == 0) {
        close(channel[0]);
        StartTimes const measured = measure();
        ssize_t const written = write(channel[1], &measured, sizeof(measured));
        _exit(written == static_cast<ssize_t>(sizeof(measured)) ? 0 : 1);
    }
    close(channel[1]);
    if (child < 0 || read(channel[0], &times, sizeof(times)) != static_cast<ssize_t>(sizeof(times))) times = StartTimes();
    close(channel[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return times;
}

// Ends one start's iteration: its clock time as the iteration's, its processor time into the average.
bool ReportStart(benchmark::State& state, StartTimes const& times, double& cpuTotal, char const* failure) {
    if (times.seconds < 0.0) {
        state.SkipWithError(failure);
        return false;
    }
    state.SetIterationTime(times.seconds);
    cpuTotal += times.cpuSeconds;
    return true;
}

bool HaveDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs a display (run under xvfb-run -a)");
        return false;
    }
    if (!UserFolder::Get().error.empty()) {
        state.SkipWithError(UserFolder::Get().error.c_str());
        return false;
    }
    return true;
}

// The application, stopping at its first frame or counting frames of the idle title menu.
class MeasuredGame : public NBaseGame {
public:
    bool stopAtFirstFrame = false;
    bool firstFrameShown = false;
    Clock::time_point started;
    double secondsToFirstFrame = 0.0;
    double cpuSecondsToFirstFrame = 0.0;

    void Render() override {
        NBaseGame::Render();
        if (!stopAtFirstFrame || firstFrameShown) return;
        glFinish();
        secondsToFirstFrame = SecondsSince(started);
        cpuSecondsToFirstFrame = ProcessCPUSeconds();
        firstFrameShown = true;
        Exit();
    }

    bool TitleIsIdle() {
        NMenuMgr* const menus = NMenuMgr::GetInstance();
        NDefaultTitleScreenMenu* const title = dynamic_cast<NDefaultTitleScreenMenu*>(menus->GetTopMenu());
        return title != nullptr && menus->IsIdle() && menus->requests.count == 0 && title->fadeTimeLeft < 0.0f;
    }
};

// Installs the game as the core for one run and puts back what was there.
class InstalledGame {
public:
    InstalledGame() : game(new MeasuredGame()), previous(NCore::PeekInstance()) {
        NCore::SetQuitting(false);
        NCore::SetInstance(game);
    }
    ~InstalledGame() {
        delete game;
        NCore::SetInstance(previous);
        NCore::SetQuitting(false);
    }
    MeasuredGame* const game;

private:
    NCore* const previous;
};

void BM_ProgramToFirstFrame(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    double cpuTotal = 0.0;
    for (auto _ : state) {
        StartTimes const times = InChildProcess([]() {
            InstalledGame installed;
            installed.game->stopAtFirstFrame = true;
            installed.game->started = Clock::now();
            installed.game->Run(nullptr, 0, "", 0);
            StartTimes measured;
            if (installed.game->firstFrameShown) {
                measured.seconds = installed.game->secondsToFirstFrame;
                measured.cpuSeconds = installed.game->cpuSecondsToFirstFrame;
            }
            return measured;
        });
        if (!ReportStart(state, times, cpuTotal, "the program showed no frame")) return;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuTotal * 1000.0 / static_cast<double>(state.iterations()));
}

void BM_MinimalSDLAndGLToFirstFrame(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    double cpuTotal = 0.0;
    for (auto _ : state) {
        StartTimes const times = InChildProcess([]() {
            StartTimes measured;
            Clock::time_point const started = Clock::now();
            if (SDL_Init(SDL_INIT_VIDEO) != 0) return measured;
            NRenderer::SetWindowAttributes();
            SDL_Window* const window = OpenDesktopWindow();
            SDL_GLContext const context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
            if (context == nullptr || !StartGLEW()) return measured;
            SDL_GL_SetSwapInterval(0);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            SDL_GL_SwapWindow(window);
            glFinish();
            measured.seconds = SecondsSince(started);
            measured.cpuSeconds = ProcessCPUSeconds();
            SDL_GL_DeleteContext(context);
            SDL_DestroyWindow(window);
            SDL_Quit();
            return measured;
        });
        if (!ReportStart(state, times, cpuTotal, "no GL context")) return;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuTotal * 1000.0 / static_cast<double>(state.iterations()));
}

void BM_IdleTitleMenuFrame(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    InstalledGame installed;
    MeasuredGame* const game = installed.game;
    game->preinit();
    game->init();
    game->postinit();
    for (int pass = 0; pass < kMaxPassesToTitle && !game->TitleIsIdle() && game->PumpEvents(); ++pass) game->RunPass();
    if (!game->TitleIsIdle()) {
        state.SkipWithError("the title menu did not come up");
    } else {
        for (auto _ : state) {
            game->PumpEvents();
            game->RunPass();
            glFinish();
        }
    }
    game->Exit();
    game->Shutdown();
}

void BM_MinimalClearAndSwapFrame(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    NRenderer::SetWindowAttributes();
    SDL_Window* const window = OpenDesktopWindow();
    SDL_GLContext const context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr || !StartGLEW()) {
        state.SkipWithError("no GL context");
        return;
    }
    SDL_GL_SetSwapInterval(0);
    for (auto _ : state) ClearAndSwapFrame(window);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
}

BENCHMARK(BM_ProgramToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_MinimalSDLAndGLToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
// A fixed count: the program starts once in this process.
BENCHMARK(BM_IdleTitleMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(500);
BENCHMARK(BM_MinimalClearAndSwapFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
