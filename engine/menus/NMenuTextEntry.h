#pragma once
// A one-line text field: its text between "[ " and " ]", with a blinking "_" cursor while edited. Accept on
// it starts editing; then it is its menu's message target, the keys go into its back end, Accept commits
// the text and Cancel restores the text from before the edit.

#include "NMenuButton.h"
#include "NTextEntryBackend.h"

class NMenuTextEntry : public NMenuButton {
public:
    static constexpr float kMaximumWidth = 1024.0f;  // menu units; wider texts shrink the scale
    // The blink: the cursor shows while cos(kBlinkRate x seconds since the last edit) is positive.
    static constexpr float kBlinkRate = 8.0f;

    NTextEntryBackend backend;
    NString placeholder;   // shown while empty and not edited
    NString committed;     // the text as of the last SetText
    float maximumWidth;

    NMenuTextEntry();

    void HandleMessage(MenuMessageType* kind, void* data) override;
    void SetText(NString const& value) override;
    bool Disabled() const override { return !enabled; }
    bool Selectable() const override { return enabled; }
    bool Editable() const override { return enabled; }
    void Draw(NColor32 color, NColor32 color2, bool gradient) override;
    void SetEditing(bool on) override;
    void UpdateLayout() override;
    void MeasureText(float& outWidth, float& outHeight, float scale) const override;
    virtual void SetPlaceholder(NString const& value) { placeholder = value; }
    virtual NString GetDisplayText() const;

    static bool CursorVisible(float secondsSinceEdit);  // the blink curve
};
