#pragma once
// Where an entity is: position, rotation and scale, with the velocity and acceleration that move it in
// the fixed step. Its world matrix is scale, then rotation, then translation.
// Waits for the collision subsystem: the collision-controller interface, the definition block and saved
// state, the swept movement of Integrate and the lists of contacts it keeps.

#include "NMatrix.h"
#include "NQuaternion.h"
#include "NSerialComponent.h"
#include "NTickableBase.h"

class NSpatialComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(NSpatialComponent, NSerialComponent)
public:
    NVec3 position;
    NQuaternion rotation;  // identity at construction
    NVec3 scale;           // (1, 1, 1) at construction
    NVec3 velocity;
    NVec3 acceleration;

    explicit NSpatialComponent(EEnforcement enforcement = kEnforce);
    ~NSpatialComponent() override;

    NVec3 GetPosition() const { return position; }
    NQuaternion GetRotation() const { return rotation; }
    NVec3 GetScale() const { return scale; }
    NRTTIBase* GetCollisionOwner() { return this; }

    NMatrix GetWorldMatrix() const;  // scale x rotation x translation
    // The same with x and y of the translation rounded to whole units; with snap, each first takes the
    // camera position's fractional part, so that sprite and camera snap alike.
    NMatrix GetSnappedWorldMatrix(float cameraX, float cameraY, float cameraZ, bool snap) const;
    void Integrate(float dt);  // one fixed step of motion

    NHashedString GetSerialDataTag() override;  // "Spatial"
    void WriteSerialData(NDefFileNode& block) override;
    void Tick(uint8_t group, float timeStep) override;
    void PostTick(uint8_t group, float timeStep) override;
};
