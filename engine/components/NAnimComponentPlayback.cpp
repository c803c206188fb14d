// The animation component's playback: playing and stopping sequences (and the same on the entities
// attached to the owner), and the fixed-step update that advances them.
#include <cmath>

#include "NAnimComponent.h"
#include "NAttachmentComponent.h"
#include "NBasingComponent.h"
#include "NCollisionComponent.h"
#include "NEntity.h"
#include "NHealthComponent.h"
#include "NFacingComponent.h"
#include "NSpatialComponent.h"

namespace {

// Events may play and stop sequences, here or on attached entities, which nests these operations; a
// script that plays back and forth for ever (or entities attached to each other) stops at this depth.
int sNesting = 0;

// Counts one level for as long as the object lives, so each early return below also gives its
// level back. Copying is forbidden because a copy would lower the count without having raised it.
class Nesting {
public:
    Nesting() { ++sNesting; }
    ~Nesting() { --sNesting; }
    Nesting(Nesting const&) = delete;
    Nesting& operator=(Nesting const&) = delete;
    // The count is shared by all components and goes up for each operation, not just for Play: a
    // plain Play is level 1 and the update at its end level 2. Level 8 still runs and level 9
    // returns at once.
    bool TooDeep() const { return sNesting > NAnimComponent::kMaxUpdateDepth; }
};

// The animation component of an attached child, or null when it has gone meanwhile.
NAnimComponent* ChildAnim(NHandle child) {
    // Resolved afresh for each child, since events run for an earlier child may have destroyed
    // this one.
    NEntity* const entity = CastRelated<NEntity>(child.GetObject());
    return entity != nullptr ? entity->GetComponent<NAnimComponent>() : nullptr;
}

}  // namespace

// Hands out handles rather than pointers, and collects them before any child is touched, because
// playing or stopping a child can run events that change the list of based children.
void NAnimComponent::AttachedChildren(NUtilVector<NHandle>& out) const {
    NBasingComponent* const basing = owner != nullptr ? owner->GetComponent<NBasingComponent>() : nullptr;
    if (basing == nullptr) return;
    for (uint32_t i = 0; i < basing->BasedChildren.count; ++i) {
        NEntity* const child = basing->BasedChildren[i];
        if (child == nullptr || child->GetComponent<NAttachmentComponent>() == nullptr || child->GetComponent<NAnimComponent>() == nullptr) continue;
        if (GetBasingParent(child) == owner) out.push(child->GetHandle());
    }
}

// Begin events come first, then the same call on attached children, then an update that settles
// what shows. An unknown name still reaches the children, which may have a sequence of that name.
void NAnimComponent::Play(NHashedString name, bool rewind, float rate) {
    Nesting nesting;
    if (nesting.TooDeep()) return;
    NHandle const me = GetHandle();
    if (NAnimSequence* const seq = FindSequence(name)) {
        if (!seq->bPlaying) {
            // On false the sequence has been deleted along with the component, so nothing after
            // this may touch it.
            if (!FireEvents(seq->OnBegin)) return;
            seq->bFirstFrameEntered = false;
        }
        seq->bPlaying = true;
        // Zero and negative rates are ignored here, so -1 serves as "keep the rate".
        if (rate > 0.0f) seq->Rate = rate;
        if (rewind) {
            seq->Position = 0.0f;
            seq->LastStep = 0.0f;
            // Lets Advance count the first frame as entered again, so its begin events fire on
            // each rewind, even for a sequence that was already playing.
            seq->bFirstFrameEntered = false;
        }
    }
    NUtilVector<NHandle> children;
    AttachedChildren(children);
    for (uint32_t i = 0; i < children.count; ++i) {
        if (NAnimComponent* const child = ChildAnim(children[i])) child->Play(name, rewind, -1.0f);
        if (me.GetObject() != this) return;
    }
    // A step of zero moves no time but lets a sequence that now shows enter its first frame at
    // once: Advance goes from -1 to 0 and fires that frame's begin events and attachment points.
    UpdateSequences(0.0f);
}

