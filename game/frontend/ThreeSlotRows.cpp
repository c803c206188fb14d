// One slot row of the save-slot screen: the slot's name, and for a slot with a save its hearts and
// shields, secondary item, new-game-plus level, play time and streak; the selected slot's side markers;
// the flashing of the slot the delete question is about. Everything is read from the slot's summary.

#include "ThreeSlot.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "NBaseGame.h"
#include "NDataFormat.h"
#include "NFont.h"
#include "NStringMgr.h"
#include "NLocMgr.h"

namespace {

NColor32 const kRowWhite(248, 248, 248, 255);
// The flashing row under the delete question walks these every 1/8 s: 0, 1, 2, 1.
NColor32 const kFlash[4] = {NColor32(252, 224, 168, 255), NColor32(252, 160, 68, 255), NColor32(228, 92, 16, 255), NColor32(252, 160, 68, 255)};
constexpr float kSymbol = 8.0f;          // every glyph and digit of the in-game font is one 8-pixel cell
constexpr float kRightMargin = 24.0f;    // right-aligned texts end this far from the picture's right edge
constexpr float kScreenWidth = 256.0f;
// Points 32 and above have no place in the two rows: a huge maximum from a save draws two full rows of
// hearts, not millions of glyphs over the other rows.
constexpr int kMostBarPoints = 32;

NString Text(char const* file, char const* section, NString const& key) {
    NLocMgr const* const loc = NLocMgr::PeekInstance();
    return loc != nullptr ? loc->GetString(NHashedString(file), NHashedString(section), NHashedString(key.text)) : NString();
}

// A count that can be used as one: not a number, or beyond the int range, counts as 0.
int WholeOrZero(float value) {
    if (!std::isfinite(value) || value >= static_cast<float>(INT_MAX) || value <= static_cast<float>(INT_MIN)) return 0;
    return static_cast<int>(value);
}

// The phase that advances every 1/8 s of running time.
int Phase(float t) {
    double const steps = std::floor(static_cast<double>(t) * 8.0);
    return std::isfinite(steps) && steps >= 0.0 && steps < 1e9 ? static_cast<int>(steps) : 0;
}

NString FillInteger(NString const& format, int value) {
    NString safe;
    if (!BuildDataFormat(format.text, format.length, "d", safe)) return FormatString("%d", value);
    return FormatString(safe.text, value);
}

}  // namespace

int ThreeSlot::HeartState(float health, int i) {
    float const point = static_cast<float>(i);
    if (health > point + 1.0f) return 0;
    if (health > point) return 1;
    return 2;
}

NVec2 ThreeSlot::HeartPosition(float x0, float y0, int k) {
    return NVec2(x0 + kSymbol * static_cast<float>((k / 2) % 8), y0 - kSymbol * static_cast<float>(k / 16));
}

NString ThreeSlot::FormatPlayTime(float seconds, NString const& hoursFormat, NString const& minutesFormat, NString const& secondsFormat) {
    float const t = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
    int const hours = WholeOrZero(t / 60.0f / 60.0f);
    int const minutes = WholeOrZero(t / 60.0f) % 60;
    int const secs = WholeOrZero(t) % 60;
    return FillInteger(hoursFormat, hours) + FillInteger(minutesFormat, minutes) + FillInteger(secondsFormat, secs);
}

void ThreeSlot::QueueText(NFont* font, NString const& text, float x, float y, NColor32 color) {
    if (font == nullptr || text.length <= 0) return;
    font->QueueString(text.text, text.length, color, color, false, x, y, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, false);
}

