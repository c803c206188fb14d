// The audio component as a player meets it: an entity built from a definition loads and plays its
// sounds, heard in an offline render of the engine's own mixer, and its sounds end with it.
#include "NAudioComponent.h"

#include <cmath>
#include <string>

#include "engine/entity/EntityTestSupport.h"
#include "NAudioInterface.h"
#include "NAudioOfflineRenderer.h"
#include "NCamera.h"
#include "NSpatialComponent.h"
#include "NPhysicsComponent.h"
#include "NSound.h"
#include "NSoundAsset.h"
#include "NSoundGroup.h"
#include "NWalkComponent.h"
#include "../audio/AudioTestSupport.h"

using namespace EntityTest;

namespace {

// The test sounds: one second of a constant mono level, so a mixed frame reads the gain directly.
constexpr int16_t kLevel = 16000;
constexpr size_t kSoundFrames = 44100;

class AudioComponentTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        std::string const wave = audiotest::MakeWave(audiotest::WaveRecipe(1, 16, 44100, audiotest::ConstantSamples16(kLevel, kSoundFrames)));
        ASSERT_TRUE(WriteFileBytes(folder.Join("hum.wav"), wave));
        ASSERT_TRUE(WriteFileBytes(folder.Join("click.wav"), wave));
        NStreamMgr::GetInstance()->AddFolder(folder.Path().c_str());
        AddDefinition("Hummer", "<Audio/><Tag><Tag Name=\"Machine\"/></Tag>");
        NAudioComponent::ResetMissingSoundReports();
        NAudioComponent::SetListener(NHandle());
    }
    void TearDown() override {
        Fixture::TearDown();
        NAudioMgr::DestroyInstance();
        NStreamMgr::GetInstance()->RemoveAllSources();
    }

    NEntity* Build() { return NEntityFactory::BuildEntity(Defs({"Hummer"}), NHashedString("NEntity"), NHandle(), 0xFFFFFFFFu); }
    static NAudioComponent* Audio(NEntity* entity) { return entity != nullptr ? entity->GetComponent<NAudioComponent>() : nullptr; }

    // Renders on and returns the mean left and right levels over the last callback's frames.
    void Render(double seconds, double& left, double& right) {
        renderer.StepUntil(renderer.framesMixed + static_cast<uint64_t>(seconds * 44100.0));
        size_t const n = NAudioMgr::kDeviceBufferFrames;
        left = right = 0.0;
        for (size_t i = renderer.left.size() - n; i < renderer.left.size(); ++i) {
            left += renderer.left[i];
            right += renderer.right[i];
        }
        left /= static_cast<double>(n);
        right /= static_cast<double>(n);
    }

    TempFolder folder{"vork_audio_component"};
    audiotest::DrivenTimer timer;
    NAudioOfflineRenderer renderer;
};

