/*
 * Keeps the knob position asked for apart from the one shown. SetValue, steps and drags write
 * dragPosition and call UpdateValue, which clamps it, snaps it to a mark and writes knobPosition.
 * GetValue works back from knobPosition, not from the value field. Positions are in units that
 * depend on width, font and range, so those have to be set before SetValue.
 */
#include "NMenuSlider.h"

#include <cmath>

#include "NFont.h"

namespace {

// 0..1, with NaN as 0: a position outside the range (or none at all) must not become a NaN knob.
float SliderClamp01(float v) {
    // NaN fails every comparison, so the negated test catches it along with zero and negatives.
    if (!(v > 0.0f)) return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

}  // namespace

NMenuSlider::NMenuSlider()
    : minimum(0.0f), maximum(1.0f), value(0.0f), step(kDefaultStep), exponent(1.0f), dragPosition(0.0f), knobPosition(0.0f) {
    clickAction = kClickDrag;
    trackText = NString("<img>ui:s_l:no<img><img>ui:s_m:no<img><img>ui:s_m:no<img><img>ui:s_m:no<img><img>ui:s_m:no<img><img>ui:s_m:no<img>"
                        "<img>ui:s_m:no<img><img>ui:s_r:no<img>")
                    .ParseInlineImages();
    knobText = NString("<img>ui:s_b:no<img>").ParseInlineImages();
}

float NMenuSlider::GetKnobWidth() const {
    if (font == nullptr) return 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    LayoutText(font, knobText, textScale, textScale, w, h);
    return w;
}

void NMenuSlider::MeasureText(float& outWidth, float& outHeight, float scale) const {
    if (font == nullptr) return;
    LayoutText(font, trackText, scale, scale, outWidth, outHeight);
}

void NMenuSlider::SetValue(float v) {
    value = v;
    float const range = maximum - minimum;
    float n = range != 0.0f ? (v - minimum) / range : 0.0f;
    // Clamped before the exponent: the root of a negative position is no number. The knob lands where
    // the unclamped position would have put it, since UpdateValue keeps it on the track anyway.
    n = SliderClamp01(n);
    // The inverse of the power in GetValue. With a range of 0 to 10 and exponent 2, the value 2.5
    // gives 0.25 and then 0.5; a knob 20 wide on a width of 220 is centred at 10 + 200 * 0.5 =
    // 110.
    if (std::fabs(exponent - 1.0f) > kExponentEpsilon) n = std::pow(n, 1.0f / exponent);
    float const knob = GetKnobWidth();
    dragPosition = knob * 0.5f + (width - knob) * n;
    // Marks attract here too, so GetValue may return a nearby mark's value instead of v.
    UpdateValue(kUpdateSet);
    CommitDragPos();
}

float NMenuSlider::GetNormalisedPosition() const {
    float const knob = GetKnobWidth();
    float const travel = width - knob;
    return travel != 0.0f ? (knobPosition - knob * 0.5f) / travel : 0.0f;
}

float NMenuSlider::GetValue() const {
    float n = SliderClamp01(GetNormalisedPosition());
    if (std::fabs(exponent - 1.0f) > kExponentEpsilon) n = std::pow(n, exponent);
    float v = minimum + (maximum - minimum) * n;
    // The range may run backwards, with minimum above maximum, so the bounds are sorted before
    // clamping.
    float const low = minimum < maximum ? minimum : maximum;
    float const high = minimum < maximum ? maximum : minimum;
    if (v < low) v = low;
    if (v > high) v = high;
    return v;
}

void NMenuSlider::AddMarker(float v) {
    float const range = maximum - minimum;
    float n = SliderClamp01(range != 0.0f ? (v - minimum) / range : 0.0f);
    if (std::fabs(exponent - 1.0f) > kExponentEpsilon) n = std::pow(n, 1.0f / exponent);
    // Stored as a track position with the exponent already applied. Range and exponent must be set
    // before marks are added, as later changes do not move them.
    marks.push(n);
}

void NMenuSlider::SetStepSize(float size) {
    float const range = maximum - minimum;
    step = range != 0.0f ? size / range : 0.0f;
}

void NMenuSlider::UpdateValue(int kind) {
    float const knob = GetKnobWidth();
    float const travel = width - knob;
    float c = dragPosition;
    if (!(c >= knob * 0.5f)) c = knob * 0.5f;  // NaN too
    if (c > width - knob * 0.5f) c = width - knob * 0.5f;
    float n = travel > 0.0f ? (c - knob * 0.5f) / travel : 0.0f;
    if (marks.count != 0) {
        float nearest = marks[0];
        for (uint32_t i = 1; i < marks.count; ++i) {
            // The strict comparison lets the mark added first win a tie.
            if (std::fabs(n - marks[i]) < std::fabs(n - nearest)) nearest = marks[i];
        }
        bool const close = std::fabs(n - nearest) < kSnapDistance;
        // A step only snaps to a mark still ahead of it. With a mark at 0.5 and a step of 0.01,
        // stepping up to 0.51 stays there, whereas snapping to any close mark would pull the knob
        // back to 0.5 each time.
        bool const ahead = kind == kUpdateSet || (kind == kUpdateStepUp && n + kStepSnapMargin < nearest) ||
                           (kind == kUpdateStepDown && n - kStepSnapMargin > nearest);
        if (close && ahead) n = nearest;
    }
    knobPosition = knob * 0.5f + n * (travel > 0.0f ? travel : 0.0f);
}

void NMenuSlider::StepDragPos(int direction) {
    // One step of the knob's travel, not of the whole track: measured on the track, a step would overshoot
    // by the knob's share and the values shown would drift off the step grid (1.50, 1.77, 2.03 ...).
    float const knob = GetKnobWidth();
    float const travel = width - knob > 0.0f ? width - knob : 0.0f;
    dragPosition += static_cast<float>(direction) * travel * step;
    UpdateValue(direction < 0 ? kUpdateStepDown : kUpdateStepUp);
    CommitDragPos();
}

void NMenuSlider::AdjustDragPos(float delta) {
    // Not committed, so small moves add up while the knob sits on a mark. Over a travel of 200,
    // moves of 1 unit are 0.005 each, and by the fifth the knob is 0.025 away and lets go;
    // committing after each move would hold it there.
    dragPosition += delta;
    UpdateValue(kUpdateSet);
}

void NMenuSlider::SetDragPos(float x) {
    dragPosition = x - left;
    UpdateValue(kUpdateSet);
}

void NMenuSlider::Draw(NColor32 color, NColor32 color2, bool gradient) {
    if (font == nullptr) return;
    float const knob = GetKnobWidth();
    font->QueueString(trackText.text, trackText.length, color, color2, gradient, left, top, textScale, textScale, 0.0f, 0.0f,
                      1.0f, false);
    font->QueueString(knobText.text, knobText.length, color, color2, gradient, left + knobPosition - knob * 0.5f, top, textScale,
                      textScale, 0.0f, 0.0f, 1.0f, false);
}
