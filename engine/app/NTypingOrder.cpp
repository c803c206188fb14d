#include "NTypingOrder.h"

void NTypingOrder::AddKey(NInputHandler::PumpedKey const& key, bool repeat, KeyKind kind) {
    Item item;
    item.key = key;
    item.press = key.down && !repeat;
    item.kind = kind;
    items.push(item);
}

void NTypingOrder::AddText(NString const& text) {
    Item item;
    item.isText = true;
    item.text = text;
    // Texts come in the order of their presses: this one belongs to the oldest press still owed one.
    uint32_t at = items.count;
    if (owedByTaken > 0) {
        --owedByTaken;
        at = 0;  // its press was taken already: it goes before everything still waiting
    } else {
        for (uint32_t i = 0; i < items.count; ++i) {
            Item& press = items[i];
            if (!press.press || press.kind != kKeyTypes || press.typed) continue;
            press.typed = true;
            at = i + 1;
            break;
        }
        // A key that types where none was expected (a character of the layout's own): the press right before.
        if (at == items.count && at > 0 && items[at - 1].press && items[at - 1].kind == kKeyActs) items[at - 1].typed = true;
    }
    // After the texts already there: they came first.
    while (at < items.count && items[at].isText) ++at;
    items.insert(item, at);
}

void NTypingOrder::TakeFrame(bool hold, NUtilVector<NInputHandler::PumpedKey>& keys, NUtilVector<NString>& texts) {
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
    owedByTaken = 0;
    for (uint32_t i = 0; i < cut; ++i) {
        Item const& item = items[i];
        if (item.isText) {
            texts.push(item.text);
            continue;
        }
        keys.push(item.key);
        if (item.press && item.kind == kKeyTypes && !item.typed) ++owedByTaken;
    }
    items.erase(0, cut);
}
