#pragma once
// The player entity of an overworld map: a small walker that turns four direction controls into a
// movement request for its overworld component, which does the walking. Main thread only.

#include "PlayerBase.h"

class MapPlayer : public PlayerBase {
    N_DECLARE_RTTI(MapPlayer, PlayerBase)
public:
    MapPlayer();
    ~MapPlayer() override;

    void Tick(uint8_t group, float dt) override;
    bool IsPlayBlocked() override;
    void SetUpComponentHooks() override;
    void OnTileContact(NHashedString, NCollisionResult const&) override {}
    bool SnapToFloor(float, float) override { return false; }
    void PostSetUpComponentHooks() override {}
    void OnPlacedAtEntry(bool) override {}
    void UpdateAnimation(float) override {}
    void Respawn(bool, float) override {}

    // The direction the controls ask for: x east, y south (y grows downwards), each in -1..1.
    NVec3 ReadDirection();
};
