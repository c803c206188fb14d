// The engine's answers to the questions a game overrides where it differs: folder and file names,
// identity, the names of the engine's render passes, render groups and sound groups, and numeric defaults.

#include "NBaseGame.h"

#include "NDepthBackdrop.h"
#include "NDepthBackdropQuad.h"
#include "NEntityFactory.h"
#include "NCamera.h"
#include "NStringMgr.h"

namespace {

// The names of the engine's passes, groups and sound groups, made once before main runs and kept for
// the whole run, in this order.
NHashedString const kPreHUDRTSetterName("__VORK_PreHUD_RT_Setter");
NHashedString const kDefaultPassName("__VORK_Default_Pass");
NHashedString const kFinalRTSetterName("__VORK_Final_RT_Setter");
NHashedString const kPreHUDPassName("__VORK_PreHUD_Pass");
NHashedString const kHUDPassName("__VORK_HUD_Pass");
NHashedString const kMenuPassName("__VORK_Menu_Pass");
NHashedString const kConsolePassName("__VORK_Console_Pass");
NHashedString const kActualRTSetterName("__VORK_Actual_RT_Setter");
NHashedString const kFinalPassName("__VORK_Final_Pass");
NHashedString const kDefaultGroupName("__VORK_Default_Group");
NHashedString const kDefaultBackdropGroupName("__VORK_Default_Backdrop_Group");
NHashedString const kDefaultAlphaGroupName("__VORK_Default_Alpha_Group");
NHashedString const kPreHUDGroupName("__VORK_PreHUD_Group");
NHashedString const kHUDGroupName("__VORK_HUD_Group");
NHashedString const kHUDGlyphGroupName("__VORK_HUD_Glyph_Group");
NHashedString const kMenuGroupName("__VORK_Menu_Group");
NHashedString const kMenuGlyphGroupName("__VORK_Menu_Glyph_Group");
NHashedString const kMenuBackdropGroupName("__VORK_Menu_Backdrop_Group");
NHashedString const kMenuUnderlayGroupName("__VORK_Menu_Underlay_Group");
NHashedString const kConsoleBackdropGroupName("__VORK_Console_Backdrop_Group");
NHashedString const kConsoleGroupName("__VORK_Console_Group");
NHashedString const kConsoleGlyphGroupName("__VORK_Console_Glyph_Group");
NHashedString const kFinalGroupName("__VORK_Final_Group");
NHashedString const kDefaultTitleScreenGroupName("__VORK_Default_Title_Screen_Group");
NHashedString const kAudioGroupSFX("__VORK_AudioGroup_SFX");
NHashedString const kAudioGroupBGM("__VORK_AudioGroup_BGM");

// The engine's version is 1.12 followed by the changelist the version file names.
constexpr int kEngineMajorVersion = 1;
// GetEngineVersion prints this with at least two digits, so a minor version of 5 would show as
// "1.05".
constexpr int kEngineMinorVersion = 12;

// The legal notice, its copyright sign encoded for UTF-8 text and for Latin-1 text. The console's banner
// follows it with the author's name ("Copyright (c) Halvane"), so the notice does not name the author itself.
char const kLegalNoticeUTF8[] = "Copyright \xC2\xA9";
// The sign is one byte here and two in the UTF-8 text. A hex escape takes in every hex digit that
// follows it, so text added right after the sign must begin with some other character, such as a
// space, or stand in a separate literal.
char const kLegalNoticeLatin1[] = "Copyright \xA9";

}  // namespace

// SavePreferences passes this name and GetConfigFolderName to GetUserDataPath, so a game that
// changes its answer asks for a different folder and leaves its earlier preferences behind.
char const* NBaseGame::GetLocalAppDataPathName() const { return "VORK Base Game"; }
bool NBaseGame::IsCommandLineTool() const { return false; }

float NBaseGame::GetDefaultCameraFOV() const { return 75.0f; }
float NBaseGame::GetDefaultFixedAspectRatio() const { return 0.0f; }
float NBaseGame::GetDefaultPixelRatio() const { return 1.0f; }
float NBaseGame::GetDefaultFixedEngineFPS() const { return 0.0f; }
float NBaseGame::GetDefaultFixedGameFPS() const { return 0.0f; }
float NBaseGame::GetDefaultMinGameFPS() const { return 10.0f; }
float NBaseGame::GetDefaultRecGameFPS() const { return 60.0f; }
NColor NBaseGame::GetDefaultBackgroundColor() const { return NColor(0.0f, 0.0f, 0.0f, 1.0f); }
bool NBaseGame::GetDefaultHighPerfMode() const { return false; }
float NBaseGame::GetDefaultMainVolume() const { return 0.7f; }
float NBaseGame::GetDefaultBGMVolume() const { return 0.3f; }
float NBaseGame::GetDefaultSFXVolume() const { return 0.7f; }
// Reads the member at each call, so a change of MainCamera shows at the next question. The two
// camera questions further down give the same answer; a game that overrides one of the three must
// decide about the others too.
NCamera* NBaseGame::GetCamera() const { return MainCamera; }
// A bare file name: SavePreferences appends it to the folder path with nothing in between.
char const* NBaseGame::GetPreferencesFileName() const { return "Config.ini"; }

