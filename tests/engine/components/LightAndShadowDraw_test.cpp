// Shadows and lights as a player sees them on the virtual display: a shadow quad drawn where its shadow
// component places it (following its owner while switched off, staying put while on), and lights
// drawn by a light manager from its list, gone from the picture once destroyed.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "NEntity.h"
#include "LightTestSupport.h"
#include "NLightComponent.h"
#include "NLightMgr.h"
#include "NMaterial.h"
#include "NMesh.h"
#include "NRenderGroup.h"
#include "NRenderPathLoader.h"
#include "NRenderableInst.h"
#include "NShadowComponent.h"
#include "NShaderParamMapping.h"
#include "NSpatialComponent.h"
#include "NStreamMgr.h"
#include "NVec4.h"
#include "engine/render/GLTestFixture.h"
#include "support/TestFiles.h"

namespace {

// Renders small scenes into a 64 by 48 window and reads single pixels back to check where shadows
// and lights appear. The fixture builds a render path that clears to black and draws one group;
// the tests put quads into that group, call Frame and probe the picture with Lit. A shadow quad
// gets its place from its owner's shadow component, while light quads are rebuilt from the
// manager's list by DrawingLightMgr::Draw. Meshes and materials are locals declared before what
// uses them, so they are destroyed after it and still before TearDown closes the window.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// A flat colour through the engine's primitive shader; its "wvpMat" comes from the renderable's chain.
class FlatMaterial : public NMaterial {
public:
    // Read whenever the shader asks for "Color", so a change shows from the next draw on.
    NVec4 color;
    explicit FlatMaterial(NVec4 c) : NMaterial(kEnforce), color(c) {
        SetTechnique(NRenderer::GetInstance()->LoadShader("__VORK_Primitive.fxo", NHashedString("Primitive Shader")), NHashedString("Colored"));
    }
    // Pairs with the LoadShader in the constructor; the name must be the same in both.
    ~FlatMaterial() override { NRenderer::GetInstance()->ReleaseShader(NHashedString("Primitive Shader")); }
    bool InformShaderParam(NShaderParamMapping* m, NHashedString pass, NShaderParamInformant* asker) override {
        if (m->name == NHashedString("Color", true)) {
            m->SetVector(color);
            return true;
        }
        // Anything but the colour is left to the base class, so the matrix is not answered here.
        return NMaterial::InformShaderParam(m, pass, asker);
    }
};

// Owns the quad's geometry and frees it on destruction, so it must outlive the renderables that
// point to it.
class QuadTemplate : public NMesh {
public:
    QuadTemplate() : NMesh(kEnforce) { CreateQuad(0, 0, false); }
    ~QuadTemplate() override { DeleteGeometry(); }
};

// A light manager that shows each light as a small quad at its entity's position (clip space), sized by
// its first setting, so that the picture tells which lights the list holds.
class DrawingLightMgr : public NLightMgr {
public:
    NUtilVector<NRenderableInst*> quads;
    // Rebuilds the quads from the list as it stands now. A light added, moved or destroyed later
    // changes the picture only after another call.
    void Draw(NMesh* shape, NMaterialInterface* material, NRenderGroup* group) {
        for (uint32_t i = 0; i < quads.count; ++i) delete quads[i];
        quads.setSize(0);
        for (uint32_t i = 0; i < Lights.count; ++i) {
            NLightComponent* const light = Lights[i];
            NSpatialComponent* const spatial = light->owner != nullptr ? light->owner->GetComponent<NSpatialComponent>() : nullptr;
            // A light without an owner or a spatial component has no place to be shown and gets no
            // quad.
            if (spatial == nullptr) continue;
            // A first setting of 50 gives 0.25, a quad reaching 0.25 to each side of the position.
            LightQuad* const quad = new LightQuad(shape, spatial->Game_Curr.Position, light->Settings[0] / 200.0f);
            quad->SetMaterial(material);
            group->Add(quad);
            // Kept so that the next Draw or the destructor can delete it; the caller never does.
            quads.push(quad);
        }
    }
    ~DrawingLightMgr() override {
        for (uint32_t i = 0; i < quads.count; ++i) delete quads[i];
        quads.free();
    }

private:
    class LightQuad : public NRenderableInst {
    public:
        LightQuad(NMesh* shape, NVec3 p, float size) : NRenderableInst(kEnforce, shape), position(p), half(size) {}
        bool InformShaderParam(NShaderParamMapping* m, NHashedString pass, NShaderParamInformant* asker) override {
            if (m->name != NHashedString("wvpMat", true)) return NRenderableInst::InformShaderParam(m, pass, asker);
            // The scale comes first so that it does not shrink the position too: half 0.25 at x
            // 0.5 covers 0.25 to 0.75. No camera takes part, as positions are already in clip
            // space.
            m->SetMatrix(NMatrix::MakeScale(NVec3(half, half, 1.0f)) * NMatrix::MakeTranslation(position));
            return true;
        }
        // A copy taken in Draw, so the quad does not touch the entity again and may outlast it.
        NVec3 position;
        float half;
    };
};

class LightAndShadowDraw : public GLTestFixture<> {
protected:
    void SetUp() override {
        ASSERT_TRUE(userDir.IsValid());
        if (!OpenGLWindow("shadows", kWidth, kHeight)) return;
        NStreamMgr::GetInstance()->AddFolder(VORK_ENGINE_DATA_DIR);
        ClearRenderPathAssetCreators();
        RegisterRenderPathAssetCreator(&CreateEngineRenderPathAsset);
        // The black clear is what lets Lit tell an empty pixel from a grey one, and the group name
        // must match the one looked up below.
        char const* const path = "<settarget><clear Color=\"#000000\" /><draw><group Name=\"Scene\" /></draw></settarget>";
        NDefFile file;
        file.LoadXMLFromText(path, static_cast<int>(std::strlen(path)));
        BuildRenderPath(file);
        group = renderer->GetRenderGroup(NHashedString("Scene"));
        ASSERT_NE(group, nullptr);
    }
    void TearDown() override {
        CloseRenderPathWindow();
        NStreamMgr::GetInstance()->RemoveFolder((std::string(VORK_ENGINE_DATA_DIR) + "/").c_str());
    }
    // Whether the pixel at clip-space (x, y) shows the drawn grey.
    bool Lit(float x, float y) {
        // Maps -1..1 to pixels: (0.5, -0.25) becomes column 48, row 18. A coordinate of exactly 1
        // would fall one past the last pixel.
        int const px = static_cast<int>((x + 1.0f) * 0.5f * kWidth), py = static_cast<int>((y + 1.0f) * 0.5f * kHeight);
        std::vector<uint8_t> const rgba = BackBufferPixel(px, py);
        // The greys used, 0.6 and 0.8, come out near 153 and 204, well above 100, and the
        // background is 0.
        return rgba[0] > 100 && rgba[1] > 100 && rgba[2] > 100;
    }
    // An entity with a spatial component at clip-space (x, y), scale s.
    static NEntity* Place(NEntity* entity, float x, float y, float s) {
        NSpatialComponent* const spatial = entity->AddComponent<NSpatialComponent>();
        spatial->Game_Curr.Position = NVec3(x, y, 0.0f);
        spatial->Game_Curr.Scale = NVec3(s, s, 1.0f);
        // Drops the blend with the earlier state, so the next frame shows the new place in full.
        spatial->ResetInterpolation();
        return entity;
    }
    static void Move(NEntity* entity, float x, float y) {
        NSpatialComponent* const spatial = entity->GetComponent<NSpatialComponent>();
        spatial->Game_Curr.Position = NVec3(x, y, 0.0f);
        spatial->ResetInterpolation();
    }

