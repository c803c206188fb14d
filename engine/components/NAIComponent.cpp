#include "NAIComponent.h"

#include <cmath>

#include "NEntity.h"
#include "NFacingComponent.h"

NAIComponent::NAIComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement), moveAttempt(0.0f, 0.0f, 0.0f), jumpAttempt(false), moveAttemptDist(-1.0f), waitTime(0.0f),
      fakingNonSentience(false), aiDead(false), currentBehavior(), behaviorChoices(0) {}

void NAIComponent::SetMoveAttempt(NVec3 const& attempt, bool jump, float distance) {
    moveAttempt = attempt;
    jumpAttempt = jump;
    moveAttemptDist = distance;
}

// Waits for the gameplay components: the behaviour sets to choose from; the choice is only counted.
void NAIComponent::ChooseBehavior() { ++behaviorChoices; }

// Waits for the gameplay components: the behaviours themselves; the name is only remembered.
void NAIComponent::RunBehavior(NHashedString name) { currentBehavior = name; }

void NAIComponent::Turn() {
    NFacingComponent* const facing = CastRelated<NFacingComponent>(this);
    if (facing == nullptr) return;
    if (facing->facing == NFacingComponent::kLeft) facing->facing = NFacingComponent::kRight;
    else if (facing->facing == NFacingComponent::kRight) facing->facing = NFacingComponent::kLeft;
    float const length = std::sqrt(moveAttempt.x * moveAttempt.x + moveAttempt.y * moveAttempt.y + moveAttempt.z * moveAttempt.z);
    NVec2 const direction = facing->GetFacingDirection();
    moveAttempt = NVec3(direction.x * length, direction.y * length, 0.0f);
}

void NAIComponent::Kill() {
    moveAttempt = NVec3(0.0f, 0.0f, 0.0f);
    jumpAttempt = false;
    moveAttemptDist = -1.0f;
    waitTime = 0.0f;
    currentBehavior = NHashedString();
    aiDead = true;
}

NAIComponent::~NAIComponent() {}

NHashedString NAIComponent::GetSerialDataTag() {
    static NHashedString const StdTagAI("AI");
    return StdTagAI;
}

void NAIComponent::WriteSerialData(NDefFileNode&) {}
