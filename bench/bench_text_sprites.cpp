// A frame of 2,000 characters of text in the engine's default font (baked by the build, read from
// Engine.npk beside this program) and 1,000 sprites of an indexed sheet with their sub-palettes, drawn
// through the render path on the virtual display, beside the real-time budget of a 60 Hz frame. The
// "fps" counter is frames per second of wall time and the CPU column the main thread's time per frame;
// the "x_budget" counter is one frame's time as a multiple of 16.7 ms (printed with a unit "s"). A second
// benchmark measures the text alone without a GPU: queueing and turning 2,000 characters into quads.
// Needs a display (xvfb-run -a with LIBGL_ALWAYS_SOFTWARE=1); without one each benchmark reports an error.

#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "NDefFileNode.h"
#include "NDefaultFont.h"
#include "NGLObjMgr.h"
#include "NHUDMaterials.h"
#include "NMaterial.h"
#include "NMatrix.h"
#include "NMesh.h"
#include "NRenderGroup.h"
#include "NRenderPathLoader.h"
#include "NRenderer.h"
#include "NShaderMgr.h"
#include "NShaderParamMapping.h"
#include "NSprite.h"
#include "NStreamMgr.h"
#include "NTexMgr.h"
#include "NTextureImageDecoder.h"
#include "NVec4.h"

namespace {

// Times a full frame of text and sprites, and the font's own work apart from it. Scene is built
// once, on first use: it opens the window, adds the data sources, builds a render path with two
// groups, then puts the font in one and the sprites in the other. Each timed frame queues the text
// again and renders both groups, while the sprites stay in place. The second benchmark needs no
// Scene; it feeds a font table made in memory to its own NFont.
constexpr int kCharacters = 2000;
// 2000 / 50 gives 40 lines; both benchmarks cut the text this way, so kCharacters should stay a
// multiple of it.
constexpr int kLineCharacters = 50;
constexpr int kSprites = 1000;
constexpr int kSpriteColumns = 40;
constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 480;
constexpr double kFrameBudgetSeconds = 1.0 / 60.0;

std::string ProgramFolder() {
    char path[4096];
    // readlink doesn't end the string with a zero, so the returned length is what bounds the path.
    // On failure the function returns an empty string.
    ssize_t const length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return std::string();
    std::string const program(path, static_cast<size_t>(length));
    return program.substr(0, program.rfind('/'));
}

std::string SourceDataFolder() {
    std::string const file = __FILE__;
    return file.substr(0, file.rfind('/')) + "/../data/engine";
}

class SpriteMaterial : public NMaterial {
public:
    SpriteMaterial() : NMaterial(kEnforce) {
        SetTechnique(NRenderer::GetInstance()->LoadShader("__VORK_Sprite.fxo", NHashedString("Bench Sprite Shader")), NHashedString("Sprite"));
    }
    // Releases the name that the constructor loaded the shader under; the two must match.
    ~SpriteMaterial() override { NRenderer::GetInstance()->ReleaseShader(NHashedString("Bench Sprite Shader")); }
};

// What a sprite component answers for each sprite: its place and its three colours.
class SpriteOwner : public NShaderParamInformant {
public:
    NMatrix placement;
    explicit SpriteOwner(int i) {
        float const sx = 1.0f / kSpriteColumns;
        // Integer division gives 25 rows, so sy is 1 / 25 = 0.04, half the height of a cell in
        // clip space.
        float const sy = 1.0f / (kSprites / kSpriteColumns);
        // The centre of sprite i's cell. Sprite 41 is in column 1 of row 1: x = -1 + 0.025 * 3 =
        // -0.925 and y = -1 + 0.04 * 3 = -0.88.
        float const x = -1.0f + sx * (2 * (i % kSpriteColumns) + 1);
        float const y = -1.0f + sy * (2 * (i / kSpriteColumns) + 1);
        placement = NMatrix(NVec4(sx, 0, 0, 0), NVec4(0, sy, 0, 0), NVec4(0, 0, 1, 0), NVec4(x, y, 0, 1));
    }
    // Only the placement differs between sprites; the UV matrix and the three colours are the same
    // for all. Names not listed go to the base class, whose answer is returned.
    bool InformShaderParam(NShaderParamMapping* m, NHashedString pass, NShaderParamInformant* asker) override {
        static NHashedString const kWvp("wvpMat", true);
        static NHashedString const kUv("uvMat", true);
        static NHashedString const kR("SubPalColorR", true);
        static NHashedString const kG("SubPalColorG", true);
        static NHashedString const kB("SubPalColorB", true);
        if (m->name == kWvp) m->SetMatrix(placement);
        else if (m->name == kUv) m->SetMatrix(NMatrix());
        else if (m->name == kR) m->SetVector(NVec4(0.8f, 0.3f, 0.1f, 1));
        else if (m->name == kG) m->SetVector(NVec4(0.2f, 0.7f, 0.3f, 1));
        else if (m->name == kB) m->SetVector(NVec4(0.1f, 0.2f, 0.9f, 1));
        else return NShaderParamInformant::InformShaderParam(m, pass, asker);
        return true;
    }
};

std::string Text() {
    std::string text;
    char const* const words = "The quick brown fox jumps over the lazy dog 0123456789 ";
    while (static_cast<int>(text.size()) < kCharacters) text += words;
    // The sentence is 55 characters long, so the loop stops after 37 copies, at 2035, and this
    // trims the text to exactly 2000.
    text.resize(kCharacters);
    return text;
}

struct Scene {
    SDL_Window* window = nullptr;
    NRenderer* renderer = nullptr;
    NDefaultFont* font = nullptr;
    NDefaultFontMaterial* fontMaterial = nullptr;
    NMesh* quad = nullptr;
    SpriteMaterial* spriteMaterial = nullptr;
    std::vector<NSprite*> sprites;
    std::vector<SpriteOwner*> owners;
    // Set before the constructor's body runs, so it is filled even when setup fails.
    std::string text = Text();
    std::string error;

