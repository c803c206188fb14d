// The first room of a new game through the simulated television at its default settings, read back from
// the window at 1280 by 720 and 1920 by 1080, as a player sees it: every colour of the room's tiles and
// sprites stays recognisable (after the whole chain, a console colour's own palette entry is the nearest to
// what the window shows where it lies), a line of the picture one console pixel wide (the mortar between
// the wall's bricks, the notch of a heart) stays distinct from its sides, the glass's rim carries no band of
// the picture's colour, and the casing beside the glass shades smoothly from top to bottom with no seam. Where each console pixel lies
// on the window is measured through the same chain: a picture of dots on a grid shown by the reference
// overlay, each dot found on the window. With VORK_TEST_SCREENSHOTS naming a folder the frames are kept
// there as PNG files to be looked at.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "CRTMaterials.h"
#include "CompositeMaterial.h"
#include "LookShaders.h"
#include "NConfigFile.h"
#include "NEntity.h"
#include "NMaterialInst.h"
#include "NMesh.h"
#include "NIndexBuffer.h"
#include "NVertexStreamSet.h"
#include "NRenderGroup.h"
#include "NRenderableComponent.h"
#include "NRenderableInterface.h"
#include "NRenderer.h"
#include "NTSCPalette.h"
#include "NTexMgr.h"
#include "NTexture.h"
#include "NewGameStart.h"
#include "TelevisionRunFixture.h"
#include "support/FrameReadBack.h"

namespace {

constexpr int kConsoleW = 256;
constexpr int kConsoleH = 240;
constexpr int kHUDBand = 32;
// The dots of the measuring picture: two by two console pixels every 16, the first at (7, 7).
constexpr int kDotStep = 16;
constexpr int kDotsX = kConsoleW / kDotStep;
constexpr int kDotsY = kConsoleH / kDotStep;

struct Rgb {
    double r = 0, g = 0, b = 0;
};

double Luma(Rgb const& c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }
Rgb FromPacked(uint32_t p) { return Rgb{double((p >> 16) & 0xFF), double((p >> 8) & 0xFF), double(p & 0xFF)}; }
double Distance2(Rgb const& a, Rgb const& b) { return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b); }

// The game keeping, on request, the console picture and the window of the frame it just drew.
class WatchedGame : public QuenorGame {
public:
    bool keep = false;
    std::vector<uint32_t> console;
    std::vector<uint32_t> window;
    void Render() override {
        QuenorGame::Render();
        if (!keep) return;
        console = test_support::ReadRenderTargetTopDown(test_support::FindRenderTarget("Clean Frame"));
        NRenderer const* const renderer = NRenderer::GetInstance();
        window = test_support::ReadBackFrameTopDown(renderer->backBufferWidth, renderer->backBufferHeight);
    }
};

struct WindowSize {
    int width, height;
};