// Ends the sequence without firing its end events; those belong to reaching the duration in
// Advance.
void NAnimComponent::Stop(NHashedString name, bool rewind) {
    Nesting nesting;
    if (nesting.TooDeep()) return;
    NHandle const me = GetHandle();
    if (NAnimSequence* const seq = FindSequence(name)) {
        seq->bPlaying = false;
        if (rewind) {
            seq->Position = 0.0f;
            seq->LastStep = 0.0f;
        }
    }
    // Something should always show, so the default takes over when nothing is left playing.
    // Stopping the default itself while nothing else plays therefore sets it playing again, from
    // the start if it was rewound.
    if (GetActiveSequence() == nullptr) {
        if (NAnimSequence* const fallback = FindDefaultSequence()) fallback->bPlaying = true;
    }
    NUtilVector<NHandle> children;
    AttachedChildren(children);
    for (uint32_t i = 0; i < children.count; ++i) {
        if (NAnimComponent* const child = ChildAnim(children[i])) child->Stop(name, rewind);
        if (me.GetObject() != this) return;
    }
    UpdateSequences(0.0f);
}

void NAnimComponent::StopAll(bool rewind) {
    NUtilVector<NHashedString> none;
    StopAllKeeping(none, rewind);
}

void NAnimComponent::StopAllExcept(NUtilVector<NHashedString> const& names, bool rewind) { StopAllKeeping(names, rewind); }

void NAnimComponent::StopAllKeeping(NUtilVector<NHashedString> const& names, bool rewind) {
    Nesting nesting;
    if (nesting.TooDeep()) return;
    NHandle const me = GetHandle();
    // The additions go into a copy because the children are handed the caller's list: each child
    // adds its own default and its own hurt animation.
    NUtilVector<NHashedString> kept = names;
    kept.push(DefaultSeqName);
    // While the entity is hurt its hurt animation is kept too.
    NHealthComponent const* const health = owner != nullptr ? owner->GetComponent<NHealthComponent>() : nullptr;
    if (health != nullptr && health->MyHurtState != NHealthComponent::kNotHurt) kept.push(health->MyHurtAnim);
    for (uint32_t i = 0; i < Sequences.count; ++i) {
        NHashedString const name = Sequences[i]->Name;
        if (kept.contains(name)) continue;
        // Stop is called for sequences that are not playing too, so that a rewind reaches them,
        // and it passes each name on to the attached children.
        Stop(name, rewind);
        if (me.GetObject() != this) return;
    }
    // The loop above reached just names this component has; this one also stops sequences that
    // exist on the children alone.
    NUtilVector<NHandle> children;
    AttachedChildren(children);
    for (uint32_t i = 0; i < children.count; ++i) {
        if (NAnimComponent* const child = ChildAnim(children[i])) child->StopAllKeeping(names, rewind);
        if (me.GetObject() != this) return;
    }
    UpdateSequences(0.0f);
}

void NAnimComponent::PlayExclusive(NHashedString name, bool rewind) {
    NHandle const me = GetHandle();
    StopAll(rewind);
    // Stopping can run events that destroy the component, hence the test. The default is still
    // playing at this point, so which of the two shows depends on their places in the list.
    if (me.GetObject() == this) Play(name, rewind, -1.0f);
}

void NAnimComponent::SetDefaultSequence(NHashedString name) {
    NHandle const me = GetHandle();
    NHashedString const old = DefaultSeqName;
    // Changed before Stop, whose fallback would otherwise find the old default and start it again.
    DefaultSeqName = name;
    Stop(old, true);
    if (me.GetObject() == this) Play(name, false, -1.0f);
}

void NAnimComponent::SetRate(NHashedString name, float rate) {
    // Unlike Play, this takes any rate, also zero or negative, and does not pass it on to attached
    // children.
    if (NAnimSequence* const seq = FindSequence(name)) seq->Rate = rate;
}

bool NAnimComponent::IsPlaying(NHashedString name, bool topOnly) const {
    NAnimSequence* const seq = FindSequence(name);
    if (seq == nullptr || !seq->bPlaying) return false;
    return !topOnly || GetActiveSequence() == seq;
}

