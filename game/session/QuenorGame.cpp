#include "QuenorGame.h"

#include "NLogicCore.h"
#include "NPath.h"
#include "NStreamMgr.h"
#include "NStringMgr.h"

QuenorGame* QuenorGame::GetInstance() {
    NCore* const core = NCore::PeekInstance();
    if (core != nullptr) return dynamic_cast<QuenorGame*>(core);
    QuenorGame* const game = new QuenorGame();
    NCore::SetInstance(game);
    return game;
}

QuenorGame::QuenorGame() {}

QuenorGame::~QuenorGame() {}

void QuenorGame::preinit() { NBaseGame::preinit(); }

void QuenorGame::init() { NBaseGame::init(); }

void QuenorGame::postinit() { NBaseGame::postinit(); }

bool QuenorGame::PumpEvents() { return NBaseGame::PumpEvents(); }

void QuenorGame::BeginFrame() { NBaseGame::BeginFrame(); }

void QuenorGame::Update() { NBaseGame::Update(); }

void QuenorGame::FixedUpdate() {
    NBaseGame::FixedUpdate();
    // Actions deferred by events run at the end of the step that queued them, after the engine's work.
    NLogicCore::ExecuteDeferredActions();
}

void QuenorGame::Render() { NBaseGame::Render(); }

void QuenorGame::Shutdown() { NBaseGame::Shutdown(); }

void QuenorGame::addStreamSources() {
    NBaseGame::addStreamSources();
    if (startStopped) return;
    NStreamMgr* const streams = NStreamMgr::GetInstance();
    // Without its own package the game has no rooms, entities or texts: the start stops with the reason.
    if (!streams->AddPackage(kGamePackageName)) {
        NString const folder = GetCurrentDirectory();
        StopStart(FormatString("The game package \"%s\" is missing or cannot be read in the data folder \"%s\"", kGamePackageName, folder.text));
        return;
    }
    streams->AddPackage("QuenorVersion.npk");
}

void QuenorGame::RegisterConsoleCommands() { NBaseGame::RegisterConsoleCommands(); }

void QuenorGame::RunConsoleCommand(NUtilVector<char*>& tokens) { NBaseGame::RunConsoleCommand(tokens); }

void QuenorGame::HandleCommandLine(NUtilVector<char*>& tokens, bool secondPass) { NBaseGame::HandleCommandLine(tokens, secondPass); }

char const* QuenorGame::GetLocalAppDataPathName() const { return "Quenor"; }
char const* QuenorGame::GetLanguageListFileName() const { return "Quenor Language List.ini"; }

char const* QuenorGame::GetProjectName() const { return "Quenor"; }

int QuenorGame::GetTembrelID() const { return kTembrelID; }
