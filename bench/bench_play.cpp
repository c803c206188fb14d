// The game itself played on the software renderer, each figure beside the least SDL and GL program doing
// the same:
// - a frame of play at 1280 by 720 through the CRT chain (the television's look and its casing on), the
//   hero replaying the shipped attract recordings one after another (the event pump, one pass of the loop,
//   glFinish after it), beside a frame that clears a window of that size and swaps;
// - the start, from the application's run to the first frame of the title screen (the logo splash and the
//   intro left out, as a key press skips them), beside a program that starts SDL's video, opens the window,
//   makes the GL context, clears and swaps once; each also reports the processor time its process had
//   used by then (every thread, counter "cpu_ms"), which a loaded machine stretches far less than the
//   time on the clock; and the two started in turn, pair by pair, with the ratio of each pair (the
//   median of the pairs' ratios, on the clock and in processor time), which a busy machine disturbs
//   least; the start also counts the GL programs linked by the title's first frame, and each start the
//   pages it faulted in, its peak resident size by its first frame and the heap its allocations hold then
//   (a fresh page costs the same on a busy machine as on an idle one, so the pages are the figure the load
//   disturbs least); the pairs run twice, with the shader cache a player's later starts find warm and
//   with an empty one as on a player's very first start; each also reports how long its exit took after
//   that frame (the game's rest of the pass and its shutdown; the least program's context, window and SDL
//   taken down) and how long its window stayed after that frame;
// - the peak memory (getrusage's maximum resident set) over ten minutes of game time replaying the
//   recordings in a loop at the fixed step (a pass of the loop is 1/60 s of game time, so it runs faster
//   than real time, in a small window), beside the peak of the least program drawing as many frames, and
//   the heap each holds at its end.
// Every game runs in a child process of its own, as a real start does (one process starts the game once),
// and reports its figures through a pipe. Needs a display (xvfb-run -a with LIBGL_ALWAYS_SOFTWARE=1);
// without one each benchmark reports an error. Each child has a private user folder for its settings.

#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AttractMode.h"
#include "BenchGLProgram.h"
#include "NCore.h"
#include "NMenuMgr.h"
#include "NRenderer.h"
#include "NSubroutineMgr.h"
#include "QuenorGame.h"
#include "QuenorTitleScreenMenu.h"

namespace {

constexpr int kPlayWidth = 1280;
constexpr int kPlayHeight = 720;
// The memory run's window: small, so that ten minutes of game time take a few minutes of the machine.
constexpr int kSmallWidth = 320;
constexpr int kSmallHeight = 240;
// Frames of play timed for the frame figure (about ten seconds of play at the budget's rate).
constexpr int kPlayFrames = 600;
// Ten minutes of game time, and as many passes at the fixed step of 1/60 s.
constexpr float kTenMinutes = 10.0f * 60.0f;
constexpr int kTenMinutesOfPasses = 10 * 60 * 60;
// Passes the title may take to come up and settle.
constexpr int kMaxPassesToTitle = 3000;
// Replayed frames before the timing starts: the recorder's second of waiting and the fade in.
constexpr float kSettleSeconds = 2.0f;

typedef std::chrono::steady_clock Clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The processor time, user and system, of every thread of this process so far.
double ProcessCPUSeconds() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Pages this process has faulted in so far (first touches of memory, mapped files). A fresh page costs
// the same however busy the machine is, so this counts start-up work that the clock blurs under load.
double MinorPageFaults() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
    return static_cast<double>(usage.ru_minflt);
}

