/*
 * Supplies the save tag, built once on the first call.
 */
#include "WeakComponent.h"

NHashedString WeakComponent::GetSerialDataTag() {
    static NHashedString const tag("Weak");
    return tag;
}