bool NAnimComponent::FireEvents(NUtilVector<NDefFileNode> const& events) {
    NHandle const me = GetHandle();
    // The list belongs to a sequence or frame of this component: it lives exactly as long as the component.
    for (uint32_t i = 0; i < events.count; ++i) {
        ExecuteNodeChildren(events[i], me, NHandle());
        // Tested before the list is read again: if the component is gone, the list went with it. A
        // caller that gets false must not touch its members either.
        if (me.GetObject() != this) return false;
    }
    return true;
}

void NAnimComponent::UpdateSequences(float dt) { UpdateSequencesAlive(dt); }

bool NAnimComponent::UpdateSequencesAlive(float dt) {
    Nesting nesting;
    // True, because skipping the update leaves the component alive; false is kept for its
    // destruction.
    if (nesting.TooDeep()) return true;
    NHandle const me = GetHandle();
    bool activeEnded = false;
    for (uint32_t i = 0; i < Sequences.count; ++i) {
        NAnimSequence* const seq = Sequences[i];
        // Looked up for every sequence: one before it may have stopped.
        bool const isActive = seq == GetActiveSequence();
        bool newlyShown = false;
        if (isActive) {
            // The name is compared with that of the last update, so a change of the shown sequence
            // is noticed however it came about. Advance then processes the frame's attachment
            // points even if the frame index stays the same.
            if (seq->Name != ShownSequenceName) {
                ShownSequenceName = seq->Name;
                newlyShown = true;
            }
        } else if (seq->bPlaying && seq->TrumpStop) {
            // A sequence of this kind does not wait under a higher one: once covered it is stopped
            // and rewound, and it does not come back by itself when the higher one ends.
            seq->bPlaying = false;
            seq->Position = 0.0f;
            seq->LastStep = 0.0f;
            continue;
        }
        // Jump sequences are not moved by time, as GetFrameIndex can take their frame straight
        // from the vertical speed.
        if (!seq->bPlaying || seq->Jump) continue;
        if (seq->Scrub != 0.0f) {
            NSpatialComponent* const spatial = owner != nullptr ? owner->GetComponent<NSpatialComponent>() : nullptr;
            if (spatial == nullptr) continue;
            NVec2 v(spatial->Game_Curr.Velocity.x, spatial->Game_Curr.Velocity.y);
            NFacingComponent* const facing = owner->GetComponent<NFacingComponent>();
            // Mirrored so that moving the way the entity faces counts the same on both sides.
            if (facing != nullptr && facing->IsFlipped()) v.x = -v.x;
            float d = 0.0f;
            if (seq->ScrubOmni) {
                float const s = std::sqrt(v.x * v.x + v.y * v.y);
                // Rising counts in full, falling less (nothing at all straight down).
                d = s > 0.0f && v.y > 0.0f ? s * (1.0f - 2.0f * (v.y / s) * (v.y / s)) : s;
            } else {
                d = v.x * seq->ScrubX + v.y * seq->ScrubY;
            }
            // Scrub is the distance that stands for one unit of sequence time: at speed 60 with a
            // Scrub of 30 the sequence runs at twice normal time, before Advance applies the rate.
            if (!seq->Advance(isActive, newlyShown, d / seq->Scrub * dt)) return false;
        } else {
            if (!seq->Advance(isActive, newlyShown, dt)) return false;
            if (isActive && !seq->bPlaying) activeEnded = true;
        }
    }
    // The list ascends, so the revealed sequence was visited earlier in this same pass, while
    // still hidden, and Advance processed no attachment points for it.
    if (activeEnded) {
        // What the revealed sequence shows is attached again.
        NAnimSequence* const active = GetActiveSequence();
        NAnimFrame* const frame = GetCurrentFrame();
        if (active != nullptr && frame != nullptr && !active->ProcessAttachmentPoints(frame->AttachmentPoints, false)) return false;
    }
    if (me.GetObject() != this) return false;
    NCollisionComponent* const collision = owner != nullptr ? owner->GetComponent<NCollisionComponent>() : nullptr;
    // Looked up again because the passes above may have ended a sequence or started another
    // through events; the collision shape has to follow what shows now.
    NAnimSequence* const active = GetActiveSequence();
    if (collision != nullptr && active != nullptr) {
        // The empty name stands for the default primitive.
        collision->SetPrimaryPrimitive(active->Primitive);
    }
    return true;
}