TEST_F(AudioComponentTest, BuiltEntityIsHeardAtItsVolumeAndPanAndFallsSilentWhenDestroyed) {
    // The entity either holds the sound's only reference (the sound goes with it) or shares it with
    // another holder (the sound stays, so only stopping the loop silences it); one-shot or streamed.
    struct Case {
        char const* label;
        bool shared;
        bool streamed;
    };
    Case const cases[] = {{"sole holder", false, false}, {"shared sound", true, false}, {"shared stream", true, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        NEntity* const entity = Build();
        NAudioComponent* const audio = Audio(entity);
        ASSERT_NE(audio, nullptr);
        NAudioMgr* const manager = NAudioMgr::GetInstance();
        NSoundGroup* const group = manager->CreateSoundGroup("Machines");
        ASSERT_NE(audio->LoadSound("hum.wav", "Hum", "Machines", c.streamed), nullptr);
        if (c.shared) {
            ASSERT_NE(manager->LoadSound("hum.wav", "Hum", NHashedString(), c.streamed), nullptr);
        }

        NAudioInterface* const hum = audio->PlaySound("Hum", 1, true);  // positional, but no listener: as the manager set it
        ASSERT_NE(hum, nullptr);
        EXPECT_EQ(audio->GetLoopingInstance("Hum"), hum);
        double left = 0.0, right = 0.0;
        Render(0.25, left, right);
        EXPECT_NEAR(left, kLevel, 1.0);
        EXPECT_NEAR(right, kLevel, 1.0);

        hum->SetVolume(0.5f);
        hum->SetPan(0.5f);  // right of centre: the left side is scaled by 1 - pan
        group->SetVolume(0.5f);
        Render(0.25, left, right);
        EXPECT_NEAR(left, kLevel * 0.25 * 0.5, 1.0);
        EXPECT_NEAR(right, kLevel * 0.25, 1.0);

        timer.Advance(0.1);
        NEntityFactory::DestroyEntity(entity);
        manager->UpdateSounds();
        Render(0.5, left, right);  // a stream stops at the music thread's next pass
        EXPECT_EQ(left, 0.0);
        EXPECT_EQ(right, 0.0);
        NAudioInterface* const sound = manager->FindSound("Hum");
        if (c.shared) {
            ASSERT_NE(sound, nullptr);
            EXPECT_EQ(sound->asset->refCount, 1);  // the entity gave back exactly its own reference
            manager->ReleaseSound("Hum");
        } else {
            EXPECT_EQ(sound, nullptr);
        }
        manager->DestroySoundGroup("Machines");
        renderer.RunMusicPass();  // the thread deletes a released stream
    }
}

TEST_F(AudioComponentTest, OneShotsOfADestroyedEntityPlayOutWhileOthersHoldTheSound) {
    NEntity* const entity = Build();
    NAudioComponent* const audio = Audio(entity);
    NAudioMgr* const manager = NAudioMgr::GetInstance();
    ASSERT_NE(audio->LoadSound("click.wav", "Click", NHashedString(), false), nullptr);
    ASSERT_NE(manager->LoadSound("click.wav", "Click", NHashedString(), false), nullptr);
    ASSERT_NE(audio->PlaySound("Click", 0, false), nullptr);
    EXPECT_EQ(audio->GetLoopingInstance("Click"), nullptr);  // one-shots are not kept
    NEntityFactory::DestroyEntity(entity);
    double left = 0.0, right = 0.0;
    Render(0.25, left, right);
    EXPECT_NEAR(left, kLevel, 1.0);  // a death rattle is not cut off by the death
    Render(1.0, left, right);
    EXPECT_EQ(left, 0.0);  // and ends by itself
    manager->ReleaseSound("Click");
}

TEST_F(AudioComponentTest, EveryLoadIsReleasedOnceAndAFailedLoadReleasesNothing) {
    NAudioMgr* const manager = NAudioMgr::GetInstance();
    NEntity* const entity = Build();
    NAudioComponent* const audio = Audio(entity);
    ASSERT_NE(audio->LoadSound("hum.wav", "Hum", NHashedString(), false), nullptr);
    ASSERT_NE(audio->LoadSound("hum.wav", "Hum", NHashedString(), false), nullptr);
    // The file is missing: no reference is taken, so none may be given back later, when another holder
    // has loaded the name from a file that exists.
    EXPECT_EQ(audio->LoadSound("missing.wav", "Click", NHashedString(), false), nullptr);
    EXPECT_EQ(audio->LoadSound("hum.wav", NHashedString(), NHashedString(), false), nullptr);
    EXPECT_EQ(audio->LoadSound("hum.wav", NHashedString(""), NHashedString(), false), nullptr);
    ASSERT_EQ(audio->loadedNames.count, 2u);
    NAudioInterface* const click = manager->LoadSound("click.wav", "Click", NHashedString(), false);
    ASSERT_NE(click, nullptr);
    NAudioInterface* const hum = manager->LoadSound("hum.wav", "Hum", NHashedString(), false);
    EXPECT_EQ(hum->asset->refCount, 3);

    NEntityFactory::DestroyEntity(entity);
    ASSERT_EQ(manager->FindSound("Hum"), hum);
    EXPECT_EQ(hum->asset->refCount, 1);
    ASSERT_EQ(manager->FindSound("Click"), click);
    EXPECT_EQ(click->asset->refCount, 1);
    manager->ReleaseSound("Hum");
    manager->ReleaseSound("Click");
    EXPECT_EQ(manager->sounds.count, 0u);
}

TEST_F(AudioComponentTest, AMissingSoundNameIsLoggedOncePlaysNothingAndKeepsNothing) {
    NEntity* const entity = Build();
    NAudioComponent* const audio = Audio(entity);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(audio->PlaySound("Roar", 1, true), nullptr);
        timer.Advance(0.1);
    }
    EXPECT_EQ(Audio(Build())->PlaySound("roar", 0, false), nullptr);  // another entity, the same name in other letters
    std::string const err = testing::internal::GetCapturedStderr();
    size_t const first = err.find("\"Roar\"");
    EXPECT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find("Roar", first + 6), std::string::npos) << err;
    EXPECT_EQ(audio->loopingInstances.count, 0u);
    EXPECT_EQ(audio->loopingPlays.count, 0u);
    audio->UpdatePositional("Roar");
    double left = 0.0, right = 0.0;
    Render(0.1, left, right);
    EXPECT_EQ(left, 0.0);
}

