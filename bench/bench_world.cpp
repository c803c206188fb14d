// The world's two costs that a player meets. Loading the trial campaign's map and stamping its room
// (the map file read through the stream sources, its chunks and regions into a World, one room of four
// chunks), beside a plain read of the same file's bytes. And a frame of the trial room's three layers of
// tiles drawn through the render path by the world entities' meshes, beside a hand-written GL loop that
// draws the same vertices with the same program, and beside the real-time budget of a 60 Hz frame. The
// draws need a display (scripts/bench gives them a virtual one with Mesa's software GL).

#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchGLProgram.h"
#include "NDefFileNode.h"
#include "NGLObjectTexture.h"
#include "NRenderPass_Subpasses.h"
#include "NRenderPathLoader.h"
#include "NRenderer.h"
#include "NStreamMgr.h"
#include "NTexMgr.h"
#include "NTexture.h"
#include "NTextureImageDecoder.h"
#include "TrialScene.h"
#include "WorldMesh.h"

namespace {

// One frame at 60 Hz, about 16.67 ms; CountFrames sets the measured frame time against it.
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// World::Links holds this as a function pointer, so the prefix comes from a function and not from
// a stored string.
NString TrialPrefix() { return NString("Trial_"); }

// The static runs the mount a single time per process and keeps its result, failure included. The
// message is set again on every call, so each benchmark that needs the package can report why it
// was skipped.
bool MountOnce(std::string& error) {
    static bool mounted = WorldTest::MountGamePackage();
    if (!mounted) error = "Quenor.npk is not built beside the benchmark";
    return mounted;
}

void BM_LoadTrialMapAndStampRoom(benchmark::State& state) {
    std::string error;
    if (!MountOnce(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    World::Links links;
    links.getFilePrefix = &TrialPrefix;
    // The links are set through the class and not on one World, so they must be in place before
    // LoadMap and are put back to defaults after the loop; otherwise the trial prefix would carry
    // over into later benchmarks.
    World::SetLinks(links);
    for (auto _ : state) {
        // A new World per iteration keeps every load starting from empty; its construction and
        // destruction are therefore part of the measured time.
        World world;
        world.LoadMap("Trial.map");
        WorldTest::StampTrialRoom(world, 0, 0);
        benchmark::DoNotOptimize(world.FindRoom(0, 0).Tile(1, 0, 0));
        // A load that quietly failed would finish early and look like a fast result, so each
        // iteration checks that the world holds exactly two chunks.
        if (world.chunks.count != 2) state.SkipWithError("the trial map did not load");
    }
    World::SetLinks(World::Links());
}

void BM_ReadTrialMapBytes(benchmark::State& state) {
    std::string error;
    if (!MountOnce(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        // ReadFile hands back an array that the caller frees with delete[]. Starting from null
        // keeps that delete[] harmless if nothing was read. The allocation and the release are
        // both timed.
        char* bytes = nullptr;
        int size = 0;
        NStreamMgr::GetInstance()->ReadFile("Trial.map", &bytes, &size, NStreamMgr::kLookInSources, false);
        benchmark::DoNotOptimize(bytes);
        delete[] bytes;
    }
}

// The window, the renderer on it, the render path of the world's three groups, the tile atlas and the
// trial room with its meshes built: shared by both draws.
struct Display {
    SDL_Window* window = nullptr;
    NRenderer* renderer = nullptr;
    WorldTest::TrialScene* scene = nullptr;
    std::string techniques;
    // Empty only when every step of the constructor succeeded; callers must test it before using
    // the renderer or the scene.
    std::string error;

    static Display& Get() {
        // Built on the first call, by whichever draw benchmark runs first, then reused. A failed
        // start is not retried: both draws see the same error and skip.
        static Display display;
        return display;
    }

    // Each step needs the ones before it, so the first failure stores its message and returns,
    // leaving the later members unset.
    Display() {
        if (!MountOnce(error)) return;
        if (std::getenv("DISPLAY") == nullptr) {
            error = "needs a display (run under xvfb-run -a)";
            return;
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return;
        }
        // SDL reads the GL attributes when it creates a window, so they have to be set before
        // SDL_CreateWindow.
        NRenderer::SetWindowAttributes();
        window = SDL_CreateWindow("bench", 0, 0, WorldTest::TrialScene::kWidth, WorldTest::TrialScene::kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        renderer = NRenderer::GetInstance();
        int w = WorldTest::TrialScene::kWidth, h = WorldTest::TrialScene::kHeight;
        bool vsync = false;
        NUtilVector<NHashedString> warnings;
        if (window == nullptr || !renderer->Init(window, w, h, vsync, warnings)) {
            error = "the renderer did not start";
            return;
        }
        // With a swap interval of 0 a buffer swap does not wait for the display's refresh, which
        // would otherwise cap the frame rate being measured. The call needs a current GL context,
        // hence its place after Init.
        SDL_GL_SetSwapInterval(0);
        // A writable array and not a pointer to a literal, because mkdtemp replaces the six X
        // characters in place.
        char folder[] = "/tmp/bench_world_XXXXXX";
        if (mkdtemp(folder) == nullptr || !WorldTest::WriteAtlasTechnique(folder)) {
            error = "the technique files could not be written";
            return;
        }
        techniques = folder;
        NStreamMgr::GetInstance()->AddFolder(folder);
        if (!WorldTest::BuildWorldLayerRenderPath()) {
            error = "the tile sheet did not load";
            return;
        }
        scene = new WorldTest::TrialScene();
        if (!scene->Open()) {
            error = "the trial campaign did not load";
            return;
        }
        // The hand-written draw copies its vertices out of these meshes, so they must be built
        // before either benchmark uses the scene.
        scene->Rebuild(scene->world.currentRect);
    }
};

void CountFrames(benchmark::State& state) {
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The inverted rate is elapsed time divided by (frames times the budget in seconds), the part
    // of the budget one frame takes: 100 frames in 0.833 s give 0.833 / 1.667, about 0.5. Above 1
    // the frame misses 60 Hz.
    state.counters["budget_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrameBudgetMs / 1000.0,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DrawTrialRoomThroughTheWorldMeshes(benchmark::State& state) {
    Display& display = Display::Get();
    if (!display.error.empty()) {
        state.SkipWithError(display.error.c_str());
        return;
    }
    for (auto _ : state) {
        display.renderer->BeginScene();
        display.renderer->RenderFrame();
        display.renderer->EndScene();
        // GL may queue commands and return early; glFinish waits until they are done, so the
        // iteration covers the drawing itself.
        glFinish();
    }
    CountFrames(state);
    // GL keeps an error flag until it is read, so one check after the loop covers all frames
    // without adding to their time.
    if (glGetError() != GL_NO_ERROR) state.SkipWithError("GL reported an error");
}

void BM_DrawTrialRoomHandWritten(benchmark::State& state) {
    Display& display = Display::Get();
    if (!display.error.empty()) {
        state.SkipWithError(display.error.c_str());
        return;
    }
    // The same quads: each layer's vertices as its mesh built them, in one buffer each.
    struct Layer {
        GLuint buffers[3] = {0, 0, 0};
        GLsizei indices = 0;
    };
    std::vector<Layer> layers;
    std::vector<uint16_t> quadIndices;
    for (int q = 0; q < WorldMesh::kQuadsPerBatch; ++q) {
        uint16_t const v = static_cast<uint16_t>(q * 4);
        // Two triangles per quad, sharing the edge between its second and third vertices: quad 1
        // starts at vertex 4 and gives 4, 6, 5 and 5, 6, 7. Indices are 16 bits wide, so a batch
        // can address at most 16,384 quads.
        for (uint16_t i : {v, uint16_t(v + 2), uint16_t(v + 1), uint16_t(v + 1), uint16_t(v + 2), uint16_t(v + 3)}) quadIndices.push_back(i);
    }
    GLuint indexBuffer = 0;
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadIndices.size() * 2), quadIndices.data(), GL_STATIC_DRAW);
    for (int l = 0; l < 3; ++l) {
        WorldMesh const* const mesh = Cast<WorldMesh>(display.scene->worldEntity->meshes.Live(display.scene->worldEntity->renderables, l));
        Layer layer;
        glGenBuffers(3, layer.buffers);
        // The order here is the attribute order: stream s feeds location s, as bound to the
        // program below, with three floats per vertex for positions and two for each UV set.
        std::vector<float> const* arrays[3] = {&mesh->positions, &mesh->tileUVs, &mesh->subpaletteUVs};
        for (int s = 0; s < 3; ++s) {
            glBindBuffer(GL_ARRAY_BUFFER, layer.buffers[s]);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(arrays[s]->size() * sizeof(float)), arrays[s]->data(), GL_STATIC_DRAW);
        }
        layer.indices = static_cast<GLsizei>(mesh->QuadCount() * 6);
        layers.push_back(layer);
    }
    GLuint const vs = CompileStage(GL_VERTEX_SHADER, WorldTest::kVertexShader);
    GLuint const ps = CompileStage(GL_FRAGMENT_SHADER, WorldTest::kPixelShader);
    GLuint const program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, ps);
    // Attribute locations take effect at the next link, so they are bound before glLinkProgram.
    glBindAttribLocation(program, 0, "inPos");
    glBindAttribLocation(program, 1, "inUV");
    glBindAttribLocation(program, 2, "inPalUV");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (vs == 0 || ps == 0 || !linked) {
        state.SkipWithError("the reference program did not build");
        return;
    }
    NMatrix const viewProjection = display.scene->camera->GetViewProjMatrix();
    GLuint const atlas = NTexMgr::GetInstance()->FindTexture(NHashedString("Texture_WorldTiles"))->glTexture->glName;
    // Without a depth test, later layers simply cover earlier ones. Nothing in the loop changes
    // these states, so they are set once, outside the timing.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glViewport(0, 0, WorldTest::TrialScene::kWidth, WorldTest::TrialScene::kHeight);
    for (auto _ : state) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glUniformMatrix4fv(glGetUniformLocation(program, "wvpMat"), 1, GL_FALSE, viewProjection.m);
        glUniform4f(glGetUniformLocation(program, "MaskColor"), 1, 0, 1, 1);
        glUniform1i(glGetUniformLocation(program, "DiffuseSampler"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlas);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        for (Layer const& layer : layers) {
            for (int s = 0; s < 3; ++s) {
                glBindBuffer(GL_ARRAY_BUFFER, layer.buffers[s]);
                glEnableVertexAttribArray(static_cast<GLuint>(s));
                // The pointer call records the buffer bound at that moment, so each buffer is
                // bound just before it; stride 0 means tightly packed values.
                glVertexAttribPointer(static_cast<GLuint>(s), s == 0 ? 3 : 2, GL_FLOAT, GL_FALSE, 0, nullptr);
            }
            // Every layer reads the shared index buffer from its start, because each layer's
            // vertices begin at 0 in its own buffers.
            glDrawElements(GL_TRIANGLES, layer.indices, GL_UNSIGNED_SHORT, nullptr);
        }
        glFinish();
    }
    CountFrames(state);
    if (glGetError() != GL_NO_ERROR) state.SkipWithError("GL reported an error");
    // The context is shared with the other draw and the library may call this function several
    // times, so no enabled array or binding should still refer to the objects deleted below.
    for (int s = 0; s < 3; ++s) glDisableVertexAttribArray(static_cast<GLuint>(s));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glUseProgram(0);
    for (Layer& layer : layers) glDeleteBuffers(3, layer.buffers);
    glDeleteBuffers(1, &indexBuffer);
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(ps);
}

BENCHMARK(BM_LoadTrialMapAndStampRoom)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadTrialMapBytes)->Unit(benchmark::kMicrosecond);
// Wall-clock time, since GL work can run outside this thread and would be missing from its CPU
// time; the rate counters follow the same clock.
BENCHMARK(BM_DrawTrialRoomThroughTheWorldMeshes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawTrialRoomHandWritten)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
