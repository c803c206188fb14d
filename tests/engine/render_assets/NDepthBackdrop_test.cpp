// The depth backdrop and the title picture's material: the backdrop entity puts one quad at depth 1
// into the backdrop group with the flat colour, an application's own material is owned like the default,
// and the title keeps its proportions and fades as the menus fade in.

#include "NDepthBackdrop.h"

#include <gtest/gtest.h>

#include "NDefaultTitleScreenMaterial.h"
#include "NRenderGroup.h"
#include "NRenderableComponent.h"
#include "NRenderer.h"
#include "NRendererHost.h"
#include "NShaderMgr.h"
#include "NShaderParamMapping.h"
#include "NTexMgr.h"
#include "NVec4.h"

namespace {

class ColorRecorder : public NShaderParamMapping {
public:
    ColorRecorder() : NShaderParamMapping("BackdropColor", nullptr, kShaderParamUnknown, 1) {}
    void SetVector(NVec4 const& value) override { v = value; }
    NVec4 v;
};

int sMaterialsAlive = 0;
class CountedMaterial : public NMaterial {
public:
    CountedMaterial() : NMaterial(kEnforce) { ++sMaterialsAlive; }
    ~CountedMaterial() override { --sMaterialsAlive; }
};

TEST(DepthBackdropTest, TheBackdropGroupHoldsOneQuadWithTheFlatColourAndOwnsItsMaterial) {
    NRenderGroup* const group = NRenderer::GetInstance()->CreateRenderGroup(NHashedString("__VORK_Default_Backdrop_Group"));
    {
        NDepthBackdrop backdrop;
        ASSERT_EQ(group->renderables.count, 1u);
        NRenderableInterface* const quad = backdrop.GetComponent<NRenderableComponent>()->GetRenderable(NHashedString());
        ASSERT_NE(quad, nullptr);
        EXPECT_NE(Cast<NDepthBackdropQuad>(quad), nullptr);
        NMaterialInterface* const material = quad->GetMaterial();
        ASSERT_NE(Cast<NDepthBackdropMaterial>(material), nullptr);
        ColorRecorder color;
        EXPECT_TRUE(static_cast<NDepthBackdropMaterial*>(material)->InformShaderParam(&color, NHashedString(), nullptr));
        EXPECT_FLOAT_EQ(color.v.x + color.v.y + color.v.z + color.v.w, 2.0f);
    }
    EXPECT_EQ(group->renderables.count, 0u);

    // An application's material is owned and deleted by the quad like the default.
    NRendererHost host;
    host.getNewDepthBackdropMaterial = []() -> NMaterialInterface* { return new CountedMaterial(); };
    NRendererHost::Install(host);
    {
        NDepthBackdrop backdrop;
        EXPECT_EQ(sMaterialsAlive, 1);
    }
    EXPECT_EQ(sMaterialsAlive, 0);
    NRendererHost::Install(NRendererHost());
    NRenderer::DestroyInstance();
    NShaderMgr::DestroyInstance();
}

TEST(TitleScreenMaterialTest, ThePictureKeepsItsProportionsAndFadesInOpaqueFirst) {
    struct Case {
        float aspect;
        float sx, sy, sz, ty;
    };
    Case const cases[] = {
        {16.0f / 9.0f, 0.50625f, 0.45f, 0.5f, 0.35f},  // a 1024 x 512 title in 16:9
        {4.0f / 3.0f, 0.675f, 0.45f, 0.5f, 0.35f},     // and in 4:3
    };
    for (Case const& c : cases) {
        NMatrix const m = NDefaultTitleScreenMaterial::Placement(c.aspect, 1024.0f, 512.0f, 0.5f, 0.35f, 0.0f);
        EXPECT_NEAR(m(0, 0), c.sx, 1e-4f) << c.aspect;
        EXPECT_NEAR(m(1, 1), c.sy, 1e-4f) << c.aspect;
        EXPECT_NEAR(m(2, 2), c.sz, 1e-4f) << c.aspect;
        EXPECT_NEAR(m(3, 1), c.ty, 1e-4f) << c.aspect;
        EXPECT_NEAR(m(3, 0), 0.0f, 1e-6f);
    }
    float fade[4];
    NDefaultTitleScreenMaterial::Fade(0.0f, fade);
    EXPECT_FLOAT_EQ(fade[0] + fade[3], 0.0f);
    NDefaultTitleScreenMaterial::Fade(1.0f, fade);
    EXPECT_FLOAT_EQ(fade[0], 1.0f);
    EXPECT_FLOAT_EQ(fade[3], 1.0f);
    NDefaultTitleScreenMaterial::Fade(128.0f / 255.0f, fade);
    EXPECT_NEAR(fade[0], 0.1941f, 1e-3f);
    EXPECT_NEAR(fade[3], 0.8122f, 1e-3f);
}

}  // namespace
