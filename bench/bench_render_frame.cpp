// A frame of 2,000 textured quads in 50 materials drawn through the engine's render path (a render-path
// file's clear and draw pass, a sorted group, each member's material and instance parameters informed
// through the shader's mappings), beside a hand-written GL loop that draws the same quads with the same
// program source, one texture bind per material and one matrix upload per quad. Both end each frame with
// glFinish, so the software rasteriser's work is counted. Needs a display (the virtual one of the test
// command: xvfb-run -a with LIBGL_ALWAYS_SOFTWARE=1); without one each benchmark reports an error.

#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchGLProgram.h"
#include "NDefFileNode.h"
#include "NGLObjectTexture.h"
#include "NGLObjMgr.h"
#include "NMaterial.h"
#include "NMatrix.h"
#include "NMesh.h"
#include "NRenderGroup.h"
#include "NRenderPass_Subpasses.h"
#include "NRenderPathLoader.h"
#include "NRenderableInst.h"
#include "NRenderer.h"
#include "NShaderMgr.h"
#include "NShaderParamMapping.h"
#include "NStreamMgr.h"
#include "NTexMgr.h"
#include "NTexture.h"
#include "NVec4.h"

namespace {

// Both benchmarks draw the same grid of quads into one hidden window, then read back a pixel to
// prove that the last frame was drawn. Display::Get makes the window, context and textures on
// first use; a failure there leaves a message that each benchmark reports before returning. The
// engine benchmark builds a render path from XML, fills its group with instances that answer the
// shader's parameter requests, and takes it all down again. The GL loop sets the same values
// itself. Placement and the rule that quad i uses material i % kMaterials must stay the same in
// both for the comparison to hold.
constexpr int kQuads = 2000;
constexpr int kMaterials = 50;
constexpr int kColumns = 50;  // quads per row of the grid that covers the window
// 2000 / 50 gives 40 full rows; kQuads has to stay a multiple of kColumns, or the leftover quads
// would land above the window's top edge.
constexpr int kRows = kQuads / kColumns;
constexpr int kWindowWidth = 320;
constexpr int kWindowHeight = 240;
constexpr int kTextureSide = 16;

// The path is taken from where this source was compiled, so the source tree must still be there
// when the benchmark runs.
std::string EngineDataFolder() {
    std::string const file = __FILE__;
    return file.substr(0, file.rfind('/')) + "/../data/engine";
}

// Quad i's placement: a cell of the grid, as a row-vector matrix (scale, then translation in the last row).
NMatrix Placement(int i) {
    // The quad's corners lie at -1 and 1, so these scales are half a cell: 50 cells of width 2/50
    // fill clip space from -1 to 1.
    float const sx = 1.0f / kColumns;
    float const sy = 1.0f / kRows;
    // The odd multiple of the half cell is the cell's centre. Quad 51 is in column 1 of row 1: x =
    // -1 + 0.02 * 3 = -0.94 and y = -1 + 0.025 * 3 = -0.925. Quad 0 is at the bottom left.
    float const x = -1.0f + sx * (2 * (i % kColumns) + 1);
    float const y = -1.0f + sy * (2 * (i / kColumns) + 1);
    return NMatrix(NVec4(sx, 0, 0, 0), NVec4(0, sy, 0, 0), NVec4(0, 0, 1, 0), NVec4(x, y, 0, 1));
}

// Display creates the textures under these names and TexturedMaterial asks for them by the same
// names, so both must go through this function. Material 7 gives BenchTexture07.
NHashedString TextureName(int m) {
    char name[32];
    std::snprintf(name, sizeof(name), "BenchTexture%02d", m);
    return NHashedString(name);
}

class TexturedMaterial : public NMaterial {
public:
    NHashedString texture;
    explicit TexturedMaterial(int index) : NMaterial(kEnforce), texture(TextureName(index)) {
        // Each material loads the shader under this name once and its destructor releases it once;
        // the two names must stay equal for the calls to pair up.
        SetTechnique(NRenderer::GetInstance()->LoadShader("__VORK_Primitive.fxo", NHashedString("Primitive Shader")), NHashedString("Textured"));
    }
    ~TexturedMaterial() override { NRenderer::GetInstance()->ReleaseShader(NHashedString("Primitive Shader")); }
    // Sets the texture and the tint itself and leaves every other parameter to the base class.
    bool InformShaderParam(NShaderParamMapping* m, NHashedString pass, NShaderParamInformant* asker) override {
        // Static, so the names are hashed on the first call and not again for each parameter of
        // each draw.
        static NHashedString const kDiffuse("DiffuseTexture", true);
        static NHashedString const kTint("Tint", true);
        if (m->name == kDiffuse) {
            m->SetTexture(texture);
            return true;
        }
        if (m->name == kTint) {
            // White leaves the texel colours unchanged, which FirstQuadDrawn relies on; the GL
            // loop sets the same tint.
            m->SetVector(NVec4(1, 1, 1, 1));
            return true;
        }
        return NMaterial::InformShaderParam(m, pass, asker);
    }
};

class QuadTemplate : public NMesh {
public:
    // One mesh serves all 2,000 instances, which keep pointing at it, so it has to outlive them.
    QuadTemplate() : NMesh(kEnforce) { CreateQuad(0, 0, false); }
    ~QuadTemplate() override { DeleteGeometry(); }
};

class PlacedInstance : public NRenderableInst {
public:
    NMatrix placement;
    // The matrix is worked out here, before timing starts, so a frame only pays for handing it to
    // the shader.
    PlacedInstance(NRenderable* quad, int i) : NRenderableInst(kEnforce, quad), placement(Placement(i)) {}
    bool InformShaderParam(NShaderParamMapping* m, NHashedString pass, NShaderParamInformant* asker) override {
        static NHashedString const kWvp("wvpMat", true);
        if (m->name == kWvp) {
            m->SetMatrix(placement);
            return true;
        }
        return NRenderableInst::InformShaderParam(m, pass, asker);
    }
};

// The window, the context and the 50 textures, shared by both benchmarks.
struct Display {
    SDL_Window* window = nullptr;
    NRenderer* renderer = nullptr;
    // Filled in material order, so textures[m] belongs to material m; the GL loop indexes it that
    // way.
    std::vector<GLuint> textures;  // GL names, by material
    // Empty means that setup reached its end. Otherwise the other members may be unset, so callers
    // test this first.
    std::string error;

