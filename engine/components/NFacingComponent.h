#pragma once
// Which way the entity faces and whether its sprite sheet draws it facing left; answers the mirror
// questions of sprites, animation and collision. The facing is saved as the plain key "Facing".

#include "NSerialComponent.h"
#include "NVec2.h"

class NFacingComponent : public NSerialComponent {
    N_DECLARE_RTTI(NFacingComponent, NSerialComponent)
public:
    enum EFacing { kNone = 0, kLeft = 1, kRight = 2, kUp = 3, kDown = 4 };

    int facing;            // kNone at construction; no operation sets it back to none
    bool sourceFacesLeft;  // the sprite sheet draws the entity facing left

    explicit NFacingComponent(EEnforcement enforcement = kEnforce);
    ~NFacingComponent() override;

    NVec2 GetFacingDirection() const;  // left (-1, 0), right (1, 0), up (0, -1), down (0, 1), none (0, 0)
    NVec3 GetFacingScale() const;      // (sx, 1, 1): sx -1 when the sprite must be mirrored horizontally
    bool IsFlipped() const;            // the sprite is drawn mirrored
    int GetOppositeFacing() const;     // left and right swap, up and down swap; none gives none
    // Right when the other entity lies at a greater x, else left; unchanged unless both have a spatial component.
    void FaceToward(NHandle other);

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // "Facing", "SourceFacesLeft"
    NHashedString GetSerialDataTag() override;  // "Facing"
    void WriteSerialData(NDefFileNode& block) override;  // plain "Facing" text; nothing while none
};