class TelevisionPictureTest : public TelevisionRunTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    void SetUp() override {
        TelevisionRunTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(StartOnTheTelevision(GetParam().width, GetParam().height, "20261213", watched, 30));
        if (IsSkipped()) return;
        ConsolePaletteFile file;
        ASSERT_TRUE(file.Read());
        for (int n = 0; n < 64; ++n) {
            uint32_t const e = file.Entry(n);
            palette[n] = Rgb{double(e & 0xFF), double((e >> 8) & 0xFF), double((e >> 16) & 0xFF)};
        }
    }
    void TearDown() override {
        test_support::StopWatchingPushedKeys();
        QuenorGameRunTest::TearDown();
    }

    // Passes of the loop (the composite frames take turns and old pictures fade from the phosphors), the
    // last one kept.
    void Settle(int passes = 12) {
        for (int i = 0; i < passes; ++i) game->RunPass();
        watched->keep = true;
        game->RunPass();
        watched->keep = false;
    }

    // The window's largest difference, in levels of any channel, between the same moment drawn twice (the
    // game not moved on between), the second time with a material's shader hidden from it, so that it keeps
    // the technique it was made with; the place of the largest difference goes to at.
    int LevelsApartWithoutTheShader(NShader*& shader, size_t& at) {
        watched->keep = true;
        game->Render();
        std::vector<uint32_t> const chosen = watched->window;
        NShader* const kept = shader;
        shader = nullptr;
        game->Render();
        shader = kept;
        watched->keep = false;
        std::vector<uint32_t> const made = watched->window;
        int worst = chosen.size() == made.size() ? 0 : 256;
        at = 0;
        for (size_t i = 0; i < chosen.size() && i < made.size(); ++i) {
            for (int shift = 0; shift < 24; shift += 8) {
                int const d = std::abs(int((chosen[i] >> shift) & 0xFF) - int((made[i] >> shift) & 0xFF));
                if (d > worst) worst = d, at = i;
            }
        }
        return worst;
    }

    NRenderableInterface* Overlay() {
        auto* const node = game->namedEntities.find(NHashedString("Debug Background Entity"));
        return node != nullptr ? node->value->GetComponent<NRenderableComponent>()->GetRenderable(NHashedString()) : nullptr;
    }

    // Where the console pixel centres lie on the window: the measuring picture shown over the room, each
    // dot's bright middle found near where its neighbour towards the middle says it should be.
    void MeasureGeometry() {
        NRenderableInterface* const overlay = Overlay();
        ASSERT_NE(overlay, nullptr);
        // Shown as the console command shows it, which reads its picture.
        game->ExecuteConsoleLine("crtref");
        ASSERT_TRUE(overlay->visible);
        NTexture* const texture = NTexMgr::GetInstance()->FindTexture(NHashedString("CRT Reference Texture"));
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(texture->width, kConsoleW);
        ASSERT_EQ(texture->height, kConsoleH);
        uint32_t* const pixels = texture->Lock(0, false);
        ASSERT_NE(pixels, nullptr);
        for (int y = 0; y < kConsoleH; ++y) {
            for (int x = 0; x < kConsoleW; ++x) {
                bool const dot = x % kDotStep >= 7 && x % kDotStep <= 8 && y % kDotStep >= 7 && y % kDotStep <= 8;
                pixels[y * kConsoleW + x] = dot ? 0xFFFFFFFFu : 0xFF000000u;
            }
        }
        texture->Unlock(0);
        Settle();
        game->ExecuteConsoleLine("crtref");
        ASSERT_FALSE(overlay->visible);
        test_support::SaveFrameForViewing(("television_dots_" + std::to_string(GetParam().width)).c_str(), GetParam().width, GetParam().height);
        int const w = GetParam().width, h = GetParam().height;
        // The picture's lit extent gives the first guesses; rings from the middle outwards correct them.
        int left = w, right = -1, top = h, bottom = -1;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (Luma(FromPacked(watched->window[y * w + x])) < 128) continue;
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
        ASSERT_GT(right - left, w / 3);
        ASSERT_GT(bottom - top, h / 3);
        double const stepX = (right - left) / double(kDotsX - 1), stepY = (bottom - top) / double(kDotsY - 1);
        dots.assign(kDotsX * kDotsY, {-1.0, -1.0});
        int const midX = kDotsX / 2, midY = kDotsY / 2;
        int found = 0;
        for (int ring = 0; ring <= std::max(kDotsX, kDotsY); ++ring) {
            for (int j = 0; j < kDotsY; ++j) {
                for (int i = 0; i < kDotsX; ++i) {
                    if (std::max(std::abs(i - midX), std::abs(j - midY)) != ring) continue;
                    double gx = left + i * stepX, gy = top + j * stepY;
                    int const ni = i + (i < midX) - (i > midX), nj = j + (j < midY) - (j > midY);
                    if (ring > 0 && dots[nj * kDotsX + ni].first >= 0) {
                        gx = dots[nj * kDotsX + ni].first + (i - ni) * stepX;
                        gy = dots[nj * kDotsX + ni].second + (j - nj) * stepY;
                    }
                    // The dot's middle: the centre of the light above half the brightest in the search box.
                    int const rx = static_cast<int>(stepX * 0.45), ry = static_cast<int>(stepY * 0.45);
                    double peak = 0;
                    for (int y = std::max(0, int(gy) - ry); y <= std::min(h - 1, int(gy) + ry); ++y)
                        for (int x = std::max(0, int(gx) - rx); x <= std::min(w - 1, int(gx) + rx); ++x) peak = std::max(peak, Luma(FromPacked(watched->window[y * w + x])));
                    double sx = 0, sy = 0, sw = 0;
                    for (int y = std::max(0, int(gy) - ry); y <= std::min(h - 1, int(gy) + ry); ++y) {
                        for (int x = std::max(0, int(gx) - rx); x <= std::min(w - 1, int(gx) + rx); ++x) {
                            double const l = Luma(FromPacked(watched->window[y * w + x])) - peak * 0.5;
                            if (l <= 0) continue;
                            sx += l * x, sy += l * y, sw += l;
                        }
                    }
                    // The glass crops the picture's top and bottom rows: a dot it hides stays unmeasured.
                    if (peak > 64) dots[j * kDotsX + i] = {sx / sw, sy / sw}, ++found;
                }
            }
        }
        // All but the rows the glass crops are seen.
        ASSERT_GE(found, kDotsX * (kDotsY - 2));
    }

    // The window place of a point of the console picture (its pixels' corners at whole numbers), between
    // the measured dots; false outside them.
    bool Place(double cx, double cy, double& wx, double& wy) const {
        double const gx = (cx - 8.0) / kDotStep, gy = (cy - 8.0) / kDotStep;
        if (gx < 0 || gy < 0 || gx > kDotsX - 1 || gy > kDotsY - 1) return false;
        int const i = std::min(int(gx), kDotsX - 2), j = std::min(int(gy), kDotsY - 2);
        double const fx = gx - i, fy = gy - j;
        auto at = [this](int a, int b) { return dots[b * kDotsX + a]; };
        if (at(i, j).first < 0 || at(i + 1, j).first < 0 || at(i, j + 1).first < 0 || at(i + 1, j + 1).first < 0) return false;
        wx = (1 - fy) * ((1 - fx) * at(i, j).first + fx * at(i + 1, j).first) + fy * ((1 - fx) * at(i, j + 1).first + fx * at(i + 1, j + 1).first);
        wy = (1 - fy) * ((1 - fx) * at(i, j).second + fx * at(i + 1, j).second) + fy * ((1 - fx) * at(i, j + 1).second + fx * at(i + 1, j + 1).second);
        return true;
    }

    // The window's mean colour over the rectangle a console pixel covers; with an inset, over its middle
    // only, that much of its width in from either side (where a misplacement by a fraction of a pixel
    // does not reach its neighbours).
    Rgb Shown(int x, int y, double inset = 0.0) const {
        double x0, y0, x1, y1;
        if (!Place(x + inset, y, x0, y0) || !Place(x + 1 - inset, y + 1, x1, y1)) return Rgb{-1, -1, -1};
        int const w = GetParam().width;
        Rgb sum;
        int count = 0;
        for (int wy = int(std::ceil(y0)); wy < int(std::ceil(y1)); ++wy) {
            for (int wx = int(std::ceil(x0)); wx < int(std::ceil(x1)); ++wx) {
                Rgb const c = FromPacked(watched->window[wy * w + wx]);
                sum.r += c.r, sum.g += c.g, sum.b += c.b, ++count;
            }
        }
        if (count == 0) return Rgb{-1, -1, -1};
        return Rgb{sum.r / count, sum.g / count, sum.b / count};
    }

    // The window's mean colour along one window row, over console x from x0 to x1 at console height y.
    Rgb AlongRow(double x0, double x1, double y, int row) const {
        double wx0, wx1, unused;
        if (!Place(x0, y, wx0, unused) || !Place(x1, y, wx1, unused)) return Rgb{-1, -1, -1};
        int const w = GetParam().width;
        Rgb sum;
        int count = 0;
        for (int wx = int(std::ceil(wx0)); wx < int(std::ceil(wx1)); ++wx) {
            Rgb const c = FromPacked(watched->window[row * w + wx]);
            sum.r += c.r, sum.g += c.g, sum.b += c.b, ++count;
        }
        if (count == 0) return Rgb{-1, -1, -1};
        return Rgb{sum.r / count, sum.g / count, sum.b / count};
    }

    // The window row where console line y's beam is brightest over console x from x0 to x1; -1 outside the
    // measured dots.
    int BeamRow(double x0, double x1, int y) const {
        double wx, top, bottom;
        if (!Place((x0 + x1) / 2, y, wx, top) || !Place((x0 + x1) / 2, y + 1, wx, bottom)) return -1;
        int best = -1;
        double brightest = -1;
        for (int row = int(std::ceil(top)); row < int(std::ceil(bottom)); ++row) {
            Rgb const c = AlongRow(x0, x1, y + 0.5, row);
            if (c.r >= 0 && Luma(c) > brightest) brightest = Luma(c), best = row;
        }
        return best;
    }

    // Palette entries closer than this (a distance in levels of 255) are one colour to the eye: the
    // palette's two middle greys, say.
    static constexpr double kSameColour = 12.0;

    int Nearest(Rgb const& c) const {
        int best = 0;
        for (int n = 1; n < 64; ++n) {
            if (n % 16 >= 14) continue;  // the unused columns repeat black
            if (Distance2(c, palette[n]) < Distance2(c, palette[best])) best = n;
        }
        return best;
    }
    int EntryOf(uint32_t packed) const {
        Rgb const c = FromPacked(packed);
        for (int n = 0; n < 64; ++n) {
            if (n % 16 < 14 && Distance2(c, palette[n]) < 1) return n;
        }
        return -1;
    }

    // A frame of the room itself (not a passing flash of the screen): one showing several colours.
    void SettleOnTheRoom() {
        for (int attempt = 0; attempt < 10; ++attempt) {
            Settle();
            std::map<uint32_t, int> colours;
            for (uint32_t p : watched->console) ++colours[p];
            if (colours.size() >= 4) break;
        }
        test_support::SaveFrameForViewing(("television_first_room_" + std::to_string(GetParam().width)).c_str(), GetParam().width, GetParam().height);
        if (char const* folder = getenv("VORK_TEST_SCREENSHOTS")) test_support::WritePPM(std::string(folder) + "/television_console.ppm", watched->console, kConsoleW, kConsoleH);
        ASSERT_EQ(watched->console.size(), static_cast<size_t>(kConsoleW * kConsoleH));
    }

    WatchedGame* watched = nullptr;
    Rgb palette[64];
    std::vector<std::pair<double, double>> dots;
};

