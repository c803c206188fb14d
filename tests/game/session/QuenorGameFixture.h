#pragma once
// The game object installed as the core in a private user folder, with the engine's singletons made and
// freed around each test as the application's tests do, and the small stand-ins the game's tests hand
// to it: a music stream that records what it is sent.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "NAudioInterface.h"
#include "NCamera.h"
#include "QuenorGame.h"
#include "engine/app/BaseGameFixture.h"

// A music stream that keeps the messages and volumes it is sent.
class RecordingStream : public NAudioInterface {
public:
    std::vector<uint32_t> messages;
    std::vector<float> volumes;
    void PassMsg(uint32_t message) override { messages.push_back(message); }
    void SetVolume(float volume) override { volumes.push_back(volume); }
};

class QuenorGameTest : public BaseGameFixture<QuenorGame> {
protected:
    QuenorGameTest() : BaseGameFixture<QuenorGame>("quenor_game") {}

    void TearDownGame() override {
        // Pieces a test lent the game are the test's; the game must not free them.
        game->MultiSynthStream = nullptr;
        game->MonitorEntity = nullptr;
        game->MonitorMesh = nullptr;
        delete game->MainCamera;
        game->MainCamera = nullptr;
    }

    void SetCRT(char const* name, char const* text) { Set("CRT", name, text); }
};
