#pragma once

// Receiver of typed text. The application keeps a stack of receivers and
// hands editing (composition) and text-input events to the top one.
class ZLTMTextInput
{
public:
    virtual ~ZLTMTextInput() = default;

    // One text-editing (composition) event: the text being composed, the cursor start and selection length.
    virtual void OnTextEditing(char const* text, int start, int length) = 0;
    // One text-input event: NUL-terminated UTF-8 text (at most 31 bytes from SDL).
    virtual void OnTextInput(char const* text) = 0;
};
