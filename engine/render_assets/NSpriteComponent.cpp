/*
 * Identifies the component in serial data by the tag "Sprite", built once and returned by value.
 */
#include "NSpriteComponent.h"

NSpriteComponent::NSpriteComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NSpriteComponent::~NSpriteComponent() {}

NHashedString NSpriteComponent::GetSerialDataTag() {
    static NHashedString const StdTagSprite("Sprite");
    return StdTagSprite;
}

void NSpriteComponent::WriteSerialData(NDefFileNode&) {}