    NRenderGroup* group = nullptr;
    LightTest::NamedEntityLookup lookup;
    ScopedUserDir userDir{"vork_shadow_user"};
    // Set while the fixture is constructed, thus before SetUp opens the window.
    ScopedEnvVar headless{"VORK_HEADLESS", "1"};
};

TEST_F(LightAndShadowDraw, AShadowFollowsItsOwnerWhileOffAndStaysWhereItWasSwitchedOn) {
    QuadTemplate shape;
    FlatMaterial grey(NVec4(0.6f, 0.6f, 0.6f, 1.0f));
    // On the heap because the test deletes it midway to see the shadow go.
    NEntity* const owner = Place(new NEntity(), 0.5f, -0.25f, 0.25f);
    NShadowComponent* const shadow = owner->AddComponent<NShadowComponent>();
    NRenderableInst* const quad = new NRenderableInst(kEnforce, &shape);
    quad->SetMaterial(&grey);
    shadow->SetShadowRenderable(quad);
    group->Add(quad);

    Frame();
    EXPECT_TRUE(Lit(0.5f, -0.25f)) << "under the owner";
    // The quad covers x 0.25 to 0.75 here, so 0.7 lies inside and 0.8 below lies outside.
    EXPECT_TRUE(Lit(0.7f, -0.05f)) << "a quarter of the screen's half wide, as the owner's scale";
    EXPECT_FALSE(Lit(0.8f, -0.25f));
    EXPECT_FALSE(Lit(-0.5f, 0.25f));

    Move(owner, -0.5f, 0.25f);
    Frame();
    EXPECT_TRUE(Lit(-0.5f, 0.25f)) << "switched off, it follows";
    EXPECT_FALSE(Lit(0.5f, -0.25f));

    // Switched on before the move, so the place kept is the one from the last frame.
    shadow->SetEnabled(true);
    Move(owner, 0.5f, 0.5f);
    Frame();
    EXPECT_TRUE(Lit(-0.5f, 0.25f)) << "switched on, it stays where it was";
    EXPECT_FALSE(Lit(0.5f, 0.5f));
    shadow->UpdateShadowMatrix();
    Frame();
    EXPECT_TRUE(Lit(0.5f, 0.5f)) << "until it is placed again";
    EXPECT_FALSE(Lit(-0.5f, 0.25f));
    // The component takes its renderable along when it goes.
    delete owner;
    EXPECT_EQ(group->renderables.count, 0u);
    Frame();
    EXPECT_FALSE(Lit(0.5f, 0.5f));
}

TEST_F(LightAndShadowDraw, TheLightManagersListShowsEveryLiveLightAndNoneDestroyed) {
    QuadTemplate shape;
    FlatMaterial grey(NVec4(0.8f, 0.8f, 0.8f, 1.0f));
    DrawingLightMgr manager;
    // Must be set before the lights are added, so that a look-up of "Light Manager" finds this
    // one.
    LightTest::NamedManager() = &manager;
    NEntity left;
    Place(&left, -0.5f, 0.0f, 1.0f)->AddComponent<NLightComponent>();
    NEntity* const right = Place(new NEntity(), 0.5f, 0.0f, 1.0f);
    right->AddComponent<NLightComponent>();
    manager.Draw(&shape, &grey, group);
    Frame();
    EXPECT_TRUE(Lit(-0.5f, 0.0f));
    EXPECT_TRUE(Lit(0.5f, 0.0f));
    EXPECT_FALSE(Lit(0.0f, 0.0f));
    delete right;
    // Needed before the frame: the destroyed light's quad stays in place until the list is drawn
    // anew.
    manager.Draw(&shape, &grey, group);
    Frame();
    EXPECT_TRUE(Lit(-0.5f, 0.0f));
    EXPECT_FALSE(Lit(0.5f, 0.0f)) << "a destroyed light left the list";
}

}  // namespace
