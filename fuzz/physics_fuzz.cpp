// Motion built from arbitrary input: the text before a line "----" is an entity definition (XML form)
// with its spatial, collision and physics blocks, the text after it the saved package of the entity's
// GUID. The entity is built, restored, and stepped through a small room with every kind of response,
// input and step length a driver could pass, then saved and built again from its own save. Constants,
// counts and saved values read from either part must be checked: no crash, no endless loop, no
// unbounded allocation, no NaN taken in as a position.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzEngine.h"
#include "FuzzEntityInput.h"
#include "NCollisionBox.h"
#include "NCollisionComponent.h"
#include "NCollisionInterfaceController.h"
#include "NCollisionSpace.h"
#include "NDefMgr.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NPhysicsComponent.h"
#include "NSerialResource.h"
#include "NSpatialComponent.h"

namespace {

constexpr unsigned int kFuzzGUID = 0x78;
float const kSteps[] = {1.0f / 60.0f, 0.0f, -1.0f, 1e30f, 3.5f};

class Fixed : public NCollisionInterfaceController {
public:
    NVec3 position;
    explicit Fixed(NVec3 const& p) : position(p) {}
    NVec3 GetPosition() override { return position; }
    NQuaternion GetRotation() override { return NQuaternion(); }
    NVec3 GetScale() override { return NVec3(1, 1, 1); }
    NRTTIBase* GetCollisionOwner() override { return nullptr; }
    void AdjustContact(NCollisionResult&) override {}
    void AdjustResponseScalars(float*, float*, bool) override {}
};

bool Yes(NCollisionInterface*, NCollisionInterface*) { return true; }

void Exercise(NEntity* entity) {
    NPhysicsComponent* const physics = entity->GetComponent<NPhysicsComponent>();
    NSpatialComponent* const spatial = entity->GetComponent<NSpatialComponent>();
    NCollisionComponent* const collision = entity->GetComponent<NCollisionComponent>();
    if (collision != nullptr) {
        collision->EnableCollision(true);
        collision->SetPrimaryPrimitive(NHashedString("B"));
        collision->Tick(kTickGroupFixedStep, 0.0f);
    }
    if (physics == nullptr) {
        if (spatial != nullptr) spatial->Integrate(1.0f / 60.0f);
        return;
    }
    NVec3 const inputs[] = {NVec3(1, 0, 0), NVec3(-1, 0, 0), NVec3(0, 0, 0), NVec3(1e30f, -1e30f, 0)};
    int step = 0;
    for (float dt : kSteps) {
        for (NVec3 input : inputs) {
            bool const jump = (step++ % 3) == 0;
            physics->ApplyWallGrip(input.x, dt);
            physics->SetJumpHeld(jump);
            physics->UpdateBounceResponse();
            physics->ApplyMovementInput(input, step % 5 == 0, step % 7 == 0, jump, false, dt);
            physics->ProcessJump(input, jump, false);
            physics->ApplyWallJumpForce(dt);
            physics->IntegrateSpatial(dt);
            physics->ApplyTerminalVelocity();
            physics->UpdateTimers(dt);
        }
    }
    physics->GetAirFrame(8);
    physics->SetInertiaTaps(3, 1.0f, 9.0f);
    physics->SnapToGround(4.0f, 12.0f);
    physics->ResetMotion(true);
    if (spatial != nullptr) {
        spatial->PostTick(kTickGroupGameFrame, 0.0f);
        spatial->GetPixelSnappedWorldMatrix(true, NVec2(0.5f, -3.25f));
        spatial->SnapToWholePixels();
    }
}

// A floor, a wall and a one-way ledge of the space's own boxes: the same for every input, so made once
// (they only answer where they are; nothing an input does changes them).
struct Room {
    Fixed floorAt{NVec3(0, 40, 0)};
    Fixed wallAt{NVec3(40, 0, 0)};
    NCollisionBox floor{NVec3(200, 8, 1), NVec3()};
    NCollisionBox wall{NVec3(8, 200, 1), NVec3()};
    Room() {
        floor.SetController(&floorAt);
        wall.SetController(&wallAt);
        floor.blockList.functions.push(&Yes);
        wall.blockList.functions.push(&Yes);
    }
};

// Where the entity ended, told to the corpus replay.
void MixOutcome(NEntity* entity) {
    if (NSpatialComponent* const spatial = entity->GetComponent<NSpatialComponent>()) FuzzEngine::Mix(spatial->Game_Curr);
    if (NPhysicsComponent* const physics = entity->GetComponent<NPhysicsComponent>()) FuzzEngine::Mix(physics->bGrounded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    FuzzEngine::SetUp();
    static Room const* const room = new Room();  // kept for the process, as the registry is
    (void)room;
    FuzzEngine::BeginDigest();
    WorldUpVector = NVec3(0.0f, -1.0f, 0.0f);
    FuzzEntityInput const input(data, size);
    input.BuildSaveAndRebuild("fuzz_physics.ndd", kFuzzGUID, [](NEntity* entity) {
        Exercise(entity);
        MixOutcome(entity);
    });
    FuzzEngine::EndInput();
    WorldUpVector = NVec3(0.0f, 0.0f, 1.0f);
    return 0;
}