// The folder names carry their own trailing slash, and an override should keep to that form, since
// SavePreferences adds no separator between the folder path and the file name.
char const* NBaseGame::GetConfigFolderName() const { return "Config/"; }
char const* NBaseGame::GetLocalizationFolderName() const { return "Localization/"; }
char const* NBaseGame::GetLogsFolderName() const { return "Logs/"; }
char const* NBaseGame::GetPublisherName() const { return "Halvane"; }
// GetLegalNotice asks this to choose between its two encodings, so an override that returns false
// also changes the bytes of the notice.
bool NBaseGame::IsUTF8() const { return true; }
// Empty here. The three callbacks of the events service call it on entry, before they touch the
// request or its handler, so an override sees the conversation as it stood when the callback
// arrived.
void NBaseGame::DebuggerHook() {}

// The name getters return copies of constants built during static initialisation. C++ sets no
// order for that between source files, so a static initialiser elsewhere must not call them: the
// constant might not be built yet.
NHashedString NBaseGame::GetPreHUDRTSetterName() const { return kPreHUDRTSetterName; }
NHashedString NBaseGame::GetPreHUDPassName() const { return kPreHUDPassName; }
NHashedString NBaseGame::GetActualRTSetterName() const { return kActualRTSetterName; }
NHashedString NBaseGame::GetAudioGroupSFX() const { return kAudioGroupSFX; }
NHashedString NBaseGame::GetAudioGroupBGM() const { return kAudioGroupBGM; }
NHashedString NBaseGame::GetDefaultPassName() const { return kDefaultPassName; }
NHashedString NBaseGame::GetFinalRTSetterName() const { return kFinalRTSetterName; }
NHashedString NBaseGame::GetHUDPassName() const { return kHUDPassName; }
NHashedString NBaseGame::GetMenuPassName() const { return kMenuPassName; }
NHashedString NBaseGame::GetConsolePassName() const { return kConsolePassName; }
NHashedString NBaseGame::GetFinalPassName() const { return kFinalPassName; }
NHashedString NBaseGame::GetDefaultGroupName() const { return kDefaultGroupName; }
NHashedString NBaseGame::GetDefaultBackdropGroupName() const { return kDefaultBackdropGroupName; }
NHashedString NBaseGame::GetDefaultAlphaGroupName() const { return kDefaultAlphaGroupName; }
NHashedString NBaseGame::GetPreHUDGroupName() const { return kPreHUDGroupName; }
NHashedString NBaseGame::GetHUDGroupName() const { return kHUDGroupName; }
NHashedString NBaseGame::GetHUDGlyphGroupName() const { return kHUDGlyphGroupName; }
NHashedString NBaseGame::GetMenuGroupName() const { return kMenuGroupName; }
NHashedString NBaseGame::GetMenuGlyphGroupName() const { return kMenuGlyphGroupName; }
NHashedString NBaseGame::GetMenuBackdropGroupName() const { return kMenuBackdropGroupName; }
NHashedString NBaseGame::GetMenuUnderlayGroupName() const { return kMenuUnderlayGroupName; }
NHashedString NBaseGame::GetConsoleBackdropGroupName() const { return kConsoleBackdropGroupName; }
NHashedString NBaseGame::GetConsoleGroupName() const { return kConsoleGroupName; }
NHashedString NBaseGame::GetConsoleGlyphGroupName() const { return kConsoleGlyphGroupName; }
NHashedString NBaseGame::GetFinalGroupName() const { return kFinalGroupName; }
NHashedString NBaseGame::GetDefaultTitleScreenGroupName() const { return kDefaultTitleScreenGroupName; }
// Goes through the getter and not the constant, so a game that overrides the title screen's group
// moves the calibration picture along with it.
NHashedString NBaseGame::GetCalibrationGroupName() const { return GetDefaultTitleScreenGroupName(); }

char const* NBaseGame::GetConsoleMemoryFileName() const { return "ConsoleMemory.txt"; }
char const* NBaseGame::GetControlBindingsFileName() const { return "ControlBindings.bnd"; }
char const* NBaseGame::GetSplashScreenFileName() const { return "splash.bmp"; }
char const* NBaseGame::GetSetupHeaderFileName() const { return "header.bmp"; }
char const* NBaseGame::GetLanguageListFileName() const { return "Language List.ini"; }
char const* NBaseGame::GetVersionFileName() const { return "Version.ini"; }
char const* NBaseGame::GetProjectName() const { return "VORK Base Game"; }
// Fixed text, not put together from GetProjectChangelist: a game that overrides one has to keep
// the other in step itself.
char const* NBaseGame::GetProjectVersion() const { return "1.00.0000"; }
char const* NBaseGame::GetProjectSite() const { return "https://www.halvane.net/"; }
char const* NBaseGame::GetEngineName() const { return "ZLTM Game Engine"; }
int NBaseGame::GetProjectChangelist() const { return 0; }

