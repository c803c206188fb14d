// The game's per-frame work: the filmic camera-effect opacity from the CRT settings, menus and
// cinematics; the field of view it widens; the shaky camera over a run of frames; the composite frames
// in turn; the music's ducking under menus; the play-time key and readout.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "NCamera.h"
#include "NConfigFile.h"
#include "NGameMenu.h"
#include "NInputHandler.h"
#include "NMenuMgr.h"
#include "NRenderPass_SetTarget.h"
#include "NRenderer.h"
#include "NTexMgr.h"
#include "NWander.h"
#include "QuenorGameFixture.h"
#include "support/TestFiles.h"

namespace {

float const kDegToRad = 0.017453292f;

class QuenorGameFrameTest : public QuenorGameTest {
protected:
    void SetUpGame() override {
        RegisterConfigVars();
        // The CRT simulation on: only then do the camera effects apply.
        Set(nullptr, "HighPerfMode", "false");
        SetCRT("Sim", "true");
        MakeFrameStatistics();
    }

    void TearDownGame() override {
        for (NWander*& wander : game->ShakeWanders) {
            delete wander;
            wander = nullptr;
        }
        game->splashCinematics.setSize(0);
        QuenorGameTest::TearDownGame();
    }

    void OpenMenus(int count) {
        for (int i = 0; i < count; ++i) NMenuMgr::GetInstance()->menus.push(new NGameMenu());
    }

    void MakeCameraAndWanders() {
        game->MainCamera = new NCamera(15.0f, 4.0f / 3.0f, 0.01f, 1000.0f);
        for (NWander*& wander : game->ShakeWanders) wander = new NWander();
    }

    // The angle in degrees between the main camera's view direction and straight ahead.
    float DirectionAngle() const {
        NVec3 const d = game->MainCamera->direction;
        float const length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        return std::acos(std::fmin(1.0f, d.x / length)) / kDegToRad;
    }