// Every console colour of the room (tiles, sprites and the HUD band's icons), wherever it lies in a patch
// wide enough for the signal's colour to settle (five console pixels along the line, three across), is
// nearest its own palette entry on the window, averaged over those patches. Entries that are the same
// colour on the console, or as good as the same, count as one.
TEST_P(TelevisionPictureTest, EveryColourOfTheFirstRoomStaysItsOwnPaletteColour) {
    ASSERT_NO_FATAL_FAILURE(MeasureGeometry());
    ASSERT_NO_FATAL_FAILURE(SettleOnTheRoom());
    std::vector<uint32_t> const& console = watched->console;
    struct Seen {
        Rgb sum;
        int count = 0;
        bool hud = false;
    };
    std::map<int, Seen> seen;
    for (int y = 1; y < kConsoleH - 1; ++y) {
        for (int x = 2; x < kConsoleW - 2; ++x) {
            uint32_t const c = console[y * kConsoleW + x];
            bool uniform = true;
            for (int dy = -1; dy <= 1 && uniform; ++dy)
                for (int dx = -2; dx <= 2 && uniform; ++dx) uniform = console[(y + dy) * kConsoleW + x + dx] == c;
            int const entry = EntryOf(c);
            if (!uniform || entry < 0) continue;
            Rgb const shown = Shown(x, y);
            if (shown.r < 0) continue;
            Seen& s = seen[entry];
            s.sum.r += shown.r, s.sum.g += shown.g, s.sum.b += shown.b, ++s.count;
            s.hud = s.hud || y < kHUDBand;
        }
    }
    // The room shows its background, its walls' and floors' colours, the hero and the HUD's.
    ASSERT_GE(seen.size(), 4u);
    for (auto const& [entry, s] : seen) {
        Rgb const mean{s.sum.r / s.count, s.sum.g / s.count, s.sum.b / s.count};
        int const nearest = Nearest(mean);
        bool const same = Distance2(palette[nearest], palette[entry]) < kSameColour * kSameColour;
        EXPECT_TRUE(same) << "console colour " << std::hex << entry << std::dec << " (" << palette[entry].r << " " << palette[entry].g << " "
                          << palette[entry].b << ", " << s.count << " pixels" << (s.hud ? ", HUD" : "") << ") shows as " << mean.r << " " << mean.g
                          << " " << mean.b << ", nearest entry " << std::hex << nearest;
    }
}

