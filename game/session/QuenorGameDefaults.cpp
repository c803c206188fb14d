// The game's answers to the application's questions (names, files, version, fonts, camera, colours,
// volumes) and the small services of the game class that other parts of the game call.

#include "QuenorGame.h"

#include <climits>
#include <cstdlib>

#include "NConfigFile.h"
#include "NDialogHooks.h"
#include "NEntity.h"
#include "NMaterialInterface.h"
#include "NMesh.h"
#include "NResSensCamera.h"
#include "NStreamingAudio_NMS.h"
#include "NStringMgr.h"
#include "SeedComponent.h"

namespace {

// The definition files a new game starts from.
char const* const kPlayerTemplate = "QK_Pellin (Playable).ndd";
char const* const kOverworldPlayerTemplate = "QK_Wendrake.ndd";
char const* const kPrefabFile = "QP_Quenor Prefabs.qdd";

}  // namespace

char const* QuenorGame::GetLocalAppDataPathName() const { return kProductName; }
char const* QuenorGame::GetSplashScreenFileName() const { return "splash.bmp"; }
char const* QuenorGame::GetLanguageListFileName() const { return "Quenor Language List.ini"; }
char const* QuenorGame::GetProjectName() const { return kProductName; }

char const* QuenorGame::GetProjectVersion() const { return FormatTempString("%d.%02d.%04d", 0, 1, GetGameVersion()); }

int QuenorGame::GetProjectChangelist() const { return GetGameVersion(); }

int QuenorGame::GetGameVersion() const {
    NString value;
    if (!versionFile.GetValue(NHashedString("Version"), NHashedString("GameVersion"), value)) return 0;
    // atoi's decimal reading, held to the int range.
    long const number = strtol(value.text, nullptr, 10);
    if (number > INT_MAX) return INT_MAX;
    if (number < INT_MIN) return INT_MIN;
    return static_cast<int>(number);
}

NCamera* QuenorGame::GetDefaultCameraForComponents() const { return GameCamera; }

NFont* QuenorGame::GetDefaultMenuFont() const { return GameMenuFont != nullptr ? GameMenuFont : NBaseGame::GetDefaultMenuFont(); }
NFont* QuenorGame::GetDefaultInGameFont() const { return GameInGameFont != nullptr ? GameInGameFont : NBaseGame::GetDefaultInGameFont(); }

void QuenorGame::CreateCamera() {
    delete MainCamera;
    float const aspect = static_cast<float>(GameWidth) / static_cast<float>(GameHeight > 0 ? GameHeight : 1);
    MainCamera = new NResSensCamera(NConfigFile::GetInstance()->GetFloat(NHashedString("CRT"), NHashedString("NormalFOV")), aspect, kCameraNearPlane, kCameraFarPlane);
}

float QuenorGame::GetDefaultCameraFOV() const { return 15.0f; }
NColor QuenorGame::GetDefaultBackgroundColor() const { return NColor(0.0f, 0.0f, 0.0f, 1.0f); }
bool QuenorGame::GetDefaultHighPerfMode() const { return true; }
float QuenorGame::GetDefaultFixedGameFPS() const { return kFixedGameFPS; }
int QuenorGame::GetTembrelID() const { return kTembrelID; }
bool QuenorGame::AllowConsoleInDemoMode() const { return true; }
bool QuenorGame::DrawTextualTitle() const { return false; }
bool QuenorGame::DrawTexturalTitle() const { return false; }
char const* QuenorGame::GetDefaultTitleScreenTextureFilename() const { return "title_text.dds"; }
char const* QuenorGame::GetDefaultCalibrationTextureFilename() const { return "calibration.dds"; }
float QuenorGame::GetDefaultCalibrationScale() const { return 0.3f; }
float QuenorGame::GetDefaultCalibrationOffset() const { return 0.445f; }
// The engine's title screen group lies under the console's screen, which covers the whole scene, and under
// the menus' backdrop; the game draws the picture after the menus.
NHashedString QuenorGame::GetCalibrationGroupName() const { return NHashedString("Calibration Group"); }

uint32_t QuenorGame::GetFixedTimeSeed() {
    SeedComponent const* const seed = SessionSeed();
    return seed != nullptr ? seed->FixedTimeSeed : 0;
}

bool QuenorGame::RerollFixedTimeSeed(bool flag) {
    if (SeedComponent* const seed = SessionSeed()) {
        bSeedRerollPending = false;
        return seed->RerollFixedTimeSeed(flag);
    }
    // Without a session the reroll waits for the campaign start, which applies it once the session
    // entity exists.
    bSeedRerollPending = true;
    bSeedRerollArgument = flag;
    return false;
}

SeedComponent* QuenorGame::SessionSeed() {
    static NHashedString const sessionEntityName("Session Entity");
    auto* const node = namedEntities.find(sessionEntityName);
    NEntity* const session = node != nullptr ? node->value : nullptr;
    return session != nullptr ? session->GetComponent<SeedComponent>() : nullptr;
}

NRenderable* QuenorGame::GetSpriteRenderableTemplate(NHashedString name) { return SpriteTemplates[name]; }
NMaterialInterface* QuenorGame::GetSpriteRenderableMaterial(NHashedString name) { return SpriteMaterials[name]; }
NHashedString QuenorGame::GetSpriteRenderableGroupName() const { return NHashedString("World Sprites Group"); }

float QuenorGame::GetDefaultMainVolume() const { return 0.7f; }
float QuenorGame::GetDefaultBGMVolume() const { return 0.4f; }
float QuenorGame::GetDefaultSFXVolume() const { return 0.7f; }

NHandle QuenorGame::GetPlayerEntity() { return PlayerEntity != nullptr ? PlayerEntity->GetHandle() : NHandle(); }

void QuenorGame::PlayDialogAudio(int cue) {
    // A conversation's own jingle, "DialogText", ends when its text has been revealed whole or when the
    // player backs out; every other cue leaves the music alone.
    static NHashedString const dialogTune("DialogText");
    if (cue != kDialogCueBack && cue != kDialogCueRevealed) return;
    NStreamingAudio_NMS* const music = dynamic_cast<NStreamingAudio_NMS*>(MultiSynthStream);
    if (music != nullptr) music->StopTune(dialogTune);
}

void QuenorGame::ResetDefinitionFileNames() {
    PlayerDefinitionFileName = NString(kPlayerTemplate);
    OverworldPlayerDefinitionFileName = NString(kOverworldPlayerTemplate);
    PrefabFileName = NString(kPrefabFile);
}

void QuenorGame::PushUniqueString(NUtilVector<NString>& list, NString const& text) {
    for (uint32_t i = 0; i < list.count; ++i) {
        if (list[i] == text) return;
    }
    list.push(text);
}
