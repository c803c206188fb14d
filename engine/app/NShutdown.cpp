// The shutdown object and the application's shutdown stage: saving what the player changed, waiting
// for worker threads, destroying the engine's singletons in their fixed order.

#include "NShutdown.h"

#include <SDL.h>

#include "NAudioMgr.h"
#include "NBaseGame.h"
#include "NCollisionSpace.h"
#include "NConfigFile.h"
#include "NControlConfig.h"
#include "NDefMgr.h"
#include "NEntityFactory.h"
#include "NGLObjMgr.h"
#include "NHTTPManager.h"
#include "NHandleTable.h"
#include "NHashedString.h"
#include "NInputHandler.h"
#include "NInputRecorder.h"
#include "NInputTranslator.h"
#include "NLangMgr.h"
#include "NLocMgr.h"
#include "NLogger.h"
#include "NMenuMgr.h"
#include "NMessageBox.h"
#include "NPath.h"
#include "NRenderer.h"
#include "NSerialResource.h"
#include "NShaderMgr.h"
#include "NSteamworks.h"
#include "NStreamMgr.h"
#include "NStringMgr.h"
#include "NSubPalMgr.h"
#include "NGlyphSetMgr.h"
#include "NTexMgr.h"
#include "NSubroutineMgr.h"
#include "NThreadTagger.h"
#include "NTickableManager.h"
#include "NTimer.h"
#include "NWindow.h"

NShutdown* NShutdown::instance = nullptr;
void (*NShutdown::stepObserver)(char const* name) = nullptr;

NShutdown::Step const NShutdown::kSteps[] = {
    {"NSerialResource", &NSerialResource::DestroyInstance},
    {"NDefMgr", &NDefMgr::DestroyInstance},
    {"NSubPalMgr", &NSubPalMgr::DestroyInstance},
    {"NMenuMgr", &NMenuMgr::DestroyInstance},
    {"NCollisionSpace", &NCollisionSpace::DestroyInstance},  // shapes still alive leave it untouched when they go
    {"NGlyphSetMgr", &NGlyphSetMgr::DestroyInstance},  // the registry only: the application deletes the sets
    {"NHandleTable", &NHandleTable::DestroyInstance},  // marks the table gone first, so handle operations do nothing afterwards
    {"NGLObjMgr", &NGLObjMgr::DestroyInstance},  // the list only: holders release their wrappers themselves
    {"NRenderer", &NRenderer::DestroyInstance},
    {"NAudioMgr", &NAudioMgr::DestroyInstance},
    {"NStringMgr", &NStringMgr::DestroyInstance},
    {"NInputRecorder", &NInputRecorder::DestroyInstance},
    {"NTickableManager", &NTickableManager::DestroyInstance},
    {"NHashedStringTable", &NHashedStringTable::DestroyInstance},
    {"NControlConfig", &NControlConfig::DestroyInstance},
    {"NInputHandler", &NInputHandler::DestroyInstance},
    {"NInputTranslator", &NInputTranslator::DestroyInstance},
    {"NTexMgr", &NTexMgr::DestroyInstance},
    {"NShaderMgr", &NShaderMgr::DestroyInstance},
    {"NStreamMgr", &NStreamMgr::DestroyInstance},
    {"NSubroutineMgr", &NSubroutineMgr::DestroyInstance},
    {"NLogger", &NLogger::DestroyInstance},
    {"NLocMgr", &NLocMgr::DestroyInstance},
    {"NLangMgr", &NLangMgr::DestroyInstance},
    {"NSteamworks", &NSteamworks::DestroyInstance},
    {"NConfigFile", &NConfigFile::DestroyInstance},
    {"NThreadTagger", &NThreadTagger::DestroyInstance},
};
int const NShutdown::kStepCount = static_cast<int>(sizeof(kSteps) / sizeof(kSteps[0]));

NShutdown* NShutdown::GetInstance() {
    if (instance == nullptr) instance = new NShutdown();
    return instance;
}

NShutdown::~NShutdown() {
    if (instance == this) instance = nullptr;
}

NShutdown::NShutdown() {
    DestroySingletons();
    SDL_Quit();
}

void NShutdown::DestroySingletons() {
    for (int i = 0; i < kStepCount; ++i) {
        if (stepObserver != nullptr) stepObserver(kSteps[i].name);
        kSteps[i].destroy();
    }
}