    // The function's static is built by whichever benchmark runs first and reused after that, so
    // setup happens once and outside the timed loops.
    static Display& Get() {
        static Display display;
        return display;
    }

    // Each step needs the ones before it, so the first failure stores its message and returns.
    Display() {
        if (std::getenv("DISPLAY") == nullptr) {
            error = "needs a display (run under xvfb-run -a)";
            return;
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return;
        }
        // SDL reads the GL attributes when it creates a window, so they have to be set before the
        // next call.
        NRenderer::SetWindowAttributes();
        window = SDL_CreateWindow("bench", 0, 0, kWindowWidth, kWindowHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window == nullptr) {
            error = SDL_GetError();
            return;
        }
        renderer = NRenderer::GetInstance();
        int w = kWindowWidth;
        int h = kWindowHeight;
        bool vsync = false;
        NUtilVector<NHashedString> warnings;
        if (!renderer->Init(window, w, h, vsync, warnings)) {
            error = "the renderer did not start";
            return;
        }
        // With a swap interval above 0 a swap could wait for the display's refresh and cap the
        // frame rate. The setting applies to the current context, so it follows Init.
        SDL_GL_SetSwapInterval(0);
        NStreamMgr::GetInstance()->AddFolder(EngineDataFolder().c_str());
        for (int m = 0; m < kMaterials; ++m) {
            NTexture* const texture = NTexMgr::GetInstance()->CreateTexture(kTextureSide, kTextureSide, 2, TextureName(m), false, false, false);
            if (texture == nullptr || texture->glTexture == nullptr) {
                error = "a texture could not be made";
                return;
            }
            std::vector<uint8_t> pixels(kTextureSide * kTextureSide * 4);
            for (size_t p = 0; p < pixels.size(); p += 4) {
                // Red and green are constant across a texture and differ between materials:
                // material 0 has 0 and 255, material 49 has 245 and 10. With 50 materials m * 5
                // still fits a byte.
                pixels[p] = static_cast<uint8_t>(m * 5);
                pixels[p + 1] = static_cast<uint8_t>(255 - m * 5);
                // p / 4 is the texel's index, so blue climbs from 0 to 255 once over the 16 x 16
                // texels.
                pixels[p + 2] = static_cast<uint8_t>((p / 4) % 256);
                pixels[p + 3] = 255;
            }
            textures.push_back(texture->glTexture->glName);
            glBindTexture(GL_TEXTURE_2D, texture->glTexture->glName);
            // Replaces the contents of level 0 only; the storage has to exist already, which is
            // why CreateTexture comes first.
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kTextureSide, kTextureSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            // GL_NEAREST reads level 0 alone, so no mipmaps are needed and no texels are mixed.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
    }
};

// Reads one of the engine's shader files.
std::string ReadDataFile(char const* name) {
    std::string const path = EngineDataFolder() + "/" + name;
    FILE* const file = std::fopen(path.c_str(), "rb");
    // A file that can't be opened gives an empty string, the same as an empty file, and nothing is
    // reported here.
    if (file == nullptr) return std::string();
    std::string text;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, got);
    std::fclose(file);
    return text;
}

// True when the last frame shows quad 0 (material 0: no red, full green) at its cell's centre.
bool FirstQuadDrawn() {
    // Starts at zero so that a failed read leaves green at 0 and the check returns false.
    unsigned char pixel[4] = {0, 0, 0, 0};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // GL counts pixels from the bottom left, where quad 0 is. A cell is 6.4 by 6 pixels, and
    // integer division gives 320 / 50 / 2 = 3 and 240 / 40 / 2 = 3, a point inside it.
    glReadPixels(kWindowWidth / kColumns / 2, kWindowHeight / kRows / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // Blue depends on which texel was hit, so it is left out. A frame that was only cleared to
    // black fails on green.
    return pixel[0] == 0 && pixel[1] == 255;
}

// The library may call this several times while it settles on an iteration count, so each call
// builds the whole path and removes it at the end.
void BM_FrameThroughTheRenderPath(benchmark::State& state) {
    Display& display = Display::Get();
    if (!display.error.empty()) {
        state.SkipWithError(display.error.c_str());
        return;
    }
    NRenderer* const renderer = display.renderer;
    ClearRenderPathAssetCreators();
    RegisterRenderPathAssetCreator(&CreateEngineRenderPathAsset);
    // The group's name must match the one looked up below. The black clear and depth 1 equal what
    // the GL loop clears to.
    char const xml[] = "<settarget Name=\"Bench Screen\"><clear Color=\"#000000\" Depth=\"1\" /><draw Name=\"Bench Draw\"><group Name=\"Bench Quads\" /></draw></settarget>";
    NDefFile file;
    file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
    BuildRenderPath(file);
    NRenderGroup* const group = renderer->GetRenderGroup(NHashedString("Bench Quads"));
    {
        // The inner block makes the quad, materials and instances go away before the render path's
        // assets are destroyed.
        QuadTemplate quad;
        std::vector<TexturedMaterial*> materials;
        for (int m = 0; m < kMaterials; ++m) materials.push_back(new TexturedMaterial(m));
        std::vector<PlacedInstance*> instances;
        // Added in quad order, materials interleaved: the group's sort brings each material's quads together.
        for (int i = 0; i < kQuads; ++i) {
            PlacedInstance* const instance = new PlacedInstance(&quad, i);
            // Each material gets 2000 / 50 = 40 quads, the same ones that the GL loop draws after
            // binding that material's texture.
            instance->material = materials[static_cast<size_t>(i % kMaterials)];
            group->Add(instance);
            instances.push_back(instance);
        }
        for (auto _ : state) {
            renderer->BeginScene();
            renderer->RenderFrame();
            renderer->EndScene();
            // Waits until GL has completed the frame, so its drawing falls inside this iteration's
            // time.
            glFinish();
        }
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        // GL keeps an error until it is asked for, so one check after the timed loop covers the
        // frames without slowing them.
        if (glGetError() != GL_NO_ERROR) state.SkipWithError("GL reported an error");
        if (!FirstQuadDrawn()) state.SkipWithError("the frame does not show the quads");
        // Instances go first because each one points at a material.
        for (PlacedInstance* instance : instances) delete instance;
        for (TexturedMaterial* material : materials) delete material;
    }
    renderer->DestroyAllAssets();
    // The renderer gets a new, empty root pass, so the next call has one to build on.
    renderer->rootPass = new NRenderPass_Subpasses(kEnforce, NHashedString("__VORK_Root_Pass"));
    ClearRenderPathAssetCreators();
}

// Compiles its own program and sets all the state it draws with, since the context is shared with
// the engine benchmark and may hold that one's settings.
void BM_HandWrittenGLLoop(benchmark::State& state) {
    Display& display = Display::Get();
    if (!display.error.empty()) {
        state.SkipWithError(display.error.c_str());
        return;
    }
    GLuint const vs = CompileStage(GL_VERTEX_SHADER, ReadDataFile("__VORK_Primitive_Textured_P0_VS.glsl").c_str());
    GLuint const ps = CompileStage(GL_FRAGMENT_SHADER, ReadDataFile("__VORK_Primitive_Textured_P0_PS.glsl").c_str());
    GLuint const program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, ps);
    // Attribute locations take effect at link time, so both must be bound before glLinkProgram;
    // they match the indices 0 and 1 used in the loop.
    glBindAttribLocation(program, 0, "inPos");
    glBindAttribLocation(program, 1, "inUV");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (vs == 0 || ps == 0 || !linked) {
        // Starts as an empty string so that the message below can be printed even if GL writes no
        // log.
        char log[1024] = "";
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        std::fprintf(stderr, "reference program (vertex %u, fragment %u): %s\n", vs, ps, log);
        state.SkipWithError("the reference program did not build");
        return;
    }
    GLint const wvp = glGetUniformLocation(program, "wvpMat");
    GLint const tint = glGetUniformLocation(program, "Tint");
    GLint const sampler = glGetUniformLocation(program, "DiffuseSampler");
    // Five floats a vertex: position x, y, z, then u, v. The corners at -1 and 1 are what
    // Placement's half-cell scales expect.
    float const vertices[] = {-1, -1, 0, 0, 0, 1, -1, 0, 1, 0, 1, 1, 0, 1, 1, -1, 1, 0, 0, 1};
    uint16_t const indices[] = {0, 1, 2, 0, 2, 3};
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
    // Computed ahead of the loop, as the engine's instances do, so neither side is timed building
    // matrices.
    std::vector<NMatrix> placements;
    for (int i = 0; i < kQuads; ++i) placements.push_back(Placement(i));
    // The engine's state for this technique: no depth test, no culling, alpha blending.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The textures have alpha 255, so the source factor is 1 and the other 0: a quad replaces what
    // lies under it, yet the cost of blending is still paid.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, kWindowWidth, kWindowHeight);
    for (auto _ : state) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0, 0, 0, 1);
        glClearDepth(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        glUniform4f(tint, 1, 1, 1, 1);
        // The sampler holds a texture unit's number, not a texture name; 0 goes with GL_TEXTURE0
        // on the next line.
        glUniform1i(sampler, 0);
        glActiveTexture(GL_TEXTURE0);
        // glVertexAttribPointer records the array buffer bound at the time of its call, so this
        // bind must come before it.
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
        // A vertex is 20 bytes long and its UV starts after three floats, at byte 12.
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void const*>(3 * sizeof(float)));
        for (int m = 0; m < kMaterials; ++m) {
            glBindTexture(GL_TEXTURE_2D, display.textures[static_cast<size_t>(m)]);
            // Stepping by kMaterials visits the quads of material m: for m = 3 they are 3, 53, 103
            // up to 1953, 40 draws for one bind.
            for (int i = m; i < kQuads; i += kMaterials) {
                glUniformMatrix4fv(wvp, 1, GL_FALSE, placements[static_cast<size_t>(i)].m);
                glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
            }
        }
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (glGetError() != GL_NO_ERROR) state.SkipWithError("GL reported an error");
    // This loop never swaps buffers, so the back buffer still holds the last frame.
    if (!FirstQuadDrawn()) state.SkipWithError("the frame does not show the quads");
    // The context outlives this function, so its bindings and enabled arrays are undone before the
    // objects are deleted.
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glUseProgram(0);
    glDeleteBuffers(2, buffers);
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(ps);
}

// Real time sets the iteration count and the fps rate, because a software rasteriser can work on
// threads that the main thread's CPU time leaves out.
BENCHMARK(BM_FrameThroughTheRenderPath)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HandWrittenGLLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
