#include "NAudioInterface.h"

#include "NAudioMgr.h"
#include "NSoundAsset.h"
#include "NSoundGroup.h"

NAudioInterface::~NAudioInterface() {
    if (group != nullptr) group->RemoveSound(this);
    delete asset;
    asset = nullptr;
}

NAudioInterface* NAudioInterface::Play(bool) { return nullptr; }

NStreamingAudio* NAudioInterface::GetStreamingSound() { return nullptr; }

float NAudioInterface::GetMixVolume() {
    NAudioMgr* const manager = NAudioMgr::PeekInstance();
    float const master = manager != nullptr ? manager->masterVolume : 1.0f;
    return master * (group != nullptr ? group->volume : 1.0f);
}
