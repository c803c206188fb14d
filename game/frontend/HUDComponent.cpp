#include "HUDComponent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "CombatComponent.h"
#include "EquipmentComponent.h"
#include "GenericData.h"
#include "NBaseGame.h"
#include "NDataComponent.h"
#include "NEntity.h"
#include "NFont.h"
#include "NHealthComponent.h"
#include "NMenuMgr.h"
#include "TitleComponent.h"

namespace {

constexpr float kHeartRowY = 24.0f;   // the lower row; the second row of hearts stands 8 above it
constexpr float kUpperRowY = 16.0f;
constexpr float kSymbolWidth = 8.0f;  // every glyph and digit of the in-game font is one 8-pixel cell
constexpr int kBarUnits = 64;         // eight segments of eight units each
constexpr float kTargetX = 184.0f;    // the target's title and bar start here
constexpr float kTitleWidth = 256.0f - kTargetX;  // a title reaches at most to the screen's right edge
constexpr int kMostTitleLines = 3;    // the title's row and the two rows of the strip above it

NString Glyph(char const* name) {
    char literal[64];
    std::snprintf(literal, sizeof literal, "<img>hud:%s<img>", name);
    return NString(literal).ParseInlineImages();
}

// A value the HUD can count with: a health that is not a number counts as none.
float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

void Push(NUtilVector<HUDComponent::DrawnString>& out, NString const& text, float x, float y, NColor32 color) {
    HUDComponent::DrawnString drawn;
    drawn.text = text;
    drawn.x = x;
    drawn.y = y;
    drawn.color = color;
    out.push(drawn);
}

// The text broken at its spaces into lines no wider than width in the font, at most kMostTitleLines (the
// last keeps the rest); one line without a font.
NUtilVector<NString> WrapTitle(NFont* font, NString const& text, float width) {
    NUtilVector<NString> lines;
    if (font == nullptr || text.text == nullptr || text.length <= 0) {
        lines.push(text);
        return lines;
    }
    std::string laid(text.text, static_cast<size_t>(text.length));
    float w = 0.0f, h = 0.0f;
    // No height limit: the laid-out text keeps every word, with line feeds where it wraps.
    font->LayoutString(&laid[0], static_cast<int>(laid.size()), &w, &h, true, 1.0f, 1.0f, width, 1.0e6f, 1.0f);
    size_t start = 0;
    while (start <= laid.size()) {
        size_t end = laid.find('\n', start);
        if (end == std::string::npos || static_cast<int>(lines.count) + 1 == kMostTitleLines) end = laid.size();
        std::string line = laid.substr(start, end - start);
        for (char& c : line) c = c == '\n' ? ' ' : c;
        lines.push(NString(line.c_str()));
        start = end + 1;
    }
    return lines;
}

int IntDatum(NDataComponent* data, NHashedString name, int fallback) {
    GenericData value;
    return data != nullptr && data->GetDatum(name, value) ? value.GetInt() : fallback;
}

}  // namespace

HUDComponent::HUDComponent(EEnforcement enforcement) : NSerialComponent(enforcement) { BuildGlyphStrings(); }

HUDComponent::~HUDComponent() { suppressions.clear(); }

NHashedString HUDComponent::StagingSuppression() {
    static NHashedString const name("StagingSuppression");
    return name;
}

NHashedString HUDComponent::ActionSuppression() {
    static NHashedString const name("ActionSuppression");
    return name;
}

NHashedString HUDComponent::ThreeSlotView() {
    static NHashedString const name("ThreeSlotView");
    return name;
}

NHashedString HUDComponent::MenuSuppression() {
    static NHashedString const name("MenuSuppression");
    return name;
}

void HUDComponent::AddSuppression(NHashedString reason) { suppressions.insert(reason); }

void HUDComponent::RemoveSuppression(NHashedString reason) { suppressions.remove(reason); }

bool HUDComponent::SetSuppression(NEntity* entity, NHashedString reason, bool suppressed) {
    HUDComponent* const hud = entity != nullptr ? entity->GetComponent<HUDComponent>() : nullptr;
    if (hud == nullptr) return false;
    if (suppressed) hud->AddSuppression(reason);
    else hud->RemoveSuppression(reason);
    return true;
}

