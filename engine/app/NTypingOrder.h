#pragma once
// The keys and the typed text of the event pumps in the order they came, and the share of them each frame
// takes. A frame reads its keys once, as the input handler's state, and what takes typed text handles the
// frame's presses in an order of its own: the console handles its keys in its update and the frame's text
// at the end of the frame, a menu's text field its typing keys before Accept. So a press that types and
// one that does not (Enter, Backspace, the arrows) must not fall into one frame, or Enter is handled
// before the letter typed just before it. While something takes typed text, the first press of the other
// kind after typing (or after typed text) waits for the next frame, and everything after it waits with it.
// Modifier keys neither type nor act on their own, and belong to either kind. A key that types but acts all
// the same (the console's key, whose character is no one's) counts as one that does not type.
//
// Text comes after the press of its own key, sometimes a pump later (an input method's commit). A press
// that should type is owed its text: whenever the text comes it is put right after its press. A press
// whose text has not come by the end of the next pump is owed nothing more. Each text is known by the key
// that typed it: its press, or the held key whose repeat came right before it. Main thread only.

#include "NInputHandler.h"
#include "NString.h"
#include "NUtilVector.h"

class NTypingOrder {
public:
    // A backlog this long is no typing a person does: it is taken whole, so that it cannot grow for ever.
    static constexpr uint32_t kMaxHeld = 256;

    enum KeyKind {
        kKeyActs,      // a key that types nothing: Enter, Backspace, the arrows, the function keys
        kKeyTypes,     // a key that types a character as things stand
        kKeyModifier,  // Shift, Control, Alt, the system keys, Caps Lock
    };

    // A key event as the pump took it; repeat for the platform's automatic repeat of a held key, which
    // changes nothing; acts for a key that acts whatever it types (its text is still known as its own).
    void AddKey(NInputHandler::PumpedKey const& key, bool repeat, KeyKind kind, bool acts = false);
    void AddText(NString const& text);  // one text-input event
    // Appends to keys and texts, in order, what this frame takes; the rest waits for the next call. With
    // hold false (nothing takes typed text) everything is taken. textKeys, when given, gets the scancode of
    // the key that typed each text (-1 where none is known), in the order of texts.
    void TakeFrame(bool hold, NUtilVector<NInputHandler::PumpedKey>& keys, NUtilVector<NString>& texts, NUtilVector<int32_t>* textKeys = nullptr);
    uint32_t WaitingCount() const { return items.count; }

private:
    struct Item {
        bool isText = false;
        NInputHandler::PumpedKey key = {0, false, 0, false};
        bool press = false;      // a key going down, not a repeat
        KeyKind kind = kKeyActs;
        bool typed = false;      // a press whose text came (a key that types where none was expected too)
        bool acts = false;       // a press that acts whatever it types
        NString text;
        int32_t textKey = -1;    // a text's: the scancode of the key that typed it, -1 when none is known
    };
    static bool Types(Item const& item) { return !item.acts && (item.kind == kKeyTypes || item.typed); }

    NUtilVector<Item> items;
    NUtilVector<int32_t> owedByTaken;  // the scancodes of the presses the last frame took that are still owed their text
};
