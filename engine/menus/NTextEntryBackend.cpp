/*
 * Edits one line of text in an owned byte buffer, from key states polled once per Update call.
 * Positions and lengths count bytes. Typing and pasting both go through InsertCharacter, while
 * deletion and cursor moves work on the buffer directly and step over whole UTF-8 sequences.
 * Between operations the cursor stays within 0..length, length within 0..capacity, and a zero byte
 * follows the text. BeginEditing and EndEditing only register the object with the running game and
 * leave the text alone.
 */
#include "NTextEntryBackend.h"

#include <SDL.h>

#include <cstring>

#include "NBaseGame.h"
#include "NInputHandler.h"
#include "NTimer.h"

namespace {

// Null when no core exists or the core is not an NBaseGame; registering and unregistering then do
// nothing.
NBaseGame* TextEntryBackendGame() { return dynamic_cast<NBaseGame*>(NCore::PeekInstance()); }

// Bytes of the character starting with this byte: an inline image is its marker and 12 bytes of payload.
int UnitBytes(unsigned char c) {
    // Tested before the ranges below, which would count the 0x7F marker as a single byte.
    if (c == 0x7F) return 13;
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

// UTF-8 continuation bytes have the form 10xxxxxx. ASCII and lead bytes do not match, so a walk
// over continuation bytes stops at a character's start.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The character a key types on a US layout, by USB scancode: the input handler's own table is empty
// until a keyboard layout fills it, and then it has the last word.
char UsLayoutCharacter(int scancode, bool shift, bool caps) {
    if (scancode >= 4 && scancode <= 29) {  // a to z
        char const letter = static_cast<char>('a' + scancode - 4);
        // Shift and Caps Lock cancel each other out. Scancode 29 gives 'a' + 25, which is 'z', or
        // 'Z' when exactly one of the two is on.
        return (shift != caps) ? static_cast<char>(letter - 'a' + 'A') : letter;
    }
    // Both tables are indexed by scancode - 30 and must keep the same length, since the bound
    // below is measured on the first only. Scancode 45 gives index 15: '-' plain, '_' shifted.
    static char const plain[] = "1234567890\n\x1b\b\t -=[]\\#;'`,./";
    static char const shifted[] = "!@#$%^&*()\n\x1b\b\t _+{}|~:\"~<>?";
    int const index = scancode - 30;  // 30 is the 1 key; 40 to 43 are Return, Escape, Backspace and Tab
    if (index < 0 || index >= static_cast<int>(sizeof(plain)) - 1) return 0;
    char const c = shift ? shifted[index] : plain[index];
    // The control characters only hold their places in the tables; they come back as 0, meaning
    // nothing to type.
    return c >= 32 && c < 127 ? c : 0;
}

// Update skips these keys when it looks for a character, even where a table has one for them: the
// grave key has an entry in the US table but is never typed.
bool IsOwnKey(int scancode) {
    switch (scancode) {
    case NTextEntryBackend::kKeyGrave:
    case NTextEntryBackend::kKeyBackspace:
    case NTextEntryBackend::kKeyDelete:
    case NTextEntryBackend::kKeyReturn:
    case NTextEntryBackend::kKeyKeypadEnter:
    case NTextEntryBackend::kKeyUp:
    case NTextEntryBackend::kKeyDown:
    case NTextEntryBackend::kKeyLeft:
    case NTextEntryBackend::kKeyRight:
    case NTextEntryBackend::kKeyHome:
    case NTextEntryBackend::kKeyEnd:
    case NTextEntryBackend::kKeyEscape:
    case NTextEntryBackend::kKeyTab: return true;
    default: return false;
    }
}

}  // namespace

// The trailing () zeroes the buffer, so an untouched field already holds a terminated empty text.
NTextEntryBackend::NTextEntryBackend() : capacity(kDefaultCapacity), buffer(new char[kDefaultCapacity + 1]()), cursor(0), length(0), blinkReference(0.0f) {
    ResetBlink();
}

NTextEntryBackend::~NTextEntryBackend() {
    // Unregisters first, so the game is not left holding a receiver whose buffer is gone.
    EndEditing();
    delete[] buffer;
}

void NTextEntryBackend::ResetBlink() { blinkReference = gTimer.GetElapsedTime(); }

void NTextEntryBackend::SetText(NString const& text) {
    // Clears the terminator's byte too, so whatever length is copied below is followed by a zero.
    std::memset(buffer, 0, static_cast<size_t>(capacity) + 1);
    // Cut at a whole character: half a UTF-8 sequence or half an inline image is never kept.
    unsigned char const* const bytes = reinterpret_cast<unsigned char const*>(text.text);
    int const available = text.text != nullptr ? text.length : 0;
    int n = 0;
    while (n < available) {
        int const unit = UnitBytes(bytes[n]);
        // With a capacity of 24, 23 ASCII bytes followed by a two-byte character stop at n = 23,
        // because 23 + 2 exceeds 24. The second test drops a sequence that the source itself cuts
        // short.
        if (n + unit > capacity || n + unit > available) break;
        n += unit;
    }
    if (n > 0) std::memcpy(buffer, text.text, static_cast<size_t>(n));
    cursor = n;
    length = n;
    ResetBlink();
}

// By the byte count: pasted text may leave a stray 0x7F last in the buffer, which a C-string measure takes for an escape.
NString NTextEntryBackend::GetText() const { return NString::FromBytes(buffer, length); }

void NTextEntryBackend::SetCursor(int index) {
    cursor = index < 0 ? 0 : (index > length ? length : index);
    ResetBlink();
}

void NTextEntryBackend::BeginEditing() {
    NBaseGame* const game = TextEntryBackendGame();
    if (game != nullptr) game->RegisterTextInput(this);
}

void NTextEntryBackend::EndEditing() {
    NBaseGame* const game = TextEntryBackendGame();
    if (game != nullptr) game->UnregisterTextInput(this);
}

// Inserts one byte, so a multi-byte character takes several calls. With "abd" and the cursor at 2,
// 'd' moves to index 3, 'c' lands at 2, and the terminator is written at 4.
bool NTextEntryBackend::InsertCharacter(char c) {
    if (length >= capacity) return false;
    // The ranges overlap, hence memmove. The old terminator is not moved; it is written anew
    // below.
    std::memmove(buffer + cursor + 1, buffer + cursor, static_cast<size_t>(length - cursor));
    buffer[cursor] = c;
    ++cursor;
    ++length;
    buffer[length] = '\0';
    ResetBlink();
    return true;
}

void NTextEntryBackend::Paste() {
    NUtilVector<NString> lines;
    pasteSource.Split(NString("\n"), lines);
    for (uint32_t i = 0; i < lines.count; ++i) {
        NString const line = lines[i].Trim();
        // Blank lines are passed over; the break at the end of the loop body stops after the first
        // line with content.
        if (line.length <= 0) continue;
        for (int j = 0; j < line.length; ++j) {
            // A full buffer ends the paste and keeps what already fitted.
            if (!InsertCharacter(line.text[j])) break;
        }
        break;
    }
    ResetBlink();
}

// The steps run in sequence on the same cursor, so a later key in the frame acts on the result of
// an earlier one. Without an input handler nothing is read and the text counts as unchanged.
bool NTextEntryBackend::Update() {
    NInputHandler* const input = NInputHandler::PeekInstance();
    if (input == nullptr) return false;
    uint8_t const* const keys = input->current.keys;
    uint8_t const* const before = input->previous.keys;
    bool const control = keys[kKeyLeftCtrl] != 0 || keys[kKeyRightCtrl] != 0;
    bool const alt = keys[kKeyLeftAlt] != 0 || keys[kKeyRightAlt] != 0;
    bool const shift = keys[kKeyLeftShift] != 0 || keys[kKeyRightShift] != 0;
    // Caps Lock is a toggle, so its state comes from SDL's modifiers and not from whether the key
    // is down.
    bool const caps = (SDL_GetModState() & KMOD_CAPS) != 0;
    bool changed = false;

    // Control or Alt turns typing off, so the V of Control+V is not also inserted as a letter.
    if (cursor < capacity && !control && !alt) {
        for (int code = 0; code < 256; ++code) {
            if (IsOwnKey(code) || !input->isKeyRepeating(code)) continue;
            char c = static_cast<char>(input->GetKeyCharacter(code, shift, caps));
            // Only a 0 from the input handler falls through to the US table.
            if (c == 0) c = UsLayoutCharacter(code, shift, caps);
            if (c == 0) continue;
            if (InsertCharacter(c)) changed = true;
            break;  // one character a frame
        }
    }
    if (input->isKeyRepeating(kKeyBackspace) && cursor > 0) {
        // A whole character goes, never half of a UTF-8 sequence.
        int start = cursor - 1;
        while (start > 0 && IsContinuation(static_cast<unsigned char>(buffer[start]))) --start;
        // The + 1 carries the terminator along. For the bytes C3 A9 with the cursor at 2, start
        // walks back to 0, only the terminator moves, and length drops by 2.
        std::memmove(buffer + start, buffer + cursor, static_cast<size_t>(length - cursor) + 1);
        length -= cursor - start;
        cursor = start;
        changed = true;
        ResetBlink();
    }
    if (input->isKeyRepeating(kKeyDelete) && cursor < length) {
        // Starts past the byte under the cursor and then takes in its continuation bytes, so the
        // cursor stays put while the whole sequence after it goes.
        int end = cursor + 1;
        while (end < length && IsContinuation(static_cast<unsigned char>(buffer[end]))) ++end;
        std::memmove(buffer + cursor, buffer + end, static_cast<size_t>(length - end) + 1);
        length -= end - cursor;
        changed = true;
        ResetBlink();
    }
    if (input->isKeyRepeating(kKeyLeft)) {
        // Steps back one byte, then on to the sequence's first byte; at 0 it stays there.
        int at = cursor > 0 ? cursor - 1 : 0;
        while (at > 0 && IsContinuation(static_cast<unsigned char>(buffer[at]))) --at;
        cursor = at;
        ResetBlink();
    }
    if (input->isKeyRepeating(kKeyRight)) {
        // Mirrors the left move: past the current byte and its continuation bytes, stopping at
        // length.
        int at = cursor < length ? cursor + 1 : length;
        while (at < length && IsContinuation(static_cast<unsigned char>(buffer[at]))) ++at;
        cursor = at;
        ResetBlink();
    }
    // Compared with the previous frame, so Home and End act once per press and do not repeat while
    // held.
    if (keys[kKeyHome] != 0 && before[kKeyHome] == 0) {
        cursor = 0;
        ResetBlink();
    }
    if (keys[kKeyEnd] != 0 && before[kKeyEnd] == 0) {
        cursor = length;
        ResetBlink();
    }
    if (control && input->isKeyRepeating(kKeyV)) {
        Paste();
        changed = true;
    }
    return changed;
}
