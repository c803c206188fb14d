// The boss intro: a timed slow-down while the camera frames the boss and its names show, then the game's
// speed comes back. Stopping it at any time restores the speed and the camera at once.

#include "Staging_BossIntro.h"

#include "Cam2DComponent.h"
#include "GameServices.h"
#include "NBaseGame.h"
#include "NCamera.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NLogicCore.h"
#include "NRenderableComponent.h"
#include "NSerialDataSet.h"
#include "NSpatialComponent.h"
#include "Staging_Common.h"
#include "TitleComponent.h"
#include "ViewBounds.h"

namespace {

void SetCameraFocus(NHandle focus) {
    NEntity* const player = Staging::GetPlayer();
    if (Cam2DComponent* const camera = player != nullptr ? player->GetComponent<Cam2DComponent>() : nullptr) camera->SetFocusEntity(focus);
}

void SetTitleVisible(NEntity* title, bool visible) {
    if (NRenderableComponent* const renderables = title != nullptr ? title->GetComponent<NRenderableComponent>() : nullptr) renderables->SetVisible(visible);
}

}  // namespace

Staging_BossIntro::Staging_BossIntro(NHandle boss_, float baseY_) : boss(boss_), titleEntity(nullptr), baseY(baseY_), seen(false) {
    Staging::Configure(*this, kName, kTimeLimit, kGroupEngine);
}

Staging_BossIntro::~Staging_BossIntro() {
    SetDilation(1.0f);
}

void Staging_BossIntro::SetDilation(float factor) {
    if (NBaseGame* const game = NBaseGame::GetInstance()) game->timeDilations[NHashedString(kDilationName)] = factor;
}

float Staging_BossIntro::DilationAt(float t) {
    if (t < kSlowStart) return 1.0f;
    if (t < kSlowStart + kEaseTime) return 1.0f - (1.0f - kSlowFactor) * Staging::Clamp01((t - kSlowStart) / kEaseTime);
    float const speedUp = kTimeLimit - kEaseTime;
    if (t >= speedUp) return kSlowFactor + (1.0f - kSlowFactor) * Staging::Clamp01((t - speedUp) / kEaseTime);
    return kSlowFactor;
}

void Staging_BossIntro::Init() {
    NTimedSubroutine::Init();
    titleEntity = NEntityFactory::BuildEntity<NEntity>(NHashedString(kTitleDefinition), NHandle(), NSerialDataSet::kNoGUID);
    if (titleEntity != nullptr) {
        if (NSpatialComponent* const spatial = titleEntity->GetComponent<NSpatialComponent>()) {
            spatial->Game_Curr.Position = NVec3(kTitleX, baseY + kTitleOffset, 0.0f);
            spatial->ResetInterpolation();
        }
        SetTitleVisible(titleEntity, false);
    }
    NEntity* const bossEntity = CastRelated<NEntity>(boss.GetObject());
    if (TitleComponent* const title = bossEntity != nullptr ? bossEntity->GetComponent<TitleComponent>() : nullptr) {
        quoteLine = NString("\"") + title->GetTitleText() + "\"";
        nameLine = NString("- ") + title->GetArchetypeText() + " -";
    }
}

bool Staging_BossIntro::InView(NEntity* bossEntity) {
    GameServices const& services = GetGameServices();
    NCamera* const camera = services.getCamera != nullptr ? services.getCamera() : nullptr;
    NSpatialComponent* const body = bossEntity != nullptr ? bossEntity->GetComponent<NSpatialComponent>() : nullptr;
    if (camera == nullptr || body == nullptr) return true;
    ViewRect const view = CameraViewRect(*camera, -kInViewInset);
    NVec3 const at = body->Game_Curr.Position;
    return at.x >= view.left && at.x <= view.right && at.y >= view.top && at.y <= view.bottom;
}

bool Staging_BossIntro::Update(float time, float dt) {
    if (!seen) {
        // Nothing is presented, slowed or shown of a boss the player cannot see yet; one that goes before it
        // is seen (its arena left, the game ended) is never presented.
        NEntity* const bossEntity = CastRelated<NEntity>(boss.GetObject());
        if (bossEntity == nullptr) {
            finished = true;
            return false;
        }
        if (!InView(bossEntity)) return true;
        seen = true;
        // The HUD names it and shows its health from now on (the player's default target).
        NLogicCore::ExecuteAction(NString("setdeftarget Player Self 1"), boss, NHandle());
    }
    // The intro runs on the frame's clock, which a stalled frame would otherwise race through: the player
    // would never see the banner of a boss whose arena took seconds to build.
    bool const running = NTimedSubroutine::Update(time, dt < kLongestStep ? dt : kLongestStep);
    float const t = elapsedTime;
    SetDilation(DilationAt(t));
    if (t < kSlowStart) return running;
    if (t < kSlowStart + kEaseTime) {
        SetCameraFocus(boss);
    } else if (t >= kTimeLimit - kEaseTime) {
        SetCameraFocus(NHandle());
        SetTitleVisible(titleEntity, false);
    } else {
        SetTitleVisible(titleEntity, true);
        Staging::DrawCardText(nameLine, baseY + kNameOffset);
        Staging::DrawCardText(quoteLine, baseY + kTitleOffset);
    }
    return running;
}

void Staging_BossIntro::Deinit(bool stopped) {
    SetCameraFocus(NHandle());
    SetDilation(1.0f);
    NTimedSubroutine::Deinit(stopped);
    if (titleEntity != nullptr) {
        NEntity* const title = titleEntity;
        titleEntity = nullptr;
        NEntityFactory::DestroyEntity(title);
    }
}
