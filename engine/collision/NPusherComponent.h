#pragma once
// Marks an entity that may push others or be pushed while it moves, and collects the pushes it makes
// during one fixed step: the collision space's swept move appends them, the spatial component's
// integration moves each pushed entity and empties the list in the same step. Nothing is saved.

#include "NSerialComponent.h"

struct PushAttempt {
    NHandle pushed;  // the entity pushed; looked up again when the push is applied
    NVec3 push;      // how far to move it
    PushAttempt() : pushed(), push(0.0f, 0.0f, 0.0f) {}
    PushAttempt(NHandle h, NVec3 const& v) : pushed(h), push(v) {}
    bool operator==(PushAttempt const& o) const { return pushed == o.pushed && push.x == o.push.x && push.y == o.push.y && push.z == o.push.z; }
};

class NPusherComponent : public NSerialComponent {
    N_DECLARE_RTTI(NPusherComponent, NSerialComponent)
public:
    // Most pushes kept for one step: a mover touches a handful of entities; a collision loop that keeps
    // appending cannot grow the list without end.
    static constexpr uint32_t kMaxPushAttempts = 256;

    bool canPush;        // false at construction
    bool canBePushed;    // false at construction
    NUtilVector<PushAttempt> pushAttempts;

    explicit NPusherComponent(EEnforcement enforcement = kEnforce);
    ~NPusherComponent() override;

    // Appends a push; false (nothing kept) once the step's list is full.
    bool AddPushAttempt(NHandle pushed, NVec3 const& push);
    void ClearPushAttempts() { pushAttempts.setSize(0); }

    // "CanBePushed", "CanPush": true only for the text "true" (any case); any other text sets false.
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    NHashedString GetSerialDataTag() override;  // "Pusher"
    void WriteSerialData(NDefFileNode& block) override;  // nothing
};
