#pragma once
// A horizontal slider drawn with glyph images: a track and a knob that the keyboard steps and the pointer
// drags. The knob's normalised position maps to the value range through a response exponent, and the knob
// snaps onto reference marks.

#include "NMenuButton.h"
#include "NUtilVector.h"

class NMenuSlider : public NMenuButton {
public:
    static constexpr float kDefaultStep = 0.05f;   // fraction of the range per keyboard step
    static constexpr float kSnapDistance = 0.02f;  // normalised distance within which the knob snaps to a mark
    static constexpr float kStepSnapMargin = 0.0001f;
    static constexpr float kExponentEpsilon = 0.0001f;  // exponents this close to 1 are linear

    enum UpdateKind { kUpdateSet = 0, kUpdateStepDown = 1, kUpdateStepUp = 2 };

    float minimum;
    float maximum;
    float value;             // the last value given to SetValue
    float step;              // keyboard step as a fraction of the range
    NUtilVector<float> marks;  // normalised track positions, in the order added
    float exponent;
    NString trackText;       // inline glyph images
    NString knobText;
    float dragPosition;      // the knob centre asked for, units from the left edge
    float knobPosition;      // the knob centre shown

    NMenuSlider();

    void HandleMessage(MenuMessageType*, void*) override {}
    void SetText(NString const&) override {}
    bool Editable() const override { return false; }
    bool DraggableX() const override { return true; }
    bool DraggableY() const override { return false; }
    void StepDragPos(int direction) override;
    void AdjustDragPos(float delta) override;
    void SetDragPos(float x) override;
    void CommitDragPos() override { dragPosition = knobPosition; }
    void Draw(NColor32 color, NColor32 color2, bool gradient) override;
    void MeasureText(float& outWidth, float& outHeight, float scale) const override;
    virtual void UpdateValue(int kind);  // places the knob (an UpdateKind)

    void SetValue(float v);
    float GetValue() const;
    float GetNormalisedPosition() const;
    void AddMarker(float v);
    void SetStepSize(float size);  // in value units
    float GetKnobWidth() const;
};
