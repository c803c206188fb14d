#pragma once
// The game's application class. The one object of it is at once the core singleton, the engine's
// application object and the game: NCore::GetInstance, NBaseGame::GetInstance and QuenorGame::GetInstance
// all return it. It overrides the engine's stages and hooks, calling the engine's version first.

#include "NBaseGame.h"

class QuenorGame : public NBaseGame {
public:
    // The game's identifier on the maker's events service.
    static constexpr int kTembrelID = 1601;
    static constexpr char const* kGamePackageName = "Quenor.npk";

    // The one game object, made (and stored as the application instance) on first use, also while
    // quitting. Null only when another kind of application object was stored first.
    static QuenorGame* GetInstance();

    QuenorGame();
    ~QuenorGame() override;

    // Stages of the start-up and the loop.
    void preinit() override;
    void init() override;
    void postinit() override;
    bool PumpEvents() override;
    void BeginFrame() override;
    void Update() override;
    void FixedUpdate() override;
    void Render() override;
    void Shutdown() override;
    void addStreamSources() override;  // the engine's packages, then the game's and its version package

    // Console and command line.
    void RegisterConsoleCommands() override;
    void RunConsoleCommand(NUtilVector<char*>& tokens) override;
    void HandleCommandLine(NUtilVector<char*>& tokens, bool secondPass) override;

    // Names.
    char const* GetLocalAppDataPathName() const override;  // "Quenor"
    char const* GetProjectName() const override;           // "Quenor"
    char const* GetLanguageListFileName() const override;  // "Quenor Language List.ini"
    int GetTembrelID() const override;                     // kTembrelID
};