// One console pixel wide and upright, a line of the picture stays drawn through the signal's softness, the
// scan lines and the mask (each pixel judged by the middle half of its width on the window). The mortar
// between the wall's bricks is grey beside the bricks' red and of nearly their brightness, so it stands out
// by its colour alone: wherever a one-pixel column runs three rows down between two pixels of another
// colour on each side, the window's colour in the column stands apart from the mean of its two neighbours
// by at least a third of the distance between the two colours as the television shows them settled (along
// five pixels of a line). The HUD's dark one-pixel gaps between two pixels of a colour at least four times
// as bright (the notch between a heart's lobes, the gap between two hearts, a digit's hole) show at most
// half as bright as their sides.
TEST_P(TelevisionPictureTest, AOnePixelColumnOfTheRoomStandsApartFromItsSides) {
    ASSERT_NO_FATAL_FAILURE(MeasureGeometry());
    ASSERT_NO_FATAL_FAILURE(SettleOnTheRoom());
    constexpr double kMiddle = 0.25;
    std::vector<uint32_t> const& console = watched->console;
    auto at = [&](int x, int y) { return console[y * kConsoleW + x]; };
    auto mean = [](Rgb const& a, Rgb const& b) { return Rgb{(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2}; };
    struct Settled {
        Rgb sum;
        int count = 0;
    };
    std::map<uint32_t, Settled> settled;
    for (int y = 0; y < kConsoleH; ++y) {
        for (int x = 2; x < kConsoleW - 2; ++x) {
            bool run = true;
            for (int dx = -2; dx <= 2 && run; ++dx) run = at(x + dx, y) == at(x, y);
            Rgb const shown = run ? Shown(x, y) : Rgb{-1, -1, -1};
            if (shown.r < 0) continue;
            Settled& s = settled[at(x, y)];
            s.sum.r += shown.r, s.sum.g += shown.g, s.sum.b += shown.b, ++s.count;
        }
    }
    auto settledColour = [&](uint32_t c, Rgb& out) {
        auto const found = settled.find(c);
        if (found == settled.end()) return false;
        Settled const& s = found->second;
        out = Rgb{s.sum.r / s.count, s.sum.g / s.count, s.sum.b / s.count};
        return true;
    };
    double share = 0, worstShare = 1e9;
    int columns = 0;
    double gapLuma = 0, sideLuma = 0;
    int gaps = 0;
    for (int y = 1; y < kConsoleH - 1; ++y) {
        for (int x = 2; x < kConsoleW - 2; ++x) {
            uint32_t const line = at(x, y), side = at(x - 1, y);
            if (line == side || at(x + 1, y) != side) continue;
            Rgb const shown = Shown(x, y, kMiddle), left = Shown(x - 1, y, kMiddle), right = Shown(x + 1, y, kMiddle);
            if (shown.r < 0 || left.r < 0 || right.r < 0) continue;
            Rgb const sides = mean(left, right);
            if (y < kHUDBand) {
                if (Luma(FromPacked(side)) < 4 * Luma(FromPacked(line)) + 32) continue;
                gapLuma += Luma(shown), sideLuma += Luma(sides), ++gaps;
                continue;
            }
            bool column = true;
            for (int dy = -1; dy <= 1 && column; ++dy)
                column = at(x, y + dy) == line && at(x - 2, y + dy) == side && at(x - 1, y + dy) == side && at(x + 1, y + dy) == side && at(x + 2, y + dy) == side;
            Rgb lineColour, sideColour;
            if (!column || !settledColour(line, lineColour) || !settledColour(side, sideColour)) continue;
            double const apart = std::sqrt(Distance2(lineColour, sideColour));
            if (apart < kSameColour) continue;
            double const s = std::sqrt(Distance2(shown, sides)) / apart;
            share += s, worstShare = std::min(worstShare, s), ++columns;
        }
    }
    ASSERT_GE(columns, 20) << "the room's wall shows too few one-pixel columns to judge";
    EXPECT_GE(share / columns, 1.0 / 3.0) << "a one-pixel column melts into its sides: over " << columns << " columns it stands apart by " << share / columns
                                          << " of its colour's distance from theirs (the least " << worstShare << ")";
    ASSERT_GE(gaps, 2) << "the HUD shows no one-pixel gap to judge";
    EXPECT_LT(gapLuma, 0.5 * sideLuma) << "the HUD's one-pixel gaps fill in: over " << gaps << " gaps they show " << gapLuma / gaps << " beside sides of "
                                       << sideLuma / gaps;
}

// The eye follows a one-pixel upright line of the picture along the beams, where the light is: on the
// brightest window row of each console line, the middle half of the column must stand apart from the
// middle halves of its two sides by most of what a broad patch of its colour shows there against a broad
// patch of theirs, and by several times the ripple that the mask and the signal leave along a row of one
// plain colour. Judged line by line over the wall's joints (grey mortar between red bricks of nearly the
// same brightness, apart by colour alone), so that a joint the line gaps break into short faint dashes, or
// one lost in the ripple, fails where an average over each console pixel's whole area would still pass.
TEST_P(TelevisionPictureTest, AOnePixelColumnReadsAlongEachBeamAboveTheRipple) {
    ASSERT_NO_FATAL_FAILURE(MeasureGeometry());
    ASSERT_NO_FATAL_FAILURE(SettleOnTheRoom());
    constexpr double kMiddle = 0.25;
    std::vector<uint32_t> const& console = watched->console;
    auto at = [&](int x, int y) { return console[y * kConsoleW + x]; };
    // Each console colour as a broad patch shows on its beams, and the ripple along a beam inside a patch:
    // the root mean square of the window pixels' distance from their mean over the middle three console
    // pixels of a run of five.
    struct Patch {
        Rgb sum;
        int count = 0;
    };
    std::map<uint32_t, Patch> patches;
    double ripple2 = 0;
    int rippleRows = 0;
    int const w = GetParam().width;
    for (int y = kHUDBand; y < kConsoleH; ++y) {
        for (int x = 2; x < kConsoleW - 2; ++x) {
            bool run = true;
            for (int dx = -2; dx <= 2 && run; ++dx) run = at(x + dx, y) == at(x, y);
            if (!run) continue;
            int const row = BeamRow(x + kMiddle, x + 1 - kMiddle, y);
            if (row < 0) continue;
            Rgb const shown = AlongRow(x + kMiddle, x + 1 - kMiddle, y + 0.5, row);
            if (shown.r < 0) continue;
            Patch& p = patches[at(x, y)];
            p.sum.r += shown.r, p.sum.g += shown.g, p.sum.b += shown.b, ++p.count;
            double wx0, wx1, unused;
            Rgb const mean = AlongRow(x - 1, x + 2, y + 0.5, row);
            if (mean.r < 0 || !Place(x - 1, y + 0.5, wx0, unused) || !Place(x + 2, y + 0.5, wx1, unused)) continue;
            double sum = 0;
            int count = 0;
            for (int wx = int(std::ceil(wx0)); wx < int(std::ceil(wx1)); ++wx) sum += Distance2(FromPacked(watched->window[row * w + wx]), mean), ++count;
            ripple2 += sum / count, ++rippleRows;
        }
    }
    ASSERT_GT(rippleRows, 100);
    double const ripple = std::sqrt(ripple2 / rippleRows);
    auto patchColour = [&](uint32_t c, Rgb& out) {
        auto const found = patches.find(c);
        if (found == patches.end() || found->second.count < 8) return false;
        Patch const& p = found->second;
        out = Rgb{p.sum.r / p.count, p.sum.g / p.count, p.sum.b / p.count};
        return true;
    };
    std::vector<double> shares;
    double step = 0;
    for (int y = kHUDBand + 1; y < kConsoleH - 1; ++y) {
        for (int x = 2; x < kConsoleW - 2; ++x) {
            uint32_t const line = at(x, y), side = at(x - 1, y);
            if (line == side || at(x + 1, y) != side) continue;
            bool column = true;
            for (int dy = -1; dy <= 1 && column; ++dy)
                column = at(x, y + dy) == line && at(x - 2, y + dy) == side && at(x - 1, y + dy) == side && at(x + 1, y + dy) == side && at(x + 2, y + dy) == side;
            Rgb lineColour, sideColour;
            if (!column || !patchColour(line, lineColour) || !patchColour(side, sideColour)) continue;
            double const apart = std::sqrt(Distance2(lineColour, sideColour));
            if (apart < kSameColour) continue;
            int const row = BeamRow(x - 1 + kMiddle, x + 2 - kMiddle, y);
            if (row < 0) continue;
            Rgb const shown = AlongRow(x + kMiddle, x + 1 - kMiddle, y + 0.5, row);
            Rgb const left = AlongRow(x - 1 + kMiddle, x - kMiddle, y + 0.5, row), right = AlongRow(x + 1 + kMiddle, x + 2 - kMiddle, y + 0.5, row);
            if (shown.r < 0 || left.r < 0 || right.r < 0) continue;
            Rgb const sides{(left.r + right.r) / 2, (left.g + right.g) / 2, (left.b + right.b) / 2};
            double const d = std::sqrt(Distance2(shown, sides));
            shares.push_back(d / apart);
            step += d;
        }
    }
    ASSERT_GE(shares.size(), 20u) << "the room's wall shows too few one-pixel columns to judge";
    step /= shares.size();
    std::sort(shares.begin(), shares.end());
    double const median = shares[shares.size() / 2], low = shares[shares.size() / 10];
    EXPECT_GE(median, 0.7) << "along the beams a one-pixel column fades into its sides: over " << shares.size() << " lines of columns the median stands "
                           << median << " of the way from its sides' colour to its own (a tenth of them below " << low << ")";
    EXPECT_GE(low, 0.6) << "a tenth of the columns' lines stand below " << low << " of the way from their sides' colour to their own (median " << median << ")";
    EXPECT_GE(step, 4.0 * ripple) << "the columns' step (" << step << " levels on the beams) is lost in the ripple along a plain beam (" << ripple << ")";
}

// Around the glass: the ring just outside the picture's rim is no band of the picture's colour, and the
// casing beside the glass, from the top of the glass to its bottom, changes brightness gradually.
TEST_P(TelevisionPictureTest, TheGlassRimCarriesNoBandAndTheCasingHasNoSeam) {
    ASSERT_NO_FATAL_FAILURE(MeasureGeometry());
    Settle();
    int const w = GetParam().width, h = GetParam().height;
    double const scale = h / 720.0;
    auto shown = [&](int x, int y) { return FromPacked(watched->window[y * w + x]); };
    // The picture's left and right edges at each row of the room's height, from the measured dots.
    double const pictureLeft = dots[(kDotsY / 2) * kDotsX].first - 8.0 * (dots[(kDotsY / 2) * kDotsX + 1].first - dots[(kDotsY / 2) * kDotsX].first) / kDotStep;
    double const pictureRight =
        dots[(kDotsY / 2) * kDotsX + kDotsX - 1].first + 8.0 * (dots[(kDotsY / 2) * kDotsX + kDotsX - 1].first - dots[(kDotsY / 2) * kDotsX + kDotsX - 2].first) / kDotStep;
    double const top = dots[0].second, bottom = dots[(kDotsY - 1) * kDotsX].second;
    // Beside the rim, from two to twenty pixels (at 720 rows) outside the picture: neither bright nor
    // coloured beside the lit picture.
    double worstChroma = 0, worstLuma = 0;
    for (int y = int(top + (bottom - top) * 0.2); y < int(top + (bottom - top) * 0.8); ++y) {
        for (int side = 0; side < 2; ++side) {
            for (int d = int(2 * scale); d <= int(20 * scale); ++d) {
                int const x = side == 0 ? int(pictureLeft) - d : int(std::ceil(pictureRight)) + d;
                if (x < 0 || x >= w) continue;
                Rgb const c = shown(x, y);
                worstChroma = std::max(worstChroma, std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}));
                worstLuma = std::max(worstLuma, Luma(c));
            }
        }
    }
    EXPECT_LT(worstChroma, 24) << "a coloured band along the glass's rim";
    EXPECT_LT(worstLuma, 64) << "a bright band along the glass's rim";
    // The casing's front left of the glass: a column a third of the way from the window's edge to the
    // picture, from a fifth to four fifths of the glass's height. No row differs from the next by more than a
    // few levels.
    int const x = int(pictureLeft / 3);
    double worstStep = 0;
    int worstRow = 0;
    for (int y = int(top + (bottom - top) * 0.2); y < int(top + (bottom - top) * 0.8); ++y) {
        double const step = std::sqrt(Distance2(shown(x, y), shown(x, y + 1)));
        if (step > worstStep) worstStep = step, worstRow = y;
    }
    EXPECT_LT(worstStep, 6) << "the casing's colour jumps between rows " << worstRow << " and " << worstRow + 1 << " at x " << x;
}

