/*
 * Reads and saves under the tag "Pusher"; the write itself adds nothing to that block.
 */
#include "NPusherComponent.h"

NPusherComponent::NPusherComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NPusherComponent::~NPusherComponent() {}

NHashedString NPusherComponent::GetSerialDataTag() {
    static NHashedString const StdTagPusher("Pusher");
    return StdTagPusher;
}

void NPusherComponent::WriteSerialData(NDefFileNode&) {}