    static Scene& Get() {
        static Scene scene;
        return scene;
    }

    // Stops at the first failure with a message in error; after that the remaining pointers stay
    // null, so callers check error before touching them.
    Scene() {
        std::string const bin = ProgramFolder();
        if (std::getenv("DISPLAY") == nullptr) {
            error = "needs a display (run under xvfb-run -a)";
            return;
        }
        // Checked before any window is made, so a missing package is reported by name and not as a
        // later failure to load the font.
        if (access((bin + "/Engine.npk").c_str(), R_OK) != 0) {
            error = "Engine.npk is not built beside the program";
            return;
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return;
        }
        NRenderer::SetWindowAttributes();
        window = SDL_CreateWindow("bench", 0, 0, kWindowWidth, kWindowHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        renderer = NRenderer::GetInstance();
        int w = kWindowWidth, h = kWindowHeight;
        bool vsync = false;
        NUtilVector<NHashedString> warnings;
        // The null test comes first, so Init is never called without a window.
        if (window == nullptr || !renderer->Init(window, w, h, vsync, warnings)) {
            error = "the renderer did not start";
            return;
        }
        SDL_GL_SetSwapInterval(0);
        // Both sources have to be in place before the font and the shaders below are loaded.
        NStreamMgr::GetInstance()->AddPackage((bin + "/Engine.npk").c_str());
        NStreamMgr::GetInstance()->AddFolder(SourceDataFolder().c_str());
        NTextureImageDecoder::Install();
        RegisterRenderPathAssetCreator(&CreateEngineRenderPathAsset);
        // The group names here are the ones passed to AddToRenderGroup below, and Sprites is
        // listed ahead of Text.
        char const xml[] = "<settarget><clear Color=\"#000000\" /><draw><group Name=\"Sprites\" /><group Name=\"Text\" /></draw></settarget>";
        NDefFile file;
        file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
        BuildRenderPath(file);

        font = new NDefaultFont(kEnforce);
        fontMaterial = NHUDMaterialFactory::BuildHUDMaterial<NDefaultFontMaterial>();
        font->SetMaterial(fontMaterial);
        renderer->AddToRenderGroup(font, NHashedString("Text"));

        // One mesh and one material serve all the sprites; what differs comes from each sprite's
        // SpriteOwner.
        quad = new NMesh(kEnforce);
        quad->CreateQuad(0, 0, false);
        spriteMaterial = new SpriteMaterial();
        quad->SetMaterial(spriteMaterial);
        for (int i = 0; i < kSprites; ++i) {
            NSprite* const sprite = new NSprite(kEnforce);
            sprite->SetTemplate(quad);
            SpriteOwner* const owner = new SpriteOwner(i);
            // The owner supplies this sprite's matrix and colours when it is drawn, so it must
            // live as long as the sprite does. Scene keeps pointers to both.
            sprite->SetParentInformant(owner);
            sprite->SetTexture(NString("mod_white.dds"), NHashedString("BenchSheet"), nullptr);
            renderer->AddToRenderGroup(sprite, NHashedString("Sprites"));
            sprites.push_back(sprite);
            owners.push_back(owner);
        }
    }

    void QueueText() {
        float const lineHeight = static_cast<float>(font->GetLineHeight());
        for (int line = 0; line < kCharacters / kLineCharacters; ++line) {
            font->QueueString(text.data() + line * kLineCharacters, kLineCharacters, NColor32(255, 255, 255, 255), NColor32(255, 255, 255, 255),
                              false, 4.0f, 4.0f + line * (lineHeight * 0.5f), 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, false);
        }
    }
};

void BM_TextAndSpritesFrame(benchmark::State& state) {
    Scene& scene = Scene::Get();
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    for (auto _ : state) {
        // Inside the timed loop, so a frame's time includes queueing its text.
        scene.QueueText();
        scene.renderer->BeginScene();
        scene.renderer->RenderFrame();
        scene.renderer->EndScene();
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The rate is budgeted seconds per elapsed second, and the inversion turns it into elapsed
    // over budget. For 100 frames in 2 s: 100 / 60 = 1.667, divided by 2 is 0.833, inverted 1.2,
    // so a 20 ms frame takes 1.2 budgets.
    state.counters["x_budget"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrameBudgetSeconds,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TextAndSpritesFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The font's CPU side alone: 2,000 characters queued and walked into quads, no GPU.
void BM_TextWalkWithoutGPU(benchmark::State& state) {
    // A font of its own, given no material, so this benchmark runs without a display.
    NFont font(kEnforce);
    std::string table = "font";
    table.append(8, '\0');
    // The number of records, which must equal the passes of the loop below: codes 32 to 127 make
    // 96.
    table[8] = static_cast<char>(96);  // printable ASCII
    table += static_cast<char>(13);
    // Brings the header to 4 + 8 + 1 + 55 = 68 bytes; the records start right after it.
    table.append(55, '\0');
    for (int c = 32; c < 128; ++c) {
        // Zeroed for each character, so the fields not set below are 0. Records are 30 bytes long,
        // and 96 of them make the table 68 + 2880 = 2948 bytes.
        char record[30] = {};
        record[0] = static_cast<char>(c);
        record[2] = 6;      // width
        record[22] = 1;     // lead
        record[26] = 1;     // trail
        table.append(record, 30);
    }
    // The size is passed along because the table is full of zero bytes and can't be measured as a
    // C string.
    font.LoadFontDataFromBytes(reinterpret_cast<uint8_t const*>(table.data()), static_cast<int64_t>(table.size()), "bench.uv");
    std::string const text = Text();
    for (auto _ : state) {
        for (int line = 0; line < kCharacters / kLineCharacters; ++line) {
            font.QueueString(text.data() + line * kLineCharacters, kLineCharacters, NColor32(255, 255, 255, 255), NColor32(255, 255, 255, 255), false,
                             0.0f, static_cast<float>(line) * 13.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, false);
        }
        // Runs once for each batch of 40 lines, so an iteration covers both the queueing and the
        // walk.
        font.RenderWith(nullptr, nullptr);
    }
    // Same arithmetic as in the frame benchmark, but without UseRealTime the elapsed time here is
    // CPU time.
    state.counters["x_budget"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrameBudgetSeconds,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TextWalkWithoutGPU)->Unit(benchmark::kMicrosecond);

}  // namespace
