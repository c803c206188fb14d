#pragma once
// One reader's view of the keys and mouse buttons as their presses and releases came, in order. The
// reader moves the view on at each of its reads (once a frame, or once a fixed step), and each read moves
// a button by at most one change: a press and its release that both came between two reads are read as
// a press at the first and a release at the second, never as nothing. A read up to a time leaves the
// changes that came later for the reads after it. A press whose time lies before the last read came after
// the reads that should have seen it (a pump held up, a platform's late events, or times placed too
// early): it is put at that read, and the button's later changes as much later until it is up again with
// nothing waiting, so that the press keeps its length. Main thread only.

#include <cstdint>

class NButtonLatch {
public:
    static constexpr int kKeyCount = 256;           // keys by SDL scancode
    static constexpr int kMouseButtonCount = 32;    // mouse buttons by their bit in SDL's button mask
    static constexpr int kButtonCount = kKeyCount + kMouseButtonCount;
    // Changes waiting per button. Only a button changed more often than this between two reads loses
    // any: the oldest press and release go first, and the state it ends in is always kept.
    static constexpr int kMaxPending = 8;

    NButtonLatch();

    // A key or mouse button went down or up at time (SDL's milliseconds); a change to the state the button
    // will already be in (a key's repeat) is no change. Buttons outside the range are ignored.
    void NoteKey(int scancode, bool down, uint32_t time);
    void NoteMouseButton(int bit, bool down, uint32_t time);
    // Moves every button on by its first change that came by the time, if any.
    void Advance(uint32_t time);
    void Clear();  // every button up, nothing waiting

    bool IsKeyDown(int scancode) const;   // as last read; false outside the range
    uint32_t GetMouseButtons() const;     // as last read, in SDL's mask layout
    void CopyKeys(uint8_t* keys) const;   // kKeyCount bytes, 1 for down

private:
    struct Change {
        uint32_t time;
        bool down;
    };
    void Note(int button, bool down, uint32_t time);

    uint8_t shown[kButtonCount];    // the state the last read left
    uint8_t pendingCount[kButtonCount];
    uint32_t lateBy[kButtonCount];  // how much later than their times the button's changes are put
    uint32_t lastRead;              // the time of the last Advance, once there was one
    bool readOnce;
    Change pending[kButtonCount][kMaxPending];  // oldest first
};
