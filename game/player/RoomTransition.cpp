/*
 * Moves two cameras and the player along paths fixed when a room scroll begins. The constructor
 * works out the end points and phase times; after that ApplyProgress only interpolates between
 * them for a given time. Update feeds it the elapsed time, and Deinit the full time before telling
 * the game that the scroll has ended. A Transition must be built after the player is placed in the
 * new room's coordinates and TransitionComponent holds the old position.
 */
#include "RoomTransition.h"

#include <algorithm>
#include <cmath>

#include "Cam2DComponent.h"
#include "NCamera.h"
#include "NCollisionBox.h"
#include "NCollisionComponent.h"
#include "NCollisionSpace.h"
#include "NConfigFile.h"
#include "NLogicCore.h"
#include "NSpatialComponent.h"
#include "PlayerBase.h"
#include "PlayerWorld.h"

namespace {

constexpr float kTransitionRoomWidth = 256.0f;
constexpr float kTransitionRoomHeight = 208.0f;

PlayerBase* ThePlayer() {
    NLogicCore::GameHooks const& hooks = NLogicCore::GetGameHooks();
    return hooks.getPlayerEntity != nullptr ? Cast<PlayerBase>(hooks.getPlayerEntity().GetObject()) : nullptr;
}

NCamera* MainCamera() {
    PlayerGameLinks const& links = GetPlayerGameLinks();
    return links.getMainCamera != nullptr ? links.getMainCamera() : nullptr;
}
NCamera* SecondCamera() {
    PlayerGameLinks const& links = GetPlayerGameLinks();
    return links.getSecondCamera != nullptr ? links.getSecondCamera() : nullptr;
}

// The setting held to its range here too: the console sets it unchecked, and one huge value would hold play
// in the scroll for good.
float TransitionSpeed() {
    NConfigFile* const config = NConfigFile::GetInstance();
    static NHashedString const name("TransitionSpeed");
    float const v = config->IsVariableRegistered(NHashedString(), name) ? config->GetFloat(NHashedString(), name) : 1.0f;
    // NaN would pass through the clamp, since its comparisons are false. Otherwise -2 becomes 0
    // and 10 becomes 4.
    if (std::isnan(v)) return 1.0f;
    return std::min(std::max(v, 0.0f), Transition::kMaxSpeed);
}

}  // namespace