    static void Keys(std::initializer_list<SDL_Scancode> now, std::initializer_list<SDL_Scancode> before) {
        NInputHandler* const input = NInputHandler::GetInstance();
        memset(input->current.keys, 0, sizeof(input->current.keys));
        memset(input->previous.keys, 0, sizeof(input->previous.keys));
        for (SDL_Scancode key : now) input->current.keys[key] = 1;
        for (SDL_Scancode key : before) input->previous.keys[key] = 1;
    }
};

TEST_F(QuenorGameFrameTest, TheFilmicOpacityFollowsTheSettingsMenusAndCinematics) {
    // Nothing on screen that asks for the effect.
    EXPECT_EQ(game->GetFilmicEffectOpacity(), 0.0f);
    // Forced: exactly the strength setting.
    SetCRT("CameraEffects", "0.6");
    SetCRT("ForceCameraEffects", "true");
    EXPECT_FLOAT_EQ(game->GetFilmicEffectOpacity(), 0.6f);
    // Without the CRT simulation nothing applies, forced or not.
    SetCRT("Sim", "false");
    EXPECT_EQ(game->GetFilmicEffectOpacity(), 0.0f);
    SetCRT("Sim", "true");
    Set(nullptr, "HighPerfMode", "true");
    EXPECT_EQ(game->GetFilmicEffectOpacity(), 0.0f);
    Set(nullptr, "HighPerfMode", "false");
    SetCRT("ForceCameraEffects", "false");

    // A queued start-up splash asks for the effect; with no menu it stays just above 0.
    game->splashCinematics.push(nullptr);
    EXPECT_FLOAT_EQ(game->GetFilmicEffectOpacity(), 1e-4f);
    game->splashCinematics.setSize(0);

    // One menu: its backdrop is opaque, so the strength setting decides.
    OpenMenus(1);
    SetCRT("CameraEffects", "0.5");
    EXPECT_FLOAT_EQ(game->GetFilmicEffectOpacity(), 0.5f);
    SetCRT("CameraEffects", "0");
    EXPECT_FLOAT_EQ(game->GetFilmicEffectOpacity(), 1e-4f);
    // Two menus outside developer mode: the menu's own opacity no longer counts, the backdrop's does.
    SetCRT("CameraEffects", "1");
    OpenMenus(1);
    NMenuMgr::GetInstance()->menuOpacity = 0.0f;
    EXPECT_FLOAT_EQ(game->GetFilmicEffectOpacity(), 1.0f);
}

TEST_F(QuenorGameFrameTest, TheFieldOfViewMovesFromNormalToFilmicInTangentSpace) {
    SetCRT("NormalFOV", "15");
    SetCRT("FilmicFOV", "24");
    EXPECT_NEAR(game->GetCurrentFOV(), 15.0f, 1e-4f);
    SetCRT("ForceCameraEffects", "true");
    SetCRT("CameraEffects", "1");
    EXPECT_NEAR(game->GetCurrentFOV(), 24.0f, 1e-4f);
    SetCRT("CameraEffects", "0.5");
    float const half = std::atan(0.5f * std::tan(12.0f * kDegToRad) + 0.5f * std::tan(7.5f * kDegToRad));
    EXPECT_NEAR(game->GetCurrentFOV(), 2.0f * half / kDegToRad, 1e-3f);
}

TEST_F(QuenorGameFrameTest, WithoutTheEffectTheCameraLooksStraightAheadAndKeepsItsFieldOfView) {
    MakeCameraAndWanders();
    game->MainCamera->SetDirection(NVec3(0.0f, 1.0f, 0.0f));
    game->MainCamera->SetFOV(40.0f);
    game->UpdateShakyCamera(false);
    EXPECT_EQ(game->MainCamera->direction.x, 1.0f);
    EXPECT_EQ(game->MainCamera->direction.y, 0.0f);
    EXPECT_EQ(game->MainCamera->GetFOV(), 40.0f * kDegToRad);
    // Wanders at rest contribute no rotation (their inverse length counts as 0), even when forced.
    for (NWander* wander : game->ShakeWanders) wander->Scale = 0.0f;
    game->UpdateShakyCamera(true);
    EXPECT_EQ(game->MainCamera->direction.x, 1.0f);
    EXPECT_NEAR(game->MainCamera->GetFOV(), game->GetCurrentFOV() * kDegToRad, 1e-6f);
}

TEST_F(QuenorGameFrameTest, TheShakyCameraDriftsALittleOverTimeWhileTheEffectIsOn) {
    MakeCameraAndWanders();
    SetCRT("ForceCameraEffects", "true");
    SetCRT("ShakyCam", "4");
    SetCRT("ShakyCamRoll", "4");
    SetCRT("ShakyCamFOV", "4");
    float largest = 0.0f;
    float smallest = 180.0f;
    float fovLow = 1000.0f;
    float fovHigh = 0.0f;
    for (int frame = 0; frame < 300; ++frame) {
        for (NWander* wander : game->ShakeWanders) wander->Tick(1.0f / 60.0f);
        game->UpdateShakyCamera(false);
        float const angle = DirectionAngle();
        largest = std::fmax(largest, angle);
        smallest = std::fmin(smallest, angle);
        float const fov = game->MainCamera->GetFOV() / kDegToRad;
        fovLow = std::fmin(fovLow, fov);
        fovHigh = std::fmax(fovHigh, fov);
    }
    // It moves, by a shake rather than a turn: well within a few degrees, and the field of view breathes
    // around the filmic one.
    EXPECT_GT(largest - smallest, 1e-3f);
    EXPECT_LT(largest, 5.0f);
    EXPECT_GT(fovHigh - fovLow, 1e-3f);
    EXPECT_GT(fovLow, 24.0f * 0.8f);
    EXPECT_LT(fovHigh, 24.0f * 1.2f);

    // With every shake setting at 0 the camera holds still at the filmic field of view.
    SetCRT("ShakyCam", "0");
    SetCRT("ShakyCamRoll", "0");
    SetCRT("ShakyCamFOV", "0");
    for (NWander* wander : game->ShakeWanders) wander->Tick(0.5f);
    game->UpdateShakyCamera(false);
    EXPECT_NEAR(DirectionAngle(), 0.0f, 1e-3f);
    EXPECT_NEAR(game->MainCamera->GetFOV() / kDegToRad, 24.0f, 1e-3f);
}

TEST_F(QuenorGameFrameTest, TheCompositePassDrawsIntoTheTwoFramesInTurn) {
    NRenderer* const renderer = NRenderer::GetInstance();
    NHashedString name("Composite Pass");
    NRenderPass_SetTarget* const pass = renderer->CreateRenderPass<NRenderPass_SetTarget>(name);
    // Both frames missing: no target, but the parity still alternates.
    game->UpdateCompositeFrames();
    EXPECT_EQ(pass->target, nullptr);
    EXPECT_TRUE(game->bCompositeFrameParity);
    game->UpdateCompositeFrames();
    EXPECT_FALSE(game->bCompositeFrameParity);

    // Stand-in targets: only their identity matters to the pass.
    alignas(8) char targetStorage[2][8];
    NRenderTarget* const target1 = reinterpret_cast<NRenderTarget*>(targetStorage[0]);
    NRenderTarget* const target2 = reinterpret_cast<NRenderTarget*>(targetStorage[1]);
    NTexMgr::GetInstance()->SetRenderTargetTexture(nullptr, NHashedString("Composite Frame 1"), target1);
    NTexMgr::GetInstance()->SetRenderTargetTexture(nullptr, NHashedString("Composite Frame 2"), target2);
    game->UpdateCompositeFrames();
    EXPECT_EQ(pass->target, target1);
    game->UpdateCompositeFrames();
    EXPECT_EQ(pass->target, target2);
    game->UpdateCompositeFrames();
    EXPECT_EQ(pass->target, target1);
    NTexMgr::DestroyInstance();
}

TEST_F(QuenorGameFrameTest, TheMusicDucksUnderAMenuAtMostTenTimesASecondAndOnlyOnChange) {
    RecordingStream stream;
    game->MultiSynthStream = &stream;
    game->frameDelta = 0.04f;
    game->Update();  // the first frame sends at once
    ASSERT_EQ(stream.volumes.size(), 1u);
    EXPECT_FLOAT_EQ(stream.volumes.back(), 1.0f);
    OpenMenus(1);
    game->Update();  // 0.04 s later: not yet
    game->Update();  // 0.08 s: not yet
    EXPECT_EQ(stream.volumes.size(), 1u);
    game->Update();  // 0.12 s: an opaque backdrop leaves 0.35 of the music
    ASSERT_EQ(stream.volumes.size(), 2u);
    EXPECT_FLOAT_EQ(stream.volumes.back(), 0.35f);
    for (int i = 0; i < 10; ++i) game->Update();
    EXPECT_EQ(stream.volumes.size(), 2u);  // unchanged: nothing sent

    // While the ending drives the music nothing is ducked.
    game->bMusicDuckingSuspended = true;
    NMenuMgr::DestroyInstance();
    for (int i = 0; i < 10; ++i) game->Update();
    EXPECT_EQ(stream.volumes.size(), 2u);
}

TEST_F(QuenorGameFrameTest, CtrlTTogglesThePlayTimeOncePerPressAndSavesThePreferences) {
    std::string const saved = userDir.Join("Halvane/Ferrowyn/Config/Config.ini");
    Keys({SDL_SCANCODE_LCTRL, SDL_SCANCODE_T}, {SDL_SCANCODE_LCTRL});
    game->Update();
    EXPECT_TRUE(config->GetBool(NHashedString(), NHashedString("ShowPlayTime")));
    EXPECT_NE(ReadFileBytes(saved).find("ShowPlayTime: true"), std::string::npos);
    Keys({SDL_SCANCODE_LCTRL, SDL_SCANCODE_T}, {SDL_SCANCODE_LCTRL, SDL_SCANCODE_T});  // still held
    game->Update();
    EXPECT_TRUE(config->GetBool(NHashedString(), NHashedString("ShowPlayTime")));
    Keys({SDL_SCANCODE_RCTRL, SDL_SCANCODE_T}, {});
    game->Update();
    EXPECT_FALSE(config->GetBool(NHashedString(), NHashedString("ShowPlayTime")));
    EXPECT_NE(ReadFileBytes(saved).find("ShowPlayTime: false"), std::string::npos);
    Keys({SDL_SCANCODE_T}, {});  // T alone is no toggle
    game->Update();
    EXPECT_FALSE(config->GetBool(NHashedString(), NHashedString("ShowPlayTime")));
}

TEST_F(QuenorGameFrameTest, ThePlayTimeReadoutPlacesItsLabelAsTextAndKeepsToItsLength) {
    game->playTimeLabel = NString("Time %s%n");  // a label from data is never a format
    game->playTimeLabelFetched = true;
    EXPECT_STREQ(game->FormatPlayTimeReadout(75.126f).text, "Time %s%n: 75.13");
    game->playTimeLabel = NString(std::string(60, 'x').c_str());
    EXPECT_EQ(game->FormatPlayTimeReadout(1e30f).length, QuenorGame::kPlayTimeReadoutBytes);
}

}  // namespace
