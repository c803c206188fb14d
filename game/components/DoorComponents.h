#pragma once
// The player's way through doors. DoorComponent sits on both sides: on the player it finds the door under
// its sweep primitive each fixed step, shows the Enter control's text above it and uses it when Enter is
// pressed; on the door, being used runs the use hooks and fires "OnFrobbed", whose actions (the "teleport"
// command) carry the player on. DoorProxyComponent stands where a generated door belongs and, once built,
// gives way to the door the level generator assigned to its room. TeleportHelperComponent, on such a door,
// names it after its pair and points it at the door on the other side. None of them saves anything.
// Main thread only.

#include "NCachedControlString.h"
#include "NDelegate.h"
#include "NSerialComponent.h"
#include "WorldRoom.h"

class NEntity;

class DoorComponent : public NSerialComponent {
    N_DECLARE_RTTI(DoorComponent, NSerialComponent)
public:
    static constexpr uint64_t kDefaultFilter = 0x00000000FFFFF7EDull;
    static constexpr float kPromptRise = 24.0f;  // the prompt's anchor above the door's position
    static constexpr float kPromptDrop = 32.0f;  // the text's top below the anchor
    static constexpr uint32_t kPromptColor = 0xfff8f8f8u;

    NHashedString SweepPrimitiveName;  // the owner's primitive overlap-tested for a door
    uint64_t FilterMask = kDefaultFilter;
    NDelegate<bool, NEntity*, NHandle> OnCanTarget;      // on the seeker: (seeker, candidate door)
    NDelegate<bool, NEntity*, NHandle> OnCanBeTargeted;  // on the door: (door, seeker)
    NDelegate<VOID_TYPE, NEntity*, NHandle> OnUse;       // on the door, before "OnFrobbed": (door, user)
    NHandle CurrentTarget;
    NCachedControlString PromptText;

    explicit DoorComponent(EEnforcement enforcement = kEnforce) : NSerialComponent(enforcement) {}
    NHashedString GetSerialDataTag() override;  // "Door"
    void WriteSerialData(NDefFileNode&) override {}

    void UpdateTarget() { CurrentTarget = FindTarget(); }
    NHandle FindTarget();  // the door under the sweep primitive (only the first overlap counts), or null
    // Uses the current target; false when there is none any more. While the world's event lock shuts the
    // room (its foes live) the door is barred: the press is taken and the hero stays.
    bool FrobTarget();
    static bool IsRoomShut();  // the world entity's event lock is on
    void Frob(NHandle user);
    void DrawPrompt();     // the Enter control's text above the current target this frame ("Barred" while shut)
    bool CanTarget(NHandle candidate);
    bool CanBeTargeted(NHandle seeker);
};

class DoorProxyComponent : public NSerialComponent {
    N_DECLARE_RTTI(DoorProxyComponent, NSerialComponent)
public:
    explicit DoorProxyComponent(EEnforcement enforcement = kEnforce) : NSerialComponent(enforcement) {}
    void PostBuildComponent(NHandle context, bool restored) override;  // deletes itself, builds the door
    NHashedString GetSerialDataTag() override;  // "DoorProxy"
    void WriteSerialData(NDefFileNode&) override {}
};

class TeleportHelperComponent : public NSerialComponent {
    N_DECLARE_RTTI(TeleportHelperComponent, NSerialComponent)
public:
    explicit TeleportHelperComponent(EEnforcement enforcement = kEnforce) : NSerialComponent(enforcement) {}
    void PostBuildComponent(NHandle context, bool restored) override;  // names the door and its way back
    NHashedString GetSerialDataTag() override;  // "TeleportHelper"
    void WriteSerialData(NDefFileNode&) override {}
};

// The room (x, y) a position of the current room's frame lies in, from the given current room.
RoomCell RoomOfPosition(float x, float y, int32_t roomX, int32_t roomY);