// The casing's slope beside the glass mirrors the lit picture: at the default reflection it is brighter and
// warmer (the room's bricks are orange) than with the reflection turned off, alongside every row of the
// room's height, and the same faint picture on both sides of the glass.
TEST_P(TelevisionPictureTest, TheCasingBesideTheGlassMirrorsThePicture) {
    ASSERT_NO_FATAL_FAILURE(MeasureGeometry());
    int const w = GetParam().width, h = GetParam().height;
    double const scale = h / 720.0;
    double const pictureLeft = dots[(kDotsY / 2) * kDotsX].first - 8.0 * (dots[(kDotsY / 2) * kDotsX + 1].first - dots[(kDotsY / 2) * kDotsX].first) / kDotStep;
    double const pictureRight =
        dots[(kDotsY / 2) * kDotsX + kDotsX - 1].first + 8.0 * (dots[(kDotsY / 2) * kDotsX + kDotsX - 1].first - dots[(kDotsY / 2) * kDotsX + kDotsX - 2].first) / kDotStep;
    double const top = dots[0].second, bottom = dots[(kDotsY - 1) * kDotsX].second;
    // The mean colour of the casing from two to twelve pixels (at 720 rows) outside the picture, on one side.
    auto ring = [&](int side) {
        Rgb sum;
        int n = 0;
        for (int y = int(top + (bottom - top) * 0.2); y < int(top + (bottom - top) * 0.8); ++y) {
            for (int d = int(2 * scale); d <= int(12 * scale); ++d) {
                int const x = side == 0 ? int(pictureLeft) - d : int(std::ceil(pictureRight)) + d;
                if (x < 0 || x >= w) continue;
                Rgb const c = FromPacked(watched->window[y * w + x]);
                sum.r += c.r, sum.g += c.g, sum.b += c.b, ++n;
            }
        }
        return n > 0 ? Rgb{sum.r / n, sum.g / n, sum.b / n} : Rgb{};
    };
    auto reflection = [](char const* value) { NConfigFile::GetInstance()->SetVariableFromText(NHashedString("CRT"), NHashedString("Refl"), value); };
    reflection("0");
    Settle();
    Rgb const plain[2] = {ring(0), ring(1)};
    reflection("0.45");
    Settle();
    Rgb const mirrored[2] = {ring(0), ring(1)};
    for (int side = 0; side < 2; ++side) {
        char const* const name = side == 0 ? "left" : "right";
        EXPECT_GT(Luma(mirrored[side]) - Luma(plain[side]), 2.0) << "the casing " << name << " of the glass is no brighter for the picture it mirrors";
        EXPECT_GT((mirrored[side].r - mirrored[side].b) - (plain[side].r - plain[side].b), 2.0) << "the casing " << name << " of the glass takes none of the bricks' warmth";
    }
}

