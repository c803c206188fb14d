#include "NSoundGroup.h"

NSoundGroup::NSoundGroup(NHashedString const& groupName) : volume(1.0f), name(groupName) {}

void NSoundGroup::SetVolume(float newVolume) { volume = newVolume; }
