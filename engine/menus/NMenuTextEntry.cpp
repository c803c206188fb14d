/*
 * Keeps the typed text in a back end and mirrors it into the button's text for layout and drawing.
 * Update messages pull changes across while editing; Accept and Cancel both end in SetText, which
 * alone writes committed, and then tell the owner that editing is over. Layout depends on the
 * editing state, because the cursor takes up width.
 */
#include "NMenuTextEntry.h"

#include <cmath>

#include "NBaseGame.h"
#include "NFont.h"
#include "NGameMenu.h"
#include "NTimer.h"

namespace {

NBaseGame* MenuTextEntryGame() { return dynamic_cast<NBaseGame*>(NCore::PeekInstance()); }

}  // namespace

NMenuTextEntry::NMenuTextEntry() : maximumWidth(kMaximumWidth) {}

// At a rate of 8 a full blink lasts about 0.79 seconds: the cursor shows for the first 0.2 seconds
// after an edit, then hides until about 0.59.
bool NMenuTextEntry::CursorVisible(float secondsSinceEdit) { return std::cos(kBlinkRate * secondsSinceEdit) > 0.0f; }

void NMenuTextEntry::HandleMessage(MenuMessageType* kind, void* data) {
    if (kind == nullptr) return;
    MenuMessageType const k = *kind;
    // Kinds from 12 up reach the owner first and still run through the switch below.
    if (k >= 12 && owner != nullptr) owner->HandleMessage(kind, data);
    switch (k) {
    case kMenuMsgAccept: {
        NString const shown = text;
        SetText(shown);
        if (owner != nullptr) owner->Send(kMenuMsgEditEnd);
        break;
    }
    case kMenuMsgCancel: {
        // A copy, because SetText overwrites committed while its argument is still in use.
        NString const before = committed;
        SetText(before);
        if (owner != nullptr) owner->Send(kMenuMsgEditEnd);
        break;
    }
    case kMenuMsgUpdate: {
        NBaseGame* const game = MenuTextEntryGame();
        // The base class's SetText is called so that committed keeps the text Cancel restores.
        // Update comes last in the condition, so the back end is only polled while the game is
        // paused and the console closed.
        if (editing && game != nullptr && game->IsPaused() && !game->console.IsOpen() && backend.Update()) NMenuButton::SetText(backend.GetText());
        break;
    }
    case kMenuMsgEditBegin: NMenuButton::SetText(backend.GetText()); break;
    default: break;  // navigation and the pointer: the arrow keys act inside the field
    }
}

void NMenuTextEntry::SetText(NString const& value) {
    backend.SetText(value);
    // Read back instead of taken from value, so the field shows and commits exactly what the back
    // end holds.
    committed = backend.GetText();
    NMenuButton::SetText(committed);
}

void NMenuTextEntry::SetEditing(bool on) {
    editing = on;
    if (on) backend.BeginEditing();
    else backend.EndEditing();
    UpdateLayout();
}

NString NMenuTextEntry::GetDisplayText() const {
    if (text.length <= 0 && !editing) return placeholder;
    return text;
}

void NMenuTextEntry::MeasureText(float& outWidth, float& outHeight, float scale) const {
    if (font == nullptr) return;
    float w = 0.0f;
    float h = 0.0f;
    float total = 0.0f;
    LayoutText(font, NString("[ "), scale, scale, w, h);
    total += w;
    LayoutText(font, NString(" ]"), scale, scale, w, h);
    total += w;
    if (editing) {
        LayoutText(font, NString("_"), scale, scale, w, h);
        total += w;
    }
    LayoutText(font, GetDisplayText(), scale, scale, w, h);
    outWidth = total + w;
    outHeight = h;
}

void NMenuTextEntry::UpdateLayout() {
    // Seeded with the present size, since MeasureText leaves both untouched without a font.
    float w = width;
    float h = height;
    // Measured at the current scale, so the correction multiplies it: 1280 units at scale 1
    // against a limit of 1024 gives 0.8.
    MeasureText(w, h, textScale);
    // The scale only ever shrinks: a field that grew back would jump about while it is typed into.
    if (w > maximumWidth && w > 0.0f) textScale = maximumWidth / w * textScale;
    NMenuButton::UpdateLayout();
}

void NMenuTextEntry::Draw(NColor32 color, NColor32 color2, bool gradient) {
    if (font == nullptr) return;
    NString const shown = GetDisplayText();
    float a = 0.0f;
    float u = 0.0f;
    float t = 0.0f;
    float p = 0.0f;
    float h = 0.0f;
    LayoutText(font, NString("[ "), textScale, textScale, a, h);
    LayoutText(font, NString("_"), textScale, textScale, u, h);
    LayoutText(font, shown, textScale, textScale, t, h);
    // The cursor's offset is the measured width of the text before it, since glyph widths may
    // differ.
    LayoutText(font, shown.Left(backend.cursor), textScale, textScale, p, h);
    NColor32 const c1 = color;
    NColor32 const c2 = color2;
    auto queue = [&](NString const& piece, float x) {
        if (piece.length > 0) font->QueueShadowedString(piece.text, piece.length, c1, c2, gradient, x, top, textScale, textScale, 0.0f, 0.0f, 1.0f, 2.0f, 2.0f);
    };
    queue(NString("[ "), left);
    queue(shown, left + a);
    if (editing) {
        bool const on = CursorVisible(gTimer.GetElapsedTime() - backend.blinkReference);
        queue(NString(on ? "_" : " "), left + a + p);
        // The cursor's width is added in both blink phases, so the bracket stays still.
        queue(NString(" ]"), left + a + u + t);
    } else {
        queue(NString(" ]"), left + a + t);
    }
}
