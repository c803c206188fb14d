#pragma once
// Sounds that belong to its entity: it loads sounds into the audio manager under names and releases them
// when the entity goes, plays them by name and keeps the instances of looping sounds so that they can be
// adjusted later. The audio manager owns every sound and instance; this component only holds pointers,
// and confirms each one against the manager before it touches it, because a loop can be stopped or its
// sound destroyed by others (a logic command, another entity's release, the shutdown) at any time.
//
// When the entity goes, the loops it started and that still play are stopped (nothing else would ever end
// them), then every load is released once. One-shot sounds play out: they end by themselves, and a sound
// whose last reference goes with the entity is destroyed by the manager, instances and all.

#include "NHandle.h"
#include "NSerialComponent.h"
#include "NUtilMap.h"
#include "NUtilSet.h"
#include "NUtilVector.h"
#include "NVec3.h"

class NAudioInterface;

class NAudioComponent : public NSerialComponent {
    N_DECLARE_RTTI(NAudioComponent, NSerialComponent)
public:
    // The volume and pan curves of positional sound, indexed by distance in half-reaches (see ComputePositionalMix).
    static constexpr int kPositionalSteps = 6;
    static float const kPositionalVolume[kPositionalSteps];
    static float const kPositionalPan[kPositionalSteps];

    // One looping play this component started, with the serial that tells it from a later object at the
    // same address.
    struct LoopingPlay {
        NHashedString name;
        NAudioInterface* instance = nullptr;
        uint32_t serial = 0;
    };

    NUtilVector<NHashedString> loadedNames;                   // one entry per successful load, in load order
    NUtilMap<NAudioInterface*, NHashedString> loopingInstances;  // sound name -> its latest looping instance
    NUtilVector<LoopingPlay> loopingPlays;                    // every loop started and not yet seen ended

    explicit NAudioComponent(EEnforcement enforcement = kEnforce);
    ~NAudioComponent() override;  // stops the loops still playing, releases every load once

    // The sound registered under name, created from file when new, with one more reference that the
    // component gives back when it goes. Null (and nothing to give back) for a null name or when the
    // manager cannot load it; the manager logs why.
    NAudioInterface* LoadSound(char const* file, NHashedString name, NHashedString group, bool streaming);
    // Plays the sound registered under name, looping when loop is not 0; a looping instance is kept under
    // name (replacing the earlier one, which plays on until stopped or the entity goes). positional: the
    // volume and pan follow the owner's place relative to the listener. Null for a name no sound is
    // registered under (logged once per name for the run) or a refused play.
    NAudioInterface* PlaySound(NHashedString name, int loop, bool positional);
    void UpdatePositional(NHashedString name);  // re-applies the positional volume and pan to the loop kept under name
    NAudioInterface* GetLoopingInstance(NHashedString name);  // the loop kept under name while it still plays, else null
    void StopLoopingSounds();  // stops every loop this component started that still plays, and forgets them

    NHashedString GetSerialDataTag() override;  // "Audio"
    void WriteSerialData(NDefFileNode& block) override;  // nothing: sounds are not saved

    // The entity whose place positional sound is heard from; the null handle (the default) leaves
    // positional plays at the volume and pan the manager gave them.
    static void SetListener(NHandle listener);
    static NHandle GetListener();

    // The positional gains of a source S heard by a listener L through a camera at C with right axis R (the
    // camera's reference up x view direction, which points to the viewer's left) and field of view fov in
    // radians. dist = |S - L|, reach = |C - L| x tan(fov); the source is 2 x dist / reach half-reaches
    // away, and volume and pan follow the curves between whole steps. False, outputs untouched, when the
    // reach is not positive or any input is not finite.
    static bool ComputePositionalMix(NVec3 const& source, NVec3 const& listener, NVec3 const& cameraPosition, NVec3 const& cameraRight,
                                     float fov, float& volume, float& pan);

    // Forgets which missing sound names were reported (tests).
    static void ResetMissingSoundReports();

private:
    NAudioInterface* FindLivePlay(LoopingPlay const& play) const;  // the instance while the manager still has it
    void ApplyPositional(NAudioInterface* instance);
    void PruneEndedLoops();
};
