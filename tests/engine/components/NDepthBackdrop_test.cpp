// The depth backdrop: the entity puts one quad at depth 1 into the backdrop group with the flat colour,
// and an application's own material is owned like the default.

#include "NDepthBackdrop.h"

#include <gtest/gtest.h>

#include "NDepthBackdropQuad.h"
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

}  // namespace
