#include "NAnimSequence.h"

#include <cmath>

#include "NAnimComponent.h"
#include "NCollisionSpace.h"
#include "NEntity.h"
#include "NFixedStepClock.h"
#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"

NAnimSequence::NAnimSequence(NAnimComponent* owner, NHashedString name)
    : Duration(0.0f),
      Loop(false),
      Jump(false),
      Scrub(0.0f),
      ScrubX(0.0f),
      ScrubY(0.0f),
      ScrubOmni(false),
      Priority(0.0f),
      Name(name),
      TotalDurWeight(0.0f),
      TrumpStop(false),
      Primitive(gEmptyHashedString),
      bPlaying(false),
      Rate(1.0f),
      Position(0.0f),
      LastStep(0.0f),
      Owner(owner),
      CachedFrameNum(-1),
      bFirstFrameEntered(false) {}

NAnimSequence::~NAnimSequence() {
    DestroyAttachedEntities();
    for (uint32_t i = 0; i < Frames.count; ++i) delete Frames[i];
    Frames.free();
}

float NAnimSequence::GetInterpolatedPosition() const {
    if (!(NFixedStepClock::StepLength() > 0.0f)) return Position;
    return Position + (NFixedStepClock::InterpolationFraction() - 1.0f) * LastStep;
}

int NAnimSequence::GetFrameIndex(bool interpolated) const {
    if (!(TotalDurWeight > 0.0f)) return -1;
    float length = Duration;
    float p = interpolated ? GetInterpolatedPosition() : Position;
    NEntity* const entity = Owner != nullptr ? Owner->owner : nullptr;
    if (Jump && entity != nullptr) {
        NSpatialComponent* const spatial = entity->GetComponent<NSpatialComponent>();
        NPhysicsComponent* const physics = entity->GetComponent<NPhysicsComponent>();
        if (spatial != nullptr && physics != nullptr) {
            // From the take-off speed (first frame) through the apex (middle) to falling as fast (last).
            float const m = physics->CANON_JUMP_UP;
            length = 2.0f * m;
            NVec3 const v = interpolated ? spatial->Render_Curr.Velocity : spatial->Game_Curr.Velocity;
            float const u = v.Dot(WorldUpVector);
            p = length - (u + m);
            if (p > length) p = length;
            if (p < 0.0f) p = 0.0f;
        }
    }
    // Wrapped in one step: a position far below zero is never walked up by repeated additions.
    if (Loop && p < 0.0f && length > 0.0f) {
        p = std::fmod(p, length);
        if (p < 0.0f) p += length;
    }
    float sum = 0.0f;
    for (uint32_t i = 0; i < Frames.count; ++i) {
        sum += Frames[i]->DurWeight / TotalDurWeight * length;
        if (sum >= p) return static_cast<int>(i);
    }
    return Loop ? 0 : static_cast<int>(Frames.count) - 1;
}

bool NAnimSequence::Advance(bool isActive, bool newlyShown, float dt) {
    NAnimComponent* const owner = Owner;
    NHandle const me = owner->GetHandle();
    int const before = GetFrameIndex(false);
    float const step = dt * Rate;
    float const old = Position;
    Position = old + step;
    LastStep = step;
    // Starting at the very beginning counts the first frame as entered, once.
    int const from = before == 0 && old <= 0.0f && !bFirstFrameEntered ? -1 : before;
    int const to = GetFrameIndex(false);
    // Hidden sequences keep their time moving but fire nothing and never wrap.
    if (!isActive) {
        bFirstFrameEntered = bFirstFrameEntered && step == 0.0f;
        return true;
    }
    bFirstFrameEntered = Position <= 0.0f && (from == -1 || (bFirstFrameEntered && step == 0.0f));

    if (from == to) {
        if (newlyShown && to >= 0) {
            if (!ProcessAttachmentPoints(Frames[static_cast<uint32_t>(to)]->AttachmentPoints, false)) return false;
        }
    } else if (Frames.count > 0) {
        int const count = static_cast<int>(Frames.count);
        int const last = to < from ? to + count : to;
        // Always forwards, also at a negative rate; frames passed over fire both events, the end first.
        for (int j = from; j <= last; ++j) {
            if (j < 0) continue;
            int const i = j % count;
            NAnimFrame* const frame = Frames[static_cast<uint32_t>(i)];
            if (i != to && !owner->FireEvents(frame->OnEnd)) return false;
            if (i != from && !owner->FireEvents(frame->OnBegin)) return false;
            if (!ProcessAttachmentPoints(frame->AttachmentPoints, true)) return false;
        }
    }
    if (me.GetObject() != owner) return false;

    if (Duration > 0.0f && Position >= Duration) {
        // One remainder in place of as many subtractions as the position holds durations.
        Position = Position >= 2.0f * Duration ? std::fmod(Position, Duration) : Position - Duration;
        if (!Loop) {
            bPlaying = false;
            Position = 0.0f;
        }
        if (!owner->FireEvents(OnEnd)) return false;
    }
    return true;
}
