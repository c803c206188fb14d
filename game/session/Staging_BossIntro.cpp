// The boss intro: a timed slow-down while the camera frames the boss and its names show, then the game's
// speed comes back; in the fixed steps, the same stretch of game time holds the shooters' fire and turns the
// steps' view to the boss. Stopping it at any time restores the speed and both views at once.

#include "Staging_BossIntro.h"

#include <cmath>

#include "Cam2DComponent.h"
#include "NBaseGame.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NLogicCore.h"
#include "NRenderableComponent.h"
#include "NSerialDataSet.h"
#include "NSpatialComponent.h"
#include "NSubroutineMgr.h"
#include "Staging_Common.h"
#include "TitleComponent.h"
#include "ViewBounds.h"

namespace {

Cam2DComponent* PlayerCamera() {
    NEntity* const player = Staging::GetPlayer();
    return player != nullptr ? player->GetComponent<Cam2DComponent>() : nullptr;
}

void SetCameraFocus(NHandle focus) {
    if (Cam2DComponent* const camera = PlayerCamera()) camera->SetFocusEntity(focus);
}

void SetStepFocus(NHandle focus) {
    if (Cam2DComponent* const camera = PlayerCamera()) camera->SetStepFocusEntity(focus);
}

void SetTitleVisible(NEntity* title, bool visible) {
    if (NRenderableComponent* const renderables = title != nullptr ? title->GetComponent<NRenderableComponent>() : nullptr) renderables->SetVisible(visible);
}

}  // namespace

Staging_BossIntro::Staging_BossIntro(NHandle boss_, float baseY_)
    : boss(boss_), titleEntity(nullptr), baseY(baseY_), seen(false), gameClock(0.0f), stepFraming(false), stepsDone(false), timelineDone(false) {
    Staging::Configure(*this, kName, kTimeLimit, kGroupEngine | kGroupFixedStep);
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

float Staging_BossIntro::GameTimeAt(float t) {
    // Piece by piece: full speed; a straight ease down to the slow factor; the slow stretch; a straight ease
    // back up; full speed after the end.
    float const slowFrom = kSlowStart + kEaseTime, speedUp = kTimeLimit - kEaseTime, drop = 1.0f - kSlowFactor;
    if (!(t > 0.0f)) return 0.0f;
    if (t <= kSlowStart) return t;
    if (t <= slowFrom) {
        float const u = t - kSlowStart;
        return kSlowStart + u - drop * u * u / (2.0f * kEaseTime);
    }
    float const eased = kSlowStart + kEaseTime * (1.0f + kSlowFactor) * 0.5f;
    if (t <= speedUp) return eased + kSlowFactor * (t - slowFrom);
    float const slowed = eased + kSlowFactor * (speedUp - slowFrom);
    float const u = (t < kTimeLimit ? t : kTimeLimit) - speedUp;
    float const back = slowed + kSlowFactor * u + drop * u * u / (2.0f * kEaseTime);
    return t > kTimeLimit ? back + (t - kTimeLimit) : back;
}

Staging_BossIntro* Staging_BossIntro::Running() {
    NSubroutineMgr* const subroutines = NSubroutineMgr::PeekInstance();
    return subroutines != nullptr ? dynamic_cast<Staging_BossIntro*>(subroutines->FindSubroutine(NHashedString(kName))) : nullptr;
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
    NSpatialComponent* const body = bossEntity != nullptr ? bossEntity->GetComponent<NSpatialComponent>() : nullptr;
    ViewRect view;
    if (body == nullptr || !StepViewRect(-kInViewInset, view)) return true;
    NVec3 const at = body->Game_Curr.Position;
    return at.x >= view.left && at.x <= view.right && at.y >= view.top && at.y <= view.bottom;
}

bool Staging_BossIntro::Update(float time, float dt) {
    NSubroutineMgr const* const subroutines = NSubroutineMgr::PeekInstance();
    bool const step = subroutines != nullptr && (subroutines->updatingGroups & kGroupFixedStep) != 0;
    return step ? UpdateStep(dt) : UpdateFrame(time, dt);
}

bool Staging_BossIntro::UpdateStep(float dt) {
    // A step of no length is no step of play: the recorder's wait before a replay's first step, whose steps
    // a recording never had. Seeing the boss there would start the play side a step early (an entrance
    // begun with the replay, as a save brought back in an arena begins one, held the fire a step less).
    if (!(dt > 0.0f)) return !finished;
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
        return true;
    }
    if (stepsDone) return !finished;
    if (std::isfinite(dt) && dt > 0.0f) gameClock += dt;
    // The steps' view is on the boss over the game time the drawn camera is, from the slow-down's start to
    // the speed-up's; the shooters fire again once the game time of the whole timeline has passed.
    bool const framing = gameClock >= GameTimeAt(kSlowStart) && gameClock < GameTimeAt(kTimeLimit - kEaseTime);
    if (framing != stepFraming) {
        stepFraming = framing;
        SetStepFocus(framing ? boss : NHandle());
    }
    if (gameClock >= GameTimeAt(kTimeLimit)) {
        stepsDone = true;
        finished = finished || timelineDone;
    }
    return !finished;
}

bool Staging_BossIntro::UpdateFrame(float time, float dt) {
    // The frame's side starts once a step has seen the boss, and stays done once over.
    if (!seen || timelineDone) return !finished;
    // The intro runs on the frame's clock, which a stalled frame would otherwise race through: the player
    // would never see the banner of a boss whose arena took seconds to build.
    NTimedSubroutine::Update(time, dt < kLongestStep ? dt : kLongestStep);
    float const t = elapsedTime;
    SetDilation(DilationAt(t));
    if (t >= kSlowStart) {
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
    }
    // The timed step ends it at the time limit; it runs on until the fixed steps' side is over too.
    if (t >= kTimeLimit) {
        timelineDone = true;
        finished = stepsDone;
    }
    return !finished;
}

void Staging_BossIntro::Deinit(bool stopped) {
    SetCameraFocus(NHandle());
    SetStepFocus(NHandle());
    SetDilation(1.0f);
    NTimedSubroutine::Deinit(stopped);
    if (titleEntity != nullptr) {
        NEntity* const title = titleEntity;
        titleEntity = nullptr;
        NEntityFactory::DestroyEntity(title);
    }
}
