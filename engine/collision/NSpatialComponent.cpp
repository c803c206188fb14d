#include "NSpatialComponent.h"

#include <cmath>

namespace {

// The value nearest to v whose fractional part equals that of reference.
float WithFractionOf(float v, float reference) {
    float const fraction = reference - std::floor(reference);
    return std::floor(v - fraction + 0.5f) + fraction;
}

}  // namespace

NSpatialComponent::NSpatialComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement), NTickableGameFixed(), position(0.0f, 0.0f, 0.0f), rotation(), scale(1.0f, 1.0f, 1.0f),
      velocity(0.0f, 0.0f, 0.0f), acceleration(0.0f, 0.0f, 0.0f) {}

NSpatialComponent::~NSpatialComponent() {}

NHashedString NSpatialComponent::GetSerialDataTag() {
    static NHashedString const StdTagSpatial("Spatial");
    return StdTagSpatial;
}

NMatrix NSpatialComponent::GetWorldMatrix() const {
    NQuaternion q = rotation;
    return NMatrix::MakeScale(scale) * q.GetMatrix(true) * NMatrix::MakeTranslation(position);
}

NMatrix NSpatialComponent::GetSnappedWorldMatrix(float cameraX, float cameraY, float, bool snap) const {
    NVec3 t = position;
    if (snap) {
        t.x = WithFractionOf(t.x, cameraX);
        t.y = WithFractionOf(t.y, cameraY);
    }
    t.x = std::floor(t.x + 0.5f);
    t.y = std::floor(t.y + 0.5f);
    NQuaternion q = rotation;
    return NMatrix::MakeScale(scale) * q.GetMatrix(true) * NMatrix::MakeTranslation(t);
}

// The least motion: velocity from acceleration, position from velocity.
// Waits for the collision subsystem: the swept move through the collision space and the pushes.
void NSpatialComponent::Integrate(float dt) {
    velocity.x += acceleration.x * dt;
    velocity.y += acceleration.y * dt;
    velocity.z += acceleration.z * dt;
    position.x += velocity.x * dt;
    position.y += velocity.y * dt;
    position.z += velocity.z * dt;
}

void NSpatialComponent::WriteSerialData(NDefFileNode&) {}

void NSpatialComponent::Tick(uint8_t, float) {}

void NSpatialComponent::PostTick(uint8_t, float) {}
