#pragma once
// An invisible widget as large as any screen, centred on it: a single click target anywhere (credits,
// title screens). It draws nothing and has no highlight.

#include "NMenuButton.h"

class NOmniButton : public NMenuButton {
public:
    static constexpr float kExtent = 10000.0f;

    NOmniButton();
    void SetText(NString const&) override {}
    void Draw(NColor32, NColor32, bool) override {}
    bool WantsBackground() const override { return false; }
    void MeasureText(float& outWidth, float& outHeight, float) const override;
};
