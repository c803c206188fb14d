/*
 * Supplies what sounds share: a distinct serial at construction, release of group and asset at
 * destruction, and defaults for playing and volume.
 */
#include "NAudioInterface.h"

#include <atomic>

#include "NAudioMgr.h"
#include "NSoundAsset.h"
#include "NSoundGroup.h"

namespace {
uint32_t NextSerial() {
    static std::atomic<uint32_t> last{0};
    uint32_t serial = ++last;
    if (serial == 0) serial = ++last;  // after four billion sounds the count wraps; 0 stays "none"
    return serial;
}
}  // namespace

NAudioInterface::NAudioInterface() : serial(NextSerial()) {}

NAudioInterface::~NAudioInterface() {
    // The group holds a plain pointer to this sound, so it must drop it before the object is gone.
    if (group != nullptr) group->RemoveSound(this);
    delete asset;
    asset = nullptr;
}

NAudioInterface* NAudioInterface::Play(bool) { return nullptr; }

NStreamingAudio* NAudioInterface::GetStreamingSound() { return nullptr; }

float NAudioInterface::GetMixVolume() {
    // Peeking avoids creating a manager just to ask for a volume.
    NAudioMgr* const manager = NAudioMgr::PeekInstance();
    float const master = manager != nullptr ? manager->masterVolume : 1.0f;
    return master * (group != nullptr ? group->volume : 1.0f);
}
