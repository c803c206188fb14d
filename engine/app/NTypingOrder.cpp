#include "NTypingOrder.h"

void NTypingOrder::AddKey(NInputHandler::PumpedKey const& key, bool repeat, KeyKind kind, bool acts) {
    Item item;
    item.key = key;
    item.press = key.down && !repeat;
    item.kind = kind;
    item.acts = acts;
    items.push(item);
}

void NTypingOrder::AddText(NString const& text) {
    Item item;
    item.isText = true;
    item.text = text;
    // Texts come in the order of their presses: this one belongs to the oldest press still owed one.
    uint32_t at = items.count;
    if (owedByTaken.count > 0) {
        item.textKey = owedByTaken[0];
        owedByTaken.erase(0, 1);
        at = 0;  // its press was taken already: it goes before everything still waiting
    } else {
        for (uint32_t i = 0; i < items.count; ++i) {
            Item& press = items[i];
            if (!press.press || press.kind != kKeyTypes || press.typed) continue;
            press.typed = true;
            item.textKey = press.key.scancode;
            at = i + 1;
            break;
        }
        if (item.textKey < 0 && at > 0) {
            Item& before = items[at - 1];
            // A key that types where none was expected (a character of the layout's own): the press right
            // before. A held key's repeat types again: the key going down right before.
            if (before.press && before.kind == kKeyActs) before.typed = true;
            if (!before.isText && before.key.down) item.textKey = before.key.scancode;
        }
    }
    // After the texts already there: they came first.
    while (at < items.count && items[at].isText) ++at;
    items.insert(item, at);
}

void NTypingOrder::TakeFrame(bool hold, NUtilVector<NInputHandler::PumpedKey>& keys, NUtilVector<NString>& texts, NUtilVector<int32_t>* textKeys) {
    uint32_t cut = items.count;
    if (hold && items.count <= kMaxHeld) {
        bool typing = false;  // a press that types, or text, came before in this frame's share
        bool acting = false;  // a press that types nothing came before
        for (uint32_t i = 0; i < items.count && cut == items.count; ++i) {
            Item const& item = items[i];
            if (item.isText) {
                typing = true;
            } else if (item.press && item.kind != kKeyModifier) {
                bool const types = Types(item);
                if (types ? acting : typing) cut = i;
                typing = typing || types;
                acting = acting || !types;
            }
        }
    }
    owedByTaken.setSize(0);
    for (uint32_t i = 0; i < cut; ++i) {
        Item const& item = items[i];
        if (item.isText) {
            texts.push(item.text);
            if (textKeys != nullptr) textKeys->push(item.textKey);
            continue;
        }
        keys.push(item.key);
        if (item.press && item.kind == kKeyTypes && !item.typed) owedByTaken.push(item.key.scancode);
    }
    items.erase(0, cut);
}