NHashedString HUDComponent::GetSerialDataTag() {
    static NHashedString const tag("HUD");
    return tag;
}

void HUDComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    BuildGlyphStrings();
}

void HUDComponent::BuildGlyphStrings() {
    heartFull = Glyph("heart_full");
    heartHalf = Glyph("heart_half");
    heartEmpty = Glyph("heart_empty");
    shieldFull = Glyph("shield_full");
    shieldHalf = Glyph("shield_half");
    for (int i = 0; i < kBarSegments; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "bar_%d", i);
        barSegments[i] = Glyph(name);
    }
    barLeft = Glyph("bar_left");
    barRight = Glyph("bar_right");
}

void HUDComponent::PostTick(uint8_t group, float) {
    if (group != kTickGroupGameFrame) return;
    // A menu covers play: the strip leaves with the frame a menu is asked for, not dimmed under it with
    // the room, and comes back with the frame the last one has gone.
    NMenuMgr const* const menus = NMenuMgr::PeekInstance();
    if (menus != nullptr && !menus->NoMenusOpen()) AddSuppression(MenuSuppression());
    else RemoveSuppression(MenuSuppression());
    if (IsSuppressed()) return;
    NBaseGame* const game = NBaseGame::GetInstance();
    Draw(game != nullptr ? game->GetDefaultInGameFont() : nullptr);
}

void HUDComponent::Draw(NFont* font) {
    if (font == nullptr) return;
    NUtilVector<DrawnString> strings;
    CollectStrings(strings, font);
    for (uint32_t i = 0; i < strings.count; ++i) {
        DrawnString const& s = strings[i];
        font->QueueString(s.text.text, s.text.length, s.color, s.color, false, s.x, s.y, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, false);
    }
}

void HUDComponent::CollectStrings(NUtilVector<DrawnString>& out, NFont* font) {
    if (IsSuppressed() || owner == nullptr) return;
    NHealthComponent* const health = NHealthComponent::ResolveWeakPoint(owner->GetComponent<NHealthComponent>());
    CombatComponent* const combat = owner->GetComponent<CombatComponent>();
    if (health == nullptr || combat == nullptr) return;
    CollectHealth(out, Finite(health->Health), Finite(health->MaxHealth), Finite(health->Shield));
    CollectCounters(owner->GetComponent<NDataComponent>(), 0.0f, 0.0f, out);
    CollectSecondary(out);
    CollectTarget(out, combat->GetTargetEnemy(), font);
}

void HUDComponent::CollectHealth(NUtilVector<DrawnString>& out, float health, float maxHealth, float shield) const {
    // Slot p of the 32 points: eight symbols a row from x = 8; points 16 to 31 go on the row above.
    auto const place = [](int p, float& x, float& y) {
        x = kSymbolWidth + kSymbolWidth * static_cast<float>((p / 2) % 8);
        y = kHeartRowY - kSymbolWidth * static_cast<float>(p / 16);
    };
    int const count = static_cast<int>(std::min(kMostHealthShown, maxHealth));
    float const w = std::min(std::min(kMostHealthShown, maxHealth), health);
    float x = 0.0f, y = 0.0f;
    for (int i = 0; i < count; i += 2) {
        place(i, x, y);
        float const point = static_cast<float>(i);
        NString const& heart = w > point + 1.0f ? heartFull : (w > point ? heartHalf : heartEmpty);
        Push(out, heart, x, y, TextColor());
    }
    int const shieldPoints = static_cast<int>(std::min(kMostHealthShown, shield));
    for (int j = 0; j < shieldPoints; j += 2) {
        int const p = count + j;
        if (p > 31) break;
        place(p, x, y);
        float const point = static_cast<float>(j);
        if (shield > point + 1.0f) Push(out, shieldFull, x, y, TextColor());
        else if (shield > point) Push(out, shieldHalf, x, y, TextColor());
    }
}

