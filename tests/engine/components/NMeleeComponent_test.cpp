// Close combat: the shield's block test, the melee throw's phases and their timing at 60 steps a second,
// the "Throw" sound heard in an offline render, the arc of the swing, and a swing between two actors
// of the physics harness that strikes the other, or meets its raised shield.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../audio/AudioTestSupport.h"
#include "NAudioMgr.h"
#include "NAudioOfflineRenderer.h"
#include "NCollisionComponent.h"
#include "NCollisionSphere.h"
#include "NHealthComponent.h"
#include "NMeleeComponent.h"
#include "NShaderParamMapping.h"
#include "NShieldComponent.h"
#include "NSpatialComponent.h"
#include "NStreamMgr.h"
#include "engine/collision/PhysicsHarness.h"
#include "support/TestFiles.h"

namespace {

float const kPi = static_cast<float>(M_PI);

// A parameter with no GL behind it that keeps the matrix it is given.
class CapturingMapping : public NShaderParamMapping {
public:
    explicit CapturingMapping(char const* name) : NShaderParamMapping(name, nullptr, kShaderParamMatrix, 1) {}
    void SetMatrix(NMatrix const& value) override { captured = value; }
    NMatrix captured;
};

class CloseCombat : public EntityTest::Fixture {
protected:
    NEntity* Make(char const* xml) {
        std::string const name = "fighter" + std::to_string(count++) + ".ndd";
        EntityTest::AddDefinition(name.c_str(), xml);
        return NEntityFactory::BuildEntity(EntityTest::Defs({name.c_str()}), NHashedString("NEntity"), NHandle(), kNoGUID);
    }
    int count = 0;
};

TEST_F(CloseCombat, AnActiveShieldBlocksBlowsWithinSixtyDegreesOfItsFacing) {
    NEntity* const bearer = Make("<Spatial/><Shield/>");
    NShieldComponent* const shield = bearer->GetComponent<NShieldComponent>();
    struct Case {
        bool active;
        float turn;  // the bearer's rotation about Z, radians
        NVec3 direction;
        bool blocks;
    } const cases[] = {
        {false, 0, NVec3(1, 0, 0), false},        {true, 0, NVec3(1, 0, 0), true},           {true, 0, NVec3(0.5f, 0.866f, 0), true},
        {true, 0, NVec3(0, 1, 0), false},         {true, 0, NVec3(-1, 0, 0), false},         {true, kPi, NVec3(-1, 0, 0), true},
        {true, kPi, NVec3(1, 0, 0), false},       {false, kPi, NVec3(-1, 0, 0), false},
    };
    for (Case const& c : cases) {
        shield->SetActive(c.active);
        bearer->GetComponent<NSpatialComponent>()->Game_Curr.Rotation = NQuaternion(NVec3(0.0f, 0.0f, 1.0f), c.turn);
        EXPECT_EQ(shield->Blocks(c.direction), c.blocks) << c.active << " " << c.turn << " " << c.direction.x << "," << c.direction.y;
    }
    NEntity* const ghost = Make("<Shield/>");  // no spatial component: no facing to block with
    ghost->GetComponent<NShieldComponent>()->SetActive(true);
    EXPECT_FALSE(ghost->GetComponent<NShieldComponent>()->Blocks(NVec3(1.0f, 0.0f, 0.0f)));
}

class MeleeThrow : public CloseCombat {
protected:
    void SetUp() override {
        CloseCombat::SetUp();
        std::string const wave = audiotest::MakeWave(audiotest::WaveRecipe(1, 16, 44100, audiotest::ConstantSamples16(kLevel, 44100)));
        ASSERT_TRUE(WriteFileBytes(folder.Join("throw.wav"), wave));
        NStreamMgr::GetInstance()->AddFolder(folder.Path().c_str());
    }
    void TearDown() override {
        CloseCombat::TearDown();
        NAudioMgr::DestroyInstance();
        NStreamMgr::GetInstance()->RemoveAllSources();
    }
    // The mean left level over the last callback of a render of that many seconds more.
    double Heard(double seconds) {
        renderer.StepUntil(renderer.framesMixed + static_cast<uint64_t>(seconds * 44100.0));
        size_t const n = NAudioMgr::kDeviceBufferFrames;
        double sum = 0.0;
        for (size_t i = renderer.left.size() - n; i < renderer.left.size(); ++i) sum += renderer.left[i];
        return sum / static_cast<double>(n);
    }
    static constexpr int16_t kLevel = 16000;
    TempFolder folder{"vork_melee"};
    audiotest::DrivenTimer timer;
    NAudioOfflineRenderer renderer;
};

TEST_F(MeleeThrow, AtSixtyStepsTheThrowWindsUpSwingsAndRecoversIn3And8And6StepsWithTheThrowSoundOnTheThird) {
    ASSERT_NE(NAudioMgr::GetInstance()->LoadSound("throw.wav", NHashedString("Throw"), NHashedString(), false), nullptr);
    NEntity* const fighter = Make("<Spatial/><Melee/>");
    NMeleeComponent* const melee = fighter->GetComponent<NMeleeComponent>();
    float const dt = 1.0f / 60.0f;
    NVec3 idle(5.0f, -2.0f, 1.0f);
    melee->UpdateThrow(idle, dt);
    EXPECT_FLOAT_EQ(idle.x, 5.0f) << "idle: the vector is untouched";
    EXPECT_EQ(Heard(0.05), 0.0);

    melee->StartThrow();
    std::vector<int> phases;
    std::vector<float> kept;  // what is left of a unit vector after each call
    for (int call = 1; call <= 18; ++call) {
        NVec3 v(1.0f, 0.0f, 0.0f);
        melee->UpdateThrow(v, dt);
        phases.push_back(melee->ThrowPhase);
        kept.push_back(v.x);
        if (call == 2) EXPECT_EQ(Heard(0.01), 0.0) << "nothing before the swing";
        if (call == 3) EXPECT_NEAR(Heard(0.05), kLevel * 0.45, 2.0) << "the swing starts with the sound at 0.45";
        if (call == 5) melee->StartThrow();  // during a throw: nothing changes
    }
    std::vector<int> const expected = {1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 0, 0};
    EXPECT_EQ(phases, expected);
    EXPECT_NEAR(kept[0], 1.0f - 1.0f / 3.0f, 1e-5f) << "the wind-up pulls by its share of the phase";
    // From the call that starts the swing to the one that starts the recovery the vector is held at zero.
    for (int call = 3; call <= 11; ++call) EXPECT_EQ(kept[static_cast<size_t>(call - 1)], 0.0f) << "call " << call;
    EXPECT_NEAR(kept[11], 1.0f / 6.0f, 1e-5f) << "the recovery lets go again";
    EXPECT_EQ(kept[16], 1.0f) << "the call that ends the throw leaves the vector";
    melee->StartThrow();
    EXPECT_EQ(melee->ThrowPhase, NMeleeComponent::kWindUp) << "an idle component starts a new throw";
    float swing = 9.0f, progress = 9.0f, reach = 9.0f;
    melee->GetThrowPose(swing, progress, reach);
    EXPECT_FLOAT_EQ(swing, 0.0f);
    EXPECT_FLOAT_EQ(reach, 0.0f);
}

TEST_F(MeleeThrow, TheArcReachesThreeStraightAheadMidSwingAndOnePointZeroFiveAtFiftyFourDegreesAtItsEnds) {
    NEntity* const fighter = Make("<Spatial/><Melee/>");
    NMeleeComponent* const melee = fighter->GetComponent<NMeleeComponent>();
    melee->StartThrow();
    melee->ThrowPhase = NMeleeComponent::kSwing;
    struct Case {
        float f;  // share of the swing
        float distance, degrees;
    } const cases[] = {{std::pow(0.5f, 4.0f / 3.0f), 3.0f, 0.0f}, {0.0f, 1.05f, -54.0f}, {1.0f, 1.05f, 54.0f}};
    for (Case const& c : cases) {
        melee->PhaseElapsed[NMeleeComponent::kSwing] = c.f * NMeleeComponent::kSwingTime;
        NVec3 const p = melee->GetHitPointOffset();
        EXPECT_NEAR(p.Length(), c.distance, 1e-4f) << c.f;
        // y grows downward: the swing comes down from above the facing (-y) to below it.
        EXPECT_NEAR(std::atan2(p.y, p.x) * 180.0f / kPi, c.degrees, 1e-2f) << c.f;
        float swing = 0.0f, progress = 0.0f, reach = 0.0f;
        melee->GetThrowPose(swing, progress, reach);
        EXPECT_NEAR(swing, 2.0f * c.f - 1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(reach, 1.0f);
    }
    // The arc turns with the fighter: facing -X, the middle of the swing lies 3 units to the left.
    fighter->GetComponent<NSpatialComponent>()->Game_Curr.Rotation = NQuaternion(NVec3(0.0f, 1.0f, 0.0f), kPi);
    melee->PhaseElapsed[NMeleeComponent::kSwing] = cases[0].f * NMeleeComponent::kSwingTime;
    NVec3 const turned = melee->GetHitPointOffset();
    EXPECT_NEAR(turned.x, -3.0f, 1e-4f);
    EXPECT_NEAR(turned.y, 0.0f, 1e-4f);
}

TEST_F(MeleeThrow, TheHitVolumeIsDrawnAtTheArcDuringTheSwingOnlyAndAnswersItsMatrix) {
    NEntity* const fighter = Make("<Spatial><Position><Vector X=\"10\" Y=\"20\"/></Position></Spatial><Melee/>");
    NSpatialComponent* const spatial = fighter->GetComponent<NSpatialComponent>();
    spatial->ResetInterpolation();
    NMeleeComponent* const melee = fighter->GetComponent<NMeleeComponent>();
    melee->StartThrow();
    // Outside the swing the volume shrinks to a point: every corner of the mesh lands in the same place.
    NMatrix const windUp = melee->GetHitVolumeMatrix().GetTranspose();
    NVec3 const a = windUp * NVec3(1.0f, 1.0f, 1.0f), b = windUp * NVec3(-1.0f, -1.0f, -1.0f);
    EXPECT_NEAR((a - b).Length(), 0.0f, 1e-5f);
    // Mid-swing the mesh's origin sits (1, 0, 0) scaled to 2 and moved 1 on: 3 ahead, where the arc reaches.
    melee->ThrowPhase = NMeleeComponent::kSwing;
    melee->PhaseElapsed[NMeleeComponent::kSwing] = std::pow(0.5f, 4.0f / 3.0f) * NMeleeComponent::kSwingTime;
    NVec3 const centre = melee->GetHitVolumeMatrix().GetTranspose() * NVec3(0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(centre.x, 13.0f, 1e-4f);
    EXPECT_NEAR(centre.y, 20.0f, 1e-4f);
    // Without a camera component the matrix itself is the answer.
    CapturingMapping wvp("wvpMat");
    CapturingMapping other("Tint");
    EXPECT_TRUE(melee->InformShaderParam(&wvp, NHashedString("Scene"), nullptr));
    EXPECT_TRUE(wvp.captured == melee->GetHitVolumeMatrix());
    EXPECT_FALSE(melee->InformShaderParam(&other, NHashedString("Scene"), nullptr)) << "no parent: nobody answers the rest";
}

// Actors of the physics harness on one floor: a swing from the left one strikes the one in reach (through
// the sphere it is struck by: a box offers nothing to a swept sphere) and not the one further off, and
// meets a shield raised toward it.
class MeleeSimulation : public PhysicsHarness::Simulation {
protected:
    void SetUp() override {
        Simulation::SetUp();
        Room({"..............................", "..............................", "..............................",
              "##############################"});
    }
};

TEST_F(MeleeSimulation, ASwingStrikesTheActorInReachAndARaisedShieldFacingItBlocks) {
    PhysicsHarness::HarnessActor* const fighter = Spawn(40.0f, 10.0f);
    PhysicsHarness::HarnessActor* const target = Spawn(47.0f, 10.0f);  // its box's near side 3 units ahead
    PhysicsHarness::HarnessActor* const afar = Spawn(70.0f, 10.0f);
    ASSERT_TRUE(fighter && target && afar);
    NMeleeComponent* const melee = fighter->AddComponent<NMeleeComponent>();
    for (PhysicsHarness::HarnessActor* const struckActor : {target, afar}) {
        struckActor->AddComponent<NHealthComponent>();
        NCollisionSphere* const body = new NCollisionSphere(4.0f);
        body->SetController(struckActor->Spatial());
        body->respondList.functions.push(&NCollisionComponent::RespondAnswer);  // reports touches, blocks nothing
        struckActor->GetComponent<NCollisionComponent>()->SetPrimitive(body, NHashedString("Hurt"));
    }
    NShieldComponent* const shield = target->AddComponent<NShieldComponent>();
    struct Case {
        char const* what;
        bool raised;
        float turn;  // the target's rotation about Y
        bool blocked;
    } const cases[] = {{"no shield raised", false, 0.0f, false}, {"raised, facing away", true, 0.0f, false}, {"raised, facing the fighter", true, kPi, true}};
    for (Case const& c : cases) {
        shield->SetActive(c.raised);
        target->Spatial()->Game_Curr.Rotation = NQuaternion(NVec3(0.0f, 1.0f, 0.0f), c.turn);
        melee->StartThrow();
        int hits = 0;
        bool blocked = false;
        NHandle struck;
        for (int step = 0; step < 20; ++step) {
            Step(PhysicsHarness::Move(0.0f));
            NVec3 unused;
            melee->UpdateThrow(unused, PhysicsHarness::kStep);
            if (melee->UpdateHitVolume()) {
                ++hits;
                struck = melee->LastHitEntity;
                blocked = melee->bLastHitBlocked;
            }
        }
        EXPECT_GT(hits, 0) << c.what;
        EXPECT_EQ(struck, target->GetHandle()) << c.what;
        EXPECT_EQ(blocked, c.blocked) << c.what;
        EXPECT_EQ(melee->ThrowPhase, NMeleeComponent::kIdle);
    }
}

}  // namespace
