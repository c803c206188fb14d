#pragma once
// The editing state of a one-line text field: a fixed-capacity buffer, a cursor and the blink clock.
// While a field is edited the back end is the application's top text-input receiver and reads the
// keyboard itself each frame, with the input handler's key repeat.

#include "NString.h"
#include "ZLTMTextInput.h"

class NTextEntryBackend : public ZLTMTextInput {
public:
    static constexpr int kDefaultCapacity = 24;

    // Scancodes with their own meaning: never typed.
    enum {
        kKeyReturn = 40, kKeyEscape = 41, kKeyBackspace = 42, kKeyTab = 43, kKeyGrave = 53, kKeyHome = 74, kKeyDelete = 76, kKeyEnd = 77,
        kKeyRight = 79, kKeyLeft = 80, kKeyDown = 81, kKeyUp = 82, kKeyKeypadEnter = 88, kKeyV = 25,
        kKeyLeftCtrl = 224, kKeyLeftShift = 225, kKeyLeftAlt = 226, kKeyRightCtrl = 228, kKeyRightShift = 229, kKeyRightAlt = 230,
    };

    int capacity;
    char* buffer;         // capacity + 1 bytes, owned
    int cursor;
    int length;
    float blinkReference; // global-timer seconds of the last edit, move or set
    NString pasteSource;  // what Control+V pastes (empty: nothing)

    NTextEntryBackend();
    ~NTextEntryBackend() override;
    NTextEntryBackend(NTextEntryBackend const&) = delete;
    NTextEntryBackend& operator=(NTextEntryBackend const&) = delete;

    void OnTextEditing(char const*, int, int) override {}
    void OnTextInput(char const*) override {}

    void SetText(NString const& text);  // cut to the capacity; the cursor at the end
    NString GetText() const;
    void SetCursor(int index);          // clamped to 0..length
    void BeginEditing();                // the top text-input receiver of the application
    void EndEditing();
    bool Update();                      // this frame's keys; true when the text changed
    bool InsertCharacter(char c);       // false when full
    void Paste();                       // the first non-blank line of the paste source, trimmed

private:
    void ResetBlink();
};
