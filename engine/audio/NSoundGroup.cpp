/*
 * Keeps the member list and each member's pointer back to its group in step, and has members
 * re-apply their volume when the group's changes.
 */
#include "NSoundGroup.h"

#include "NAudioInterface.h"

NSoundGroup::NSoundGroup(NHashedString const& groupName) : volume(1.0f), name(groupName) {}

NSoundGroup::~NSoundGroup() {
    // A sound outliving its group must not reach back into freed memory when it is destroyed.
    for (uint32_t i = 0; i < members.count; ++i) {
        if (members[i]->group == this) members[i]->group = nullptr;
    }
}

void NSoundGroup::SetVolume(float newVolume) {
    volume = newVolume;
    for (uint32_t i = 0; i < members.count; ++i) members[i]->TouchVolume();
}

void NSoundGroup::AddSound(NAudioInterface* sound) {
    if (sound == nullptr) return;
    // Without this a second add would list the sound twice.
    if (sound->group == this) return;
    // Must come before the assignment: sound->group is the only way to the old group.
    if (sound->group != nullptr) sound->group->RemoveSound(sound);
    sound->group = this;
    members.push(sound);
}

void NSoundGroup::RemoveSound(NAudioInterface* sound) {
    if (sound == nullptr) return;
    if (sound->group == this) sound->group = nullptr;
    members.eraseElement(sound);
}
