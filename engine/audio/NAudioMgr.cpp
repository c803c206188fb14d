#include "NAudioMgr.h"

#include "NSoundGroup.h"

NAudioMgr* NAudioMgr::instance = nullptr;

NAudioMgr::NAudioMgr()
    : masterVolume(1.0f), streamLength(0.0f), streamUpdatePercent(0.0f), streamWriteDelay(0.0f), muteWhenUnfocused(false),
      multiSynthExclusiveChannels(false), musicVolume(0.0f), soundVolume(0.0f) {}

NAudioMgr::~NAudioMgr() {
    for (NUtilMapIter<NSoundGroup*, NHashedString> it(soundGroups); it.valid(); it.next()) delete it.node->value;
    soundGroups.clear();
}

NAudioMgr* NAudioMgr::GetInstance() {
    if (instance == nullptr) instance = new NAudioMgr();
    return instance;
}

void NAudioMgr::DestroyInstance() {
    delete instance;
    instance = nullptr;
}

void NAudioMgr::SetMasterVolume(float volume) { masterVolume = volume; }

NSoundGroup* NAudioMgr::CreateSoundGroup(NHashedString const& name) {
    // A second group of the same name replaces the first rather than leaking it.
    auto* const existing = soundGroups.find(name);
    if (existing != nullptr) delete existing->value;
    NSoundGroup* const group = new NSoundGroup(name);
    soundGroups.insert(group, name);
    return group;
}

NSoundGroup* NAudioMgr::FindSoundGroup(NHashedString const& name) {
    auto* const node = soundGroups.find(name);
    return node != nullptr ? node->value : nullptr;
}