// ---- The application's shutdown stage -------------------------------------------------------------

namespace {

// Longest deadlock warning shown: the thread report has no bound of its own.
constexpr int kDeadlockTextLimit = 4096;

}  // namespace

void NBaseGame::Shutdown() {
    NMenuMgr::GetInstance()->DeleteAllMenus();
    // No parameter may still record a texture when the registries go.
    if (NShaderMgr* const shaders = NShaderMgr::PeekInstance()) shaders->FlushAllParams();
    NSteamworks::GetInstance()->Shutdown();
    DestroyGameEntities(false);
    DestroyNamedEntities(false);
    // Entities built outside the application's two lists go too, each saved and deleted by the factory;
    // then the creator lists and hooks are forgotten, so a later start registers them afresh.
    NEntityFactory::DestroyAllEntities();
    NEntityFactory::ClearRegistries();
    UnloadEngineAssets();
    if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->DestroyAllAssets();

    delete[] frameTimes;
    frameTimes = nullptr;
    delete[] stepNums;
    stepNums = nullptr;

    NConfigFile* const config = NConfigFile::GetInstance();
    // The controller in use is chosen again at the next start.
    NInputHandler* const input = NInputHandler::PeekInstance();
    ConfigVariable* const controller = config->GetVariable(NHashedString("Input"), NHashedString("Controller"));
    *controller = input != nullptr ? input->GetActiveDeviceKey() : gEmptyHashedString;

    NString const folder = GetUserDataPath(GetLocalAppDataPathName(), GetConfigFolderName(), true);
    // A start that stopped has nothing of the player's to write: it stopped before their files were read,
    // or before they could play (no renderer), and left each file as it was.
    if (folder.length > 0 && !startStopped) {
        config->SaveToFile(FormatTempString("%s%s", folder.text, GetPreferencesFileName()));
        NControlConfig::GetInstance()->SaveBindings(FormatTempString("%s%s", folder.text, GetControlBindingsFileName()));
        console.SaveMemory(FormatTempString("%s%s", folder.text, GetConsoleMemoryFileName()));
    }
    // The music thread is stopped and awaited before the wait for the other threads.
    if (NAudioMgr* const audio = NAudioMgr::PeekInstance()) audio->StopMusicThread();
    NLogger::GetInstance()->Close();

    // Web requests still running are waited for like every other thread: each ends by its own Timeout,
    // and a form post cut off half-way could lose what it carried to the server.
    float const limit = config->GetFloat(NHashedString(), NHashedString("DeadlockCheckTime"));
    if (WaitForThreads(limit)) {
        DestroyEngineSingletons();
    } else {
        // A thread still running may use any singleton, or this object through the core's accessor:
        // leaving them alive (the process is about to end) is the only safe exit.
        threadsOutlivedShutdown = true;
        if (DoLogging()) LogLine("Threads still running at exit: the engine's singletons and the application object are left in place");
    }

    delete MainWindow;
    MainWindow = nullptr;
}

float NBaseGame::DeadlockWaitLimit(float configuredSeconds) {
    // Without a limit a thread that never ends would hang the exit (NaN is no limit either).
    return configuredSeconds > 0.0f ? configuredSeconds : kFallbackDeadlockSeconds;
}

bool NBaseGame::WaitForThreads(float limitSeconds) {
    float const limit = DeadlockWaitLimit(limitSeconds);
    NTimer timer;
    timer.Reset();
    while (AreHTTPRequestsRunning() || NThreadTagger::AreOtherThreadsRunning()) {
        timer.Update();
        if (timer.GetElapsedTime() > limit) {
            NString text = FormatString("Possible deadlock waiting for threads to shut down.\n\nHTTP manager: Waiting for %d threads.\n\n%s", GetRunningHTTPRequestCount(),
                                        NThreadTagger::GetThreadReport().text);
            if (text.length > kDeadlockTextLimit) text = NString(text.text, kDeadlockTextLimit);
            ShowMessageBox(text.text, GetProjectName(), kMessageBoxWarning);
            return false;
        }
        SDL_Delay(0);
    }
    return true;
}

void NBaseGame::DestroyEngineSingletons() { delete NShutdown::GetInstance(); }