void ThreeSlot::QueueRightAligned(NFont* font, NString const& text, float y, NColor32 color) {
    if (font == nullptr || text.length <= 0) return;
    NString measured = text;
    float width = 0.0f, height = 0.0f;
    font->LayoutString(measured.text, measured.length, &width, &height, false, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    QueueText(font, text, kScreenWidth - width - kRightMargin, y, color);
}

void ThreeSlot::DrawSlot(int slot, NVec2 origin) {
    NFont* const font = Font();
    if (font == nullptr || slot < 0 || slot >= kSlotCount) return;
    NBaseGame const* const game = NBaseGame::GetInstance();
    int const phase = Phase(game != nullptr ? game->engineTime : 0.0f);
    float const x0 = origin.x, y0 = origin.y;

    if (slot == selectedSlot && !chosen) {
        float const g = static_cast<float>(phase % 3);
        QueueText(font, NString("<"), 4.0f - g, y0 + 4.0f, kRowWhite);
        QueueText(font, NString(">"), 36.0f + g, y0 + 4.0f, kRowWhite);
    }
    NString const name = Text("QuenorGame", "ThreeSlot", FormatString("Slot%d", slot + 1));
    SaveSlotSummary const& summary = slotSummaries[slot];
    if (!summary.bValid) {
        QueueText(font, name, x0 + 8.0f, y0, kRowWhite);
        QueueRightAligned(font, Text("QuenorGame", "ThreeSlot", NString("NoData")), y0, kRowWhite);
        return;
    }
    NColor32 const color = confirmingDelete && slot == selectedSlot ? kFlash[phase % 4] : kRowWhite;

    int const maxPoints = WholeOrZero(summary.MaxHealth);
    int const drawnPoints = maxPoints < kMostBarPoints ? maxPoints : kMostBarPoints;
    float const health = std::isfinite(summary.Health) ? summary.Health : 0.0f;
    NString const* const hearts[3] = {&heartFull, &heartHalf, &heartEmpty};
    for (int i = 0; i < drawnPoints; i += 2) {
        NVec2 const at = HeartPosition(x0 + 8.0f, y0 + 24.0f, i);
        QueueText(font, *hearts[HeartState(health, i)], at.x, at.y, color);
    }
    float const shield = std::isfinite(summary.Shield) ? summary.Shield : 0.0f;
    int const shieldPoints = WholeOrZero(shield);
    for (int j = 0; j < shieldPoints && j < kMostBarPoints; j += 2) {
        int const k = (maxPoints > 0 ? maxPoints : 0) + j;
        if (k >= kMostBarPoints || k < 0) break;
        int const state = HeartState(shield, j);
        if (state == 2) continue;
        NVec2 const at = HeartPosition(x0 + 8.0f, y0 + 24.0f, k);
        QueueText(font, state == 0 ? shieldFull : shieldHalf, at.x, at.y, color);
    }

    NString const item = FormatString("<img>hud:%s<img>", summary.SecondaryDefinition.ToLower().text).ParseInlineImages();
    QueueText(font, item, x0 + 160.0f, y0 + 16.0f, kRowWhite);
    QueueText(font, name, x0 + 8.0f, y0, color);

    if (summary.ActualLevel > 0) {
        // A save that names no place has no short name to follow.
        bool const named = summary.CampaignStrings != NHashedString() && summary.NextMap != NHashedString();
        NLocMgr const* const loc = NLocMgr::PeekInstance();
        NString const shortName = loc != nullptr && named ? loc->GetString(summary.CampaignStrings, summary.NextMap, NHashedString("ShortName")) : NString();
        float const c = static_cast<float>(shortName.length);
        QueueText(font, FormatString("+%d", summary.ActualLevel), x0 + 8.0f + kSymbol * c + 8.0f, y0 + 8.0f, color);
    }

    NString const time = FormatPlayTime(summary.PlayTime, Text("General", "DialogHints", NString("Hours")), Text("General", "DialogHints", NString("Minutes")),
                                        Text("General", "DialogHints", NString("Seconds")));
    QueueRightAligned(font, time, y0, color);
    NString const streak = Text("QuenorGame", "ThreeSlot", NString("Streak")) + NString(" ") + FormatString("%d", summary.Streak);
    QueueRightAligned(font, streak, y0 + 8.0f, color);
}
