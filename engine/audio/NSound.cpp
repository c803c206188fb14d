/*
 * Plays one-shot sounds by giving each accepted play its own copy of the asset's buffer.
 * NSound::Play throttles, copies, starts and lists an instance; Update later deletes those whose
 * buffer has stopped, paused ones included. The list owns the instances, so a pointer returned by
 * Play is dead once Update or Stop deletes it.
 */
#include "NSound.h"

#include "NAudioMgr.h"
#include "NSoundAsset.h"
#include "NTimer.h"
#include "ZLTMAudioBuffer.h"

// ---- NSoundInst ----

NSoundInst::~NSoundInst() {
    DestroyAudioBuffer(buffer);
    buffer = nullptr;
}

NAudioInterface* NSoundInst::Play(bool loop) {
    if (buffer != nullptr) buffer->Play(loop);
    TouchVolume();
    TouchPan();
    return this;
}

void NSoundInst::Pause() {
    if (buffer != nullptr) buffer->Stop();
}

void NSoundInst::Stop() {
    DestroyAudioBuffer(buffer);
    buffer = nullptr;
}

void NSoundInst::SetVolume(float v) {
    volume = v;
    TouchVolume();
}

void NSoundInst::TouchVolume() {
    if (buffer == nullptr || parent == nullptr) return;
    // A mix volume of 0.5, own volume of 0.8 and parent volume of 0.5 give 0.2.
    buffer->SetVolume(parent->GetMixVolume() * volume * parent->volume);
}

void NSoundInst::SetPan(float p) {
    pan = p;
    TouchPan();
}

void NSoundInst::TouchPan() {
    if (buffer != nullptr) buffer->SetPan(pan);
}

bool NSoundInst::IsFinished() { return buffer == nullptr || !buffer->IsPlaying(); }

// ---- NSound ----

NSound::~NSound() { Stop(); }

// After a play at 10.00 s, one at 10.03 is refused and one at 10.06 accepted. A refusal leaves
// lastPlayTime alone, so repeated tries cannot push the next play back.
bool NSound::CanPlay() {
    float const now = gTimer.GetElapsedTime();
    if (now > lastPlayTime + kMinPlayInterval) {
        lastPlayTime = now;
        return true;
    }
    return false;
}

NAudioInterface* NSound::Play(bool loop) {
    if (!CanPlay()) return nullptr;
    if (asset == nullptr || asset->buffer == nullptr) return nullptr;
    NSoundInst* const instance = new NSoundInst();
    // Set before instance->Play, because TouchVolume does nothing without a parent.
    instance->parent = this;
    instance->buffer = NAudioMgr::GetInstance()->CopyBuffer(asset->buffer);
    instance->Play(loop);
    instances.push(instance);
    return instance;
}

void NSound::Pause() {
    for (uint32_t i = 0; i < instances.count; ++i) instances[i]->Pause();
}

void NSound::Stop() {
    for (uint32_t i = 0; i < instances.count; ++i) delete instances[i];
    instances.setSize(0);
}

void NSound::Update() {
    uint32_t i = 0;
    while (i < instances.count) {
        if (instances[i]->IsFinished()) {
            delete instances[i];
            // The next instance moves into slot i, so i advances only when nothing was erased.
            instances.erase(i, 1);
        } else {
            ++i;
        }
    }
}

void NSound::SetVolume(float v) {
    volume = v;
    TouchVolume();
}

void NSound::TouchVolume() {
    for (uint32_t i = 0; i < instances.count; ++i) instances[i]->TouchVolume();
}

void NSound::SetPan(float p) {
    pan = p;
    TouchPan();
}

void NSound::TouchPan() {
    for (uint32_t i = 0; i < instances.count; ++i) instances[i]->TouchPan();
}

void NSound::PassMsg(uint32_t message) {
    for (uint32_t i = 0; i < instances.count; ++i) instances[i]->PassMsg(message);
}