double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Megabytes held by live allocations of every thread (the driver's included), small and mapped alike: the
// part of the resident size that the program and its driver keep, beside the code and the files mapped.
double HeapInUseMegabytes() {
    struct mallinfo2 const info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// Runs the measurement in a child process and returns the figures it reports; empty when it reports none.
template <typename Measure>
std::vector<double> InChildProcess(Measure measure) {
    int channel[2];
    if (pipe(channel) != 0) return {};
    pid_t const child = fork();
    if (child == 0) {
        close(channel[0]);
        std::vector<double> const figures = measure();
        uint32_t const count = static_cast<uint32_t>(figures.size());
        bool ok = write(channel[1], &count, sizeof(count)) == static_cast<ssize_t>(sizeof(count));
        if (ok && count > 0) ok = write(channel[1], figures.data(), count * sizeof(double)) == static_cast<ssize_t>(count * sizeof(double));
        _exit(ok ? 0 : 1);
    }
    close(channel[1]);
    std::vector<double> figures;
    uint32_t count = 0;
    if (child > 0 && read(channel[0], &count, sizeof(count)) == static_cast<ssize_t>(sizeof(count)) && count < (1u << 20)) {
        figures.resize(count);
        size_t got = 0;
        while (got < count * sizeof(double)) {
            ssize_t const n = read(channel[0], reinterpret_cast<char*>(figures.data()) + got, count * sizeof(double) - got);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        if (got != count * sizeof(double)) figures.clear();
    }
    close(channel[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return figures;
}

// A private user folder with the settings the child's game starts with; false when it cannot be made.
bool MakeUserFolder(std::string const& settings) {
    char pattern[] = "/tmp/vork_bench_play_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return false;
    setenv("VORK_USER_DIR", pattern, 1);
    setenv("VORK_HEADLESS", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string const config = std::string(pattern) + "/Halvane/Ferrowyn/Config";
    if (std::system(("mkdir -p '" + config + "'").c_str()) != 0) return false;
    FILE* const file = std::fopen((config + "/Config.ini").c_str(), "wb");
    if (file == nullptr) return false;
    std::fputs(settings.c_str(), file);
    std::fclose(file);
    return true;
}

std::string Settings(int width, int height, bool fixedPasses) {
    char text[512];
    std::snprintf(text, sizeof(text),
                  "DoLogging: false\r\nHighPerfMode: false\r\n%s\r\n[Video]\r\nFullscreen: false\r\nWidthWindowed: %d\r\nHeightWindowed: %d\r\nVSync: false\r\n"
                  "\r\n[CRT]\r\nSim: true\r\n",
                  fixedPasses ? "FixedEngineFPS: 60\r\n" : "", width, height);
    return text;
}

// The moment a window was hidden, once ArmWindowWatch was called: what a player waits for at an exit is
// the window going (SDL hides a window before it destroys it), the rest of the exit runs unseen.
Clock::time_point gWindowHiddenAt;
bool gWindowHidden = false;

int NoteWindowHidden(void*, SDL_Event* event) {
    if (!gWindowHidden && event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_HIDDEN) {
        gWindowHidden = true;
        gWindowHiddenAt = Clock::now();
    }
    return 1;
}

void ArmWindowWatch() {
    gWindowHidden = false;
    SDL_AddEventWatch(&NoteWindowHidden, nullptr);
}

// Seconds from the time to the window's going; -1 when it did not go.
double SecondsToWindowHidden(Clock::time_point from) {
    return gWindowHidden ? std::chrono::duration<double>(gWindowHiddenAt - from).count() : -1.0;
}

QuenorTitleScreenMenu* Title() { return dynamic_cast<QuenorTitleScreenMenu*>(NMenuMgr::GetInstance()->GetTopMenu()); }
AttractMode* Attract() { return dynamic_cast<AttractMode*>(NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString(AttractMode::kName))); }

// The game without its start-up splashes, noting the first frame that shows the title screen.
class PlayedGame : public QuenorGame {
public:
    Clock::time_point started = Clock::now();
    double secondsToTitle = -1.0;
    double cpuSecondsToTitle = 0.0;
    double pageFaultsToTitle = 0.0;
    double peakMegabytesToTitle = 0.0;
    double heapMegabytesAtTitle = 0.0;
    int programsAtTitle = 0;  // GL programs linked by the title's first frame (they are built when first drawn)
    Clock::time_point titleShownAt;
    bool stopAtTitle = false;

    void AddSplashCinematics() override {}
    void Render() override {
        QuenorGame::Render();
        if (secondsToTitle >= 0.0 || Title() == nullptr) return;
        glFinish();
        secondsToTitle = SecondsSince(started);
        cpuSecondsToTitle = ProcessCPUSeconds();
        pageFaultsToTitle = MinorPageFaults();
        peakMegabytesToTitle = PeakResidentMegabytes();
        heapMegabytesAtTitle = HeapInUseMegabytes();
        programsAtTitle = NRenderer::GetInstance()->linkedPrograms;
        titleShownAt = Clock::now();
        ArmWindowWatch();
        if (stopAtTitle) Exit();
    }

    // Starts and brings the title up; false when it never came.
    bool StartToTitle() {
        preinit();
        init();
        postinit();
        if (!NRenderer::GetInstance()->initialised) return false;
        for (int pass = 0; pass < kMaxPassesToTitle && !(Title() != nullptr && Title()->IsSettled()) && PumpEvents(); ++pass) RunPass();
        return Title() != nullptr;
    }

    // One pass of play: starts the next recording whenever the title is back and settled; false when the
    // game has no recording to play.
    bool PlayPass() {
        if (Attract() == nullptr && Title() != nullptr && Title()->IsSettled()) {
            NString const recording = QuenorTitleScreenMenu::NextAttractRecording();
            if (recording.length <= 0) return false;
            NSubroutineMgr::GetInstance()->AddSubroutine(new AttractMode(recording), NHashedString(AttractMode::kName), 0);
        }
        PumpEvents();
        RunPass();
        return true;
    }
};

// Installs the game as the core in the child and, unless its own run did, takes it down at the end.
struct InstalledGame {
    PlayedGame* const game = new PlayedGame();
    bool ranItself = false;
    InstalledGame() {
        NCore::SetQuitting(false);
        NCore::SetInstance(game);
    }
    ~InstalledGame() {
        if (ranItself) return;
        game->Exit();
        game->Shutdown();
    }
};

bool HaveDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY") != nullptr) return true;
    state.SkipWithError("needs a display (run under xvfb-run -a)");
    return false;
}

// GLEW as the renderer starts it: its GLX part may find no current X display, which GL itself does not need.
bool StartGLEW() {
    GLenum const result = glewInit();
    return result == GLEW_OK || (result == GLEW_ERROR_NO_GLX_DISPLAY && glGetString(GL_VERSION) != nullptr);
}

// The least program: SDL's video, a window of the size, a GL context; null when any of it fails.
struct MinimalWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    MinimalWindow(int width, int height) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        NRenderer::SetWindowAttributes();
        window = SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_OPENGL);
        context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
        if (context == nullptr || !StartGLEW()) context = nullptr;
        else SDL_GL_SetSwapInterval(0);
    }
    ~MinimalWindow() {
        if (context != nullptr) SDL_GL_DeleteContext(context);
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    void Frame() { ClearAndSwapFrame(window); }
};

// Reports each measured frame as one iteration; figures empty: the child said why on its output.
void ReportFrames(benchmark::State& state, std::vector<double> const& seconds, char const* failure) {
    if (seconds.empty()) {
        state.SkipWithError(failure);
        return;
    }
    size_t next = 0;
    for (auto _ : state) state.SetIterationTime(seconds[next++ % seconds.size()]);
    double total = 0.0;
    for (double s : seconds) total += s;
    state.counters["fps"] = total > 0.0 ? static_cast<double>(seconds.size()) / total : 0.0;
    state.counters["budget_ms"] = 16.0;
}

void BM_PlayFrameThroughTheCRTAt1280x720(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    std::vector<double> const seconds = InChildProcess([] {
        std::vector<double> times;
        if (!MakeUserFolder(Settings(kPlayWidth, kPlayHeight, false))) return times;
        InstalledGame installed;
        PlayedGame* const game = installed.game;
        if (!game->StartToTitle()) return times;
        NRenderer const* const renderer = NRenderer::GetInstance();
        if (renderer->backBufferWidth != kPlayWidth || renderer->backBufferHeight != kPlayHeight) return times;
        // Frames are timed only while a recording plays past its opening; the title between is not play.
        for (int guard = 0; static_cast<int>(times.size()) < kPlayFrames && guard < 20 * kPlayFrames; ++guard) {
            Clock::time_point const start = Clock::now();
            if (!game->PlayPass()) break;
            glFinish();
            double const took = SecondsSince(start);
            AttractMode const* const attract = Attract();
            if (attract != nullptr && attract->elapsedTime > kSettleSeconds && game->PlayerEntity != nullptr) times.push_back(took);
        }
        return times;
    });
    ReportFrames(state, seconds, "the game did not play its recordings at 1280 x 720 (see its output)");
}

void BM_MinimalClearAndSwapAt1280x720(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    std::vector<double> const seconds = InChildProcess([] {
        std::vector<double> times;
        MinimalWindow least(kPlayWidth, kPlayHeight);
        if (least.context == nullptr) return times;
        for (int i = 0; i < kPlayFrames; ++i) {
            Clock::time_point const start = Clock::now();
            least.Frame();
            times.push_back(SecondsSince(start));
        }
        return times;
    });
    ReportFrames(state, seconds, "no GL context");
}

// Mesa keeps what it compiled (linked programs and the machine code of their draw states) in an on-disk
// cache under the user's cache folder (~/.cache/mesa_shader_cache, or MESA_SHADER_CACHE_DIR), so a
// player's second start finds it warm. The starts below use that folder as a player's would: from the
// second start on (and from the first, once anything has run the game on this machine) it is warm. A
// cold start, as a player's very first one, points the driver at a new empty folder of its own instead;
// the folder goes once the figures are taken. Empty when the folder cannot be made.
std::string UseAnEmptyShaderCache() {
    char pattern[] = "/tmp/vork_bench_shader_cache_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return std::string();
    setenv("MESA_SHADER_CACHE_DIR", pattern, 1);
    unsetenv("MESA_SHADER_CACHE_DISABLE");
    return pattern;
}

void RemoveFolder(std::string const& folder) {
    std::error_code error;
    if (!folder.empty() && std::filesystem::remove_all(folder, error) == static_cast<std::uintmax_t>(-1)) std::fprintf(stderr, "could not remove %s\n", folder.c_str());
}

// A start of the game to its title screen in a child process: the seconds to the title's first frame on
// the clock and in processor time, the pages faulted in, the peak resident megabytes by then and the heap
// in use then, and the GL programs linked by then; empty when no title came. With an empty shader cache
// when told (see UseAnEmptyShaderCache).
std::vector<double> StartGameToTitle(bool coldShaderCache) {
    return InChildProcess([coldShaderCache] {
        std::string const cache = coldShaderCache ? UseAnEmptyShaderCache() : std::string();
        if (coldShaderCache && cache.empty()) return std::vector<double>();
        if (!MakeUserFolder(Settings(kPlayWidth, kPlayHeight, false))) return std::vector<double>();
        InstalledGame installed;
        installed.game->stopAtTitle = true;
        installed.ranItself = true;
        installed.game->started = Clock::now();
        installed.game->Run(nullptr, 0, "", 0);
        if (installed.game->secondsToTitle < 0.0) return std::vector<double>();
        PlayedGame const* const game = installed.game;
        // The run ended at the title's first frame: what followed is the rest of that pass and the exit.
        double const exitSeconds = SecondsSince(game->started) - game->secondsToTitle;
        double const exitCPUSeconds = ProcessCPUSeconds() - game->cpuSecondsToTitle;
        std::vector<double> const figures{game->secondsToTitle, game->cpuSecondsToTitle, game->pageFaultsToTitle, game->peakMegabytesToTitle,
                                          game->heapMegabytesAtTitle, exitSeconds, exitCPUSeconds, SecondsToWindowHidden(game->titleShownAt),
                                          static_cast<double>(game->programsAtTitle)};
        RemoveFolder(cache);
        return figures;
    });
}

std::vector<double> StartGameToTitleWithTheUsersShaderCache() { return StartGameToTitle(false); }

// The least program's start in a child process, to its first frame: the same figures but the programs.
// With an empty shader cache when told, as the game's (the driver compiles its own few shaders too).
std::vector<double> StartMinimalProgram(bool coldShaderCache) {
    return InChildProcess([coldShaderCache] {
        std::string const cache = coldShaderCache ? UseAnEmptyShaderCache() : std::string();
        if (coldShaderCache && cache.empty()) return std::vector<double>();
        Clock::time_point const started = Clock::now();
        std::unique_ptr<MinimalWindow> least(new MinimalWindow(kPlayWidth, kPlayHeight));
        if (least->context == nullptr) return std::vector<double>();
        least->Frame();
        std::vector<double> figures{SecondsSince(started), ProcessCPUSeconds(), MinorPageFaults(), PeakResidentMegabytes(), HeapInUseMegabytes()};
        // Its exit: the context, the window and SDL taken down.
        Clock::time_point const exitStarted = Clock::now();
        ArmWindowWatch();
        least.reset();
        figures.push_back(SecondsSince(exitStarted));
        figures.push_back(ProcessCPUSeconds() - figures[1]);
        figures.push_back(SecondsToWindowHidden(exitStarted));
        RemoveFolder(cache);
        return figures;
    });
}

std::vector<double> StartMinimalProgramWithTheUsersShaderCache() { return StartMinimalProgram(false); }

// Figures of one start: 0 seconds on the clock, 1 processor seconds, 2 pages faulted in, 3 peak resident
// megabytes, 4 megabytes of heap in use, 5 and 6 the seconds of its exit after that frame on the clock and
// in processor time, 7 the seconds from that frame to its window's going (-1: it did not go), 8 (the game
// only) GL programs linked.
void ReportStarts(benchmark::State& state, std::vector<double> (*start)(), char const* failure) {
    double cpuTotal = 0.0, faultsTotal = 0.0, peakTotal = 0.0, heapTotal = 0.0;
    double programs = -1.0;
    for (auto _ : state) {
        std::vector<double> const figures = start();
        if (figures.size() < 5) {
            state.SkipWithError(failure);
            return;
        }
        state.SetIterationTime(figures[0]);
        cpuTotal += figures[1];
        faultsTotal += figures[2];
        peakTotal += figures[3];
        heapTotal += figures[4];
        if (figures.size() > 8) programs = figures[8];
    }
    double const runs = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpuTotal * 1000.0 / runs;
    state.counters["page_faults"] = faultsTotal / runs;
    state.counters["peak_MB"] = peakTotal / runs;
    state.counters["heap_MB"] = heapTotal / runs;
    if (programs >= 0.0) state.counters["programs_linked"] = programs;
}

void BM_StartToTheTitleScreen(benchmark::State& state) {
    if (HaveDisplay(state)) ReportStarts(state, &StartGameToTitleWithTheUsersShaderCache, "the program showed no title screen");
}

void BM_MinimalSDLAndGLToFirstFrame(benchmark::State& state) {
    if (HaveDisplay(state)) ReportStarts(state, &StartMinimalProgramWithTheUsersShaderCache, "no GL context");
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    size_t const half = values.size() / 2;
    return values.size() % 2 != 0 ? values[half] : 0.5 * (values[half - 1] + values[half]);
}

// One iteration is a pair: the game's start, then the least program's. The figures are the medians of the
// pairs' ratios (the game's over the least program's), each pair run back to back under the same load.
// Both with the user's shader cache (warm once anything ran), or both with an empty one of their own.
void StartsBesideTheMinimalProgram(benchmark::State& state, bool coldShaderCache) {
    if (!HaveDisplay(state)) return;
    std::vector<double> wallRatios, cpuRatios, faultRatios, gameMs, gameCPUMs, leastMs, leastCPUMs, gameFaults, leastFaults, gamePeak, leastPeak, gameHeap,
        leastHeap, gameExitMs, gameExitCPUMs, leastExitMs, leastExitCPUMs, gameWindowGoneMs, leastWindowGoneMs;
    for (auto _ : state) {
        std::vector<double> const game = StartGameToTitle(coldShaderCache);
        std::vector<double> const least = StartMinimalProgram(coldShaderCache);
        if (game.size() < 8 || least.size() < 8 || !(least[0] > 0.0) || !(least[1] > 0.0) || !(least[2] > 0.0)) {
            state.SkipWithError("a start showed no frame");
            return;
        }
        state.SetIterationTime(game[0]);
        wallRatios.push_back(game[0] / least[0]);
        cpuRatios.push_back(game[1] / least[1]);
        faultRatios.push_back(game[2] / least[2]);
        gameMs.push_back(game[0] * 1000.0);
        gameCPUMs.push_back(game[1] * 1000.0);
        leastMs.push_back(least[0] * 1000.0);
        leastCPUMs.push_back(least[1] * 1000.0);
        gameFaults.push_back(game[2]);
        leastFaults.push_back(least[2]);
        gamePeak.push_back(game[3]);
        leastPeak.push_back(least[3]);
        gameHeap.push_back(game[4]);
        leastHeap.push_back(least[4]);
        gameExitMs.push_back(game[5] * 1000.0);
        gameExitCPUMs.push_back(game[6] * 1000.0);
        leastExitMs.push_back(least[5] * 1000.0);
        leastExitCPUMs.push_back(least[6] * 1000.0);
        gameWindowGoneMs.push_back(game[7] * 1000.0);
        leastWindowGoneMs.push_back(least[7] * 1000.0);
    }
    state.counters["wall_ratio"] = Median(wallRatios);
    state.counters["cpu_ratio"] = Median(cpuRatios);
    state.counters["fault_ratio"] = Median(faultRatios);
    state.counters["game_ms"] = Median(gameMs);
    state.counters["game_cpu_ms"] = Median(gameCPUMs);
    state.counters["least_ms"] = Median(leastMs);
    state.counters["least_cpu_ms"] = Median(leastCPUMs);
    state.counters["game_faults"] = Median(gameFaults);
    state.counters["least_faults"] = Median(leastFaults);
    state.counters["game_peak_MB"] = Median(gamePeak);
    state.counters["least_peak_MB"] = Median(leastPeak);
    state.counters["game_heap_MB"] = Median(gameHeap);
    state.counters["least_heap_MB"] = Median(leastHeap);
    state.counters["game_exit_ms"] = Median(gameExitMs);
    state.counters["game_exit_cpu_ms"] = Median(gameExitCPUMs);
    state.counters["least_exit_ms"] = Median(leastExitMs);
    state.counters["least_exit_cpu_ms"] = Median(leastExitCPUMs);
    state.counters["game_window_gone_ms"] = Median(gameWindowGoneMs);
    state.counters["least_window_gone_ms"] = Median(leastWindowGoneMs);
}

void BM_StartBesideTheMinimalProgram(benchmark::State& state) { StartsBesideTheMinimalProgram(state, false); }

// A player's first start: nothing compiled yet.
void BM_StartBesideTheMinimalProgramWithAColdShaderCache(benchmark::State& state) { StartsBesideTheMinimalProgram(state, true); }

void ReportMemory(benchmark::State& state, std::vector<double> const& figures, char const* failure) {
    if (figures.size() != 5) {
        state.SkipWithError(failure);
        return;
    }
    for (auto _ : state) state.SetIterationTime(figures[0]);
    state.counters["peak_rss_MB"] = figures[1];
    state.counters["rss_before_MB"] = figures[2];  // the game: at the title; the least program: before its window
    state.counters["game_minutes"] = figures[3];
    state.counters["heap_at_end_MB"] = figures[4];
}

void BM_PeakMemoryOverTenMinutesOfReplayedPlay(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    std::vector<double> const figures = InChildProcess([] {
        if (!MakeUserFolder(Settings(kSmallWidth, kSmallHeight, true))) return std::vector<double>();
        InstalledGame installed;
        PlayedGame* const game = installed.game;
        if (!game->StartToTitle()) return std::vector<double>();
        double const atTitle = PeakResidentMegabytes();
        Clock::time_point const start = Clock::now();
        float const gameTimeBefore = game->gameTime;
        // Game time stands still in the passes the title takes between recordings: count it, not passes.
        for (int pass = 0; pass < 2 * kTenMinutesOfPasses && game->gameTime - gameTimeBefore < kTenMinutes; ++pass) {
            if (!game->PlayPass()) return std::vector<double>();
        }
        return std::vector<double>{SecondsSince(start), PeakResidentMegabytes(), atTitle, (game->gameTime - gameTimeBefore) / 60.0, HeapInUseMegabytes()};
    });
    ReportMemory(state, figures, "the game did not play its recordings (see its output)");
}

void BM_MinimalProgramPeakMemoryOverAsManyFrames(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    std::vector<double> const figures = InChildProcess([] {
        double const atStart = PeakResidentMegabytes();
        Clock::time_point const start = Clock::now();
        MinimalWindow least(kSmallWidth, kSmallHeight);
        if (least.context == nullptr) return std::vector<double>();
        for (int i = 0; i < kTenMinutesOfPasses; ++i) least.Frame();
        return std::vector<double>{SecondsSince(start), PeakResidentMegabytes(), atStart, 10.0, HeapInUseMegabytes()};
    });
    ReportMemory(state, figures, "no GL context");
}

// Fixed counts: each game run is a child process that starts the game once.
BENCHMARK(BM_PlayFrameThroughTheCRTAt1280x720)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kPlayFrames);
BENCHMARK(BM_MinimalClearAndSwapAt1280x720)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kPlayFrames);
BENCHMARK(BM_StartToTheTitleScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_MinimalSDLAndGLToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_StartBesideTheMinimalProgram)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_StartBesideTheMinimalProgramWithAColdShaderCache)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_PeakMemoryOverTenMinutesOfReplayedPlay)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_MinimalProgramPeakMemoryOverAsManyFrames)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

}  // namespace
