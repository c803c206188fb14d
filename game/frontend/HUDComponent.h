#pragma once
// The in-game status strip above the room view of the entity it sits on (the player): health as hearts
// with shields after them, the coin, key, ammunition and bomb counters against their limits, the glyph of
// the weapon in the "Secondary" slot, and the name and health bar of the current combat target. Each frame
// it queues its texts, with inline HUD glyphs, on the game's in-game font. It draws nothing while any
// reason to hide it is held: a staged sequence ("StagingSuppression"), the "sethudvis" action
// ("ActionSuppression"), the three-slot screen's slot views ("ThreeSlotView"), an open or opening menu
// ("MenuSuppression", taken and dropped by the HUD itself each frame). The reasons are not saved.
// Main thread only.

#include "NColor.h"
#include "NSerialComponent.h"
#include "NString.h"
#include "NTickableBase.h"
#include "NUtilSet.h"
#include "NUtilVector.h"

class NDataComponent;
class NEntity;
class NFont;

class HUDComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(HUDComponent, NSerialComponent)
public:
    static constexpr int kBarSegments = 9;  // glyphs "bar_0" (empty) to "bar_8" (full)
    static constexpr float kMostHealthShown = 32.0f;  // two points a heart, sixteen hearts in two rows
    static constexpr int kNoDataCoinsCap = 9999;
    static constexpr int kNoDataOtherCap = 99;

    // One queued text of a frame: where, in which colour; the text holds parsed inline images.
    struct DrawnString {
        NString text;
        float x = 0.0f, y = 0.0f;
        NColor32 color;
    };

    static NColor32 TextColor() { return NColor32(248, 248, 248, 255); }
    static NColor32 GlyphColor() { return NColor32(255, 255, 255, 255); }
    static NColor32 EmptyColor() { return NColor32(124, 124, 124, 255); }
    static NColor32 FullColor() { return NColor32(184, 248, 184, 255); }

    NUtilSet<NHashedString> suppressions;  // reasons for hiding the HUD; it draws only while empty
    NString heartFull, heartHalf, heartEmpty, shieldFull, shieldHalf;
    NString barSegments[kBarSegments];
    NString barLeft, barRight;

    explicit HUDComponent(EEnforcement enforcement = kEnforce);
    ~HUDComponent() override;

    static NHashedString StagingSuppression();  // "StagingSuppression"
    static NHashedString ActionSuppression();   // "ActionSuppression"
    static NHashedString ThreeSlotView();       // "ThreeSlotView"
    static NHashedString MenuSuppression();     // "MenuSuppression"

    void AddSuppression(NHashedString reason);     // holding a reason twice is holding it once
    void RemoveSuppression(NHashedString reason);  // nothing when not held
    bool IsSuppressed() const { return suppressions.count > 0; }
    // The entity's HUD takes (suppressed true) or drops the reason; false when the entity has no HUD.
    static bool SetSuppression(NEntity* entity, NHashedString reason, bool suppressed);

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // events, then the glyph strings
    NHashedString GetSerialDataTag() override;                              // "HUD"
    void WriteSerialData(NDefFileNode&) override {}                         // nothing is saved

    void Tick(uint8_t, float) override {}
    // Per frame: takes or drops the menu reason as the menu manager holds a menu or not, then draws while
    // no reason is held.
    void PostTick(uint8_t group, float step) override;

    // This frame's texts in drawing order, as the draw queues them (empty while suppressed, and without
    // the owner's health or combat component).
    // With a font, a target's title too wide for the run over its bar is broken at its spaces into lines
    // that stand one above the other, the last on the title's row; without one it is one line.
    void CollectStrings(NUtilVector<DrawnString>& out, NFont* font = nullptr);
    // The coin, key, ammunition and bomb counters of a data component (null: no data) at the strip's
    // places moved by (dx, dy), each glyph followed by its count: the save-slot preview shows a new game's
    // counters in the same shape.
    static void CollectCounters(NDataComponent* data, float dx, float dy, NUtilVector<DrawnString>& out);
    void Draw(NFont* font);  // queues CollectStrings' texts; nothing without a font

private:
    void BuildGlyphStrings();
    void CollectHealth(NUtilVector<DrawnString>& out, float health, float maxHealth, float shield) const;
    void CollectSecondary(NUtilVector<DrawnString>& out);
    void CollectTarget(NUtilVector<DrawnString>& out, NHandle target, NFont* font) const;
};
