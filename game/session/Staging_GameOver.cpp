// The game-over card: the game-over text faded in and out over the hidden scene; its end closes the
// session whichever way it ends, so that a stop from outside never leaves a half-closed session.

#include "Staging_GameOver.h"

#include "NMenuInputHandler.h"
#include "NMenuMgr.h"
#include "QuenorGame.h"
#include "Staging_Common.h"

Staging_GameOver::Staging_GameOver() {
    Staging::Configure(*this, "Game Over Card", kTimeLimit, kGroupGameFrame);
}

float Staging_GameOver::FadeAt(float t) {
    if (t <= kFadeTime) return 1.0f - Staging::Clamp01(t / kFadeTime);
    if (t >= kFadeOutStart) return Staging::Clamp01((t - kFadeOutStart) / kFadeTime);
    return 0.0f;
}

void Staging_GameOver::Init() {
    // The elapsed time stays as the constructor set it.
    Staging::HideScene();
    Staging::PlayTune("gameover.nm2", "GameOverTune");
}

bool Staging_GameOver::Update(float time, float dt) {
    bool const running = NTimedSubroutine::Update(time, dt);
    QuenorGame::RefreshCameraEffectsPass();
    Staging::SetFade(FadeAt(elapsedTime));
    Staging::DrawCardText(Staging::CardString("GameOver", "GameOver").ParseInlineImages(), kTextY);
    return running;
}

void Staging_GameOver::GetFilmicEffectOpacity(float& out) {
    if (elapsedTime >= kFadeOutStart) out = Staging::Clamp01((elapsedTime - kFadeOutStart) / kFadeTime);
}

void Staging_GameOver::Deinit(bool stopped) {
    NTimedSubroutine::Deinit(stopped);
    Staging::RestoreScene();
    QuenorGame* const game = QuenorGame::GetInstance();
    if (game == nullptr) return;
    // The closing save of a session: the player respawned and told, the failure counted, and only the
    // persistent metadata written as the profile's lasting save.
    game->CloseSession();
    game->ResetGame(true);
    NMenuMgr* const menus = NMenuMgr::GetInstance();
    menus->CloseAll(kMenuNavDown);
    // The title menu comes in without a slide.
    menus->OpenOrDelete(game->GetTitleScreenMenu(false), kMenuNavNext);
}