TEST_F(AudioComponentTest, LoopsEndedByOthersAreForgottenAndAnotherEntitysLoopIsNeverStopped) {
    NAudioMgr* const manager = NAudioMgr::GetInstance();
    NEntity* const first = Build();
    NEntity* const second = Build();
    ASSERT_NE(Audio(first)->LoadSound("hum.wav", "Hum", NHashedString(), false), nullptr);
    ASSERT_NE(Audio(second)->LoadSound("hum.wav", "Hum", NHashedString(), false), nullptr);
    ASSERT_NE(Audio(first)->PlaySound("Hum", 1, false), nullptr);

    // A logic command stops the sound for everyone: the first entity's loop is deleted, and the
    // second entity's new loop may well be allocated where it was.
    manager->StopSound("Hum");
    EXPECT_EQ(Audio(first)->GetLoopingInstance("Hum"), nullptr);
    timer.Advance(0.1);
    NAudioInterface* const theirs = Audio(second)->PlaySound("Hum", 1, false);
    ASSERT_NE(theirs, nullptr);
    Audio(first)->UpdatePositional("Hum");
    // The sanitizer's allocator never hands a freed address out again at once; the game's allocator
    // may. Let the first entity's stale record point where the new loop now is, as it then would.
    ASSERT_EQ(Audio(first)->loopingPlays.count, 1u);
    Audio(first)->loopingPlays[0].instance = theirs;

    NEntityFactory::DestroyEntity(first);
    manager->UpdateSounds();
    double left = 0.0, right = 0.0;
    Render(0.1, left, right);
    EXPECT_NEAR(left, kLevel, 1.0);  // the second entity's loop plays on
    EXPECT_EQ(Audio(second)->GetLoopingInstance("Hum"), theirs);

    // A loop paused by others counts as ended too.
    manager->PauseSound("Hum");
    EXPECT_EQ(Audio(second)->GetLoopingInstance("Hum"), nullptr);
    NEntityFactory::DestroyEntity(second);
    EXPECT_EQ(manager->FindSound("Hum"), nullptr);
}

TEST_F(AudioComponentTest, ASoundDestroyedByItsHolderOrTheShutdownIsNotTouchedAgain) {
    NAudioMgr* const manager = NAudioMgr::GetInstance();
    NEntity* const entity = Build();
    NAudioComponent* const audio = Audio(entity);
    // The entity plays a sound it did not load; its holder lets it go while the loop plays.
    ASSERT_NE(manager->LoadSound("hum.wav", "Hum", NHashedString(), false), nullptr);
    ASSERT_NE(audio->PlaySound("Hum", 1, false), nullptr);
    manager->ReleaseSound("Hum");
    EXPECT_EQ(audio->GetLoopingInstance("Hum"), nullptr);

    // The shutdown releases every sound and destroys the manager before the last entities go.
    ASSERT_NE(audio->LoadSound("click.wav", "Click", NHashedString(), false), nullptr);
    timer.Advance(0.1);
    ASSERT_NE(audio->PlaySound("Click", 1, false), nullptr);
    manager->StopAllSounds();
    manager->ReleaseAllSounds();
    NAudioMgr::DestroyInstance();
    NEntityFactory::DestroyEntity(entity);
    EXPECT_EQ(NAudioMgr::PeekInstance(), nullptr);  // going quietly, without bringing a manager back
}

