#pragma once
// The save-slot screen between the title and play. It shows the three save slots ("slot1" to "slot3")
// with what each holds, a live preview of one of five playable characters beside the selected slot with
// that character's starting stats at the top, and prompts at the bottom. The player moves between slots,
// switches character, deletes a slot's save (after a question), switches the slot's legacy setting, and
// starts play in the selected slot: the screen then fades out and, as it ends, sets up the session,
// writes the slot's new persistent save and hands over to the level title card.
//
// It is a timed subroutine, not a menu: it runs in the per-frame group, draws with the in-game font and
// reads named controls itself. It has no back action; a stop from outside (the game returning to the
// title) ends it without saving and leaves the scratch profile "etc" current. When the chosen start cannot
// be played (the game's data for it is damaged or missing) nothing is saved: the screen opens again on the
// same slot and character and says that play cannot start until the next key.
//
// Split by concern: ThreeSlot.cpp (life cycle, input, slot selection and the preview character),
// ThreeSlotSaves.cpp (new game, legacy switch, deletion), ThreeSlotRows.cpp (the slot rows),
// ThreeSlotPanel.cpp (the preview panel and the prompt lines).

#include "NCachedControlString.h"
#include "NColor.h"
#include "NHashedString.h"
#include "NString.h"
#include "NTimedSubroutine.h"
#include "NVec2.h"
#include "SaveSlotSummary.h"

class NEntity;
class NFont;

class ThreeSlot : public NTimedSubroutine {
public:
    static constexpr int kSlotCount = 3;
    static constexpr int kCharacterCount = 5;
    static constexpr char const* kSubroutineName = "Three Slot";
    static constexpr char const* kSlotDefinition = "ThreeSlot.ndd";
    static constexpr char const* kCameraMixinDefinition = "AdaptableCameraMixin.ndd";
    static constexpr char const* kSessionEventDefinition = "SessionEvent.ndd";
    static constexpr char const* kScratchProfile = "etc";
    static constexpr char const* kPickTune = "threeslotwhish.nm2";
    static constexpr char const* kPickTuneName = "ThreeSlotAudio";
    static constexpr char const* kDefaultSave = "defaultsave";  // every slot's one saved game
    static constexpr char const* kPersistentMetadataSet = "set_persistent_metadata";
    static constexpr unsigned int kPersistentGUID = 0x80000007u;  // the session-event entity's package
    static constexpr unsigned int kPreviewGUID = 0x80000008u;     // a stale preview package from an older run
    static constexpr unsigned int kNoGUID = 0xFFFFFFFFu;
    // Input waits for the fade-in; a choice holds the picture before fading it out.
    static constexpr float kFadeInStart = 0.1f;
    static constexpr float kFadeInEnd = 0.75f;
    static constexpr float kFadeOutDelay = 0.8f;
    static constexpr float kFadeOutLength = 0.65f;

    // The prompts, in the order their control texts refresh.
    enum EPrompt { kPromptSelect, kPromptDelete, kPromptAccept, kPromptCancel, kPromptLegacyOff, kPromptLegacyOn, kPromptCount };

    NEntity* slotEntities[kSlotCount];  // slot decorations from "ThreeSlot.ndd"; null when destroyed or not built
    NEntity* viewEntity;                // the preview character; null when none
    NHashedString characterDefinitions[kCharacterCount];
    SaveSlotSummary slotSummaries[kSlotCount];  // empty (bValid false) for a slot without a usable save
    int selectedSlot;       // 0 to 2
    int selectedCharacter;  // 0 to 4
    bool chosen;            // a slot was chosen and the screen is fading out
    bool confirmingDelete;  // the delete question shows
    bool confirmingOverwrite;  // the question before play starts over a save too old to continue shows
    bool overwriteOutdated;    // the player agreed to start over the selected slot's outdated save
    bool vanilla;           // the selected slot's legacy setting is off
    bool startRefused;      // the last start could not be played: the screen says so until the next key
    // Each slot's save file when one is there that cannot be read (the slot shows NEW GAME); the player
    // is told once the screen has faded in.
    NString unreadableSaves[kSlotCount];
    bool unreadableTold;
    int reopenSlot;         // the slot and character Init selects (a screen opened again after a refused start)
    int reopenCharacter;
    float fadeInStart;
    float fadeInEnd;
    float fadeOutStart;     // -1 while no slot is chosen
    float fadeOutEnd;
    NString heartFull, heartHalf, heartEmpty, shieldFull, shieldHalf;  // inline images, made at Init
    NCachedControlString controlTexts[kPromptCount];
    NString promptTexts[kPromptCount];
    NFont* drawFont;  // the font the screen draws with; null: the game's in-game font

    ThreeSlot();
    ~ThreeSlot() override;

    void Init() override;
    void Deinit(bool aborted) override;
    bool Update(float time, float dt) override;  // false once the chosen slot's fade-out is over

    void SelectSlot();   // the selected slot's profile current, its save loaded (or the store reset), the preview rebuilt
    void RebuildView();  // replaces the preview character with the selected one
    void DrawSlot(int slot, NVec2 origin);  // one slot row (ThreeSlotRows.cpp)
    void DrawPanel();    // the preview character's name and starting stats (ThreeSlotPanel.cpp)
    void DrawPrompts();  // the prompt lines (ThreeSlotPanel.cpp)
    // Whether the pause menu stands over the screen (the pages opened from it and its question above it).
    static bool IsCovered();
    void ShowEntities(bool show);  // the preview character shown or hidden (the slots' entities only mark places; they draw nothing)
    void ToggleLegacy(); // the selected slot's legacy switch inverted and written (ThreeSlotSaves.cpp)
    void DeleteSlot();   // the selected slot's saves deleted (ThreeSlotSaves.cpp)
    // Play begins in the selected slot (ThreeSlotSaves.cpp); false (nothing written, the session abandoned)
    // when the session built for it cannot be played.
    bool StartNewGame();

    static NHashedString SlotProfile(int slot);  // "slot1", "slot2" or "slot3"; slots outside 0..2 clamp
    bool SlotHasData(int slot) const;            // its summary is valid

    // Row and prompt helpers, free of the screen's state so they can be checked alone.
    // The image of heart i (0, 2, 4 ...) of a health bar holding health points: 0 full, 1 half, 2 empty.
    static int HeartState(float health, int i);
    // The position of heart or shield k (0, 2, 4 ...) of a bar whose first row is at (x0, y0).
    static NVec2 HeartPosition(float x0, float y0, int k);
    // The play time as hours, minutes and seconds, each through its own one-integer format from the
    // string table; a format that is not exactly one integer conversion is shown as its text.
    static NString FormatPlayTime(float seconds, NString const& hoursFormat, NString const& minutesFormat, NString const& secondsFormat);
    // "%s" in the prompt text replaced by the control's display text.
    static NString BuildPrompt(NString const& text, NString const& control);

private:
    NFont* Font() const;
    void ReadInput();
    void ReadSlotSummaries();
    void ChooseSlot();
    void DestroyEntities();
    void DestroyView();  // the preview goes, leaving the store as it was
    void QueueText(NFont* font, NString const& text, float x, float y, NColor32 color);
    void QueueRightAligned(NFont* font, NString const& text, float y, NColor32 color);
    void WritePersistentSave(char const* label);
};
