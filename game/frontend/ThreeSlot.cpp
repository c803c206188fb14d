// The save-slot screen's life cycle: building its entities, reading the slots, input, choosing a slot,
// selecting a slot's save and rebuilding the preview character.

#include "ThreeSlot.h"

namespace {

char const* const kCharacterFiles[ThreeSlot::kCharacterCount] = {
    "QK_Pellin (Playable).ndd", "QK_Starling (Playable).ndd", "QK_Grackle (Playable).ndd",
    "QK_Thrush (Playable).ndd", "QK_Wayfarer (Playable).ndd",
};

}  // namespace

ThreeSlot::ThreeSlot()
    : viewEntity(nullptr), selectedSlot(0), selectedCharacter(0), chosen(false), confirmingDelete(false), vanilla(false),
      fadeInStart(kFadeInStart), fadeInEnd(kFadeInEnd), fadeOutStart(-1.0f), fadeOutEnd(-1.0f) {
    for (NEntity*& e : slotEntities) e = nullptr;
    for (int i = 0; i < kCharacterCount; ++i) characterDefinitions[i] = NHashedString(kCharacterFiles[i]);
    groupMask = kGroupGameFrame;
    elapsedTime = 0.0f;
    timeLimit = -1.0f;
}

ThreeSlot::~ThreeSlot() = default;

void ThreeSlot::Init() { NTimedSubroutine::Init(); }

void ThreeSlot::Deinit(bool aborted) {
    (void)aborted;
    NTimedSubroutine::Deinit(aborted);
}

bool ThreeSlot::Update(float time, float dt) { return NTimedSubroutine::Update(time, dt); }