TEST_F(AudioComponentTest, ReplayingALoopKeepsTheNewOneAndStopsBothWithTheEntity) {
    NAudioMgr* const manager = NAudioMgr::GetInstance();
    NEntity* const entity = Build();
    NAudioComponent* const audio = Audio(entity);
    ASSERT_NE(audio->LoadSound("hum.wav", "Hum", NHashedString(), false), nullptr);
    ASSERT_NE(manager->LoadSound("hum.wav", "Hum", NHashedString(), false), nullptr);
    NAudioInterface* const older = audio->PlaySound("Hum", 1, false);
    timer.Advance(0.1);
    NAudioInterface* const newer = audio->PlaySound("Hum", 2, false);  // any loop count but 0 loops
    ASSERT_TRUE(older != nullptr && newer != nullptr && older != newer);
    EXPECT_EQ(audio->GetLoopingInstance("Hum"), newer);
    double left = 0.0, right = 0.0;
    Render(0.1, left, right);
    EXPECT_NEAR(left, 2.0 * kLevel, 2.0);
    NEntityFactory::DestroyEntity(entity);
    manager->UpdateSounds();
    Render(0.1, left, right);
    EXPECT_EQ(left, 0.0);  // the replaced loop too: nothing would ever end it otherwise
    manager->ReleaseSound("Hum");
}

TEST(AudioComponentPositional, VolumeAndPanFollowDistanceAndSide) {
    // Listener at the origin, camera 10 units away with a 45 degree field: the reach is 10, so a source
    // 5 units away is one step out. The camera's right axis (up x view direction) is -x here, so a
    // source at +x lies to the viewer's right and pans right (positive).
    NVec3 const listener(0.0f, 0.0f, 0.0f);
    NVec3 const camera(0.0f, -10.0f, 0.0f);
    NVec3 const axis(-1.0f, 0.0f, 0.0f);
    float const fov = 0.78539816f;
    struct Case {
        NVec3 source;
        float volume;
        float pan;
    };
    Case const cases[] = {
        {NVec3(0.0f, 0.0f, 0.0f), 1.0f, 0.0f},        // at the listener: full, centred (no division by 0)
        {NVec3(2.5f, 0.0f, 0.0f), 0.825f, 0.25f},     // half a step: between the first two entries
        {NVec3(5.0f, 0.0f, 0.0f), 0.65f, 0.5f},       // one step, to the right
        {NVec3(-5.0f, 0.0f, 0.0f), 0.65f, -0.5f},     // one step, to the left
        {NVec3(0.0f, 5.0f, 0.0f), 0.65f, 0.0f},       // straight ahead: no side
        {NVec3(10.0f, 0.0f, 0.0f), 0.25f, 1.0f},      // two steps
        {NVec3(22.5f, 0.0f, 0.0f), 0.0125f, 1.0f},    // four and a half steps
        {NVec3(1.0e18f, 0.0f, 0.0f), 0.0f, 1.0f},     // far past the last step: silent, not an overflow
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.source.x + c.source.y);
        float volume = -1.0f, pan = -9.0f;
        ASSERT_TRUE(NAudioComponent::ComputePositionalMix(c.source, listener, camera, axis, fov, volume, pan));
        EXPECT_NEAR(volume, c.volume, 1e-4f);
        EXPECT_NEAR(pan, c.pan, 1e-4f);
    }
    // No reach (the listener at the camera, no field of view) or an input that is not a number: the
    // manager's volume and pan stay.
    float volume = 0.7f, pan = 0.3f;
    EXPECT_FALSE(NAudioComponent::ComputePositionalMix(NVec3(1.0f, 0.0f, 0.0f), listener, listener, axis, fov, volume, pan));
    EXPECT_FALSE(NAudioComponent::ComputePositionalMix(NVec3(1.0f, 0.0f, 0.0f), listener, camera, axis, 0.0f, volume, pan));
    EXPECT_FALSE(NAudioComponent::ComputePositionalMix(NVec3(NAN, 0.0f, 0.0f), listener, camera, axis, fov, volume, pan));
    EXPECT_FALSE(NAudioComponent::ComputePositionalMix(NVec3(1.0f, 0.0f, 0.0f), listener, camera, axis, INFINITY, volume, pan));
    EXPECT_EQ(volume, 0.7f);
    EXPECT_EQ(pan, 0.3f);
}

}  // namespace

NCamera* gHearingCamera = nullptr;
NCamera* HearingCamera() { return gHearingCamera; }