// Returns a pointer to a constant array that lasts for the whole run, so the caller may keep it
// and must not free it.
char const* NBaseGame::GetLegalNotice() const {
    // The application object decides, not this one: a game may answer IsUTF8 differently.
    NBaseGame* const app = GetInstance();
    // With no application object yet, this object's own answer is used, so the notice can be asked
    // for at any stage of start-up.
    bool const utf8 = app != nullptr ? app->IsUTF8() : IsUTF8();
    return utf8 ? kLegalNoticeUTF8 : kLegalNoticeLatin1;
}

char const* NBaseGame::GetAuthorName() const { return "Halvane"; }
char const* NBaseGame::GetAuthorSite() const { return "https://www.halvane.net/"; }
char const* NBaseGame::GetScriptHost() const { return "www.halvane.net"; }
// Zero stands for no ID: RunTembrelCommand then prints an error and sends nothing, whatever action
// was typed. A game that uses the service must return a non-zero number, which goes out as the
// "id_game" field.
int NBaseGame::GetTembrelID() const { return 0; }
void* NBaseGame::GetAppIcon() const { return nullptr; }

NCamera* NBaseGame::GetDefaultCameraForComponents() const { return MainCamera; }
// The pass name is ignored here, so every pass is seen through the main camera until a game tells
// them apart.
NCamera* NBaseGame::GetCameraForPass(NHashedString) const { return MainCamera; }

// The length of the ring UpdateFrameTimes fills and the divisor of the average. An override must
// not exceed the size of the frameTimes array and should return the same number throughout the
// run. At 60 frames a second, 16 entries cover about 0.27 seconds.
int NBaseGame::GetNumFrameTimes() const { return 16; }
// The same rules hold for the stepNums array, which UpdateStepNums fills.
int NBaseGame::GetNumStepNums() const { return 32; }
bool NBaseGame::GameWantsDepthBackdrop() const { return true; }
bool NBaseGame::GameWantsDebugCameraMovement() const { return false; }
bool NBaseGame::GameWantsMenuUnderlays() const { return true; }
// Update asks this when "DemoMode" is set. False makes it drop the toggle in both directions, so a
// console that is already open stays open too.
bool NBaseGame::AllowConsoleInDemoMode() const { return false; }
// This name and the next differ by one letter: this one is about text and answers false, the next
// is about a texture and answers true.
bool NBaseGame::DrawTextualTitle() const { return false; }
bool NBaseGame::DrawTexturalTitle() const { return true; }
char const* NBaseGame::GetDefaultTitleScreenTextureFilename() const { return "default_title.dds"; }
float NBaseGame::GetDefaultTitleScreenScale() const { return 0.5f; }
float NBaseGame::GetDefaultTitleScreenOffset() const { return 0.35f; }
char const* NBaseGame::GetDefaultCalibrationTextureFilename() const { return "default_calibration.dds"; }
float NBaseGame::GetDefaultCalibrationScale() const { return 0.4f; }
float NBaseGame::GetDefaultCalibrationOffset() const { return 0.35f; }

// Follows an override of GetDefaultGroupName, so sprites stay in whatever group the game has made
// its default.
NHashedString NBaseGame::GetSpriteRenderableGroupName() const { return GetDefaultGroupName(); }
NRenderable* NBaseGame::GetSpriteRenderableTemplate(NHashedString) { return nullptr; }
NMaterialInterface* NBaseGame::GetSpriteRenderableMaterial(NHashedString) { return nullptr; }
NEntity* NBaseGame::GetNewDepthBackdropEntity() {
    return NEntityFactory::BuildEntity<NDepthBackdrop>(NUtilVector<NHashedString>(), NHandle(), kNoGUID);
}
// Each call makes a new object and keeps no pointer to it, so the caller takes over its lifetime.
// The same holds for the material below.
NRenderableInterface* NBaseGame::GetNewDepthBackdropRenderable() { return new NDepthBackdropQuad(kEnforce); }
NMaterialInterface* NBaseGame::GetNewDepthBackdropMaterial() { return new NDepthBackdropMaterial(kEnforce); }
NHashedString NBaseGame::GetDialogLocFilename() const { return NHashedString(); }
// The dialogs reach this through the hook installed by InstallDialogHooks. The base answer ignores
// the file, section and key and returns the same empty string the hook gives when there is no
// game.
NString NBaseGame::ResolveLocSource(char const*, NHashedString, NHashedString) { return NString(); }
NString NBaseGame::GetAdditionalDataForReset() { return NString(); }

// The widths are minimums: changelist 345 gives "1.12.0345", while 12345 is printed in full as
// "1.12.12345". The number comes from GetEngineChangelist, so an override of that shows up here as
// well.
char const* NBaseGame::GetEngineVersion() const { return FormatTempString("%d.%02d.%04d", kEngineMajorVersion, kEngineMinorVersion, GetEngineChangelist()); }
int NBaseGame::GetEngineChangelist() const { return GetVersionFileChangelist(); }