// The casing's grid, every face evenly divided as finely as the reflection on it needs: 96 cells along
// each side, and across the slope, the front and the outer side 2, 14 and 2 rows. The shipped model is
// coarser where nothing changes as fast; this is what it must draw to a level.
struct FineCasing {
    std::vector<float> positions, normals, texCoords;
    std::vector<unsigned short> indices;

    FineCasing() {
        float const w = 0.92f * 4.0f / 3.0f, h = 0.92f, bevel = 0.05f, bezel = 0.36f, front = -0.07f, depth = 1.6f;
        float const wb = w + bevel, hb = h + bevel, wo = w + bezel, ho = h + bezel;
        float const corners[5][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
        for (int side = 0; side < 4; ++side) {
            float const y0 = corners[side][0], z0 = corners[side][1], y1 = corners[side + 1][0], z1 = corners[side + 1][1];
            float const outY = (y0 + y1) * 0.5f, outZ = (z0 + z1) * 0.5f;
            float const slope[4][3] = {{0, y0 * w, z0 * h}, {0, y1 * w, z1 * h}, {front, y1 * wb, z1 * hb}, {front, y0 * wb, z0 * hb}};
            float const face[4][3] = {{front, y0 * wb, z0 * hb}, {front, y1 * wb, z1 * hb}, {front, y1 * wo, z1 * ho}, {front, y0 * wo, z0 * ho}};
            float const outer[4][3] = {{front, y0 * wo, z0 * ho}, {front, y1 * wo, z1 * ho}, {depth, y1 * wo, z1 * ho}, {depth, y0 * wo, z0 * ho}};
            float const towardGlass[3] = {-1, -outY, -outZ}, towardViewer[3] = {-1, 0, 0}, outwards[3] = {0, outY, outZ};
            Quad(slope, towardGlass, wo, ho, 2);
            Quad(face, towardViewer, wo, ho, 14);
            Quad(outer, outwards, wo, ho, 2);
        }
    }

    void Quad(float const (&c)[4][3], float const (&hint)[3], float wo, float ho, int across) {
        constexpr int kAlong = 96;
        float const a[3] = {c[1][0] - c[0][0], c[1][1] - c[0][1], c[1][2] - c[0][2]}, b[3] = {c[3][0] - c[0][0], c[3][1] - c[0][1], c[3][2] - c[0][2]};
        float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        float const length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        float const sign = (n[0] * hint[0] + n[1] * hint[1] + n[2] * hint[2]) < 0 ? -1.0f : 1.0f;
        for (float& v : n) v *= sign / length;
        unsigned short const first = static_cast<unsigned short>(positions.size() / 3);
        for (int j = 0; j <= across; ++j) {
            float const t = float(j) / across;
            for (int i = 0; i <= kAlong; ++i) {
                float const s = float(i) / kAlong;
                float p[3];
                for (int k = 0; k < 3; ++k) {
                    float const nearEdge = c[0][k] + (c[1][k] - c[0][k]) * s, farEdge = c[3][k] + (c[2][k] - c[3][k]) * s;
                    p[k] = nearEdge + (farEdge - nearEdge) * t;
                }
                positions.insert(positions.end(), {p[0], p[1], p[2]});
                normals.insert(normals.end(), {n[0], n[1], n[2]});
                // As the game loads a model: v turned over.
                texCoords.insert(texCoords.end(), {(wo - p[1]) / (2 * wo), 1.0f - (p[2] + ho) / (2 * ho)});
            }
        }
        for (int j = 0; j < across; ++j) {
            for (int i = 0; i < kAlong; ++i) {
                unsigned short const q = static_cast<unsigned short>(first + j * (kAlong + 1) + i), r = static_cast<unsigned short>(q + kAlong + 1);
                indices.insert(indices.end(), {q, static_cast<unsigned short>(q + 1), static_cast<unsigned short>(r + 1), q, static_cast<unsigned short>(r + 1), r});
            }
        }
    }
};

// The casing as shipped, with its coarse cells where only the lamp's light changes, draws the frame a fine
// grid draws, to a level, over the whole window: at the default reflection and at the presets' strongest,
// and through a narrow field of view, where the outer sides hide less of the front.
TEST_P(TelevisionPictureTest, TheCasingsCoarseCellsDrawWhatAFineGridDraws) {
    NMesh* const casing = game->MonitorMesh;
    ASSERT_NE(casing, nullptr);
    ASSERT_NE(casing->vertexStreams, nullptr);
    FineCasing const fine;
    int const w = GetParam().width;
    struct Case {
        char const* reflection;
        char const* fieldOfView;  // null: as it comes
    };
    for (Case const& c : {Case{"0.45", nullptr}, Case{"0.55", nullptr}, Case{"0.55", "5"}}) {
        SCOPED_TRACE(std::string("reflection ") + c.reflection + ", field of view " + (c.fieldOfView != nullptr ? c.fieldOfView : "as it comes"));
        NConfigFile::GetInstance()->SetVariableFromText(NHashedString("CRT"), NHashedString("Refl"), c.reflection);
        if (c.fieldOfView != nullptr) {
            NConfigFile::GetInstance()->SetVariableFromText(NHashedString("CRT"), NHashedString("NormalFOV"), c.fieldOfView);
            QuenorGame::OnNormalFOVChanged();
        }
        Settle();
        // The same moment drawn twice, the game not moved on between: with the shipped casing, then with the
        // fine grid in its place.
        watched->keep = true;
        game->Render();
        std::vector<uint32_t> const shipped = watched->window;
        NVertexStreamSet* const shippedStreams = casing->vertexStreams;
        NIndexBuffer* const shippedIndices = casing->indexBuffer;
        casing->vertexStreams = nullptr;
        casing->indexBuffer = nullptr;
        bool const made = casing->SetGeometry(int(fine.positions.size() / 3), fine.positions.data(), fine.normals.data(), nullptr, fine.texCoords.data(),
                                              int(fine.indices.size()), fine.indices.data());
        if (made) game->Render();
        casing->DeleteGeometry();
        casing->vertexStreams = shippedStreams;
        casing->indexBuffer = shippedIndices;
        watched->keep = false;
        ASSERT_TRUE(made);
        std::vector<uint32_t> const reference = watched->window;
        ASSERT_EQ(shipped.size(), reference.size());
        int worst = 0;
        size_t worstAt = 0;
        for (size_t i = 0; i < shipped.size(); ++i) {
            for (int shift = 0; shift < 24; shift += 8) {
                int const d = std::abs(int((shipped[i] >> shift) & 0xFF) - int((reference[i] >> shift) & 0xFF));
                if (d > worst) worst = d, worstAt = i;
            }
        }
        EXPECT_LE(worst, 1) << "the shipped casing differs from a fine grid by " << worst << " levels at (" << worstAt % w << ", " << worstAt / w << ")";
    }
}

// Below the rows where the shadow mask can show, the glass is drawn by a technique without it: the frame it
// draws is the one the masked technique draws, to a level, over the whole window. Checked at the first
// size that leaves the mask out and just below the rows where it first shows.
class TelevisionMaskTest : public TelevisionPictureTest {};

TEST_P(TelevisionMaskTest, TheGlassWithoutTheMaskDrawsWhatTheMaskedOneDraws) {
    NRenderGroup* const group = NRenderer::GetInstance()->GetRenderGroup(NHashedString("Screen Group"));
    ASSERT_NE(group, nullptr);
    ScreenMaterial* screen = nullptr;
    for (uint32_t i = 0; i < group->renderables.count && screen == nullptr; ++i) {
        NMaterialInterface* material = group->renderables[i]->GetMaterial();
        if (NMaterialInst* const instance = Cast<NMaterialInst>(material)) material = instance->templateMaterial;
        screen = Cast<ScreenMaterial>(material);
    }
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->shader, nullptr);
    ASSERT_FALSE(ScreenMaterial::ShowsShadowMask(GetParam().height, 0.98f, 1.1428572f));
    Settle();
    // Drawn again with the technique the material was made with: the masked one.
    size_t worstAt = 0;
    int const worst = LevelsApartWithoutTheShader(screen->shader, worstAt);
    int const w = GetParam().width;
    EXPECT_LE(worst, 1) << "the glass without the mask differs by " << worst << " levels at (" << worstAt % w << ", " << worstAt / w << ")";
}