void HUDComponent::CollectCounters(NDataComponent* data, float dx, float dy, NUtilVector<DrawnString>& out) {
    static NHashedString const coinsCapName("CoinsCap"), keysCapName("KeysCap"), bombsCapName("BombsCap"), ammoCapName("AmmoCap"),
        coinsName("Coins"), keysName("Keys"), bombsName("Bombs"), ammoName("Ammo");
    int const coinsCap = IntDatum(data, coinsCapName, kNoDataCoinsCap);
    int const keysCap = IntDatum(data, keysCapName, kNoDataOtherCap);
    int const bombsCap = IntDatum(data, bombsCapName, kNoDataOtherCap);
    int const ammoCap = IntDatum(data, ammoCapName, kNoDataOtherCap);
    int const coins = IntDatum(data, coinsName, 0);
    int const keys = IntDatum(data, keysName, 0);
    int const bombs = IntDatum(data, bombsName, 0);
    int const ammo = IntDatum(data, ammoName, 0);

    // The coin count keeps its right end in place: fewer digits start further right.
    int shift = 0;
    char const* coinFormat = "%04d";
    if (data != nullptr && coinsCap <= 99) {
        shift = 2;
        coinFormat = "%02d";
    } else if (data != nullptr && coinsCap <= 999) {
        shift = 1;
        coinFormat = "%03d";
    }
    auto const counter = [&](char const* glyph, char const* format, int value, int cap, float glyphX, float y) {
        int const shown = std::max(0, std::min(value, cap));
        NColor32 color = TextColor();
        if (shown <= 0) color = EmptyColor();
        if (shown >= cap) color = FullColor();
        char digits[16];
        std::snprintf(digits, sizeof digits, format, shown);
        Push(out, Glyph(glyph), glyphX + dx, y + dy, GlyphColor());
        Push(out, NString(digits), glyphX + kSymbolWidth + dx, y + dy, color);
    };
    float const shiftX = kSymbolWidth * static_cast<float>(shift);
    counter("coin", coinFormat, coins, coinsCap, 80.0f + shiftX, kUpperRowY);
    counter("key", "%02d", keys, keysCap, 128.0f, kUpperRowY);
    counter("ammo", "%02d", ammo, ammoCap, 96.0f, kHeartRowY);
    counter("bomb", "%02d", bombs, bombsCap, 128.0f, kHeartRowY);
}

void HUDComponent::CollectSecondary(NUtilVector<DrawnString>& out) {
    EquipmentComponent* const equipment = owner->GetComponent<EquipmentComponent>();
    if (equipment == nullptr) return;
    static NHashedString const secondary("Secondary");
    EquipSlot const& slot = equipment->GetSlot(secondary);
    if (slot.Items.count == 0) return;
    NString const name = slot.Items[0].ToLower();
    Push(out, Glyph(name.text), 160.0f, kUpperRowY, TextColor());
}

void HUDComponent::CollectTarget(NUtilVector<DrawnString>& out, NHandle target, NFont* font) const {
    NEntity* const entity = Cast<NEntity>(target.GetObject());
    if (entity == nullptr) return;
    TitleComponent* const title = entity->GetComponent<TitleComponent>();
    NHealthComponent* const health = NHealthComponent::ResolveWeakPoint(entity->GetComponent<NHealthComponent>());
    if (title == nullptr || health == nullptr) return;
    float const value = Finite(health->Health);
    if (!(value > 0.0f) && health->MyHurtState == NHealthComponent::kNotHurt) return;
    // A target without a maximum health shows an empty bar: there is no share of nothing to fill.
    float const maxHealth = Finite(health->MaxHealth);
    int filled = 0;
    if (maxHealth > 0.0f) filled = static_cast<int>(std::min(1.0f, std::max(0.0f, value / maxHealth)) * static_cast<float>(kBarUnits));
    for (int k = 0; k < 8; ++k) {
        int const segment = std::max(0, std::min(filled - 8 * k, 8));
        Push(out, barSegments[segment], kTargetX + kSymbolWidth * static_cast<float>(k), kHeartRowY, TextColor());
    }
    Push(out, barLeft, 176.0f, kHeartRowY, TextColor());
    Push(out, barRight, 248.0f, kHeartRowY, TextColor());
    // The whole title: one too wide for the run from the bar's start to the screen's edge goes on in lines
    // above, rather than running off the screen.
    NUtilVector<NString> const lines = WrapTitle(font, title->GetTitleText(), kTitleWidth);
    for (uint32_t i = 0; i < lines.count; ++i) {
        float const y = kUpperRowY - kSymbolWidth * static_cast<float>(lines.count - 1 - i);
        Push(out, lines[i], kTargetX, y, TextColor());
    }
}
