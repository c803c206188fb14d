#pragma once
// The game, keeping what its pixel font was asked to draw in the last frame before the font drew it, for
// the whole-program tests that read what a screen wrote.

#include <string>
#include <vector>

#include "QuenorGame.h"
#include "support/FontQueue.h"

class FontWatchedGame : public QuenorGame {
public:
    std::vector<std::string> queued;
    void Render() override {
        queued = test_support::QueuedTexts(GameInGameFont);
        QuenorGame::Render();
    }
};
