// The dialog box's nine-slice frame: the parameters each panel answers (a panel of no height included),
// and, read back from a window of the view's 256 by 208 pixels under a 32-pixel HUD strip, the frame drawn
// from the engine's own picture and shader with its corners unstretched at several sizes and the dialog
// text, in the engine's own font, inside the panel.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "NDefaultFont.h"
#include "NHUDMaterials.h"
#include "NMatrix.h"
#include "NRenderPathLoader.h"
#include "NRenderableInst.h"
#include "NRendererHost.h"
#include "NStreamMgr.h"
#include "NTexture.h"
#include "NTextureImageDecoder.h"
#include "NVec4.h"
#include "engine/render/GLTestFixture.h"
#include "support/CapturedShaderParam.h"
#include "support/TestFiles.h"

namespace {

using DialogTest::R;

// What one parameter was answered with.
struct Answer {
    bool answered = false;
    float value = -1.0f;
    NVec4 vector;
    NMatrix matrix;
    NHashedString texture;
};

// A template because the backdrop and its material are both asked through the same
// InformShaderParam call. The captured parameter stands in for a shader's and keeps whatever the
// informant sets on it.
template <class Informant>
Answer AskOf(Informant* informant, char const* name, NShaderParamInformant* asker) {
    test_support::CapturedShaderParam mapping(name);
    Answer answer;
    answer.answered = informant->InformShaderParam(&mapping, NHashedString("P0"), asker);
    answer.value = mapping.f;
    answer.vector = mapping.v;
    answer.matrix = mapping.m;
    answer.texture = mapping.texture;
    return answer;
}

// Checks the numbers handed to the shader without drawing, by asking the backdrop as a panel's
// draw would.
class DialogBackdropParamsTest : public DialogTest::Fixture {
protected:
    Answer Ask(char const* name, NHashedString panel) {
        // The panel object is passed as the asker; that is how the backdrop knows whose placement
        // to use for a name the panels share.
        Answer const answer = AskOf(backdrop, name, backdrop->GetPanel(panel));
        // Kept aside so that a test can use the value in one expression and still check afterwards
        // whether the last question was answered.
        answered = answer.answered;
        return answer;
    }
    bool answered = false;
};

TEST_F(DialogBackdropParamsTest, EachPanelAnswersItsPlaceAndProportions) {
    NHashedString const dialog("Dialog");
    // 240 by 104 view pixels at (8, 8), as fractions of the 256 by 208 view.
    backdrop->placements[dialog] = DialogPlacement(240.0f / 256.0f, 104.0f / 208.0f, 8.0f / 256.0f, 8.0f / 208.0f);
    // In clip space x runs from -1 to 1, so the left edge at pixel 8 of 256 becomes -1 + 16/256 =
    // -0.9375.
    Answer const wvp = Ask("wvpMat", dialog);
    EXPECT_TRUE(answered);
    // The quad's corners (-1, 1) and (1, -1) land on the panel's edges in clip space.
    NVec3 const topLeft = test_support::TransformPoint(wvp.matrix, -1.0f, 1.0f);
    // The far edges are place plus size: 8 + 240 = 248 across and 8 + 104 = 112 down. Clip y grows
    // upwards while view y grows downwards, hence the subtraction from 1.
    NVec3 const bottomRight = test_support::TransformPoint(wvp.matrix, 1.0f, -1.0f);
    EXPECT_NEAR(topLeft.x, -1.0f + 2.0f * 8.0f / 256.0f, 1e-5f);
    EXPECT_NEAR(topLeft.y, 1.0f - 2.0f * 8.0f / 208.0f, 1e-5f);
    EXPECT_NEAR(bottomRight.x, -1.0f + 2.0f * 248.0f / 256.0f, 1e-5f);
    EXPECT_NEAR(bottomRight.y, 1.0f - 2.0f * 112.0f / 208.0f, 1e-5f);
    // The ratio is taken in pixels, 240/104 or about 2.31. Dividing the stored fractions, 0.9375
    // by 0.5, would give 1.875, because the view is not square.
    EXPECT_FLOAT_EQ(Ask("AspectRatio", dialog).value, 240.0f / 104.0f);
    // The corner is 8 pixels expressed as a fraction of the panel's height, so it shrinks as the
    // panel grows and the drawn corner keeps its size.
    EXPECT_FLOAT_EQ(Ask("CornerScale", dialog).value, 8.0f / 104.0f);
    EXPECT_FLOAT_EQ(Ask("CenterScale", dialog).value, 3.0f);
    // Another asker (not a panel) and other names pass on.
    test_support::CapturedShaderParam other("AspectRatio");
    // Without a panel as asker there is no placement to answer from, so even a known name is
    // declined.
    EXPECT_FALSE(backdrop->InformShaderParam(&other, NHashedString("P0"), nullptr));
    Ask("SomethingElse", dialog);
    EXPECT_FALSE(answered);
}

TEST_F(DialogBackdropParamsTest, EachPanelAnswersWhereItsTextLiesAsFractionsOfItsFrameAndNothingBeyondItsAreas) {
    NHashedString const dialog("Dialog");
    backdrop->placements[dialog] = DialogPlacement(240.0f / 256.0f, 80.0f / 208.0f, 8.0f / 256.0f, 8.0f / 208.0f);
    DialogTextAreas areas;
    // Text areas are in view pixels, given as width, height, x, y, while placements are fractions
    // of the view. This one spans 22 to 142 across; less the panel's 8 that is 14 to 134 of 240.
    areas.Add(DialogPlacement(120.0f, 20.0f, 22.0f, 22.0f));
    // Reaches beyond the right edge on purpose: 200 - 8 + 60 = 252 of 240. The answer is expected
    // as it is, not cut to 1.
    areas.Add(DialogPlacement(60.0f, 12.0f, 200.0f, 70.0f));
    backdrop->textAreas[dialog] = areas;
    struct Case {
        char const* name;
        // Left, top, right and bottom as fractions of the frame, not a position and a size.
        NVec4 want;
    } const cases[] = {{"TextArea0", NVec4(14.0f / 240.0f, 14.0f / 80.0f, 134.0f / 240.0f, 34.0f / 80.0f)},
                       {"TextArea1", NVec4(192.0f / 240.0f, 62.0f / 80.0f, 252.0f / 240.0f, 74.0f / 80.0f)},
                       {"TextArea2", NVec4(0.0f, 0.0f, 0.0f, 0.0f)},
                       {"TextArea3", NVec4(0.0f, 0.0f, 0.0f, 0.0f)}};
    // The two slots without an area are still answered, with zeros, so the shader does not keep
    // values from a panel drawn earlier.
    for (Case const& c : cases) {
        NVec4 const got = Ask(c.name, dialog).vector;
        EXPECT_TRUE(answered) << c.name;
        EXPECT_NEAR(got.x, c.want.x, 1e-5f) << c.name;
        EXPECT_NEAR(got.y, c.want.y, 1e-5f) << c.name;
        EXPECT_NEAR(got.z, c.want.z, 1e-5f) << c.name;
        EXPECT_NEAR(got.w, c.want.w, 1e-5f) << c.name;
    }
    // A panel without text, and one of no size, answer no area.
    NHashedString const portrait("Portrait");
    backdrop->textAreas[portrait] = areas;
    backdrop->placements[portrait] = DialogPlacement(0.0f, 0.0f, 0.1f, 0.1f);
    // This panel has areas but no size, so the fractions cannot be formed and zeros are answered
    // instead.
    NVec4 const none = Ask("TextArea0", portrait).vector;
    EXPECT_EQ(std::vector<float>({none.x, none.y, none.z, none.w}), std::vector<float>({0.0f, 0.0f, 0.0f, 0.0f}));
    // This one was given no areas at all, the other way to reach the same answer.
    NVec4 const blank = Ask("TextArea0", NHashedString("ItemDesc")).vector;
    EXPECT_EQ(std::vector<float>({blank.x, blank.y, blank.z, blank.w}), std::vector<float>({0.0f, 0.0f, 0.0f, 0.0f}));
}

// DialogTextAreas holds at most kMost rectangles. The steps build on each other: merge two, ignore
// an empty one, fill the list, overflow it, then join areas already held.
TEST(DialogTextAreas, TouchingRectanglesMergeAndWhatDoesNotFitJoinsTheLast) {
    DialogTextAreas areas;
    areas.Add(DialogPlacement(10.0f, 10.0f, 0.0f, 0.0f));
    areas.Add(DialogPlacement(10.0f, 10.0f, 0.0f, 10.0f));   // touches the first below it: one area
    areas.Add(DialogPlacement(0.0f, 10.0f, 50.0f, 50.0f));   // no size: nothing
    ASSERT_EQ(areas.count, 1);
    // Two squares of 10, one below the other, become a single rectangle 10 wide and 20 high.
    EXPECT_TRUE(areas.areas[0] == DialogPlacement(10.0f, 20.0f, 0.0f, 0.0f));
    // Gaps of 20 pixels lie between these squares and the first area, so none of them merge and
    // the list reaches four.
    for (float x : {30.0f, 60.0f, 90.0f}) areas.Add(DialogPlacement(10.0f, 10.0f, x, 0.0f));
    ASSERT_EQ(areas.count, DialogTextAreas::kMost);
    areas.Add(DialogPlacement(10.0f, 10.0f, 120.0f, 50.0f));  // a fifth: merged with the last held
    ASSERT_EQ(areas.count, DialogTextAreas::kMost);
    // The bounding box of the squares at (90, 0) and (120, 50): x from 90 to 130 and y from 0 to
    // 60, so 40 by 60. Space between the two is covered as well.
    EXPECT_TRUE(areas.areas[3] == DialogPlacement(40.0f, 60.0f, 90.0f, 0.0f));
    // A rectangle bridging two held areas merges all three.
    areas.Add(DialogPlacement(25.0f, 5.0f, 5.0f, 0.0f));
    // The rectangle runs from x 5 to 30, overlapping the first area and just touching the one that
    // starts at 30. Three become one, and the count drops from four to three.
    EXPECT_EQ(areas.count, DialogTextAreas::kMost - 1);
}

// Zero height would be the divisor for both the aspect ratio and the corner scale. The three
// placements have no height, no size at all and no width.
TEST_F(DialogBackdropParamsTest, APanelOfNoHeightOrWidthIsNeverDividedBy) {
    NHashedString const portrait("Portrait");
    for (DialogPlacement const p : {DialogPlacement(0.5f, 0.0f, 0.1f, 0.1f), DialogPlacement(0.0f, 0.0f, 0.0f, 0.0f), DialogPlacement(0.0f, 0.5f, 0.1f, 0.1f)}) {
        backdrop->placements[portrait] = p;
        float const aspect = Ask("AspectRatio", portrait).value;
        float const corner = Ask("CornerScale", portrait).value;
        EXPECT_TRUE(std::isfinite(aspect));
        EXPECT_TRUE(std::isfinite(corner));
        Answer const wvp = Ask("wvpMat", portrait);
        // Every matrix element is checked, as one infinite or undefined number would spoil the
        // whole transform.
        for (float v : wvp.matrix.m) EXPECT_TRUE(std::isfinite(v));
    }
}

// These values are the same for all panels, so the material answers them itself and no panel is
// passed as the asker.
TEST_F(DialogBackdropParamsTest, TheMaterialAnswersTheSharedValuesAndFollowsTheOpaqueSetting) {
    NMaterialInterface* const material = backdrop->quad->GetMaterial();
    ASSERT_NE(material, nullptr);
    auto ask = [material](char const* name) {
        Answer const answer = AskOf(material, name, nullptr);
        EXPECT_TRUE(answer.answered) << name;
        return answer;
    };
    EXPECT_FLOAT_EQ(ask("TexSize").value, 32.0f);
    // A quarter of the 32-texel picture is 8 texels, the corner size the panels are measured with.
    EXPECT_FLOAT_EQ(ask("TexSplit").value, 0.25f);
    NVec4 const mask = ask("MaskColor").vector;
    EXPECT_EQ(std::vector<float>({mask.x, mask.y, mask.z, mask.w}), std::vector<float>({1.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(ask("BackdropTexture").texture, NHashedString("__Default_HUD_Backdrop Texture"));
    EXPECT_FLOAT_EQ(ask("BackdropOpacity").value, 0.0f);
    R().opaque = true;  // read each time: the next frame follows the setting
    EXPECT_FLOAT_EQ(ask("BackdropOpacity").value, 1.0f);
}

// ---- Read back -----------------------------------------------------------------------------------------

constexpr int kWindowWidth = 256;
// The view's 208 rows plus the 32 of the HUD strip.
constexpr int kWindowHeight = 240;
constexpr int kHUDStrip = 32;
// The same colour as "#306090" in the render path below; the two have to be changed together, or
// every check for an untouched pixel goes wrong.
uint8_t const kClear[3] = {0x30, 0x60, 0x90};

// The frame picture as its source text draws it: one character a pixel, colours from its palette lines.
struct FramePicture {
    std::map<char, std::vector<int>> palette;
    // Top row first, so a texel is rows[y][x].
    std::vector<std::string> rows;

    bool Load(std::string const& path) {
        std::ifstream in(path);
        std::string line;
        bool pixels = false;
        bool inPalette = false;
        while (std::getline(in, line)) {
            // Drops the carriage return of a file saved with Windows line ends, which would
            // otherwise spoil the comparison with "palette" and "pixels".
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Once the pixels begin, lines are taken as they stand. The test comes before the one
            // for comments because a row may be empty-looking or start with '#'.
            if (pixels) {
                rows.push_back(line);
                continue;
            }
            if (line.empty() || line[0] == '#') continue;
            if (line == "palette") {
                inPalette = true;
            } else if (line == "pixels") {
                pixels = true;
            } else if (inPalette && line.size() >= 8) {
                // A palette line is the character, one separator and six hexadecimal digits, so
                // the colour starts at index 2 and the line has at least 8 characters.
                int const rgb = std::stoi(line.substr(2, 6), nullptr, 16);
                palette[line[0]] = {(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF};
            }
        }
        // The picture must have 32 rows, the height the corner and edge checks below count on.
        return rows.size() == 32 && palette.size() >= 2;
    }
    // The colour a texel shows over the clear colour: the mask colour is not drawn.
    std::vector<int> Shown(int x, int y) const {
        char const c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
        if (c == '.') return {kClear[0], kClear[1], kClear[2]};
        // A character without a palette line throws here and fails the test, where the map's index
        // operator would quietly add an empty colour.
        return palette.at(c);
    }
};

// Opens a real window, builds a small render path from XML and draws the panels and font through
// it, so that tests can read pixels back. Without the built package or a window, set-up ends early
// and TearDown has to cope with what was not made.
class DialogBackdropDrawTest : public GLTestFixture<DialogTest::Fixture> {
protected:
    void SetUp() override {
        GLTestFixture<DialogTest::Fixture>::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // looked for here before going on.
        if (HasFatalFailure()) return;
        std::string const bin = ProgramFolder();
        if (access((bin + "/Engine.npk").c_str(), R_OK) != 0) GTEST_SKIP() << "Engine.npk is not built";
        ASSERT_TRUE(picture.Load(std::string(VORK_ENGINE_DATA_DIR) + "/brek_textbox.bmp.txt"));
        // Everything after this needs the window's GL context.
        if (!OpenGLWindow("dialog", kWindowWidth, kWindowHeight)) return;
        NStreamMgr::GetInstance()->AddPackage((bin + "/Engine.npk").c_str());
        NTextureImageDecoder::Install();
        // Reports the window's size to the renderer, which needs it to size the viewports below.
        NRendererHost host;
        host.getRenderWidth = []() { return kWindowWidth; };
        host.getRenderHeight = []() { return kWindowHeight; };
        NRendererHost::Install(host);
        ClearRenderPathAssetCreators();
        RegisterRenderPathAssetCreator(&CreateEngineRenderPathAsset);
        // The room view below the HUD strip draws the panels; the font draws over the whole screen.
        char const xml[] =
            "<settarget><clear Color=\"#306090\" />"
            "<setviewport X=\"0\" Y=\"0.13333334\" W=\"1\" H=\"0.8666667\"><draw><group Name=\"HUD Backdrop Group\" /></draw></setviewport>"
            "<draw><group Name=\"Font\" /></draw></settarget>";
        // The viewport numbers are 32/240 = 0.1333 for the top and 208/240 = 0.8667 for the
        // height, tied to the strip and window constants above.
        NDefFile path;
        path.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
        BuildRenderPath(path);
        // The fixture's headless backdrop made no quad; this one is made with the window.
        NEntityFactory::DestroyEntity(backdrop);
        backdrop = MakeBackdrop();
        R().backdrop = backdrop;
        realFont = new NDefaultFont(kEnforce);
        realFont->SetMaterial(NHUDMaterialFactory::BuildHUDMaterial<NDefaultFontMaterial>());
        // Joins the group that the path's second draw names; outside it the font would not be
        // drawn.
        renderer->AddToRenderGroup(realFont, NHashedString("Font"));
        R().font = realFont;
        // Opaque to begin with, so pixels can be compared exactly. Tests of the see-through fill
        // switch it off.
        R().opaque = true;
    }
    void TearDown() override {
        // Null when set-up stopped before the font was made.
        if (realFont != nullptr) {
            NMaterialInterface* const material = realFont->GetMaterial();
            // The material is taken off the font before it is deleted, so the font never holds a
            // pointer to freed memory.
            realFont->SetMaterial(nullptr);
            delete material;
            delete realFont;
            realFont = nullptr;
        }
        // Entities go while the window is still open, since what they hold for drawing needs its
        // GL context to be released.
        NEntityFactory::DestroyAllEntities();
        backdrop = nullptr;
        R().backdrop = nullptr;
        R().font = nullptr;
        NRendererHost::Install(NRendererHost());
        NTexture::SetImageDecoder(nullptr);
        CloseRenderPathWindow();
        NStreamMgr::DestroyInstance();
        DialogTest::Fixture::TearDown();
    }
    // A view pixel (x right, y down from the view's top) as GL counts the window's pixels.
    static std::vector<int> ViewPixel(int x, int y) {
        // GL counts rows from the bottom. View row 0 is window row 240 - 32 - 1 = 207, and view
        // row 207 is window row 0.
        std::vector<uint8_t> const p = BackBufferPixel(x, kWindowHeight - kHUDStrip - 1 - y);
        return {p[0], p[1], p[2]};
    }
    // Every pixel of an 8 by 8 corner against the picture's corner texels; "" when all match.
    std::string CornerMismatch(int viewX, int viewY, int textureX, int textureY) const {
        std::ostringstream out;
        for (int dy = 0; dy < 8; ++dy) {
            for (int dx = 0; dx < 8; ++dx) {
                // Texel and pixel advance together, one for one, so a corner stretched or shifted
                // by a single pixel fails.
                std::vector<int> const want = picture.Shown(textureX + dx, textureY + dy);
                std::vector<int> const got = ViewPixel(viewX + dx, viewY + dy);
                if (want != got) out << "(" << viewX + dx << "," << viewY + dy << ") ";
            }
        }
        return out.str();
    }
    void Show(DialogPlacement const& pixels) {
        // Converts view pixels into the fractions a placement holds: 240 by 104 becomes 0.9375 by
        // 0.5.
        backdrop->placements[NDialogBackdrop::DialogPanelName()] =
            DialogPlacement(pixels.width / 256.0f, pixels.height / 208.0f, pixels.x / 256.0f, pixels.y / 208.0f);
        backdrop->SetPanelVisible(NDialogBackdrop::DialogPanelName(), true);
    }

    FramePicture picture;
    NDefaultFont* realFont = nullptr;
    // As a member it is set before SetUp runs.
    ScopedEnvVar headless{"VORK_HEADLESS", "1"};
};

// The sizes go from nearly the full width to 17 pixels, where only one column is left between the
// two 8-pixel corners, and to 24 high, where 8 rows are left.
TEST_F(DialogBackdropDrawTest, TheFramesCornersStayEightPixelsSquareAtEverySize) {
    std::vector<int> const clear = {kClear[0], kClear[1], kClear[2]};
    for (DialogPlacement const p : {DialogPlacement(240, 104, 8, 8), DialogPlacement(48, 48, 16, 120), DialogPlacement(136, 24, 64, 160),
                                    DialogPlacement(17, 200, 200, 4)}) {
        SCOPED_TRACE(testing::Message() << p.width << "x" << p.height << " at " << p.x << "," << p.y);
        Show(p);
        Frame();
        int const x0 = static_cast<int>(p.x);
        int const y0 = static_cast<int>(p.y);
        int const x1 = x0 + static_cast<int>(p.width);
        int const y1 = y0 + static_cast<int>(p.height);
        EXPECT_EQ(CornerMismatch(x0, y0, 0, 0), "");
        // The right and bottom corners start at texel 24, which is 32 less the corner's 8.
        EXPECT_EQ(CornerMismatch(x1 - 8, y0, 24, 0), "");
        EXPECT_EQ(CornerMismatch(x0, y1 - 8, 0, 24), "");
        EXPECT_EQ(CornerMismatch(x1 - 8, y1 - 8, 24, 24), "");
        // The edges between the corners carry the picture's edge texels; outside the panel nothing is drawn.
        int const midX = (x0 + x1) / 2;
        int const midY = (y0 + y1) / 2;
        for (int d = 0; d < 8; ++d) {
            // Texel 16 is in the middle of the picture, where the edge is taken to be the same
            // along its length, so stretching does not alter it.
            EXPECT_EQ(ViewPixel(midX, y0 + d), picture.Shown(16, d));
            EXPECT_EQ(ViewPixel(x0 + d, midY), picture.Shown(d, 16));
            // Counts inwards from the right edge, matching texel 31 to the panel's last column.
            EXPECT_EQ(ViewPixel(x1 - 1 - d, midY), picture.Shown(31 - d, 16));
        }
        EXPECT_EQ(ViewPixel(midX, midY), picture.Shown(16, 16));  // the fill, opaque here
        // Pixels beside the panel are looked at only if they lie in the view, so a placement flush
        // with an edge can be added to the list.
        if (x0 > 0) {
            EXPECT_EQ(ViewPixel(x0 - 1, midY), clear);
        }
        if (y0 > 0) {
            EXPECT_EQ(ViewPixel(midX, y0 - 1), clear);
        }
        if (x1 < 256) {
            // x1 is one past the panel's last column, so this is the first pixel outside it.
            EXPECT_EQ(ViewPixel(x1, midY), clear);
        }
        if (y1 < 208) {
            EXPECT_EQ(ViewPixel(midX, y1), clear);
        }
    }
}

TEST_F(DialogBackdropDrawTest, TheFillLetsThePictureThroughUnlessTheBoxesAreOpaqueAndAPanelOfNoHeightDrawsNothing) {
    Show(DialogPlacement(120, 64, 40, 40));
    R().opaque = false;
    Frame();
    // The middle of the panel, which covers 40 to 160 across and 40 to 104 down, well away from
    // the frame lines.
    std::vector<int> const translucent = ViewPixel(100, 72);
    std::vector<int> const fill = picture.Shown(16, 16);
    for (int i = 0; i < 3; ++i) {
        // Two thirds fill, one third of what is behind.
        EXPECT_NEAR(translucent[static_cast<size_t>(i)], (2 * fill[static_cast<size_t>(i)] + kClear[i]) / 3.0, 2.0) << i;
    }
    // The same panel with its height gone, as a box with nothing to show would have.
    Show(DialogPlacement(120, 0, 40, 40));
    Frame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The column crosses y = 40, where the panel stands, so even a stray line of it would be seen.
    for (int y = 30; y < 60; ++y) EXPECT_EQ(ViewPixel(100, y), std::vector<int>({kClear[0], kClear[1], kClear[2]})) << y;
}

TEST_F(DialogBackdropDrawTest, ASeeThroughFillIsSolidUnderTheTextAreasAndOnlyThere) {
    Show(DialogPlacement(120, 64, 40, 40));
    R().opaque = false;
    DialogTextAreas areas;
    // Covers x 56 to 95 and y 56 to 67 of the view, clear of the 8-pixel frame on every side.
    areas.Add(DialogPlacement(40, 12, 56, 56));
    backdrop->textAreas[NDialogBackdrop::DialogPanelName()] = areas;
    Frame();
    std::vector<int> const fill = picture.Shown(16, 16);
    for (int y = 56; y < 68; ++y) {
        // Steps of 13 sample x at 56, 69, 82 and 95, so both the first and the last column of the
        // area are included.
        for (int x = 56; x < 96; x += 13) EXPECT_EQ(ViewPixel(x, y), fill) << x << "," << y;
    }
    // Beside the area, and below it, the fill still lets the picture through.
    for (std::vector<int> const& p : {ViewPixel(120, 60), ViewPixel(70, 80)}) {
        // The first point shares the area's rows but lies right of x 95, and the second shares its
        // columns but lies below y 67, so the solid part is bounded both ways.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[static_cast<size_t>(i)], (2 * fill[static_cast<size_t>(i)] + kClear[i]) / 3.0, 2.0) << i;
    }
}

// Runs a real conversation, so the panel's place comes from the dialog's own layout and not from
// Show. Light pixels are then counted inside and outside the margins.
TEST_F(DialogBackdropDrawTest, TheDialogTextIsDrawnInsideItsPanel) {
    NEntity* const listener = Listener();
    NDialogConsumerComponent* const consumer = ConsumerOf(listener);
    Talk(Speaker("<Tree><Dialog Text='Hello there, traveller. The road north is closed.' NoLoc='True'/></Tree>"), listener);
    Settle(consumer);
    Step(consumer, 1.0f / 60.0f);
    DialogPlacement const f = backdrop->placements[NDialogBackdrop::DialogPanelName()];
    // Rounded, not cut off, because a fraction turned back into pixels may fall just short of the
    // whole number.
    int const x0 = static_cast<int>(std::lround(f.x * 256.0f));
    int const y0 = static_cast<int>(std::lround(f.y * 208.0f));
    int const x1 = x0 + static_cast<int>(std::lround(f.width * 256.0f));
    int const y1 = y0 + static_cast<int>(std::lround(f.height * 208.0f));
    EXPECT_EQ(x0, 8);
    EXPECT_EQ(y0, 8);
    EXPECT_EQ(x1, 248);
    // The margins of 16 at top and bottom take 32 pixels; without more height there would be no
    // room for text to be found in.
    ASSERT_GT(y1, y0 + 32);
    Frame();
    // The text's light pixels lie inside the panel's margins, and nothing of it outside the panel.
    std::vector<uint8_t> const all = test_support::ReadBackBuffer(0, 0, kWindowWidth, kWindowHeight);
    int inside = 0;
    int outside = 0;
    for (int wy = 0; wy < kWindowHeight; ++wy) {
        for (int wx = 0; wx < kWindowWidth; ++wx) {
            // Four bytes a pixel, with the window's bottom row first.
            uint8_t const* const p = &all[(static_cast<size_t>(wy) * kWindowWidth + static_cast<size_t>(wx)) * 4];
            if (p[0] < 160 || p[1] < 160 || p[2] < 160) continue;  // not the light text (nor the frame's white line)
            int const vx = wx;
            // Negative for rows of the HUD strip, which therefore lie in no panel; light pixels
            // there count as outside.
            int const vy = kWindowHeight - kHUDStrip - 1 - wy;
            // The outer 8 pixels of the panel hold the frame's own light line and are left out of
            // both counts.
            bool const inFrameLine = vx >= x0 && vx < x1 && vy >= y0 && vy < y1 && (vx < x0 + 8 || vx >= x1 - 8 || vy < y0 + 8 || vy >= y1 - 8);
            if (inFrameLine) continue;
            // Text has to keep 16 pixels from the left, right and top edges. A light pixel between
            // the frame and that margin counts as outside.
            if (vx >= x0 + 16 && vx < x1 - 16 && vy >= y0 + 16 && vy < y1) ++inside;
            else ++outside;
        }
    }
    // Guards against an empty picture, which would pass the check on outside pixels without
    // showing any text.
    EXPECT_GT(inside, 40);
    EXPECT_EQ(outside, 0);
    // Once the conversation is over the panel is hidden and the view is clear again.
    consumer->FinishConversation();
    // Text queued by the steps above is thrown away for both the fixture's font and the real one,
    // so the next frame shows only what is still visible.
    font.queue.setSize(0);
    realFont->queue.setSize(0);
    Frame();
    // Four pixels below where the panel's top edge was, so a panel still drawn would show its
    // frame here.
    EXPECT_EQ(ViewPixel(128, 12), std::vector<int>({kClear[0], kClear[1], kClear[2]}));
}

}  // namespace
