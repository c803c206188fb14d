// The level title card: the map's name, description and the lives left on a card that fades in, holds
// and fades out while the scene stays hidden; the player is respawned behind it.

#include "Staging_LevelTitleCard.h"

#include <algorithm>
#include <cstdio>

#include "NEntity.h"
#include "NGodModeComponent.h"
#include "NSubroutineMgr.h"
#include "PlayerBase.h"
#include "QuenorGame.h"
#include "Staging_Common.h"
#include "Staging_LevelIntro.h"

namespace {

// Lines of the card, top to bottom, on the 240-unit console picture.
constexpr float kNameHeaderY = 56.0f;
constexpr float kNameY = 72.0f;
constexpr float kDescHeaderY = 96.0f;
constexpr float kDescY = 112.0f;
constexpr float kSeparatorY = 136.0f;
constexpr float kLivesY = 160.0f;
// Air kept between the description's last line and the separator under it.
constexpr float kDescGap = 4.0f;
// The lives shown while infinite lives are on; a lives counter does not exist, so otherwise none.
constexpr int kInfiniteLives = 99;

int LivesShown() {
    NEntity* const player = Staging::GetPlayer();
    NGodModeComponent const* const god = player != nullptr ? player->GetComponent<NGodModeComponent>() : nullptr;
    return god != nullptr && god->bInfiniteLivesEnabled ? kInfiniteLives : 0;
}

NString LivesLine() {
    char count[16];
    std::snprintf(count, sizeof(count), "%d", LivesShown());
    NString const line = Staging::CardString("LevelIntro", "LivesRem").Replace(NString("%d"), NString(count));
    return line.Replace(NString("%s"), Staging::CardString("LevelIntro", "LivesPlur"));
}

}  // namespace

Staging_LevelTitleCard::Staging_LevelTitleCard(bool restoreHealth_, bool keepFlag_, PackageMap const& rolloverPackages_, float playTime_)
    : restoreHealth(restoreHealth_), keepFlag(keepFlag_), playTime(playTime_), rolloverPackages(rolloverPackages_) {
    Staging::Configure(*this, "Level Title Card", kTimeLimit, kGroupGameFrame);
}

float Staging_LevelTitleCard::FadeAt(float t) {
    if (t <= kFadeTime) return 1.0f - Staging::Clamp01(t / kFadeTime);
    if (t < kFadeOutStart) return 0.0f;
    return Staging::Clamp01((t - kFadeOutStart) / kFadeTime);
}

void Staging_LevelTitleCard::Init() {
    // The elapsed time stays as the constructor set it.
    Staging::SetFade(1.0f);
    if (PlayerBase* const player = Cast<PlayerBase>(Staging::GetPlayer())) {
        player->Respawn(restoreHealth, playTime);
        Staging::SetPlayerMusic(false);
    }
    Staging::HideScene();
}

bool Staging_LevelTitleCard::Update(float time, float dt) {
    bool const running = NTimedSubroutine::Update(time, dt);
    float const t = elapsedTime;
    Staging::SetFade(FadeAt(t));
    // The level's music comes back under the fade-out.
    if (t >= kFadeOutStart) Staging::SetPlayerMusic(true);
    QuenorGame* const game = QuenorGame::GetInstance();
    // A description longer than its place wraps, and the lines under it move down by what it overran.
    float below = 0.0f;
    if (game != nullptr) {
        World const& world = game->world;
        Staging::DrawCardText(world.nameHeader, kNameHeaderY);
        Staging::DrawCardText(world.name, kNameY);
        Staging::DrawCardText(world.descriptionHeader, kDescHeaderY);
        float const height = Staging::DrawCardTextWrapped(world.description, kDescY);
        below = std::max(0.0f, kDescY + height + kDescGap - kSeparatorY);
    }
    Staging::DrawCardText(Staging::CardString("LevelIntro", "SepBar"), kSeparatorY + below);
    Staging::DrawCardText(LivesLine(), kLivesY + below);
    return running;
}

void Staging_LevelTitleCard::Deinit(bool stopped) {
    NTimedSubroutine::Deinit(stopped);
    Staging::RestoreScene();
    if (!stopped) NSubroutineMgr::GetInstance()->AddSubroutine(new Staging_LevelIntro(), NHashedString(), -1);
}
