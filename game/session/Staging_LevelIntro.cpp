// The level intro: the scene fades in after the title card; at its end the room's pending entities are
// built and the player is shown, even when it was stopped, so that a level never starts empty.

#include "Staging_LevelIntro.h"

#include "NEntity.h"
#include "NRenderableComponent.h"
#include "QuenorGame.h"
#include "Staging_Common.h"

Staging_LevelIntro::Staging_LevelIntro() {
    Staging::Configure(*this, "Level Intro", kTimeLimit, kGroupFixedStep);
}

void Staging_LevelIntro::Init() {
    // The elapsed time stays as the constructor set it.
    Staging::SetFade(1.0f);
}

bool Staging_LevelIntro::Update(float time, float dt) {
    bool const running = NTimedSubroutine::Update(time, dt);
    Staging::SetFade(1.0f - Staging::Clamp01(elapsedTime / kTimeLimit));
    return running;
}

void Staging_LevelIntro::Deinit(bool stopped) {
    NTimedSubroutine::Deinit(stopped);
    Staging::SetFade(0.0f);
    if (QuenorGame* const game = QuenorGame::GetInstance()) game->SpawnPendingEntityInstances(false);
    NEntity* const player = Staging::GetPlayer();
    if (NRenderableComponent* const renderables = player != nullptr ? player->GetComponent<NRenderableComponent>() : nullptr) renderables->SetVisible(true);
}
