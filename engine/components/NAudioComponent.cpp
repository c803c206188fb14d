#include "NAudioComponent.h"

#include <cmath>
#include <typeinfo>

#include "NAudioInterface.h"
#include "NAudioMgr.h"
#include "NCamera.h"
#include "NCameraComponent.h"
#include "NEntity.h"
#include "NLogger.h"
#include "NSound.h"
#include "NSpatialComponent.h"
#include "NStringMgr.h"

// Past the last step a source is out of hearing: silent, and panned fully to its side.
float const NAudioComponent::kPositionalVolume[kPositionalSteps] = {1.0f, 0.65f, 0.25f, 0.1f, 0.025f, 0.0f};
float const NAudioComponent::kPositionalPan[kPositionalSteps] = {0.0f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f};

namespace {

NHandle& Listener() {
    static NHandle listener;
    return listener;
}

// Names already reported as missing: a sound missing from the data is said once, not once per play.
NUtilSet<NHashedString>& ReportedMissing() {
    static NUtilSet<NHashedString>* const reported = new NUtilSet<NHashedString>();  // kept for the run
    return *reported;
}

char const* NameText(NHashedString name) {
    char const* const text = name.GetString();
    return text != nullptr ? text : "?";
}

// The camera that sets how far a positional sound reaches: the one of the owner's camera component, with
// its position, right axis and field of view in radians (an orthographic camera's view height read as
// degrees). Without one, positional plays keep the volume and pan the manager gave them.
bool FindHearingCamera(NEntity* owner, NVec3& position, NVec3& right, float& fov) {
    NCameraComponent* const component = owner != nullptr ? owner->GetComponent<NCameraComponent>() : nullptr;
    NCamera* const camera = component != nullptr ? component->camera : nullptr;
    if (camera == nullptr) return false;
    camera->Update();  // the right axis is rebuilt only here
    position = camera->GetPosition();
    right = camera->right;
    fov = camera->orthographic ? camera->GetFOV() * NCamera::kDegreesToRadians : camera->GetFOV();
    return true;
}

bool Finite(NVec3 const& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

NAudioComponent::NAudioComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NAudioComponent::~NAudioComponent() {
    StopLoopingSounds();
    // At shutdown the manager may be gone already, and its sounds with it: nothing is left to release.
    if (NAudioMgr* const manager = NAudioMgr::PeekInstance()) {
        for (uint32_t i = 0; i < loadedNames.count; ++i) manager->ReleaseSound(loadedNames[i]);
    }
    loadedNames.free();
    loopingInstances.clear();
}

NAudioInterface* NAudioComponent::LoadSound(char const* file, NHashedString name, NHashedString group, bool streaming) {
    if (name == NHashedString() || name == NHashedString::FromValue(NHashedString::kEmptyValue)) {
        LogWarning(FormatTempString("Audio component: a sound from \"%s\" has no name and is not loaded", file != nullptr ? file : ""));
        return nullptr;
    }
    NAudioInterface* const sound = NAudioMgr::GetInstance()->LoadSound(file, name, group, streaming);
    // Only a load that took a reference is given back later; a failed one must not release a reference
    // that another holder of the name took.
    if (sound != nullptr) loadedNames.push(name);
    return sound;
}

NAudioInterface* NAudioComponent::PlaySound(NHashedString name, int loop, bool positional) {
    NAudioMgr* const manager = NAudioMgr::GetInstance();
    if (manager->FindSound(name) == nullptr) {
        if (!ReportedMissing().contains(name)) {
            ReportedMissing().insert(name);
            LogWarning(FormatTempString("Audio component: no sound is loaded under the name \"%s\"; it plays nothing", NameText(name)));
        }
        return nullptr;
    }
    NAudioInterface* const instance = manager->PlaySound(name, loop != 0);
    if (instance == nullptr) return nullptr;
    if (loop != 0) {
        PruneEndedLoops();
        LoopingPlay play;
        play.name = name;
        play.instance = instance;
        play.serial = instance->serial;
        loopingPlays.push(play);
        loopingInstances.insert(instance, name);
    }
    if (positional) ApplyPositional(instance);
    return instance;
}

void NAudioComponent::UpdatePositional(NHashedString name) {
    if (NAudioInterface* const instance = GetLoopingInstance(name)) ApplyPositional(instance);
}

NAudioInterface* NAudioComponent::GetLoopingInstance(NHashedString name) {
    NUtilMapNode<NAudioInterface*, NHashedString>* const kept = loopingInstances.find(name);
    if (kept == nullptr) return nullptr;
    for (uint32_t i = loopingPlays.count; i-- > 0;) {
        LoopingPlay const& play = loopingPlays[i];
        if (play.name == name && play.instance == kept->value) {
            if (NAudioInterface* const live = FindLivePlay(play)) return live;
            break;
        }
    }
    loopingInstances.remove(name);
    return nullptr;
}

void NAudioComponent::StopLoopingSounds() {
    for (uint32_t i = 0; i < loopingPlays.count; ++i) {
        // A stream's Stop only rewinds it, leaving it playing: Pause is what silences it. An instance's
        // Pause halts its buffer and Stop frees it.
        if (NAudioInterface* const live = FindLivePlay(loopingPlays[i])) {
            live->Pause();
            live->Stop();
        }
    }
    loopingPlays.free();
    loopingInstances.clear();
}

NAudioInterface* NAudioComponent::FindLivePlay(LoopingPlay const& play) const {
    NAudioMgr* const manager = NAudioMgr::PeekInstance();
    if (manager == nullptr || play.instance == nullptr) return nullptr;
    NAudioInterface* const sound = manager->FindSound(play.name);
    if (sound == nullptr) return nullptr;
    // Only pointers the manager holds right now are read: the sound itself (a stream plays as itself) or
    // one of a one-shot sound's instances. The serial then tells whether it is still the object we started.
    bool held = sound == play.instance;
    if (!held && typeid(*sound) == typeid(NSound)) {
        NSound* const oneShot = static_cast<NSound*>(sound);
        for (uint32_t i = 0; i < oneShot->instances.count && !held; ++i) held = oneShot->instances[i] == play.instance;
    }
    if (!held || play.instance->serial != play.serial) return nullptr;
    // A one-shot loop that was paused or stopped by others no longer plays and waits only to be reaped.
    if (sound != play.instance && static_cast<NSoundInst*>(play.instance)->IsFinished()) return nullptr;
    return play.instance;
}

void NAudioComponent::PruneEndedLoops() {
    uint32_t i = 0;
    while (i < loopingPlays.count) {
        if (FindLivePlay(loopingPlays[i]) == nullptr) {
            loopingPlays.erase(i, 1);
        } else {
            ++i;
        }
    }
}

void NAudioComponent::ApplyPositional(NAudioInterface* instance) {
    NEntity* const listener = Cast<NEntity>(Listener().GetObject());
    if (listener == nullptr || owner == nullptr) return;
    NSpatialComponent* const heard = owner->GetComponent<NSpatialComponent>();
    NSpatialComponent* const hearing = listener->GetComponent<NSpatialComponent>();
    if (heard == nullptr || hearing == nullptr) return;
    NVec3 cameraPosition;
    NVec3 cameraRight;
    float fov = 0.0f;
    if (!FindHearingCamera(owner, cameraPosition, cameraRight, fov)) return;
    float volume = 1.0f;
    float pan = 0.0f;
    if (!ComputePositionalMix(heard->GetPosition(), hearing->GetPosition(), cameraPosition, cameraRight, fov, volume, pan)) return;
    instance->SetVolume(volume);
    instance->SetPan(pan);
}

bool NAudioComponent::ComputePositionalMix(NVec3 const& source, NVec3 const& listener, NVec3 const& cameraPosition, NVec3 const& cameraRight,
                                           float fov, float& volume, float& pan) {
    if (!Finite(source) || !Finite(listener) || !Finite(cameraPosition) || !Finite(cameraRight) || !std::isfinite(fov)) return false;
    NVec3 const offset = source - listener;
    float const dist = offset.Length();
    float const reach = (cameraPosition - listener).Length() * std::tan(fov);
    if (!(reach > 0.0f) || !std::isfinite(reach)) return false;
    float const steps = 2.0f * dist / reach;
    if (!std::isfinite(steps)) return false;
    // Beyond the last step both curves are flat: clamping here also keeps the conversion to int in range.
    float const last = static_cast<float>(kPositionalSteps - 1);
    float const u = steps < last ? steps : last;
    int const i = static_cast<int>(u);
    float const w = u - static_cast<float>(i);
    int const next = i + 1 < kPositionalSteps ? i + 1 : kPositionalSteps - 1;
    volume = kPositionalVolume[i] + (kPositionalVolume[next] - kPositionalVolume[i]) * w;
    float const side = dist > 0.0f ? offset.Dot(cameraRight) / dist : 0.0f;
    pan = -(kPositionalPan[i] + (kPositionalPan[next] - kPositionalPan[i]) * w) * side;
    return true;
}

NHashedString NAudioComponent::GetSerialDataTag() {
    static NHashedString const StdTagAudio("Audio");
    return StdTagAudio;
}

void NAudioComponent::WriteSerialData(NDefFileNode&) {}

void NAudioComponent::SetListener(NHandle listener) { Listener() = listener; }

NHandle NAudioComponent::GetListener() { return Listener(); }

void NAudioComponent::ResetMissingSoundReports() { ReportedMissing().clear(); }
