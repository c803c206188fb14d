// The band behind popup messages, read back from a small window: the popup component finds the
// "Popup Backdrop" entity, and while a message shows the band darkens the bottom of the picture, as wide
// as the centred 4:3 area and as tall as the text with a line of margin; with no message it is gone.

#include "NPopupBackdrop.h"

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "NDefFileNode.h"
#include "NEntityFactory.h"
#include "NFont.h"
#include "NGLObjMgr.h"
#include "NPopupComponent.h"
#include "NRenderPathLoader.h"
#include "NRenderableComponent.h"
#include "NRendererHost.h"
#include "NShaderMgr.h"
#include "NStreamMgr.h"
#include "NTexMgr.h"
#include "NTexture.h"
#include "NTextureImageDecoder.h"
#include "engine/render/GLTestFixture.h"
#include "support/TestFiles.h"

namespace {

NEntity* sBackdrop = nullptr;
NFont* sFont = nullptr;

class PopupBackdropDrawTest : public GLTestFixture<> {
protected:
    void SetUp() override {
        std::string const bin = ProgramFolder();
        if (access((bin + "/Engine.npk").c_str(), R_OK) != 0) GTEST_SKIP() << "Engine.npk is not built";
        if (!OpenGLWindow("popup", 64, 48)) return;
        NStreamMgr::GetInstance()->AddPackage((bin + "/Engine.npk").c_str());
        NTextureImageDecoder::Install();
        ClearRenderPathAssetCreators();
        RegisterRenderPathAssetCreator(&CreateEngineRenderPathAsset);
        char const xml[] = "<settarget><clear Color=\"#FFFFFF\" /><draw><group Name=\"Popup\" /></draw></settarget>";
        NDefFile file;
        file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
        BuildRenderPath(file);
        // A font of no glyphs whose lines are 192 pixels: at this window's scale one line is 6 pixels.
        std::string table = "font";
        table.append(8, '\0');
        table += static_cast<char>(192);
        table.append(55, '\0');
        ASSERT_TRUE(font.LoadFontDataFromBytes(reinterpret_cast<uint8_t const*>(table.data()), static_cast<int64_t>(table.size()), "t.uv"));
        sFont = &font;
        NRendererHost host;
        host.getDefaultFont = []() { return sFont; };
        NRendererHost::Install(host);
        backdrop = new NPopupBackdrop(kEnforce);
        sBackdrop = backdrop;
        NEntityFactory::GameHooks hooks = {};
        hooks.findNamedEntity = [](NHashedString name) { return name == NHashedString("Popup Backdrop") ? sBackdrop : nullptr; };
        NEntityFactory::SetGameHooks(hooks);
        quad = backdrop->GetComponent<NRenderableComponent>()->GetRenderable(NHashedString());
        ASSERT_NE(quad, nullptr);
        renderer->AddToRenderGroup(quad, NHashedString("Popup"));
    }
    void TearDown() override {
        NEntityFactory::SetGameHooks(NEntityFactory::GameHooks{});
        NRendererHost::Install(NRendererHost());
        delete backdrop;
        sBackdrop = nullptr;
        sFont = nullptr;
        font.queue.setSize(0);
        NTexture::SetImageDecoder(nullptr);
        CloseRenderPathWindow();
        NStreamMgr::DestroyInstance();
    }
    NFont font;
    NPopupBackdrop* backdrop = nullptr;
    NRenderableInterface* quad = nullptr;
    ScopedEnvVar headless{"VORK_HEADLESS", "1"};
};

TEST_F(PopupBackdropDrawTest, TheBandDarkensTheBottomWhileAMessageShows) {
    EXPECT_FALSE(quad->IsVisible());  // hidden until a popup takes it
    {
        NPopupComponent popup;
        EXPECT_TRUE(quad->IsVisible());
        popup.Draw();  // no message: no band
        EXPECT_FALSE(quad->IsVisible());
        Frame();
        EXPECT_EQ(BackBufferPixel(32, 2)[0], 255);

        popup.AddMessage(NString("Hello"));
        popup.Update(1.0f);  // fully faded in
        popup.Draw();
        Frame();
        // One line of text (6 pixels) with a line above and below it: 18 pixels along the bottom.
        EXPECT_LT(BackBufferPixel(32, 2)[0], 128);
        EXPECT_LT(BackBufferPixel(32, 15)[0], 128);
        EXPECT_EQ(BackBufferPixel(32, 22)[0], 255);
        EXPECT_EQ(BackBufferPixel(32, 45)[0], 255);

        popup.Update(3.75f);  // halfway through the fade out: a lighter band
        popup.Draw();
        Frame();
        int const half = BackBufferPixel(32, 2)[0];
        EXPECT_GT(half, 128);
        EXPECT_LT(half, 250);
        font.queue.setSize(0);
    }
    // The popup gone, the band is hidden again and the material has no informant left.
    EXPECT_FALSE(quad->IsVisible());
    EXPECT_EQ(quad->material->GetParentInformant(), nullptr);
    Frame();
    EXPECT_EQ(BackBufferPixel(32, 2)[0], 255);
}

}  // namespace
