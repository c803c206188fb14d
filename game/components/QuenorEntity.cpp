#include "QuenorEntity.h"

#include "CrawlComponent.h"
#include "FlyingComponent.h"
#include "NAIComponent.h"
#include "NHealthComponent.h"
#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"

QuenorEntity::QuenorEntity(EEnforcement enforcement) : NActorEntity(enforcement) {}

QuenorEntity::~QuenorEntity() {}

void QuenorEntity::Tick(uint8_t group, float dt) {
    if ((group & kTickGroupFixedStep) == 0) return;
    NPhysicsComponent* const physics = Linked<NPhysicsComponent>(physicsLink);
    // A crawler without active physics is stepped by its crawl component alone.
    CrawlComponent* const crawl = Linked<CrawlComponent>(crawlLink);
    if (crawl != nullptr && (physics == nullptr || physics->bSuppressPhysics)) {
        crawl->UpdateCrawl(dt);
        return;
    }
    if (physics == nullptr) return;
    // A crawler that lost its face and came down on a floor it cannot cling to (a ladder's top, a ledge)
    // drops on through it: left lying there, it would sit for good in the hole the hero climbs through,
    // where his sword cannot reach it. Over a fall out of its rooms it takes hold of that floor instead and
    // is stepped by its crawl from the next step. On solid ground the drop does nothing.
    if (crawl != nullptr && physics->bGrounded) {
        if (crawl->HoldOneWayFloorOverFall()) return;
        physics->ApplyMovementInput(NVec3(), false, false, true, false, dt);
    }
    // An actor never holds a jump from one step to the next: each jump is as high as its first press.
    physics->SetJumpHeld(false);
    NVec3 move(0.0f, 0.0f, 0.0f);
    bool jump = false;
    NAIComponent* const ai = Linked<NAIComponent>(aiLink);
    if (ai == nullptr || ai->bFakingNonSentience) {
        // Nothing steers it: it only bounces or stops as its physics says.
        physics->UpdateBounceResponse();
    } else {
        move = ai->MoveAttempt;
        jump = ai->bJumpAttempt;
        NHealthComponent* const health = Linked<NHealthComponent>(healthLink);
        if (health != nullptr && health->IsIncapacitated()) {
            move = NVec3(0.0f, 0.0f, 0.0f);
            jump = false;
        }
        physics->ApplyMovementInput(move, jump, jump, false, false, dt);
    }
    physics->ProcessJump(move, jump, false);
}

void QuenorEntity::PostTick(uint8_t group, float dt) {
    if ((group & kTickGroupFixedStep) == 0) return;
    NPhysicsComponent* const physics = Linked<NPhysicsComponent>(physicsLink);
    bool const physicsActive = physics != nullptr && !physics->bSuppressPhysics;
    CrawlComponent* const crawl = Linked<CrawlComponent>(crawlLink);
    if (crawl != nullptr && !physicsActive) {
        crawl->IntegrateCrawl(dt);
        return;
    }
    FlyingComponent* const flying = Linked<FlyingComponent>(flyingLink);
    if (flying != nullptr && !physicsActive) {
        // A flyer takes its knockback only while it hunts and its health lasts, then moves plainly.
        NHealthComponent* const health = flying->bActive ? NHealthComponent::ResolveWeakPoint(Linked<NHealthComponent>(healthLink)) : nullptr;
        if (health != nullptr && health->Health + health->Shield > 0.0f) health->UpdateKnockback(dt);
    } else if (physics != nullptr) {
        physics->ApplyWallJumpForce(dt);
        // The knockback runs out whatever the health: a blow that kills still throws the body.
        if (NHealthComponent* const health = NHealthComponent::ResolveWeakPoint(Linked<NHealthComponent>(healthLink))) health->UpdateKnockback(dt);
        physics->IntegrateSpatial(dt);
        if (crawl != nullptr) crawl->KeepFallInRoomArea();
        physics->ApplyTerminalVelocity();
        physics->UpdateTimers(dt);
        return;
    }
    NSpatialComponent* const spatial = Linked<NSpatialComponent>(spatialLink);
    if (spatial == nullptr) return;
    if (flying != nullptr && !physicsActive) {
        flying->Fly(*spatial, dt);
    } else {
        spatial->Integrate(dt);
    }
}

bool QuenorEntity::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
}
