#pragma once
// The engine's sprite animation. An entity's sequences (named lists of frames cutting rectangles out of
// its sprite sheet) come from its definitions; the playing sequence of highest priority shows, time (or
// movement, or the vertical speed of a jump) advances it in the fixed step, begin and end events of
// sequences and frames fire on the way, and frames carry attachment points that build other entities.
// The sprite draws with the current frame's transform and sheet rectangle. Priority -100: it steps
// before the AI and everything else. Saved: each sequence's playback state by index, and the default.
//
// Split by concern: NAnimComponent.cpp (definitions, saved state, queries and transforms),
// NAnimComponentPlayback.cpp (play, stop and the update), NAnimSequence.cpp (frames and advancing) and
// NAnimAttachmentPoints.cpp (the entities that frames spawn).

#include "NAnimSequence.h"
#include "NDelegate.h"
#include "NMatrix.h"
#include "NSerialComponent.h"
#include "NString.h"
#include "NTickableBase.h"

class NAnimComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(NAnimComponent, NSerialComponent)
public:
    // Before every other gameplay tickable: what the step shows is settled first.
    static constexpr int kTickPriority = -100;
    // Events that play or stop sequences run a nested update; deeper nesting than this (an OnBegin that
    // plays a sequence whose OnBegin plays the first) is not followed.
    static constexpr int kMaxUpdateDepth = 8;

    NUtilVector<NAnimSequence*> Sequences;  // owned; sorted by ascending Priority after every definition read
    NUtilVector<NAttachmentPointInstance> LiveAttachments;  // the points of the frame last processed
    NHashedString ShownSequenceName;  // the active sequence at the last update
    NHashedString DefaultSeqName;

    // The game's steering of the entities that frames spawn; unbound until the game binds them.
    NDelegate<NString, NEntity*, NHashedString> SpawnNameCallback;                       // (owner, sequence) -> definition file
    NDelegate<VOID_TYPE, NEntity*, NHashedString, NHashedString&, int&> SpawnCostCallback;  // (owner, sequence, out datum, out amount)
    NDelegate<NVec3, NEntity*, NHashedString, NEntity*> LaunchVelocityCallback;         // (owner, sequence, spawned)
    NDelegate<NHashedString, NEntity*> TargetTokenCallback;                              // (owner) -> logic token of the target
    NDelegate<float, NEntity*, NHandle, NEntity*> LeadFactorCallback;                    // (owner, target, spawned)
    NDelegate<float, NEntity*, NHandle, NEntity*> LaunchAngleCallback;                   // (owner, target or null, spawned) -> degrees

    explicit NAnimComponent(EEnforcement enforcement = kEnforce);
    ~NAnimComponent() override;  // the sequences (the attached entities with the first)

    // Playback. A name no sequence has skips the sequence's own step; the rest still runs.
    void Play(NHashedString name, bool rewind, float rate);  // rate -1 keeps the sequence's rate
    void Stop(NHashedString name, bool rewind);
    void StopAll(bool rewind);  // all but the default (and the hurt animation while hurt)
    void StopAllExcept(NUtilVector<NHashedString> const& names, bool rewind);
    void PlayExclusive(NHashedString name, bool rewind);  // StopAll, then Play
    void SetDefaultSequence(NHashedString name);          // the old default stopped and rewound, the new one played
    void SetRate(NHashedString name, float rate);
    bool IsPlaying(NHashedString name, bool topOnly = false) const;  // topOnly: and it is the one showing

    bool HasSequence(NHashedString name) const;
    NAnimSequence* FindSequence(NHashedString name) const;
    NAnimSequence* FindDefaultSequence() const;  // the default's sequence, else the first, else null
    NAnimSequence* GetActiveSequence() const;    // the playing sequence latest in the list
    NHashedString GetActiveSequenceName() const;
    NHashedString GetDefaultSequenceName() const { return DefaultSeqName; }
    int GetCurrentFrameIndex() const;   // of the active sequence, interpolated; -1 without one
    NAnimFrame* GetCurrentFrame() const;
    NMatrix ApplyFrameTransform() const;    // the frame's sprite scale and offset (x mirrored while flipped)
    NMatrix ApplyFrameUVTransform() const;  // the frame's sheet rectangle; the identity without a frame
    // The named live attachment point's place in the world, (0, 0) without it or a spatial component.
    NVec2 GetAttachmentPointPosition(NHashedString name) const;

    void UpdateSequences(float dt);
    // Each node's children, self this component. False when an event destroyed this component (a
    // respawn of its entity): callers then leave at once.
    bool FireEvents(NUtilVector<NDefFileNode> const& events);

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    NHashedString GetSerialDataTag() override;  // "Anim"
    void WriteSerialData(NDefFileNode& block) override;
    void Tick(uint8_t group, float dt) override;  // the fixed step: UpdateSequences
    void PostTick(uint8_t group, float dt) override;

private:
    bool UpdateSequencesAlive(float dt);  // UpdateSequences; false when an event destroyed this component

    void StopAllKeeping(NUtilVector<NHashedString> const& kept, bool rewind);
    // The entities attached to the owner through their attachment components, which animate along.
    void AttachedChildren(NUtilVector<NHandle>& out) const;
    void ReadSequence(NDefFileNode const& node, NUtilMap<NAttachmentPointTemplate, NHashedString>& templates);
};