Transition::Transition(int kind, int32_t stepX, int32_t stepY, NVec3 roomShift) : Kind(kind) {
    float const sx = static_cast<float>(stepX), sy = static_cast<float>(stepY);
    PlayerBase* const player = ThePlayer();
    Cam2DComponent* const camera = player != nullptr ? player->GetComponent<Cam2DComponent>() : nullptr;
    NVec3 b;
    if (camera != nullptr) {
        SecondStart = camera->ComputeTransitionTarget(NVec2(roomShift.x, roomShift.y), stepX != 0, stepY != 0);
        bool still = false;
        b = camera->ComputeTarget(false, still);
    }
    NVec3 ca, cb;
    if (player != nullptr) {
        // The second camera is corrected from the saved position in the old room, the main camera
        // from the current one; kind 0 gets zero corrections.
        ca = player->GetRoomCameraCorrection(SecondStart, true, kind != 0);
        cb = player->GetRoomCameraCorrection(b, false, kind != 0);
    }
    // A sideways step compares only the heights of the two views, a vertical step only their x.
    // When they agree to within 0.1 pixel, both corrections are dropped and no catch-up is needed.
    float const ox = stepY == 0 ? 0.0f : SecondStart.x + roomShift.x - b.x;
    float const oy = stepX == 0 ? 0.0f : SecondStart.y + roomShift.y - b.y;
    if (ox * ox + oy * oy < 0.01f) ca = cb = NVec3();
    NVec3 const room(kTransitionRoomWidth * sx, kTransitionRoomHeight * sy, 0.0f);
    SecondAligned = SecondStart;
    if (stepY == 0) SecondAligned.y += ca.y;
    if (stepX == 0) SecondAligned.x += ca.x;
    SecondEnd = SecondAligned + room;
    MainEnd = b;
    if (stepY == 0) MainEnd.y += cb.y;
    if (stepX == 0) MainEnd.x += cb.x;
    // Worked back from the end, so both cameras travel by the same amounts: ca across the step in
    // the catch-up, then room.
    MainMid = MainEnd - room;
    MainStart = MainMid;
    if (stepY == 0) MainStart.y -= ca.y;
    if (stepX == 0) MainStart.x -= ca.x;
    // One room sideways at speed 1 with 10 pixels to line up takes 0.02 s of catch-up and 0.512 s
    // of scroll. Other kinds keep both phase times at 0, so ApplyProgress goes straight to the end
    // points.
    if (kind == 1) {
        float const v = TransitionSpeed();
        float const f = v * kSecondsPerPixel;
        CatchUpTime = (std::fabs(SecondAligned.x - SecondStart.x) + std::fabs(SecondAligned.y - SecondStart.y)) * f;
        ScrollTime = (std::fabs(room.x) + std::fabs(room.y)) * f;
        timeLimit = CatchUpTime + ScrollTime;
    } else if (kind == 0) {
        timeLimit = 0.0f;
    }
    NSpatialComponent* const spatial = player != nullptr ? player->GetComponent<NSpatialComponent>() : nullptr;
    if (spatial != nullptr) PlayerStart = spatial->Game_Curr.Position;
    float e = 0.0f;
    NCollisionComponent* const collision = player != nullptr ? player->GetComponent<NCollisionComponent>() : nullptr;
    if (NCollisionBox const* const box = collision != nullptr ? Cast<NCollisionBox>(collision->GetPrimaryPrimitive()) : nullptr) {
        e = box->halfExtents.x + NCollisionSpace::kMargin;  // the horizontal half-width for vertical steps too
    }
    // Entering sideways at the edge, the player ends with the whole body inside by the margin;
    // without a box he stays put.
    PlayerEnd = PlayerStart + NVec3(sx * e, sy * e, 0.0f);
}

Transition::~Transition() = default;

bool Transition::Update(float time, float dt) {
    bool const running = NTimedSubroutine::Update(time, dt);
    ApplyProgress(elapsedTime);
    return running;
}

void Transition::Deinit(bool stopped) {
    NTimedSubroutine::Deinit(stopped);
    // Done on an early stop too, so the cameras and the player still land on their end points.
    ApplyProgress(timeLimit);
    PlayerGameLinks const& links = GetPlayerGameLinks();
    if (links.endRoomScroll != nullptr) links.endRoomScroll();
}

void Transition::ApplyProgress(float t) {
    NCamera* const second = SecondCamera();
    NCamera* const main = MainCamera();
    if (t < CatchUpTime) {
        float const u = CatchUpTime > 0.0f ? std::min(std::max(t / CatchUpTime, 0.0f), 1.0f) : 1.0f;
        if (second != nullptr) second->SetPosition(SecondStart + (SecondAligned - SecondStart) * u);
        if (main != nullptr) main->SetPosition(MainStart + (MainMid - MainStart) * u);
        return;
    }
    // With 0.02 s of catch-up and 0.512 s of scroll, t = 0.276 gives 0.5. A zero scroll time
    // counts as finished, which also avoids dividing by zero.
    float const u = ScrollTime > 0.0f ? std::min(std::max((t - CatchUpTime) / ScrollTime, 0.0f), 1.0f) : 1.0f;
    if (second != nullptr) second->SetPosition(SecondAligned + (SecondEnd - SecondAligned) * u);
    if (main != nullptr) main->SetPosition(MainMid + (MainEnd - MainMid) * u);
    PlayerBase* const player = ThePlayer();
    NSpatialComponent* const spatial = player != nullptr ? player->GetComponent<NSpatialComponent>() : nullptr;
    if (spatial != nullptr) {
        spatial->Game_Curr.Position = PlayerStart + (PlayerEnd - PlayerStart) * u;
        spatial->ResetInterpolation();
    }
}
