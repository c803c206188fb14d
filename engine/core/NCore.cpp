#include "NCore.h"

#include <atomic>

namespace {

// One pointer shared by the core, the application and the game accessors: they are the same object.
std::atomic<NCore*> sInstance{nullptr};
std::atomic<bool> sQuitting{false};

}  // namespace

NCore::~NCore() {}

char const* NCore::GetConfigFolderName() const { return "Config/"; }
char const* NCore::GetLocalizationFolderName() const { return "Localization/"; }
char const* NCore::GetLogsFolderName() const { return "Logs/"; }
char const* NCore::GetLocalAppDataPathName() const { return "VORK Core"; }
char const* NCore::GetPublisherName() const { return "Halvane"; }
char const* NCore::GetGamesFolderName() const { return "My Games"; }
bool NCore::IsUTF8() const { return true; }
bool NCore::IsCommandLineTool() const { return true; }
void NCore::DebuggerHook() {}
bool NCore::DoLogging() const { return false; }
void NCore::SetDoLogging(bool) {}
void NCore::OnQuit() {}

NCore* NCore::GetInstance() {
    NCore* current = sInstance.load();
    if (current != nullptr) return current;
    if (sQuitting.load()) return nullptr;
    // Text decoding may ask from a worker thread before any application exists: the first stored core wins.
    NCore* created = new NCore();
    if (sInstance.compare_exchange_strong(current, created)) return created;
    delete created;
    return current;
}

NCore* NCore::PeekInstance() { return sInstance.load(); }

void NCore::SetInstance(NCore* core) { sInstance.store(core); }

bool NCore::IsQuitting() { return sQuitting.load(); }

void NCore::SetQuitting(bool quitting) { sQuitting.store(quitting); }

char const* GetUtilLibConfig() { return "VORK Util:  _ZLTM _FINALRELEASE _PLAT_MAC\r\n"; }
