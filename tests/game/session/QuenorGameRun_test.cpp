// The whole program starting as the game under the virtual display: its identity (names, folder,
// version, window title), its packages and texts, its hooks after the engine's, its configuration and
// controls, its scene, the title screen's entry with its theme tune, a console line, and a
// clean shutdown that leaves no scene object behind.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "DamageRules.h"
#include "NAudioMgr.h"
#include "NCamera.h"
#include "NConfigFile.h"
#include "NControlConfig.h"
#include "NCore.h"
#include "NHealthComponent.h"
#include "NLocMgr.h"
#include "NLogicCore.h"
#include "NMenuMgr.h"
#include "NMesh.h"
#include "NPackFile.h"
#include "NRenderer.h"
#include "NStreamMgr.h"
#include "NStreamingAudio_NMS.h"
#include "NWindow.h"
#include "QuenorGame.h"
#include "QuenorGameRunFixture.h"

namespace {

TEST_F(QuenorGameRunTest, TheProgramStartsAsTheGameAndShutsDownCleanly) {
    ASSERT_NO_FATAL_FAILURE(Start("DoLogging: true\r\n\r\n" + std::string(test_support::kSmallWindowVideo)));

    // Identity: the names, the window's title, the version line of the log.
    EXPECT_STREQ(game->GetProjectName(), "Ferrowyn");
    EXPECT_STREQ(game->GetProjectVersion(), "0.01.1096");
    EXPECT_EQ(game->GetTembrelID(), 4);
    ASSERT_NE(game->MainWindow, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(game->MainWindow->GetSDLWindow()), "Ferrowyn");

    // Packages: the engine's, then the game's and its version's; the game's texts are found.
    NStreamMgr const* const streams = NStreamMgr::GetInstance();
    std::string order;
    for (int i = 0; i < streams->GetSourceCount(); ++i) {
        std::string const name = PackageName(i);
        if (!name.empty()) order += name + " ";
    }
    EXPECT_EQ(order, "Engine.npk Quenor.npk QuenorVersion.npk ");
    // The game's own title and calibration pictures, in its package; the title screen draws its logo instead
    // of the engine's title quad.
    EXPECT_FALSE(game->DrawTexturalTitle());
    for (char const* picture : {game->GetDefaultTitleScreenTextureFilename(), game->GetDefaultCalibrationTextureFilename()}) {
        EXPECT_TRUE(streams->FileExists(picture, NStreamMgr::kLookInSources)) << picture;
    }
    EXPECT_STREQ(game->GetDefaultTitleScreenTextureFilename(), "title_text.dds");
    EXPECT_STREQ(game->GetDefaultCalibrationTextureFilename(), "calibration.dds");
    NLocMgr const* const loc = NLocMgr::GetInstance();
    EXPECT_STREQ(loc->GetString(NHashedString("QuenorGame"), NHashedString("Config"), NHashedString("PlayTime")).text, "Play time");
    EXPECT_STREQ(loc->GetString(NHashedString("Controls"), NHashedString("Gameplay"), NHashedString("AltWeapon")).text, "Secondary weapon");

    // The game's handlers follow the engine's, and its damage rules see every hit.
    EXPECT_EQ(NLogicCore::GetActionHandlerCount(), 2u);
    EXPECT_EQ(NLogicCore::GetConditionHandlerCount(), 2u);
    NUtilVector<void (*)(DamageInstance&)> const& hooks = NHealthComponent::GlobalDamageHooks.functions;
    ASSERT_EQ(hooks.count, 1u);
    EXPECT_EQ(hooks[0], &ApplyDamageRulesHook);

    // Configuration and controls.
    NConfigFile* const config = NConfigFile::GetInstance();
    EXPECT_TRUE(config->IsVariableRegistered(NHashedString("CRT"), NHashedString("Sim")));
    EXPECT_FLOAT_EQ(config->GetFloat(NHashedString("CRT"), NHashedString("NormalFOV")), 15.0f);
    EXPECT_TRUE(NControlConfig::GetInstance()->GetControlGroupName(0) == NHashedString("Gameplay"));

    // The scene: the two room cameras, the hidden tuner, the monitor, the dialog backdrop, the menu sound
    // and the music stream.
    ASSERT_NE(game->GameCamera, nullptr);
    EXPECT_TRUE(game->GameCamera->orthographic);
    EXPECT_EQ(game->GameCamera->GetPosition().z, -17.0f);
    EXPECT_EQ(game->GetDefaultCameraForComponents(), game->GameCamera);
    ASSERT_NE(game->TransitionCamera, nullptr);
    ASSERT_NE(game->TunerBackMesh, nullptr);
    EXPECT_FALSE(game->TunerBackMesh->visible);
    EXPECT_FALSE(game->TunerBallMesh->visible);
    EXPECT_NE(game->MonitorMesh, nullptr);
    EXPECT_NE(game->NTSCLUTTexture, nullptr);
    EXPECT_NE(game->namedEntities.find(NHashedString("Dialog Backdrop")), nullptr);
    EXPECT_TRUE(NMenuMgr::GetInstance()->menuSound == NHashedString("Boop"));
    ASSERT_NE(game->MultiSynthStream, nullptr);
    EXPECT_NE(NAudioMgr::GetInstance()->FindSound(NHashedString("MultiSynth")), nullptr);

    // A few frames of the loop with the game's per-frame work; then the title screen's entry (which the
    // title menu makes when it opens) starts the title theme on the music stream, once however often.
    for (int pass = 0; pass < 5; ++pass) game->RunPass();
    NStreamingAudio_NMS* const music = dynamic_cast<NStreamingAudio_NMS*>(game->MultiSynthStream);
    ASSERT_NE(music, nullptr);
    game->EnterTitleScreen();
    EXPECT_TRUE(music->IsTunePlaying(NHashedString("TitleThemeTune")));
    game->EnterTitleScreen();
    NUtilVector<NM2Tune_Playing> tunes;
    music->GetPlayingTunes(tunes);
    int themes = 0;
    for (uint32_t i = 0; i < tunes.count; ++i) themes += tunes[i].name == NHashedString("TitleThemeTune") ? 1 : 0;
    EXPECT_EQ(themes, 1);

    // A console line runs the game's own commands in the running program.
    game->ExecuteConsoleLine("testpack");
    EXPECT_STREQ(game->console.GetOutputLine(23), "Recovered value: 0xdeadbeef");

    Stop();
    EXPECT_FALSE(pumpedAfterExit);
    EXPECT_FALSE(threadsOutlived);
    EXPECT_EQ(game->GameCamera, nullptr);
    EXPECT_EQ(game->MonitorMesh, nullptr);
    EXPECT_EQ(game->MultiSynthStream, nullptr);

    // The player's files sit in the game's own folder.
    std::string const log = ReadFileBytes(userDir.Join("Halvane/Ferrowyn/Logs/Log.txt"));
    EXPECT_NE(log.find("Ferrowyn (0.01.1096) ZLTM Game Engine"), std::string::npos);
    EXPECT_NE(ReadFileBytes(userDir.Join("Halvane/Ferrowyn/Config/Config.ini")).find("[CRT]\r\n"), std::string::npos);
    EXPECT_TRUE(PathExists(userDir.Join("Halvane/Ferrowyn/Config/ControlBindings.bnd")));
}

// A configuration written while the game stepped once a frame holds the engine's 0 for the step rate: the
// game plays in its own fixed steps of 1/60 s all the same, and keeps the rate for the next start.
TEST_F(QuenorGameRunTest, AConfigurationFromBeforeTheFixedStepPlaysInStepsOfASixtiethOfASecond) {
    ASSERT_NO_FATAL_FAILURE(Start("FixedGameFPS: 0.000000\r\n\r\n" + std::string(test_support::kSmallWindowVideo)));
    EXPECT_FLOAT_EQ(game->fixedGameStep, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(NConfigFile::GetInstance()->GetFloat(NHashedString(), NHashedString("FixedGameFPS")), 60.0f);
    bool fixed = false;
    float step = 0.0f;
    game->GetFixedTimeStep(fixed, step);
    EXPECT_TRUE(fixed);
    EXPECT_FLOAT_EQ(step, 1.0f / 60.0f);
}

}  // namespace