// The composite's techniques that read fewer pixels or leave the glow's power out draw, at the settings that
// choose them (the defaults choose both), the frame its full technique draws over the whole window: to a
// level without the glow, and within the few levels by which the software renderer's power function misses
// a power of 1 with it. Every technique the material names is one of the shipped shader's.
TEST_P(TelevisionPictureTest, TheCompositesLighterTechniquesDrawWhatItsFullOneDraws) {
    NRenderableInterface* const quad = NRenderer::GetInstance()->GetFirstInRenderGroup(NHashedString("Composite Group"));
    ASSERT_NE(quad, nullptr);
    NMaterialInterface* material = quad->GetMaterial();
    if (NMaterialInst* const instance = Cast<NMaterialInst>(material)) material = instance->templateMaterial;
    CompositeMaterial* const composite = Cast<CompositeMaterial>(material);
    ASSERT_NE(composite, nullptr);
    ASSERT_NE(composite->shader, nullptr);
    for (char const* name : {"Composite", "CompositeNarrow", "CompositeLinearBloom", "CompositeNarrowLinearBloom"}) {
        EXPECT_NE(FindLookTechnique(composite->shader, NHashedString(name)), nullptr) << name;
    }
    ASSERT_EQ(CompositeMaterial::TechniqueName(0.33f, 0.5f, 1.0f), NHashedString("CompositeNarrowLinearBloom"));
    struct Case {
        std::string bloom;
        int levels;
    };
    NConfigFile* const config = NConfigFile::GetInstance();
    std::string const setBloom = std::to_string(config->GetFloat(NHashedString("CRT"), NHashedString("Bloom")));
    ASSERT_GT(config->GetFloat(NHashedString("CRT"), NHashedString("Bloom")), 0.0f);
    std::vector<uint32_t> glowing, dark;
    for (Case const& c : {Case{"0", 1}, Case{setBloom, 3}}) {
        config->SetVariableFromText(NHashedString("CRT"), NHashedString("Bloom"), c.bloom.c_str());
        Settle();
        std::vector<uint32_t> const lighter = watched->window;
        // Drawn again with the technique the material was made with: the full one.
        size_t worstAt = 0;
        int const worst = LevelsApartWithoutTheShader(composite->shader, worstAt);
        int const w = GetParam().width;
        EXPECT_LE(worst, c.levels) << "bloom " << c.bloom << ": the lighter composite differs by " << worst << " levels at ("
                                   << worstAt % w << ", " << worstAt / w << ")";
        (c.bloom == "0" ? dark : glowing) = lighter;
    }
    // The glow the lighter technique adds as it is shows.
    EXPECT_NE(glowing, dark) << "no glow";
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, TelevisionMaskTest, ::testing::Values(WindowSize{1280, 720}, WindowSize{1400, 788}),
                         [](::testing::TestParamInfo<WindowSize> const& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

INSTANTIATE_TEST_SUITE_P(WindowSizes, TelevisionPictureTest, ::testing::Values(WindowSize{1280, 720}, WindowSize{1920, 1080}),
                         [](::testing::TestParamInfo<WindowSize> const& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

}  // namespace
