#pragma once
// The platform clipboard and the reader of the events service's codes. The clipboard is global: the
// window handle each function takes is not used.

#include "NString.h"

struct SDL_Window;

// Supplies the clipboard text (empty when there is none). Tests install one to drive the code reader.
typedef NString (*NClipboardTextSource)();

// Installs the source GetClipboardText reads; null restores the platform clipboard.
void SetClipboardTextSource(NClipboardTextSource source);

// The clipboard text, or an empty text when there is none (or no video is started).
NString GetClipboardText(SDL_Window* window);
// Puts the text on the clipboard (needs SDL's video started); false when the platform refuses.
bool SetClipboardText(SDL_Window* window, NString const& text);

// The length of a clipboard code: five groups of five characters joined by hyphens.
constexpr int kClipboardCodeLength = 29;

// The clipboard text, trimmed, when it has the form of a code (29 bytes with hyphens at 5, 11, 17 and 23;
// the group characters may be anything); otherwise an empty text.
NString GetClipboardCode(SDL_Window* window);