TEST_F(AudioComponentTest, APositionalPlayIsMixedFromTheListenerAndTheOwnersCamera) {
    // The speaker 5 units to the listener's +x, its camera 10 units behind the listener looking along +y
    // with a 45 degree field: one step out, on the viewer's right, so 0.65 of the level with half the
    // pan to the right. Without a camera component the manager's volume and pan stay.
    NCamera camera(45.0f, 1.0f, 0.5f, 100.0f);
    camera.SetPosition(NVec3(0.0f, -10.0f, 0.0f));
    camera.SetDirection(NVec3(0.0f, 1.0f, 0.0f));
    camera.SetUp(NVec3(0.0f, 0.0f, 1.0f));
    camera.useWorldUp = false;
    gHearingCamera = &camera;
    NEntityFactory::GameHooks hooks = {};
    hooks.getDefaultCameraForComponents = &HearingCamera;
    NEntityFactory::SetGameHooks(hooks);
    AddDefinition("Speaker", "<Audio/><Spatial/><Camera/>");
    AddDefinition("Mute", "<Audio/><Spatial/>");
    AddDefinition("Ear", "<Spatial/>");
    NEntity* const ear = NEntityFactory::BuildEntity(Defs({"Ear"}), NHashedString("NEntity"), NHandle(), 0xFFFFFFFFu);
    ASSERT_NE(ear, nullptr);
    NAudioComponent::SetListener(ear->GetHandle());

    struct Case {
        char const* definition;
        float volume;
        float pan;
    };
    Case const cases[] = {{"Speaker", 0.65f, 0.5f}, {"Mute", 1.0f, 0.0f}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.definition);
        NEntity* const speaker = NEntityFactory::BuildEntity(Defs({c.definition}), NHashedString("NEntity"), NHandle(), 0xFFFFFFFFu);
        ASSERT_NE(speaker, nullptr);
        speaker->GetComponent<NSpatialComponent>()->Game_Curr.Position = NVec3(5.0f, 0.0f, 0.0f);
        NAudioComponent* const audio = Audio(speaker);
        ASSERT_NE(audio->LoadSound("hum.wav", "Hum", NHashedString(), false), nullptr);
        NAudioInterface* const hum = audio->PlaySound("Hum", 1, true);
        ASSERT_NE(hum, nullptr);
        double left = 0.0, right = 0.0;
        Render(0.25, left, right);
        // Pan p scales the opposite side by 1 - p.
        EXPECT_NEAR(left, kLevel * c.volume * (1.0f - c.pan), 2.0);
        EXPECT_NEAR(right, kLevel * c.volume, 2.0);
        NEntityFactory::DestroyEntity(speaker);
        NAudioMgr::GetInstance()->UpdateSounds();
    }
    NAudioComponent::SetListener(NHandle());
    NEntityFactory::SetGameHooks(NEntityFactory::GameHooks{});
    gHearingCamera = nullptr;
}

TEST_F(AudioComponentTest, AGroundedWalkerPlaysItsFootstepThroughTheMixerAtTheFadedVolume) {
    // The walk component's default player: the footstep is the manager's sound, at the step's volume.
    NAudioMgr* const manager = NAudioMgr::GetInstance();
    for (int n = 1; n <= 4; ++n) {
        std::string const name = "Footstep_Right_" + std::to_string(n);
        ASSERT_NE(manager->LoadSound("click.wav", NHashedString(name.c_str()), NHashedString(), false), nullptr);
    }
    AddDefinition("Walker", "<Walk/><Physics/>");
    NEntity* const walker = NEntityFactory::BuildEntity(Defs({"Walker"}), NHashedString("NEntity"), NHandle(), 0xFFFFFFFFu);
    ASSERT_NE(walker, nullptr);
    NWalkComponent* const walk = walker->GetComponent<NWalkComponent>();
    walker->GetComponent<NPhysicsComponent>()->bGrounded = true;
    walk->Step(NVec3(60.0f, 0.0f, 0.0f), 1.0f / 60.0f);  // one unit: the first movement steps at once
    EXPECT_EQ(walk->foot, 1);  // the right foot played, so the left comes next
    double left = 0.0, right = 0.0;
    Render(0.25, left, right);
    EXPECT_NEAR(left, kLevel * 0.95, 2.0);
    NEntityFactory::DestroyEntity(walker);
    for (int n = 1; n <= 4; ++n) manager->ReleaseSound(NHashedString(("Footstep_Right_" + std::to_string(n)).c_str()));
}
